// The manager's mnemonic-table operations on a one-instance session whose trigger holds
// group rows: creating tables for groups, binding by name, widths and symbols.
#include <gtest/gtest.h>

#include "pellow_test_seam.h"
#include "support/karv_node_test_support.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

// The update code a changed binding sends. The tests compare whole HINTS lists with it, so an
// extra or a missing update fails just as a wrong one does.
constexpr unsigned HINT_MODIFIED = 0x80000020;

// Each test starts with two trigger groups, at rows 0 and 3, and one group at row 0 of the second
// list, "shown". The tests act through the manager and read the result back from the lists, from
// the session's tables or through the manager again. A binding is only a name kept on the group,
// so one table can serve groups of both lists.
class Mnemonics : public NODE_TEST {
protected:
    void SetUp() override
    {
        NODE_TEST::SetUp();
        add({"a0", "a1", "b0", "b1"});
        // The four nodes start at rows 0 to 3. Grouping the first two inserts a group row at 0,
        // which pushes b0 and b1 from rows 2 and 3 to rows 3 and 4; the next call names them
        // there.
        group(0, 1);  // group row 0: a0, a1 at rows 1, 2
        group(3, 4);  // group row 3: b0, b1 at rows 4, 5
        // Pins the radix display the groups start with, as later tests expect either a switch to
        // mnemonic or no change from hex.
        ASSERT_EQ(trigger->get_node_group_display_type(0), WEND_GTYPE_HEX);
        ASSERT_TRUE(shown->group_node(0, 1, false));
    }
    WEND_DATA_MNEMONICS* tables() { return manager->get_tx_session()->get_data_session()->get_mnemonics(); }
    // The manager's result is dropped, so "untouched" in the return value means that the call
    // wrote no name.
    QString bound(int row, WEND_TX_SIGNAL_NODES* list = nullptr)
    {
        QString name = QStringLiteral("untouched");
        manager->get_node_mnemonics_table_name(row, &name, list);
        return name;
    }
    // The result is dropped here too: a value without an entry comes back as an empty string.
    QString symbol_of(int row, const char* value, WEND_TX_SIGNAL_NODES* list)
    {
        QString symbol;
        manager->get_node_mnemonics_symbol(row, QLatin1String(value), &symbol, list);
        return symbol;
    }
    MSG_TEST_SEAM seam;
};

TEST_F(Mnemonics, EmptyListsMakeAWidthZeroTableBoundToTheGroup)
{
    manager->create_mnemonic_table(0, QStringLiteral("empty"), {}, {});
    const WEND_DATA_MNEMONICS_TABLE* table = tables()->find_table("empty");
    ASSERT_NE(table, nullptr);
    // The width follows from the values given. There are none here, so it is 0, while the value
    // "110" gives 3 in a later test.
    EXPECT_EQ(table->get_width(), 0);
    EXPECT_EQ(table->get_num_entries(), 0);
    // Creating the table also switches the group from hex to mnemonic display.
    EXPECT_EQ(trigger->get_node_group_display_type(0), WEND_GTYPE_MNEMONIC);
    EXPECT_EQ(bound(0), QStringLiteral("empty"));
    int width = -1;
    EXPECT_TRUE(manager->get_node_mnemonics_width(0, &width));
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(seam.get_internal_errors().empty());
}

TEST_F(Mnemonics, ATableWithoutANameIsReportedAndNothingChanges)
{
    manager->create_mnemonic_table(0, QString(), {"a"}, {"1"});
    // The refusal arrives as an internal error holding the text of the failed condition.
    EXPECT_EQ(seam.get_internal_errors(), std::vector<std::string>{"!mnemonic_table_name.isEmpty()"});
    EXPECT_EQ(tables()->get_num_tables(), 0);
    EXPECT_EQ(trigger->get_node_group_display_type(0), WEND_GTYPE_HEX);
}

TEST_F(Mnemonics, RecreatingATableDropsItsEntriesForEveryGroupBoundToIt)
{
    manager->create_mnemonic_table(0, QStringLiteral("t"), {"idle", "run"}, {"00", "01"});
    // Creating the table bound row 0 only. The other two groups need both the mnemonic type and
    // the name, because a radix group answers no symbol even with a name set.
    ASSERT_TRUE(manager->set_node_group_display_type(3, WEND_GTYPE_MNEMONIC));
    ASSERT_TRUE(manager->set_node_mnemonics_table_name(3, QStringLiteral("t")));
    ASSERT_TRUE(shown->set_node_group_display_type(0, WEND_GTYPE_MNEMONIC));
    ASSERT_TRUE(shown->set_node_mnemonics_table_name(0, "t"));
    EXPECT_EQ(symbol_of(3, "01", trigger), QStringLiteral("run"));

    // The same name from another group, now with a three-digit value instead of two-digit ones.
    manager->create_mnemonic_table(3, QStringLiteral("t"), {"stop"}, {"110"});
    ASSERT_EQ(tables()->get_num_tables(), 1);
    EXPECT_EQ(tables()->get_table(0)->get_num_entries(), 1);
    for (WEND_TX_SIGNAL_NODES* list : {static_cast<WEND_TX_SIGNAL_NODES*>(trigger),
                                       static_cast<WEND_TX_SIGNAL_NODES*>(shown)}) {
        EXPECT_EQ(symbol_of(0, "01", list), QString());
        EXPECT_EQ(symbol_of(0, "110", list), QStringLiteral("stop"));
    }
    EXPECT_EQ(symbol_of(3, "110", trigger), QStringLiteral("stop"));
    int width = 0;
    EXPECT_TRUE(manager->get_node_mnemonics_width(0, &width));
    // Row 0 took no part in the second call, yet it reports the new width, since it finds the
    // table by name.
    EXPECT_EQ(width, 3);
}

TEST_F(Mnemonics, AGroupAlreadyBoundToTheNameKeepsItsBinding)
{
    manager->create_mnemonic_table(0, QStringLiteral("t"), {"x"}, {"1"});
    // Recording starts after the first creation, so the update sent by that binding is not
    // counted.
    HINT_RECORDER hints(manager.get());
    manager->create_mnemonic_table(0, QStringLiteral("t"), {"y"}, {"0"});
    EXPECT_EQ(hints.take(), HINTS{});  // no new binding, no modified update
    EXPECT_EQ(bound(0), QStringLiteral("t"));
    // Bound to another name: rebound, with one update.
    manager->create_mnemonic_table(0, QStringLiteral("u"), {"y"}, {"0"});
    EXPECT_EQ(hints.take(), HINTS{HINT_MODIFIED});
    EXPECT_EQ(bound(0), QStringLiteral("u"));
    EXPECT_NE(tables()->find_table("t"), nullptr);  // the old table stays
}

TEST_F(Mnemonics, ARadixGroupAndAnEmptyBoundNameAnswerNothing)
{
    // The three cases cover a name on a radix group, a radix group without a name and a mnemonic
    // group without a name.
    struct CASE {
        int type;
        const char* name;
    };
    for (const CASE& c : {CASE{WEND_GTYPE_HEX, "t"}, CASE{WEND_GTYPE_BINARY, ""}, CASE{WEND_GTYPE_MNEMONIC, ""}}) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(trigger->set_node_group_display_type(0, c.type));
        ASSERT_TRUE(trigger->set_node_mnemonics_table_name(0, c.name));
        QString name = QStringLiteral("before");
        EXPECT_FALSE(manager->get_node_mnemonics_table_name(0, &name, nullptr));
        // The two getters fail differently: the name is cleared, while the width keeps the
        // caller's value.
        EXPECT_EQ(name, QString());
        int width = -1;
        EXPECT_FALSE(manager->get_node_mnemonics_width(0, &width));
        EXPECT_EQ(width, -1);
        EXPECT_FALSE(manager->set_node_mnemonics_symbol(0, QStringLiteral("01"), QStringLiteral("s")));
    }
    EXPECT_TRUE(seam.get_internal_errors().empty());
}

TEST_F(Mnemonics, BindingToAMissingTableSucceedsButTakesNoSymbol)
{
    ASSERT_TRUE(manager->set_node_group_display_type(0, WEND_GTYPE_MNEMONIC));
    EXPECT_TRUE(manager->set_node_mnemonics_table_name(0, QStringLiteral("nowhere")));
    EXPECT_EQ(bound(0), QStringLiteral("nowhere"));
    // Adding a symbol does not create the table it needs.
    EXPECT_FALSE(manager->set_node_mnemonics_symbol(0, QStringLiteral("01"), QStringLiteral("s")));
    EXPECT_EQ(tables()->get_num_tables(), 0);

    // Once the table exists, the symbol goes into it (of the table's width only).
    ASSERT_NE(tables()->create_table("nowhere", 2), nullptr);
    EXPECT_TRUE(manager->set_node_mnemonics_symbol(0, QStringLiteral("01"), QStringLiteral("s")));
    // Three digits do not fit the width of 2, and the entry count below shows that nothing was
    // added.
    EXPECT_FALSE(manager->set_node_mnemonics_symbol(0, QStringLiteral("011"), QStringLiteral("t")));
    EXPECT_EQ(symbol_of(0, "01", trigger), QStringLiteral("s"));
    EXPECT_EQ(tables()->find_table("nowhere")->get_num_entries(), 1);
}

TEST_F(Mnemonics, TheModifiedUpdateFollowsASuccessfulBindingOnly)
{
    HINT_RECORDER hints(manager.get());
    // Row 1 is a0, a member of group 0, and row 99 lies past the six rows; neither can be bound.
    EXPECT_FALSE(manager->set_node_mnemonics_table_name(1, QStringLiteral("t")));  // a member row
    EXPECT_FALSE(manager->set_node_mnemonics_table_name(99, QStringLiteral("t")));
    EXPECT_EQ(hints.take(), HINTS{});
    // The group still displays hex here: storing the name does not need the mnemonic type.
    EXPECT_TRUE(manager->set_node_mnemonics_table_name(0, QStringLiteral("t")));
    EXPECT_EQ(hints.take(), HINTS{HINT_MODIFIED});
    // Adding a symbol leaves the mark to its caller.
    manager->create_mnemonic_table(0, QStringLiteral("t"), {"a"}, {"00"});
    // Throws away whatever the creation sent, so the next check sees the symbol call alone.
    hints.take();
    EXPECT_TRUE(manager->set_node_mnemonics_symbol(0, QStringLiteral("11"), QStringLiteral("b")));
    EXPECT_EQ(hints.take(), HINTS{});
}

TEST_F(Mnemonics, SessionTableNamesByIndexAnswerTruePastTheEnd)
{
    manager->create_mnemonic_table(0, QStringLiteral("first"), {}, {});
    manager->create_mnemonic_table(3, QStringLiteral("second"), {}, {});
    QString name = QStringLiteral("kept");
    EXPECT_TRUE(manager->get_mnemonics_table_name(1, &name));
    EXPECT_EQ(name, QStringLiteral("second"));
    name = QStringLiteral("kept");
    // With two tables, index 2 is one past the end: the call answers true and writes nothing. Only
    // a negative index answers false, so the result alone doesn't tell a caller that a name was
    // written.
    EXPECT_TRUE(manager->get_mnemonics_table_name(2, &name));
    EXPECT_EQ(name, QStringLiteral("kept"));
    EXPECT_FALSE(manager->get_mnemonics_table_name(-1, &name));
    EXPECT_EQ(name, QStringLiteral("kept"));
}

TEST_F(Mnemonics, TheMenuCommandIsAlwaysEnabled)
{
    bool enable = false;
    manager->on_update_mnemonic(&enable);
    EXPECT_TRUE(enable);
    // A manager on which no session was opened, to show that the answer does not depend on one.
    KARV_TX_MANAGER empty(nullptr);
    enable = false;
    empty.on_update_mnemonic(&enable);
    EXPECT_TRUE(enable);
}

}  // namespace
