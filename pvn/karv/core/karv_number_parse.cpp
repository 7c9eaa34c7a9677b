// Typed bus values: the pattern text read in a display type as a bit string.
#include "core/karv_number.h"

#include <QString>
#include <cstdio>
#include <cstring>

namespace {

// The widest parse: 8 bits for each of MAX_BUS_WIDTH ASCII characters.
constexpr int PARSE_SIZE = MAX_BUS_WIDTH * 8 + 8;
// Shared by all KARV_NUMBER objects: each parse overwrites the last one, so its result must be
// copied or measured before the next call. No terminator is written; the returned length marks the
// end.
char parse_area[PARSE_SIZE];

constexpr unsigned int CHUNK = 1000000000u;  // decimal entries are read in steps of 10^9
constexpr int MAX_DECIMAL_LIMBS = MAX_BUS_WIDTH * 10 / 3 / 32 + 4;  // log2(10) < 10/3

bool is_digit(QChar c)
{
    // Compares with ASCII digits because the value is later taken as the code minus '0', which
    // digits of other scripts would break.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

int hex_value(ushort c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Hexadecimal (4 bits a digit) or octal (3): other characters are skipped, "X" gives
// don't-care bits.
int parse_radix(const QChar* text, int length, int bits_per_digit, char* out)
{
    // The radix also decides which digits count: in octal "18" the 8 is skipped and the result is
    // "001". Hexadecimal "1X" gives "0001XXXX".
    const int radix = 1 << bits_per_digit;
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const ushort c = text[i].unicode();
        if (c == 'X' || c == 'x') {
            std::memset(out + n, 'X', static_cast<size_t>(bits_per_digit));
            n += bits_per_digit;
            continue;
        }
        const int value = hex_value(c);
        if (value < 0 || value >= radix) {
            continue;
        }
        for (int b = bits_per_digit - 1; b >= 0; --b) {
            out[n++] = (value >> b) & 1 ? '1' : '0';
        }
    }
    return n;
}

// Most significant bit first. Returns the number of characters written, which callers add to their
// own position.
int write_word_bits(unsigned long long word, int bits, char* out)
{
    for (int b = bits - 1; b >= 0; --b) {
        *out++ = (word >> b) & 1 ? '1' : '0';
    }
    return bits;
}

// The decimal digits as a binary number without leading zeros (zero gives no bits); other
// characters, a leading "-" among them, are skipped.
int parse_unsigned(const QChar* text, int length, char* out)
{
    int digits = 0;
    for (int i = 0; i < length; ++i) {
        digits += is_digit(text[i]) ? 1 : 0;
    }
    unsigned int limbs[MAX_DECIMAL_LIMBS];
    int count = 0;
    // The first chunk takes the odd digits, so that each later one has exactly nine and the number
    // can be multiplied by the same 10^9. Eleven digits are read as 2 and then 9.
    int chunk_digits = digits % 9 == 0 ? 9 : digits % 9;
    unsigned int chunk = 0;
    int taken = 0;
    for (int i = 0; i < length; ++i) {
        if (!is_digit(text[i])) {
            continue;
        }
        chunk = chunk * 10 + (text[i].unicode() - '0');
        if (++taken < chunk_digits) {
            continue;
        }
        unsigned long long carry = chunk;
        for (int l = 0; l < count; ++l) {
            // A 32-bit limb times 10^9 plus the carry fits in 64 bits; the low half stays and the
            // high half moves to the next limb.
            const unsigned long long current = static_cast<unsigned long long>(limbs[l]) * CHUNK + carry;
            limbs[l] = static_cast<unsigned int>(current);
            carry = current >> 32;
        }
        // A limb is added only for a nonzero carry. Leading zero chunks therefore add none, and
        // the top limb is never zero, which the search for its highest bit below relies on.
        if (carry != 0) {
            limbs[count++] = static_cast<unsigned int>(carry);
        }
        chunk = 0;
        taken = 0;
        chunk_digits = 9;
    }
    if (count == 0) {
        return 0;
    }
    int n = 0;
    int top = 31;
    while (((limbs[count - 1] >> top) & 1u) == 0) {
        --top;
    }
    n += write_word_bits(limbs[count - 1], top + 1, out);
    // Limbs below the top one keep all 32 bits, as their zeros are inside the number.
    for (int l = count - 2; l >= 0; --l) {
        n += write_word_bits(limbs[l], 32, out + n);
    }
    return n;
}

bool starts_negative(const QChar* text, int length)
{
    return length > 0 && text[0] == QLatin1Char('-');
}

// "-5" at width 6 gives "101" and then "100101". A number without "-" returns its bare bits, and
// width plays no part.
int parse_sign_magnitude(const QChar* text, int length, int width, char* out)
{
    int n = parse_unsigned(text, length, out);
    if (!starts_negative(text, length)) {
        return n;
    }
    if (n >= width) {
        std::memmove(out, out + n - width, static_cast<size_t>(width));
        return width;
    }
    // The sign bit in front, zeros up to the width.
    std::memmove(out + width - n, out, static_cast<size_t>(n));
    // Must follow the move, because these zeros cover the place the digits came from.
    std::memset(out, '0', static_cast<size_t>(width - n));
    out[0] = '1';
    return width;
}

// Works on the sign and magnitude result: "-5" at width 6 starts as "100101", is inverted to
// "011010", becomes "011011" by adding one, and ends as "111011" once the sign is set.
int parse_signed(const QChar* text, int length, int width, char* out)
{
    const int n = parse_sign_magnitude(text, length, width, out);
    if (!starts_negative(text, length) || n == 0) {
        return n;
    }
    for (int i = 0; i < n; ++i) {
        out[i] = out[i] == '1' ? '0' : '1';
    }
    // Adds one from the least significant end; a 1 turns to 0 and carries on, the first 0 takes
    // the carry.
    for (int i = n - 1; i >= 0; --i) {
        if (out[i] == '0') {
            out[i] = '1';
            break;
        }
        out[i] = '0';
    }
    // The inversion also cleared the sign bit, so it is set again.
    out[0] = '1';
    return n;
}

int parse_ascii(const QChar* text, int length, char* out)
{
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const ushort c = text[i].unicode();
        // Characters outside printable ASCII give no bits; "A" gives "01000001".
        if (c >= 32 && c <= 126) {
            n += write_word_bits(c, 8, out + n);
        }
    }
    return n;
}

}  // namespace

// Leaves the bits in parse_area and returns their count, or -1 for a type without a parser. Only
// types 2 and 3 use width, which is why the other from_ methods pass 0.
int KARV_NUMBER::parse(int display_type, int width)
{
    const QChar* text = m_text ? m_text->constData() : nullptr;
    // With a text present, m_width is its length in characters, not a number of bus lines.
    const int length = m_text ? m_width : 0;
    width = width < 0 ? 0 : width > MAX_BUS_WIDTH ? MAX_BUS_WIDTH : width;
    switch (display_type) {
    case 1:
        for (int i = 0; i < length; ++i) {
            // The pattern is copied as it stands, edge letters included.
            parse_area[i] = text_byte(i);
        }
        return length;
    case 2: return parse_signed(text, length, width, parse_area);
    case 3: return parse_sign_magnitude(text, length, width, parse_area);
    case 4: return parse_unsigned(text, length, parse_area);
    case 5: return parse_radix(text, length, 4, parse_area);
    case 6: return parse_radix(text, length, 3, parse_area);
    case 7: return parse_ascii(text, length, parse_area);
    case 13:
    case 14: {
        // The text has to be no longer than MAX_BUS_WIDTH to fit here with its terminator.
        char bytes[MAX_BUS_WIDTH + 1];
        for (int i = 0; i < length; ++i) {
            bytes[i] = text_byte(i);
        }
        bytes[length] = '\0';
        // Lives until the return, so both sscanf calls read "." as the decimal point. sscanf
        // accepts a number with other text after it: "1.5abc" gives 1.5.
        C_NUMERIC_SCOPE scope;
        // A text that does not read as a number gives 0.
        if (display_type == 13) {
            float f = 0.0f;
            if (std::sscanf(bytes, "%f", &f) != 1) {
                f = 0.0f;
            }
            unsigned int word;
            std::memcpy(&word, &f, sizeof word);
            return write_word_bits(word, 32, parse_area);
        }
        double d = 0.0;
        if (std::sscanf(bytes, "%lf", &d) != 1) {
            d = 0.0;
        }
        unsigned long long word;
        std::memcpy(&word, &d, sizeof word);
        return write_word_bits(word, 64, parse_area);
    }
    default: return -1;
    }
}

const char* KARV_NUMBER::parsed_to_result(int length)
{
    // Cut to the buffer, keeping the least significant end.
    const int kept = length < MAX_BUS_WIDTH ? length : MAX_BUS_WIDTH;
    std::memcpy(m_result, parse_area + length - kept, static_cast<size_t>(kept));
    m_result[kept] = '\0';
    return m_result;
}

const char* KARV_NUMBER::from_hex_text()
{
    return parsed_to_result(parse(5, 0));
}

const char* KARV_NUMBER::from_octal_text()
{
    return parsed_to_result(parse(6, 0));
}

const char* KARV_NUMBER::from_unsigned_text()
{
    return parsed_to_result(parse(4, 0));
}

const char* KARV_NUMBER::from_signed_text(int width)
{
    return parsed_to_result(parse(2, width));
}

const char* KARV_NUMBER::from_sign_magnitude_text(int width)
{
    return parsed_to_result(parse(3, width));
}

const char* KARV_NUMBER::from_ascii_text()
{
    return parsed_to_result(parse(7, 0));
}

const char* KARV_NUMBER::from_float_text()
{
    return parsed_to_result(parse(13, 0));
}

const char* KARV_NUMBER::from_double_text()
{
    return parsed_to_result(parse(14, 0));
}

// Unlike the from_ methods, this gives exactly width characters: "101" at width 6 becomes
// "000101", and at width 2 it becomes "01".
const char* KARV_NUMBER::to_binary_pattern(int display_type, int width, bool lsb_first)
{
    width = width < 0 ? 0 : width > MAX_BUS_WIDTH ? MAX_BUS_WIDTH : width;
    int length = parse(display_type, width);
    const char* source = parse_area;
    if (length < 0) {
        // A type without a parser works on the buffer as it stands.
        source = m_result;
        length = static_cast<int>(std::strlen(m_result));
    }
    if (length >= width) {
        // memmove, because source may be m_result itself and the ranges can overlap.
        std::memmove(m_result, source + length - width, static_cast<size_t>(width));
    } else {
        std::memmove(m_result + width - length, source, static_cast<size_t>(length));
        // Filled after the move for the same reason: the zeros may cover the old digits.
        std::memset(m_result, '0', static_cast<size_t>(width - length));
    }
    m_result[width] = '\0';
    if (lsb_first) {
        for (int i = 0, j = width - 1; i < j; ++i, --j) {
            const char c = m_result[i];
            m_result[i] = m_result[j];
            m_result[j] = c;
        }
    }
    return m_result;
}

// The bits a typed text needs. set_bus_trigger_condition compares this with the bus width to tell
// a number from a pattern of edges.
int KARV_NUMBER::get_required_width(int display_type)
{
    if (!m_text || m_width == 0) {
        return 0;
    }
    switch (display_type) {
    case 1:
    case 5:
    case 6: {
        // Leading zeros need no bits.
        const int length = parse(display_type, 0);
        int first = 0;
        // Hexadecimal "0F" parses to "00001111" and needs 4 bits; a text of zeros needs none. An
        // "X" ends the search, since it may stand for a 1.
        while (first < length && parse_area[first] == '0') {
            ++first;
        }
        return length - first;
    }
    case 2:
    // Parsed as unsigned, which skips the "-", with one bit more for the sign: "5" needs 3 bits
    // and "-5" needs 4.
    case 3: return parse(4, 0) + (starts_negative(m_text->constData(), m_width) ? 1 : 0);
    case 4:
    case 7:
    case 13:
    case 14: return parse(display_type, 0);
    default:
        // No parser: the text stands as a pattern.
        return m_width;
    }
}
