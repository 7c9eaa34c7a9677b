#pragma once

#include "wend_data_acquisition.h"
#include "wend_data_log.h"
#include "wend_data_named_list.h"
#include "wend_data_node_list.h"
#include "wend_data_state_flow_resources.h"
#include "wend_data_tree_item.h"
#include "wend_data_tree_node.h"
#include "wend_data_trigger_in_out.h"
#include "wend_data_trigger_levels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CRUM_ADVANCED_TRIGGER_FACTORY;

// One trigger configuration of a signal set: levels, storage qualifier, segmentation,
// the stored editor trees of its advanced levels and state flow, and its captured logs.
// Data-layer setters write without undo and answer whether the value was valid.
class WEND_DATA_TRIGGER : public WEND_DATA_TREE_ITEM<WEND_DATA_TRIGGER>
{
public:
    static constexpr int MAX_TRIGGER_LEVELS = 10;
    static constexpr int STORAGE_QUALIFIER_LEVELS = 3;

    explicit WEND_DATA_TRIGGER(const char* name = nullptr);
    ~WEND_DATA_TRIGGER();

    // The tapped rows. A power-up trigger's own stay empty: it shows its trigger's rows.
    WEND_DATA_NODE_LIST& get_nodes() { return m_nodes; }
    const WEND_DATA_NODE_LIST& get_nodes() const { return m_nodes; }

    // Levels. A new trigger has one basic level.
    int get_trigger_level_count() const { return static_cast<int>(m_levels.size()); }
    bool set_trigger_level_count(int count);
    bool append_new_level(bool basic = true);
    int get_trigger_level_type(int level) const;
    bool set_trigger_level_type(int level, int type);
    // basic true: the level has no advanced expression (an advanced level falls back to "Basic AND").
    bool set_trigger_level_cond_expr_type(int level, bool basic);
    bool set_advanced_trigger_expression(int level, const char* expression, bool power_up = false);
    const char* get_advanced_trigger_expression(int level, bool power_up = false) const;

    // What a level holds besides the editor's tree, as one value to copy and compare; a field
    // added here is copied and compared with the rest (tie() lists every field).
    struct LEVEL_DATA
    {
        int type = 0;
        bool has_expression = false;
        std::string expression;
        bool has_power_up_expression = false;
        std::string power_up_expression;

        auto tie() const
        {
            return std::tie(type, has_expression, expression, has_power_up_expression, power_up_expression);
        }
        bool operator==(const LEVEL_DATA& o) const { return tie() == o.tie(); }
        bool operator!=(const LEVEL_DATA& o) const { return !(*this == o); }
    };
    // A level outside the trigger reads as a default level.
    LEVEL_DATA get_level_data(int level) const;
    // False, with nothing changed, for a level outside the trigger or a type no level takes.
    bool set_level_data(int level, const LEVEL_DATA& data);

    // True unless the level is advanced (a level outside the trigger counts as basic).
    bool is_trigger_level_basic_condition(int level) const;
    // The level's stored expression read into a trigger tree, whose root carries the tree's
    // pipeline latency; null for a basic level, a level without an expression or one that
    // does not read. The factory stays with the trigger until the expression changes.
    // (wend_data_trigger_factory.cpp)
    CRUM_ADVANCED_TRIGGER_FACTORY* get_advanced_trigger_factory(int level, bool power_up = false);
    // Reads every advanced level's expression anew, so that the factories answer the
    // expressions as they stand.
    void finalize_triggers();

    int get_storage_qualifier_level_type(int index) const;
    bool set_storage_qualifier_level_type(int index, int type);
    // Level names and pattern enables.
    WEND_DATA_TRIGGER_LEVELS& get_level_settings() { return m_level_settings; }
    const WEND_DATA_TRIGGER_LEVELS& get_level_settings() const { return m_level_settings; }
    // The trigger expression in text: per level its name, type and conditions (power_up:
    // those of the power-up trigger, for a trigger that holds the rows).
    std::string to_string(bool power_up) const;

    // Acquisition settings.
    int get_segment_size() const { return m_segment_size; }
    bool set_segment_size(int size, bool = false);
    int get_trigger_type() const { return m_trigger_type; }
    bool set_trigger_type(int type, bool = false);
    int get_storage_qualifier_type() const { return m_storage_qualifier_type; }
    bool set_storage_qualifier_type(int type);
    bool is_storage_qualifier_gap_record() const { return m_gap_record; }
    bool set_storage_qualifier_gap_record(bool record);
    bool is_using_incremental_route() const { return m_incremental_route; }
    void set_using_incremental_route(bool used) { m_incremental_route = used; }
    // Segmentation, storage-qualifier port and switches, flow control, trigger position.
    WEND_DATA_TRIGGER_ACQUISITION& get_acquisition() { return m_acquisition; }
    const WEND_DATA_TRIGGER_ACQUISITION& get_acquisition() const { return m_acquisition; }

    // Stored editor trees (null when the level has none).
    WEND_DATA_TREE_NODE* get_level_tree(int level) const;
    void set_level_tree(int level, std::unique_ptr<WEND_DATA_TREE_NODE> tree);
    WEND_DATA_TREE_NODE* get_storage_qualifier_tree(int index) const;
    void set_storage_qualifier_tree(int index, std::unique_ptr<WEND_DATA_TREE_NODE> tree);
    WEND_DATA_TREE_NODE* get_state_machine_tree() const { return m_state_machine_tree.get(); }
    void set_state_machine_tree(std::unique_ptr<WEND_DATA_TREE_NODE> tree) { m_state_machine_tree = std::move(tree); }

    // Flags, counters and runtime options of the state-based flow.
    WEND_DATA_STATE_FLOW_RESOURCES& get_state_flow_resources() { return m_state_flow_resources; }
    const WEND_DATA_STATE_FLOW_RESOURCES& get_state_flow_resources() const { return m_state_flow_resources; }
    // Trigger-in and trigger-out settings.
    WEND_DATA_TRIGGER_IN& get_trigger_in() { return m_trigger_in; }
    const WEND_DATA_TRIGGER_IN& get_trigger_in() const { return m_trigger_in; }
    WEND_DATA_TRIGGER_OUT& get_trigger_out() { return m_trigger_out; }
    const WEND_DATA_TRIGGER_OUT& get_trigger_out() const { return m_trigger_out; }
    // Cycles from the trigger to the trigger-out signal; -1 until a capture sets it.
    int get_trigger_out_latency_delay() const { return m_trigger_out_latency; }
    void set_trigger_out_latency_delay(int cycles) { m_trigger_out_latency = cycles < 0 ? -1 : cycles; }

    // A CRC-32 over what a compile builds into the device for this trigger: its rows (name,
    // tap mode, capture type), the signal set's sample depth and RAM type, and segmentation.
    // Conditions do not enter it. A power-up trigger answers its instance's CRC. The flag is
    // kept for callers that pass it; it changes nothing.
    uint32_t get_crc_value(bool = false) const;
    // The same split in two: pre-synthesis rows with the settings, and post-fitting rows.
    void get_compile_crcs(uint32_t* pre_synthesis, uint32_t* post_fitting) const;
    // The signal set that holds the trigger (null for one not held by a set), and whether
    // it is that set's power-up trigger.
    class WEND_DATA_SIGNAL_SET* get_signal_set() const { return m_signal_set; }
    void set_owner(class WEND_DATA_SIGNAL_SET* set, bool power_up)
    {
        m_signal_set = set;
        m_power_up = power_up;
    }

    // Captured logs, oldest first.
    int get_num_logs() const { return m_logs.size(); }
    WEND_DATA_LOG* get_log_at(int index) const { return m_logs.at(index); }
    WEND_DATA_LOG* find_log(const char* name) const { return m_logs.find(name); }
    // A null or empty name picks a free one; an existing name fails.
    WEND_DATA_LOG* create_log(const char* name);
    // Adds a log made elsewhere under a free name; the log is listed here from then on.
    WEND_DATA_LOG* adopt_log(std::unique_ptr<WEND_DATA_LOG> log);
    // Takes the log out of the list; the caller keeps it alive.
    std::unique_ptr<WEND_DATA_LOG> detach_log(const WEND_DATA_LOG* log);

private:
    struct LEVEL : LEVEL_DATA
    {
        std::unique_ptr<WEND_DATA_TREE_NODE> tree;
        // The expressions last read into trees ([1] the power-up one), and the trees.
        struct FACTORY
        {
            std::string text;
            std::shared_ptr<CRUM_ADVANCED_TRIGGER_FACTORY> tree;
        } factories[2];
    };

    WEND_DATA_NODE_LIST m_nodes;
    std::vector<LEVEL> m_levels;
    int m_sq_level_types[STORAGE_QUALIFIER_LEVELS] = {0, 0, 0};
    WEND_DATA_TRIGGER_LEVELS m_level_settings;
    std::unique_ptr<WEND_DATA_TREE_NODE> m_sq_trees[STORAGE_QUALIFIER_LEVELS];
    std::unique_ptr<WEND_DATA_TREE_NODE> m_state_machine_tree;
    int m_segment_size = 0;
    int m_trigger_type = 0;
    int m_storage_qualifier_type = 0;
    bool m_gap_record = false;
    bool m_incremental_route = false;
    WEND_DATA_TRIGGER_ACQUISITION m_acquisition;
    WEND_DATA_NAMED_LIST<WEND_DATA_LOG> m_logs;
    WEND_DATA_STATE_FLOW_RESOURCES m_state_flow_resources;
    WEND_DATA_TRIGGER_IN m_trigger_in;
    WEND_DATA_TRIGGER_OUT m_trigger_out;
    int m_trigger_out_latency = -1;
    class WEND_DATA_SIGNAL_SET* m_signal_set = nullptr;
    bool m_power_up = false;
};
