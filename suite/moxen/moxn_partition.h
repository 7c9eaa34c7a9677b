// One design partition: its id (0 the top partition), its short path ("|" the top),
// its type and the netlist type it is compiled from.
#ifndef MOXN_PARTITION_H
#define MOXN_PARTITION_H

#include <string>

enum e_MOXN_PARTITION_TYPE : int {
    MOXN_PARTITION_TYPE_TOP = 0,
    MOXN_PARTITION_TYPE_USER = 1,  // the partitions an "all the other partitions" change touches
};

enum e_MOXN_NETLIST_TYPE : int {
    MOXN_NETLIST_TYPE_NONE = 0,
    MOXN_NETLIST_TYPE_SOURCE_FILE = 2,
    MOXN_NETLIST_TYPE_POST_FIT = 8,
    MOXN_NETLIST_TYPE_EMPTY = 32,
};

class MOXN_PARTITION_MANAGER;

class MOXN_PARTITION {
public:
    MOXN_PARTITION(MOXN_PARTITION_MANAGER* manager, int id, const std::string& short_hpath, int partition_type,
                   int netlist_type, bool refuse_change);

    int get_id() const { return m_id; }
    const std::string& get_short_hpath() const { return m_short_hpath; }
    int get_partition_type() const { return m_partition_type; }
    int get_netlist_type() const { return m_netlist_type; }
    // Only inside the manager's modify bracket, and never for a partition that refuses
    // changes; the change stays in memory.
    bool set_netlist_type(int netlist_type);

private:
    MOXN_PARTITION_MANAGER* m_manager;
    int m_id;
    std::string m_short_hpath;
    int m_partition_type;
    int m_netlist_type;
    bool m_refuse_change;
};

#endif
