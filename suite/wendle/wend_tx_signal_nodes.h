#pragma once

#include "wend_data_node_list.h"
#include "wend_data_node_types.h"

#include <functional>
#include <string>
#include <vector>

class WEND_DATA_LOG;
class WEND_TX_INSTANCE;

// The editable node rows that a signal set and a trigger both are. Rows are numbered in
// display order; a group row is followed by its descendants. Every row argument is
// checked: a bad row answers false, 0, "" or -1 and changes nothing. Changes inside an
// action are undoable; outside one, a change of the rows, a name or an alias ends the
// instance's kept steps. Selection is view state and is neither undone nor saved.
class WEND_TX_SIGNAL_NODES
{
public:
    WEND_TX_SIGNAL_NODES(WEND_TX_INSTANCE* instance, WEND_DATA_NODE_LIST* rows);
    virtual ~WEND_TX_SIGNAL_NODES();

    WEND_TX_SIGNAL_NODES(const WEND_TX_SIGNAL_NODES&) = delete;
    WEND_TX_SIGNAL_NODES& operator=(const WEND_TX_SIGNAL_NODES&) = delete;

    WEND_DATA_NODE_LIST* get_node_list() const { return m_rows; }

    // ---- rows
    int get_node_count() const { return m_rows->size(); }
    const char* get_node_name(int row) const;
    // Null when the row has no alias.
    const char* get_node_alias(int row) const;
    int get_node_signal_type(int row) const;
    int get_node_capture_type(int row) const;
    int get_node_tap_mode(int row) const;
    int get_node_display_type(int row) const;
    bool has_node_debug_port(int row) const;
    const char* get_node_debug_port_name(int row) const;
    // WEND_GTYPE_INVALID for a leaf.
    int get_node_group_display_type(int row) const;
    bool get_node_lsb_to_msb(int row) const;
    // The mnemonic table a group row is bound to by name; "" for a leaf or no binding.
    const char* get_node_mnemonics_table_name(int row) const;
    int get_node_depth(int row) const;
    bool get_node_selection_status(int row) const;
    bool is_node_data_tab_only(int row) const;
    bool is_node_expanded(int row) const;
    bool is_node_storage_enabled(int row) const;
    bool is_node_inverted(int row) const;
    int get_node_link_type(int row) const;
    virtual bool is_node_deletable(int row) const;

    // ---- trigger conditions (wend_tx_signal_nodes_trigger.cpp)
    // Conditions 9 to 17 apply to a group row as a whole; 18 to 23 are comparison operands.
    bool is_group_condition(int condition) const;
    bool is_comparison_operand_condition(int condition) const;
    // The plug-in record of a group row of display type 12; null for any other row.
    WEND_DATA_PLUGIN* get_node_plugin(int row);
    // Marks of the rows a plug-in made (setup rows of a trigger, data rows of a signal set):
    // stored with the row, read by nothing yet.
    bool mark_plugin_setup_node(int row, bool marked);
    bool mark_plugin_data_node(int row, bool marked);
    bool is_plugin_setup_node(int row) const { return valid(row) && row_at(row).plugin_setup; }
    bool is_plugin_data_node(int row) const { return valid(row) && row_at(row).plugin_data; }
    // Appends a top-level leaf of that name (repeats allowed); false for an empty name, a
    // full list or another tap mode than pre-synthesis or post-fitting.
    bool add_node(const char* name, int signal_type, int tap_mode);

    // ---- tree
    bool is_group_member_node(int row) const { return has_parent(row); }
    bool has_parent(int row) const;
    bool has_children(int row) const;
    bool is_descendant(int ancestor, int row) const;
    bool is_grandparent(int row) const;
    bool is_last_child(int row) const;
    // The row's parent group is shown (it has one, and no group above it is collapsed).
    bool is_parent_visible(int row) const;
    bool is_any_parent_not_visible(int row) const;
    // The ancestor levels up (1 the parent; 0 the row itself); -1 when there is none.
    int get_parent_index(int row, int levels) const;
    // The last descendant; the row itself for a leaf.
    int get_last_child_index(int row) const;
    // The signal of a leaf row's node in the data log (WEND_DATA_LOG::signal_of); -1 for a
    // group row, a bad row or a node the log does not hold. A null log: the leaf's position,
    // where a capture of the rows as they stand holds it. Without a log argument, the log
    // the instance shows.
    int get_node_wire_index(int row, const WEND_DATA_LOG* log) const;
    int get_node_wire_index(int row) const;
    void get_direct_children(int row, std::vector<int>* out) const;
    int get_num_leaf_children(int row) const;
    bool has_nested_groups() const;
    // The selected rows (a selected group standing for its descendants) are whole
    // neighbouring sibling subtrees.
    bool is_valid_selection_for_grouping() const;
    // Dragged (selected) rows may not land inside one of them; the bool has no effect.
    bool is_invalid_index_for_drop(int row, bool join_group) const;

    // ---- row settings (true when the value is stored)
    bool set_node_capture_type(int row, int type);
    bool set_node_storage_enabled(int row, bool enabled);
    bool set_node_inverted(int row, bool inverted);
    bool set_node_tap_mode(int row, int mode);
    void set_node_selection_status(int row, bool selected);
    // The validity check's verdict on a row (wend_tx_signal_nodes_validity.cpp): saved, but
    // no edit (no undo step, no modified mark) since the check can always be rerun.
    bool is_node_invalid(int row) const;
    void set_node_invalid(int row, bool invalid);
    // Groups only; a linked group passes the change on as its link bits say.
    bool set_node_group_display_type(int row, int type);
    bool set_node_lsb_to_msb(int row, bool lsb_to_msb);
    // Binds a group row to a table name (whether the table exists is not checked); false for
    // a leaf or a null name. A linked group passes it on as a mnemonic display type.
    bool set_node_mnemonics_table_name(int row, const char* name);
    // Expands or collapses a group; false for a leaf.
    bool toggle_node(int row);

    // ---- structure
    // Rows first to last (whole sibling subtrees) become the members of a new group row
    // put at first. The bool has no effect.
    bool group_node(int first, int last, bool);
    bool group_selected_nodes(bool);
    // Stores the link bits on the group and on the same-named group of the other list, which
    // is formed over the same leaves when that list holds them as one run and has no such
    // group yet (wend_tx_signal_nodes_link.cpp).
    bool link_group_node(int first, int link_type);
    // Stores the link bits on this list's group only.
    bool set_group_node_link_type(int first, int link_type);
    bool ungroup_node(int row);
    // Empty names are refused; a group keeps its name unique in the list.
    bool rename_node(int row, const char* name);
    bool set_group_node_name(int row, const char* name);
    // An empty or null alias clears it; an alias another row has is refused.
    bool set_node_alias(int row, const char* alias);
    // Moves or copies rows before row `before` (the row count appends); join_group puts
    // them into the group that ends just before. A group a move empties goes. The first
    // moved row's new index, or -1.
    int move_before_node(int first, int last, int before, bool join_group);
    int move_selected_before_node(int before, bool join_group);
    int copy_before_node(int first, int last, int before, bool join_group);
    int copy_selected_before_node(int before, bool join_group);
    // Deletes rows first to last with their descendants, and groups left empty; the number
    // of rows deleted.
    int delete_node(int first, int last);
    bool delete_node_by_name(const char* name);
    int delete_selected_nodes();

protected:
    // The trigger keeps its signal set's rows in line with its own; a plug-in record
    // writes through its row.
    friend class WEND_TX_TRIGGER;
    friend class WEND_DATA_PLUGIN;

    // Which conditions of a row this list reads: 0 the trigger's, 1 the power-up trigger's.
    virtual int conditions_kind() const { return 0; }

    // The same instance's other list: the trigger of a signal set, the signal set of a trigger.
    virtual WEND_TX_SIGNAL_NODES* get_other_list() const = 0;
    // Copies made in this list are marked as shown on the Data tab only.
    virtual bool copies_are_data_tab_only() const { return false; }
    // Told the names of the leaves an edit took out of this list, or renamed.
    virtual void after_leaves_deleted(const std::vector<std::string>&) {}
    virtual void after_leaf_renamed(const std::string&, const std::string&) {}

    bool valid(int row) const { return m_rows->valid(row); }
    const WEND_DATA_NODE& row_at(int row) const { return m_rows->at(row); }
    // Changes one row's content and records the change; false when nothing changed.
    bool change_row(int row, const std::function<bool(WEND_DATA_NODE&)>& mutate);
    // Makes the same change on the same-named linked group of the other list.
    void pass_to_twin(const std::string& name, const std::function<bool(WEND_DATA_NODE&)>& apply);
    // Replaces every row and records the change (nothing when they are equal).
    void change_rows(std::vector<WEND_DATA_NODE> rows);
    // Appends a row at the top level and records it.
    void append_row(const WEND_DATA_NODE& node);
    // Records a change of the rows' order or number.
    void record_rows(std::function<void()> undo, std::function<void()> redo);
    // The rows without the group rows left with no members (inner ones first): an edit
    // never leaves an empty group behind.
    // row, when given, follows the row it indexes.
    static std::vector<WEND_DATA_NODE> without_empty_groups(std::vector<WEND_DATA_NODE> rows, int* row = nullptr);
    // Marks also the group rows that taking the marked ones out would leave with no members;
    // the count of rows marked.
    static int mark_empty_groups(const std::vector<WEND_DATA_NODE>& rows, std::vector<bool>* removed);
    // Takes the marked rows out, with the groups that leaves empty, in place (no copy of the
    // rows kept) and records it; the count taken out.
    int remove_rows(std::vector<bool> removed);
    // Rows of a leaf name, the first group of a name (-1 when none).
    int find_group(const std::string& name, int except = -1) const;
    bool has_leaf(const std::string& name) const;
    // Deletes the marked rows (and their descendants); the count.
    int delete_marked(std::vector<bool> marked);
    // Puts head over rows first to last, one depth down, and records it.
    void wrap_rows(int first, int last, WEND_DATA_NODE head);
    // Forms in this list the group of `source`'s row `group` over the same leaves; the new
    // group's row, or -1 when this list does not hold those leaves as one run.
    int form_twin_group(const WEND_TX_SIGNAL_NODES& source, int group);

    WEND_TX_INSTANCE* m_instance;
    WEND_DATA_NODE_LIST* m_rows;
    // Since the trigger last brought its signal set in line: a row's capture type changed,
    // any row changed.
    bool m_capture_type_changed = false;
    bool m_rows_changed = false;

private:
    std::vector<int> selected_roots() const;
    int relocate(const std::vector<int>& roots, int before, bool join_group, bool copy);
};
