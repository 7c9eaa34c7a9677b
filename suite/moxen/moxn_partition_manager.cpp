/*
 * Owns the partitions and finds them by id or by path. add_partition fills three maps together:
 * m_partitions owns the objects, while m_by_id and m_by_path hold raw pointers to them, so a
 * partition has to enter or leave all three at once.
 */
#include "moxn_partition_manager.h"

#include "yelmo.h"

namespace {
// Not owned: the installer keeps the manager alive until it is replaced or removed.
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

std::string MOXN_PARTITION_MANAGER::key_of(const std::string& path) const
{
    // Used for storing and for lookup. Stored keys are not rebuilt, so the case setting must be
    // made before the first add_partition.
    return m_case_sensitive ? path : gen_to_lower(path);
}

MOXN_PARTITION* MOXN_PARTITION_MANAGER::get_partition_by_short_hpath(const std::string& short_hpath) const
{
    const auto it = m_by_path.find(key_of(short_hpath));
    return it == m_by_path.end() ? nullptr : it->second;
}

bool MOXN_PARTITION_MANAGER::begin_modify()
{
    if (m_modifying)
        return false;
    m_modifying = true;
    return true;
}

bool MOXN_PARTITION_MANAGER::end_modify(bool)
{
    if (!m_modifying)
        return false;
    m_modifying = false;
    return true;
}

MOXN_PARTITION* MOXN_PARTITION_MANAGER::add_partition(int id, const std::string& short_hpath, int partition_type,
                                                      int netlist_type, bool refuse_change)
{
    const std::string key = key_of(short_hpath);
    // Checked before any insertion, so a refused partition leaves the three maps unchanged.
    if (short_hpath.empty() || m_partitions.count(id) || m_by_path.count(key))
        return nullptr;
    auto partition = std::make_unique<MOXN_PARTITION>(this, id, short_hpath, partition_type, netlist_type,
                                                      refuse_change);
    // Taken before the move below, which leaves the unique_ptr empty.
    MOXN_PARTITION* raw = partition.get();
    m_partitions.emplace(id, std::move(partition));
    m_by_id.emplace(id, raw);
    m_by_path.emplace(key, raw);
    return raw;
}
