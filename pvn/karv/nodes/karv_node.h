// A light cursor on one node row (manager, node list, row): reads and sets the enables,
// the inverted flag and the tap mode of a leaf, or of a whole group through its
// descendants. It owns nothing and lives for one call sequence.
#pragma once

#include "wend_data_node_types.h"

class KARV_TX_MANAGER;
class WEND_TX_SIGNAL_NODES;

class KARV_NODE {
public:
    // nodes: the manager's current node list, which the row belongs to.
    KARV_NODE(KARV_TX_MANAGER* manager, WEND_TX_SIGNAL_NODES* nodes, int index);
    virtual ~KARV_NODE();

    // For a group: true when any descendant is set; a non-null partial becomes true when
    // they disagree.
    bool is_data_enabled(bool* partial) const;
    bool is_inverted(bool* partial) const;
    bool is_storage_enabled(bool* partial) const;
    // Members whose storage is off do not count.
    bool is_transition_enabled(bool* partial) const;
    // level -4: any level; -3 .. -1 the storage-qualifier conditions.
    bool is_trigger_enabled(bool* partial, int level) const;
    // A group is post-fitting only when every descendant is.
    WEND_DATA_WIRE_TAP_MODE get_tap_mode() const;

    // Every leaf below a group ends with the value.
    void set_data_enabled(bool value);
    void set_inverted(bool value);
    void set_storage_enabled(bool value);
    void set_transition_enabled(bool value);
    void set_trigger_enabled(bool value);

    // A group all set is cleared, otherwise set; a leaf flips.
    void toggle_data();
    void toggle_inverted();
    void toggle_storage();
    void toggle_transition();
    void toggle_trigger();

    KARV_TX_MANAGER* m_manager;
    WEND_TX_SIGNAL_NODES* m_nodes;
    int m_index;

private:
    // The query over the row's descendants; query answers for one child without partial.
    template <class QUERY>
    bool group_query(bool* partial, bool skip_storage_off, QUERY query) const;
    // The setter over the descendants whose query answer differs from value.
    template <class QUERY, class FIX>
    void group_set(bool value, QUERY query, FIX fix);
    // The value a group's toggle sets: false when every descendant is set.
    template <class QUERY>
    bool toggle_value(QUERY query_with_partial) const;
    KARV_NODE child(int row) const;
};
