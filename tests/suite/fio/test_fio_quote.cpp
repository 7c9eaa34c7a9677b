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

// A file is named whole while it is a name a file can have (at most 4,096 bytes); a longer one
// by its start, "…", its last component and its length, so that the part telling which file
// it is stays; a last component no file can have (over 255 bytes) by its last 40 characters.
TEST(Quote, AFileIsNamedWholeWhileAFileCanHaveItsName)
{
    const std::string cut = "\xE2\x80\xA6";
    const std::string euro = "\xE2\x82\xAC";  // 3 bytes, 1 character
    const std::string folder = "/" + std::string(254, 'f');
    // 4,096 bytes: 16 folders of 255 bytes, then "/" and a name of 15.
    std::string at_most;
    for (int i = 0; i < 16; ++i)
        at_most += folder;
    at_most += "/" + std::string(11, 'n') + ".lmq";
    ASSERT_EQ(at_most.size(), 4096u);
    const std::string over = at_most.substr(0, 4090) + "/x.lmq";  // 4,096 bytes, then one more
    const std::string big = euro + std::string((1 << 20) - 1, 'x');
    std::string deep;  // 4,599 bytes, its last name not ASCII
    for (int i = 0; i < 18; ++i)
        deep += folder;
    deep += "/" + euro + "d.lmq";
    const struct {
        std::string name;
        std::string named;
    } cases[] = {
        {"", "\"\""},
        {"a/demo.lmq", "\"a/demo.lmq\""},
        {std::string(86, 'd') + ".lmq", "\"" + std::string(86, 'd') + ".lmq\""},
        {"/" + std::string(200, 'e') + "/" + std::string(95, 'n') + ".lmq",
         "\"/" + std::string(200, 'e') + "/" + std::string(95, 'n') + ".lmq\""},
        {at_most, "\"" + at_most + "\""},
        {at_most + "x", "\"" + at_most.substr(0, 40) + cut + "/" + std::string(11, 'n') + ".lmqx\" (4097 characters)"},
        {over + "/", "\"" + over.substr(0, 40) + cut + "/x.lmq/\" (4097 characters)"},
        {deep, "\"" + deep.substr(0, 40) + cut + "/" + euro + "d.lmq\" (4597 characters)"},
        // No file's name: its last component is longer than any file's.
        {big, "\"" + euro + std::string(39, 'x') + cut + std::string(40, 'x') + "\" (1048576 characters)"},
        {"/a/" + big, "\"/a/" + euro + std::string(36, 'x') + cut + std::string(40, 'x') + "\" (1048579 characters)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 60));
        EXPECT_EQ(fio_quoted_file(c.name), c.named);
        EXPECT_EQ(fio_quoted_file(c.name, "'"), "'" + c.named.substr(1, c.named.rfind('"') - 1) + "'" +
                                                     c.named.substr(c.named.rfind('"') + 1));
    }
}
