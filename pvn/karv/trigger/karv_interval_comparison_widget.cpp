/*
 * Edits the two bounds of an interval, each in a box of its own with a value and a choice of
 * exclusive or inclusive. The constructor fills the widgets from the operands and values it is
 * given. The getters read the widgets and not those stored arguments, so they answer with what the
 * user has entered so far.
 */
#include "trigger/karv_interval_comparison_widget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/karv_internal_error.h"
#include "trigger/karv_value_comparison_widget.h"
#include "wend_data_node_types.h"

namespace {

// One untitled box: the value edit and the two kinds; the box makes the buttons exclusive.
QGroupBox* make_bound_box(QWidget* parent, const QString& label, QLineEdit* edit, QRadioButton* exclusive,
                          QRadioButton* inclusive)
{
    auto* box = new QGroupBox(parent);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(label, box), 0, 0);
    edit->setParent(box);
    // Radio buttons exclude each other within one parent. Were all four children of the outer
    // widget, choosing a kind for the lower bound would clear the choice for the upper one.
    exclusive->setParent(box);
    inclusive->setParent(box);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(exclusive, 1, 0);
    grid->addWidget(inclusive, 2, 0);
    return box;
}

}  // namespace

KARV_INTERVAL_COMPARISON_WIDGET::KARV_INTERVAL_COMPARISON_WIDGET(int lower_operand, int upper_operand,
                                                                 int lower_value, int upper_value, QWidget* parent)
    : QWidget(parent), m_lower_operand(lower_operand), m_upper_operand(upper_operand), m_lower_value(lower_value),
      m_upper_value(upper_value), m_lower_inclusive(new QRadioButton(tr("Inclusive"))),
      m_lower_exclusive(new QRadioButton(tr("Exclusive"))), m_upper_inclusive(new QRadioButton(tr("Inclusive"))),
      m_upper_exclusive(new QRadioButton(tr("Exclusive"))), m_lower_value_edit(new QLineEdit),
      m_upper_value_edit(new QLineEdit)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    // The edits and buttons were created without a parent; make_bound_box gives them to the box,
    // which then owns them.
    layout->addWidget(
        make_bound_box(this, tr("Lower bound value:"), m_lower_value_edit, m_lower_exclusive, m_lower_inclusive));
    layout->addWidget(
        make_bound_box(this, tr("Upper bound value:"), m_upper_value_edit, m_upper_exclusive, m_upper_inclusive));
    m_lower_value_edit->setText(QString::number(lower_value));
    m_upper_value_edit->setText(QString::number(upper_value));
    // A lower bound can only be "greater than", with or without "or equal to". Another operand
    // fails the assertion and leaves both buttons of the box unchecked. For 3 <= x < 9 the lower
    // box shows 3 and Inclusive, the upper one 9 and Exclusive.
    if (lower_operand == WEND_CTYPE_COMPARE_GREATER_THAN) {
        m_lower_exclusive->setChecked(true);
    } else if (lower_operand == WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO) {
        m_lower_inclusive->setChecked(true);
    } else {
        KARV_ASSERT_TEXT(false, "Invalid lower bound comparison operand");
    }
    if (upper_operand == WEND_CTYPE_COMPARE_LESS_THAN) {
        m_upper_exclusive->setChecked(true);
    } else if (upper_operand == WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO) {
        m_upper_inclusive->setChecked(true);
    } else {
        KARV_ASSERT_TEXT(false, "Invalid upper bound comparison operand");
    }
}

KARV_INTERVAL_COMPARISON_WIDGET::~KARV_INTERVAL_COMPARISON_WIDGET() = default;

int KARV_INTERVAL_COMPARISON_WIDGET::get_lower_value() const
{
    // Uses the reader of the single-value widget, so both widgets take the same text for the same
    // number.
    return KARV_VALUE_COMPARISON_WIDGET::read_value(m_lower_value_edit->text(), m_display_type);
}

int KARV_INTERVAL_COMPARISON_WIDGET::get_upper_value() const
{
    return KARV_VALUE_COMPARISON_WIDGET::read_value(m_upper_value_edit->text(), m_display_type);
}

bool KARV_INTERVAL_COMPARISON_WIDGET::is_lower_inclusive() const
{
    // False stands for exclusive, and is also the answer while neither button is checked.
    return m_lower_inclusive->isChecked();
}

bool KARV_INTERVAL_COMPARISON_WIDGET::is_upper_inclusive() const
{
    return m_upper_inclusive->isChecked();
}
