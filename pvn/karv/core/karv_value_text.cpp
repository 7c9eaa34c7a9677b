/*
 * Turns text into times, sample numbers, list indexes and row numbers, or refuses it with a phrase
 * saying what was expected. Each reader writes its result only once the text has passed, so a
 * refused text leaves the caller's value as it was. Refusals go through one helper that fills the
 * optional phrase and returns false. Quoting and counting hand the text as UTF-8 to the fio
 * functions.
 */
#include "core/karv_value_text.h"

#include <QFile>
#include <QRegularExpression>
#include <climits>
#include <cmath>

#include "fio_quote.h"

namespace {
bool refuse(QString* expected, const QString& what)
{
    if (expected) {
        *expected = what;
    }
    return false;
}

// A decimal number as the dialogs' fields take one: sign, digits with at most one point, and
// an exponent.
bool looks_like_number(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

// An integer, base 10, as an int holds it.
bool read_integer(const QString& text, int* out)
{
    bool ok = false;
    // An integer beyond the int range, such as 3000000000, also clears ok, so it is refused rather
    // than wrapped.
    const int value = text.toInt(&ok, 10);
    if (ok) {
        *out = value;
    }
    return ok;
}
}  // namespace

bool karv_is_left_out(const QString& text)
{
    return text.isEmpty();
}

QString karv_quoted_start(const QString& text)
{
    return QString::fromStdString(fio_quoted_start(text.toStdString()));
}

QString karv_quoted_value(const QString& text, const char* mark)
{
    return QString::fromStdString(fio_quoted_value(text.toStdString(), mark));
}

QString karv_quoted_file(const QString& path, const char* mark)
{
    // The name's bytes as the system has them; the quoted text is UTF-8 whatever they are.
    return QString::fromStdString(fio_quoted_file(QFile::encodeName(path).toStdString(), mark));
}

int karv_char_count(const QString& text)
{
    return static_cast<int>(fio_char_count(text.toStdString()));
}

bool karv_read_time(const QString& text, KARV_DECIMAL* out, QString* expected)
{
    KARV_DECIMAL value;
    if (!KARV_DECIMAL::parse(text, &value)) {
        // The pattern only picks the wording: a well-formed number that parse turned down gets the
        // digit limit, text like "abc" does not.
        return refuse(expected, looks_like_number(text) ? QStringLiteral("a number of at most 18 significant digits")
                                                        : QStringLiteral("a number"));
    }
    // A number too small or too large for a double would be taken as 0 or infinity.
    const double approximate = value.to_double();
    // The digits test lets a typed 0 through, while 1e-400, whose double is also 0, is refused.
    if (!std::isfinite(approximate) || (value.digits != 0 && approximate == 0)) {
        return refuse(expected, QStringLiteral("a number"));
    }
    *out = value;
    return true;
}

bool karv_read_period(const QString& text, KARV_DECIMAL* out, QString* expected)
{
    return karv_read_time(text, out, expected);
}

bool karv_read_sample_number(const QString& text, int* out, QString* expected)
{
    const QString whole = QStringLiteral("a whole number");
    KARV_DECIMAL value;
    // A negative exponent means a fraction is left: 1.5 is 15 with exponent -1.
    if (!KARV_DECIMAL::parse(text, &value) || value.exponent < 0) {
        return refuse(expected, whole);
    }
    long long number = value.digits;
    // Scales digits by ten per exponent step, so 1e2 goes 1, 10, 100. Stopping once the int range
    // is passed keeps the long long from overflowing on a huge exponent; the check after the loop
    // then refuses the number.
    for (int power = 0; power < value.exponent; ++power) {
        if (number > INT_MAX || number < INT_MIN) {
            break;
        }
        number *= 10;
    }
    if (number > INT_MAX || number < INT_MIN) {
        return refuse(expected, whole + QStringLiteral(" from ") + QString::number(INT_MIN) + QStringLiteral(" to ") +
                                    QString::number(INT_MAX));
    }
    *out = static_cast<int>(number);
    return true;
}

bool karv_read_list_index(const QString& text, int count, int* out, QString* expected)
{
    int index = 0;
    if (!read_integer(text, &index)) {
        return refuse(expected, QStringLiteral("an integer"));
    }
    if (index < 0 || index >= count) {
        return refuse(expected, QStringLiteral("an index from 0 to %1").arg(count - 1));
    }
    *out = index;
    return true;
}

bool karv_read_row(const QString& text, int* out, QString* expected)
{
    // Negative rows pass here, as only the form and the int range are checked.
    if (!read_integer(text, out)) {
        return refuse(expected, QStringLiteral("an integer"));
    }
    return true;
}
