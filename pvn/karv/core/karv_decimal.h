// Numbers as the user types them: digits times a power of ten, held exactly, so that a time
// typed as a whole number of sample periods is that number of samples, not one more for the
// binary fraction nearest to it.
#pragma once

#include <QString>

struct KARV_DECIMAL {
    // The value is digits x 10^exponent.
    long long digits = 0;
    int exponent = 0;

    // "2.1", "-0.7", "+3", ".5", "1e-3", with spaces around; false for anything else,
    // and for more than 18 significant digits.
    static bool parse(const QString& text, KARV_DECIMAL* out);
    // The shortest decimal that reads back as the double: a number typed with up to 15
    // significant digits comes back as typed. False for infinities and NaN.
    static bool from_double(double value, KARV_DECIMAL* out);
    double to_double() const;
    // The value times 10^powers.
    KARV_DECIMAL shifted(int powers) const { return KARV_DECIMAL{digits, exponent + powers}; }
};

// numerator / denominator, exactly: a period, or the period of a frequency (1 / frequency).
struct KARV_DECIMAL_RATIO {
    KARV_DECIMAL numerator;
    KARV_DECIMAL denominator{1, 0};

    KARV_DECIMAL_RATIO reciprocal() const { return KARV_DECIMAL_RATIO{denominator, numerator}; }
    KARV_DECIMAL_RATIO shifted(int powers) const { return KARV_DECIMAL_RATIO{numerator.shifted(powers), denominator}; }
    bool is_positive() const;
    double to_double() const;
};

// A quotient split into its floor and whether nothing was left over. Quotients beyond
// +-2^62 are held at that bound.
struct KARV_QUOTIENT {
    long long floor = 0;
    bool whole = true;
    long long ceil() const { return whole ? floor : floor + 1; }
};

// value / by, exactly; by must not be 0 (an answer of 0 then).
KARV_QUOTIENT karv_divide(const KARV_DECIMAL& value, const KARV_DECIMAL_RATIO& by);

// The sample a time lands on, counted from the trigger: the first sample at or after it,
// ceil(time / period). In the "MHz" form the period is the frequency and the time is
// samples x MHz, so the same division applies.
inline long long karv_sample_at_time(const KARV_DECIMAL& time, const KARV_DECIMAL_RATIO& period)
{
    return karv_divide(time, period).ceil();
}
