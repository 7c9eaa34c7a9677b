// The condition cells of the setup grid: a bus's members' conditions as one text and its
// value, the condition menu's commands and states, and the level-type combos.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <algorithm>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "fibber.h"
#include "nodes/karv_node.h"
#include "trigger/karv_trigger_compare_dlg.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "core/karv_number.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"
#include "pvnq_name_list.h"
#include "wend_data_mnemonics.h"
#include "wend_data_mnemonics_table.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Gives a member condition its one-letter code in a bus's condition text. Conditions without a
// letter, such as WEND_CTYPE_DISABLED and the group conditions, yield a null QChar, which
// get_bus_condition_text() leaves out, so that text can be shorter than the bus has members.
QChar condition_letter(WEND_DATA_TRIGGER_CONDITION condition)
{
    switch (condition) {
    case WEND_CTYPE_HIGH:
        return QLatin1Char('1');
    case WEND_CTYPE_LOW:
        return QLatin1Char('0');
    case WEND_CTYPE_RISING_EDGE:
        return QLatin1Char('R');
    case WEND_CTYPE_FALLING_EDGE:
        return QLatin1Char('F');
    case WEND_CTYPE_EITHER_EDGE:
        return QLatin1Char('E');
    case WEND_CTYPE_DONT_CARE:
        return QLatin1Char('X');
    default:
        return QChar();
    }
}

// Every digit (counted from the least significant end) all "X" or free of it.
bool digits_keep_x_apart(const QString& text, int bits_per_digit)
{
    // Steps back from the right-hand end, so a short digit can only be the leftmost one. With 4
    // bits per digit, "XX0110" is cut into "0110" and then "XX" and passes, while "0XX1" mixes
    // both in one digit and fails. Empty text has no digits and passes.
    for (int end = text.size(); end > 0; end -= bits_per_digit) {
        const QString digit = text.mid(std::max(0, end - bits_per_digit), std::min(bits_per_digit, end));
        const int x = digit.count(QLatin1Char('X'));
        if (x != 0 && x != digit.size()) {
            return false;
        }
    }
    return true;
}
}  // namespace

// Builds one letter per member condition and tells through representable whether that text can be
// written as a value in the bus's own radix. The text comes back in row order, whichever way the
// bus counts its bits, so a caller that needs the most significant bit first must reverse it for
// an lsb_to_msb bus. The result is true on each path; callers have to look at out and
// representable.
bool KARV_VIEW::get_bus_condition_text(int bus, int level, QString& out, bool& representable)
{
    WEND_DATA_NODE_DISPLAY_TYPE row_type = WEND_NTYPE_STANDALONE;
    m_tx_manager->get_node(bus, &row_type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 24, nullptr);
    KARV_ASSERT_TEXT(row_type == WEND_NTYPE_GROUP || row_type == WEND_NTYPE_NESTED_GROUP,
                     "this->is_parent_item(nItem)");
    out.clear();
    representable = false;
    // A group of groups has no single row of bits to read, so it returns success with empty text
    // and representable false. add_mnemonic_entries() relies on that empty text to turn such a bus
    // away.
    if (m_tx_manager->is_grandparent(bus)) {
        return true;
    }
    WEND_DATA_GROUP_DISPLAY_TYPE display_type = WEND_GTYPE_INVALID;
    m_tx_manager->get_node_group_display_type(bus, &display_type);
    bool lsb_to_msb = false;
    m_tx_manager->get_node_lsb_to_msb(bus, &lsb_to_msb);
    const int first = bus + 1;
    const int last = m_tx_manager->get_last_child_index(bus);
    const int step = lsb_to_msb ? -1 : 1;
    // Walks the members from the most significant bit down, which is from the last row up when
    // lsb_to_msb is set, because the digit check below counts from the right-hand end. For a bus
    // at row 4 with last child 8, the rows visited are 5 to 8, or 8 to 5. If there are no children
    // the condition fails at once in either direction.
    for (int member = lsb_to_msb ? last : first; member >= first && member <= last; member += step) {
        WEND_DATA_TRIGGER_CONDITION condition = WEND_CTYPE_DISABLED;
        m_tx_manager->get_node(member, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, level,
                               &condition);
        const QChar letter = condition_letter(condition);
        if (!letter.isNull()) {
            out.append(letter);
        }
    }
    // Edges have no numeric value, so a single R, F or E rules a value out. Text made up of just 0
    // and 1, and empty text too, stays representable and skips the X check.
    representable = !out.contains(QLatin1Char('R')) && !out.contains(QLatin1Char('F')) &&
                    !out.contains(QLatin1Char('E'));
    if (representable && out.contains(QLatin1Char('X'))) {
        // An X can be shown only where it fills a whole digit. In hex "XXXX0101" is representable
        // and "XX010101" is not; octal applies the same rule to three bits, as in "XXX010".
        // Display types not named here accept no X at all.
        if (display_type == WEND_GTYPE_MNEMONIC || display_type == WEND_GTYPE_HEX || display_type == WEND_GTYPE_PLUGIN) {
            representable = digits_keep_x_apart(out, 4);
        } else if (display_type == WEND_GTYPE_OCTAL) {
            representable = digits_keep_x_apart(out, 3);
        } else {
            representable = false;
        }
    }
    // Puts the letters back into row order. This has to follow the digit check, which needs the
    // least significant bit at the right-hand end.
    if (lsb_to_msb) {
        std::reverse(out.begin(), out.end());
    }
    return true;
}

// Formats the bus's conditions at the level as the value text for its cell. The pattern and its
// representable flag come from get_bus_condition_text(), and KARV_NUMBER works on the local
// pattern through a pointer, so pattern has to outlive number. A null result becomes an empty
// string, and out must not be null.
bool KARV_VIEW::format_group_pattern(int bus, int level, QString* out)
{
    QString pattern;
    bool representable = false;
    get_bus_condition_text(bus, level, pattern, representable);
    KARV_NUMBER number(&pattern);
    char* first = nullptr;
    const bool ok = number.format_node_value(m_tx_manager, bus, &first, representable, true, nullptr, level);
    *out = first != nullptr ? QString::fromLocal8Bit(first) : QString();
    return ok;
}

namespace {
// The condition menu's entries by kind; the group conditions 9-17 in condition order.
const MALQ_ACTION_ENUM k_bus_ids[] = {
    MALQ_ACTION_GROUP_ANY_CHANGE,       MALQ_ACTION_GROUP_ALL_HIGH, MALQ_ACTION_GROUP_ALL_LOW,
    MALQ_ACTION_GROUP_ANY_HIGH,         MALQ_ACTION_GROUP_ANY_LOW,  MALQ_ACTION_GROUP_ANY_RISING_EDGE,
    MALQ_ACTION_GROUP_ANY_FALLING_EDGE, MALQ_ACTION_GROUP_ANY_EDGE, MALQ_ACTION_GROUP_DONT_CARE};
// The entries that set a condition on individual bits. on_update_trigger_condition_menu() enables
// or disables them as one block, so their order here does not matter, unlike that of k_bus_ids,
// which is indexed by condition.
const MALQ_ACTION_ENUM k_single_bit_ids[] = {MALQ_ACTION_CONDITION_DONT_CARE,    MALQ_ACTION_CONDITION_LOW,
                                             MALQ_ACTION_CONDITION_FALLING_EDGE, MALQ_ACTION_CONDITION_RISING_EDGE,
                                             MALQ_ACTION_CONDITION_HIGH,         MALQ_ACTION_CONDITION_EITHER_EDGE};
const MALQ_ACTION_ENUM k_comparison_id = MALQ_ACTION_COMPARISON_TRIGGER;
const MALQ_ACTION_ENUM k_insert_value_id = MALQ_ACTION_INSERT_TRIGGER_VALUE;
}  // namespace

MALQ_ACTION_ENUM trigger_condition_action_id(WEND_DATA_TRIGGER_CONDITION condition)
{
    // The assertion guards the array index below: a condition outside the group range would read
    // past k_bus_ids. Callers with a condition of unknown origin check the range first, as
    // update_trigger_condition_menu_state() does.
    KARV_ASSERT_TEXT(condition >= WEND_CTYPE_GROUP_FIRST && condition <= WEND_CTYPE_GROUP_LAST,
                     "Unsupported trigger condition used.");
    // The first group condition maps to index 0, MALQ_ACTION_GROUP_ANY_CHANGE, and the next to
    // index 1, MALQ_ACTION_GROUP_ALL_HIGH. Changing the order of either the enum or the table
    // alone would tie entries to the wrong conditions.
    return k_bus_ids[condition - WEND_CTYPE_GROUP_FIRST];
}

QAction* KARV_VIEW::get_trigger_condition_action(WEND_DATA_TRIGGER_CONDITION condition)
{
    return menu_action(trigger_condition_action_id(condition));
}

namespace {
// The row takes part in the comparison of its group at the level.
bool is_comparison_member(WEND_TX_TRIGGER* trigger, int row, int level)
{
    // Negative levels are the storage qualifier's, and the trigger object numbers those from 0, so
    // -3, -2 and -1 become 0, 1 and 2. Levels from 0 up are passed unchanged.
    return level < 0 ? trigger->is_storage_qualifier_comparison_group_member(row, level + 3)
                     : trigger->is_comparison_group_member(row, level);
}

bool is_comparison_operand(int operand)
{
    // This is a range test, so it depends on the comparison conditions lying next to each other in
    // the enum, from WEND_CTYPE_COMPARE_GREATER_THAN up to WEND_CTYPE_COMPARE_TRUE.
    return operand >= WEND_CTYPE_COMPARE_GREATER_THAN && operand <= WEND_CTYPE_COMPARE_TRUE;
}

// Turns a combo's text into a level type. The first three types are matched by their ending, so
// words in front of "AND", "OR" or "Comparison" make no difference, but "Advanced" has to be the
// whole text. Matching is case-sensitive.
WEND_DATA_TRIGGER_LEVEL_TYPE level_type_of(const QString& text)
{
    if (text.endsWith(QLatin1String("AND"))) {
        return WEND_LTYPE_BASIC_AND;
    }
    if (text.endsWith(QLatin1String("OR"))) {
        return WEND_LTYPE_BASIC_OR;
    }
    if (text.endsWith(QLatin1String("Comparison"))) {
        return WEND_LTYPE_COMPARISON;
    }
    if (text == QLatin1String("Advanced")) {
        return WEND_LTYPE_ADVANCED;
    }
    // Any other text: the type after the four named ones.
    return static_cast<WEND_DATA_TRIGGER_LEVEL_TYPE>(WEND_LTYPE_ADVANCED + 1);
}
}  // namespace

// Returns the member count shared by the selected buses, 0 when no bus is selected and -1 when the
// counts differ: 8 and 8 give 8, 8 and 4 give -1. Selected rows that are not group heads are
// passed over. After a mismatch reference still holds a row, so callers must test the width before
// using it.
int KARV_VIEW::get_selected_bus_width(int* reference)
{
    int width = 0;
    if (reference != nullptr) {
        *reference = -1;
    }
    // From the last row up: the lowest selected bus on screen is the reference.
    for (int row = get_node_row_count() - 1; row >= 0; --row) {
        if (!is_row_selected(row) || !is_group_head(row)) {
            continue;
        }
        if (reference != nullptr && *reference == -1) {
            *reference = row;
        }
        const int members = get_group_member_count(row);
        if (width == 0) {
            width = members;
        } else if (members != width) {
            return -1;
        }
    }
    return width;
}

// Sets the entry's condition on each selected row at the context level. The changes are bracketed
// by begin_view_action() and end_action() so that they form one step, and the views are refreshed
// once, after that step is closed.
void KARV_VIEW::on_trigger_condition(QAction* action)
{
    const auto condition = static_cast<WEND_DATA_TRIGGER_CONDITION>(action->data().toInt());
    begin_view_action();
    for (int row = 0; row < get_node_row_count(); ++row) {
        if (m_tx_manager->get_node_selection_status(row)) {
            m_tx_manager->set_trigger(row, m_context_level, condition, -1);
        }
    }
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_POWER_UP, -1);
    m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
}

// Edits the comparison of the first selected bus from the top; other selected buses are left
// alone. The present operands and values are read, offered in the dialog and written back only
// when it is accepted.
void KARV_VIEW::on_comparison_trigger()
{
    int row = -1;
    const int count = get_node_row_count();
    for (int candidate = 0; candidate < count && row == -1; ++candidate) {
        if (m_tx_manager->get_node_selection_status(candidate) && is_group_head(candidate)) {
            row = candidate;
        }
    }
    KARV_ASSERT_TEXT(row != -1, "nItem != -1");
    const int width = get_comparison_bit_count(row);
    KARV_ASSERT_TEXT(width > 0, "bus_width > 0");
    WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
    KARV_ASSERT(trigger != nullptr);
    // The level is held in a local, so the reads before the modal dialog and the writes after it
    // use the same one even if m_context_level changes while the dialog runs its event loop.
    const int level = m_context_level;
    int operand[2];
    int value[2];
    for (int k = 0; k < 2; ++k) {
        // Operands and values are numbered from 1 in the trigger object and from 0 in these
        // arrays, hence k + 1. The trigger's storage qualifier getters take level + 3, whereas the
        // transaction manager's setters further down take the level as it is.
        operand[k] = level < 0 ? trigger->get_storage_qualifier_comparison_operand(row, level + 3, k + 1)
                               : trigger->get_comparison_operand(row, level, k + 1);
        value[k] = level < 0 ? trigger->get_storage_qualifier_comparison_value(row, level + 3, k + 1)
                             : trigger->get_comparison_value(row, level, k + 1);
    }
    KARV_TRIGGER_COMPARE_DLG dialog(this);
    m_tx_manager->get_node(row, nullptr, &dialog.m_node_name, nullptr, nullptr, nullptr, nullptr, nullptr, 24,
                           nullptr);
    dialog.m_bit_count = width;
    WEND_DATA_GROUP_DISPLAY_TYPE display_type = WEND_GTYPE_INVALID;
    m_tx_manager->get_node_group_display_type(row, &display_type, -1);
    dialog.m_display_type = display_type;
    // Operands that form no comparison (a file's) leave the dialog on its own defaults.
    if (is_comparison_operand(operand[0]) && is_comparison_operand(operand[1]) &&
        operand[0] != WEND_CTYPE_COMPARE_TRUE) {
        // Both operands have to be comparison conditions, and the first may not be
        // WEND_CTYPE_COMPARE_TRUE although it lies in the accepted range; the second may be.
        // Operands and values are taken over together or not at all.
        dialog.m_operand_a = operand[0];
        dialog.m_operand_b = operand[1];
        dialog.m_value_a = value[0];
        dialog.m_value_b = value[1];
    }
    dialog.create_widgets();
    // Cancelling leaves before begin_view_action(), so no action is opened and nothing has been
    // changed.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    KARV_ASSERT(is_comparison_operand(dialog.m_operand_a) && is_comparison_operand(dialog.m_operand_b));
    begin_view_action();
    m_tx_manager->set_comparison_trigger_enabled(row, level, true, -1);
    m_tx_manager->set_comparison_trigger_operand(row, level, 1,
                                                 static_cast<WEND_DATA_TRIGGER_CONDITION>(dialog.m_operand_a), -1);
    m_tx_manager->set_comparison_trigger_operand(row, level, 2,
                                                 static_cast<WEND_DATA_TRIGGER_CONDITION>(dialog.m_operand_b), -1);
    m_tx_manager->set_comparison_trigger_value(row, level, 1, dialog.m_value_a, -1);
    m_tx_manager->set_comparison_trigger_value(row, level, 2, dialog.m_value_b, -1);
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_POWER_UP, -1);
    m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
}

bool KARV_VIEW::on_update_insert_trigger_value()
{
    // Testing for more than 0 turns away both an empty selection (0) and buses of unequal width
    // (-1), since one bit pattern has to fit each selected bus.
    return get_selected_bus_width(nullptr) > 0;
}

// Asks for one value and applies it to each selected bus. The lowest selected bus is the
// reference: its conditions fill the dialog, and its display type and mnemonic table are given to
// the others as well.
void KARV_VIEW::on_insert_trigger_value()
{
    int reference = -1;
    const int width = get_selected_bus_width(&reference);
    if (width <= 0) {
        return;
    }
    const int level = m_context_level;
    QString pattern;
    bool representable = false;
    get_bus_condition_text(reference, level, pattern, representable);
    bool lsb_to_msb = false;
    m_tx_manager->get_node_lsb_to_msb(reference, &lsb_to_msb, -1);
    // get_bus_condition_text() returns row order, so for an lsb_to_msb bus the text is turned
    // round to put the most significant bit first. The pattern can be shorter than width, because
    // members without a letter are left out; the dialog therefore gets width separately.
    if (lsb_to_msb) {
        std::reverse(pattern.begin(), pattern.end());
    }
    WEND_DATA_GROUP_DISPLAY_TYPE display_type = WEND_GTYPE_INVALID;
    m_tx_manager->get_node_group_display_type(reference, &display_type, -1);
    QString table;
    // The table name and the display type are read before the loop because the reference is one of
    // the rows the loop switches to binary. Read inside the loop, its display type would already
    // be WEND_GTYPE_BINARY.
    m_tx_manager->get_node_mnemonics_table_name(reference, &table);

    KARV_TRIGGER_VALUE_DLG dialog(pattern, width, this, display_type);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString value = dialog.get_value_text();
    const QString symbol = dialog.get_mnemonic_text();
    KARV_ASSERT_TEXT(value.size() <= MAX_BUS_WIDTH, "value.size() <= MAX_BUS_WIDTH");
    begin_view_action();
    // The new table entry belongs to the value's step: one undo takes both back.
    if (!symbol.isEmpty()) {
        m_tx_manager->set_node_mnemonics_symbol(reference, value, symbol);
    }
    for (int row = get_node_row_count() - 1; row >= 0; --row) {
        if (!is_row_selected(row) || !is_group_head(row)) {
            continue;
        }
        // The value is a bit pattern: it is applied as binary, then shown as the reference.
        m_tx_manager->set_node_group_display_type(row, WEND_GTYPE_BINARY);
        // KARV_NUMBER gets a pointer to a modifiable string, so each bus starts from a fresh copy
        // and value stays the same for the next one.
        QString text = value;
        KARV_NUMBER number(&text);
        number.set_bus_trigger_condition(m_tx_manager, row, level, -1);
        // A bus keeps its table beside the radix it is shown in: both come back.
        if (!table.isEmpty()) {
            // Skipped when the reference has no table, so an empty name is not written over the
            // table of another selected bus.
            m_tx_manager->set_node_mnemonics_table_name(row, table);
        }
        m_tx_manager->set_node_group_display_type(row, display_type);
    }
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_POWER_UP, -1);
    m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
}

// Sets the check marks of the comparison and group condition entries from the selected buses. The
// caller passes all_groups as true when every selected row has children. The first argument is not
// used.
void KARV_VIEW::update_trigger_condition_menu_state(int, bool all_groups)
{
    const int level = m_context_level;
    bool uniform = true;
    int common = -1;
    int head = -1;
    if (is_level_basic_or(level) || is_level_comparison(level)) {
        WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
        KARV_ASSERT(trigger != nullptr);
        const int count = get_node_row_count();
        for (int row = 0; row < count; ++row) {
            if (!is_row_selected(row)) {
                continue;
            }
            if (is_group_head(row)) {
                head = row;
            }
            if (!m_tx_manager->has_children(row)) {
                continue;
            }
            // A condition of -1 means none was found for the bus, which already counts as mixed.
            // Two buses that both have WEND_CTYPE_GROUP_FIRST stay uniform; if the second has
            // another condition or -1, uniform becomes false and no group entry is checked below.
            int condition = -1;
            if (level >= 0) {
                condition = trigger->get_node_trigger_condition(row, level);
            } else if (level >= -3) {
                condition = trigger->get_node_storage_qualifier_condition(row, level + 3);
            }
            if (common == -1 && condition != -1) {
                common = condition;
            } else if (condition == -1 || condition != common) {
                uniform = false;
            }
        }
    } else {
        // At other level types no condition is read from the buses. The second group condition
        // stands in for them, which get_trigger_condition_action() maps to
        // MALQ_ACTION_GROUP_ALL_HIGH.
        common = WEND_CTYPE_GROUP_FIRST + 1;
    }
    if (all_groups) {
        // An enabled comparison takes the place of a group condition, so its entry is checked, the
        // group entries are cleared and the common condition is not looked at. If several buses
        // are selected, head is the lowest of them, and that one decides.
        if (is_level_comparison(level) && head >= 0 && m_tx_manager->is_comparison_enabled(head, level, -1)) {
            menu_action(k_comparison_id)->setChecked(true);
            for (MALQ_ACTION_ENUM id : k_bus_ids) {
                menu_action(id)->setChecked(false);
            }
            return;
        }
        menu_action(k_comparison_id)->setChecked(false);
        // A group condition outside the bus conditions (from a file) shows as mixed.
        if (uniform && common >= WEND_CTYPE_GROUP_FIRST && common <= WEND_CTYPE_GROUP_LAST) {
            get_trigger_condition_action(static_cast<WEND_DATA_TRIGGER_CONDITION>(common))->setChecked(true);
        } else {
            for (MALQ_ACTION_ENUM id : k_bus_ids) {
                menu_action(id)->setChecked(false);
            }
        }
        return;
    }
    for (MALQ_ACTION_ENUM id : k_bus_ids) {
        menu_action(id)->setChecked(false);
    }
    // With single bits in the selection no group condition can be read off, so the one mark left
    // is all-high on a basic AND level.
    menu_action(MALQ_ACTION_GROUP_ALL_HIGH)->setChecked(is_level_basic_and(level));
    menu_action(k_comparison_id)->setEnabled(false);
}

// Appends the entries of the mnemonic table that the selected buses share. One selected row that
// is not a bus, has no condition text, has no table or names a different table ends the method
// with nothing added.
void KARV_VIEW::add_mnemonic_entries(QMenu* menu)
{
    const int level = m_context_level;
    QString common;
    const int count = get_node_row_count();
    for (int row = 0; row < count; ++row) {
        if (!m_tx_manager->get_node_selection_status(row)) {
            continue;
        }
        QString text;
        bool representable = false;
        QString name;
        // The order of these tests matters. is_group_head() comes first so that
        // get_bus_condition_text(), which asserts that its row is a group, is not called for a
        // plain signal. The comma expression fills text before it is tested for emptiness.
        if (!is_group_head(row) || (get_bus_condition_text(row, level, text, representable), text.isEmpty()) ||
            !m_tx_manager->get_node_mnemonics_table_name(row, &name) || name.isEmpty() ||
            (!common.isEmpty() && name != common)) {
            return;
        }
        common = name;
    }
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    if (common.isEmpty() || session == nullptr || session->get_data_session() == nullptr) {
        return;
    }
    const QByteArray local_name = common.toLocal8Bit();
    const WEND_DATA_MNEMONICS_TABLE* table = session->get_data_session()->get_mnemonics()->find_table(local_name);
    if (table == nullptr || table->get_num_entries() < 1) {
        return;
    }
    // The group owns the entries: deleting it at the next showing takes them all away.
    m_mnemonic_group = new QActionGroup(this);
    auto* separator = new QAction(m_mnemonic_group);
    separator->setSeparator(true);
    menu->addAction(separator);
    for (int k = 0; k < table->get_num_entries(); ++k) {
        const QString value = QString::fromLocal8Bit(table->get_value(k));
        auto* entry = new QAction(m_mnemonic_group);
        pvnq_name_entry(entry, value + QStringLiteral(" : ") + QString::fromLocal8Bit(table->get_first_symbol(k)),
                        menu);
        // The bare value travels as the action's data, so the label with its " : " and symbol is
        // for display and need not be taken apart again.
        entry->setData(value);
        menu->addAction(entry);
    }
    ::karv_try_connect(m_mnemonic_group, SIGNAL(triggered(QAction*)), this, SLOT(on_mnemonic(QAction*)));
}

// Rebuilds the condition menu's state each time it is about to be used: it drops the old mnemonic
// entries, works out from the selection and the level type what is enabled, sets the check marks
// and appends the mnemonic entries that fit now.
void KARV_VIEW::on_update_trigger_condition_menu()
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    auto* menu = qobject_cast<QMenu*>(sender());
    // When the call does not come from a menu's signal, sender() is no QMenu and the stored menu
    // is used instead.
    if (menu == nullptr) {
        menu = m_menus.value(12);
    }
    KARV_ASSERT_TEXT(menu != nullptr && !menu->actions().isEmpty(), "menu != NULL");
    const int selected = count_selected_nodes();
    const QList<QAction*> entries = menu->actions();
    // Entries from m_condition_menu_count on are the separator and values added by
    // add_mnemonic_entries() at an earlier showing. The loop runs over a copy of the action list,
    // so removing from the menu does not shift the indices.
    for (int i = entries.size() - 1; i >= m_condition_menu_count; --i) {
        menu->removeAction(entries.at(i));
    }
    delete m_mnemonic_group;
    // The pointer has to be cleared because add_mnemonic_entries() may return without making a new
    // group; the next showing would otherwise delete the same group twice.
    m_mnemonic_group = nullptr;

    const int level = m_context_level;
    WEND_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
    bool enabled_at_level = false;
    const int count = get_node_row_count();
    for (int row = 0; row < count && selected >= 1 && !enabled_at_level; ++row) {
        // One selected row with its trigger enabled at this level is enough, and the search stops
        // there. With nothing selected the loop does not run and the menu ends up disabled.
        enabled_at_level = m_tx_manager->get_node_selection_status(row) &&
                           KARV_NODE(m_tx_manager, nodes, row).is_trigger_enabled(nullptr, level);
    }
    if (!enabled_at_level || !m_tx_manager->is_pattern_enabled(level) || m_tx_manager->is_advanced_trigger(level, -1) ||
        !can_edit()) {
        for (MALQ_ACTION_ENUM id : k_bus_ids) {
            menu_action(id)->setEnabled(false);
        }
        for (MALQ_ACTION_ENUM id : k_single_bit_ids) {
            menu_action(id)->setEnabled(false);
        }
        menu_action(k_comparison_id)->setEnabled(false);
        menu_action(k_insert_value_id)->setEnabled(false);
        return;
    }
    WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
    KARV_ASSERT(trigger != nullptr);
    bool any_member = false;
    bool all_groups = true;
    bool no_nested = true;
    for (int row = 0; row < count && (all_groups || no_nested); ++row) {
        if (!m_tx_manager->get_node_selection_status(row)) {
            continue;
        }
        any_member = any_member || is_comparison_member(trigger, row, level);
        all_groups = all_groups && m_tx_manager->has_children(row);
        no_nested = no_nested && !m_tx_manager->is_grandparent(row);
    }
    const bool comparison = is_level_comparison(level);
    // On a comparison level a bit that belongs to a comparison cannot be given a condition of its
    // own, so one such row in the selection disables the single-bit entries.
    for (MALQ_ACTION_ENUM id : k_single_bit_ids) {
        menu_action(id)->setEnabled(!(comparison && any_member));
    }
    const bool bus_level = is_level_basic_or(level) || comparison;
    for (MALQ_ACTION_ENUM id : k_bus_ids) {
        // Group conditions need a basic OR or comparison level and a selection made up of buses. A
        // selected group of groups keeps these entries except MALQ_ACTION_GROUP_ANY_CHANGE, and it
        // also rules out the comparison entry below.
        menu_action(id)->setEnabled(bus_level && all_groups && (id != MALQ_ACTION_GROUP_ANY_CHANGE || no_nested));
    }
    menu_action(k_comparison_id)->setEnabled(comparison && all_groups && no_nested);
    update_trigger_condition_menu_state(selected, all_groups);
    menu_action(k_insert_value_id)->setEnabled(on_update_insert_trigger_value());
    add_mnemonic_entries(menu);
}

void KARV_VIEW::on_sel_change_advanced_trigger_combo(const QString& text)
{
    // A refill sets the combo texts itself.
    if (g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(m_tx_manager);
    QObject* combo = sender();
    KARV_ASSERT_TEXT(combo != nullptr, "sender() != NULL");
    // The combo's property counts levels from 0, while the manager starts at -3 with the storage
    // qualifier levels: 0 becomes -3 and 3 becomes level 0.
    const int level = combo->property("trigger level").toInt() - 3;
    m_tx_manager->set_advanced_trigger(level, level_type_of(text));
    if (text == QLatin1String("Advanced")) {
        // Data, Setup, then one tab per advanced level in level order.
        int tab = 2;
        // Counts the advanced levels before this one to find its tab. With -2 as the only lower
        // advanced level, level 0 gets tab 2 + 1 = 3; with none below it gets 2. The level's own
        // state does not enter the count.
        for (int below = -3; below < level; ++below) {
            tab += m_tx_manager->is_advanced_trigger(below, -1) ? 1 : 0;
        }
        WEND_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
        KARV_ASSERT(instance != NULL);
        instance->set_position_data("active tab", tab);
    }
    // Regression test mode updates the layout through the frame services; otherwise the manager
    // updates all views. Both come after the tab position is stored and before the guard is
    // finished.
    if (tst_is_regtest_mode()) {
        karv_frame_services(m_frame_wnd)->update_layout(nullptr, KARV_HINT_CONTENT | KARV_HINT_LAYOUT);
    } else {
        m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_LAYOUT);
    }
    guard.finish();
}
