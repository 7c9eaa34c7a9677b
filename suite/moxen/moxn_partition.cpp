/*
 * Stores a partition's values and guards the one that can change, the netlist type, by asking the
 * manager whether a modify bracket is open.
 */
#include "moxn_partition.h"

#include "moxn_partition_manager.h"

MOXN_PARTITION::MOXN_PARTITION(MOXN_PARTITION_MANAGER* manager, int id, const std::string& short_hpath,
                               int partition_type, int netlist_type, bool refuse_change)
    : m_manager(manager), m_id(id), m_short_hpath(short_hpath), m_partition_type(partition_type),
      m_netlist_type(netlist_type), m_refuse_change(refuse_change)
{
}

bool MOXN_PARTITION::set_netlist_type(int netlist_type)
{
    // Without a manager no bracket can be open, so such a partition keeps its first netlist type.
    if (m_refuse_change || !m_manager || !m_manager->is_modifying())
        return false;
    m_netlist_type = netlist_type;
    return true;
}
