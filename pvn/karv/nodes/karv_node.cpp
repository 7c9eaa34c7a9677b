/*
 * Reads and changes the per-node switches through a row cursor that may stand on a leaf or on a
 * group. Leaf queries go straight to the node list, while group queries run group_query over the
 * rows below and fold their answers into set, unset or mixed. Toggles and setters call each other:
 * a group toggle gets its new value from toggle_value and hands it to the setter, whose group_set
 * touches just the rows that differ, and a leaf setter calls the toggle only on a difference.
 * Accepted leaf changes to inversion, storage and transition also refresh the manager's modified
 * flag.
 */
#include "nodes/karv_node.h"

#include <vector>

#include "core/karv_tx_manager.h"
#include "wend_tx_signal_nodes.h"
#include "wend_tx_trigger.h"

namespace {
bool has_data_bit(int capture)
{
    return capture == WEND_CTYPE_DATA || capture == WEND_CTYPE_DATA_AND_TRIGGER;
}

bool has_trigger_bit(int capture)
{
    return capture == WEND_CTYPE_TRIGGER || capture == WEND_CTYPE_DATA_AND_TRIGGER;
}

// Transition enable lives on the trigger only.
WEND_TX_TRIGGER* as_trigger(WEND_TX_SIGNAL_NODES* nodes)
{
    // A list that is not a trigger gives null; the query then answers false and the setters change
    // nothing.
    return dynamic_cast<WEND_TX_TRIGGER*>(nodes);
}
}  // namespace

KARV_NODE::KARV_NODE(KARV_TX_MANAGER* manager, WEND_TX_SIGNAL_NODES* nodes, int index)
    : m_manager(manager), m_nodes(nodes), m_index(index)
{
}

KARV_NODE::~KARV_NODE() = default;

KARV_NODE KARV_NODE::child(int row) const
{
    // Takes the manager's list anew instead of m_nodes, so the cursor must have been made on that
    // same list for both to mean the same rows.
    return KARV_NODE(m_manager, m_manager->get_nodes(-1), row);
}

// Folds the descendants' answers: true once one is set, partial once one is set and another is
// not. Members set, unset, set stop at the second with true and partial; without partial the first
// already decides. When no row counts, the result is false and not partial.
template <class QUERY>
bool KARV_NODE::group_query(bool* partial, bool skip_storage_off, QUERY query) const
{
    if (partial) {
        *partial = false;
    }
    const int last = m_manager->get_last_child_index(m_index);
    bool any = false;
    bool unset = false;
    for (int i = m_index + 1; i <= last; ++i) {
        const KARV_NODE node = child(i);
        if (!m_manager->is_descendant(m_index, i)) {
            break;
        }
        // A skipped row counts as neither set nor unset: one member with storage and transition on
        // beside one with storage off reads as fully set.
        if (skip_storage_off && !node.is_storage_enabled(nullptr)) {
            continue;
        }
        if (query(node)) {
            any = true;
        } else {
            unset = true;
        }
        if (!partial && any) {
            break;
        }
        if (partial && any && unset) {
            *partial = true;
            break;
        }
    }
    return any;
}

// The rows are listed before the first change and each is queried at its turn, so a leaf already
// changed through its nested group's toggle is not flipped back. A mixed nested group asked for
// false is first set whole by that toggle; its leaves are cleared when their own turn comes.
template <class QUERY, class FIX>
void KARV_NODE::group_set(bool value, QUERY query, FIX fix)
{
    std::vector<int> descendants;
    m_manager->get_all_descendants(m_index, &descendants);
    for (int row : descendants) {
        KARV_NODE node = child(row);
        if (query(node) != value) {
            fix(node);
        }
    }
}

// All set gives false; none set and mixed both give true, so toggling a mixed group fills it and
// the next toggle clears it.
template <class QUERY>
bool KARV_NODE::toggle_value(QUERY query_with_partial) const
{
    bool partial = false;
    const bool set = query_with_partial(&partial);
    return !(set && !partial);
}

// ------------------------------------------------------------------------------------
// Queries

bool KARV_NODE::is_data_enabled(bool* partial) const
{
    if (m_manager->is_group_node(m_index)) {
        return group_query(partial, false, [](const KARV_NODE& n) { return n.is_data_enabled(nullptr); });
    }
    if (partial) {
        *partial = false;
    }
    return has_data_bit(m_nodes->get_node_capture_type(m_index));
}

bool KARV_NODE::is_inverted(bool* partial) const
{
    if (m_manager->has_children(m_index)) {
        return group_query(partial, false, [](const KARV_NODE& n) { return n.is_inverted(nullptr); });
    }
    if (partial) {
        *partial = false;
    }
    return m_nodes->is_node_inverted(m_index);
}

bool KARV_NODE::is_storage_enabled(bool* partial) const
{
    if (m_manager->is_group_node(m_index)) {
        return group_query(partial, false, [](const KARV_NODE& n) { return n.is_storage_enabled(nullptr); });
    }
    if (partial) {
        *partial = false;
    }
    return m_nodes->is_node_storage_enabled(m_index);
}

bool KARV_NODE::is_transition_enabled(bool* partial) const
{
    if (m_manager->is_group_node(m_index)) {
        return group_query(partial, true, [](const KARV_NODE& n) { return n.is_transition_enabled(nullptr); });
    }
    if (partial) {
        *partial = false;
    }
    WEND_TX_TRIGGER* trigger = as_trigger(m_nodes);
    return trigger && trigger->is_node_transition_enabled(m_index);
}

// Picks the switch that fits the level, then checks whether an advanced condition may use the
// node. Level -2 reads the storage enable, levels 0 and -4 the trigger bit. Level -4 stops there,
// while at an advanced level a pre-synthesis tap or an incremental compile turns the answer to
// false.
bool KARV_NODE::is_trigger_enabled(bool* partial, int level) const
{
    if (m_manager->has_children(m_index)) {
        // Each child resets the shared partial first; the group's own outcome is set last.
        bool* shared = partial;
        return group_query(partial, false, [shared, level](const KARV_NODE& n) {
            return n.is_trigger_enabled(shared, level);
        });
    }
    if (partial) {
        *partial = false;
    }
    const bool enabled = level >= -3 && level <= -1 ? is_storage_enabled(nullptr)
                                                    : has_trigger_bit(m_nodes->get_node_capture_type(m_index));
    if (!enabled) {
        return false;
    }
    if (level == -4 || !m_manager->is_advanced_trigger(level, -1)) {
        return true;
    }
    return get_tap_mode() != WEND_TAP_PRE_SYNTHESIS && !m_manager->is_incremental_compile();
}

WEND_DATA_WIRE_TAP_MODE KARV_NODE::get_tap_mode() const
{
    if (!m_manager->has_children(m_index)) {
        return static_cast<WEND_DATA_WIRE_TAP_MODE>(m_nodes->get_node_tap_mode(m_index));
    }
    // Post-fitting when every leaf below is; the group's own rows follow it directly.
    const int last = m_manager->get_last_child_index(m_index);
    // Nested group rows are passed over, since their leaves lie in the same run and are checked
    // themselves. Leaves post, post, pre give pre-synthesis at the third.
    for (int row = m_index + 1; row <= last; ++row) {
        if (!m_manager->has_children(row) && child(row).get_tap_mode() != WEND_TAP_POST_FITTING) {
            return WEND_TAP_PRE_SYNTHESIS;
        }
    }
    return WEND_TAP_POST_FITTING;
}

// ------------------------------------------------------------------------------------
// Setters

void KARV_NODE::set_data_enabled(bool value)
{
    // The leaf toggle flips, so it runs only on a difference; asking for the value already held
    // changes nothing.
    if (!m_manager->has_children(m_index)) {
        if (is_data_enabled(nullptr) != value) {
            toggle_data();
        }
        return;
    }
    group_set(value, [](const KARV_NODE& n) { return n.is_data_enabled(nullptr); },
              [](KARV_NODE& n) { n.toggle_data(); });
}

void KARV_NODE::set_trigger_enabled(bool value)
{
    if (!m_manager->has_children(m_index)) {
        // Level -4 asks for the bare trigger bit. At an advanced level a set bit could read as
        // off, and the toggle would then clear it.
        if (is_trigger_enabled(nullptr, -4) != value) {
            toggle_trigger();
        }
        return;
    }
    group_set(value, [](const KARV_NODE& n) { return n.is_trigger_enabled(nullptr, -4); },
              [](KARV_NODE& n) { n.toggle_trigger(); });
}

void KARV_NODE::set_inverted(bool value)
{
    if (!m_manager->has_children(m_index)) {
        if (is_inverted(nullptr) != value) {
            toggle_inverted();
        }
        return;
    }
    group_set(value, [](const KARV_NODE& n) { return n.is_inverted(nullptr); },
              [this](KARV_NODE& n) {
                  if (m_manager->has_children(n.m_index)) {
                      n.set_inverted(n.toggle_value([&n](bool* p) { return n.is_inverted(p); }));
                  } else {
                      n.m_nodes->set_node_inverted(n.m_index, !n.m_nodes->is_node_inverted(n.m_index));
                      m_manager->update_modified_flag();
                  }
              });
}

void KARV_NODE::set_storage_enabled(bool value)
{
    if (!m_manager->has_children(m_index)) {
        if (is_storage_enabled(nullptr) != value) {
            toggle_storage();
        }
        return;
    }
    group_set(value, [](const KARV_NODE& n) { return n.is_storage_enabled(nullptr); },
              [this](KARV_NODE& n) {
                  if (m_manager->has_children(n.m_index)) {
                      n.set_storage_enabled(n.toggle_value([&n](bool* p) { return n.is_storage_enabled(p); }));
                  } else if (n.m_nodes->set_node_storage_enabled(n.m_index,
                                                                 !n.m_nodes->is_node_storage_enabled(n.m_index))) {
                      // Refreshed only when the node list answers the change with true.
                      m_manager->update_modified_flag();
                  }
              });
}

void KARV_NODE::set_transition_enabled(bool value)
{
    if (!m_manager->has_children(m_index)) {
        if (is_transition_enabled(nullptr) != value) {
            toggle_transition();
        }
        return;
    }
    group_set(value, [](const KARV_NODE& n) { return n.is_transition_enabled(nullptr); },
              [this](KARV_NODE& n) {
                  if (m_manager->has_children(n.m_index)) {
                      n.set_transition_enabled(
                          n.toggle_value([&n](bool* p) { return n.is_transition_enabled(p); }));
                      return;
                  }
                  WEND_TX_TRIGGER* trigger = as_trigger(n.m_nodes);
                  if (trigger && trigger->set_node_transition_enabled(
                                     n.m_index, !trigger->is_node_transition_enabled(n.m_index))) {
                      m_manager->update_modified_flag();
                  }
              });
}

// ------------------------------------------------------------------------------------
// Toggles

void KARV_NODE::toggle_data()
{
    if (m_manager->has_children(m_index)) {
        set_data_enabled(toggle_value([this](bool* p) { return is_data_enabled(p); }));
        return;
    }
    // Indexed by the current capture type, each entry flips the data bit and keeps the trigger
    // bit: data and trigger at 3 becomes trigger. This holds only while the enum numbers none,
    // data, trigger and both as 0 to 3.
    static const WEND_DATA_WIRE_CAPTURE_TYPE next[] = {WEND_CTYPE_DATA, WEND_CTYPE_NONE, WEND_CTYPE_DATA_AND_TRIGGER,
                                                       WEND_CTYPE_TRIGGER};
    const int capture = m_manager->get_node_capture_type(m_index);
    m_manager->set_node_capture_type(m_index, capture >= 0 && capture <= 3 ? next[capture] : WEND_CTYPE_DATA);
}

void KARV_NODE::toggle_trigger()
{
    if (m_manager->has_children(m_index)) {
        set_trigger_enabled(toggle_value([this](bool* p) { return is_trigger_enabled(p, -4); }));
        return;
    }
    // The same scheme for the trigger bit: data at 1 becomes data and trigger, and data and
    // trigger at 3 goes back to data.
    static const WEND_DATA_WIRE_CAPTURE_TYPE next[] = {WEND_CTYPE_TRIGGER, WEND_CTYPE_DATA_AND_TRIGGER,
                                                       WEND_CTYPE_NONE, WEND_CTYPE_DATA};
    const int capture = m_manager->get_node_capture_type(m_index);
    m_manager->set_node_capture_type(m_index, capture >= 0 && capture <= 3 ? next[capture] : WEND_CTYPE_TRIGGER);
}

void KARV_NODE::toggle_inverted()
{
    if (m_manager->has_children(m_index)) {
        set_inverted(toggle_value([this](bool* p) { return is_inverted(p); }));
        return;
    }
    // Unlike storage and transition, no result is tested here: the flag is refreshed after each
    // flip.
    m_nodes->set_node_inverted(m_index, !m_nodes->is_node_inverted(m_index));
    m_manager->update_modified_flag();
}

void KARV_NODE::toggle_storage()
{
    if (m_manager->has_children(m_index)) {
        set_storage_enabled(toggle_value([this](bool* p) { return is_storage_enabled(p); }));
        return;
    }
    if (m_nodes->set_node_storage_enabled(m_index, !is_storage_enabled(nullptr))) {
        m_manager->update_modified_flag();
    }
}

void KARV_NODE::toggle_transition()
{
    if (m_manager->has_children(m_index)) {
        set_transition_enabled(toggle_value([this](bool* p) { return is_transition_enabled(p); }));
        return;
    }
    WEND_TX_TRIGGER* trigger = as_trigger(m_nodes);
    if (trigger && trigger->set_node_transition_enabled(m_index, !is_transition_enabled(nullptr))) {
        m_manager->update_modified_flag();
    }
}
