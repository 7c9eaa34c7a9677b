// Children found by name through the list's index, in the order they were added, and the
// entry lookups of mnemonic tables.

#include "wend_data_log.h"
#include "wend_data_mnemonics_table.h"
#include "wend_data_named_list.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

namespace {

using LIST = WEND_DATA_NAMED_LIST<WEND_DATA_LOG>;

// Reads the children by position, so a comparison with a literal checks order and count together.
std::vector<std::string> names(const LIST& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.size(); ++i)
        out.push_back(list.at(i)->get_name());
    return out;
}

// The names go in as c, a, b so that a list kept in alphabetical order would fail.
TEST(NamedListTest, KeepsOrderAndFindsEveryChildByName)
{
    LIST list;
    for (const char* name : {"c", "a", "b"})
        ASSERT_NE(list.create(name, "log_", 1), nullptr);
    // A taken name gives null and adds no child, which is why the list below still holds three
    // names.
    EXPECT_EQ(list.create("a", "log_", 1), nullptr);
    EXPECT_EQ(names(list), (std::vector<std::string>{"c", "a", "b"}));
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.find(list.at(i)->get_name()), list.at(i));
    EXPECT_EQ(list.find("d"), nullptr);
    EXPECT_EQ(list.find(nullptr), nullptr);

    // Automatic names skip the taken ones.
    ASSERT_NE(list.create("log_1", nullptr, 0), nullptr);
    // With no name given the list builds one from the prefix. The child just added by hand holds
    // log_1, so the first free number is 2.
    EXPECT_STREQ(list.create(nullptr, "log_", 1)->get_name(), "log_2");
}

TEST(NamedListTest, DetachedChildIsNotFoundUntilItIsPutBack)
{
    LIST list;
    for (const char* name : {"a", "b", "c"})
        list.create(name, "log_", 1);
    WEND_DATA_LOG* b = list.find("b");
    // The caller owns the child while it is out of the list. It stays the same object, so putting
    // it back makes the old pointer b answer again.
    std::unique_ptr<WEND_DATA_LOG> taken = list.detach(b);
    ASSERT_EQ(taken.get(), b);
    EXPECT_EQ(list.find("b"), nullptr);
    // The name is free while the child is out.
    WEND_DATA_LOG* other = list.create("b", "log_", 1);
    ASSERT_NE(other, nullptr);
    // The returned owner is dropped here, which destroys this child and frees the name "b" before
    // the first one goes back under it.
    list.detach(other);

    list.insert(1, std::move(taken));
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.find("b"), b);
    EXPECT_EQ(list.detach(other), nullptr);
}

TEST(NamedListTest, RenameMovesTheNameAndRefusesATakenOne)
{
    // A refused rename leaves the child's name as it was, while renaming a child to the name it
    // already has counts as success.
    LIST list;
    WEND_DATA_LOG* a = list.create("a", "log_", 1);
    WEND_DATA_LOG* b = list.create("b", "log_", 1);
    EXPECT_FALSE(list.rename(a, "b"));
    EXPECT_STREQ(a->get_name(), "a");
    EXPECT_TRUE(list.rename(a, "a"));
    ASSERT_TRUE(list.rename(a, "z"));
    EXPECT_EQ(list.find("z"), a);
    EXPECT_EQ(list.find("a"), nullptr);
    EXPECT_EQ(list.find("b"), b);
    EXPECT_NE(list.create("a", "log_", 1), nullptr);

    // This object belongs to no list, so the rename is refused although "t" is free.
    WEND_DATA_LOG stranger("s");
    EXPECT_FALSE(list.rename(&stranger, "t"));

    // A child renamed behind the list's back is never answered for its old name.
    b->set_name("y");
    EXPECT_EQ(list.find("b"), nullptr);
    // The stale name of b must not disturb the look-up of a child that was renamed through the
    // list.
    EXPECT_EQ(list.find("z"), a);
}

TEST(NamedListTest, ChildRenamedBehindTheListsBackIsFoundByItsNewName)
{
    LIST list;
    for (const char* name : {"a", "b", "c"})
        list.create(name, "log_", 1);
    WEND_DATA_LOG* b = list.at(1);
    // set_name changes the child without going through rename, so the list gets no call that tells
    // it about the new name.
    b->set_name("y");
    EXPECT_EQ(list.find("y"), b);
    // Its new name is taken, its old one free, also for a child named by the list.
    EXPECT_EQ(list.create("y", "log_", 1), nullptr);
    list.at(2)->set_name("log_1");
    EXPECT_STREQ(list.create(nullptr, "log_", 1)->get_name(), "log_2");
    EXPECT_EQ(list.find("c"), nullptr);
    EXPECT_NE(list.create("b", "log_", 1), nullptr);
    // The refused "y" left nothing behind. The renamed children keep their places, and the two
    // later creations follow in call order.
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "y", "log_1", "log_2", "b"}));
}

TEST(MnemonicsTableTest, RefusesOnlyPatternsOfAnotherWidthAndKeepsOrder)
{
    // The second argument fixes the width: every pattern must have exactly two characters. Names
    // and patterns may both repeat.
    WEND_DATA_MNEMONICS_TABLE table("t", 2);
    EXPECT_TRUE(table.add_entry("two", "10"));
    EXPECT_TRUE(table.add_entry("one", "01"));
    // Two addresses holding the same instruction are two entries.
    EXPECT_TRUE(table.add_entry("two", "11"));
    EXPECT_TRUE(table.add_entry("again", "10"));
    EXPECT_FALSE(table.add_entry("wide", "111"));
    EXPECT_FALSE(table.add_entry("narrow", "1"));
    EXPECT_FALSE(table.add_entry(nullptr, "11"));
    EXPECT_FALSE(table.add_entry("three", nullptr));
    // Of the eight calls four were accepted. The refused ones take no index, so "11" sits at index
    // 2.
    ASSERT_EQ(table.get_num_entries(), 4);
    EXPECT_STREQ(table.get_entry_name(0), "two");
    EXPECT_STREQ(table.get_entry_pattern(0), "10");
    EXPECT_STREQ(table.get_entry_name(1), "one");
    EXPECT_STREQ(table.get_entry_pattern(2), "11");
    EXPECT_STREQ(table.get_value("one"), "01");
    EXPECT_STREQ(table.get_value("two"), "10");  // the first of the name
    EXPECT_EQ(table.get_value("three"), nullptr);
    EXPECT_EQ(table.get_value(nullptr), nullptr);
    EXPECT_EQ(WEND_DATA_MNEMONICS_TABLE("empty", 1).get_value("x"), nullptr);
    // "10" stands at index 0 as "two" and at index 3 as "again"; the lower index answers.
    EXPECT_STREQ(table.get_first_symbol("10"), "two");  // the first of the value
    EXPECT_STREQ(table.get_first_symbol("11"), "two");
    EXPECT_STREQ(table.get_first_symbol("01"), "one");
    EXPECT_EQ(table.get_first_symbol("00"), nullptr);
    EXPECT_EQ(table.get_first_symbol(nullptr), nullptr);
}

TEST(MnemonicsTableTest, AnXInAPatternMatchesEitherBitAndTheEarliestEntryWins)
{
    WEND_DATA_MNEMONICS_TABLE table("t", 4);
    ASSERT_TRUE(table.add_entry("exact_late", "1101"));
    ASSERT_TRUE(table.add_entry("open", "11X1"));
    ASSERT_TRUE(table.add_entry("exact", "1111"));
    ASSERT_TRUE(table.add_entry("lower", "0x0x"));
    struct CASE {
        const char* value;
        const char* symbol;
    };
    // "1101" fits entry 0 and also 11X1, and the earlier entry wins. "1111" fits 11X1 before its
    // own exact entry. "0010" fails against 0x0x at its third character, and "110" has the wrong
    // width.
    const CASE cases[] = {{"1101", "exact_late"}, {"1111", "open"}, {"0000", "lower"}, {"0101", "lower"},
                          {"0010", nullptr},      {"110", nullptr}};
    for (const CASE& c : cases) {
        const char* symbol = table.get_first_symbol(c.value);
        EXPECT_STREQ(symbol ? symbol : "(none)", c.symbol ? c.symbol : "(none)") << c.value;
    }
}

TEST(MnemonicsTableTest, LargeTableFindsTheFirstOfEveryNameAndValue)
{
    // Enough entries for the index to grow several times.
    WEND_DATA_MNEMONICS_TABLE table("t", 12);
    // bitset writes the highest bit first, always with 12 characters, so 5 becomes 000000000101.
    // Numbers below 3000 fit into 12 bits, which keeps these patterns distinct.
    const auto pattern = [](int i) { return std::bitset<12>(static_cast<unsigned>(i)).to_string(); };
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(table.add_entry(("m" + std::to_string(i)).c_str(), pattern(i).c_str())) << i;
    // Each seventh name gets a second entry carrying the next number's pattern. The indexes 0, 7
    // up to 2996 make 429 additions, and each repeats a name and a pattern already in the table.
    for (int i = 0; i < 3000; i += 7)
        ASSERT_TRUE(table.add_entry(("m" + std::to_string(i)).c_str(), pattern(i + 1).c_str())) << i;
    ASSERT_EQ(table.get_num_entries(), 3000 + 429);
    // 301 is 43 times 7, so every name probed here has two entries and get_value must choose the
    // earlier one.
    for (int i = 0; i < 3000; i += 301) {
        EXPECT_EQ(table.get_entry_name(i), "m" + std::to_string(i));
        EXPECT_EQ(table.get_value(("m" + std::to_string(i)).c_str()), pattern(i));
        EXPECT_EQ(table.get_first_symbol(pattern(i).c_str()), "m" + std::to_string(i));
    }
}

} // namespace
