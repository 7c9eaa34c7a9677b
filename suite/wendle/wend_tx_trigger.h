#pragma once

#include "wend_data_trigger.h"
#include "wend_tx_signal_nodes.h"
#include "wend_tx_trigger_in_interface.h"
#include "wend_tx_trigger_out_interface.h"

#include <functional>
#include <memory>
#include <string>

class WEND_TX_INSTANCE;
class WEND_TX_SIGNAL_SET;
class WEND_TX_TREE_OBJECT;

// The editable trigger of an instance entry, with the editor's tree objects of its advanced
// levels, advanced storage-qualifier conditions and state flow (the root object owns them).
// Its rows are the tapped nodes; a leaf with the data bit also stands in the signal set.
// Setters answer whether the value changed; a change inside an action is undoable.
class WEND_TX_TRIGGER : public WEND_TX_SIGNAL_NODES
{
public:
    // rows: the rows shown, when not the trigger's own (a power-up trigger shows its
    // instance trigger's rows).
    WEND_TX_TRIGGER(WEND_TX_INSTANCE* instance, WEND_DATA_TRIGGER* data, WEND_DATA_NODE_LIST* rows = nullptr);
    ~WEND_TX_TRIGGER() override;

    WEND_TX_INSTANCE* get_instance() const { return m_instance; }
    WEND_DATA_TRIGGER* get_data_trigger() const { return m_data; }
    const char* get_name() const;

    int get_trigger_level_count() const;
    int get_trigger_level_type(int level) const;
    int get_segment_size() const;
    bool set_segment_size(int size);

    // ---- acquisition settings (wend_tx_trigger_acquisition.cpp)
    bool is_segmented_acquisition_enabled() const;
    bool set_segmented_acquisition_mode(bool segmented);
    bool is_record_data_discontinuities() const;
    bool set_record_data_discontinuities(bool record);
    // WEND_DATA_STORAGE_QUALIFIER_TYPE 0 to 5.
    int get_storage_qualifier_type() const;
    bool set_storage_qualifier_type(int type);
    // The input port of the "Input port" storage qualifier, "" while none is set.
    const char* get_storage_qualifier_input_port() const;
    bool is_storage_qualifier_input_port_post_fitting() const;
    bool set_storage_qualifier_input_port(const char* name, bool post_fitting);
    // A validity verdict like the clock's: saved, but no undo step and no modified mark.
    bool is_storage_qualifier_input_port_invalid() const;
    bool set_storage_qualifier_input_port_invalid(bool invalid);
    bool is_disable_storage_qualifier() const;
    bool set_disable_storage_qualifier(bool disable);
    bool is_state_based_flow() const;
    bool set_state_based_flow(bool state_based);
    // WEND_DATA_TRIGGER_POSITION 0 to 3.
    int get_trigger_position() const;
    bool set_trigger_position(int position);
    // Leaf rows in use: with the data bit, with the trigger bit, with storage on.
    int get_data_nodes_used() const;
    int get_trigger_nodes_used() const;
    int get_storage_qualifier_nodes_used() const;

    // Tree objects: level 0 .. count - 1, storage-qualifier index 0 .. 2 (level + 3).
    WEND_TX_TREE_OBJECT* get_trigger_object(int level) const;
    WEND_TX_TREE_OBJECT* get_storage_qualifier_trigger_object(int index) const;
    WEND_TX_TREE_OBJECT* get_state_machine_object() const { return m_state_machine; }
    void set_trigger_object(int level, WEND_TX_TREE_OBJECT* object);
    void set_storage_qualifier_trigger_object(int index, WEND_TX_TREE_OBJECT* object);
    void set_state_machine_object(WEND_TX_TREE_OBJECT* object) { m_state_machine = object; }
    // Every object of the trigger by slot: the levels, then the storage-qualifier conditions,
    // then the state flow (whose children are not its own).
    static constexpr int TREE_OBJECT_SLOTS = WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS +
                                             WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS + 1;
    static constexpr int STATE_MACHINE_SLOT = TREE_OBJECT_SLOTS - 1;
    WEND_TX_TREE_OBJECT*& tree_object_slot(int slot);
    // Hands every object of this trigger back to root for deletion (root keeps what it may not delete).
    void delete_tree_objects(WEND_TX_TREE_OBJECT* root);
    bool are_tree_objects_built() const { return m_tree_objects_built; }
    // The stored form of the object a slot was given where the data trigger held no tree (a
    // file without the record): while the object stores so, the trigger keeps holding none, and
    // a save writes no record the file did not hold. Null: the object is stored as it is.
    const WEND_DATA_TREE_NODE* get_made_form(int slot) const;
    void set_made_form(int slot, std::unique_ptr<WEND_DATA_TREE_NODE> form);
    // Whether the slot's object was made because its level became advanced (not read, and not
    // made with the trigger): an empty drawing of a level no longer advanced is then stored as
    // none, as before that change.
    bool is_made_by_type_change(int slot) const;
    void set_made_by_type_change(int slot, bool made);
    void set_tree_objects_built(bool built) { m_tree_objects_built = built; }

    // Which trigger the entry shows; a power-up view shows the power-up one. The condition
    // getters and setters work on the conditions of the trigger shown.
    bool is_power_up_view() const { return m_power_up_view; }
    void set_power_up_view(bool power_up) { m_power_up_view = power_up; }

    // ---- trigger conditions and levels (wend_tx_trigger_conditions.cpp)
    // Levels are 0 .. count - 1, storage-qualifier indexes 0 .. 2; anything else answers
    // 0, false or null and changes nothing. Setters answer true exactly when a stored value
    // changed; the trailing bool of the row setters is kept for callers (every change is
    // recorded). A leaf holds bit conditions 0 to 8, a group row group conditions 9 to 17;
    // a group without one reads the condition all its leaves share ("Disabled" when they
    // differ or it has none), and a bit condition written to a leaf takes the group
    // condition off its groups at that level. Every condition is "Don't Care" at first.
    int get_node_trigger_condition(int row, int level) const;
    int get_node_storage_qualifier_condition(int row, int index) const;
    bool set_node_trigger_condition(int row, int level, int condition, bool);
    bool set_node_storage_qualifier_condition(int row, int index, int condition, bool);
    // Copies every row's conditions of one trigger of the pair (0 normal, 1 power-up) to the
    // other, one recorded change per differing row; false when none differed.
    bool copy_row_conditions(int from_kind);
    // Bus comparisons, on group rows only; k is 1 or 2; operands 18 to 23, values from 0.
    // A leaf whose group compares at the level is a member of that comparison.
    bool is_comparison_enabled(int row, int level) const;
    bool is_storage_qualifier_comparison_enabled(int row, int index) const;
    bool is_comparison_group_member(int row, int level) const;
    bool is_storage_qualifier_comparison_group_member(int row, int index) const;
    int get_comparison_operand(int row, int level, int k) const;
    int get_storage_qualifier_comparison_operand(int row, int index, int k) const;
    int get_comparison_value(int row, int level, int k) const;
    int get_storage_qualifier_comparison_value(int row, int index, int k) const;
    bool set_comparison_trigger_enabled(int row, int level, bool enabled, bool);
    bool set_storage_qualifier_comparison_trigger_enabled(int row, int index, bool enabled, bool);
    bool set_comparison_trigger_operand(int row, int level, int k, int operand, bool);
    bool set_storage_qualifier_comparison_trigger_operand(int row, int index, int k, int operand, bool);
    bool set_comparison_trigger_value(int row, int level, int k, int value, bool);
    bool set_storage_qualifier_comparison_trigger_value(int row, int index, int k, int value, bool);
    // 1 to 10 levels. Levels past a smaller count keep what they held (undo gives them back);
    // levels a greater count adds start fresh.
    bool set_trigger_level_count(int count);
    // "condition<n>" (n from 1) until the level is named; names are not empty.
    const char* get_trigger_level_name(int level) const;
    bool set_trigger_level_name(int level, const char* name);
    // Level types 0 to 3 (WEND_DATA_TRIGGER_LEVEL_TYPE); an advanced level gets its root
    // tree object from the session when it has none.
    bool set_advanced_trigger(int level, int type);
    int get_storage_qualifier_level_type(int index) const;
    bool set_storage_qualifier_advanced_trigger(int index, int type);
    bool is_pattern_enabled(int level) const;
    bool set_pattern_enabled(int level, bool enabled);

    // An advanced level edited since it was last written out; doc_modified marks the document too.
    void set_advanced_modified(int level, bool level_modified, bool doc_modified);
    bool is_advanced_modified(int level) const;
    void set_storage_qualifier_advanced_modified(int index, bool level_modified, bool doc_modified);
    bool is_storage_qualifier_advanced_modified(int index) const;

    // ---- state-based flow (wend_tx_trigger_state_flow.cpp): flags, counters, options and the
    // check of the flow text. Setters are undoable inside an action; a refused value changes nothing.
    int get_flag_count() const;
    int get_counter_count() const;
    // Null for an index without a flag or counter; each out pointer may be null.
    const char* get_flag_name(int index, int* initial_value) const;
    const char* get_counter_name(int index, int* width, unsigned* initial_value) const;
    bool set_flag_count(int count);
    bool set_counter_count(int count);
    // A null argument leaves that property as it is.
    bool set_flag_properties(int index, const char* name, int* initial_value);
    bool set_counter_properties(int index, const char* name, int* width, unsigned* initial_value);
    bool set_configurable(int option, bool on);
    bool is_configurable(int option) const;
    // The flow changed: the document is modified (by the open action's step, when one is open).
    void set_state_machine_modified();
    // Checks the text the state-flow object stores; false with the first error's message and
    // 1-based line.
    bool check_state_machine(std::string& message, int& line) const;
    // The same check of a given flow text against this trigger's names.
    bool check_state_flow_text(const std::string& text, std::string& message, int& line) const;

    // ---- rows (wend_tx_trigger_nodes.cpp)
    // Appends a leaf (capture type 3, storage on) to the trigger and to its signal set; a
    // name a leaf has already is refused unless allow_duplicate.
    bool insert_node(const char* name, int signal_type, int tap_mode, bool allow_duplicate);
    bool is_node_transition_enabled(int row) const;
    // Whether a leaf of the trigger's rows has that name (false for null).
    bool is_node_name_valid(const char* name) const;
    bool set_node_transition_enabled(int row, bool enabled);
    // Brings the signal set in line with the data bits: a leaf whose data bit is on stands
    // there, one whose name no data-capturing leaf has any more goes.
    void sync_upon_capture_type_change();
    // A digest of the names the signal set's plug-in buses show (their Data-tab-only members):
    // a step that changes it leaves a sync due, whose copies then belong to that step.
    size_t plugin_shown_digest() const;
    // Drops group rows left without members, here and in the signal set.
    void refresh_after_node_edit();

    // ---- trigger in and out (wend_tx_trigger_in_out.cpp)
    WEND_TX_TRIGGER_IN_INTERFACE* get_trigger_in() { return &m_trigger_in; }
    WEND_TX_TRIGGER_OUT_INTERFACE* get_trigger_out() { return &m_trigger_out; }

protected:
    WEND_TX_SIGNAL_NODES* get_other_list() const override;
    void after_leaves_deleted(const std::vector<std::string>& names) override;
    void after_leaf_renamed(const std::string& old_name, const std::string& new_name) override;

    int conditions_kind() const override { return m_power_up_view ? 1 : 0; }

private:
    WEND_TX_SIGNAL_SET* signal_set() const;
    // Changes the shown trigger's conditions of a row and records it; false when unchanged.
    bool change_conditions(int row, const std::function<void(WEND_DATA_NODE_CONDITIONS&)>& mutate);
    int read_condition(int row, int level, bool storage_qualifier) const;
    bool set_condition(int row, int level, bool storage_qualifier, int condition);
    bool set_comparison(int row, int level, bool storage_qualifier,
                        const std::function<bool(WEND_DATA_NODE_COMPARISON&)>& mutate);
    const WEND_DATA_NODE_COMPARISON* comparison(int row, int level, bool storage_qualifier) const;
    bool is_member(int row, int level, bool storage_qualifier) const;
    bool change_level_type(int level, bool storage_qualifier, int type);
    // Gives every advanced level and storage-qualifier condition without one its root object.
    void ensure_advanced_objects();
    template <class EDIT>
    bool change_state_flow_resources(EDIT edit);

    WEND_DATA_TRIGGER* m_data;
    WEND_TX_TREE_OBJECT* m_level_objects[WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS] = {};
    WEND_TX_TREE_OBJECT* m_sq_objects[WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS] = {};
    WEND_TX_TREE_OBJECT* m_state_machine = nullptr;
    bool m_tree_objects_built = false;
    std::unique_ptr<WEND_DATA_TREE_NODE> m_made_forms[TREE_OBJECT_SLOTS];
    bool m_made_by_type_change[TREE_OBJECT_SLOTS] = {};
    bool m_power_up_view = false;
    mutable std::string m_default_names[WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS];
    bool m_level_modified[WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS] = {};
    bool m_sq_modified[WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS] = {};
    WEND_TX_TRIGGER_IN_INTERFACE m_trigger_in{this};
    WEND_TX_TRIGGER_OUT_INTERFACE m_trigger_out{this};
};
