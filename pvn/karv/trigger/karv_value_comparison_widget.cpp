#include "trigger/karv_value_comparison_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <climits>

#include "core/karv_internal_error.h"
#include "wend_data_global_enum.h"
#include "yelmo.h"

KARV_VALUE_COMPARISON_WIDGET::KARV_VALUE_COMPARISON_WIDGET(int operand, int value, QWidget* parent)
    : QWidget(parent), m_operand(operand), m_value(value), m_operand_combo(new QComboBox(this)),
      m_value_edit(new QLineEdit(this))
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Operand:"), this), 0, 0, 1, 2);
    grid->addWidget(m_operand_combo, 0, 2);
    grid->addWidget(new QLabel(tr("Value:"), this), 1, 0, 1, 2);
    grid->addWidget(m_value_edit, 1, 2, 1, 2);
    int default_select_index = -1;
    for (int condition = WEND_CTYPE_COMPARE_GREATER_THAN; condition <= WEND_CTYPE_COMPARE_LESS_THAN; ++condition) {
        const auto c = static_cast<WEND_DATA_TRIGGER_CONDITION>(condition);
        m_operand_combo->addItem(QString::fromLatin1(WEND_DATA_GLOBAL_ENUM::convert_enum_to_string(c)), condition);
        if (condition == operand) {
            default_select_index = m_operand_combo->count() - 1;
        }
    }
    KARV_ASSERT(default_select_index >= 0);
    m_operand_combo->setCurrentIndex(default_select_index);
    m_value_edit->setText(QString::number(value));
}

KARV_VALUE_COMPARISON_WIDGET::~KARV_VALUE_COMPARISON_WIDGET() = default;

int KARV_VALUE_COMPARISON_WIDGET::get_operand() const
{
    bool ok = false;
    const int operand = m_operand_combo->currentData().toInt(&ok);
    return ok ? operand : 24;
}

int KARV_VALUE_COMPARISON_WIDGET::read_decimal(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!decimal.match(text).hasMatch()) {
        return INT_MIN;
    }
    return gen_atoi(text.trimmed().toLatin1().constData());
}

int KARV_VALUE_COMPARISON_WIDGET::get_value() const
{
    return read_decimal(m_value_edit->text());
}
