// Pending: the in-place editing work builds the bus conditions of every display type. Until
// then only a plug-in group's symbol turns into member conditions (what a run re-applies);
// other texts set nothing.
#include <QString>
#include <algorithm>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "view/karv_number.h"

namespace {
// Upper and lower case count the same. For any other character it returns false and leaves out
// unchanged.
bool condition_of(QChar c, WEND_DATA_TRIGGER_CONDITION* out)
{
    switch (c.toUpper().toLatin1()) {
    case '0':
    case 'L': *out = WEND_CTYPE_LOW; return true;
    case '1':
    case 'H': *out = WEND_CTYPE_HIGH; return true;
    case 'R': *out = WEND_CTYPE_RISING_EDGE; return true;
    case 'F': *out = WEND_CTYPE_FALLING_EDGE; return true;
    case 'E': *out = WEND_CTYPE_EITHER_EDGE; return true;
    case 'X': *out = WEND_CTYPE_DONT_CARE; return true;
    default: return false;
    }
}
}  // namespace

// Returns whether at least one member condition was set. Groups that are not of the plug-in type
// are left untouched.
bool KARV_NUMBER::set_bus_trigger_condition(KARV_TX_MANAGER* manager, int node, int level, int instance)
{
    WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
    KARV_ASSERT_TEXT(manager->get_node_group_display_type(node, &type, instance),
                     "karv_tx_manager->get_node_group_display_type(nItem, &display_type, nInstanceIndex)");
    if (type != WEND_GTYPE_PLUGIN) {
        return false;
    }
    // An empty text clears the stored symbol but leaves the members' conditions as they are.
    if (m_text->isEmpty()) {
        manager->set_plugin_trigger_condition_symbol(QString(), node, level, instance);
        return false;
    }
    QString pattern;
    if (!manager->get_plugin_trigger(&pattern, m_text->toLocal8Bit().constData(), node, instance)) {
        manager->set_plugin_trigger_condition_symbol(QString(), node, level, instance);
        return false;
    }
    WEND_DATA_TRIGGER_CONDITION unused = WEND_CTYPE_DISABLED;
    // Checks the whole pattern before anything is set, so one unknown character cannot leave the
    // group half changed.
    for (QChar c : pattern) {
        if (!condition_of(c, &unused)) {
            return false;
        }
    }
    bool lsb_to_msb = false;
    KARV_ASSERT_TEXT(manager->get_node_lsb_to_msb(node, &lsb_to_msb, instance),
                     "karv_tx_manager->get_node_lsb_to_msb(nItem, &lsb_to_msb)");
    std::vector<int> members;
    const int last = manager->get_last_child_index(node);
    for (int row = node + 1; row <= last; ++row) {
        // Heads of nested groups are skipped, as only rows without children take a character of
        // the pattern.
        if (!manager->has_children(row)) {
            members.push_back(row);
        }
    }
    // Most significant first; the members run from the most significant unless lsb_to_msb.
    const int width = static_cast<int>(members.size());
    // Fitted at the most significant end: for 3 members "1010" becomes "010", for 6 it becomes
    // "XX1010", with don't care in front.
    if (pattern.size() > width) {
        pattern = pattern.right(width);
    } else {
        pattern = QString(width - pattern.size(), QLatin1Char('X')) + pattern;
    }
    if (lsb_to_msb) {
        std::reverse(pattern.begin(), pattern.end());
    }
    bool set = false;
    for (int m = 0; m < width; ++m) {
        WEND_DATA_TRIGGER_CONDITION condition = WEND_CTYPE_LOW;
        condition_of(pattern.at(m), &condition);
        // The call stands before the ||, so it runs for each member even after an earlier one
        // succeeded.
        set = manager->set_trigger(members[static_cast<size_t>(m)], level, condition, instance) || set;
    }
    // Stored even if no member accepted its condition, or the group has no members.
    manager->set_plugin_trigger_condition_symbol(*m_text, node, level, instance);
    return set;
}
