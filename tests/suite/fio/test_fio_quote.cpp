#include "fio_quote.h"

#include <gtest/gtest.h>

#include <string>

// A refused value is quoted by at most its first 40 characters (code points, a character
// beyond 16 bits in either of Tcl's spellings counting once) and never cut inside one.
TEST(Quote, AValueIsQuotedByItsFirstFortyCharactersAndItsLength)
{
    const std::string clef = "\xF0\x9D\x84\x9E";          // U+1D11E
    const std::string clef_pair = "\xED\xA0\xB4\xED\xB4\x9E";  // the same, as two surrogates
    const std::string euro = "\xE2\x82\xAC";
    const std::string cut = "\xE2\x80\xA6";
    const struct {
        std::string value;
        std::string quoted;
        size_t characters;
    } cases[] = {
        {"", "\"\"", 0},
        {std::string(40, 'a'), "\"" + std::string(40, 'a') + "\"", 40},
        {std::string(41, 'a'), "\"" + std::string(40, 'a') + cut + "\" (41 characters)", 41},
        {std::string(39, 'a') + clef, "\"" + std::string(39, 'a') + clef + "\"", 40},
        {std::string(39, 'a') + clef + "b", "\"" + std::string(39, 'a') + clef + cut + "\" (41 characters)", 41},
        {std::string(39, 'a') + clef_pair + "b",
         "\"" + std::string(39, 'a') + clef_pair + cut + "\" (41 characters)", 41},
        {std::string(39, 'a') + euro + euro, "\"" + std::string(39, 'a') + euro + cut + "\" (41 characters)", 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fio_quoted_value(c.value), c.quoted);
        EXPECT_EQ(fio_char_count(c.value), c.characters);
        EXPECT_EQ(fio_quoted_start(c.value), c.quoted.substr(0, c.quoted.rfind('"') + 1));
    }
}

// A message that quotes a name its own way (within single quotes, or none) keeps its marks;
// the cut and the length are the same.
TEST(Quote, TheMarksAreTheMessagesOwn)
{
    const std::string name = "/" + std::string(49, 'd');
    const std::string start = "/" + std::string(39, 'd') + "\xE2\x80\xA6";
    EXPECT_EQ(fio_quoted_value(name, "'"), "'" + start + "' (50 characters)");
    EXPECT_EQ(fio_quoted_value(name, ""), start + " (50 characters)");
    EXPECT_EQ(fio_quoted_start(name, ""), start);
    EXPECT_EQ(fio_quoted_value("/tmp/a b", "'"), "'/tmp/a b'");
    EXPECT_EQ(fio_quoted_value("/tmp/a b", ""), "/tmp/a b");
}
