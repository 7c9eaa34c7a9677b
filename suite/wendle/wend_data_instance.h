#pragma once

#include "wend_data_keyed_values.h"
#include "wend_data_named_list.h"
#include "wend_data_node_info.h"
#include "wend_data_signal_set.h"
#include "wend_data_tree_item.h"

#include <cstdint>
#include <memory>
#include <string>

// One analyzer instance of a data session: its format version, its signal sets and
// the editor's per-instance position data, its current logs and its temporary log.
class WEND_DATA_INSTANCE : public WEND_DATA_TREE_ITEM<WEND_DATA_INSTANCE>
{
public:
    // Format version that this library writes; 0 means "not defined" (older than any).
    static constexpr int CURRENT_VERSION = 4;

    explicit WEND_DATA_INSTANCE(const char* name = nullptr);
    ~WEND_DATA_INSTANCE();
    WEND_DATA_INSTANCE(const WEND_DATA_INSTANCE&) = delete;
    WEND_DATA_INSTANCE& operator=(const WEND_DATA_INSTANCE&) = delete;

    // A number no other instance of the process has had, nor will have: what outlives an
    // instance (the device's kept captures) names it by this, as an address may be reused.
    unsigned long long get_identity() const { return m_identity; }

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }

    int get_version() const { return m_version; }
    void set_version(int version) { m_version = version; }

    // The node version of the instances this library's compiles place.
    static constexpr unsigned CURRENT_NODE_VERSION = 1;
    // The compiled node carries no version (version 0).
    bool is_version_not_defined() const { return m_node_info.get_node_version() == 0; }
    unsigned get_current_version() const { return CURRENT_NODE_VERSION; }

    WEND_DATA_NODE_INFO* get_node_info() { return &m_node_info; }
    const WEND_DATA_NODE_INFO* get_node_info() const { return &m_node_info; }
    bool is_incremental_route_available() const { return m_incremental_route; }

    // What the instance was last compiled with (the CRCs of its global trigger's
    // pre-synthesis part and post-fitting rows); absent until a compile is recorded.
    struct COMPILE_RECORD
    {
        bool present = false;
        uint32_t pre_synthesis = 0;
        uint32_t post_fitting = 0;
    };
    const COMPILE_RECORD& get_compile_record() const { return m_compile_record; }
    void set_compile_record(const COMPILE_RECORD& record) { m_compile_record = record; }
    // Records the instance as it stands now as compiled.
    void record_compile();
    void set_incremental_route_available(bool available) { m_incremental_route = available; }

    WEND_DATA_KEYED_VALUES& get_position_data() { return m_position_data; }
    const WEND_DATA_KEYED_VALUES& get_position_data() const { return m_position_data; }

    // Signal sets; the global signal set is the active one (the first until another is activated).
    int get_num_signal_sets() const { return m_signal_sets.size(); }
    WEND_DATA_SIGNAL_SET* get_signal_set_at(int index) const { return m_signal_sets.at(index); }
    WEND_DATA_SIGNAL_SET* find_signal_set(const char* name) const { return m_signal_sets.find(name); }
    WEND_DATA_SIGNAL_SET* get_global_signal_set() const;
    // False for a set that is not listed here.
    bool set_active_signal_set(WEND_DATA_SIGNAL_SET* set);
    // A null or empty name picks a free one; an existing name fails.
    WEND_DATA_SIGNAL_SET* create_signal_set(const char* name, bool = false);
    // Takes the set out of the list; the caller keeps it alive.
    std::unique_ptr<WEND_DATA_SIGNAL_SET> detach_signal_set(const WEND_DATA_SIGNAL_SET* set);

    // The log shown by the instance (power_up: by its power-up view): the one chosen, else
    // the newest of the global trigger (for the power-up view, its newest power-up log);
    // null after set_no_current_log.
    WEND_DATA_LOG* get_current_log(bool power_up) const;
    void set_current_log(bool power_up, WEND_DATA_LOG* log);
    void set_no_current_log(bool power_up);
    // The chosen log, null when the newest is shown.
    WEND_DATA_LOG* get_chosen_log(bool power_up) const { return m_current[power_up].log; }
    // The chosen log as a save writes it: none for the temporary log, which is never written.
    const WEND_DATA_LOG* get_stored_choice(bool power_up) const;
    // Forgets a chosen log that is about to go.
    void forget_log(const WEND_DATA_LOG* log);

    // The temporary log of the last acquisition, kept apart from the signal sets (made on
    // first use), and its hand-over to a trigger.
    WEND_DATA_LOG* get_temp_log(bool power_up);
    // The temporary log when it has been made, else null.
    WEND_DATA_LOG* find_temp_log(bool power_up) const { return m_temp_log[power_up].get(); }
    std::unique_ptr<WEND_DATA_LOG> take_temp_log(bool power_up);

    // The session that lists the instance; null for one not listed (a removed one kept for undo).
    class WEND_DATA_SESSION* get_session() const { return m_session; }
    // Only for the session's list.
    void set_session(class WEND_DATA_SESSION* session) { m_session = session; }

private:
    const unsigned long long m_identity;
    struct CURRENT
    {
        WEND_DATA_LOG* log = nullptr;
        bool none = false;
    };

    bool m_enabled = true;
    int m_version = CURRENT_VERSION;
    WEND_DATA_NODE_INFO m_node_info;
    bool m_incremental_route = false;
    COMPILE_RECORD m_compile_record;
    WEND_DATA_KEYED_VALUES m_position_data;
    WEND_DATA_NAMED_LIST<WEND_DATA_SIGNAL_SET> m_signal_sets;
    WEND_DATA_SIGNAL_SET* m_active_set = nullptr;
    CURRENT m_current[2];
    std::unique_ptr<WEND_DATA_LOG> m_temp_log[2];
    class WEND_DATA_SESSION* m_session = nullptr;
};
