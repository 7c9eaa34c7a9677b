// The grid's enable and disable commands, inversion and tap mode, and their menu states.
#include <QTabWidget>
#include <gtest/gtest.h>
#include <vector>

#include "nodes/karv_node.h"
#include "support/karv_view_test_support.h"
#include "wend_data_acquisition.h"
#include "wend_tx_signal_nodes.h"

namespace {
// Checks the grid's commands for data, trigger, storage and transition enables, inversion and tap
// mode. Tests set node or trigger state directly, make the grid read it again through on_update or
// resizeEvent, select rows, and then compare the menu states and the results of the commands. What
// an entry answers depends on the selection together with the current tab, the lock mode, the
// storage qualifier and the column widths, so these have to be in place before a state is asked.
// Results are read back through KARV_NODE objects rather than from the screen.
class ViewEnableTest : public KARV_VIEW_TEST {
protected:
    // 0 a, 1 bus { 2 b0, 3 b1 }, 4 c
    void make_rows()
    {
        add({"top|a", "top|b0", "top|b1", "top|c"});
        // The head takes a row of its own, so the members move down by one and "top|c" goes from
        // row 3 to row 4. The tests below count on these rows.
        group(1, 2);
        ASSERT_TRUE(view->is_group_head(1));
    }
    // Built anew on each call, so no node object is kept across a regrouping or an undo.
    KARV_NODE node(int row) { return KARV_NODE(manager, manager->get_nodes(-1), row); }
    // True only when the row is fully enabled; a half-enabled group gives false. A check that a
    // row is really off therefore asks the node directly, since a false from here could also mean
    // half on.
    bool data(int row)
    {
        bool partial = false;
        return node(row).is_data_enabled(&partial) && !partial;
    }
    // The combo text decides a level's type for the grid.
    void set_level_type(int level, int type)
    {
        ASSERT_TRUE(trigger->set_advanced_trigger(level, type));
        // The trigger object was changed behind the grid's back, so the grid is told with the same
        // hint that the commands send.
        view->on_update(nullptr, 0x20000001);
    }
    void show_tab(int tab)
    {
        // Tab 0 is the Data tab and tab 1 the Setup tab. The update afterwards makes the grid
        // follow the switch before any state is asked.
        frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(tab);
        view->on_update(nullptr, 0x20000001);
    }
    QAction* action(int id) { return manager->get_action(static_cast<MALQ_ACTION_ENUM>(id)); }
};
}  // namespace

TEST_F(ViewEnableTest, AnEmptySelectionStillMakesOneEmptyEdit)
{
    make_rows();
    select({});
    const char* commands[] = {"on_data_enable", "on_trigger_disable", "on_storage_enable", "on_transition_disable"};
    for (const char* command : commands) {
        // A new recorder for each command, so the hints of one pass cannot count for the next.
        HINT_RECORDER recorder(manager);
        run(command);
        EXPECT_EQ(without_modified(recorder.take()), (HINTS{0x4000010, 0x20000001})) << command;
    }
    // Both data entries are off without a selection, yet the commands above still sent their
    // hints: they do not check these states themselves.
    EXPECT_FALSE(ask("on_update_data_enable"));
    EXPECT_FALSE(ask("on_update_data_disable"));
}

TEST_F(ViewEnableTest, AGroupWithOneOfItsMembersAndAHalfEnabledGroup)
{
    make_rows();
    // With b0 off and b1 still on, the bus at row 1 is half enabled.
    node(2).set_data_enabled(false);
    select({1});
    // Half enabled: both entries.
    EXPECT_TRUE(ask("on_update_data_enable"));
    EXPECT_TRUE(ask("on_update_data_disable"));
    // The head already covers b1, which is selected as well. The member is reached both ways and
    // must still end enabled, not switched twice.
    select({1, 3});
    EXPECT_TRUE(ask("on_update_data_enable"));
    run("on_data_enable");
    EXPECT_TRUE(data(1));
    EXPECT_TRUE(data(2));
    EXPECT_TRUE(data(3));
    EXPECT_FALSE(ask("on_update_data_enable"));
    EXPECT_TRUE(ask("on_update_data_disable"));
    run("on_data_disable");
    // Asked without the partial flag: the head and both members must all answer false.
    for (int row : {1, 2, 3}) {
        EXPECT_FALSE(node(row).is_data_enabled(nullptr)) << row;
    }
    EXPECT_TRUE(data(0));
    // One step takes the whole command back.
    ASSERT_TRUE(manager->get_tx_instance()->undo());
    EXPECT_TRUE(data(2));
    EXPECT_TRUE(data(3));
}

TEST_F(ViewEnableTest, AComparisonMemberVetoesTheTriggerEntriesUnlessAnEarlierRowDecides)
{
    make_rows();
    // The comparison is set on the bus head at row 1. Its member b0 at row 2 then counts as a
    // comparison member of level 0, and the assertions below confirm this before the cases use it.
    ASSERT_TRUE(trigger->set_comparison_trigger_enabled(1, 0, true, false));
    set_level_type(0, 2);
    ASSERT_TRUE(view->is_level_comparison(0));
    ASSERT_TRUE(trigger->is_comparison_group_member(2, 0));
    struct CASE {
        const char* what;
        std::vector<int> selection;
        bool row0_trigger;
        bool enable, disable;
    };
    // The selected rows are looked at in order, and a comparison member ends the search with no.
    // With rows 0 and 2 selected and row 0 on, disable is settled by row 0 before the member is
    // met, while enable finds nothing to turn on and then hits the member. With row 0 off it is
    // the other way round.
    const CASE cases[] = {
        {"the member first", {2}, true, false, false},
        {"an enabled row before it", {0, 2}, true, false, true},
        {"a disabled row before it", {0, 2}, false, true, false},
        {"a plain row alone", {4}, true, false, true},
    };
    for (const CASE& c : cases) {
        // Row 0 is set for each case, because the trigger state stays from one case to the next.
        node(0).set_trigger_enabled(c.row0_trigger);
        select(c.selection);
        EXPECT_EQ(ask("on_update_trigger_enable"), c.enable) << c.what;
        EXPECT_EQ(ask("on_update_trigger_disable"), c.disable) << c.what;
    }
}

TEST_F(ViewEnableTest, StorageAndTransitionGates)
{
    make_rows();
    struct CASE {
        const char* what;
        int type;
        int tab;
        int column_8;
        bool storage, transition;
    };
    // On the Setup tab the storage entries need a qualifier other than continuous. The transition
    // entries need the transitional one and also an open column 8, so width 0 turns them off and
    // leaves storage alone. On the Data tab both pairs are off.
    const CASE cases[] = {
        {"continuous", WEND_SQ_CONTINUOUS, 1, 98, false, false},
        {"transitional", WEND_SQ_TRANSITIONAL, 1, 98, true, true},
        {"transitional, column 8 shut", WEND_SQ_TRANSITIONAL, 1, 0, true, false},
        {"conditional", WEND_SQ_CONDITIONAL, 1, 98, true, false},
        {"transitional on the data tab", WEND_SQ_TRANSITIONAL, 0, 98, false, false},
    };
    for (const CASE& c : cases) {
        // Set before the tab is shown, so that the update in show_tab already sees the new
        // qualifier.
        trigger->set_storage_qualifier_type(c.type);
        show_tab(c.tab);
        // The width is written straight into the grid, so the resize that follows has to come
        // before the states are asked.
        view->m_column_width[8] = c.column_8;
        view->resizeEvent(nullptr);
        select({0});
        // Storage is on and transition off at first: one entry of each pair is in question.
        EXPECT_EQ(ask("on_update_storage_disable"), c.storage) << c.what;
        EXPECT_FALSE(ask("on_update_storage_enable")) << c.what;
        EXPECT_EQ(ask("on_update_transition_enable"), c.transition) << c.what;
        EXPECT_FALSE(ask("on_update_transition_disable")) << c.what;
    }
}

TEST_F(ViewEnableTest, LockModesAndThePowerUpView)
{
    make_rows();
    trigger->set_storage_qualifier_type(WEND_SQ_TRANSITIONAL);
    view->resizeEvent(nullptr);
    select({0});
    const char* states[] = {"on_update_data_disable", "on_update_trigger_disable", "on_update_storage_disable",
                            "on_update_transition_enable"};
    struct CASE {
        KARV_LOCK_MODE lock;
        std::vector<bool> expected;
    };
    const CASE cases[] = {
        {KARV_LOCK_MODE_ALL, {true, true, true, true}},
        {KARV_LOCK_MODE_INCREMENTAL, {false, false, false, false}},
        {KARV_LOCK_MODE_TRIGGER, {false, false, false, false}},
    };
    for (const CASE& c : cases) {
        manager->set_lock_mode(c.lock, false);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(ask(states[k]), c.expected[k]) << c.lock << " " << states[k];
        }
    }
    // The last case left the trigger lock on, which alone would turn off all four entries and hide
    // what the power-up view does.
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    // The power-up view locks the data, trigger and storage entries, not the transition ones.
    ASSERT_TRUE(manager->enable_powerup_trigger(0, true));
    ASSERT_TRUE(manager->get_tx_session()->is_power_up_view(manager->get_current_instance_index()));
    // The trigger object is fetched again from the manager and the qualifier is set once more,
    // because the transition entry checked below needs the transitional type in the view that is
    // current now.
    manager->get_trigger_object()->set_storage_qualifier_type(WEND_SQ_TRANSITIONAL);
    view->on_update(nullptr, 0x20000001);
    select({0});
    EXPECT_FALSE(ask("on_update_data_disable"));
    EXPECT_FALSE(ask("on_update_trigger_disable"));
    EXPECT_FALSE(ask("on_update_storage_disable"));
    EXPECT_TRUE(ask("on_update_transition_enable"));
}

TEST_F(ViewEnableTest, TheTransitionPairWalksAGroupFromItsHead)
{
    make_rows();
    trigger->set_storage_qualifier_type(WEND_SQ_TRANSITIONAL);
    view->resizeEvent(nullptr);
    // Selecting the head is enough to reach members 2 and 3. Row 4 is changed as a plain row, and
    // row 0 was not selected and stays off.
    select({1, 4});
    run("on_transition_enable");
    for (int row : {2, 3, 4}) {
        EXPECT_TRUE(node(row).is_transition_enabled(nullptr)) << row;
    }
    EXPECT_FALSE(node(0).is_transition_enabled(nullptr));
    // The head is selected with one of its members. Row 3 goes off too although it is not selected
    // itself, and row 4 keeps its state.
    select({1, 2});
    run("on_transition_disable");
    EXPECT_FALSE(node(2).is_transition_enabled(nullptr));
    EXPECT_FALSE(node(3).is_transition_enabled(nullptr));
    EXPECT_TRUE(node(4).is_transition_enabled(nullptr));
}

TEST_F(ViewEnableTest, InvertOnTheDataTabWithoutBroadcast)
{
    make_rows();
    show_tab(0);
    const int rows = view->get_node_row_count();
    ASSERT_GE(rows, 2);
    QAction* invert = action(353);
    struct CASE {
        bool a, b;
        bool checked_before;
        bool after;
    };
    // The entry is checked when at least one selected row is inverted. The command clears the
    // inversion only when all of them have it, and otherwise inverts all: a mixed pair false, true
    // ends as true, true, and only true, true ends as false, false.
    const CASE cases[] = {{false, true, true, true}, {true, true, true, false}, {false, false, false, true}};
    for (const CASE& c : cases) {
        node(0).set_inverted(c.a);
        node(1).set_inverted(c.b);
        select({0, 1});
        run("on_update_invert_signal", invert);
        EXPECT_TRUE(invert->isEnabled());
        EXPECT_EQ(invert->isChecked(), c.checked_before);
        // Made after the rows are set up, so it sees the hints of the command alone. None is
        // expected here, while the enable commands send two.
        HINT_RECORDER recorder(manager);
        run("on_invert_signal");
        EXPECT_TRUE(without_modified(recorder.take()).empty());
        EXPECT_EQ(node(0).is_inverted(nullptr), c.after);
        EXPECT_EQ(node(1).is_inverted(nullptr), c.after);
    }
    select({});
    run("on_update_invert_signal", invert);
    EXPECT_FALSE(invert->isEnabled());
    // The Setup tab: the entry is off and the command does nothing.
    show_tab(1);
    select({0});
    // The value is saved because the last case left its own state behind; the command must keep
    // whatever it was.
    const bool before = node(0).is_inverted(nullptr);
    run("on_update_invert_signal", invert);
    EXPECT_FALSE(invert->isEnabled());
    run("on_invert_signal");
    EXPECT_EQ(node(0).is_inverted(nullptr), before);
}

TEST_F(ViewEnableTest, TapModeMarks)
{
    add({"top|a", "top|b", "top|c"});
    // Only row 1 is moved to post-fitting; rows 0 and 2 keep the mode they were added with, which
    // the table expects to be the pre one.
    ASSERT_TRUE(trigger->set_node_tap_mode(1, WEND_TAP_POST_FITTING));
    struct CASE {
        std::vector<int> selection;
        bool enabled, pre, post;
    };
    // A mark is shown only when all selected rows share a mode: rows 0 and 1 differ, so neither
    // entry is checked, though both stay enabled. An empty selection disables both.
    const CASE cases[] = {
        {{0, 1}, true, false, false},
        {{0, 2}, true, true, false},
        {{1}, true, false, true},
        {{}, false, false, false},
    };
    for (const CASE& c : cases) {
        select(c.selection);
        run("on_update_node_tap_mode");
        EXPECT_EQ(action(360)->isEnabled(), c.enabled) << c.selection.size();
        EXPECT_EQ(action(359)->isEnabled(), c.enabled) << c.selection.size();
        EXPECT_EQ(action(360)->isChecked(), c.pre) << c.selection.size();
        EXPECT_EQ(action(359)->isChecked(), c.post) << c.selection.size();
    }
}
