// Trigger conditions of the rows, bus comparisons, plug-in symbols and the per-level
// settings of a trigger: their rules, undo, the power-up trigger's own conditions and the
// session file.

#include "wendle_test_support.h"

#include "wend_data_global_enum.h"
#include "wend_data_instance.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_data_log.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exercises what a trigger stores per row and per level, on one small tree of rows with a group
// inside a group. The fixture builds the tree and three levels, numbered from 0; the tests then
// address rows by their position in the flattened tree, so moving, copying or deleting a row
// changes the numbers that follow. Edits wrapped in an action can be undone, while edits made
// directly serve as setup. Saved files are opened in a second session to compare what was written
// with what is read.
class ConditionsTest : public ::testing::Test
{
protected:
    // Rows are numbered from top to bottom with a group before its contents, and the row numbers
    // in the tests depend on the tree built here. A change to this setup shifts them.
    void SetUp() override
    {
        ASSERT_TRUE(session.create_session(path("c.lmq").c_str()));
        instance = session.get_instance_at(0);
        trigger = session.get_trigger_at(0);
        // 0 bus: 1 a, 2 b, 3 inner: 4 c ; 5 d
        for (const char* name : {"a", "b", "c", "d"})
            ASSERT_TRUE(trigger->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_POST_FITTING, false));
        // Wraps row 2 alone. The new group takes row 2, which pushes c to row 3 and d to row 4.
        ASSERT_TRUE(trigger->group_node(2, 2, false)); // a, b, [c], d
        // Rows 0 to 3 are now a, b, the inner group and c. Wrapping them puts the outer group at
        // row 0 and moves each row down by one, with c at 4 and d at 5.
        ASSERT_TRUE(trigger->group_node(0, 3, false)); // [a, b, [c]], d
        // The name appears in the trigger text that a later test compares.
        ASSERT_TRUE(trigger->set_group_node_name(0, "bus"));
        ASSERT_TRUE(trigger->set_trigger_level_count(3));
    }

    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }

    // One undoable edit.
    template <class EDIT>
    bool edit(EDIT e)
    {
        // The action is closed before the result is returned, so a refused edit does not leave it
        // open for the next one.
        instance->begin_action();
        const bool result = e();
        instance->end_action();
        return result;
    }

    // Declared before the session so that the directory outlives it.
    QTemporaryDir dir;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
    WEND_TX_INSTANCE* instance = nullptr;
    WEND_TX_TRIGGER* trigger = nullptr;
};

// Leaves and groups accept different sets of conditions: low is refused on the bus, and a
// comparison condition is refused on a leaf. The cases run in order on the same trigger, so an
// entry can depend on the one before it.
TEST_F(ConditionsTest, LeavesTakeBitConditionsAndGroupsGroupConditions)
{
    struct CASE
    {
        int row, condition;
        // The expected return value, which tells whether something changed. The second entry
        // expects false although the row already holds that condition.
        bool stored;
    } cases[] = {
        {1, WEND_CTYPE_HIGH, true},          {1, WEND_CTYPE_HIGH, false}, // unchanged
        {1, 9, false},                       {1, WEND_CTYPE_COMPARE_TRUE, false},
        {1, WEND_CTYPE_NONE_AT_LEVEL, false}, {1, -1, false},
        {0, WEND_CTYPE_LOW, false},          {0, 12, true},
        {0, 18, false},                      {9, WEND_CTYPE_LOW, false}, // no such row
    };
    for (const CASE& c : cases)
        EXPECT_EQ(trigger->set_node_trigger_condition(c.row, 0, c.condition, true), c.stored)
            << c.row << " " << c.condition;
    EXPECT_FALSE(trigger->set_node_trigger_condition(1, 3, WEND_CTYPE_LOW, true)); // level 3 of 3
    EXPECT_FALSE(trigger->set_node_storage_qualifier_condition(1, 3, WEND_CTYPE_LOW, true));
    // The refused entries came after the accepted ones, so these reads show that a refusal
    // overwrites nothing and that level 1 was not touched.
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 0), 12);
    EXPECT_EQ(trigger->get_node_trigger_condition(1, 0), WEND_CTYPE_HIGH);
    EXPECT_EQ(trigger->get_node_trigger_condition(1, 1), WEND_CTYPE_DONT_CARE);
}

// A group has no condition of its own at first and answers with the one its leaves share, nested
// leaves included. A condition set on the group takes precedence until a leaf below it is set.
TEST_F(ConditionsTest, GroupReadsWhatItsLeavesShareAndALeafTakesTheGroupConditionAway)
{
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 1), WEND_CTYPE_DONT_CARE);
    // The three leaves under the bus; row 4 sits in the inner group, so both groups must now read
    // rising edge.
    for (int leaf : {1, 2, 4})
        trigger->set_node_trigger_condition(leaf, 1, WEND_CTYPE_RISING_EDGE, true);
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 1), WEND_CTYPE_RISING_EDGE);
    EXPECT_EQ(trigger->get_node_trigger_condition(3, 1), WEND_CTYPE_RISING_EDGE);
    // Only c changes, so the bus holds two rising edges and one low. With nothing in common it
    // reads disabled, which here means mixed.
    trigger->set_node_trigger_condition(4, 1, WEND_CTYPE_LOW, true);
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 1), WEND_CTYPE_DISABLED); // differ

    ASSERT_TRUE(trigger->set_node_trigger_condition(0, 1, 10, true));
    ASSERT_TRUE(trigger->set_node_trigger_condition(3, 1, 11, true));
    // The inner group reads its own 11, not the low of its only leaf.
    EXPECT_EQ(trigger->get_node_trigger_condition(3, 1), 11);
    // The leaf keeps its condition, yet its groups lose theirs: one change, reported.
    EXPECT_TRUE(trigger->set_node_trigger_condition(4, 1, WEND_CTYPE_LOW, true));
    // With the group conditions gone, the inner group reads its single leaf again, while the bus
    // is back to mixed leaves.
    EXPECT_EQ(trigger->get_node_trigger_condition(3, 1), WEND_CTYPE_LOW);
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 1), WEND_CTYPE_DISABLED);
    // Storage-qualifier conditions are apart.
    EXPECT_TRUE(trigger->set_node_storage_qualifier_condition(4, 2, WEND_CTYPE_FALLING_EDGE, true));
    EXPECT_EQ(trigger->get_node_storage_qualifier_condition(4, 2), WEND_CTYPE_FALLING_EDGE);
    EXPECT_EQ(trigger->get_node_storage_qualifier_condition(4, 1), WEND_CTYPE_DONT_CARE);
}

// The power-up trigger shares the rows but keeps its own conditions, so a write on one side must
// not show on the other.
TEST_F(ConditionsTest, PowerUpViewReadsAndWritesThePowerUpConditions)
{
    trigger->set_node_trigger_condition(1, 0, WEND_CTYPE_HIGH, true);
    // Turning the mode on makes a second trigger available at index 1; asking for it earlier would
    // not give the power-up view.
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_TX_TRIGGER* power_up = session.get_trigger_at(1);
    ASSERT_TRUE(power_up->is_power_up_view());
    // The high set on row 1 of the main trigger is not taken over.
    EXPECT_EQ(power_up->get_node_trigger_condition(1, 0), WEND_CTYPE_DONT_CARE);
    EXPECT_TRUE(power_up->set_node_trigger_condition(1, 0, WEND_CTYPE_RISING_EDGE, true));

    EXPECT_EQ(trigger->get_node_trigger_condition(1, 0), WEND_CTYPE_HIGH);
    // Switches the main trigger object to the power-up conditions. It must then read the rising
    // edge written through the other object, which shows that both reach the same data.
    trigger->set_power_up_view(true);
    EXPECT_EQ(trigger->get_node_trigger_condition(1, 0), WEND_CTYPE_RISING_EDGE);
    trigger->set_power_up_view(false);
}

// A comparison belongs to a group at one level and has two slots, 1 and 2, with an operand and a
// value in each. Enabling it marks the direct leaves of that group as members.
TEST_F(ConditionsTest, ComparisonsLiveOnGroupsAndMarkTheirLeaves)
{
    EXPECT_FALSE(trigger->set_comparison_trigger_enabled(1, 0, true, true)); // a leaf
    EXPECT_TRUE(trigger->set_comparison_trigger_enabled(0, 0, true, true));
    // Enabling it a second time changes nothing and so returns false.
    EXPECT_FALSE(trigger->set_comparison_trigger_enabled(0, 0, true, true));
    EXPECT_TRUE(trigger->is_comparison_enabled(0, 0));
    // An ordinary condition is not an operand, and slot 3 does not exist.
    EXPECT_FALSE(trigger->set_comparison_trigger_operand(0, 0, 1, WEND_CTYPE_DONT_CARE, true));
    EXPECT_FALSE(trigger->set_comparison_trigger_operand(0, 0, 3, WEND_CTYPE_COMPARE_LESS_THAN, true));
    EXPECT_TRUE(trigger->set_comparison_trigger_operand(0, 0, 2, WEND_CTYPE_COMPARE_LESS_THAN, true));
    EXPECT_FALSE(trigger->set_comparison_trigger_value(0, 0, 1, -1, true));
    // The bus has three bits: 7 is its largest value, 8 it cannot hold.
    EXPECT_FALSE(trigger->set_comparison_trigger_value(0, 0, 2, 8, true));
    // The leaves a, b and c give three bits, nested ones counted, so the limit is 2 * 2 * 2 - 1 =
    // 7.
    EXPECT_TRUE(trigger->set_comparison_trigger_value(0, 0, 2, 7, true));
    EXPECT_EQ(trigger->get_comparison_operand(0, 0, 2), WEND_CTYPE_COMPARE_LESS_THAN);
    EXPECT_EQ(trigger->get_comparison_value(0, 0, 2), 7);
    // Members: the leaves directly in the group, at that level only.
    EXPECT_TRUE(trigger->is_comparison_group_member(1, 0));
    EXPECT_TRUE(trigger->is_comparison_group_member(2, 0));
    // Row 4 counts towards the width of the bus but lies in the inner group, so it is not a direct
    // member.
    EXPECT_FALSE(trigger->is_comparison_group_member(4, 0));
    EXPECT_FALSE(trigger->is_comparison_group_member(1, 1));
    EXPECT_FALSE(trigger->is_comparison_group_member(5, 0));
    // The storage-qualifier twin.
    EXPECT_TRUE(trigger->set_storage_qualifier_comparison_trigger_enabled(3, 1, true, true));
    EXPECT_TRUE(trigger->is_storage_qualifier_comparison_group_member(4, 1));
    EXPECT_FALSE(trigger->is_storage_qualifier_comparison_group_member(4, 0));
}

// Conditions and comparisons must follow their row through a move, a copy and a delete, not stay
// at the old row number.
TEST_F(ConditionsTest, ConditionsTravelWithTheirRows)
{
    trigger->set_node_trigger_condition(5, 0, WEND_CTYPE_EITHER_EDGE, true);
    trigger->set_comparison_trigger_enabled(0, 2, true, true);
    // Moves d from row 5 to the top. The bus and its contents shift down by one, to rows 1 to 5.
    ASSERT_EQ(trigger->move_before_node(5, 5, 0, false), 0); // d, [a, b, [c]]
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 0), WEND_CTYPE_EITHER_EDGE);
    EXPECT_TRUE(trigger->is_comparison_enabled(1, 2));
    // Copies the whole bus, rows 1 to 5, in front of row 6, which is the end of the list. The copy
    // starts at row 6 and must bring the comparison of level 2 along.
    ASSERT_GE(trigger->copy_before_node(1, 5, 6, false), 0);
    EXPECT_TRUE(trigger->is_comparison_enabled(6, 2));
    EXPECT_EQ(trigger->delete_node(0, 0), 1);
    // With d deleted the bus is row 0 again. Its leaves have no condition at level 0, so the edge
    // that was stored for d must not show up here.
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 0), WEND_CTYPE_DONT_CARE);
}

// Runs a table of setters through the same cycle of set, undo and redo. The steps share one undo
// history, and their edits stay in place, so an undo must take back just the newest step.
TEST_F(ConditionsTest, EverySetterUndoesAndRedoes)
{
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_TX_TRIGGER* power_up = session.get_trigger_at(1);
    // Gives row 0 the plug-in record that the symbol step writes to.
    ASSERT_TRUE(trigger->set_node_group_display_type(0, WEND_GTYPE_PLUGIN));
    struct STEP
    {
        const char* what;
        std::function<bool()> set;
        // Tells whether the edit is visible; it must be false again after the undo, so a step must
        // pick a value that is not already stored.
        std::function<bool()> done;
    } steps[] = {
        {"condition", [&] { return trigger->set_node_trigger_condition(1, 2, WEND_CTYPE_LOW, true); },
         [&] { return trigger->get_node_trigger_condition(1, 2) == WEND_CTYPE_LOW; }},
        {"power-up condition", [&] { return power_up->set_node_storage_qualifier_condition(5, 0, WEND_CTYPE_HIGH, true); },
         [&] { return power_up->get_node_storage_qualifier_condition(5, 0) == WEND_CTYPE_HIGH; }},
        {"comparison", [&] { return trigger->set_comparison_trigger_value(0, 1, 1, 7, true); },
         [&] { return trigger->get_comparison_value(0, 1, 1) == 7; }},
        {"symbol", [&] { return trigger->get_node_plugin(0)->set_trigger_symbol(1, "ADD"); },
         [&] { return std::string(trigger->get_node_plugin(0)->get_trigger_symbol(1)) == "ADD"; }},
        {"name", [&] { return trigger->set_trigger_level_name(1, "arm"); },
         [&] { return std::string(trigger->get_trigger_level_name(1)) == "arm"; }},
        {"type", [&] { return trigger->set_advanced_trigger(2, WEND_LTYPE_COMPARISON); },
         [&] { return trigger->get_trigger_level_type(2) == WEND_LTYPE_COMPARISON; }},
        {"sq type", [&] { return trigger->set_storage_qualifier_advanced_trigger(1, WEND_LTYPE_BASIC_OR); },
         [&] { return trigger->get_storage_qualifier_level_type(1) == WEND_LTYPE_BASIC_OR; }},
        {"enable", [&] { return trigger->set_pattern_enabled(0, false); },
         [&] { return !trigger->is_pattern_enabled(0); }},
    };
    for (const STEP& step : steps) {
        ASSERT_TRUE(edit(step.set)) << step.what;
        EXPECT_TRUE(step.done()) << step.what;
        ASSERT_TRUE(instance->undo()) << step.what;
        EXPECT_FALSE(step.done()) << step.what;
        ASSERT_TRUE(instance->redo()) << step.what;
        EXPECT_TRUE(step.done()) << step.what;
    }
    // A symbol of the power-up trigger is its own.
    EXPECT_STREQ(power_up->get_node_plugin(0)->get_trigger_symbol(1), "");
    // Row 1 is a leaf without the plug-in display type, so it has no record.
    EXPECT_EQ(trigger->get_node_plugin(1), nullptr);
}

TEST_F(ConditionsTest, LevelCountNamesAndTypes)
{
    // Both 0 and 11 lie outside the allowed counts, and 3 is refused because it is the current
    // count.
    EXPECT_FALSE(trigger->set_trigger_level_count(0));
    EXPECT_FALSE(trigger->set_trigger_level_count(11));
    EXPECT_FALSE(trigger->set_trigger_level_count(3));
    EXPECT_FALSE(trigger->set_advanced_trigger(0, 4));
    // Level numbers start at 0, so with three levels the number 3 is one past the end.
    EXPECT_FALSE(trigger->set_advanced_trigger(3, WEND_LTYPE_BASIC_OR));
    EXPECT_FALSE(trigger->set_trigger_level_name(0, ""));
    // Default names count from 1, so level 2 is condition3.
    EXPECT_STREQ(trigger->get_trigger_level_name(2), "condition3");
    EXPECT_EQ(trigger->get_trigger_level_name(3), nullptr);
    EXPECT_TRUE(trigger->is_pattern_enabled(2));

    // Fills the last level with values that differ from its defaults. These edits are made outside
    // an action, so the later undo takes back only the count.
    trigger->set_trigger_level_name(2, "last");
    trigger->set_advanced_trigger(2, WEND_LTYPE_BASIC_OR);
    trigger->set_node_trigger_condition(1, 2, WEND_CTYPE_LOW, true);
    ASSERT_TRUE(edit([&] { return trigger->set_trigger_level_count(1); }));
    EXPECT_EQ(trigger->get_trigger_level_count(), 1);
    // Shrinking to one level dropped level 2 from view; undoing it must bring back its type, name
    // and condition, not just the number.
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(trigger->get_trigger_level_type(2), WEND_LTYPE_BASIC_OR);
    EXPECT_STREQ(trigger->get_trigger_level_name(2), "last");
    EXPECT_EQ(trigger->get_node_trigger_condition(1, 2), WEND_CTYPE_LOW);
    // Growing over a level gives it a fresh start.
    ASSERT_TRUE(instance->redo());
    // The redo cuts the count to 1 again. Growing it by a plain call, not by undo, must not revive
    // the old values, so level 2 reads Basic AND, condition3 and don't care.
    ASSERT_TRUE(trigger->set_trigger_level_count(3));
    EXPECT_EQ(trigger->get_trigger_level_type(2), WEND_LTYPE_BASIC_AND);
    EXPECT_STREQ(trigger->get_trigger_level_name(2), "condition3");
    EXPECT_EQ(trigger->get_node_trigger_condition(1, 2), WEND_CTYPE_DONT_CARE);
}

// An advanced level needs a root object. The test checks that one exists after the type is set,
// after an undo that restores the level, and after reopening the file.
TEST_F(ConditionsTest, ALevelMadeAdvancedHasItsRootObjectAndSaves)
{
    EXPECT_EQ(trigger->get_trigger_object(1), nullptr);
    ASSERT_TRUE(edit([&] { return trigger->set_advanced_trigger(1, WEND_LTYPE_ADVANCED); }));
    EXPECT_NE(trigger->get_trigger_object(1), nullptr);
    // The storage qualifier has its own level types and root objects; level 0 is used here so that
    // it differs from the trigger's level 1.
    ASSERT_TRUE(edit([&] { return trigger->set_storage_qualifier_advanced_trigger(0, WEND_LTYPE_ADVANCED); }));
    EXPECT_NE(trigger->get_storage_qualifier_trigger_object(0), nullptr);
    // A count that grows back over an advanced level through undo.
    ASSERT_TRUE(edit([&] { return trigger->set_trigger_level_count(1); }));
    ASSERT_TRUE(instance->undo());
    EXPECT_NE(trigger->get_trigger_object(1), nullptr);
    ASSERT_TRUE(session.save_session(path("adv.lmq").c_str())) << session.get_last_error();
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path("adv.lmq").c_str()));
    EXPECT_EQ(reopened.get_trigger_at(0)->get_trigger_level_type(1), WEND_LTYPE_ADVANCED);
    EXPECT_NE(reopened.get_trigger_at(0)->get_trigger_object(1), nullptr);
}

// Spreads settings over different rows and levels, so a value written to the wrong place does not
// read back as correct by chance.
TEST_F(ConditionsTest, EverythingSavesAndReadsBackEqual)
{
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_TX_TRIGGER* power_up = session.get_trigger_at(1);
    // The symbol set further down needs the plug-in record that this display type gives row 0.
    trigger->set_node_group_display_type(0, WEND_GTYPE_PLUGIN);
    trigger->set_node_trigger_condition(1, 1, WEND_CTYPE_HIGH, true);
    trigger->set_node_trigger_condition(3, 2, 15, true);
    trigger->set_node_storage_qualifier_condition(5, 2, WEND_CTYPE_LOW, true);
    power_up->set_node_trigger_condition(2, 0, WEND_CTYPE_RISING_EDGE, true);
    trigger->set_comparison_trigger_enabled(0, 1, true, true);
    trigger->set_comparison_trigger_operand(0, 1, 1, WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO, true);
    trigger->set_comparison_trigger_value(0, 1, 1, 6, true);
    trigger->set_storage_qualifier_comparison_trigger_enabled(3, 0, true, true);
    // The symbol holds characters that XML must escape, so it reads back equal only if writer and
    // reader agree on the escaping.
    trigger->get_node_plugin(0)->set_trigger_symbol(2, "MOV <&>");
    trigger->set_trigger_level_name(0, "arm");
    trigger->set_advanced_trigger(1, WEND_LTYPE_COMPARISON);
    trigger->set_storage_qualifier_advanced_trigger(2, WEND_LTYPE_BASIC_OR);
    trigger->set_pattern_enabled(2, false);
    ASSERT_TRUE(session.save_session(path("first.lmq").c_str())) << session.get_last_error();

    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path("first.lmq").c_str())) << reopened.get_last_error();
    WEND_TX_TRIGGER* t = reopened.get_trigger_at(0);
    EXPECT_EQ(t->get_node_trigger_condition(1, 1), WEND_CTYPE_HIGH);
    EXPECT_EQ(t->get_node_trigger_condition(3, 2), 15);
    EXPECT_EQ(t->get_node_storage_qualifier_condition(5, 2), WEND_CTYPE_LOW);
    EXPECT_EQ(reopened.get_trigger_at(1)->get_node_trigger_condition(2, 0), WEND_CTYPE_RISING_EDGE);
    // The power-up trigger has a rising edge in this same row and level; the main trigger must not
    // receive it.
    EXPECT_EQ(t->get_node_trigger_condition(2, 0), WEND_CTYPE_DONT_CARE);
    EXPECT_TRUE(t->is_comparison_enabled(0, 1));
    EXPECT_EQ(t->get_comparison_operand(0, 1, 1), WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO);
    EXPECT_EQ(t->get_comparison_value(0, 1, 1), 6);
    EXPECT_TRUE(t->is_storage_qualifier_comparison_enabled(3, 0));
    EXPECT_STREQ(t->get_node_plugin(0)->get_trigger_symbol(2), "MOV <&>");
    EXPECT_STREQ(t->get_trigger_level_name(0), "arm");
    EXPECT_EQ(t->get_trigger_level_type(1), WEND_LTYPE_COMPARISON);
    EXPECT_EQ(t->get_storage_qualifier_level_type(2), WEND_LTYPE_BASIC_OR);
    EXPECT_FALSE(t->is_pattern_enabled(2));
    // Saving the reopened session and comparing the bytes covers the settings not read one by one
    // above.
    ASSERT_TRUE(reopened.save_session(path("second.lmq").c_str()));
    EXPECT_EQ(read_all(QString::fromStdString(path("first.lmq"))), read_all(QString::fromStdString(path("second.lmq"))));
}

// Edits the text of a saved file to tell two outcomes apart: a valid operand that does not fit its
// partner only switches the comparison off, while a number that is no operand makes the open fail.
TEST_F(ConditionsTest, AFileComparisonThatFormsNoneReadsSwitchedOffAndBadValuesAreRefused)
{
    trigger->set_comparison_trigger_enabled(0, 0, true, true);
    ASSERT_TRUE(session.save_session(path("c.lmq").c_str()));
    const QString file = QString::fromStdString(path("c.lmq"));
    // Kept unchanged as the starting point for the altered files below. Since replace works in
    // place, those are built from copies.
    const QByteArray good = read_all(file);
    // Makes sure the text to replace is there; otherwise the replacements would do nothing and the
    // good file would be tested again.
    ASSERT_TRUE(good.contains("b=\"23\""));
    // An interval needs an upper bound operand: 20 with 21 forms nothing.
    ASSERT_TRUE(write_all(file, QByteArray(good).replace("b=\"23\"", "b=\"21\"")));
    {
        // The inner scope destroys this session before the file is overwritten again.
        WEND_TX_SESSION reopened(new TEST_OBJECT, true);
        ASSERT_TRUE(reopened.open_session(path("c.lmq").c_str())) << reopened.get_last_error();
        EXPECT_FALSE(reopened.get_trigger_at(0)->is_comparison_enabled(0, 0));
        EXPECT_EQ(reopened.get_trigger_at(0)->get_comparison_operand(0, 0, 2), WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO);
    }
    // One number lies above the operands and one below them.
    for (const char* bad : {"b=\"24\"", "b=\"17\""}) {
        ASSERT_TRUE(write_all(file, QByteArray(good).replace("b=\"23\"", bad)));
        WEND_TX_SESSION reopened(new TEST_OBJECT, true);
        EXPECT_FALSE(reopened.open_session(path("c.lmq").c_str())) << bad;
    }
}

// Checks the conversion between conditions and their text, first for the comparison operators by
// literal and then as a round trip over the whole range.
TEST(WendleGlobalEnum, OperatorTextsBothWays)
{
    // Listed in the order of the enum values, because the loop uses the distance from the first
    // operator as index.
    const char* tokens[] = {">", ">=", "==", "<=", "<"};
    for (int c = WEND_CTYPE_COMPARE_GREATER_THAN; c <= WEND_CTYPE_COMPARE_LESS_THAN; ++c) {
        const auto condition = static_cast<WEND_DATA_TRIGGER_CONDITION>(c);
        EXPECT_STREQ(WEND_DATA_GLOBAL_ENUM::convert_enum_to_string(condition), tokens[c - WEND_CTYPE_COMPARE_GREATER_THAN]);
        EXPECT_EQ(WEND_DATA_GLOBAL_ENUM::convert_string_to_enum(tokens[c - WEND_CTYPE_COMPARE_GREATER_THAN]), condition);
    }
    // The round trip succeeds only if no two conditions share a text.
    for (int c = 0; c <= WEND_CTYPE_LAST; ++c) {
        const auto condition = static_cast<WEND_DATA_TRIGGER_CONDITION>(c);
        EXPECT_EQ(WEND_DATA_GLOBAL_ENUM::convert_string_to_enum(WEND_DATA_GLOBAL_ENUM::convert_enum_to_string(condition)),
                  condition);
    }
    // A text that is not known, the empty one and a null pointer included, gives
    // WEND_CTYPE_NONE_AT_LEVEL. Callers therefore cannot tell that condition from a failed lookup
    // by the result alone.
    for (const char* unknown : {">>", "=<", "", "high"})
        EXPECT_EQ(WEND_DATA_GLOBAL_ENUM::convert_string_to_enum(unknown), WEND_CTYPE_NONE_AT_LEVEL) << unknown;
    EXPECT_EQ(WEND_DATA_GLOBAL_ENUM::convert_string_to_enum(nullptr), WEND_CTYPE_NONE_AT_LEVEL);
    // A number without a text gives an empty string, not a null pointer.
    EXPECT_STREQ(WEND_DATA_GLOBAL_ENUM::convert_enum_to_string(static_cast<WEND_DATA_TRIGGER_CONDITION>(24)), "");
}

// Sets up three levels of different types, finds the trigger by name through the data objects, and
// compares its text line by line.
TEST_F(ConditionsTest, TriggerTextAndFindsByName)
{
    // Row 5 is set before row 4, yet the text lists c before d: the order follows the rows, not
    // the calls.
    trigger->set_node_trigger_condition(5, 0, WEND_CTYPE_HIGH, true);
    trigger->set_node_trigger_condition(4, 0, WEND_CTYPE_RISING_EDGE, true);
    trigger->set_advanced_trigger(1, WEND_LTYPE_COMPARISON);
    trigger->set_comparison_trigger_enabled(0, 1, true, true);
    // The lower value is left alone and reads 0. With at least as lower operand and less than 7 as
    // upper one, the text is the half-open interval [0, 7).
    trigger->set_comparison_trigger_operand(0, 1, 1, WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO, true);
    trigger->set_comparison_trigger_operand(0, 1, 2, WEND_CTYPE_COMPARE_LESS_THAN, true);
    trigger->set_comparison_trigger_value(0, 1, 2, 7, true);
    trigger->set_trigger_level_name(2, "end");
    // No row has a condition at this level, so its text is true, even though the level is an OR.
    trigger->set_advanced_trigger(2, WEND_LTYPE_BASIC_OR);
    WEND_DATA_SESSION* data = session.get_data_session();
    WEND_DATA_INSTANCE* inst = data->find_instance(instance->get_name());
    ASSERT_NE(inst, nullptr);
    WEND_DATA_SIGNAL_SET* set = inst->find_signal_set(inst->get_signal_set_at(0)->get_name());
    ASSERT_NE(set, nullptr);
    WEND_DATA_TRIGGER* found = set->find_trigger(trigger->get_name());
    // The search must return the very object behind the trigger, not an equal one.
    ASSERT_EQ(found, trigger->get_data_trigger());
    // An unknown name and a null name both give a null pointer.
    EXPECT_EQ(data->find_instance("nobody"), nullptr);
    EXPECT_EQ(set->find_trigger(nullptr), nullptr);
    EXPECT_EQ(found->to_string(false), "condition1 (Basic AND): c=R && d=1\n"
                                       "condition2 (Comparison): bus in [0, 7)\n"
                                       "end (Basic OR): true\n");
}

} // namespace

namespace {
// ---- plug-in records, plug-in rows and the static plug-in tables of logs

TEST_F(ConditionsTest, APluginRecordWritesThroughItsRowAndSavesWithoutItsHandle)
{
    // A row has a plug-in record only with this display type. It is set outside an action, so the
    // undos below empty the records but do not remove them.
    ASSERT_TRUE(trigger->set_node_group_display_type(0, WEND_GTYPE_PLUGIN));
    ASSERT_TRUE(trigger->set_node_group_display_type(3, WEND_GTYPE_PLUGIN));
    // Only its address matters; the test compares the pointer with what the record returns.
    int handle_target = 0;
    // The record's setters run inside one action, so a single undo takes back names, count and
    // options together.
    ASSERT_TRUE(edit([&] {
        WEND_DATA_PLUGIN* record = trigger->get_node_plugin(0);
        record->set_plugin_name("Ulva II");
        record->set_table_name("Ulva II Instruction");
        record->set_node_count(3);
        record->add_user_option("ELF File", "/x/a.elf", 2, "symbols");
        // Type 7 is not known and is stored as 0, which the read of option 1 checks below.
        record->add_user_option("Depth", "4", 7, "an unknown type is text");
        record->add_internal_option("pcNumBits", "14");
        record->set_handle(&handle_target);
        return true;
    }));
    // A second action, so it can be undone while the first record keeps its contents. It joins a
    // change to a record with marks on rows.
    ASSERT_TRUE(edit([&] {
        trigger->get_node_plugin(3)->set_table_name("Other");
        return trigger->mark_plugin_setup_node(1, true) && trigger->mark_plugin_data_node(2, true);
    }));
    const WEND_DATA_PLUGIN* record = trigger->get_node_plugin(0);
    EXPECT_EQ(record->get_handle(), &handle_target);
    // A key of its own per record that names a table.
    EXPECT_EQ(record->get_static_table_id(), 0);
    EXPECT_EQ(trigger->get_node_plugin(3)->get_static_table_id(), 1);
    std::string name, value, description;
    int type = -1;
    ASSERT_TRUE(record->get_user_option(1, &name, &value, &type, &description));
    EXPECT_EQ(type, 0);
    // Options are counted from 0: two user options and one internal option were added, so these
    // are the first indexes past the end.
    EXPECT_FALSE(record->get_user_option(2, &name, &value, &type, &description));
    EXPECT_FALSE(record->get_internal_option(1, &name, &value));

    // Undone and redone as one step each.
    ASSERT_TRUE(instance->undo());
    EXPECT_FALSE(trigger->is_plugin_setup_node(1));
    // Without a table name the record has no key, which reads as -1.
    EXPECT_EQ(trigger->get_node_plugin(3)->get_static_table_id(), -1);
    ASSERT_TRUE(instance->undo());
    EXPECT_STREQ(trigger->get_node_plugin(0)->get_table_name(), "");
    EXPECT_EQ(trigger->get_node_plugin(0)->get_user_option_count(), 0);
    // Two undos need two redos, which run oldest first: the contents of the first record, then the
    // second record and the row marks.
    ASSERT_TRUE(instance->redo());
    ASSERT_TRUE(instance->redo());
    EXPECT_TRUE(trigger->is_plugin_setup_node(1));
    EXPECT_TRUE(trigger->is_plugin_data_node(2));

    ASSERT_TRUE(session.save_session(path("plugin.lmq").c_str())) << session.get_last_error();
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path("plugin.lmq").c_str())) << reopened.get_last_error();
    WEND_TX_TRIGGER* t = reopened.get_trigger_at(0);
    const WEND_DATA_PLUGIN* back = t->get_node_plugin(0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->same_content(*trigger->get_node_plugin(0)));
    EXPECT_STREQ(back->get_plugin_name(), "Ulva II");
    EXPECT_EQ(back->get_node_count(), 3);
    EXPECT_EQ(back->get_user_option_count(), 2);
    // The handle is a pointer of the running program and would mean nothing after reopening, so
    // the record comes back without it. The static table key is available again.
    EXPECT_EQ(back->get_handle(), nullptr);
    EXPECT_EQ(back->get_static_table_id(), 0);
    EXPECT_TRUE(t->is_plugin_setup_node(1));
    EXPECT_TRUE(t->is_plugin_data_node(2));
    EXPECT_FALSE(t->is_plugin_data_node(1));
}

// Covers two rules: the same node name may be added more than once, and static tables are stored
// with the log they were created for.
TEST_F(ConditionsTest, AddedPluginNodesRepeatAndStaticTablesStayWithTheirLog)
{
    WEND_TX_SIGNAL_SET* signal_set = session.get_signal_set_at(0);
    // The fixture may already have given the signal set nodes, so the checks count from here.
    const int before = signal_set->get_node_count();
    EXPECT_TRUE(signal_set->add_node("cpu|a", 128, WEND_TAP_PRE_SYNTHESIS));
    // Accepted although the name was just added; only the tap type differs.
    EXPECT_TRUE(signal_set->add_node("cpu|a", 128, WEND_TAP_POST_FITTING));
    EXPECT_FALSE(signal_set->add_node("", 128, WEND_TAP_PRE_SYNTHESIS));
    // Refused for its tap type, so after four calls the count has grown by two.
    EXPECT_FALSE(signal_set->add_node("cpu|b", 128, 1));
    ASSERT_EQ(signal_set->get_node_count(), before + 2);
    EXPECT_EQ(signal_set->get_node_signal_type(before), 128);

    session.set_gui_logging(true);
    WEND_DATA_LOG* log = session.create_new_log(0);
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->set_data_size(4, 1));
    log->set_data_available(true);
    EXPECT_EQ(log->create_static_plugin_mnemonics_table(2, -1), nullptr);
    // Makes a table for values two bits wide, under key 5. The negative key before it was refused.
    WEND_DATA_MNEMONICS_TABLE* table = log->create_static_plugin_mnemonics_table(2, 5);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->add_entry("nop", "01"));
    // One symbol may stand for several values.
    ASSERT_TRUE(table->add_entry("nop", "10"));
    // Three bits do not fit a table of width 2, so the entry is refused and must be absent after
    // reopening as well.
    EXPECT_FALSE(table->add_entry("wide", "101"));
    log->end_post_acq_processing();
    // Another key gives a null pointer, not the nearest table.
    EXPECT_EQ(log->get_static_plugin_mnemonics_table(4), nullptr);

    ASSERT_TRUE(session.save_session(path("static.lmq").c_str())) << session.get_last_error();
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path("static.lmq").c_str())) << reopened.get_last_error();
    const WEND_DATA_LOG* back = reopened.get_log_at(0);
    ASSERT_NE(back, nullptr);
    const WEND_DATA_MNEMONICS_TABLE* read = back->get_static_plugin_mnemonics_table(5);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->get_width(), 2);
    ASSERT_EQ(read->get_num_entries(), 2);
    // Looks up by value and uses the second entry, so the repeated symbol must have kept both its
    // values in the file.
    EXPECT_STREQ(read->get_first_symbol("10"), "nop");
    // The repeated node must survive the save too; merging equal names on reading would make the
    // count smaller.
    EXPECT_EQ(reopened.get_signal_set_at(0)->get_node_count(), before + 2);
}
} // namespace
