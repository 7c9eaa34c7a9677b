// The setup cell of a bus at a trigger level: its members' conditions as one text, its
// value, and the menu actions of the group conditions.
#include <QAction>
#include <algorithm>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "view/karv_number.h"
#include "view/karv_view.h"

namespace {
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

bool KARV_VIEW::get_bus_condition_text(int bus, int level, QString& out, bool& representable)
{
    WEND_DATA_NODE_DISPLAY_TYPE row_type = WEND_NTYPE_STANDALONE;
    m_tx_manager->get_node(bus, &row_type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 24, nullptr);
    KARV_ASSERT_TEXT(row_type == WEND_NTYPE_GROUP || row_type == WEND_NTYPE_NESTED_GROUP,
                     "this->is_parent_item(nItem)");
    out.clear();
    representable = false;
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
    for (int member = lsb_to_msb ? last : first; member >= first && member <= last; member += step) {
        WEND_DATA_TRIGGER_CONDITION condition = WEND_CTYPE_DISABLED;
        m_tx_manager->get_node(member, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, level,
                               &condition);
        const QChar letter = condition_letter(condition);
        if (!letter.isNull()) {
            out.append(letter);
        }
    }
    representable = !out.contains(QLatin1Char('R')) && !out.contains(QLatin1Char('F')) &&
                    !out.contains(QLatin1Char('E'));
    if (representable && out.contains(QLatin1Char('X'))) {
        if (display_type == WEND_GTYPE_MNEMONIC || display_type == WEND_GTYPE_HEX || display_type == WEND_GTYPE_PLUGIN) {
            representable = digits_keep_x_apart(out, 4);
        } else if (display_type == WEND_GTYPE_OCTAL) {
            representable = digits_keep_x_apart(out, 3);
        } else {
            representable = false;
        }
    }
    if (lsb_to_msb) {
        std::reverse(out.begin(), out.end());
    }
    return true;
}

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

int trigger_condition_action_id(WEND_DATA_TRIGGER_CONDITION condition)
{
    // The condition menu's actions of the group conditions 9-17, in condition order.
    static const int ids[] = {227, 226, 230, 228, 229, 232, 231, 234, 233};
    KARV_ASSERT_TEXT(condition >= WEND_CTYPE_GROUP_FIRST && condition <= WEND_CTYPE_GROUP_LAST,
                     "Unsupported trigger condition used.");
    return ids[condition - WEND_CTYPE_GROUP_FIRST];
}

QAction* KARV_VIEW::get_trigger_condition_action(WEND_DATA_TRIGGER_CONDITION condition)
{
    return m_tx_manager->get_action(static_cast<MALQ_ACTION_ENUM>(trigger_condition_action_id(condition)));
}
