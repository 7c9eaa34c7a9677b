// Mnemonic tables of a session: deleting a table, and the table name a group row is
// bound to (undo, linked groups, the session file).

#include "wendle_test_support.h"

#include "wend_data_manager.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(Mnemonics, DeleteTableFreesOnlyItsOwnTablesAndTheNameComesFree)
{
    // Two collections each get a table named "a", so a deletion that went by name instead of by
    // the table itself would show.
    WEND_DATA_MNEMONICS tables;
    WEND_DATA_MNEMONICS other;
    WEND_DATA_MNEMONICS_TABLE* a = tables.create_table("a", 2);
    WEND_DATA_MNEMONICS_TABLE* b = tables.create_table("b", 2);
    WEND_DATA_MNEMONICS_TABLE* foreign = other.create_table("a", 2);
    ASSERT_TRUE(a && b && foreign);
    EXPECT_FALSE(tables.delete_table(nullptr));
    // The name "a" exists in this collection too, but the pointer belongs to the other one. The
    // call must fail and leave both tables standing.
    EXPECT_FALSE(tables.delete_table(foreign));
    EXPECT_EQ(other.find_table("a"), foreign);

    EXPECT_TRUE(tables.delete_table(a));
    EXPECT_EQ(tables.get_num_tables(), 1);
    // The deletion closes the gap: b moves from index 1 to index 0.
    EXPECT_EQ(tables.get_table(0), b);
    EXPECT_EQ(tables.find_table("a"), nullptr);
    // The new table has another width than the deleted one, so the look-up can't be answering with
    // what the old "a" held.
    WEND_DATA_MNEMONICS_TABLE* again = tables.create_table("a", 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(tables.find_table("a"), again);
    EXPECT_EQ(again->get_width(), 3);
}

// Gives each test a session on a temporary file whose trigger and signal set hold the same two
// nodes in a group "fsm". In both lists row 0 is the group and row 1 its first leaf. The two
// groups start unlinked and without a table name. The setup runs outside begin_action and
// end_action, so a test starts with no step to undo.
class Binding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ASSERT macros matter here: a fatal failure in SetUp keeps the test body from running
        // with the null pointers below.
        ASSERT_TRUE(session.create_session(QDir(dir.path()).filePath("m.lmq").toLocal8Bit().constData()));
        trigger = session.get_trigger_at(0);
        shown = session.get_signal_set_at(0);
        instance = session.get_instance_at(0);
        for (const char* name : {"s.A", "s.B"})
            ASSERT_TRUE(trigger->insert_node(name, WEND_STYPE_MACHINE, WEND_TAP_PRE_SYNTHESIS, true));
        ASSERT_TRUE(trigger->group_node(0, 1, false));
        ASSERT_TRUE(trigger->set_group_node_name(0, "fsm"));
        // The nodes were inserted through the trigger only, yet the signal set groups its own rows
        // 0 and 1: one insertion has to reach both lists. Grouping does not, so it is done once
        // for each.
        ASSERT_TRUE(shown->group_node(0, 1, false));
        ASSERT_TRUE(shown->set_group_node_name(0, "fsm"));
    }

    // "big": the entries v0 to v255, each with its number's 8 bits.
    static WEND_DATA_MNEMONICS_TABLE* counting_table(WEND_DATA_MNEMONICS* tables)
    {
        // Returns null when the name is taken or an entry is refused, so callers check the result
        // before using it. Entry index and value agree: entry 3 is v3 with 00000011.
        WEND_DATA_MNEMONICS_TABLE* big = tables->create_table("big", 8);
        for (int v = 0; big != nullptr && v < 256; ++v) {
            std::string bits;
            // Runs from the highest bit down. The shift binds tighter than the &, so the test
            // reads (v >> b) & 1; for v = 5 the bits 2 and 0 give 00000101.
            for (int b = 7; b >= 0; --b)
                bits += (v >> b & 1) ? '1' : '0';
            if (!big->add_entry("v" + std::to_string(v), bits))
                return nullptr;
        }
        return big;
    }

    // Members are destroyed in reverse order, so the session goes before the directory that holds
    // its file. The raw pointers below it are borrowed from the session.
    QTemporaryDir dir;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
    WEND_TX_TRIGGER* trigger = nullptr;
    WEND_TX_SIGNAL_SET* shown = nullptr;
    WEND_TX_INSTANCE* instance = nullptr;
};

TEST_F(Binding, OnlyGroupRowsTakeANameAndUndoGivesTheOldOneBack)
{
    // An unbound group reads as an empty string, not as null. So do a leaf and a row outside the
    // list further down.
    EXPECT_STREQ(trigger->get_node_mnemonics_table_name(0), "");
    EXPECT_FALSE(trigger->set_node_mnemonics_table_name(1, "t"));  // a leaf
    EXPECT_FALSE(trigger->set_node_mnemonics_table_name(0, nullptr));
    EXPECT_FALSE(trigger->set_node_mnemonics_table_name(7, "t"));
    EXPECT_STREQ(trigger->get_node_mnemonics_table_name(1), "");
    EXPECT_STREQ(trigger->get_node_mnemonics_table_name(-1), "");

    // What lies between begin_action and end_action becomes one step, which undo and redo then
    // move as a whole.
    ASSERT_TRUE(instance->begin_action());
    EXPECT_TRUE(trigger->set_node_mnemonics_table_name(0, "no such table"));  // not checked
    ASSERT_TRUE(instance->end_action());
    EXPECT_STREQ(trigger->get_node_mnemonics_table_name(0), "no such table");
    EXPECT_TRUE(session.is_modified());
    // Unlinked: the signal set's group keeps its own binding.
    EXPECT_STREQ(shown->get_node_mnemonics_table_name(0), "");
    ASSERT_TRUE(instance->undo());
    EXPECT_STREQ(trigger->get_node_mnemonics_table_name(0), "");
    ASSERT_TRUE(instance->redo());
    EXPECT_STREQ(trigger->get_node_mnemonics_table_name(0), "no such table");
}

TEST_F(Binding, ALinkedGroupPassesTheNameOnWithItsMnemonicsBit)
{
    struct CASE {
        int link;
        const char* twin;
    };
    // The name reaches the twin only when the link is on and carries the MNEMONICS or the
    // PROPERTIES bit. ORDER alone does not pass it, and in the last case both bits are set but the
    // link is off.
    const CASE cases[] = {
        {WEND_LINK_ON | WEND_LINK_ORDER, ""},
        {WEND_LINK_ON | WEND_LINK_MNEMONICS, "t1"},
        {WEND_LINK_ON | WEND_LINK_PROPERTIES, "t2"},
        {WEND_LINK_MNEMONICS | WEND_LINK_PROPERTIES, ""},
    };
    // Each case uses its own name, so one passed on by an earlier case can't be mistaken for the
    // expected one.
    const char* names[] = {"t0", "t1", "t2", "t3"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Empties the twin first. Without this the last case, which expects no name, would still
        // read the "t2" of the case before.
        ASSERT_TRUE(shown->set_node_mnemonics_table_name(0, ""));
        ASSERT_TRUE(trigger->link_group_node(0, cases[i].link));
        EXPECT_TRUE(trigger->set_node_mnemonics_table_name(0, names[i]));
        EXPECT_STREQ(shown->get_node_mnemonics_table_name(0), cases[i].twin);
    }
}

// The tables, in order, with widths and entries.
std::string describe(const WEND_DATA_MNEMONICS* tables)
{
    // Gives text such as "kept/2: 10=b 11=c; ", the pattern before the name. Tests compare these
    // strings whole, so a change of the format has to be made in their literals too.
    std::string text;
    for (int t = 0; t < tables->get_num_tables(); ++t) {
        const WEND_DATA_MNEMONICS_TABLE* table = tables->get_table(t);
        text += std::string(table->get_name()) + "/" + std::to_string(table->get_width()) + ":";
        // The index forms of get_value and get_first_symbol read entry e itself. The look-ups by
        // text aren't used here; lookup_faults checks those.
        for (int e = 0; e < table->get_num_entries(); ++e)
            text += std::string(" ") + table->get_value(e) + "=" + table->get_first_symbol(e);
        text += "; ";
    }
    return text;
}

// Where a table's look-ups disagree with a plain walk over its entries in order: every name's
// first pattern, and the first entry matching each value of the table's width over "01X" (an X
// in an entry's pattern matches any character). Empty when they all agree.
std::string lookup_faults(const WEND_DATA_MNEMONICS_TABLE* table)
{
    const int count = table->get_num_entries();
    const int width = table->get_width();
    // The extra name checks a miss as well. It needs no special care: should a table hold an entry
    // of that name, the walk would find it and expect its pattern.
    std::vector<std::string> names{"absent"};
    for (int e = 0; e < count; ++e)
        names.push_back(table->get_entry_name(e));
    for (const std::string& name : names) {
        // The walk stops at the first entry of the name, which is the rule the look-up must follow
        // when names repeat.
        const char* expected = nullptr;
        for (int e = 0; e < count && expected == nullptr; ++e)
            if (name == table->get_entry_name(e))
                expected = table->get_entry_pattern(e);
        const char* found = table->get_value(name.c_str());
        // The first half settles the cases where just one side is null. The second half is
        // therefore reached with both null or both set, and no string is built from a null
        // pointer.
        if ((expected == nullptr) != (found == nullptr) || (expected && std::string(expected) != found))
            return "get_value(" + name + ")";
    }
    std::vector<std::string> values;
    // Up to width 4 every value can be tried, at most 3 * 3 * 3 * 3 = 81. At width 8 there would
    // be 6561, each walked over all entries, so wider tables are asked only for the patterns they
    // hold.
    if (width <= 4) {
        int all = 1;
        for (int b = 0; b < width; ++b)
            all *= 3;
        for (int n = 0; n < all; ++n) {
            std::string value;
            // Reads n as a number in base 3, lowest digit first. For width 2, n = 5 gives 5 % 3 =
            // 2, an X, then 5 / 3 = 1, a 1: "X1".
            for (int b = 0, rest = n; b < width; ++b, rest /= 3)
                value += "01X"[rest % 3];
            values.push_back(value);
        }
    } else {
        for (int e = 0; e < count; ++e)
            values.push_back(table->get_entry_pattern(e));
    }
    for (const std::string& value : values) {
        const char* expected = nullptr;
        for (int e = 0; e < count && expected == nullptr; ++e) {
            const std::string pattern = table->get_entry_pattern(e);
            // The X works in one direction only. Pattern 0X matches the value 00, but pattern 00
            // doesn't match the value 0X, since an X in the value equals nothing but an X in the
            // pattern.
            bool match = pattern.size() == value.size();
            for (size_t k = 0; k < value.size() && match; ++k)
                match = pattern[k] == value[k] || pattern[k] == 'X' || pattern[k] == 'x';
            if (match)
                expected = table->get_entry_name(e);
        }
        const char* found = table->get_first_symbol(value.c_str());
        // The same null test as for the names: a hit on one side and a miss on the other is a
        // fault in itself.
        if ((expected == nullptr) != (found == nullptr) || (expected && std::string(expected) != found))
            return "get_first_symbol(" + value + ")";
    }
    return "";
}

std::string entries_of(const WEND_DATA_MNEMONICS_TABLE* table)
{
    // Only the entries, in order, as in "00=a 00=b". Name and width are left out, so two tables
    // with different names can be compared.
    std::string text;
    for (int e = 0; e < table->get_num_entries(); ++e)
        text += std::string(text.empty() ? "" : " ") + table->get_entry_pattern(e) + "=" + table->get_entry_name(e);
    return text;
}

// Files each change as a step of the instance, then undoes every step and redoes every one:
// at each point the tables read as after that step and their look-ups agree with their
// entries. `undone` runs once every step is undone. Returns the tables after each step.
std::vector<std::string> step_undo_redo(WEND_TX_INSTANCE* instance, WEND_DATA_MNEMONICS* tables,
                                        const std::vector<std::function<void()>>& steps,
                                        const std::function<void()>& undone = {})
{
    // Joins the faults of every table in the collection, so a step that damages the look-ups of a
    // table it didn't touch is noticed too.
    auto lookups = [tables] {
        std::string faults;
        for (int t = 0; t < tables->get_num_tables(); ++t)
            faults += lookup_faults(tables->get_table(t));
        return faults;
    };
    // states[0] is taken before the first step and states[k] after step k, so there is one more
    // state than there are steps.
    std::vector<std::string> states{describe(tables)};
    for (const auto& step : steps) {
        // EXPECT is used throughout because the ASSERT macros return without a value, which a
        // function returning the states can't do.
        EXPECT_TRUE(instance->begin_action());
        // An ASSERT failing inside a step leaves only that step's lambda. end_action still runs,
        // so the instance isn't left with an open step.
        step();
        EXPECT_TRUE(instance->end_action());
        states.push_back(describe(tables));
        EXPECT_EQ(lookups(), "");
    }
    // Undoing step at must give the state before it, states[at - 1]. The index is unsigned, so the
    // loop ends at 0 instead of counting below it.
    for (size_t at = states.size() - 1; at > 0; --at) {
        SCOPED_TRACE(at);
        EXPECT_TRUE(instance->undo());
        EXPECT_EQ(describe(tables), states[at - 1]);
        EXPECT_EQ(lookups(), "");
    }
    // Holds only if the instance had nothing to undo when the function was called. Callers
    // therefore build their starting tables outside any step.
    EXPECT_FALSE(instance->is_undo_available());
    if (undone)
        undone();
    // Redo runs after everything was undone and has to pass through the same states in the order
    // the steps were first made.
    for (size_t at = 1; at < states.size(); ++at) {
        SCOPED_TRACE(at);
        EXPECT_TRUE(instance->redo());
        EXPECT_EQ(describe(tables), states[at]);
        EXPECT_EQ(lookups(), "");
    }
    return states;
}

// Every public change of a listed table tells its collection first, once, with the span it
// replaces; a refused change or one that changes nothing tells nobody and changes nothing.
// After each change every look-up answers as a walk over the entries does.
TEST(Mnemonics, EachChangeOfATableTellsItsSpanAndKeepsTheLookUpsRight)
{
    WEND_DATA_MNEMONICS tables;
    std::vector<std::string> told;
    // The hook writes a table's change as its name, the first index, the entries replaced and the
    // entries put in. "t 1,1,1" is entry 1 replaced by one, "t 0,1,0" the first entry removed. A
    // null table stands for a change of the list itself.
    tables.set_change_hook([&](const WEND_DATA_MNEMONICS_TABLE* table, const WEND_DATA_MNEMONICS_CHANGE& change) {
        told.push_back(table == nullptr ? std::string("list")
                                        : std::string(table->get_name()) + " " + std::to_string(change.at) + "," +
                                              std::to_string(change.count) + "," + std::to_string(change.added));
    });
    WEND_DATA_MNEMONICS_TABLE* t = tables.create_table("t", 2);
    ASSERT_NE(t, nullptr);
    WEND_DATA_MNEMONICS_TABLE wide("wide", 3);
    ASSERT_TRUE(wide.add_entry("w0", "000") && wide.add_entry("w1", "1X1"));
    // Declared outside the cases because two of them share it: the first exchange fills it, and
    // the second hands it back to return to the earlier content.
    WEND_DATA_MNEMONICS_TABLE::SPLICE held;  // what an exchange handed back
    struct CASE {
        const char* what;
        std::function<bool()> change;
        bool result;
        const char* told;     // the span told; "" for none
        const char* entries;  // the table afterwards
    };
    // The cases run on one table, each starting from the entries the case before left. Moving,
    // adding or dropping one changes the indexes and the expected text of those after it. Where
    // the result is false, the expected entries repeat the previous row's.
    const CASE cases[] = {
        {"added", [&] { return t->add_entry("a", "00"); }, true, "t 0,0,1", "00=a"},
        {"added, same pattern", [&] { return t->add_entry("b", "00"); }, true, "t 1,0,1", "00=a 00=b"},
        {"added, same name", [&] { return t->add_entry("a", "10"); }, true, "t 2,0,1", "00=a 00=b 10=a"},
        {"added, don't care", [&] { return t->add_entry("c", "X1"); }, true, "t 3,0,1", "00=a 00=b 10=a X1=c"},
        {"renamed, first of its name", [&] { return t->set_entry(0, "e", "00"); }, true, "t 0,1,1",
         "00=e 00=b 10=a X1=c"},
        {"new pattern, first of its pattern", [&] { return t->set_entry(0, "e", "11"); }, true, "t 0,1,1",
         "11=e 00=b 10=a X1=c"},
        {"named as a later entry", [&] { return t->set_entry(1, "a", "0X"); }, true, "t 1,1,1",
         "11=e 0X=a 10=a X1=c"},
        {"don't care taken away", [&] { return t->set_entry(3, "c", "01"); }, true, "t 3,1,1",
         "11=e 0X=a 10=a 01=c"},
        {"inserted first", [&] { return t->insert_entry(0, "z", "01"); }, true, "t 0,0,1",
         "01=z 11=e 0X=a 10=a 01=c"},
        {"inserted in the middle", [&] { return t->insert_entry(2, "y", "XX"); }, true, "t 2,0,1",
         "01=z 11=e XX=y 0X=a 10=a 01=c"},
        {"removed first", [&] { return t->remove_entry(0); }, true, "t 0,1,0", "11=e XX=y 0X=a 10=a 01=c"},
        {"removed last", [&] { return t->remove_entry(4); }, true, "t 4,1,0", "11=e XX=y 0X=a 10=a"},
        {"the same again", [&] { return t->set_entry(1, "y", "XX"); }, true, "", "11=e XX=y 0X=a 10=a"},
        {"set outside", [&] { return t->set_entry(4, "q", "00"); }, false, "", "11=e XX=y 0X=a 10=a"},
        {"set, other width", [&] { return t->set_entry(0, "q", "000"); }, false, "", "11=e XX=y 0X=a 10=a"},
        {"inserted outside", [&] { return t->insert_entry(5, "q", "00"); }, false, "", "11=e XX=y 0X=a 10=a"},
        {"inserted before the first", [&] { return t->insert_entry(-1, "q", "00"); }, false, "",
         "11=e XX=y 0X=a 10=a"},
        {"removed outside", [&] { return t->remove_entry(4); }, false, "", "11=e XX=y 0X=a 10=a"},
        {"added, other width", [&] { return t->add_entry("q", "0"); }, false, "", "11=e XX=y 0X=a 10=a"},
        {"other width for part of the table",
         [&] {
             // The fields are first index, entries replaced, width and new entries. This would put
             // one three-character entry beside three of two characters, so it is refused; the
             // width may change only when the whole table is replaced, as the exchanges further
             // down do.
             WEND_DATA_MNEMONICS_TABLE::SPLICE part{0, 1, 3, {{"q", "000"}}};
             return t->exchange(part);
         },
         false, "", "11=e XX=y 0X=a 10=a"},
        {"span past the entries",
         [&] {
             // The table holds entries 0 to 3. A span of two from index 3 would need an entry 4,
             // so nothing is removed, not even the part that exists.
             WEND_DATA_MNEMONICS_TABLE::SPLICE past{3, 2, 2, {}};
             return t->exchange(past);
         },
         false, "", "11=e XX=y 0X=a 10=a"},
        {"cloned from a wider table", [&] { t->clone(wide); return t->get_width() == 3; }, true, "t 0,4,2",
         "000=w0 1X1=w1"},
        {"exchanged for the entries it had",
         [&] {
             // Replaces the two entries of width 3 by four of width 2. Afterwards held describes
             // the way back: a span of 4 to replace, width 3 and the two entries taken out.
             // Passing it in again therefore reverses the exchange.
             held = {0, 2, 2, {{"e", "11"}, {"y", "XX"}, {"a", "0X"}, {"a", "10"}}};
             return t->exchange(held) && held.count == 4 && held.width == 3 && held.entries.size() == 2;
         },
         true, "t 0,2,4", "11=e XX=y 0X=a 10=a"},
        {"exchanged back", [&] { return t->exchange(held) && t->get_width() == 3; }, true, "t 0,4,2",
         "000=w0 1X1=w1"},
        {"list swapped",
         [&] {
             // The first swap leaves the collection with the empty list and the second brings its
             // own back. The table must still be the same object, since the later checks go on
             // using t.
             WEND_DATA_MNEMONICS::TABLES others;
             tables.swap_tables(others);
             tables.swap_tables(others);
             return tables.find_table("t") == t;
         },
         true, "list", "000=w0 1X1=w1"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each change, which also drops what creating the table reported before the
        // first case.
        told.clear();
        EXPECT_EQ(c.change(), c.result);
        const std::string expected_told = c.told;
        // This case swaps twice, so the list change is told twice. Each other case expects one
        // report or, with an empty text, none.
        if (expected_told == "list")
            EXPECT_EQ(told, std::vector<std::string>({"list", "list"}));
        else
            EXPECT_EQ(told, expected_told.empty() ? std::vector<std::string>() : std::vector<std::string>{c.told});
        EXPECT_EQ(entries_of(t), c.entries);
        EXPECT_EQ(lookup_faults(t), "");
    }
}

// Many changes of single entries in a table of repeated names and patterns: each leaves the
// look-ups as a walk over the entries answers them.
TEST(Mnemonics, ManyEntryChangesAmongRepeatedNamesAndPatternsKeepTheLookUpsRight)
{
    WEND_DATA_MNEMONICS_TABLE table("t", 3);
    // A fixed seed makes each run repeat the same changes, so a failing step can be reached again.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        // Unsigned arithmetic wraps at 32 bits, which is defined behaviour and part of the
        // generator. The lowest 8 bits are shifted out because they repeat quickly in a generator
        // of this kind.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    // Twelve names and 27 possible patterns over 150 entries make repeats certain, so changing the
    // first of a name often has to bring a later entry forward.
    auto name = [&] { return "n" + std::to_string(next(12)); };
    auto pattern = [&] {
        std::string p;
        for (int b = 0; b < 3; ++b)
            p += "01X"[next(3)];
        return p;
    };
    for (int e = 0; e < 150; ++e)
        ASSERT_TRUE(table.add_entry(name(), pattern()));
    for (int op = 0; op < 600; ++op) {
        SCOPED_TRACE(op);
        const int count = table.get_num_entries();
        // One draw in five inserts, one removes and the other three replace an entry, so the table
        // stays near its starting size. An insertion may also land at count, behind the last
        // entry.
        switch (next(5)) {
        case 0:
            ASSERT_TRUE(table.insert_entry(static_cast<int>(next(static_cast<uint32_t>(count) + 1)), name(), pattern()));
            break;
        case 1:
            // The test for an empty table must come first: next(0) would take a remainder by zero.
            ASSERT_TRUE(count == 0 || table.remove_entry(static_cast<int>(next(static_cast<uint32_t>(count)))));
            break;
        default:
            ASSERT_TRUE(count == 0 || table.set_entry(static_cast<int>(next(static_cast<uint32_t>(count))), name(), pattern()));
        }
        // Checked after each change and not once at the end, so the trace names the first change
        // that broke a look-up.
        ASSERT_EQ(lookup_faults(&table), "");
    }
}

// Entries piled up at one place (new ones before the last one put there, and after it), and
// changes at the ends and across a table of several thousand entries: each keeps the order the
// test's own list gives and the look-ups a walk over the entries answers.
TEST(Mnemonics, EntriesPiledAtOnePlaceAndSpreadOverALargeTableKeepTheirOrderAndLookUps)
{
    WEND_DATA_MNEMONICS_TABLE table("t", 4);
    // A plain vector that receives the same changes as the table. It decides the right order, so
    // each change has to go to both.
    std::vector<std::pair<std::string, std::string>> expected;  // pattern, name
    auto pattern = [](int n) {
        std::string p;
        // The index into "01X" is bit b of n, plus one where n % 7 equals b. For n = 10 the bits
        // are 1010 and 10 % 7 is 3, so the top bit becomes an X: X010. With a remainder of 4 to 6
        // the bits stay as they are: 4 gives 0100.
        for (int b = 3; b >= 0; --b)
            p += "01X"[(n >> b & 1) + (n % 7 == b ? 1 : 0)];
        return p;
    };
    for (int e = 0; e < 5000; ++e) {
        // Forty names over 5000 entries give each name 125 entries spread through the whole table.
        const std::string name = "v" + std::to_string(e % 40);
        ASSERT_TRUE(table.add_entry(name, pattern(e)));
        expected.emplace_back(pattern(e), name);
    }
    // The table is changed first. If it refuses, the lambda returns before the vector is touched.
    auto insert = [&](int at, int n) {
        const std::string name = "p" + std::to_string(n % 45);
        ASSERT_TRUE(table.insert_entry(at, name, pattern(n)));
        expected.insert(expected.begin() + at, {pattern(n), name});
    };
    auto remove = [&](int at) {
        ASSERT_TRUE(table.remove_entry(at));
        expected.erase(expected.begin() + at);
    };
    // The cases follow one another on the same table. It grows from 5000 to 5600 entries in the
    // first three, falls to 4700 in the fourth and ends the last with 4700 again.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"before the last one put there", [&] { for (int n = 0; n < 200; ++n) insert(7, n); }},
        {"after the last one put there", [&] { for (int n = 0; n < 200; ++n) insert(3000 + n, n); }},
        {"at the front and the end", [&] {
             for (int n = 0; n < 100; ++n) {
                 insert(0, n);
                 // The index is that of the last entry, so the new one goes in just before it and
                 // the old last entry stays last.
                 insert(static_cast<int>(expected.size()) - 1, n);
             }
         }},
        {"out again from the front, the middle and the end", [&] {
             // Each place is worked out after the removal before it, because the size has already
             // dropped by then.
             for (int n = 0; n < 300; ++n) {
                 remove(0);
                 remove(static_cast<int>(expected.size()) / 2);
                 remove(static_cast<int>(expected.size()) - 1);
             }
         }},
        {"in and out across the table", [&] {
             // The multipliers make the places jump about. Starting from 4700 entries, n = 1
             // inserts at 7919 % 4700 = 3219 and n = 2 at 1738. The size is read anew for the
             // removal, which sees one entry more.
             for (int n = 0; n < 400; ++n) {
                 insert((n * 7919) % static_cast<int>(expected.size()), n);
                 remove((n * 104729) % static_cast<int>(expected.size()));
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_EQ(table.get_num_entries(), static_cast<int>(expected.size()));
        for (size_t e = 0; e < expected.size(); ++e) {
            ASSERT_EQ(table.get_entry_pattern(static_cast<int>(e)), expected[e].first) << e;
            ASSERT_EQ(table.get_entry_name(static_cast<int>(e)), expected[e].second) << e;
        }
        EXPECT_EQ(lookup_faults(&table), "");
    }
    // A copy reads as its source.
    const WEND_DATA_MNEMONICS_TABLE copy(table);
    EXPECT_EQ(entries_of(&copy), entries_of(&table));
    EXPECT_EQ(lookup_faults(&copy), "");
}

// Steps changing single entries of a large table, one change or several to a step, are undone
// and redone exactly, the look-ups with them.
TEST_F(Binding, StepsChangingEntriesOfATableAreUndoneAndRedoneExactly)
{
    WEND_DATA_MNEMONICS* tables = session.get_data_session()->get_mnemonics();
    // Filled before the first step is opened, so undoing every step leads back to this full table
    // and not to an empty list.
    WEND_DATA_MNEMONICS_TABLE* big = counting_table(tables);
    ASSERT_NE(big, nullptr);
    // Indexes refer to the table as the earlier steps left it. Once "front" with its eight X is at
    // index 0 it answers every look-up by pattern, until the step with five changes removes it;
    // undoing has to bring that back.
    const std::vector<std::function<void()>> steps = {
        [&] { ASSERT_TRUE(big->set_entry(3, "renamed", "00000011")); },
        [&] { ASSERT_TRUE(big->set_entry(200, "v200", "0000001X")); },
        [&] { ASSERT_TRUE(big->set_entry(5, "v3", "11111111")); },
        [&] { ASSERT_TRUE(big->insert_entry(0, "front", "XXXXXXXX")); },
        [&] { ASSERT_TRUE(big->remove_entry(100)); },
        [&] {
            // Entry 10 is v9 here, since "front" moved the others up by one. It changes twice in
            // this step, so undo must go back past "ten" to v9.
            ASSERT_TRUE(big->set_entry(10, "ten", "00001010"));
            ASSERT_TRUE(big->set_entry(10, "ten again", "0000101X"));
            ASSERT_TRUE(big->insert_entry(50, "v3", "00000011"));
            ASSERT_TRUE(big->remove_entry(0));
            ASSERT_TRUE(big->add_entry("last", "11111111"));
        },
        [&] { ASSERT_TRUE(big->remove_entry(big->get_num_entries() - 1)); },
    };
    step_undo_redo(instance, tables, steps);
    // The caller's pointer stays good: undo and redo change the table's entries without replacing
    // the table.
    EXPECT_EQ(tables->find_table("big"), big);
}

// Every kind of table change inside a step comes back whole with the step's rows, the
// same way each time; the tables keep working (look-ups, later changes) after a replay.
TEST_F(Binding, TableChangesOfAStepAreUndoneAndRedoneWithItsRows)
{
    WEND_DATA_MNEMONICS* tables = session.get_data_session()->get_mnemonics();
    WEND_DATA_MNEMONICS source;
    WEND_DATA_MNEMONICS_TABLE* from = source.create_table("from", 1);
    ASSERT_TRUE(from->add_entry("on", "1"));
    ASSERT_TRUE(tables->create_table("old", 2)->add_entry("a", "01"));
    ASSERT_TRUE(tables->create_table("kept", 2)->add_entry("b", "10"));
    // The tables made so far belong to no step. Marking the session unmodified here lets the undo
    // below show that it returns to this mark.
    session.set_modified(false);
    const std::string before = describe(tables);

    ASSERT_TRUE(instance->begin_action());
    // The step mixes a deletion, new tables, a changed table, a clone and a row's binding, so undo
    // has to restore both the tables and the rows together.
    ASSERT_TRUE(tables->delete_table(tables->find_table("old")));
    WEND_DATA_MNEMONICS_TABLE* made = tables->create_table("new", 2);
    ASSERT_TRUE(made->add_entry("IDLE", "01"));
    ASSERT_TRUE(made->add_entry("RUN", "10"));
    ASSERT_TRUE(tables->find_table("kept")->add_entry("c", "11"));
    // A table created with width 0 takes the width of its source, here 1. The source belongs to
    // another collection.
    tables->create_table("copy", 0)->clone(*from);
    ASSERT_TRUE(trigger->set_node_mnemonics_table_name(0, "new"));
    ASSERT_TRUE(instance->end_action());
    const std::string after = describe(tables);
    EXPECT_EQ(after, "kept/2: 10=b 11=c; new/2: 01=IDLE 10=RUN; copy/1: 1=on; ");
    EXPECT_TRUE(session.is_modified());

    // The second round starts from what a redo produced and not from the original changes, so a
    // replay that loses something shows there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(instance->undo());
        EXPECT_EQ(describe(tables), before);
        EXPECT_STREQ(trigger->get_node_mnemonics_table_name(0), "");
        EXPECT_FALSE(session.is_modified());
        EXPECT_FALSE(instance->is_undo_available());
        ASSERT_TRUE(instance->redo());
        EXPECT_EQ(describe(tables), after);
        EXPECT_STREQ(trigger->get_node_mnemonics_table_name(0), "new");
        EXPECT_STREQ(tables->find_table("new")->get_first_symbol("10"), "RUN");
    }
    // A replayed table is the collection's own: a later step keeps it as it was too.
    ASSERT_TRUE(instance->begin_action());
    ASSERT_TRUE(tables->find_table("new")->add_entry("DONE", "11"));
    ASSERT_TRUE(instance->end_action());
    // The first undo takes back only "DONE". The second takes back the large step, which must
    // still be intact after the later one.
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(describe(tables), after);
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(describe(tables), before);
}

// The tables are shared by the instances: a table step of one is taken back from any, and only
// after the later steps of every instance, as a change of the instance list is.
TEST_F(Binding, ATableStepIsTakenBackAfterTheLaterStepsOfEveryInstance)
{
    WEND_DATA_MNEMONICS* tables = session.get_data_session()->get_mnemonics();
    // The new instance gets index 1, which is used below to reach it and its signal set.
    ASSERT_EQ(session.create_lumascope_instance("second"), 1);
    WEND_TX_INSTANCE* second = session.get_instance_at(1);
    instance->begin_action();
    ASSERT_NE(tables->create_table("t", 1), nullptr);
    instance->end_action();
    second->begin_action();
    // This step touches no table, yet because it is later than the table step it holds that one
    // back.
    ASSERT_TRUE(session.get_signal_set_at(1)->set_sample_depth(512));
    second->end_action();

    // The first instance's only step is the table step, so it has nothing to undo for now.
    // held_back_by names the instance whose step must go first.
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_EQ(session.held_back_by(instance, false), std::vector<WEND_TX_INSTANCE*>{second});
    ASSERT_TRUE(second->undo());
    EXPECT_NE(tables->find_table("t"), nullptr);
    EXPECT_TRUE(session.held_back_by(instance, false).empty());
    // The second call on the same instance has no step of its own left and takes back the table
    // step the first instance made.
    ASSERT_TRUE(second->undo());
    EXPECT_EQ(tables->find_table("t"), nullptr);
    ASSERT_TRUE(instance->redo());
    EXPECT_NE(tables->find_table("t"), nullptr);
}

// A change of the tables that no step holds marks the session, and no kept step may put older
// tables over it afterwards.
TEST_F(Binding, ATableChangeOutsideAStepEndsTheTableStepsKept)
{
    WEND_DATA_MNEMONICS* tables = session.get_data_session()->get_mnemonics();
    instance->begin_action();
    ASSERT_NE(tables->create_table("t", 1), nullptr);
    instance->end_action();
    session.set_modified(false);
    // No step is open here, so nothing records the addition. Undoing the kept step would remove
    // the table together with the entry x.
    ASSERT_TRUE(tables->find_table("t")->add_entry("x", "1"));
    EXPECT_TRUE(session.is_modified());
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_EQ(describe(tables), "t/1: 1=x; ");
    // A table of no collection tells nobody.
    WEND_DATA_MNEMONICS_TABLE loose("loose", 1);
    session.set_modified(false);
    ASSERT_TRUE(loose.add_entry("y", "0"));
    EXPECT_FALSE(session.is_modified());
}

// Steps that each change one table among many, or the list itself, come back exactly,
// one by one in both directions; a table the caller holds reads what it held at each point.
TEST_F(Binding, StepsChangingOneTableAmongManyAreUndoneAndRedoneExactly)
{
    WEND_DATA_MNEMONICS* tables = session.get_data_session()->get_mnemonics();
    // The large table is changed by none of the steps, so it must read the same after each of
    // them.
    WEND_DATA_MNEMONICS_TABLE* big = counting_table(tables);
    ASSERT_NE(big, nullptr);
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(tables->create_table(name, 2)->add_entry(std::string(name) + "0", "00"));
    WEND_DATA_MNEMONICS_TABLE* a = tables->find_table("a");
    // Deleting "b" and creating it again moves it to the end of the list, behind "c". Cloning it
    // then gives "c" width 1 and drops its old entry, so undo must restore places and widths as
    // well as entries.
    const std::vector<std::function<void()>> steps = {
        [&] { ASSERT_TRUE(a->add_entry("a1", "01")); },
        [&] { ASSERT_TRUE(tables->find_table("b")->add_entry("b1", "11")); },
        [&] { ASSERT_TRUE(tables->delete_table(tables->find_table("b"))); },
        [&] { ASSERT_TRUE(tables->create_table("b", 1)->add_entry("on", "1")); },
        [&] { tables->find_table("c")->clone(*tables->find_table("b")); },
        [&] { ASSERT_TRUE(a->add_entry("a2", "10")); },
    };
    // The callback runs with every step undone. The pointer a must still be the listed table and
    // hold just the entry a0 it started with.
    const std::vector<std::string> states = step_undo_redo(instance, tables, steps, [&] {
        EXPECT_EQ(tables->find_table("a"), a);
        EXPECT_EQ(a->get_num_entries(), 1);
        EXPECT_EQ(tables->find_table("big"), big);
    });
    // "big/8:" is six characters long, so the cut takes the entries of the large table from the
    // first state, up to its semicolon. The rest is the order after the deletion: a, c, then the
    // new b.
    EXPECT_EQ(states.back(), "big/8:" + states.front().substr(6, states.front().find(';') - 6) +
                                 "; a/2: 00=a0 01=a1 10=a2; c/1: 1=on; b/1: 1=on; ");
    EXPECT_STREQ(a->get_first_symbol("10"), "a2");
    EXPECT_STREQ(big->get_first_symbol("11111111"), "v255");
}

// A copy of a session's table is nobody's: changing it leaves the session unmarked, its
// steps kept and its table as it was.
TEST_F(Binding, AScratchCopyOfATableChangedOnItsOwnLeavesTheSessionAlone)
{
    WEND_DATA_MNEMONICS* tables = session.get_data_session()->get_mnemonics();
    instance->begin_action();
    ASSERT_TRUE(tables->create_table("t", 1)->add_entry("x", "1"));
    instance->end_action();
    session.set_modified(false);

    // The copy takes the entries but not the tie to the collection, so its changes reach no
    // session.
    WEND_DATA_MNEMONICS_TABLE scratch(*tables->find_table("t"));
    ASSERT_TRUE(scratch.add_entry("y", "0"));
    // Cloning from the session's table only reads it. The copy drops y and is back to one entry.
    scratch.clone(*tables->find_table("t"));
    EXPECT_EQ(scratch.get_num_entries(), 1);
    EXPECT_FALSE(session.is_modified());
    EXPECT_EQ(describe(tables), "t/1: 1=x; ");
    // Had a change of the copy been reported, the kept table step would have ended, as a table
    // change outside a step does.
    ASSERT_TRUE(instance->is_undo_available());
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(describe(tables), "");
}

TEST_F(Binding, TheNameIsSavedAndReadBack)
{
    // The name has spaces, brackets and the characters < & >, which must come back from the file
    // exactly. No table of that name exists, and the binding is kept all the same.
    ASSERT_TRUE(trigger->set_node_mnemonics_table_name(0, "state_table (1) <&>"));
    const QString first = QDir(dir.path()).filePath("first.lmq");
    const QString second = QDir(dir.path()).filePath("second.lmq");
    ASSERT_TRUE(session.save_session(first.toLocal8Bit().constData())) << session.get_last_error();
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(first.toLocal8Bit().constData())) << reopened.get_last_error();
    EXPECT_STREQ(reopened.get_trigger_at(0)->get_node_mnemonics_table_name(0), "state_table (1) <&>");
    // The binding is saved for each list by itself: only the trigger's group had a name, so the
    // signal set's reads back empty.
    EXPECT_STREQ(reopened.get_signal_set_at(0)->get_node_mnemonics_table_name(0), "");
    ASSERT_TRUE(reopened.save_session(second.toLocal8Bit().constData()));
    // Saving what was read must give the same content as the first save, so anything lost or
    // reordered on the way in or out shows up.
    EXPECT_EQ(read_all(first), read_all(second));
}

} // namespace

namespace {

TEST(Mnemonics, AWidthZeroTableTakesAnotherByCloneAndIsSavedAndReadBack)
{
    QTemporaryDir dir;
    WEND_TX_SESSION session(new TEST_OBJECT, true);
    const QString path = QDir(dir.path()).filePath("z.lmq");
    ASSERT_TRUE(session.create_session(path.toLocal8Bit().constData()));
    WEND_DATA_MNEMONICS* tables = session.get_data_session()->get_mnemonics();
    // A negative width is refused, while 0 is allowed and makes a table that takes no entry until
    // a clone gives it a width.
    EXPECT_EQ(tables->create_table("neg", -1), nullptr);
    WEND_DATA_MNEMONICS_TABLE* empty = tables->create_table("empty", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->add_entry("x", "0"));
    WEND_DATA_MNEMONICS_TABLE* copy = tables->create_table("copy", 0);
    WEND_DATA_MNEMONICS source;
    WEND_DATA_MNEMONICS_TABLE* from = source.create_table("from", 3);
    ASSERT_TRUE(from->add_entry("one", "001"));
    ASSERT_TRUE(from->add_entry("two", "010"));
    copy->clone(*from);
    copy->clone(*copy);  // itself: no change
    EXPECT_STREQ(copy->get_name(), "copy");
    EXPECT_EQ(copy->get_width(), 3);
    ASSERT_EQ(copy->get_num_entries(), 2);
    EXPECT_STREQ(copy->get_value(1), "010");
    // The literal 0 is an int, so this picks the index form and not the look-up by text. Indexes
    // outside the entries, such as 2 and -1 below, give null.
    EXPECT_STREQ(copy->get_first_symbol(0), "one");
    EXPECT_EQ(copy->get_value(2), nullptr);
    EXPECT_EQ(copy->get_first_symbol(-1), nullptr);
    EXPECT_STREQ(copy->get_first_symbol("010"), "two");
    EXPECT_STREQ(copy->get_value("one"), "001");
    // An earlier entry with X positions decodes a value in the copy as in its source.
    WEND_DATA_MNEMONICS_TABLE* open = source.create_table("open", 2);
    ASSERT_TRUE(open->add_entry("any", "XX"));
    ASSERT_TRUE(open->add_entry("ones", "11"));
    WEND_DATA_MNEMONICS_TABLE* open_copy = source.create_table("open_copy", 0);
    open_copy->clone(*open);
    // "11" has an entry of its own, but XX stands before it and matches too. The clone must keep
    // that order to give the same answer.
    EXPECT_STREQ(open->get_first_symbol("11"), "any");
    EXPECT_STREQ(open_copy->get_first_symbol("11"), "any");
    EXPECT_STREQ(open_copy->get_first_symbol("01"), "any");
    // The copy is its own: the source may go.
    source.delete_table(from);
    // Three characters are accepted because the clone took over width 3, and the entry goes in
    // although the source table is gone.
    EXPECT_TRUE(copy->add_entry("three", "011"));
    EXPECT_EQ(copy->get_num_entries(), 3);

    ASSERT_TRUE(session.save_session(path.toLocal8Bit().constData())) << session.get_last_error();
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path.toLocal8Bit().constData())) << reopened.get_last_error();
    WEND_DATA_MNEMONICS* read = reopened.get_data_session()->get_mnemonics();
    // Only "empty" and "copy" were saved: the negative width made no table, and the source
    // collection isn't part of the session.
    ASSERT_EQ(read->get_num_tables(), 2);
    EXPECT_EQ(read->find_table("empty")->get_width(), 0);
    EXPECT_EQ(read->find_table("copy")->get_num_entries(), 3);
}

TEST(Mnemonics, TheRepositoryClosesTheFirstSessionOfAName)
{
    QTemporaryDir dir;
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    // The repository may hold sessions from elsewhere, so the test compares with the count at its
    // start and expects to leave it unchanged.
    const int before = repository->get_num_sessions();
    const QByteArray name = QDir(dir.path()).filePath("a.lmq").toLocal8Bit();
    WEND_DATA_SESSION* first = repository->create_session(name.constData());
    // A second session under the same name is created beside the first and does not replace it, so
    // the name has to be closed twice.
    WEND_DATA_SESSION* second = repository->create_session(name.constData());
    EXPECT_FALSE(repository->close_session(QDir(dir.path()).filePath("b.lmq").toLocal8Bit().constData()));
    // The cast gives the null pointer a type and so selects the form taking text. Null is answered
    // with false.
    EXPECT_FALSE(repository->close_session(static_cast<const char*>(nullptr)));
    // Another spelling of the same path finds it.
    EXPECT_TRUE(repository->close_session((dir.path() + "/./a.lmq").toLocal8Bit().constData()));
    // One close removes one session, the one created first. The name still leads to the second
    // until that is closed as well.
    EXPECT_EQ(repository->get_session_opened(name.constData()), second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(repository->close_session(name.constData()));
    EXPECT_FALSE(repository->close_session(name.constData()));
    EXPECT_EQ(repository->get_num_sessions(), before);
}

} // namespace
