/*
 * Checks the conversions of KARV_NUMBER between bus values, display texts and bit patterns.
 * BUS_VALUE builds a value as waveform rows or as a text, and number() hands out a KARV_NUMBER
 * over it in a chosen bit order; tests that loop over SOURCES run the same expectation through all
 * four combinations. Expected texts come from literal tables, from snprintf and 64-bit arithmetic
 * for widths up to 64, and from a table file above that. A conversion leaves state that a later
 * one can read even through another KARV_NUMBER, so the order of calls matters, and results needed
 * later are copied into a std::string first.
 */
#include "core/karv_number.h"
#include "suite_ci.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A bus value over rows or over a text. The rows (or characters) are given in index order;
// the rows hold the value at sample 1 and its inverse at samples 0 and 2, so reading the
// wrong sample shows.
class BUS_VALUE {
public:
    // Takes one character per row or text position. A text keeps its characters as given, so X, L
    // or R survive, while rows hold plain 0 or 1 and turn every character other than '1' into 0.
    BUS_VALUE(bool is_text, const std::string& by_index) : m_is_text(is_text)
    {
        if (is_text) {
            m_text = QString::fromLatin1(by_index.data(), int(by_index.size()));
            return;
        }
        for (char c : by_index) {
            const char set = c == '1' ? 1 : 0;
            // For '1' the samples are 0, 1, 0 and for '0' they are 1, 0, 1. A reader that takes
            // sample 0 or 2 therefore gets every bit inverted.
            m_bytes.push_back({char(1 - set), set, char(1 - set)});
        }
        // The pointers are collected after all rows exist, so m_bytes no longer grows while m_rows
        // points into it.
        for (auto& row : m_bytes) {
            m_rows.push_back(row.data());
        }
    }
    // A copy would have its own m_bytes but row pointers that still lead into the source object,
    // so copying is ruled out.
    BUS_VALUE(const BUS_VALUE&) = delete;
    BUS_VALUE& operator=(const BUS_VALUE&) = delete;

    // The returned number is built on the address of m_text or on the pointers in m_rows, so this
    // object has to outlive it. The bit order is set after construction because neither
    // constructor call takes it.
    KARV_NUMBER number(bool lsb_to_msb)
    {
        if (m_is_text) {
            KARV_NUMBER n(&m_text);
            n.m_lsb_to_msb = lsb_to_msb;
            return n;
        }
        KARV_WAVE_ROWS rows;
        // Zero rows are passed as a null pointer with width 0, which the limits test uses to show
        // that an empty bus is handled without reading a row.
        rows.rows = m_rows.empty() ? nullptr : m_rows.data();
        rows.width = int(m_rows.size());
        // Sample 1 is the one that holds the true value.
        KARV_NUMBER n(rows, 1);
        n.m_lsb_to_msb = lsb_to_msb;
        return n;
    }

private:
    bool m_is_text;
    QString m_text;
    std::vector<std::vector<char>> m_bytes;
    // Each entry points into the row of m_bytes with the same index.
    std::vector<char*> m_rows;
};

std::string reversed(std::string s)
{
    std::reverse(s.begin(), s.end());
    return s;
}

// The index order of a most-significant-first bit string in a bit order.
std::string by_index(const std::string& msb_first, bool lsb_to_msb)
{
    // Reversing is its own inverse, so the same call also turns an index-order string back. "0010"
    // with the least significant bit first is stored as "0100".
    return lsb_to_msb ? reversed(msb_first) : msb_first;
}

// The four kinds of value: rows or text, in either bit order.
struct SOURCE {
    bool is_text;
    bool lsb_to_msb;
};
// Tests loop over this table so that an expectation written once must hold for both storage kinds
// and both orders.
const SOURCE SOURCES[] = {{false, false}, {false, true}, {true, false}, {true, true}};

std::string source_name(const SOURCE& s)
{
    return std::string(s.is_text ? "text" : "rows") + (s.lsb_to_msb ? " lsb-first" : " msb-first");
}

// Writes the low width bits of value, most significant first and padded with zeros: bits_of(5, 4)
// is "0101". The width must stay between 0 and 64, since a shift of a uint64_t by 64 is undefined.
std::string bits_of(uint64_t value, int width)
{
    std::string s(size_t(width), '0');
    for (int i = 0; i < width; ++i) {
        if ((value >> i) & 1u) {
            s[size_t(width - 1 - i)] = '1';
        }
    }
    return s;
}

// The format must take the precision as a "*" argument, as "%.*g" does. The decimal point follows
// LC_NUMERIC, which the locale test uses to prove that its locale is active.
std::string printf_text(const char* format, int precision, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

// The value text of one display type, read from rows in each bit order.
TEST(KarvNumber, RowsOfWidthEightInBothOrdersAndAscii)
{
    // 01000001 is 65, the code of "A". Read with row 0 as the least significant bit, the same rows
    // give 10000010.
    BUS_VALUE v(false, "01000001");
    EXPECT_STREQ(v.number(false).to_binary_text(false, -1), "01000001");
    EXPECT_STREQ(v.number(true).to_binary_text(false, -1), "10000010");
    EXPECT_STREQ(v.number(false).to_ascii_text(true), "\"A\"");
    EXPECT_STREQ(v.number(false).to_ascii_text(false), "A");
}

TEST(KarvNumber, BinaryTextDigitsPadRowsButNeverTexts)
{
    // The first argument adds the suffix "b", the second sets the digit count, and -1 stands for
    // the full width. Four rows asked for 10 digits get six X in front, while two digits keep the
    // low end, so 1011 becomes 11.
    BUS_VALUE rows(false, "1011");
    EXPECT_STREQ(rows.number(false).to_binary_text(true, 10), "XXXXXX1011b");
    EXPECT_STREQ(rows.number(false).to_binary_text(false, 2), "11");
    EXPECT_STREQ(rows.number(true).to_binary_text(false, 2), "01");  // rows 1, 0
    BUS_VALUE text(true, "10X1");
    EXPECT_STREQ(text.number(false).to_binary_text(false, 10), "10X1");
    EXPECT_STREQ(text.number(false).to_binary_text(true, 2), "X1b");
    // With the least significant bit first, the three lowest bits are at indexes 0 to 2. They are
    // written from index 2 down, which gives X, 0, 1.
    EXPECT_STREQ(text.number(true).to_binary_text(false, 3), "X01");
}

TEST(KarvNumber, AsciiCutsFromTheLeastSignificantEnd)
{
    // Groups of eight are counted from the low end, so a width that is no multiple of 8 leaves a
    // short group at the front. In the first case 01000001 gives "A" and the remaining 1 becomes a
    // character of its own.
    struct CASE {
        const char* msb_first;
        const char* text;
    } cases[] = {
        {"101000001", " A"},           // 9 bits: the single top bit shows as a blank (code 1)
        {"0100000101000010", "AB"},
        {"01111111", " "},               // 127 is not printable
        {"0100000", " "},                // 7 bits: code 32
        {"1", " "},
    };
    for (const auto& c : cases) {
        for (bool lsb : {false, true}) {
            for (bool is_text : {false, true}) {
                BUS_VALUE v(is_text, by_index(c.msb_first, lsb));
                EXPECT_STREQ(v.number(lsb).to_ascii_text(false), c.text)
                    << c.msb_first;
            }
        }
    }
}

TEST(KarvNumber, ReversedDecimalRoutines)
{
    // Digits are stored least significant first, so a carry extends the string at its end: "99"
    // plus "1" is 100, written "001". The sum replaces dst, which is why the array has room to
    // spare and the failure message prints a.dst.
    struct ADD {
        const char* dst;
        const char* src;
        const char* sum;
    } adds[] = {{"99", "1", "001"}, {"0001", "1", "1001"}, {"1", "999", "0001"}, {"0", "0", "0"}, {"5", "", "5"}};
    for (const auto& a : adds) {
        char dst[16];
        std::strcpy(dst, a.dst);
        KARV_NUMBER::add_reversed_decimal(dst, a.src);
        EXPECT_STREQ(dst, a.sum) << a.dst << " + " << a.src;
    }
    // The result is twice the number plus the carry. "9" with a carry is 19, written "91", and
    // "99" without one is 198, written "891".
    struct DOUBLE {
        const char* digits;
        bool carry;
        const char* result;
    } doubles[] = {{"5", false, "01"}, {"9", true, "91"}, {"0", true, "1"}, {"99", false, "891"}};
    for (const auto& d : doubles) {
        char digits[16];
        std::strcpy(digits, d.digits);
        KARV_NUMBER::double_reversed_decimal(digits, d.carry);
        EXPECT_STREQ(digits, d.result) << d.digits;
    }
    // The same carry rule works in the given base: "11" in base 2 is 3 and becomes 4, written
    // "001". "19" is the number 91 and becomes "29". An empty string counts as zero.
    struct INCREMENT {
        const char* digits;
        int base;
        const char* result;
    } increments[] = {{"9", 10, "01"}, {"19", 10, "29"}, {"99", 10, "001"}, {"", 10, "1"}, {"11", 2, "001"},
                      {"01", 2, "11"}};
    for (const auto& i : increments) {
        char digits[16];
        std::strcpy(digits, i.digits);
        KARV_NUMBER::increment_reversed_number(digits, i.base);
        EXPECT_STREQ(digits, i.result) << i.digits;
    }
}

TEST(KarvNumber, PowersOfTwoTable)
{
    EXPECT_STREQ(KARV_NUMBER::get_power_of_two_text(0), "1");
    // The table texts are reversed as well: 1024 is stored as "4201".
    EXPECT_STREQ(KARV_NUMBER::get_power_of_two_text(10), "4201");
    EXPECT_STREQ(KARV_NUMBER::get_power_of_two_text(64), reversed("18446744073709551616").c_str());
    // 4095 times log10(2) is about 1232.7, so the number has 1233 digits. It is also the highest
    // exponent that the table accepts, as the death test at the end shows.
    EXPECT_EQ(std::strlen(KARV_NUMBER::get_power_of_two_text(4095)), 1233u);
    // Asking for a lower row later reads the table as made.
    EXPECT_STREQ(KARV_NUMBER::get_power_of_two_text(3), "8");
}

TEST(KarvNumber, DigitSeparators)
{
    // Groups are counted from the right. A base letter at the very end is left out of the count,
    // so "12345o" becomes "12_345o" and "FFFFh" stays whole. A group size of 0 leaves the text
    // unchanged.
    struct CASE {
        const char* text;
        int group;
        const char* result;
    } cases[] = {
        {"11110000b", 4, "1111_0000b"},
        {"10101", 4, "1_0101"},
        {"1010", 4, "1010"},
        {"FFFFh", 4, "FFFFh"},
        {"12345o", 3, "12_345o"},
        {"1234567", 3, "1_234_567"},
        {"hob1", 2, "ho_b1"},  // letters inside the text are no suffix
        {"", 4, ""},
        {"123", 0, "123"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        KARV_NUMBER::insert_digit_separators(text, "_", c.group);
        EXPECT_EQ(text.toStdString(), c.result) << c.text;
    }
}

TEST(KarvNumber, ComparisonOfOneBusAtTwoSamples)
{
    // Samples 0 and 2 hold 1, 0 over the two rows and sample 1 holds 0, 0, so the first pair must
    // match and the second must differ in row0 alone.
    std::vector<char> row0 = {1, 0, 1}, row1 = {0, 0, 0};
    char* rows[] = {row0.data(), row1.data()};
    KARV_WAVE_ROWS block;
    block.rows = rows;
    block.width = 2;
    EXPECT_TRUE(KARV_NUMBER(block, 0) == KARV_NUMBER(block, 2));
    EXPECT_FALSE(KARV_NUMBER(block, 0) == KARV_NUMBER(block, 1));
    // Equal samples answer without reading the rows.
    char* missing[] = {nullptr, nullptr};
    // With null row pointers any read would crash, so the comparison has to be settled by the
    // sample index.
    block.rows = missing;
    EXPECT_TRUE(KARV_NUMBER(block, 5) == KARV_NUMBER(block, 5));
    // A negative sample reads sample 0.
    block.rows = rows;
    EXPECT_EQ(KARV_NUMBER(block, -4).m_sample, 0);
}

TEST(KarvNumber, TwelveBitsOfOnesInEveryNumberType)
{
    // All ones reads the same from both ends, so no reordering is needed for the two bit orders.
    // Type 3 takes the top bit as the sign and the other 11 as the magnitude, 2047, while type 2
    // reads the same bits as -1.
    struct CASE {
        int type;
        const char* text;
    } cases[] = {{1, "111111111111"}, {2, "-1"}, {3, "-2047"}, {4, "4095"}, {5, "FFF"},
                 {6, "7777"},         {8, "FFF"}, {10, "FFF"}};
    for (const SOURCE& s : SOURCES) {
        for (const auto& c : cases) {
            BUS_VALUE v(s.is_text, "111111111111");
            EXPECT_STREQ(v.number(false).format(c.type, 12, s.lsb_to_msb), c.text) << source_name(s);
        }
    }
}

TEST(KarvNumber, HexAndOctalDontCareDigits)
{
    // Digits are grouped from the low end. "1X0X01X" splits into 1, X0X and 01X for octal; the
    // last two end in X, so the text is "1XX". In "X001" the unknown bit is not the lowest and
    // counts as 0, which gives "1".
    struct CASE {
        const char* msb_first;
        bool hex;
        const char* text;
    } cases[] = {
        {"XX0101", true, "X5"},
        {"X001", true, "1"},  // only the digit's least significant bit decides
        {"000X", true, "X"},
        {"1X1X", true, "X"},
        {"XX1", false, "1"},
        {"1X0X01X", false, "1XX"},
        {"LR1H", true, "2"},  // letters other than X read as 0
    };
    for (const auto& c : cases) {
        for (bool lsb : {false, true}) {
            BUS_VALUE v(true, by_index(c.msb_first, lsb));
            KARV_NUMBER n = v.number(lsb);
            EXPECT_STREQ(c.hex ? n.to_hex_text(false) : n.to_octal_text(false), c.text) << c.msb_first << lsb;
        }
    }
    BUS_VALUE v(true, "XX0101");
    EXPECT_STREQ(v.number(false).to_hex_text(true), "X5h");
    EXPECT_STREQ(v.number(false).to_octal_text(true), "05o");  // "XX0": its lowest bit is known
}

TEST(KarvNumber, SignedDecimalsOfNegativeValues)
{
    // The sign bit alone puts the minus in a sign-magnitude text, so 1000 is "-0" there and -8 in
    // two's complement. For 1101 the two readings are -3 and -5, the latter from the low bits 101.
    struct CASE {
        const char* msb_first;
        const char* twos;
        const char* magnitude;
    } cases[] = {
        {"1", "-1", "-0"}, {"0", "0", "0"}, {"10", "-2", "-0"}, {"1000", "-8", "-0"}, {"1101", "-3", "-5"},
        {"0111", "7", "7"},
    };
    for (const SOURCE& s : SOURCES) {
        for (const auto& c : cases) {
            BUS_VALUE v(s.is_text, by_index(c.msb_first, s.lsb_to_msb));
            EXPECT_STREQ(v.number(s.lsb_to_msb).to_signed_decimal(), c.twos) << c.msb_first << source_name(s);
            EXPECT_STREQ(v.number(s.lsb_to_msb).to_sign_magnitude_decimal(), c.magnitude) << c.msb_first;
        }
    }
}

TEST(KarvNumber, IntegerFoldsIgnoreTheBitOrder)
{
    // The character at index 0 is the top bit in both orders, and a character such as X counts as
    // 0: "1X01" is 9 unsigned and 9 - 16 = -7 signed. From 32 bits up the sign is bit 31 of the
    // lowest 32, so the 40-bit case is positive although its first bit is 1.
    struct CASE {
        const char* by_index;
        unsigned int unsigned_value;
        int signed_value;
    } cases[] = {
        {"", 0, 0},
        {"1", 1, -1},
        {"0111", 7, 7},
        {"1110", 14, -2},
        {"1X01", 9, -7},
        {"11111111111111111111111111111111", 0xFFFFFFFFu, -1},
        {"1111111101111111111111111111111111111110", 0x7FFFFFFEu, 0x7FFFFFFE},  // 40 bits: lowest 32
        {"10000000000000000000000000000000", 0x80000000u, INT32_MIN},
        {"1000000000000000000000000000000", 0x40000000u, -0x40000000},  // 31 bits
    };
    for (const auto& c : cases) {
        for (bool lsb : {false, true}) {
            BUS_VALUE v(true, c.by_index);
            EXPECT_EQ(v.number(lsb).to_unsigned(), c.unsigned_value) << c.by_index;
            EXPECT_EQ(v.number(lsb).to_signed(), c.signed_value) << c.by_index;
        }
    }
}

TEST(KarvNumber, MnemonicAndPluginTypesFallBackByTheBufferContent)
{
    // Types 0 and 12 choose between hex and binary by what the previous conversion left behind,
    // even when another object made it. The calls must stay in this order, because one inserted in
    // between could change the expected text.
    BUS_VALUE pattern(true, "XXRL");
    BUS_VALUE value(true, "00111100");
    pattern.number(false).to_binary_text(false, -1);  // the buffer holds only pattern letters
    EXPECT_STREQ(value.number(false).format(0, 8, false), "3C");
    value.number(false).to_binary_text(false, -1);  // now it holds digits
    EXPECT_STREQ(value.number(false).format(12, 8, false), "00111100");
    EXPECT_STREQ(value.number(false).format(7, 8, false), "<");
    EXPECT_STREQ(value.number(false).format(11, 8, true), "3C");
}

TEST(KarvNumber, FloatTexts)
{
    // Width 32 reads the bits as a float, and the other widths here read them as a double. The
    // value 1 at width 16 therefore becomes the smallest positive double.
    struct CASE {
        uint64_t bits;
        int width;
        const char* text;
    } cases[] = {
        {0x3FC00000u, 32, "1.5"},
        {0xBF800000u, 32, "-1"},
        {0x80000000u, 32, "-0"},
        {0x3FB999999999999Aull, 64, "0.10000000000000001"},
        {0x7FF0000000000000ull, 64, "inf"},
        {0x0000000000000001ull, 16, "4.9406564584124654e-324"},  // a narrower value reads as a double
    };
    for (const SOURCE& s : SOURCES) {
        for (const auto& c : cases) {
            BUS_VALUE v(s.is_text, by_index(bits_of(c.bits, c.width), s.lsb_to_msb));
            EXPECT_STREQ(v.number(s.lsb_to_msb).format(13, c.width, s.lsb_to_msb), c.text) << source_name(s);
        }
    }
}

// A Qt program runs in the user's locale; a German one writes "1,5" with "%g".
TEST(KarvNumber, FloatTextsIgnoreTheProcessLocale)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The locale is built inside the temporary folder, so nothing is installed on the machine and
    // the folder's removal cleans up. The quotes keep a path with blanks in one piece.
    const std::string command = "localedef -i de_DE -f ISO-8859-1 '" + folder.path().toStdString() +
                                "/de_DE' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        SUITE_SKIP_FOR_MISSING_TOOL() << "localedef cannot make a German locale here";
    }
    // Both old settings are copied into strings, since the pointers from getenv and setlocale may
    // not stay valid after the calls that change them.
    const char* old_path = std::getenv("LOCPATH");
    const std::string saved_path = old_path ? old_path : "";
    const std::string saved_locale = std::setlocale(LC_NUMERIC, nullptr);
    setenv("LOCPATH", folder.path().toLocal8Bit().constData(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE"), nullptr);
    // The C library's own output is the control: unless it shows a comma, the two conversions
    // below would prove nothing.
    const std::string comma = printf_text("%.*g", 2, 1.5);

    BUS_VALUE v(false, bits_of(0x3FC00000u, 32));
    const std::string text = v.number(false).format(13, 32, false);
    QString typed = QString::fromLatin1("2.5");
    // 2.5 is 0x40200000 as a float. A parser that followed the locale would stop at the point and
    // read 2.
    const std::string bits = KARV_NUMBER(&typed).to_binary_pattern(13, 32, false);

    // The old locale returns before the results are checked, because a failed ASSERT_EQ leaves the
    // test at once and later tests would then run with German number texts.
    std::setlocale(LC_NUMERIC, saved_locale.c_str());
    // An unset LOCPATH is removed again instead of being set to an empty text, which would be a
    // different state.
    if (old_path) {
        setenv("LOCPATH", saved_path.c_str(), 1);
    } else {
        unsetenv("LOCPATH");
    }
    ASSERT_EQ(comma, "1,5");  // the locale took effect
    EXPECT_EQ(text, "1.5");
    EXPECT_EQ(bits, bits_of(0x40200000u, 32));
}

TEST(KarvNumber, Parsers)
{
    // The parsers take no bit order here and return the most significant bit first. Lambdas
    // without captures convert to plain function pointers, so parsers with and without a width
    // argument fit in one table.
    struct CASE {
        const char* text;
        const char* (*parse)(KARV_NUMBER&);
        const char* bits;
    } cases[] = {
        {"1x", [](KARV_NUMBER& n) { return n.from_hex_text(); }, "0001XXXX"},
        {"a-G f", [](KARV_NUMBER& n) { return n.from_hex_text(); }, "10101111"},
        {"7X8", [](KARV_NUMBER& n) { return n.from_octal_text(); }, "111XXX"},
        {"A\x01" "B", [](KARV_NUMBER& n) { return n.from_ascii_text(); }, "0100000101000010"},
        {"-5", [](KARV_NUMBER& n) { return n.from_unsigned_text(); }, "101"},
        {"1_000", [](KARV_NUMBER& n) { return n.from_unsigned_text(); }, "1111101000"},
        {"0", [](KARV_NUMBER& n) { return n.from_unsigned_text(); }, ""},
        {"4294967296", [](KARV_NUMBER& n) { return n.from_unsigned_text(); }, "100000000000000000000000000000000"},
        {"-5", [](KARV_NUMBER& n) { return n.from_sign_magnitude_text(8); }, "10000101"},
        {"-300", [](KARV_NUMBER& n) { return n.from_sign_magnitude_text(8); }, "00101100"},
        {"5", [](KARV_NUMBER& n) { return n.from_sign_magnitude_text(8); }, "101"},
        {"-128", [](KARV_NUMBER& n) { return n.from_signed_text(8); }, "10000000"},
        {"-1", [](KARV_NUMBER& n) { return n.from_signed_text(8); }, "11111111"},
        {"-0", [](KARV_NUMBER& n) { return n.from_signed_text(1); }, "1"},
        {"-", [](KARV_NUMBER& n) { return n.from_signed_text(4); }, "1000"},
        {"1.5", [](KARV_NUMBER& n) { return n.from_float_text(); }, "00111111110000000000000000000000"},
        {"abc", [](KARV_NUMBER& n) { return n.from_float_text(); }, "00000000000000000000000000000000"},
        {"", [](KARV_NUMBER& n) { return n.from_double_text(); },
         "0000000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        KARV_NUMBER n(&text);
        EXPECT_STREQ(c.parse(n), c.bits) << c.text;
    }
}

TEST(KarvNumber, BinaryPatternsOfTypedValues)
{
    // The parsed bits are fitted to the width at the low end, with zeros added or high bits
    // dropped, and then turned for the bit order. "fe" at width 10 is 0011111110, which becomes
    // 0111111100 with the least significant bit first. A width of 0 or less gives an empty
    // pattern.
    struct CASE {
        int type;
        const char* text;
        int width;
        bool lsb_first;
        const char* pattern;
    } cases[] = {
        {2, "-3", 4, false, "1101"},
        {3, "-3", 4, false, "1011"},
        {5, "fe", 8, false, "11111110"},
        {5, "fe", 4, false, "1110"},
        {5, "fe", 10, true, "0111111100"},
        {4, "5", 8, false, "00000101"},
        {1, "1XLr", 6, false, "001XLr"},
        {1, "1XLr", 6, true, "rLX100"},
        {1, "1XLr", 2, false, "Lr"},
        {7, "A", 8, false, "01000001"},
        {6, "17", 4, false, "1111"},
        {14, "1", 64, false, "0011111111110000000000000000000000000000000000000000000000000000"},
        {13, "1", 16, false, "0000000000000000"},
        {4, "", 3, false, "000"},
        {4, "7", 0, false, ""},
        {4, "7", -5, false, ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_STREQ(KARV_NUMBER(&text).to_binary_pattern(c.type, c.width, c.lsb_first), c.pattern)
            << c.type << " " << c.text;
    }
    // A type without a parser fits what the buffer holds.
    QString digits = QString::fromLatin1("101");
    // This call fills the buffer with "101". Type 9 then ignores the text of its own number and
    // pads those digits to five.
    KARV_NUMBER(&digits).to_binary_text(false, -1);
    QString other = QString::fromLatin1("ignored");
    EXPECT_STREQ(KARV_NUMBER(&other).to_binary_pattern(9, 5, false), "00101");
}

TEST(KarvNumber, RequiredWidths)
{
    // Leading zeros do not count, so "0F" needs 4 bits, but an X digit counts as four. A minus
    // adds one bit: 128 has 8 bits, so "-128" needs 9. Type 7 takes 8 bits per character, types 13
    // and 14 have fixed widths, and types 0 and 12 take one bit per character.
    struct CASE {
        int type;
        const char* text;
        int width;
    } cases[] = {
        {1, "0010", 2}, {1, "000", 0},   {1, "", 0},      {5, "0F", 4},  {5, "0x", 4},   {6, "07", 3},
        {4, "255", 8},  {4, "256", 9},   {4, "0", 0},     {2, "-128", 9}, {2, "127", 7}, {3, "-5", 4},
        {7, "AB", 16},  {13, "1.5", 32}, {14, "x", 64},   {0, "abc", 3}, {12, "sym", 3},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(KARV_NUMBER(&text).get_required_width(c.type), c.width) << c.type << " " << c.text;
    }
    // An entry wider than any bus still shows its whole width; its parse keeps the low end.
    QString wide(2000, QLatin1Char('F'));
    // The leading 1 needs one bit and the other 1999 digits four each: 1 + 7996 = 7997.
    wide[0] = QLatin1Char('1');
    KARV_NUMBER n(&wide);
    EXPECT_EQ(n.get_required_width(5), 7997);
    EXPECT_EQ(std::string(n.from_hex_text()), std::string(4096, '1'));
}

// Widths up to 64 against the machine's own integer arithmetic and number parsing.
TEST(KarvNumber, NarrowValuesAgreeWithIntegerArithmetic)
{
    // The fixed seed makes each run test the same values, so a failure can be repeated.
    std::mt19937_64 random(16);
    for (int width = 1; width <= 64; ++width) {
        // Width 64 is a case of its own because shifting by the full width of the type is
        // undefined.
        const uint64_t mask = width == 64 ? ~0ull : (1ull << width) - 1;
        const uint64_t top = 1ull << (width - 1);
        // The corners are zero, all ones, the sign bit alone, one, and the largest value without
        // the sign bit.
        std::vector<uint64_t> values = {0, mask, top, 1, top - 1};
        for (int i = 0; i < 24; ++i) {
            values.push_back(random() & mask);
        }
        for (uint64_t value : values) {
            const std::string bits = bits_of(value, width);
            // This is value minus 2^width, taken in steps that fit int64_t even at width 64. For
            // 13 at width 4, top is 8 and the result is 5 - 7 - 1 = -3.
            const int64_t twos = (value & top) ? int64_t(value - top) - int64_t(top - 1) - 1 : int64_t(value);
            char hex[32], octal[32], unsigned_text[32], signed_text[32], magnitude_text[32];
            // The digit count is the width divided by 4 and rounded up, so 9 bits print three hex
            // digits with leading zeros. Octal does the same with 3.
            std::snprintf(hex, sizeof hex, "%0*llX", (width + 3) / 4, (unsigned long long)value);
            std::snprintf(octal, sizeof octal, "%0*llo", (width + 2) / 3, (unsigned long long)value);
            std::snprintf(unsigned_text, sizeof unsigned_text, "%llu", (unsigned long long)value);
            std::snprintf(signed_text, sizeof signed_text, "%lld", (long long)twos);
            std::snprintf(magnitude_text, sizeof magnitude_text, "%s%llu", (value & top) ? "-" : "",
                          (unsigned long long)(value & (top - 1)));
            // ASCII: one character per 8 bits from the low end, blanks for unprintable codes.
            std::string ascii;
            for (int group = 0; group * 8 < width; ++group) {
                const int code = int((value >> (8 * group)) & 0xFF);
                ascii.insert(ascii.begin(), code >= 32 && code <= 126 ? char(code) : ' ');
            }
            // The index is the display type. Type 0 has no entry because its text depends on the
            // buffer; the loop below starts at 1. Types 8 to 11 expect hex.
            const char* expected[15] = {nullptr, bits.c_str(), signed_text, magnitude_text, unsigned_text, hex,
                                        octal,   ascii.c_str(), hex,       hex,            hex,           hex};
            uint64_t fold = 0;
            for (const SOURCE& s : SOURCES) {
                const std::string order = by_index(bits, s.lsb_to_msb);
                // The fold reads the characters in index order, so it differs from value when the
                // low bit comes first: 1101 is stored as 1011 and folds to 11.
                fold = 0;
                for (char c : order) {
                    fold = (fold << 1) | (c == '1' ? 1u : 0u);
                }
                BUS_VALUE v(s.is_text, order);
                const std::string where = source_name(s) + " width " + std::to_string(width) + " value " + hex;
                for (int type = 1; type <= 11; ++type) {
                    // The number is made most-significant-first on purpose: the order passed to
                    // format has to win over the one set in the object. The text is copied because
                    // the parse below converts again.
                    const std::string text = v.number(false).format(type, width, s.lsb_to_msb);
                    ASSERT_EQ(text, expected[type]) << "type " << type << ", " << where;
                    if (type > 6) {
                        continue;  // ASCII shows blanks, and charts are not typed
                    }
                    QString typed = QString::fromLatin1(text.c_str());
                    KARV_NUMBER parsed(&typed);
                    // Parsing the displayed text must restore every stored bit, including the sign
                    // of a "-0" in type 3.
                    ASSERT_EQ(std::string(parsed.to_binary_pattern(type, width, s.lsb_to_msb)), order)
                        << "type " << type << ", " << where;
                }
                // The symbol types follow the buffer: after a binary text, binary.
                KARV_NUMBER n = v.number(s.lsb_to_msb);
                n.to_binary_text(false, -1);
                EXPECT_EQ(std::string(n.format(0, width, s.lsb_to_msb)), bits) << where;
                EXPECT_EQ(std::string(n.format(12, width, s.lsb_to_msb)), bits) << where;
                // The texts read back by the C library.
                EXPECT_EQ(std::strtoull(n.to_unsigned_decimal(), nullptr, 10), value) << where;
                EXPECT_EQ(std::strtoll(n.to_signed_decimal(), nullptr, 10), twos) << where;
                // The suffix "h" is not a hex digit, so strtoull stops in front of it.
                EXPECT_EQ(std::strtoull(n.to_hex_text(true), nullptr, 16), value) << where;
                EXPECT_EQ(std::strtoull(n.to_octal_text(false), nullptr, 8), value) << where;
                const char* magnitude = n.to_sign_magnitude_decimal();
                // The minus is skipped because strtoull would accept it and return the negated
                // value.
                EXPECT_EQ(std::strtoull(magnitude + (*magnitude == '-'), nullptr, 10), value & (top - 1)) << where;
                // The folds take the index order, whatever the bit order.
                EXPECT_EQ(n.to_unsigned(), uint32_t(fold)) << where;
                // From 32 bits up the low word is taken as a signed 32-bit number. Below that,
                // 2^width is subtracted when the first bit is set: 1011 at width 4 is 11 - 16 =
                // -5.
                const int64_t signed_fold =
                    width >= 32 ? int64_t(int32_t(uint32_t(fold)))
                                : ((fold >> (width - 1)) & 1 ? int64_t(fold) - (int64_t(1) << width) : int64_t(fold));
                EXPECT_EQ(n.to_signed(), signed_fold) << where;
                // Zero is handled apart because __builtin_clzll is undefined for it. For 256 it
                // counts 55 leading zeros, which leaves 9 bits.
                const int bit_length = value == 0 ? 0 : 64 - __builtin_clzll(value);
                QString typed = QString::fromLatin1(unsigned_text);
                EXPECT_EQ(KARV_NUMBER(&typed).get_required_width(4), bit_length) << where;
            }
            if (width == 32 || width == 64) {
                // Floating point: the text follows the width and reads back to the same bits.
                const int type = width == 32 ? 13 : 14;
                float f;
                double d;
                const uint32_t word = uint32_t(value);
                std::memcpy(&f, &word, sizeof f);
                std::memcpy(&d, &value, sizeof d);
                const double real = width == 32 ? double(f) : d;
                // Nine significant digits identify any finite float and seventeen any finite
                // double, which the check of the bits below relies on.
                const std::string expected_text = printf_text("%.*g", width == 32 ? 9 : 17, real);
                for (const SOURCE& s : SOURCES) {
                    BUS_VALUE v(s.is_text, by_index(bits, s.lsb_to_msb));
                    const std::string text = v.number(false).format(type, width, s.lsb_to_msb);
                    ASSERT_EQ(text, expected_text) << source_name(s) << " " << hex;
                    // Infinities and NaNs are compared as text only; a NaN's text does not carry
                    // all of its bits.
                    if (std::isfinite(real)) {
                        QString typed = QString::fromLatin1(text.c_str());
                        EXPECT_EQ(std::string(KARV_NUMBER(&typed).to_binary_pattern(type, width, s.lsb_to_msb)),
                                  by_index(bits, s.lsb_to_msb))
                            << source_name(s) << " " << text;
                    }
                }
            }
        }
    }
}

// One line of the table. The stream operators in read_wide_table must follow the column order of
// the file, which is the width, the value and then its texts.
struct WIDE_CASE {
    int width;
    std::string value_hex, unsigned_text, signed_text, magnitude_text, hex, octal;
};

std::vector<WIDE_CASE> read_wide_table()
{
    std::vector<WIDE_CASE> cases;
    // If the file cannot be opened, getline fails at once and the list stays empty, which the
    // count in the test then reports.
    std::ifstream in(KARV_NUMBER_TABLE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        WIDE_CASE c;
        fields >> c.width >> c.value_hex >> c.unsigned_text >> c.signed_text >> c.magnitude_text >> c.hex >> c.octal;
        // A line with too few fields or an unreadable width leaves the stream failed and is
        // dropped, so damage to the table shows up as a wrong number of cases.
        if (fields) {
            cases.push_back(c);
        }
    }
    return cases;
}

// Expands lower-case hex digits to four bits each and fits them to the width: "1f" at width 6
// becomes 11111 and then "011111". The value must fit the width, or the unsigned subtraction for
// the padding wraps around.
std::string bits_of_hex(const std::string& value_hex, int width)
{
    std::string bits;
    for (char c : value_hex) {
        const int v = c <= '9' ? c - '0' : c - 'a' + 10;
        for (int b = 3; b >= 0; --b) {
            bits += (v >> b) & 1 ? '1' : '0';
        }
    }
    const size_t first_one = bits.find('1');
    // A value of zero has no first one; its bits become empty and the padding supplies the whole
    // width.
    bits = first_one == std::string::npos ? std::string() : bits.substr(first_one);
    return std::string(size_t(width) - bits.size(), '0') + bits;
}

// Widths above 64 against a table made once with Python's integers.
TEST(KarvNumber, WideValuesAgreeWithTheTable)
{
    const std::vector<WIDE_CASE> cases = read_wide_table();
    // The exact count keeps a missing or shortened table from passing with fewer checks. It has to
    // change together with the file.
    ASSERT_EQ(cases.size(), 22u);
    for (const WIDE_CASE& c : cases) {
        const std::string bits = bits_of_hex(c.value_hex, c.width);
        // Indexed by display type; the first two places are fillers because the loop runs from 2
        // to 6.
        const std::string texts[7] = {"", "", c.signed_text, c.magnitude_text, c.unsigned_text, c.hex, c.octal};
        for (const SOURCE& s : SOURCES) {
            const std::string order = by_index(bits, s.lsb_to_msb);
            BUS_VALUE v(s.is_text, order);
            const std::string where = source_name(s) + " width " + std::to_string(c.width) + " value " +
                                      c.value_hex.substr(0, 16);
            for (int type = 2; type <= 6; ++type) {
                EXPECT_EQ(std::string(v.number(false).format(type, c.width, s.lsb_to_msb)), texts[type])
                    << "type " << type << ", " << where;
                // The typed text comes from the table and not from format, so the parser is
                // checked independently of the output side.
                QString typed = QString::fromLatin1(texts[type].c_str());
                EXPECT_EQ(std::string(KARV_NUMBER(&typed).to_binary_pattern(type, c.width, s.lsb_to_msb)), order)
                    << "type " << type << ", " << where;
            }
        }
        // 2^(width-1) is the row of the powers-of-two table.
        if (bits.find('1') == 0 && bits.find('1', 1) == std::string::npos) {
            // Here the first bit is the only one set. The unsigned text is reversed because the
            // powers table keeps its lowest digit first.
            EXPECT_EQ(std::string(KARV_NUMBER::get_power_of_two_text(c.width - 1)), reversed(c.unsigned_text));
        }
    }
}

// Inputs at the limits read and write inside the buffers (checked by the sanitizer build).
TEST(KarvNumber, LimitsStayInsideTheBuffers)
{
    // The character is outside Latin-1, so every position converts to "?". This gives each display
    // type and parser input of full length that is no digit.
    QString foreign(MAX_BUS_WIDTH, QChar(0x4E2D));
    KARV_NUMBER wide_text(&foreign);
    EXPECT_EQ(std::string(wide_text.to_binary_text(true, -1)), std::string(MAX_BUS_WIDTH, '?') + "b");
    for (bool lsb : {false, true}) {
        for (int type = 0; type <= 15; ++type) {
            // One character more than the widest bus is allowed for the text, whereas a pattern
            // must have exactly the requested width for every type.
            EXPECT_LE(std::strlen(wide_text.format(type, MAX_BUS_WIDTH, lsb)), size_t(MAX_BUS_WIDTH + 1));
            EXPECT_EQ(std::strlen(wide_text.to_binary_pattern(type, MAX_BUS_WIDTH, lsb)), size_t(MAX_BUS_WIDTH));
            // The result does not matter here; the call is made so that the sanitizer can watch
            // its memory accesses.
            wide_text.get_required_width(type);
        }
    }
    // One character per 8 bits plus the two quotes.
    EXPECT_EQ(std::strlen(wide_text.to_ascii_text(true)), size_t(MAX_BUS_WIDTH / 8 + 2));

    BUS_VALUE narrow(false, "10110011");
    // The requested digit count is cut to MAX_BUS_WIDTH. Eight places hold the value, X fills the
    // others and the suffix comes on top.
    EXPECT_EQ(std::string(narrow.number(false).to_binary_text(true, 100000)),
              std::string(MAX_BUS_WIDTH - 8, 'X') + "10110011b");
    BUS_VALUE widest(false, std::string(MAX_BUS_WIDTH, '1'));
    EXPECT_EQ(std::strlen(widest.number(true).to_binary_text(true, 100000)), size_t(MAX_BUS_WIDTH + 1));

    // Width 0 reads no row and gives no digits.
    BUS_VALUE empty_rows(false, "");
    BUS_VALUE empty_text(true, "");
    for (BUS_VALUE* v : {&empty_rows, &empty_text}) {
        for (bool lsb : {false, true}) {
            KARV_NUMBER n = v->number(lsb);
            for (int type = 0; type <= 15; ++type) {
                const std::string text = n.format(type, 0, lsb);
                // With no bits at all, the decimal and floating-point types still print "0", while
                // the other types print nothing. Suffixes and quotes are added even around an
                // empty text.
                const bool decimal = type == 2 || type == 3 || type == 4 || type == 13 || type == 14;
                EXPECT_EQ(text, decimal ? "0" : "") << "type " << type;
                EXPECT_STREQ(n.to_binary_pattern(type, 0, lsb), "");
                EXPECT_EQ(n.get_required_width(type), 0);
            }
            EXPECT_STREQ(n.to_binary_text(true, 10), "b");
            EXPECT_STREQ(n.to_ascii_text(true), "\"\"");
            EXPECT_STREQ(n.to_hex_text(true), "h");
            EXPECT_STREQ(n.to_octal_text(true), "o");
            EXPECT_EQ(n.to_unsigned(), 0u);
            EXPECT_EQ(n.to_signed(), 0);
        }
    }

    // The longest decimal entries: their bits are cut to the buffer, their width is not.
    QString nines(MAX_BUS_WIDTH, QLatin1Char('9'));
    KARV_NUMBER all_nines(&nines);
    // 4096 nines need 4096 times log2(10), about 13606.6, hence 13607 bits.
    EXPECT_EQ(all_nines.get_required_width(4), 13607);
    EXPECT_EQ(std::strlen(all_nines.to_binary_pattern(4, MAX_BUS_WIDTH, false)), size_t(MAX_BUS_WIDTH));
    EXPECT_EQ(std::strlen(all_nines.from_unsigned_text()), size_t(MAX_BUS_WIDTH));
    // The minus takes one place, so the entry is exactly as long as the limit allows.
    QString negative = QLatin1Char('-') + QString(MAX_BUS_WIDTH - 1, QLatin1Char('9'));
    KARV_NUMBER all_negative(&negative);
    EXPECT_EQ(std::strlen(all_negative.to_binary_pattern(2, MAX_BUS_WIDTH, true)), size_t(MAX_BUS_WIDTH));
    EXPECT_EQ(std::strlen(all_negative.to_binary_pattern(3, MAX_BUS_WIDTH, false)), size_t(MAX_BUS_WIDTH));
    EXPECT_EQ(std::strlen(all_negative.from_signed_text(100000)), size_t(MAX_BUS_WIDTH));
    // "~" is printable, so each character yields 8 bits and the result would be eight times the
    // limit if it were not cut.
    QString letters(MAX_BUS_WIDTH, QLatin1Char('~'));
    EXPECT_EQ(std::strlen(KARV_NUMBER(&letters).from_ascii_text()), size_t(MAX_BUS_WIDTH));
}

TEST(KarvNumberDeathTest, ProgrammingErrorsAreInternalErrors)
{
    // One character above the limit must stop the constructor. EXPECT_DEATH runs its statement in
    // a child process and matches the message on stderr, so the test program itself goes on.
    QString too_long(MAX_BUS_WIDTH + 1, QLatin1Char('1'));
    EXPECT_DEATH(KARV_NUMBER number(&too_long), "this->m_width <= MAX_BUS_WIDTH");
    // The row pointers are null, so the width check has to fire before any row is read.
    std::vector<char*> rows(MAX_BUS_WIDTH + 1, nullptr);
    KARV_WAVE_ROWS block;
    block.rows = rows.data();
    block.width = MAX_BUS_WIDTH + 1;
    EXPECT_DEATH(KARV_NUMBER number(block, 0), "this->m_width <= MAX_BUS_WIDTH");
    // Both blocks are valid by themselves; just their different widths make the comparison fail.
    block.width = 2;
    KARV_WAVE_ROWS other = block;
    other.width = 1;
    EXPECT_DEATH((void)(KARV_NUMBER(block, 0) == KARV_NUMBER(other, 0)), "this->m_width == karv_number.m_width");
    // The text has two characters to match the width of block. The width check therefore passes,
    // and the check for missing row data is the one that fires.
    QString text = QString::fromLatin1("01");
    EXPECT_DEATH((void)(KARV_NUMBER(&text) == KARV_NUMBER(block, 0)), "this->m_data != NULL");
    // The last valid exponent is MAX_BUS_WIDTH - 1, so this is the first one out of range.
    EXPECT_DEATH(KARV_NUMBER::get_power_of_two_text(MAX_BUS_WIDTH), "i >= 0 && i < MAX_BUS_WIDTH");
}

}  // namespace
