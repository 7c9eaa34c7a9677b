/*
 * Reads decimal text into whole digits and a power of ten, and divides such numbers in 128-bit
 * integers, so that no binary rounding enters the quotient. Doubles come in through their shortest
 * text and the same parser, and go out through text as well. The division gathers the powers of
 * ten into one, scales the top or the bottom by it, and returns a floor with a flag for exactness.
 */
#include "core/karv_decimal.h"

#include <QLocale>
#include <cmath>

namespace {
using WIDE = __int128;
// Any 18 digits fit a long long, and the product of two such numbers stays below 10^36, under
// LIMIT.
constexpr int MOST_DIGITS = 18;
// Half of the long long range, so ceil() can add 1 to a held floor without overflow.
constexpr long long BOUND = 1LL << 62;
// Products stay below this, ten times less than what 128 bits hold.
constexpr WIDE LIMIT = static_cast<WIDE>(1000000000000000000LL) * 10000000000000000000ULL;

long long held(WIDE value)
{
    return value > BOUND ? BOUND : value < -BOUND ? -BOUND : static_cast<long long>(value);
}
}  // namespace

bool KARV_DECIMAL::parse(const QString& text, KARV_DECIMAL* out)
{
    const QString trimmed = text.trimmed();
    int at = 0;
    const int size = trimmed.size();
    bool negative = false;
    if (at < size && (trimmed[at] == QLatin1Char('-') || trimmed[at] == QLatin1Char('+'))) {
        negative = trimmed[at] == QLatin1Char('-');
        ++at;
    }
    QString digits;
    int fraction = 0;
    bool point = false;
    for (; at < size; ++at) {
        const QChar c = trimmed[at];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            // Counts the digits after the point: "2.10" gives digits 210 and fraction 2, which the
            // trimming below turns into 21 x 10^-1.
            fraction += point ? 1 : 0;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    // "5." and ".5" pass, while an empty text, a lone sign or a lone point ends here. On each
    // false return *out is left untouched.
    if (digits.isEmpty()) {
        return false;
    }
    long long power = 0;
    if (at < size && (trimmed[at] == QLatin1Char('e') || trimmed[at] == QLatin1Char('E'))) {
        ++at;
        bool power_negative = false;
        if (at < size && (trimmed[at] == QLatin1Char('-') || trimmed[at] == QLatin1Char('+'))) {
            power_negative = trimmed[at] == QLatin1Char('-');
            ++at;
        }
        const int power_start = at;
        for (; at < size && trimmed[at] >= QLatin1Char('0') && trimmed[at] <= QLatin1Char('9'); ++at) {
            // Far beyond any double: not a number anybody means.
            if (power > 100000) {
                return false;
            }
            // The test above runs before each digit, so power ends at 1,000,009 at most.
            power = power * 10 + (trimmed[at].unicode() - '0');
        }
        if (at == power_start) {
            return false;
        }
        power = power_negative ? -power : power;
    }
    // Whatever stopped the scan early, such as a unit or a second point, rejects the whole text.
    if (at != size) {
        return false;
    }
    long long exponent = power - fraction;
    // Leading zeros say nothing; trailing ones go into the exponent.
    int first = 0;
    // Stops one short of the end, so "000" keeps a single 0 to convert.
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0')) {
        ++first;
    }
    digits = digits.mid(first);
    // "2500" becomes 25 x 10^2, so zeros at the end don't count towards the digit limit tested
    // next.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
        ++exponent;
    }
    if (digits.size() > MOST_DIGITS) {
        return false;
    }
    const long long value = digits.toLongLong();
    out->digits = negative ? -value : value;
    // Zero has one form only: "0.00" and "0e5" both give digits 0 and exponent 0.
    out->exponent = value == 0 ? 0 : static_cast<int>(exponent);
    return true;
}

bool KARV_DECIMAL::from_double(double value, KARV_DECIMAL* out)
{
    // The text may come in exponent form, such as "1e-07", which parse accepts.
    return std::isfinite(value) && parse(QString::number(value, 'g', QLocale::FloatingPointShortest), out);
}

double KARV_DECIMAL::to_double() const
{
    // Read back through the text: correctly rounded, where digits x pow(10, e) would round twice.
    return QByteArray(QByteArray::number(digits) + 'e' + QByteArray::number(exponent)).toDouble();
}

bool KARV_DECIMAL_RATIO::is_positive() const
{
    // Two negative parts make a positive ratio; a zero in either part makes the answer false.
    return numerator.digits != 0 && denominator.digits != 0 && (numerator.digits > 0) == (denominator.digits > 0);
}

double KARV_DECIMAL_RATIO::to_double() const
{
    return numerator.to_double() / denominator.to_double();
}

KARV_QUOTIENT karv_divide(const KARV_DECIMAL& value, const KARV_DECIMAL_RATIO& by)
{
    // value / (n / d) = value x d / n: whole digits over whole digits times a power of ten.
    WIDE top = static_cast<WIDE>(value.digits) * by.denominator.digits;
    WIDE bottom = by.numerator.digits;
    // For 2.1 by a period of 0.7, top is 21, bottom is 7 and power is -1 + 0 + 1 = 0, so the
    // answer is exactly 3.
    long long power = static_cast<long long>(value.exponent) + by.denominator.exponent - by.numerator.exponent;
    if (bottom == 0 || top == 0) {
        return KARV_QUOTIENT{};
    }
    // With the sign moved to the top, the floor step below needs to look only at the top's sign.
    if (bottom < 0) {
        top = -top;
        bottom = -bottom;
    }
    // At most one of the two loops runs, as power has one sign.
    for (; power > 0; --power) {
        if (top > LIMIT / 10 || top < -LIMIT / 10) {
            // The bottom has at most 18 digits here and the top would pass 10^37, so the quotient
            // is beyond BOUND in any case.
            return KARV_QUOTIENT{top > 0 ? BOUND : -BOUND, true};
        }
        top *= 10;
    }
    for (; power < 0; ++power) {
        if (bottom > LIMIT / 10) {
            // The bottom already exceeds the top: what is left lies strictly between -1 and 1.
            return KARV_QUOTIENT{top > 0 ? 0 : -1, false};
        }
        bottom *= 10;
    }
    WIDE floor = top / bottom;
    const bool whole = top % bottom == 0;
    // Integer division cuts towards zero: -7 / 2 gives -3, and the step down makes it the floor,
    // -4.
    if (!whole && top < 0) {
        --floor;
    }
    return KARV_QUOTIENT{held(floor), whole};
}
