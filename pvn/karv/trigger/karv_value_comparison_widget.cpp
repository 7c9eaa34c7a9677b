/*
 * Shows an operator list and a text field, and turns what is typed into an int for a comparison
 * against one constant. Text goes from the field through read_value, which accepts a suffixed
 * number in the grid's radix and otherwise falls back to read_decimal. One table of suffixed
 * radixes drives the parsing, the hint texts and the suffix letter, so these agree on what is
 * accepted. The display type must be set before get_value for suffixed input to be read; until
 * then only decimal passes.
 */
#include "trigger/karv_value_comparison_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <climits>

#include "core/karv_internal_error.h"
#include "wend_data_global_enum.h"
#include "wend_data_node_types.h"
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
    // Relies on the conditions between these two enumerators being consecutive integers. An
    // operand outside them matches no entry and trips the assertion below.
    for (int condition = WEND_CTYPE_COMPARE_GREATER_THAN; condition <= WEND_CTYPE_COMPARE_LESS_THAN; ++condition) {
        const auto c = static_cast<WEND_DATA_TRIGGER_CONDITION>(condition);
        // The condition travels as item data, so get_operand does not depend on the row order or
        // the label.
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
    // With no current entry the data is an invalid QVariant, which sets ok to false.
    const int operand = m_operand_combo->currentData().toInt(&ok);
    return ok ? operand : 24;
}

int KARV_VALUE_COMPARISON_WIDGET::read_decimal(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    // Refuses the whole text before conversion, so "12abc" or an empty field gives INT_MIN rather
    // than a partial number.
    if (!decimal.match(text).hasMatch()) {
        return INT_MIN;
    }
    return gen_atoi(text.trimmed().toLatin1().constData());
}

namespace {
// The radixes a bus may be shown in with a suffix: display type, base, suffix, name.
struct SUFFIXED_RADIX {
    int display_type;
    int base;
    char suffix;
    const char* name;
};
constexpr SUFFIXED_RADIX SUFFIXED_RADIXES[] = {
    {5, 16, 'h', "hexadecimal"},
    {6, 8, 'o', "octal"},
    {1, 2, 'b', "binary"},
};

const SUFFIXED_RADIX* suffixed_radix(int display_type)
{
    for (const SUFFIXED_RADIX& r : SUFFIXED_RADIXES) {
        if (r.display_type == display_type) {
            return &r;
        }
    }
    // Null means no suffix form exists, as for the default display type -1.
    return nullptr;
}
}  // namespace

int KARV_VALUE_COMPARISON_WIDGET::get_value() const
{
    return read_value(m_value_edit->text(), m_display_type);
}

int KARV_VALUE_COMPARISON_WIDGET::read_value(const QString& text, int display_type)
{
    const SUFFIXED_RADIX* radix = suffixed_radix(display_type);
    const QString trimmed = text.trimmed();
    // Without its suffix the text counts as decimal even on a hexadecimal grid: "150" is 150,
    // "150h" is 336, and "FF" is refused.
    if (!radix || !trimmed.endsWith(QLatin1Char(radix->suffix), Qt::CaseInsensitive)) {
        return read_decimal(text);
    }
    const QString digits = trimmed.left(trimmed.size() - 1);
    bool ok = false;
    // Fails on a digit outside the base ("19o"), on a lone suffix and on overflow.
    const qulonglong value = digits.toULongLong(&ok, radix->base);
    // The digits alone: no sign, blank or "0x" that toULongLong would let through.
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Fa-f]+$"));
    // The pattern may admit hex digits for every radix because ok has already checked the base.
    // The upper bound keeps the cast below lossless: "7FFFFFFFh" passes, "80000000h" does not.
    if (!ok || !plain.match(digits).hasMatch() || value > static_cast<qulonglong>(INT_MAX)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

QString KARV_VALUE_COMPARISON_WIDGET::radix_hint(int display_type, int max)
{
    const SUFFIXED_RADIX* radix = suffixed_radix(display_type);
    if (!radix) {
        // Unsigned, two's complement and sign magnitude grids: a typed "150h" is refused too,
        // and the user needs to hear which radix is read.
        const bool decimal_grid = display_type == WEND_GTYPE_SIGNED_TWOS ||
                                  display_type == WEND_GTYPE_SIGNED_MAGNITUDE || display_type == WEND_GTYPE_UNSIGNED;
        return decimal_grid ? tr("decimal") : QString();
    }
    // QString::number writes lowercase digits, so 255 becomes "ff" and then "FF".
    return tr("decimal, or %1").arg(grid_radix_range(display_type, QString::number(max, radix->base).toUpper()));
}

QString KARV_VALUE_COMPARISON_WIDGET::grid_radix_range(int display_type, const QString& max_digits)
{
    const SUFFIXED_RADIX* radix = suffixed_radix(display_type);
    if (!radix) {
        return QString();
    }
    // %2 stands twice, and a single arg call fills both places with the suffix.
    return tr("%1 as the grid shows it (0%2 to %3%2)")
        .arg(QLatin1String(radix->name))
        .arg(QLatin1Char(radix->suffix))
        .arg(max_digits);
}

QChar KARV_VALUE_COMPARISON_WIDGET::radix_suffix(int display_type)
{
    const SUFFIXED_RADIX* radix = suffixed_radix(display_type);
    return radix ? QLatin1Char(radix->suffix) : QChar();
}
