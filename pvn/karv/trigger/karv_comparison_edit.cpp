/*
 * Turns the text typed over a level cell into the four fields of a comparison and writes them
 * through the manager. The constructor shows the stored expression in the cell; losing the focus
 * runs commit, which drops unchanged text, text typed for another list and text that parse_text
 * refuses, and passes the rest to write_comparison. parse_text chooses a parser by pattern; the
 * parsers merely collect characters, and the checks after them decide on operands and ranges.
 */
#include "trigger/karv_comparison_edit.h"

#include <QRegularExpression>
#include <climits>
#include <string>

#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "wend_data_global_enum.h"
#include "yelmo.h"

namespace {

// Judges by position in the enum: a comparison kind whose value lies outside these two ends would
// be refused by parse_text.
bool is_comparison_operand(int condition)
{
    return condition >= WEND_CTYPE_COMPARE_GREATER_THAN && condition <= WEND_CTYPE_COMPARE_TRUE;
}

bool is_blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// ASCII digits only, unlike QChar::isDigit, so that toLatin1 keeps each digit as it is for
// gen_atoi.
bool is_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Operator characters count wherever they stand; anything else but blanks and digits fails.
bool parse_single_value(const QString& text, KARV_COMPARISON_FIELDS* out)
{
    QByteArray number;
    QByteArray op;
    for (const QChar c : text) {
        if (is_blank(c)) {
            continue;
        }
        if (is_digit(c)) {
            number.append(c.toLatin1());
        } else if (c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('>')) {
            op.append(c.toLatin1());
        } else {
            return false;
        }
    }
    out->operand_a = WEND_DATA_GLOBAL_ENUM::convert_string_to_enum(op.constData());
    // WEND_CTYPE_COMPARE_TRUE marks a single value. "> 5" gives value_a 5 and value_b 0, and this
    // operand exempts the pair from the check for increasing bounds, which 5 < 0 would fail.
    out->operand_b = WEND_CTYPE_COMPARE_TRUE;
    out->value_a = gen_atoi(number.constData());
    out->value_b = 0;
    return true;
}

bool parse_interval(const QString& text, KARV_COMPARISON_FIELDS* out)
{
    // Digits go to entry 0 before the comma and to entry 1 after it: "[ 3, 9 )" gives "greater
    // than or equal to" 3 and "less than" 9.
    QByteArray numbers[2];
    int current = 0;
    for (const QChar c : text) {
        if (is_blank(c)) {
            continue;
        }
        if (is_digit(c)) {
            numbers[current].append(c.toLatin1());
        } else if (c == QLatin1Char('(')) {
            out->operand_a = WEND_CTYPE_COMPARE_GREATER_THAN;
        } else if (c == QLatin1Char('[')) {
            out->operand_a = WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO;
        } else if (c == QLatin1Char(')')) {
            out->operand_b = WEND_CTYPE_COMPARE_LESS_THAN;
        } else if (c == QLatin1Char(']')) {
            out->operand_b = WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO;
        } else if (c == QLatin1Char(',')) {
            current = 1;
        } else {
            return false;
        }
    }
    out->value_a = gen_atoi(numbers[0].constData());
    out->value_b = gen_atoi(numbers[1].constData());
    return true;
}

}  // namespace

KARV_COMPARISON_EDIT::KARV_COMPARISON_EDIT(KARV_VIEW* view, KARV_TX_MANAGER* manager, int row, int column)
    : QLineEdit(view), m_view(view), m_tx_manager(manager), m_row(row), m_column(column),
      m_instance_index(manager->get_current_instance_index()), m_tx_instance(manager->get_tx_instance()),
      m_setup_mode(manager->is_setup_mode())
{
    setFocusPolicy(Qt::ClickFocus);
    // The close() in focusOutEvent therefore also disposes of the editor.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrame(false);
    std::string expression;
    manager->get_comparison_expression(row, column - FIRST_LEVEL_COLUMN, &expression, -1);
    m_initial_text = QString::fromLocal8Bit(expression.c_str());
    setText(m_initial_text);
    if (view->get_cell_rect(row + 3, column, &m_cell_rect)) {
        m_cell_rect.adjust(2, 2, -3, -3);
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        setFocus();
        setGeometry(m_cell_rect);
        show();
    } else {
        hide();
    }
}

KARV_COMPARISON_EDIT::~KARV_COMPARISON_EDIT() = default;

int KARV_COMPARISON_EDIT::get_max_value(int bit_count)
{
    if (bit_count <= 0) {
        return 0;
    }
    // 8 bits give 255. From 31 bits on the shift would not fit an int; 2^31 - 1 is INT_MAX itself,
    // and wider groups are held to it.
    return bit_count >= 31 ? INT_MAX : (1 << bit_count) - 1;
}

bool KARV_COMPARISON_EDIT::parse_text(const QString& text, int bit_count, KARV_COMPARISON_FIELDS* out)
{
    // Both patterns may match just a part of the text. The parser then walks all of it and refuses
    // stray characters: "x > 5" matches here but fails at the x.
    static const QRegularExpression single_value(QStringLiteral("(>(=)?|==|<(=)?)\\s*\\d+"));
    static const QRegularExpression interval(QStringLiteral("(\\[|\\()\\s*\\d+\\s*,\\s*\\d+\\s*(\\]|\\))"));
    if (bit_count <= 0) {
        return false;
    }
    // With 4 bits the largest value is 15: "[ 3, 9 )" passes, "> 16" fails on the range, and "[ 9,
    // 3 )" and "[ 3, 3 ]" fail because the bounds do not increase.
    const int max = get_max_value(bit_count);
    KARV_COMPARISON_FIELDS fields;
    bool parsed = false;
    if (single_value.match(text).hasMatch()) {
        parsed = parse_single_value(text, &fields);
    } else if (interval.match(text).hasMatch()) {
        parsed = parse_interval(text, &fields);
    }
    // gen_atoi answers INT_MIN for a number beyond the int range, which no range takes.
    const bool accepted = parsed && is_comparison_operand(fields.operand_a) && is_comparison_operand(fields.operand_b) &&
                          fields.value_a >= 0 && fields.value_a <= max && fields.value_b >= 0 &&
                          fields.value_b <= max &&
                          (fields.operand_b == WEND_CTYPE_COMPARE_TRUE || fields.value_a < fields.value_b);
    // The caller's fields stay untouched when the text is dropped.
    if (accepted) {
        *out = fields;
    }
    return accepted;
}

void KARV_COMPARISON_EDIT::write_comparison(KARV_TX_MANAGER* manager, int row, int level,
                                            const KARV_COMPARISON_FIELDS& fields)
{
    KARV_ACTION_GUARD guard(manager, KARV_CHECK_COMPILATION_POWER_UP);
    manager->set_comparison_trigger_enabled(row, level, true, -1);
    manager->set_comparison_trigger_operand(row, level, 1, static_cast<WEND_DATA_TRIGGER_CONDITION>(fields.operand_a),
                                            -1);
    manager->set_comparison_trigger_operand(row, level, 2, static_cast<WEND_DATA_TRIGGER_CONDITION>(fields.operand_b),
                                            -1);
    manager->set_comparison_trigger_value(row, level, 1, fields.value_a, -1);
    manager->set_comparison_trigger_value(row, level, 2, fields.value_b, -1);
    guard.finish();
}

void KARV_COMPARISON_EDIT::commit()
{
    // Opening the editor and leaving it again must not add an undoable edit.
    if (text() == m_initial_text) {
        return;
    }
    // A tab or instance switch while the editor was open: its row belongs to another list.
    if (m_tx_manager->get_current_instance_index() != m_instance_index ||
        m_tx_manager->get_tx_instance() != m_tx_instance || m_tx_manager->is_setup_mode() != m_setup_mode) {
        return;
    }
    KARV_COMPARISON_FIELDS fields;
    // The bit count is asked for after the checks above, when m_row is known to belong to the list
    // the editor opened on.
    if (!parse_text(text(), m_view->get_comparison_bit_count(m_row), &fields)) {
        return;
    }
    write_comparison(m_tx_manager, m_row, m_column - FIRST_LEVEL_COLUMN, fields);
}

void KARV_COMPARISON_EDIT::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Closing can move the focus again; the text is handled once.
    if (m_closing) {
        return;
    }
    // Set before commit and close, so that a focus change caused by either finds it set.
    m_closing = true;
    commit();
    // Cleared before close() disposes of the editor, and only if the view still points to this
    // one, so that a newer editor's pointer survives.
    if (m_view->m_comparison_edit == this) {
        m_view->m_comparison_edit = nullptr;
    }
    close();
}
