// Node validity on the example design, the partition check of new nodes with its
// netlist-type questions (the questions switched on, as by default), and the notices a
// batch collects.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/karv_insert_batch.h"
#include "support/karv_validity_test_support.h"
#include "wend_data_instance.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "view/karv_view.h"
#include "wend_tx_trigger.h"
#include "yelmo.h"

namespace {

// Sent by a validity pass whose result differs from that of the pass before; a pass with the same
// result sends nothing.
constexpr unsigned HINT_VALIDITY = 0x20000411;

// Most tests change the signal set or the trigger directly, which checks nothing, then run
// check_node_validity and read the marks it left. Its return value says whether the pass found
// something invalid, which is separate from the marks: a skipped check returns false and leaves an
// old mark standing. The partition tests go another way: they queue answers in the message seam,
// call check_node_partition, and look at the prompts, the partition's netlist type and the list
// posted when a batch is flushed.
class NodeValidity : public ValidityTest {
protected:
    void SetUp() override { open(""); }

    WEND_TX_SIGNAL_SET* signals_set() { return manager->get_signals(); }
    // Sets the clock in the model and runs a validity pass; the clock's mark.
    bool clock_invalid_after_pass(const char* clock, bool post_fitting)
    {
        // This setter changes the model only. The manager's own set_clock runs the check as well,
        // so it would not show what the pass does.
        signals_set()->set_clock(clock, post_fitting);
        manager->check_node_validity(-1);
        return signals_set()->is_clock_invalid();
    }
};

TEST_F(NodeValidity, PassBroadcastsOnlyWhenItsResultChanges)
{
    HINT_RECORDER recorder(manager);
    signals_set()->set_clock("nowhere", false);
    EXPECT_TRUE(manager->check_node_validity(-1));
    // take() also empties the recorder, so each expectation covers only what was sent since the
    // one before.
    EXPECT_EQ(recorder.take(), HINTS{HINT_VALIDITY});
    EXPECT_TRUE(manager->check_node_validity(-1));
    EXPECT_TRUE(recorder.take().empty());
    signals_set()->set_clock("clk", false);
    // The result goes from true to false, which is a change and is broadcast; the next pass finds
    // false again and stays silent.
    EXPECT_FALSE(manager->check_node_validity(0));
    EXPECT_EQ(recorder.take(), HINTS{HINT_VALIDITY});
    EXPECT_FALSE(manager->check_node_validity(-1));
    EXPECT_TRUE(recorder.take().empty());
    // The marks are no edit of the document.
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
}

TEST_F(NodeValidity, ClockIsCheckedInTheViewOfItsKind)
{
    struct CASE {
        int mode;
        const char* clock;
        bool post_fitting;
        bool invalid;
    };
    const CASE cases[] = {
        // Incremental: a post-fitting clock in the post-fitting view, needing both bits.
        {2, "clk", false, false},
        {2, "demo_top|clk", false, false},
        {2, "clk_buf", false, true},            // only the post-fitting view has it
        {2, "clk_buf", true, false},
        {2, "uart|baud_cnt[3]", true, true},    // not tappable after fitting
        {2, "uart|baud_cnt[3]", false, false},
        {2, "uart|baud_cnt", false, true},      // a bus is no tappable signal
        {2, "CLK", false, false},               // the design ignores letter case
        // Without incremental compilation every clock is looked up before synthesis.
        {0, "clk_buf", true, true},
        {0, "uart|baud_cnt[3]", true, false},
    };
    // The mark of one case is still there when the next begins, so the pass must clear it as well
    // as set it: "clk_buf" as pre-synthesis leaves it true, and the same name as post-fitting has
    // to bring it back to false.
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.clock) + (c.post_fitting ? " post" : " pre") + " mode " +
                     std::to_string(c.mode));
        // Set before the clock is checked, because the mode decides which view of the design the
        // pass looks in.
        set_incremental_mode(c.mode);
        EXPECT_EQ(clock_invalid_after_pass(c.clock, c.post_fitting), c.invalid);
    }
}

TEST_F(NodeValidity, EmptyClockKeepsItsMark)
{
    ASSERT_TRUE(clock_invalid_after_pass("nowhere", false));
    signals_set()->set_clock("", false);
    // An empty clock is not looked up, so it adds nothing to the result, and the mark of "nowhere"
    // is left as it was.
    EXPECT_FALSE(manager->check_node_validity(-1));
    EXPECT_TRUE(signals_set()->is_clock_invalid());
}

TEST_F(NodeValidity, NothingIsCheckedWithoutProjectOrForAParameterisedInstance)
{
    ASSERT_TRUE(clock_invalid_after_pass("nowhere", false));
    HINT_RECORDER recorder(manager);
    glnd_close_project();
    // "clk" is a valid clock, so a mark that is still true shows that the pass did not look at it.
    signals_set()->set_clock("clk", false);
    EXPECT_FALSE(manager->check_node_validity(-1));
    EXPECT_TRUE(signals_set()->is_clock_invalid()) << "no mark changes";
    EXPECT_EQ(recorder.take(), HINTS{HINT_VALIDITY}) << "the result still changed";

    std::string error;
    ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
    // With the project open again, "clk" would be found and its mark cleared. The kind set here is
    // what makes the pass skip the instance.
    manager->get_tx_instance()->get_data_instance()->get_node_info()->set_kind(2);
    EXPECT_FALSE(manager->check_node_validity(-1));
    EXPECT_TRUE(signals_set()->is_clock_invalid());
}

TEST_F(NodeValidity, PassCoversTheInstancesAsked)
{
    WEND_TX_SESSION* session = manager->get_session();
    ASSERT_EQ(session->create_lumascope_instance("second"), 1);
    session->get_signal_set_at(1)->set_clock("nowhere", false);
    signals_set()->set_clock("nowhere", false);
    // Both instances have a bad clock, but only index 1 is asked for, so instance 0 must keep its
    // clean mark until the pass with -1 visits both.
    EXPECT_TRUE(manager->check_node_validity(1));
    EXPECT_TRUE(session->get_signal_set_at(1)->is_clock_invalid());
    EXPECT_FALSE(signals_set()->is_clock_invalid()) << "instance 0 was not visited";
    // An index with no instance is no error: nothing is visited and the result is false.
    EXPECT_FALSE(manager->check_node_validity(5));
    EXPECT_TRUE(manager->check_node_validity(-1));
    EXPECT_TRUE(signals_set()->is_clock_invalid());
}

TEST_F(NodeValidity, NewClockIsCheckedAtOnce)
{
    // No pass is run by the test here; the mark must come from the manager's setter itself.
    manager->set_clock(QStringLiteral("nowhere"), KARV_IS_PRE_SYNTHESIS);
    EXPECT_TRUE(signals_set()->is_clock_invalid());
    EXPECT_TRUE(manager->is_clock_invalid());
    manager->set_clock(QStringLiteral("clk_buf"), KARV_IS_POST_FITTING);
    EXPECT_FALSE(manager->is_clock_invalid());
    EXPECT_TRUE(manager->is_clock_post_fitting());
    // Undone, the clock comes back; its mark follows at the next pass.
    manager->on_edit_undo();
    EXPECT_STREQ(signals_set()->get_clock(), "nowhere");
}

// ------------------------------------------------------------------------------------
// Rows

class RowValidity : public NodeValidity {
protected:
    WEND_TX_TRIGGER* trigger() { return manager->get_trigger_object(); }
    void add(const char* name, int tap = WEND_TAP_PRE_SYNTHESIS)
    {
        ASSERT_TRUE(trigger()->insert_node(name, WEND_STYPE_REGISTERED, tap, true));
    }
    // One entry per trigger row, group rows included, so the positions match the row numbers.
    std::vector<bool> marks()
    {
        std::vector<bool> out;
        for (int row = 0; row < trigger()->get_node_count(); ++row) {
            out.push_back(trigger()->is_node_invalid(row));
        }
        return out;
    }
};

TEST_F(RowValidity, RowsAreCheckedInTheViewOfTheirTapModeAndGroupsNever)
{
    add("cpu|W_valid");
    add("nowhere");
    add("clk_buf", WEND_TAP_POST_FITTING);
    add("uart|baud_cnt[3]", WEND_TAP_POST_FITTING);
    add("uart|baud_cnt[2]");
    add("nowhere2");
    // The group is put in at row 4, which moves "uart|baud_cnt[2]" to row 5 and "nowhere2" to row
    // 6.
    ASSERT_TRUE(trigger()->group_node(4, 5, false));  // rows 4 group, 5 and 6 members
    ASSERT_EQ(trigger()->get_node_display_type(4), WEND_NTYPE_GROUP);
    // Clears the flag the insertions may have set, so the check at the end shows whether the
    // passes alone modify the session.
    manager->get_session()->set_modified(false);

    EXPECT_TRUE(manager->check_node_validity(-1));
    // Invalid are "nowhere" at 1, the post-fitting "uart|baud_cnt[3]" at 3 and "nowhere2" at 6.
    // The group at 4 stays unmarked although one of its members is invalid.
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, true, false, false, true}));
    // Without incremental compilation every row is looked up before synthesis.
    set_incremental_mode(0);
    EXPECT_TRUE(manager->check_node_validity(-1));
    // Rows 2 and 3 change places: "clk_buf" exists only after fitting and is now looked up before
    // synthesis, where "uart|baud_cnt[3]" is found.
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true, false, false, false, true}));
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
    EXPECT_FALSE(manager->get_session()->is_modified());
}

TEST_F(RowValidity, DataTabRowsAnswerForTheTriggerRowOfTheirName)
{
    add("cpu|W_valid");
    add("nowhere");
    manager->check_node_validity(-1);
    EXPECT_FALSE(manager->is_node_invalid(0));
    EXPECT_TRUE(manager->is_node_invalid(1));

    // Without the Setup tab (the wizard's manager) a row is read by name.
    KARV_TX_MANAGER wizard(nullptr);
    open_new_session(&wizard);
    WEND_TX_TRIGGER* t = wizard.get_trigger_object();
    ASSERT_TRUE(t->insert_node("nowhere", WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    ASSERT_TRUE(t->insert_node("clk", WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    wizard.check_node_validity(-1);
    WEND_DATA_NODE orphan;
    orphan.name = "orphan";
    std::vector<WEND_DATA_NODE> rows = wizard.get_signals()->get_node_list()->rows();
    // Shifts the shown rows by one against the trigger's. Shown row 1 is "nowhere", but trigger
    // row 1 is "clk", so an answer taken by position would mark row 0 instead of row 1.
    rows.insert(rows.begin(), orphan);  // a Data-tab row no trigger row has
    ASSERT_TRUE(wizard.get_signals()->get_node_list()->set_rows(rows));
    // Makes sure the shift took effect; otherwise the three checks below would prove nothing about
    // names.
    EXPECT_EQ(std::string(wizard.get_signals()->get_node_name(1)), "nowhere");
    EXPECT_FALSE(wizard.is_node_invalid(0));
    EXPECT_TRUE(wizard.is_node_invalid(1));
    EXPECT_FALSE(wizard.is_node_invalid(2));
}

// A repaint asks for the names of the invalid rows once; they are the rows is_node_invalid
// marks, also where a name stands twice in the trigger (its first row answers).
TEST_F(RowValidity, InvalidNamesOfARepaintAreTheRowsMarkedOneByOne)
{
    KARV_TX_MANAGER wizard(nullptr);
    open_new_session(&wizard);
    EXPECT_TRUE(wizard.get_invalid_trigger_node_names().empty());
    WEND_TX_TRIGGER* t = wizard.get_trigger_object();
    for (const char* name : {"ok", "bad", "twice", "twice", "late"}) {
        ASSERT_TRUE(t->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    }
    EXPECT_TRUE(wizard.get_invalid_trigger_node_names().empty());
    WEND_DATA_NODE_LIST* rows = t->get_node_list();
    for (int row : {1, 3, 4}) {
        // The marks are set by hand, so no validity pass is needed. Row 3 is the second "twice";
        // row 2, the first, stays valid.
        rows->set_invalid(row, true);
    }
    // "twice" answers for its first, valid row; the second, invalid one is not asked.
    EXPECT_EQ(wizard.get_invalid_trigger_node_names(), (std::unordered_set<std::string>{"bad", "late"}));
    WEND_TX_SIGNAL_SET* shown = wizard.get_signals();
    for (int row = 0; row < shown->get_node_count(); ++row) {
        // Both ways of asking have to agree for each shown row, or a repaint would colour rows
        // differently from a single query.
        EXPECT_EQ(wizard.is_node_invalid(row), std::string(shown->get_node_name(row)) == "bad" ||
                                                   std::string(shown->get_node_name(row)) == "late")
            << row;
    }
}

TEST_F(RowValidity, MissingClockIsReportedOnlyWithDataOrTriggerNodes)
{
    EXPECT_TRUE(manager->check_nodes_allocated(-1));
    add("cpu|W_valid");
    // The node now has neither the data nor the trigger bit, so no clock is asked for although a
    // node exists.
    ASSERT_TRUE(trigger()->set_node_capture_type(0, WEND_CTYPE_NONE));  // storage qualifier only
    EXPECT_TRUE(manager->check_nodes_allocated(-1));
    EXPECT_TRUE(seam.get_prompted().empty());
    ASSERT_TRUE(trigger()->set_node_capture_type(0, WEND_CTYPE_TRIGGER));
    // The result stays true even when the clock is reported, so the prompt is the only sign of it.
    EXPECT_TRUE(manager->check_nodes_allocated(0));
    EXPECT_EQ(prompted_ids(), std::vector<int>{OKARV_MISSING_LUMASCOPE_CLOCK_ASSIGNMENT_ITEM_ID});
    // Drops the recorded prompt, so the empty check below covers only the call made with a clock
    // set.
    seam.clear();
    signals_set()->set_clock("clk", false);
    EXPECT_TRUE(manager->check_nodes_allocated(-1));
    EXPECT_TRUE(seam.get_prompted().empty());
}

TEST_F(RowValidity, TapCommandIsOneEditThatRechecksValidity)
{
    add("clk");
    add("uart|baud_cnt[3]");
    add("uart|baud_cnt[2]");
    ASSERT_TRUE(trigger()->group_node(1, 2, false));  // rows 1 group, 2 and 3 members
    KARV_VIEW view(nullptr, manager);

    // Nothing selected: no edit at all.
    HINT_RECORDER recorder(manager);
    // The argument false asks for post-fitting, as the tap modes read back below show.
    view.change_selected_node_tap_mode(false);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());

    trigger()->set_node_selection_status(0, true);
    // Selecting the group row is enough: its members at rows 2 and 3 are changed without being
    // selected themselves.
    trigger()->set_node_selection_status(1, true);
    view.change_selected_node_tap_mode(false);
    for (int row : {0, 2, 3}) {
        EXPECT_EQ(trigger()->get_node_tap_mode(row), WEND_TAP_POST_FITTING) << row;
    }
    // baud_cnt cannot be tapped after fitting.
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true, true}));
    const HINTS hints = recorder.take();
    // Only the last two hints are fixed, in this order; what comes before them is left open. The
    // size check keeps the index below within range.
    ASSERT_GE(hints.size(), 3u);
    EXPECT_EQ(hints[hints.size() - 2], 0x20000001u);
    EXPECT_EQ(hints.back(), 0x4000010u);
    EXPECT_TRUE(KARV_TX_MANAGER::m_action_done);

    // One step; undone, the rows are pre-synthesis again and checked as such.
    manager->on_edit_undo();
    EXPECT_EQ(trigger()->get_node_tap_mode(2), WEND_TAP_PRE_SYNTHESIS);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false, false}));
    // A single undo used up the history, so the changes to several rows were recorded as one step.
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
    manager->on_edit_redo();
    // Redo must set the marks again, since the rows are post-fitting once more and baud_cnt is not
    // tappable there.
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true, true}));
}

// The marks follow the design, not the Undo history: a row a step takes back or brings back
// is checked again. "nowhere" is no node of the design; cpu|W_valid and mem|we are.
TEST_F(RowValidity, RowsAStepBringsBackAreCheckedAgain)
{
    // make runs the edit, and marks holds the expected state of the rows right after it and again
    // after a redo.
    struct EDIT {
        const char* what;
        std::function<void()> make;
        std::vector<bool> marks;
    };
    add("cpu|W_valid");
    manager->check_node_validity(-1);
    const std::vector<EDIT> edits = {
        {"a name typed over a row's",
         [this] {
             // The guard lasts until the lambda returns, so the edit is complete before the loop
             // reads the marks.
             KARV_ACTION_GUARD guard(manager);
             ASSERT_TRUE(manager->rename_node(0, QStringLiteral("nowhere")));
         },
         {true}},
        {"names inserted below the rows, as a drop or the Tcl command inserts them",
         [this] {
             KARV_ACTION_GUARD guard(manager);
             // Declared after the guard and therefore destroyed before it: the batch ends while
             // the action is still open.
             KARV_INSERT_BATCH batch(manager);
             ASSERT_TRUE(manager->insert_node(QStringLiteral("nowhere"), WEND_TAP_PRE_SYNTHESIS));
             ASSERT_TRUE(manager->insert_node(QStringLiteral("mem|we"), WEND_TAP_PRE_SYNTHESIS));
             // The insertions are checked by this explicit pass, inside the same action. On undo
             // and redo no pass is called here, so the marks then have to come from the step
             // itself.
             manager->check_node_validity(-1);
         },
         {false, true, false}},
    };
    for (const EDIT& edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::vector<bool> before = marks();
        edit.make();
        EXPECT_EQ(marks(), edit.marks);
        manager->on_edit_undo();
        EXPECT_EQ(marks(), before);
        manager->on_edit_redo();
        EXPECT_EQ(marks(), edit.marks);
        // Takes the edit back once more, so the next one starts again from the single valid row.
        manager->on_edit_undo();
    }
}

TEST_F(RowValidity, ClockNamedLikeATappedNodeTakesItsPlace)
{
    add("cpu|W_valid");
    add("clk");
    // "clk" is already tapped in row 1. Setting it as the clock removes that row and reports the
    // removal, as a signal may not be both.
    manager->set_clock(QStringLiteral("clk"), KARV_IS_PRE_SYNTHESIS);
    // An ASSERT, because the lines below index the first prompt.
    ASSERT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_EQ(seam.get_prompted()[0].id, OKARV_CLK_CONFLICT_ID);
    EXPECT_EQ(seam.get_prompted()[0].text,
              "Cannot define signal \"clk\" as both clock signal and Lumascope signal -- removing duplicate");
    EXPECT_EQ(trigger()->get_node_count(), 1);
    EXPECT_STREQ(signals_set()->get_clock(), "clk");
    EXPECT_EQ(manager->get_trigger_node_count(), 1);
    manager->on_edit_undo();
    // One undo brings back the row and takes away the clock, so both changes belong to the same
    // step.
    EXPECT_EQ(trigger()->get_node_count(), 2);
    EXPECT_STREQ(signals_set()->get_clock(), "");
}

TEST_F(RowValidity, CountsInUseFeedTheAllocationsAndEstimates)
{
    add("cpu|W_valid");
    add("cpu|W_pc[0]");
    add("cpu|W_pc[1]");
    // Row 0 keeps only data, row 1 only the trigger, and row 2 has both but no storage. So data
    // counts rows 0 and 2, the trigger 1 and 2, and storage 0 and 1: two each.
    ASSERT_TRUE(trigger()->set_node_capture_type(0, WEND_CTYPE_DATA));
    ASSERT_TRUE(trigger()->set_node_capture_type(1, WEND_CTYPE_TRIGGER));
    ASSERT_TRUE(trigger()->set_node_storage_enabled(2, false));
    ASSERT_TRUE(trigger()->group_node(1, 2, false));  // a group row counts for nothing
    EXPECT_EQ(manager->get_data_nodes_used(-1), 2);
    EXPECT_EQ(manager->get_trigger_nodes_used(-1), 2);
    EXPECT_EQ(manager->get_storage_qualifier_nodes_used(-1), 2);
    QString text;
    // This overload hands out the count as text and returns whether it could; it must agree with
    // the number above.
    EXPECT_TRUE(manager->get_trigger_nodes_used(&text));
    EXPECT_EQ(text, QStringLiteral("2"));
    signals_set()->set_sample_depth(1024);
    // Two data nodes times a sample depth of 1024 give 2048. The trigger-only node takes no part.
    EXPECT_EQ(manager->get_kbl_usage(0), 2048u);
    // The sum is 250 + 48 + 88 = 386.
    EXPECT_EQ(manager->get_le_usage(0, PLIN_DEV_FAMILY_CINDER), 250u + 12u * 4u + 8u * 11u);
}

// ------------------------------------------------------------------------------------
// Partition check: which nodes are queued

TEST_F(NodeValidity, PartitionCheckQueuesNodesOfTheWrongNetlist)
{
    // A node is queued when its tap mode contradicts its partition: pre-synthesis (0) in the
    // Post-Fit cpu, post-fitting (2) in the Source File uart. mem takes both. A name not found in
    // the view of its tap mode is not queued, and one without a partition of its own, such as
    // "timer|tick", is judged by the top's.
    struct CASE {
        const char* name;
        int tap;
        bool queued;
    };
    // Partitions: top "|" Source File, cpu Post-Fit, uart Source File, mem netlist 32.
    const CASE cases[] = {
        {"cpu|W_valid", 0, true},     {"demo_top|cpu|W_valid", 2, false}, {"uart|rx_ready", 0, false},
        {"uart|rx_ready", 2, true},   {"mem|we", 0, false},               {"mem|we", 2, false},
        {"clk", 0, false},            {"clk", 2, true},                   {"clk_buf", 0, false},  // not before synthesis
        {"nowhere", 2, false},        {"timer|tick", 2, true},            // the top's partition
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " tap " + std::to_string(c.tap));
        seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
        EXPECT_EQ(manager->check_node_partition(QString::fromLatin1(c.name), static_cast<WEND_DATA_WIRE_TAP_MODE>(c.tap)), c.queued);
        // The answer queued above is used up only if a question was asked, so what is left over
        // tells whether there was one: 0 for a queued node, 1 otherwise.
        EXPECT_EQ(seam.get_pending_answer_count(), c.queued ? 0 : 1);
        seam.clear();
        // A No is remembered per partition. Without this reset "timer|tick" would be queued
        // without a question, because "clk" had already declined the top partition, and its answer
        // would stay pending.
        manager->m_declined_pre_synthesis_partitions.clear();
        manager->m_declined_post_fitting_partitions.clear();
    }
}

TEST_F(NodeValidity, PartitionCheckOnlyInFullIncrementalModeAndOutsideTheOtherFlow)
{
    // The same node is queued in mode 2, so the false here is due to the mode alone.
    set_incremental_mode(1);
    EXPECT_FALSE(manager->check_node_partition(QStringLiteral("cpu|W_valid"), WEND_TAP_PRE_SYNTHESIS));
    // Back in full incremental mode, so that only the flag set next can suppress the check.
    set_incremental_mode(2);
    gen_set_is_glnd(true);
    EXPECT_FALSE(manager->check_node_partition(QStringLiteral("cpu|W_valid"), WEND_TAP_PRE_SYNTHESIS));
    manager->show_untappable_msg("x");
    manager->show_pre_synthesis_invalid_partition_msg("x", partition("cpu"));
    // The flag is global and has to be reset, or the tests that follow would run in the other
    // flow.
    gen_set_is_glnd(false);
    EXPECT_TRUE(seam.get_records().empty());
}

// ------------------------------------------------------------------------------------
// The questions

TEST_F(NodeValidity, YesSetsThePartitionAndListsTheNode)
{
    // Queued before the call, because the question is asked and answered while
    // check_node_partition runs.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("cpu|W_valid"), WEND_TAP_PRE_SYNTHESIS));
    EXPECT_EQ(prompted_ids(), std::vector<int>{YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_ID});
    // cpu was Post-Fit and has become type 2, the Source File type uart already has.
    EXPECT_EQ(partition("cpu")->get_netlist_type(), 2);
    EXPECT_FALSE(partitions()->is_modifying());
    EXPECT_FALSE(manager->check_node_partition(QStringLiteral("cpu|W_pc[0]"), WEND_TAP_PRE_SYNTHESIS)) << "the partition fits now";

    // A null name flushes the batch: the nodes collected so far are posted as one list.
    manager->show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
    const std::vector<MSG_RECORD> posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 1u);
    // The list of valid partitions, since the Yes made the partition fit the node; a No leads to
    // the warning list instead.
    EXPECT_EQ(posted[0].id, IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST_ID);
    EXPECT_EQ(posted[0].items, std::vector<std::string>{"Pre-synthesis node \"cpu|W_valid\""});
}

TEST_F(NodeValidity, YesForTheTopOffersToSetTheOtherPartitionsToo)
{
    // The second answer with the netlist type uart should have afterwards: 8 after Yes, its old 2
    // after No.
    const std::pair<int, int> answers[] = {{MSG_PROMPT::MSG_VALUE_YES, 8}, {MSG_PROMPT::MSG_VALUE_NO, 2}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.first);
        std::string error;
        // The round before changed the partitions, so the project is opened afresh to start both
        // rounds from the same types.
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
        seam.clear();
        seam.push_answers({MSG_PROMPT::MSG_VALUE_YES, a.first});
        EXPECT_TRUE(manager->check_node_partition(QStringLiteral("clk"), WEND_TAP_POST_FITTING));
        EXPECT_EQ(prompted_ids(), (std::vector<int>{YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT_ID,
                                                    YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS_ID}));
        EXPECT_EQ(partition("|")->get_netlist_type(), 8);
        EXPECT_EQ(partition("uart")->get_netlist_type(), a.second);
        // mem starts at 32, so a No must leave it there, while a Yes sets it to 8 like the rest.
        EXPECT_EQ(partition("mem")->get_netlist_type(), a.second == 8 ? 8 : 32);
        manager->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
        ASSERT_EQ(seam.get_posted().size(), 1u);
        EXPECT_EQ(seam.get_posted()[0].id, IKARV_POST_FITTING_VALID_PARTITION_LIST_ID);
    }
}

TEST_F(NodeValidity, NoIsRememberedForTheManagersLife)
{
    // One answer for two calls: the second node must be handled by the remembered No without a
    // prompt.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("uart|rx_ready"), WEND_TAP_POST_FITTING));
    // Declined or not, the node is still queued, so the result is true and the name appears in the
    // list below.
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("uart|tx_busy"), WEND_TAP_POST_FITTING));
    EXPECT_EQ(prompted_ids(), std::vector<int>{YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID});
    EXPECT_EQ(partition("uart")->get_netlist_type(), 2);
    manager->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
    ASSERT_EQ(seam.get_posted().size(), 1u);
    EXPECT_EQ(seam.get_posted()[0].id, WKARV_POST_FITTING_INVALID_PARTITION_LIST_ID);
    // The names stand in the order in which the nodes were checked.
    EXPECT_EQ(seam.get_posted()[0].items, (std::vector<std::string>{"Post-fitting node \"uart|rx_ready\"",
                                                                     "Post-fitting node \"uart|tx_busy\""}));

    // Another window's manager asks again.
    seam.clear();
    // The refused partitions are kept in the manager, so a new one knows nothing of the No given
    // above.
    KARV_TX_MANAGER other(nullptr);
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    other.show_post_fitting_invalid_partition_msg("uart|rx_ready", partition("uart"));
    EXPECT_EQ(prompted_ids(), std::vector<int>{YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID});
}

TEST_F(NodeValidity, RefusedChangeIsReportedAndAskedAgain)
{
    // Gives timer a partition of its own, of type 2, so its nodes are no longer judged by the
    // top's. This one refuses the change to post-fitting.
    MOXN_PARTITION* timer = partitions()->add_partition(9, "timer", 1, 2, true);
    ASSERT_NE(timer, nullptr);
    // Two answers per node: Yes to the question, then OK to the notice that the change was
    // refused.
    seam.push_answers({MSG_PROMPT::MSG_VALUE_YES, MSG_PROMPT::MSG_VALUE_OK, MSG_PROMPT::MSG_VALUE_YES,
                       MSG_PROMPT::MSG_VALUE_OK});
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("timer|tick"), WEND_TAP_POST_FITTING));
    // Unlike a No, a Yes that could not be carried out is not remembered, so the second node of
    // the same partition brings the question again.
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("timer|count[0]"), WEND_TAP_POST_FITTING));
    EXPECT_EQ(prompted_ids(), (std::vector<int>{YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID,
                                                OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED_ID,
                                                YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID,
                                                OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED_ID}));
    EXPECT_EQ(timer->get_netlist_type(), 2);
    EXPECT_FALSE(partitions()->is_modifying()) << "the bracket is closed after a refusal";
    manager->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
    ASSERT_EQ(seam.get_posted().size(), 1u);
    // The partition still does not fit, so both nodes end up in the warning list although the user
    // said Yes.
    EXPECT_EQ(seam.get_posted()[0].id, WKARV_POST_FITTING_INVALID_PARTITION_LIST_ID);
    EXPECT_EQ(seam.get_posted()[0].items.size(), 2u);
}

// ------------------------------------------------------------------------------------
// Untappable nodes

TEST_F(NodeValidity, UntappableBatchGivesOneNoticeAndAHundredNames)
{
    for (int i = 0; i < 150; ++i) {
        manager->show_untappable_msg(("n" + std::to_string(i)).c_str());
    }
    // 150 calls bring a single prompt; the names are collected and nothing is posted until the
    // flush with null.
    EXPECT_EQ(prompted_ids(), std::vector<int>{OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_ID});
    EXPECT_TRUE(seam.get_posted().empty());
    manager->show_untappable_msg(nullptr);
    const std::vector<MSG_RECORD> posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST_ID);
    // The first 100 names, n0 to n99, and one closing entry that stands for the remaining 50.
    ASSERT_EQ(posted[0].items.size(), 101u);
    EXPECT_EQ(posted[0].items[0], "Post-fitting node \"n0\"");
    EXPECT_EQ(posted[0].items[99], "Post-fitting node \"n99\"");
    EXPECT_EQ(posted[0].items[100], "Node \"etc.\"");

    // The next batch starts afresh, and an empty flush posts nothing.
    seam.clear();
    // Nothing has been collected since the last flush, so this one must post no list; the single
    // list counted below belongs to "again".
    manager->show_untappable_msg(nullptr);
    manager->show_untappable_msg("again");
    manager->show_untappable_msg(nullptr);
    // The flush also reset the one-prompt limit, so the first node of a new batch is announced
    // again.
    EXPECT_EQ(prompted_ids(), std::vector<int>{OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_ID});
    ASSERT_EQ(seam.get_posted().size(), 1u);
    EXPECT_EQ(seam.get_posted()[0].items.size(), 1u);
}

}  // namespace
