#pragma once

#include "wend_data_keyed_values.h"
#include "wend_data_named_list.h"
#include "wend_data_node_info.h"
#include "wend_data_signal_set.h"

#include <string>

// One analyzer instance of a data session: its format version, its signal sets and
// the editor's per-instance position data.
class WEND_DATA_INSTANCE
{
public:
    // Format version that this library writes; 0 means "not defined" (older than any).
    static constexpr int CURRENT_VERSION = 4;

    explicit WEND_DATA_INSTANCE(const char* name = nullptr);
    ~WEND_DATA_INSTANCE();

    const char* get_name() const { return m_name.c_str(); }
    void set_name(const char* name)
    {
        m_name = name ? name : "";
        ++wend_data_name_changes();
    }
    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }

    int get_version() const { return m_version; }
    void set_version(int version) { m_version = version; }

    WEND_DATA_NODE_INFO* get_node_info() { return &m_node_info; }
    const WEND_DATA_NODE_INFO* get_node_info() const { return &m_node_info; }
    bool is_incremental_route_available() const { return m_incremental_route; }
    void set_incremental_route_available(bool available) { m_incremental_route = available; }

    WEND_DATA_KEYED_VALUES& get_position_data() { return m_position_data; }
    const WEND_DATA_KEYED_VALUES& get_position_data() const { return m_position_data; }

    // Signal sets; the first is the instance's global signal set.
    int get_num_signal_sets() const { return m_signal_sets.size(); }
    WEND_DATA_SIGNAL_SET* get_signal_set_at(int index) const { return m_signal_sets.at(index); }
    WEND_DATA_SIGNAL_SET* get_global_signal_set() const { return get_signal_set_at(0); }
    // A null or empty name picks a free one; an existing name fails.
    WEND_DATA_SIGNAL_SET* create_signal_set(const char* name, bool = false);

private:
    std::string m_name;
    bool m_enabled = true;
    int m_version = CURRENT_VERSION;
    WEND_DATA_NODE_INFO m_node_info;
    bool m_incremental_route = false;
    WEND_DATA_KEYED_VALUES m_position_data;
    WEND_DATA_NAMED_LIST<WEND_DATA_SIGNAL_SET> m_signal_sets;
};
