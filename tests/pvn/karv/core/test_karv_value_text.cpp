// The one reading of each kind of value: what each text gives, or what a refusal says it
// expected. The values are this table's own arithmetic.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/karv_value_text.h"

namespace {

// Chooses the reader a row is given to. The trace of a failure prints it as a number, TIME being 0
// and ROW 4.
enum class KIND { TIME, PERIOD, SAMPLE, INDEX_OF_6, ROW };

TEST(KarvValueText, EachKindTakesATextWholeOrSaysWhatItExpected)
{
    // The rows pin the borders between kinds. "7.0" and "1e2" are whole numbers for a sample, but
    // "1.0000000001" is not rounded to one. "-1" is taken as a row and refused as an index. A
    // sample out of range is told the range, while a row too large for an int gets the same words
    // as one that is no integer.
    const struct {
        KIND kind;
        const char* text;
        const char* expected;  // null when the text is taken
        double value;          // for a time or period: the decimal as a double; else the int
    } rows[] = {
        {KIND::TIME, "2.1", nullptr, 2.1},
        {KIND::TIME, "-0.7", nullptr, -0.7},
        {KIND::TIME, "5e-9", nullptr, 5e-9},
        {KIND::TIME, "0", nullptr, 0},
        {KIND::TIME, "1,5", "a number", 0},
        {KIND::TIME, "", "a number", 0},
        {KIND::TIME, "1e-400", "a number", 0},
        {KIND::TIME, "1e400", "a number", 0},
        {KIND::TIME, "123456789012345678901234567890", "a number of at most 18 significant digits", 0},
        {KIND::PERIOD, "0.000000000125", nullptr, 1.25e-10},
        {KIND::PERIOD, "x", "a number", 0},
        {KIND::SAMPLE, "7", nullptr, 7},
        {KIND::SAMPLE, "-3", nullptr, -3},
        {KIND::SAMPLE, "-0", nullptr, 0},
        {KIND::SAMPLE, "7.0", nullptr, 7},
        {KIND::SAMPLE, "1e2", nullptr, 100},
        {KIND::SAMPLE, "0.5e1", nullptr, 5},
        {KIND::SAMPLE, "-2147483648", nullptr, INT_MIN},
        {KIND::SAMPLE, "1.5", "a whole number", 0},
        {KIND::SAMPLE, "-1.5", "a whole number", 0},
        {KIND::SAMPLE, "1.0000000001", "a whole number", 0},
        {KIND::SAMPLE, "x", "a whole number", 0},
        {KIND::SAMPLE, "", "a whole number", 0},
        {KIND::SAMPLE, "2147483648", "a whole number from -2147483648 to 2147483647", 0},
        {KIND::SAMPLE, "1e30", "a whole number from -2147483648 to 2147483647", 0},
        {KIND::INDEX_OF_6, "0", nullptr, 0},
        {KIND::INDEX_OF_6, "5", nullptr, 5},
        {KIND::INDEX_OF_6, "6", "an index from 0 to 5", 0},
        {KIND::INDEX_OF_6, "-1", "an index from 0 to 5", 0},
        {KIND::INDEX_OF_6, "1.5", "an integer", 0},
        {KIND::INDEX_OF_6, "x", "an integer", 0},
        {KIND::ROW, "3", nullptr, 3},
        {KIND::ROW, "-1", nullptr, -1},
        {KIND::ROW, "1.5", "an integer", 0},
        {KIND::ROW, "99999999999", "an integer", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.kind)) + " \"" + row.text + "\"");
        const QString text = QString::fromLatin1(row.text);
        QString expected;
        // Declared afresh for each row, so a reader that leaves its output unset cannot pass on
        // the value of the row before.
        KARV_DECIMAL decimal;
        int number = 0;
        bool taken = false;
        switch (row.kind) {
        case KIND::TIME:
            taken = karv_read_time(text, &decimal, &expected);
            break;
        case KIND::PERIOD:
            taken = karv_read_period(text, &decimal, &expected);
            break;
        case KIND::SAMPLE:
            taken = karv_read_sample_number(text, &number, &expected);
            break;
        case KIND::INDEX_OF_6:
            // The 6 is the count of entries, not the last index: 5 is taken and 6 refused.
            taken = karv_read_list_index(text, 6, &number, &expected);
            break;
        case KIND::ROW:
            taken = karv_read_row(text, &number, &expected);
            break;
        }
        // A refused row is judged by its message alone; its value of 0 is a filler that is not
        // compared.
        if (row.expected) {
            EXPECT_FALSE(taken);
            EXPECT_EQ(expected.toStdString(), row.expected);
            continue;
        }
        // A text wrongly refused ends the whole test here, since there would be no value to
        // compare, and prints what the reader said it expected.
        ASSERT_TRUE(taken) << expected.toStdString();
        const bool decimal_kind = row.kind == KIND::TIME || row.kind == KIND::PERIOD;
        // Both branches become a double, which holds any 32-bit int exactly, INT_MIN included.
        // Decimals are compared within a few units of the last place.
        EXPECT_DOUBLE_EQ(decimal_kind ? decimal.to_double() : number, row.value);
    }
}

// Qt tells a null string from an empty one; both count as left out here. A single space or "0" is
// a text that was given, so it must not be dropped as if nothing had been entered.
TEST(KarvValueText, OnlyAnEmptyTextIsALeftOutOption)
{
    EXPECT_TRUE(karv_is_left_out(QString()));
    EXPECT_TRUE(karv_is_left_out(QStringLiteral("")));
    EXPECT_FALSE(karv_is_left_out(QStringLiteral(" ")));
    EXPECT_FALSE(karv_is_left_out(QStringLiteral("0")));
}

}  // namespace
