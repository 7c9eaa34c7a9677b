// The texts of a bus value in the display types.
#include "core/karv_number.h"

#include <QString>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "core/karv_internal_error.h"

namespace {

constexpr unsigned int CHUNK = 1000000000u;  // decimal texts are computed in steps of 10^9
// A partly filled top word takes one of the two spare limbs. The other holds the zero limb that
// to_decimal_with_sign appends for its carry.
constexpr int MAX_LIMBS = MAX_BUS_WIDTH / 32 + 2;
constexpr int MAX_CHUNKS = MAX_BUS_WIDTH / 29 + 2;  // 10^9 > 2^29
// A row has to hold the digits of the largest power in the table and the terminator, so this size
// depends on MAX_BUS_WIDTH.
constexpr int POWER_ROW_SIZE = 1235;

// Writes the decimal digits of value and returns the end of the text.
char* write_u64(char* out, unsigned long long value)
{
    // The largest 64-bit value, 18446744073709551615, has exactly 20 digits.
    char digits[20];
    int n = 0;
    // The body runs once even for zero, so zero is written as "0" and not as an empty text.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) {
        *out++ = digits[--n];
    }
    return out;
}

// Writes the decimal digits of the number held in limbs (least significant first); the
// limbs are used up.
char* write_limbs(char* out, unsigned int* limbs, int count)
{
    while (count > 0 && limbs[count - 1] == 0) {
        --count;
    }
    // Up to two limbs fit in one 64-bit word. Zero also ends here, with count 0, so the division
    // below produces at least one chunk.
    if (count <= 2) {
        const unsigned long long low = count > 0 ? limbs[0] : 0;
        const unsigned long long high = count > 1 ? limbs[1] : 0;
        return write_u64(out, (high << 32) | low);
    }
    unsigned int chunks[MAX_CHUNKS];
    int chunk_count = 0;
    while (count > 0) {
        unsigned long long remainder = 0;
        // Long division by 10^9 from the top limb down; the quotient replaces the limbs. The
        // remainder stays below 10^9, so each partial quotient fits in 32 bits. For 2^64 the
        // chunks come out as 709551616, 446744073 and 18, lowest first.
        for (int i = count - 1; i >= 0; --i) {
            const unsigned long long current = (remainder << 32) | limbs[i];
            limbs[i] = static_cast<unsigned int>(current / CHUNK);
            remainder = current % CHUNK;
        }
        chunks[chunk_count++] = static_cast<unsigned int>(remainder);
        while (count > 0 && limbs[count - 1] == 0) {
            --count;
        }
    }
    // The top chunk is written without padding. The lower ones need all nine digits, as a chunk of
    // 42 stands for 000000042 inside the number.
    out = write_u64(out, chunks[chunk_count - 1]);
    for (int c = chunk_count - 2; c >= 0; --c) {
        unsigned int value = chunks[c];
        for (int d = 8; d >= 0; --d) {
            out[d] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        out += 9;
    }
    return out;
}

locale_t c_numeric_locale()
{
    // Made on the first call and kept for the life of the program, since scopes may install it at
    // any time. It is null if newlocale fails.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

// Switches only the calling thread to the "C" numeric locale and remembers the one it had. Without
// a "C" locale nothing changes and m_previous stays null, which tells the destructor that there is
// nothing to restore.
KARV_NUMBER::C_NUMERIC_SCOPE::C_NUMERIC_SCOPE() : m_previous(nullptr)
{
    const locale_t c = c_numeric_locale();
    if (c != static_cast<locale_t>(nullptr)) {
        m_previous = uselocale(c);
    }
}

KARV_NUMBER::C_NUMERIC_SCOPE::~C_NUMERIC_SCOPE()
{
    if (m_previous) {
        uselocale(static_cast<locale_t>(m_previous));
    }
}

const char* KARV_NUMBER::to_radix_text(int bits_per_digit, bool suffix, char suffix_letter)
{
    static const char digit_text[] = "0123456789ABCDEF";
    // Rounded up, so that a partial top digit counts: 10 bits give 3 hexadecimal digits. A width
    // of 0 gives no digits at all.
    const int digits = (m_width + bits_per_digit - 1) / bits_per_digit;
    const unsigned int mask = (1u << bits_per_digit) - 1;
    char* out = m_result;
    // A value that fits in one word is peeled off from its low end, filling the text from right to
    // left. The top digit is not cut to m_width, so low_bits has to leave the bits above the width
    // zero.
    if (m_data && m_width <= 64) {
        unsigned long long value = low_bits();
        for (int k = digits - 1; k >= 0; --k) {
            out[k] = digit_text[value & mask];
            value >>= bits_per_digit;
        }
    } else {
        // Here k counts digits from the least significant one, and index_of turns a bit's
        // significance into its place in the stored value.
        for (int k = 0; k < digits; ++k) {
            const int first = k * bits_per_digit;
            char c;
            // An "X" at the lowest bit of the digit makes the whole digit "X".
            if (m_text && m_text->constData()[index_of(first)] == QLatin1Char('X')) {
                c = 'X';
            } else {
                unsigned int value = 0;
                // The second condition ends a top digit that has fewer bits than bits_per_digit.
                for (int j = 0; j < bits_per_digit && first + j < m_width; ++j) {
                    value |= static_cast<unsigned int>(bit(index_of(first + j))) << j;
                }
                c = digit_text[value];
            }
            out[digits - 1 - k] = c;
        }
    }
    out += digits;
    if (suffix) {
        *out++ = suffix_letter;
    }
    *out = '\0';
    return m_result;
}

const char* KARV_NUMBER::to_hex_text(bool suffix)
{
    return to_radix_text(4, suffix, 'h');
}

const char* KARV_NUMBER::to_octal_text(bool suffix)
{
    return to_radix_text(3, suffix, 'o');
}

const char* KARV_NUMBER::to_unsigned_decimal()
{
    char* end;
    if (m_width <= 64) {
        end = write_u64(m_result, low_bits());
    } else {
        unsigned int limbs[MAX_LIMBS];
        const int count = load_limbs(limbs, m_width);
        end = write_limbs(m_result, limbs, count);
    }
    *end = '\0';
    return m_result;
}

const char* KARV_NUMBER::to_signed_decimal()
{
    return to_decimal_with_sign(true);
}

const char* KARV_NUMBER::to_sign_magnitude_decimal()
{
    return to_decimal_with_sign(false);
}

// Width 4, bits 1101: the other bits are 101, so the sign and magnitude reading is "-5", while
// two's complement gives 010 + 1 = 3 and "-3". For 1000 the two readings are "-0" and "-8".
const char* KARV_NUMBER::to_decimal_with_sign(bool twos_complement)
{
    if (m_width == 0 || !bit(index_of(m_width - 1))) {
        return to_unsigned_decimal();
    }
    // Negative: the magnitude is the other bits, or in two's complement their one's
    // complement plus one.
    const int others = m_width - 1;
    char* out = m_result;
    *out++ = '-';
    if (m_width <= 64) {
        // A one-bit value has no other bits, and a shift by 64 would be undefined, so that mask is
        // set apart.
        const unsigned long long mask = others == 0 ? 0 : ~0ull >> (64 - others);
        const unsigned long long low = low_bits() & mask;
        out = write_u64(out, twos_complement ? (~low & mask) + 1 : low);
    } else {
        unsigned int limbs[MAX_LIMBS];
        int count = load_limbs(limbs, others);
        if (twos_complement) {
            for (int i = 0; i < count; ++i) {
                limbs[i] = ~limbs[i];
            }
            // The complement also set the bits above the magnitude in the top limb; left there,
            // they would count as part of the number.
            if (others % 32 != 0) {
                limbs[count - 1] &= (1u << (others % 32)) - 1;
            }
            // The carry needs a limb of its own when the other bits are all zero and fill their
            // limbs: at width 97 the magnitude is 2^96.
            limbs[count] = 0;
            for (int i = 0; i <= count; ++i) {
                if (++limbs[i] != 0) {
                    break;
                }
            }
            ++count;
        }
        out = write_limbs(out, limbs, count);
    }
    *out = '\0';
    return m_result;
}

const char* KARV_NUMBER::to_float_text()
{
    // The least significant 64 bits; a 32-bit value is a single, any other width a double.
    const unsigned long long value = low_bits();
    // snprintf takes its decimal point from the locale, and a comma would not read back as part of
    // the number.
    C_NUMERIC_SCOPE scope;
    if (m_width == 32) {
        const unsigned int word = static_cast<unsigned int>(value);
        float f;
        std::memcpy(&f, &word, sizeof f);
        // Nine significant digits are enough to restore any single exactly, and 17 do the same for
        // a double below.
        std::snprintf(m_result, RESULT_SIZE, "%.*g", 9, static_cast<double>(f));
    } else {
        double d;
        std::memcpy(&d, &value, sizeof d);
        std::snprintf(m_result, RESULT_SIZE, "%.*g", 17, d);
    }
    return m_result;
}

unsigned int KARV_NUMBER::to_unsigned()
{
    unsigned int value = 0;
    // Reads stored positions directly, without index_of, so the last position is the least
    // significant whatever m_lsb_to_msb says. Wider values keep their last 32 positions.
    for (int i = m_width > 32 ? m_width - 32 : 0; i < m_width; ++i) {
        value = (value << 1) | static_cast<unsigned int>(bit(i));
    }
    return value;
}

int KARV_NUMBER::to_signed()
{
    const unsigned int value = to_unsigned();
    if (m_width == 0) {
        return 0;
    }
    if (m_width >= 32) {
        return static_cast<int>(value);
    }
    // Sign extension by subtraction: width 4 with 1101 gives 13 - 16 = -3. The 64-bit type keeps 1
    // << 31 in range.
    long long result = value;
    if ((value >> (m_width - 1)) & 1u) {
        result -= 1ll << m_width;
    }
    return static_cast<int>(result);
}

const char* KARV_NUMBER::format(int display_type, int /*ignored*/, bool lsb_to_msb)
{
    m_lsb_to_msb = lsb_to_msb;
    // This test reads the text already in m_result, so it must come before a conversion overwrites
    // it.
    if ((display_type == 0 || display_type == 12) &&
        std::strspn(m_result, "XLFRHExlfrhe") != std::strlen(m_result)) {
        display_type = 1;
    }
    switch (display_type) {
    case 1: return to_binary_text(false, -1);
    case 2: return to_signed_decimal();
    case 3: return to_sign_magnitude_decimal();
    case 4: return to_unsigned_decimal();
    case 6: return to_octal_text(false);
    case 7: return to_ascii_text(false);
    case 13:
    case 14: return to_float_text();
    default: return to_hex_text(false);
    }
}

// Adds one to a text with the least significant digit first: "99" in base 10 becomes "001". The
// buffer needs room for one more character.
void KARV_NUMBER::increment_reversed_number(char* digits, int base)
{
    KARV_ASSERT(base >= 2 && base <= 10);
    for (; *digits; ++digits) {
        const int d = *digits - '0' + 1;
        if (d < base) {
            *digits = static_cast<char>('0' + d);
            return;
        }
        *digits = '0';
    }
    // Every digit carried, and digits now points at the old terminator.
    digits[0] = '1';
    digits[1] = '\0';
}

const char* KARV_NUMBER::get_power_of_two_text(int i)
{
    KARV_ASSERT(i >= 0 && i < MAX_BUS_WIDTH);
    static char table[MAX_BUS_WIDTH][POWER_ROW_SIZE];
    static int rows_made = 0;
    if (rows_made == 0) {
        std::strcpy(table[0], "1");
        rows_made = 1;
    }
    // Rows are made on demand and in order, as each starts as a copy of the one before. A finished
    // row is not written again, so returned pointers keep their text.
    for (; rows_made <= i; ++rows_made) {
        const char* previous = table[rows_made - 1];
        std::memcpy(table[rows_made], previous, std::strlen(previous) + 1);
        double_reversed_decimal(table[rows_made], false);
    }
    return table[i];
}
