#include "moxn_partition_manager.h"

namespace {
MOXN_PARTITION_MANAGER* g_partition_manager = nullptr;
}

MOXN_PARTITION_MANAGER* MOXN_PARTITION_MANAGER::get_instance(int project, bool, bool)
{
    return project == 0 ? g_partition_manager : nullptr;
}

void MOXN_PARTITION_MANAGER::set_instance(MOXN_PARTITION_MANAGER* manager)
{
    g_partition_manager = manager;
}
