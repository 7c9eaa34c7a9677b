/*
 * Reads the bits of a bus value and turns them into binary or character text, integers and 32-bit
 * limbs, with helpers for arithmetic and grouping on digit strings. A value draws on captured
 * rows, indexed by bit and then by sample, or on a text with one character per bit; the code picks
 * the source by testing which pointer is set. Both constructors start with the most significant
 * bit at index 0, so a caller wanting the other order must set m_lsb_to_msb before converting. The
 * row and text pointers are borrowed and never freed here.
 */
#include "core/karv_number.h"

#include <QString>
#include <cstring>

#include "core/karv_internal_error.h"

char KARV_NUMBER::m_result[KARV_NUMBER::RESULT_SIZE];

namespace {

// '1' for a non-zero row byte; computed without a branch, as captured bits are random
// to the branch predictor.
inline char bit_char(char byte)
{
    // Negating any non-zero u from 1 to 255 sets the top bit of a 32-bit unsigned, so the shift
    // gives 1; for u = 0 both operands are 0 and the result stays '0'.
    const unsigned int u = static_cast<unsigned char>(byte);
    return static_cast<char>('0' + ((u | (0u - u)) >> 31));
}

}  // namespace

// A negative sample falls back to 0, but there is no upper check: the caller must keep sample
// inside the rows.
KARV_NUMBER::KARV_NUMBER(const KARV_WAVE_ROWS& rows, int sample)
    : m_width(rows.width), m_sample(sample >= 0 ? sample : 0), m_data(rows.rows), m_text(nullptr),
      m_lsb_to_msb(false)
{
    KARV_ASSERT_TEXT(this->m_width <= MAX_BUS_WIDTH, "this->m_width <= MAX_BUS_WIDTH");
    KARV_ASSERT_TEXT(this->m_width >= 0, "this->m_width >= 0");
    KARV_ASSERT_TEXT(this->m_width == 0 || this->m_data != nullptr, "this->m_data != NULL");
}

KARV_NUMBER::KARV_NUMBER(QString* text)
    : m_width(0), m_sample(0), m_data(nullptr), m_text(text), m_lsb_to_msb(false)
{
    KARV_ASSERT_TEXT(text != nullptr, "text != NULL");
    // The width is fixed here, one bit per character, so a later change of the text's length is
    // not followed.
    m_width = text->length();
    KARV_ASSERT_TEXT(this->m_width <= MAX_BUS_WIDTH, "this->m_width <= MAX_BUS_WIDTH");
}

KARV_NUMBER::~KARV_NUMBER() = default;

// Works only for two values over the same row table; text values have no rows and fail the
// assertions. Bit order plays no part, as each row is compared with itself at another sample.
bool KARV_NUMBER::operator==(const KARV_NUMBER& karv_number) const
{
    KARV_ASSERT_TEXT(this->m_width == karv_number.m_width, "this->m_width == karv_number.m_width");
    KARV_ASSERT_TEXT(this->m_data != nullptr, "this->m_data != NULL");
    KARV_ASSERT_TEXT(karv_number.m_data != nullptr, "karv_number.m_data != NULL");
    KARV_ASSERT_TEXT(this->m_data == karv_number.m_data, "this->m_data == karv_number.m_data");
    if (m_sample == karv_number.m_sample) {
        return true;
    }
    for (int p = 0; p < m_width; ++p) {
        if (m_data[p][m_sample] != m_data[p][karv_number.m_sample]) {
            return false;
        }
    }
    return true;
}

bool KARV_NUMBER::bit(int index) const
{
    if (m_data) {
        return m_data[index][m_sample] != 0;
    }
    // Any character other than '1', such as 'X', counts as 0.
    return m_text->constData()[index] == QLatin1Char('1');
}

char KARV_NUMBER::text_byte(int index) const
{
    const ushort code = m_text->constData()[index].unicode();
    // NUL would end the text early, and wider characters do not fit one byte.
    return code != 0 && code < 256 ? static_cast<char>(code) : '?';
}

// With width 8, significance 0 is index 7 by default and index 0 when m_lsb_to_msb is set.
int KARV_NUMBER::index_of(int significance) const
{
    return m_lsb_to_msb ? significance : m_width - 1 - significance;
}

unsigned long long KARV_NUMBER::low_bits() const
{
    const int count = m_width < 64 ? m_width : 64;
    unsigned long long value = 0;
    if (count == 0) {
        return 0;  // a width-0 value may have neither rows nor text
    }
    if (m_data) {
        if (m_lsb_to_msb) {
            for (int i = 0; i < count; ++i) {
                value |= static_cast<unsigned long long>(m_data[i][m_sample] != 0) << i;
            }
        } else {
            // Starts past the bits that do not fit: with width 70 it reads indexes 6 to 69, and
            // index 69 ends up as bit 0.
            for (int i = m_width - count; i < m_width; ++i) {
                value = (value << 1) | static_cast<unsigned long long>(m_data[i][m_sample] != 0);
            }
        }
        return value;
    }
    const QChar* text = m_text->constData();
    if (m_lsb_to_msb) {
        for (int i = 0; i < count; ++i) {
            value |= static_cast<unsigned long long>(text[i] == QLatin1Char('1')) << i;
        }
    } else {
        for (int i = m_width - count; i < m_width; ++i) {
            value = (value << 1) | static_cast<unsigned long long>(text[i] == QLatin1Char('1'));
        }
    }
    return value;
}

// The caller provides (count + 31) / 32 limbs and keeps count within the width, or the index
// leaves the rows. With count 40 there are two limbs, and significance 33 lands in limb 1, bit 1.
int KARV_NUMBER::load_limbs(unsigned int* limbs, int count) const
{
    const int limb_count = (count + 31) / 32;
    std::memset(limbs, 0, sizeof(unsigned int) * static_cast<size_t>(limb_count));
    if (m_data) {
        char* const* const rows = m_data;
        const int sample = m_sample;
        const int step = m_lsb_to_msb ? 1 : -1;
        int index = index_of(0);
        for (int s = 0; s < count; ++s, index += step) {
            limbs[s / 32] |= static_cast<unsigned int>(rows[index][sample] != 0) << (s % 32);
        }
        return limb_count;
    }
    for (int s = 0; s < count; ++s) {
        limbs[s / 32] |= static_cast<unsigned int>(bit(index_of(s))) << (s % 32);
    }
    return limb_count;
}

// Fewer digits than the width keep the least significant ones. More digits put 'X' in front of a
// row value: width 4 holding 0101 with digits 6 gives "XX0101".
const char* KARV_NUMBER::to_binary_text(bool suffix, int digits)
{
    int padding = 0;
    if (digits < 0 || digits > m_width) {
        // The padding never passes the buffer, whatever digit count a caller asks for.
        const int wanted = digits < MAX_BUS_WIDTH ? digits : MAX_BUS_WIDTH;
        padding = wanted > m_width && m_width > 0 ? wanted - m_width : 0;
        digits = m_width;
    }
    char* out = m_result;
    // Pattern characters are copied as they stand, so an 'X' in the text survives, while rows
    // yield only '0' and '1'.
    if (m_text) {
        if (m_lsb_to_msb) {
            for (int j = digits - 1; j >= 0; --j) {
                *out++ = text_byte(j);
            }
        } else {
            for (int j = m_width - digits; j < m_width; ++j) {
                *out++ = text_byte(j);
            }
        }
    } else {
        std::memset(out, 'X', static_cast<size_t>(padding));
        out += padding;
        char* const* const rows = m_data;
        const int sample = m_sample;
        if (m_lsb_to_msb) {
            for (int row = digits - 1; row >= 0; --row) {
                *out++ = bit_char(rows[row][sample]);
            }
        } else {
            for (int row = m_width - digits; row < m_width; ++row) {
                *out++ = bit_char(rows[row][sample]);
            }
        }
    }
    if (suffix) {
        *out++ = 'b';
    }
    *out = '\0';
    return m_result;
}

const char* KARV_NUMBER::to_ascii_text(bool quoted)
{
    // Zero needs its own case because (0 - 1) / 8 truncates to 0 and would give one character.
    const int count = m_width > 0 ? (m_width - 1) / 8 + 1 : 0;
    char* out = m_result;
    if (quoted) {
        *out++ = '"';
    }
    // Groups of eight are cut from the least significant end and stored backwards, so a 12-bit
    // value gives two characters, the first from its upper 4 bits. Codes outside 32 to 126 become
    // a space to keep the positions.
    for (int group = 0; group < count; ++group) {
        int code = 0;
        for (int b = 0; b < 8 && group * 8 + b < m_width; ++b) {
            if (bit(index_of(group * 8 + b))) {
                code |= 1 << b;
            }
        }
        out[count - 1 - group] = code >= 32 && code <= 126 ? static_cast<char>(code) : ' ';
    }
    out += count;
    if (quoted) {
        *out++ = '"';
    }
    *out = '\0';
    return m_result;
}

// Adds src to dst in place. "59" plus "7" (95 + 7) gives "201", that is 102. dst needs room for
// one digit more than the longer number, and the two strings must not overlap.
void KARV_NUMBER::add_reversed_decimal(char* dst, const char* src)
{
    int carry = 0;
    for (;;) {
        const bool dst_ended = *dst == '\0';
        const bool src_ended = *src == '\0';
        if (dst_ended && src_ended && carry == 0) {
            return;
        }
        if (dst_ended && carry == 0) {
            std::strcpy(dst, src);
            return;
        }
        int sum = (src_ended ? 0 : *src - '0') + (dst_ended ? 0 : *dst - '0') + carry;
        carry = sum >= 10 ? 1 : 0;
        if (carry) {
            sum -= 10;
        }
        // The digit is about to overwrite the terminator, so a new one goes in behind it first;
        // the next round relies on it to see the end of dst.
        if (dst_ended) {
            dst[1] = '\0';
        }
        *dst++ = static_cast<char>('0' + sum);
        if (!src_ended) {
            ++src;
        }
    }
}

// Computes 2 * value + carry in place, so feeding bits from the most significant down builds a
// decimal. "56" (65) without carry becomes "031" (130); the buffer needs room for that extra
// digit.
void KARV_NUMBER::double_reversed_decimal(char* digits, bool carry)
{
    int in = carry ? 1 : 0;
    for (; *digits; ++digits) {
        int d = 2 * (*digits - '0') + in;
        in = d >= 10 ? 1 : 0;
        *digits = static_cast<char>('0' + (in ? d - 10 : d));
    }
    if (in) {
        digits[0] = '1';
        digits[1] = '\0';
    }
}

void KARV_NUMBER::insert_digit_separators(QString& text, const char* separator, int group)
{
    if (group <= 0) {
        return;
    }
    const int n = text.length();
    // Only a radix letter at the end is a suffix; letters inside a symbol are digits.
    int s = 0;
    if (n > 0) {
        const QChar last = text.at(n - 1);
        s = last == QLatin1Char('o') || last == QLatin1Char('b') || last == QLatin1Char('h') ? 1 : 0;
    }
    if (n <= group + s) {
        return;
    }
    const QString sep = QString::fromLatin1(separator);
    // Positions come from the original length and run right to left, so an insertion never shifts
    // a later one. "1234567h" with group 3 gets separators at 4 and then 1, giving "1,234,567h"
    // for a comma.
    for (int k = 1; k <= (n - 1) / group; ++k) {
        const int position = n - s - k * group;
        // Prevents a leading separator when the digits divide evenly: "12345678h" with group 4
        // reaches position 0 at k = 2.
        if (position > 0) {
            text.insert(position, sep);
        }
    }
}
