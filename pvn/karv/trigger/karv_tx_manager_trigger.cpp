// Basic trigger conditions per node and level, the level count, names, types and
// enables, the incrementally routed pattern texts, and the bus comparisons of group rows.
#include <QTabWidget>
#include <QVariant>
#include <vector>

#include "core/karv_frame_services.h"
#include "advanced/karv_object.h"
#include "advanced/karv_property.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_tx_manager.h"
#include "wend_data_global_enum.h"
#include "wend_data_instance.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"
#include "yelmo.h"

namespace {
// The manager's names of the conditions; the rest are the data model's.
const char* const TRIGGER_CONDITION_NAMES[WEND_CTYPE_LAST + 1] = {
    "Disabled", "Active High", "Active Low", "High", "Low", "Rising Edge", "Falling Edge", "Either Edge", "Don't Care",
};

// Storage-qualifier types whose conditions the negative levels are.
constexpr int SQ_CONDITIONAL = 1;
// Level -3 belongs to the conditional type and becomes qualifier index 0; levels -2 and -1 belong
// to start/stop and become indexes 1 and 2.
constexpr int SQ_START_STOP = 2;
const char* const STATE_FLOW_TAB_TEXT = "State-Based Trigger Flow";

// The pattern character of a bit condition; 0 for none.
char pattern_character(WEND_DATA_TRIGGER_CONDITION condition)
{
    switch (condition) {
    case WEND_CTYPE_HIGH:
        return '1';
    case WEND_CTYPE_LOW:
        return '0';
    case WEND_CTYPE_RISING_EDGE:
        return 'R';
    case WEND_CTYPE_FALLING_EDGE:
        return 'F';
    case WEND_CTYPE_EITHER_EDGE:
        return 'E';
    case WEND_CTYPE_DONT_CARE:
        return 'X';
    default:
        // Zero tests as false in the callers' if statements, so a condition without a pattern
        // character adds nothing to the pattern.
        return 0;
    }
}

// The first "Condition for Incrementally Routed Nodes" of the level's objects, or null.
KARV_OBJECT* incrementally_routed_condition(WEND_TX_TRIGGER* trigger, int level)
{
    // The level must hold a KARV_TRIGGER_OBJECT as its root, so callers first make sure that the
    // level is an advanced one.
    auto* root = dynamic_cast<KARV_TRIGGER_OBJECT*>(trigger->get_trigger_object(level));
    KARV_ASSERT_TEXT(root != nullptr, "karv_trigger_object != NULL");
    for (KARV_OBJECT* object : root->m_objects) {
        // Only the root's direct children are searched, not objects nested below them.
        if (object->m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_CONDITION) {
            return object;
        }
    }
    return nullptr;
}
}  // namespace

// ------------------------------------------------------------------------------------
// Condition names

const char* KARV_TX_MANAGER::convert_to_trigger_condition_str(WEND_DATA_TRIGGER_CONDITION condition)
{
    // The table is indexed by the condition itself, so both ends are tested; outside them the
    // caller gets null and not a text.
    if (condition < 0 || condition > WEND_CTYPE_LAST) {
        return nullptr;
    }
    return TRIGGER_CONDITION_NAMES[condition];
}

WEND_DATA_TRIGGER_CONDITION KARV_TX_MANAGER::convert_to_trigger_condition_type(const QString& name)
{
    bool found = false;
    int value = 0;
    // The increment still runs after a match, which leaves value one past the entry found. "High"
    // matches at 3, value becomes 4, and the return takes 1 off again.
    for (; value <= WEND_CTYPE_LAST && !found; ++value) {
        const char* entry = TRIGGER_CONDITION_NAMES[value];
        // An empty name matches nothing, and the entry test skips any slot of the table that has
        // no text.
        found = entry && !name.isEmpty() && name == QLatin1String(entry);
    }
    // The result is meaningful only after a match, so an unknown name is a caller's error and not
    // a case to handle.
    KARV_ASSERT(found);
    return static_cast<WEND_DATA_TRIGGER_CONDITION>(value - 1);
}

// ------------------------------------------------------------------------------------
// Setting conditions

bool KARV_TX_MANAGER::set_trigger(int row, int level, WEND_DATA_TRIGGER_CONDITION condition, int instance)
{
    // Levels from 0 up are trigger levels, -3 to -1 the storage-qualifier conditions; nothing
    // lower exists.
    KARV_ASSERT_TEXT(level >= -3, "nLevelIndex >= -3 && nLevelIndex <= -1");
    // The rows of the instance written, which a Run also sets when another one is shown.
    const WEND_TX_TRIGGER* rows = trigger_of(instance);
    bool result = false;
    if (rows->has_children(row)) {
        // Its own result does not count: it raises the modified flag itself.
        set_comparison_trigger_enabled(row, level, false, instance);
        // A group condition is stored on the group row itself; any other condition is a bit
        // condition and is spread over the group's leaves.
        if (is_group_condition(condition)) {
            result = atomic_set_trigger(row, level, condition, instance);
        } else {
            // The empty symbol clears the one chosen earlier, which would no longer describe the
            // bits once they are set one by one.
            set_plugin_trigger_condition_symbol(QString(), row, level, instance);
            // Descendants are looked for only below the row. Nested groups are skipped, but their
            // leaves are reached because they descend from this row too.
            for (int descendant = row + 1; descendant < rows->get_node_count(); ++descendant) {
                if (rows->is_descendant(row, descendant) && !rows->has_children(descendant)) {
                    // The call stands left of the || on purpose: with result first, the loop would
                    // stop setting leaves after the first one that changed.
                    result = atomic_set_trigger(descendant, level, condition, instance) || result;
                }
            }
        }
    } else {
        const int group = rows->get_parent_index(row, 1);
        if (group >= 0) {
            // Setting a single bit changes the value of its group, so the group's symbol is
            // cleared as well.
            set_plugin_trigger_condition_symbol(QString(), group, level, instance);
        }
        result = atomic_set_trigger(row, level, condition, instance);
    }
    // One update covers all the rows written above, since atomic_set_trigger does not raise the
    // flag itself.
    if (result) {
        update_modified_flag();
    }
    return result;
}

// Level -3 becomes index 0 and -1 becomes index 2 on the storage-qualifier side. The caller
// updates the modified flag, so that a whole group costs one update.
bool KARV_TX_MANAGER::atomic_set_trigger(int row, int level, WEND_DATA_TRIGGER_CONDITION condition, int instance)
{
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    if (level >= 0) {
        return trigger->set_node_trigger_condition(row, level, condition, true);
    }
    return trigger->set_node_storage_qualifier_condition(row, level + 3, condition, true);
}

bool KARV_TX_MANAGER::toggle_trigger(int row)
{
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    // The start value is the answer for a row that has no trigger bit and no data bit: toggling
    // turns the trigger on. The cases handle rows that already have one of the bits, keeping data
    // capture as it was.
    int type = WEND_CTYPE_TRIGGER;
    switch (trigger->get_node_capture_type(row)) {
    case WEND_CTYPE_DATA:
        type = WEND_CTYPE_DATA_AND_TRIGGER;
        break;
    case WEND_CTYPE_DATA_AND_TRIGGER:
        type = WEND_CTYPE_DATA;
        break;
    case WEND_CTYPE_TRIGGER:
        // Only the trigger bit goes; a value outside the two bits would be stored otherwise.
        type = WEND_CTYPE_NONE;
        break;
    default:
        break;
    }
    const bool changed = trigger->set_node_capture_type(row, type);
    if (changed) {
        update_modified_flag();
    }
    return changed;
}

bool KARV_TX_MANAGER::set_plugin_trigger_condition_symbol(const QString& symbol, int row, int level, int instance)
{
    // A trigger row: the shown list (the signal set on the Data tab) numbers other nodes.
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    const int display_type = trigger->get_node_group_display_type(row);
    KARV_ASSERT_TEXT(display_type != WEND_GTYPE_INVALID,
                     "this->get_node_group_display_type(node_index, &display_type, nInstanceIndex)");
    // An ordinary outcome: set_trigger calls this for groups of any display type, and only plugin
    // groups carry a symbol.
    if (display_type != WEND_GTYPE_PLUGIN) {
        return false;
    }
    WEND_TX_NODE_PLUGIN* plugin = trigger->get_node_plugin(row);
    if (!plugin) {
        return false;
    }
    KARV_ASSERT_TEXT(level >= -3, "nTriggerLevel >= -3 && nTriggerLevel <= -1");
    if (level < 0) {
        return true;  // storage-qualifier conditions keep no symbol
    }
    // The converted bytes are a temporary that lives until the end of this statement, long enough
    // for the call but not for keeping the pointer.
    plugin->set_trigger_symbol(level, symbol.toLocal8Bit().constData());
    return true;
}

// ------------------------------------------------------------------------------------
// Level count

bool KARV_TX_MANAGER::get_trigger_level(int* out, int instance)
{
    // The two overloads differ for an empty manager: this one writes 0, the text one writes "1".
    // Both return false, so a caller can tell the filler from a real count.
    if (is_empty()) {
        *out = 0;
        return false;
    }
    *out = trigger_of(instance)->get_trigger_level_count();
    return true;
}

bool KARV_TX_MANAGER::get_trigger_level(QString* out, int instance)
{
    if (is_empty()) {
        *out = QStringLiteral("1");
        return false;
    }
    *out = convert_to_trigger_level_str(trigger_of(instance)->get_trigger_level_count());
    return true;
}

void KARV_TX_MANAGER::set_trigger_level(const QString& text)
{
    // g_updating is set while panes refill; a level box being filled must not write its text back
    // as an edit.
    if (text.isEmpty() || is_empty() || g_updating) {
        return;
    }
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    const int count = convert_to_trigger_level_int(text);
    // Tested before the guard is opened, so choosing the current count again starts no action.
    if (count == trigger->get_trigger_level_count()) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    // The data model refuses counts outside 1 to 10.
    if (trigger->set_trigger_level_count(count)) {
        // Views are told only when the trigger accepted the count; a refused one closes the action
        // without a refresh.
        update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_LAYOUT | KARV_HINT_VIEW);
        update_modified_flag();
    }
    guard.finish();
}

QString KARV_TX_MANAGER::convert_to_trigger_level_str(int count)
{
    // The text is rebuilt only when the count differs from the last one. m_last_trigger_level is
    // also the upper bound in is_comparison_group_member_on_any_level, so a change to when it is
    // set changes that search too.
    if (count != m_last_trigger_level) {
        m_trigger_level_text = QString::number(count);
        m_last_trigger_level = count;
    }
    return m_trigger_level_text;
}

int KARV_TX_MANAGER::convert_to_trigger_level_int(const QString& text)
{
    // Text that is not a number gives 0, which set_trigger_level passes on and the data model
    // refuses.
    return text.toInt();
}

int KARV_TX_MANAGER::get_condition_count(int instance)
{
    // Each trigger level counts as one condition; the storage-qualifier levels are not included.
    return is_empty() ? 0 : trigger_of(instance)->get_trigger_level_count();
}

QStringList KARV_TX_MANAGER::get_condition_names(int instance)
{
    QStringList names;
    const int count = get_condition_count(instance);
    for (int level = 0; level < count; ++level) {
        // Level names are kept in the local 8-bit encoding, as set_trigger_level_name writes them,
        // unlike flag and counter names, which are UTF-8.
        names << QString::fromLocal8Bit(get_trigger_level_name(level, instance));
    }
    return names;
}

// ------------------------------------------------------------------------------------
// Level names and types

const char* KARV_TX_MANAGER::get_trigger_level_name(int level, int instance)
{
    KARV_ASSERT_TEXT(!is_empty(), "!this->is_empty()");
    return trigger_of(instance)->get_trigger_level_name(level);
}

bool KARV_TX_MANAGER::set_trigger_level_name(const QString& name, int level, int instance)
{
    KARV_ASSERT_TEXT(!is_empty(), "!this->is_empty()");
    return trigger_of(instance)->set_trigger_level_name(level, name.toLocal8Bit().constData());
}

int KARV_TX_MANAGER::get_trigger_level_type(int level, int instance) const
{
    // Basic AND is the answer wherever no level applies: for an empty manager, and below for a
    // qualifier level whose type is not in use.
    if (is_empty()) {
        return WEND_LTYPE_BASIC_AND;
    }
    KARV_ASSERT_TEXT(level >= -3, "nPatternNumber >= -3 && nPatternNumber <= -1");
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    if (level >= 0) {
        return trigger->get_trigger_level_type(level);
    }
    // The storage-qualifier type of the trigger read, so that another instance's answer
    // is its own.
    const int needed = level == -3 ? SQ_CONDITIONAL : SQ_START_STOP;
    // With the start/stop type set, level -3 returns basic AND without reading its stored type,
    // while level -1 reads index 2.
    if (trigger->get_storage_qualifier_type() != needed) {
        return WEND_LTYPE_BASIC_AND;
    }
    return trigger->get_storage_qualifier_level_type(level + 3);
}

bool KARV_TX_MANAGER::is_advanced_trigger(int level, int instance) const
{
    return get_trigger_level_type(level, instance) == WEND_LTYPE_ADVANCED;
}

void KARV_TX_MANAGER::set_advanced_trigger(int level, WEND_DATA_TRIGGER_LEVEL_TYPE type)
{
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    KARV_ASSERT_TEXT(level >= -3, "nPatternNumber >= -3 && nPatternNumber <= -1");
    // Both branches act on the current instance's trigger; the negative levels are shifted by 3
    // into the qualifier's own numbering.
    if (level >= 0) {
        trigger->set_advanced_trigger(level, type);
    } else {
        trigger->set_storage_qualifier_advanced_trigger(level + 3, type);
    }
    update_modified_flag();
}

bool KARV_TX_MANAGER::has_at_least_one_basic_or_trigger_level() const
{
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    for (int level = 0; level < trigger->get_trigger_level_count(); ++level) {
        if (trigger->get_trigger_level_type(level) == WEND_LTYPE_BASIC_OR) {
            return true;
        }
    }
    // Only the conditions of the qualifier type in use count. With the conditional type set, an OR
    // stored at index 1 or 2 is ignored.
    switch (trigger->get_storage_qualifier_type()) {
    case SQ_CONDITIONAL:
        return trigger->get_storage_qualifier_level_type(0) == WEND_LTYPE_BASIC_OR;
    case SQ_START_STOP:
        return trigger->get_storage_qualifier_level_type(1) == WEND_LTYPE_BASIC_OR ||
               trigger->get_storage_qualifier_level_type(2) == WEND_LTYPE_BASIC_OR;
    default:
        return false;
    }
}

bool KARV_TX_MANAGER::is_advanced_mode(int* level_out) const
{
    // Without a frame window there are no tabs to ask, so the answer is yes with the level the
    // manager itself holds.
    if (!m_frame_wnd) {
        if (level_out) {
            *level_out = m_trigger_level;
        }
        return true;
    }
    KARV_ASSERT(this->m_layout_widget != NULL);
    QTabWidget* tabs = get_frame_services()->get_data_setup_tab_widget(-1);
    // Returning false leaves level_out untouched, here and below; callers may use it only after
    // true.
    if (!tabs) {
        return false;
    }
    const int index = tabs->currentIndex();
    // The first two tabs and the state-flow tab are not advanced-trigger tabs. The state-flow tab
    // is known by its text, so that constant must match the text the tab is given.
    if (index < 2 || tabs->tabText(index) == QLatin1String(STATE_FLOW_TAB_TEXT)) {
        return false;
    }
    // The level travels as a dynamic property of the tab's widget. Code that adds such a tab has
    // to set it, since a missing property reads as 0.
    if (level_out) {
        *level_out = tabs->widget(index)->property("trigger level").toInt();
    }
    return true;
}

// ------------------------------------------------------------------------------------
// Enables

bool KARV_TX_MANAGER::is_pattern_enabled(int level)
{
    if (is_empty()) {
        return false;
    }
    // The negative levels share a single switch, stored as a disable flag, hence the negation.
    if (level < 0) {
        return !trigger_of(-1)->is_disable_storage_qualifier();
    }
    // The per-level flag is consulted only in sequential mode and for levels that are not
    // segmented-acquisition triggers; otherwise a level counts as enabled whatever the flag holds.
    if (!is_sequential_mode(-1) || is_segmented_acquisition_trigger(level)) {
        return true;
    }
    return trigger_of(-1)->is_pattern_enabled(level);
}

void KARV_TX_MANAGER::toggle_pattern(int level)
{
    trigger_of(-1)->set_pattern_enabled(level, !is_pattern_enabled(level));
    update_modified_flag();
}

bool KARV_TX_MANAGER::is_advanced_trigger_pattern_enabled(int level, int instance)
{
    // In this method -1 does not name a storage-qualifier level, in contrast to the level
    // parameters elsewhere. The recursion is one step deep because the loop passes levels from 0
    // up.
    if (level == -1) {
        // Any level.
        if (is_empty()) {
            return false;
        }
        const int count = trigger_of(instance)->get_trigger_level_count();
        for (int l = 0; l < count; ++l) {
            // The order matters: a level that is not advanced may lack the root object which the
            // second call asserts.
            if (is_advanced_trigger(l, instance) && is_advanced_trigger_pattern_enabled(l, instance)) {
                return true;
            }
        }
        return false;
    }
    KARV_OBJECT* object = incrementally_routed_condition(trigger_of(instance), level);
    // A condition object without a parent is treated as not in use, so finding one is not enough.
    return object && object->m_parent;
}

bool KARV_TX_MANAGER::update_advanced_trigger_pattern()
{
    // The trigger's rows whichever tab shows: the Data tab's list numbers other nodes.
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    // The loop below flips this view setting for each row it reads, so the setting is remembered
    // here and put back at the end.
    const bool power_up_view = trigger->is_power_up_view();
    for (int level = 0; level < trigger->get_trigger_level_count(); ++level) {
        if (!is_advanced_trigger(level, -1) || !is_advanced_trigger_pattern_enabled(level, -1)) {
            continue;
        }
        // Not null at this point: the test above found the same object on the same level.
        KARV_OBJECT* object = incrementally_routed_condition(trigger, level);
        QString power_up_pattern, pattern, node_list;
        for (int row = 0; row < trigger->get_node_count(); ++row) {
            if (trigger->get_node_tap_mode(row) == WEND_TAP_PRE_SYNTHESIS) {
                continue;  // only incrementally routed (post-fitting) rows count
            }
            WEND_DATA_NODE_DISPLAY_TYPE display_type = WEND_NTYPE_STANDALONE;
            QString name;
            bool trigger_enabled = false;
            auto normal = static_cast<WEND_DATA_TRIGGER_CONDITION>(WEND_CTYPE_NONE_AT_LEVEL);
            auto power_up = normal;
            // The same row is read twice, first in the normal view and then in the power-up view,
            // as the condition returned depends on this setting. The name and enable state are
            // taken from the first read.
            trigger->set_power_up_view(false);
            get_node_of(trigger, row, &display_type, &name, nullptr, nullptr, nullptr, nullptr, &trigger_enabled, level,
                        &normal);
            trigger->set_power_up_view(true);
            get_node_of(trigger, row, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, level, &power_up);
            // Group rows stand for their members and would add characters of their own; rows with
            // the trigger disabled take no part in the pattern.
            if (display_type == WEND_NTYPE_GROUP || display_type == WEND_NTYPE_NESTED_GROUP || !trigger_enabled) {
                continue;
            }
            if (const char c = pattern_character(power_up)) {
                power_up_pattern += QLatin1Char(c);
            }
            if (const char c = pattern_character(normal)) {
                pattern += QLatin1Char(c);
            }
            if (!node_list.isEmpty()) {
                node_list += QLatin1Char(',');
            }
            // Names are quoted and separated by commas, in row order. Rows a (high) and b (rising
            // edge) give the list 'a','b' and the pattern 1R.
            node_list += QLatin1Char('\'') + name + QLatin1Char('\'');
        }
        object->m_power_up_pattern = power_up_pattern;
        object->m_pattern = pattern;
        object->m_node_list = node_list;
    }
    // Leaving this out would keep the trigger in the power-up view after any row was read, and
    // later reads would return power-up conditions.
    trigger->set_power_up_view(power_up_view);
    return true;
}

// ------------------------------------------------------------------------------------
// Queries

bool KARV_TX_MANAGER::is_group_condition(WEND_DATA_TRIGGER_CONDITION condition) const
{
    return current_nodes()->is_group_condition(condition);
}

void KARV_TX_MANAGER::initialize_group_conditions()
{
    if (!m_tx_session || m_current_instance_index < 0) {
        return;
    }
    // Runs over the triggers of all instances in the session, not only the current one; an
    // instance without a trigger is skipped.
    for (int i = 0; i < m_tx_session->get_num_instances(); ++i) {
        WEND_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i, false);
        if (!trigger) {
            continue;
        }
        const int count = trigger->get_trigger_level_count();
        for (int row = 0; row < trigger->get_node_count(); ++row) {
            for (int level = 0; level < count; ++level) {
                // The result is dropped on purpose of the pass: the reads are made for what the
                // trigger does while answering, so they are not dead code to remove.
                trigger->get_node_trigger_condition(row, level);
            }
            // Indexes 0 to 2 are the storage-qualifier levels -3 to -1.
            for (int index = 0; index < 3; ++index) {
                trigger->get_node_storage_qualifier_condition(row, index);
            }
        }
    }
}

const char* KARV_TX_MANAGER::get_trigger() const
{
    if (is_empty()) {
        // An empty manager has no trigger name, so callers must expect null.
        return nullptr;
    }
    return trigger_of(-1)->get_name();
}

void KARV_TX_MANAGER::get_trigger_expression(QString* out, const char* instance, const char* signal_set,
                                             const char* trigger)
{
    // Each lookup depends on the one before, and a null anywhere runs through to the end. The
    // expression is appended to out, so text already there stays, and a name not found adds
    // nothing.
    WEND_DATA_SESSION* session = m_tx_session ? m_tx_session->get_data_session() : nullptr;
    WEND_DATA_INSTANCE* data_instance = session ? session->find_instance(instance) : nullptr;
    WEND_DATA_SIGNAL_SET* set = data_instance ? data_instance->find_signal_set(signal_set) : nullptr;
    WEND_DATA_TRIGGER* data_trigger = set ? set->find_trigger(trigger) : nullptr;
    if (data_trigger) {
        out->append(QString::fromLocal8Bit(data_trigger->to_string(false).c_str()));
    }
}

// ------------------------------------------------------------------------------------
// Bus comparisons: levels -3 .. -1 go to the storage-qualifier twins as level + 3.

bool KARV_TX_MANAGER::is_comparison_enabled(int row, int level, int instance)
{
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    return level >= 0 ? trigger->is_comparison_enabled(row, level)
                      : trigger->is_storage_qualifier_comparison_enabled(row, level + 3);
}

bool KARV_TX_MANAGER::is_comparison_group_member(int row, int level, int instance)
{
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    return level >= 0 ? trigger->is_comparison_group_member(row, level)
                      : trigger->is_storage_qualifier_comparison_group_member(row, level + 3);
}

bool KARV_TX_MANAGER::is_comparison_group_member_on_any_level(int row, int* level_out, int instance)
{
    // The search starts at the storage-qualifier levels, so if a row belongs to comparisons on
    // levels -2 and 1, level_out gets -2. Without a match it is not written.
    for (int level = -3; level < m_last_trigger_level; ++level) {
        if (is_comparison_group_member(row, level, instance)) {
            if (level_out) {
                *level_out = level;
            }
            return true;
        }
    }
    return false;
}

WEND_DATA_TRIGGER_CONDITION KARV_TX_MANAGER::get_comparison_operand(int row, int level, int k, int instance)
{
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    return static_cast<WEND_DATA_TRIGGER_CONDITION>(
        level >= 0 ? trigger->get_comparison_operand(row, level, k)
                   : trigger->get_storage_qualifier_comparison_operand(row, level + 3, k));
}

int KARV_TX_MANAGER::get_comparison_value(int row, int level, int k, int instance)
{
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    return level >= 0 ? trigger->get_comparison_value(row, level, k)
                      : trigger->get_storage_qualifier_comparison_value(row, level + 3, k);
}

bool KARV_TX_MANAGER::get_comparison_expression(int row, int level, std::string* out, int instance)
{
    // Operand and value 1 form the first comparison, 2 the second; in a range they are the lower
    // and the upper bound.
    const WEND_DATA_TRIGGER_CONDITION operand_a = get_comparison_operand(row, level, 1, instance);
    const WEND_DATA_TRIGGER_CONDITION operand_b = get_comparison_operand(row, level, 2, instance);
    const int value_a = get_comparison_value(row, level, 1, instance);
    const int value_b = get_comparison_value(row, level, 2, instance);
    // Cleared before any test, so each false return leaves an empty text and nothing from an
    // earlier call.
    out->clear();
    // Stored operands that form no comparison (a damaged file) show nothing.
    if (!is_comparison_operand_condition(operand_a) || !is_comparison_operand_condition(operand_b)) {
        return false;
    }
    // A second operand of COMPARE_TRUE means that there is only one comparison, written as
    // operator and value. If the first is COMPARE_TRUE as well, nothing is compared and there is
    // no text.
    if (operand_b == WEND_CTYPE_COMPARE_TRUE) {
        if (operand_a == WEND_CTYPE_COMPARE_TRUE) {
            return false;
        }
        *out = stl_sprintf("%s %d", WEND_DATA_GLOBAL_ENUM::convert_enum_to_string(operand_a), value_a);
        return true;
    }
    // Two comparisons are shown only as a range, which needs a greater-than kind first and a
    // less-than kind second. Greater than 3 with less than or equal to 9 gives "( 3, 9 ]": a round
    // bracket excludes the bound, a square one includes it.
    const bool lower_ok =
        operand_a == WEND_CTYPE_COMPARE_GREATER_THAN || operand_a == WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO;
    const bool upper_ok =
        operand_b == WEND_CTYPE_COMPARE_LESS_THAN || operand_b == WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO;
    if (!lower_ok || !upper_ok) {
        return false;
    }
    *out = stl_sprintf("%c %d, %d %c", operand_a == WEND_CTYPE_COMPARE_GREATER_THAN ? '(' : '[', value_a, value_b,
                       operand_b == WEND_CTYPE_COMPARE_LESS_THAN ? ')' : ']');
    return true;
}

bool KARV_TX_MANAGER::set_comparison_trigger_enabled(int row, int level, bool enabled, int instance)
{
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    const bool changed = level >= 0
                             ? trigger->set_comparison_trigger_enabled(row, level, enabled, true)
                             : trigger->set_storage_qualifier_comparison_trigger_enabled(row, level + 3, enabled, true);
    // The flag is raised here and only on a real change, which is why set_trigger can ignore the
    // result when it switches a comparison off.
    if (changed) {
        update_modified_flag();
    }
    return changed;
}

bool KARV_TX_MANAGER::set_comparison_trigger_operand(int row, int level, int k, WEND_DATA_TRIGGER_CONDITION operand,
                                                     int instance)
{
    // Operands must be comparison conditions; get_comparison_expression shows nothing for others.
    KARV_ASSERT_TEXT(is_comparison_operand_condition(operand), "this->is_comparison_operand_condition(cTrigger)");
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    const bool changed =
        level >= 0 ? trigger->set_comparison_trigger_operand(row, level, k, operand, true)
                   : trigger->set_storage_qualifier_comparison_trigger_operand(row, level + 3, k, operand, true);
    if (changed) {
        update_modified_flag();
    }
    return changed;
}

bool KARV_TX_MANAGER::set_comparison_trigger_value(int row, int level, int k, int value, int instance)
{
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    // Stores one bound only. A range takes two calls, with k 1 and 2, and each one that changes
    // something updates the modified flag.
    const bool changed = level >= 0
                             ? trigger->set_comparison_trigger_value(row, level, k, value, true)
                             : trigger->set_storage_qualifier_comparison_trigger_value(row, level + 3, k, value, true);
    if (changed) {
        update_modified_flag();
    }
    return changed;
}

bool KARV_TX_MANAGER::is_comparison_operand_condition(WEND_DATA_TRIGGER_CONDITION condition) const
{
    return current_nodes()->is_comparison_operand_condition(condition);
}
