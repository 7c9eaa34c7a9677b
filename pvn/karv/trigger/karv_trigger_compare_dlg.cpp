/*
 * Lets the user choose between comparing a value with one number and checking it against an
 * interval, and hands the choice back in two operand codes and two values. create_widgets reads
 * the public fields, so they must be filled before it runs, and it must run before the dialog is
 * shown. Both pages exist all the time, and the combo only decides which one is enabled and which
 * one Ok reads. on_ok_button writes the fields first and checks them afterwards, closing the
 * dialog only when nothing is refused.
 */
#include "trigger/karv_trigger_compare_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "trigger/karv_comparison_edit.h"
#include "core/karv_internal_error.h"
#include "trigger/karv_interval_comparison_widget.h"
#include "trigger/karv_value_comparison_widget.h"
#include "pvnq_status_field.h"
#include "wend_data_node_types.h"

namespace {
constexpr int BUTTON_WIDTH = 75;
}

KARV_TRIGGER_COMPARE_DLG::KARV_TRIGGER_COMPARE_DLG(QWidget* parent) : MALQ_DIALOG(parent) {}

KARV_TRIGGER_COMPARE_DLG::~KARV_TRIGGER_COMPARE_DLG() = default;

void KARV_TRIGGER_COMPARE_DLG::create_widgets()
{
    // These limits bound the Ok checks and also serve as defaults for the page not in use, so they
    // are set before the widgets are made.
    m_min = 0;
    m_max = KARV_COMPARISON_EDIT::get_max_value(m_bit_count);
    setWindowTitle(tr("Compare"));

    auto* top = new QVBoxLayout();
    top->setSpacing(5);
    auto* node_row = new QHBoxLayout();
    node_row->addWidget(new QLabel(tr("Node:"), this));
    // A long node or group name shows what fits, the whole name in its tool tip.
    auto* node_name = new PVNQ_STATUS_FIELD(this);
    node_name->setObjectName(QStringLiteral("node_name"));
    node_name->show_as_label();
    node_name->set_status_text(m_node_name);
    node_row->addWidget(node_name, 1);
    top->addLayout(node_row);
    auto* type_row = new QHBoxLayout();
    type_row->addWidget(new QLabel(tr("Comparison type:"), this));
    m_comparison_type_combo = new QComboBox(this);
    m_comparison_type_combo->addItem(tr("Single-value comparison"), 0);
    m_comparison_type_combo->addItem(tr("Interval check"), 1);
    // The second operand tells the two kinds apart: WEND_CTYPE_COMPARE_TRUE marks a single-value
    // comparison, and anything else is taken as the upper bound's operator of an interval.
    const bool single_value = m_operand_b == WEND_CTYPE_COMPARE_TRUE;
    // The combo's index, not its item data, is what the slots test, so the order of the two items
    // is fixed: 0 is the single value, 1 the interval.
    m_comparison_type_combo->setCurrentIndex(single_value ? 0 : 1);
    type_row->addWidget(m_comparison_type_combo);
    top->addLayout(type_row);

    // The page not in use offers a default: "== 0", or 0 .. max with both bounds exclusive.
    if (single_value) {
        m_value_widget = new KARV_VALUE_COMPARISON_WIDGET(m_operand_a, m_value_a);
        m_interval_widget = new KARV_INTERVAL_COMPARISON_WIDGET(WEND_CTYPE_COMPARE_GREATER_THAN,
                                                                WEND_CTYPE_COMPARE_LESS_THAN, m_min, m_max);
    } else {
        m_value_widget = new KARV_VALUE_COMPARISON_WIDGET(WEND_CTYPE_COMPARE_EQUAL_TO, m_min);
        m_interval_widget = new KARV_INTERVAL_COMPARISON_WIDGET(m_operand_a, m_operand_b, m_value_a, m_value_b);
    }
    m_value_widget->set_display_type(m_display_type);
    m_interval_widget->set_display_type(m_display_type);
    // Enabled by hand, because the combo got its index before its signal was connected and
    // on_selection_changed has not run.
    m_value_widget->setEnabled(single_value);
    m_interval_widget->setEnabled(!single_value);
    // The two comparison widgets were made without a parent; adding them to a group box's layout
    // gives them one, and with it an owner.
    auto* value_box = new QGroupBox(tr("Single-value comparison"), this);
    (new QVBoxLayout(value_box))->addWidget(m_value_widget);
    auto* interval_box = new QGroupBox(tr("Interval check"), this);
    (new QVBoxLayout(interval_box))->addWidget(m_interval_widget);

    auto* buttons = new QHBoxLayout();
    m_ok_button = new QPushButton(tr("Ok"), this);
    m_ok_button->setMinimumWidth(BUTTON_WIDTH);
    m_ok_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_cancel_button = new QPushButton(tr("Cancel"), this);
    m_cancel_button->setMinimumWidth(BUTTON_WIDTH);
    m_cancel_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(m_ok_button, 2);
    buttons->addWidget(m_cancel_button, 2);

    auto* main = new QVBoxLayout(this);
    main->setSpacing(30);
    main->addLayout(top);
    main->addWidget(value_box);
    main->addWidget(interval_box);
    main->addLayout(buttons);

    connect(m_comparison_type_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KARV_TRIGGER_COMPARE_DLG::on_selection_changed);
    connect(m_ok_button, &QPushButton::clicked, this, &KARV_TRIGGER_COMPARE_DLG::on_ok_button);
    connect(m_cancel_button, &QPushButton::clicked, this, &KARV_TRIGGER_COMPARE_DLG::on_cancel_button);
}

// Only enables one page and disables the other, so numbers typed on a page are still there when
// the user switches back.
void KARV_TRIGGER_COMPARE_DLG::on_selection_changed(int index)
{
    if (index == 0 || index == 1) {
        m_value_widget->setEnabled(index == 0);
        m_interval_widget->setEnabled(index == 1);
        return;
    }
    KARV_ASSERT_TEXT(false, "Unhandled selection index");
}

// Reads the enabled page into the result fields and then looks for a reason to refuse. A refusal
// leaves the dialog open with the user's input in place.
void KARV_TRIGGER_COMPARE_DLG::on_ok_button()
{
    QString refusal;
    bool out_of_range = false;
    const int index = m_comparison_type_combo->currentIndex();
    if (index == 0) {
        m_operand_a = m_value_widget->get_operand();
        // Written so that the stored comparison is recognised as a single value when the dialog is
        // next built from it; the second value has no use then and is set to 0.
        m_operand_b = WEND_CTYPE_COMPARE_TRUE;
        m_value_a = m_value_widget->get_value();
        m_value_b = 0;
        if (m_value_a < m_min || m_value_a > m_max) {
            refusal = tr("Comparison value must be between %1 and %2 (inclusive)").arg(m_min).arg(m_max);
            out_of_range = true;
        }
    } else if (index == 1) {
        m_operand_a = m_interval_widget->is_lower_inclusive() ? WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO
                                                              : WEND_CTYPE_COMPARE_GREATER_THAN;
        m_operand_b = m_interval_widget->is_upper_inclusive() ? WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO
                                                              : WEND_CTYPE_COMPARE_LESS_THAN;
        m_value_a = m_interval_widget->get_lower_value();
        m_value_b = m_interval_widget->get_upper_value();
        // The order of the bounds is checked before their range, and only the first failure is
        // reported. With m_max at 255, bounds 10 and 300 pass the order and the lower check and
        // are refused for the upper one.
        if (m_value_b < m_value_a) {
            refusal = tr("Lower bound value must be less than upper bound value");
        } else if (m_value_a < m_min || m_value_a > m_max) {
            refusal = tr("Lower bound value must be between %1 and %2 (inclusive)").arg(m_min).arg(m_max);
            out_of_range = true;
        } else if (m_value_b < m_min || m_value_b > m_max) {
            refusal = tr("Upper bound value must be between %1 and %2 (inclusive)").arg(m_min).arg(m_max);
            out_of_range = true;
        }
    }
    const QString radix = KARV_VALUE_COMPARISON_WIDGET::radix_hint(m_display_type, m_max);
    // The radix is added only where a number was out of range, since it helps with reading the
    // limits; bounds in the wrong order have nothing to do with it.
    if (out_of_range && !radix.isEmpty()) {
        refusal += tr(", in %1").arg(radix);
    }
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, tr("Value(s) not acceptable"), refusal);
        return;
    }
    accept();
}

// A refused Ok may already have changed the result fields, so after a reject they are not to be
// used.
void KARV_TRIGGER_COMPARE_DLG::on_cancel_button()
{
    reject();
}
