// Node validity on the example design, the partition check of new nodes with its
// netlist-type questions (the questions switched on, as by default), and the notices a
// batch collects.
#include <string>
#include <vector>

#include "karv_validity_test_support.h"
#include "wend_data_instance.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "yelmo.h"

namespace {

// Exercises the manager against the example design from three sides: validity passes that mark a
// clock the design lacks, the check of whether a new node suits its partition's netlist type, and
// the notices gathered on the way. A pass reads the clock from the signal set, writes the mark
// back there and returns whether it found something invalid. Partition tests load answers into the
// seam first, then call the manager, then compare the prompts and partition types. Names pile up
// inside the manager until a call with a null name posts them as one list, so a flush must come
// before a list is inspected.
constexpr unsigned HINT_VALIDITY = 0x20000411;

class NodeValidity : public ValidityTest {
protected:
    void SetUp() override { open(""); }

    WEND_TX_SIGNAL_SET* signals_set() { return manager->get_signals(); }
    // Sets the clock in the model and runs a validity pass; the clock's mark.
    bool clock_invalid_after_pass(const char* clock, bool post_fitting)
    {
        // Goes to the signal set directly because the manager's own set_clock checks the clock at
        // once, which would hide whether the pass did the marking.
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
    // The first pass turns the result from valid to invalid, so one hint goes out. Taking the
    // hints also empties the recorder, so the repeat pass below must leave it empty.
    EXPECT_EQ(recorder.take(), HINTS{HINT_VALIDITY});
    EXPECT_TRUE(manager->check_node_validity(-1));
    EXPECT_TRUE(recorder.take().empty());
    signals_set()->set_clock("clk", false);
    // Index 0 asks for the first instance alone, and -1 for every instance. With one instance both
    // give the same result, so the pass that follows has no change to broadcast.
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
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.clock) + (c.post_fitting ? " post" : " pre") + " mode " +
                     std::to_string(c.mode));
        set_incremental_mode(c.mode);
        // The mark carries over from one case to the next, so each pass has to write it both ways.
        // The last case expects false straight after a case that left it true.
        EXPECT_EQ(clock_invalid_after_pass(c.clock, c.post_fitting), c.invalid);
    }
}

TEST_F(NodeValidity, EmptyClockKeepsItsMark)
{
    ASSERT_TRUE(clock_invalid_after_pass("nowhere", false));
    signals_set()->set_clock("", false);
    // The return value and the mark part ways here: an empty clock is not looked up, so the pass
    // reports nothing invalid while the earlier mark stays set.
    EXPECT_FALSE(manager->check_node_validity(-1));
    EXPECT_TRUE(signals_set()->is_clock_invalid());
}

TEST_F(NodeValidity, NothingIsCheckedWithoutProjectOrForAParameterisedInstance)
{
    ASSERT_TRUE(clock_invalid_after_pass("nowhere", false));
    HINT_RECORDER recorder(manager);
    glnd_close_project();
    // A clock the design does have, so a real lookup would clear the mark. The mark staying true
    // is what shows that no lookup took place.
    signals_set()->set_clock("clk", false);
    EXPECT_FALSE(manager->check_node_validity(-1));
    EXPECT_TRUE(signals_set()->is_clock_invalid()) << "no mark changes";
    // The pass before the project closed returned true and this one returns false, and that
    // difference alone triggers the hint, even with nothing checked.
    EXPECT_EQ(recorder.take(), HINTS{HINT_VALIDITY}) << "the result still changed";

    std::string error;
    ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
    // The project is open again and the clock is still the valid \"clk\", so the instance kind is
    // the one thing left that can hold the check back.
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
    // Both instances hold a bad clock, but the argument picks the instance by index, so instance 0
    // keeps its unmarked state until the -1 pass below.
    EXPECT_TRUE(manager->check_node_validity(1));
    EXPECT_TRUE(session->get_signal_set_at(1)->is_clock_invalid());
    EXPECT_FALSE(signals_set()->is_clock_invalid()) << "instance 0 was not visited";
    // No instance has index 5. The pass then finds nothing invalid and returns false instead of
    // falling back to all instances.
    EXPECT_FALSE(manager->check_node_validity(5));
    EXPECT_TRUE(manager->check_node_validity(-1));
    EXPECT_TRUE(signals_set()->is_clock_invalid());
}

TEST_F(NodeValidity, NewClockIsCheckedAtOnce)
{
    manager->set_clock(QStringLiteral("nowhere"), KARV_IS_PRE_SYNTHESIS);
    EXPECT_TRUE(signals_set()->is_clock_invalid());
    EXPECT_TRUE(manager->is_clock_invalid());
    // The same name would be invalid before synthesis; the post-fitting kind passed with it
    // selects the view that has clk_buf, and the mark clears without a separate pass.
    manager->set_clock(QStringLiteral("clk_buf"), KARV_IS_POST_FITTING);
    EXPECT_FALSE(manager->is_clock_invalid());
    EXPECT_TRUE(manager->is_clock_post_fitting());
    // Undone, the clock comes back; its mark follows at the next pass.
    manager->on_edit_undo();
    EXPECT_STREQ(signals_set()->get_clock(), "nowhere");
}

// ------------------------------------------------------------------------------------
// Partition check: which nodes are queued

TEST_F(NodeValidity, PartitionCheckQueuesNodesOfTheWrongNetlist)
{
    struct CASE {
        const char* name;
        // Tap 0 asks for the node before synthesis and 2 after fitting. A Source File partition
        // takes the first, a Post-Fit one the second, and netlist 32 takes both, which is why mem
        // is not queued in either row.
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
        // One answer is loaded for each case whether or not a question is due. A queued node uses
        // it up and leaves 0 pending; a node that fits leaves it there, giving 1.
        seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
        EXPECT_EQ(manager->check_node_partition(QString::fromLatin1(c.name), c.tap), c.queued);
        EXPECT_EQ(seam.get_pending_answer_count(), c.queued ? 0 : 1);
        seam.clear();
        // A No is remembered per partition, so it must be forgotten between cases. Otherwise the
        // No for \"clk\" with tap 2 would silence the question for \"timer|tick\", which lies in
        // the same top partition, and its answer would stay pending.
        manager->m_declined_pre_synthesis_partitions.clear();
        manager->m_declined_post_fitting_partitions.clear();
    }
}

TEST_F(NodeValidity, PartitionCheckOnlyInFullIncrementalModeAndOutsideTheOtherFlow)
{
    set_incremental_mode(1);
    // This node with tap 0 is queued in mode 2, as the table above shows, so a false here comes
    // from the mode and not from the node.
    EXPECT_FALSE(manager->check_node_partition(QStringLiteral("cpu|W_valid"), 0));
    set_incremental_mode(2);
    gen_set_is_glnd(true);
    EXPECT_FALSE(manager->check_node_partition(QStringLiteral("cpu|W_valid"), 0));
    manager->show_untappable_msg("x");
    manager->show_pre_synthesis_invalid_partition_msg("x", partition("cpu"));
    // The flag is set through a free function and not on the manager, so it is put back before the
    // test ends. The empty record list covers both refused checks and both direct notices.
    gen_set_is_glnd(false);
    EXPECT_TRUE(seam.get_records().empty());
}

// ------------------------------------------------------------------------------------
// The questions

TEST_F(NodeValidity, YesSetsThePartitionAndListsTheNode)
{
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("cpu|W_valid"), 0));
    EXPECT_EQ(prompted_ids(), std::vector<int>{YNKARV_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS_ID});
    // Type 2 is Source File, which a pre-synthesis node needs; cpu started as Post-Fit. The change
    // happens inside a modifying bracket that must be closed again afterwards.
    EXPECT_EQ(partition("cpu")->get_netlist_type(), 2);
    EXPECT_FALSE(partitions()->is_modifying());
    EXPECT_FALSE(manager->check_node_partition(QStringLiteral("cpu|W_pc[0]"), 0)) << "the partition fits now";

    // Null arguments name no node: they end the batch and post its list. W_pc[0] is missing from
    // it because it was checked after the partition had been changed and was not queued.
    manager->show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
    const std::vector<MSG_RECORD> posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, IKARV_PRE_SYNTHESIS_VALID_PARTITION_LIST_ID);
    EXPECT_EQ(posted[0].items, std::vector<std::string>{"Pre-synthesis node \"cpu|W_valid\""});
}

TEST_F(NodeValidity, YesForTheTopOffersToSetTheOtherPartitionsToo)
{
    // Each pair holds the answer to the second question and the netlist type uart should end with:
    // 8 after Yes, or its original 2 after No.
    const std::pair<int, int> answers[] = {{MSG_PROMPT::MSG_VALUE_YES, 8}, {MSG_PROMPT::MSG_VALUE_NO, 2}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.first);
        std::string error;
        // Reopening brings the partitions back to their starting types. After the first round the
        // top is already 8, so \"clk\" would fit and the second round would get no question.
        ASSERT_TRUE(glnd_open_project(DEMO_DIR "/demo_project.json", &error)) << error;
        seam.clear();
        seam.push_answers({MSG_PROMPT::MSG_VALUE_YES, a.first});
        EXPECT_TRUE(manager->check_node_partition(QStringLiteral("clk"), 2));
        EXPECT_EQ(prompted_ids(), (std::vector<int>{YNKARV_POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT_ID,
                                                    YNKARV_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS_ID}));
        EXPECT_EQ(partition("|")->get_netlist_type(), 8);
        EXPECT_EQ(partition("uart")->get_netlist_type(), a.second);
        // Yes to the second question rewrites mem from 32 to 8 as well, although 32 already
        // accepts post-fitting nodes. With No it keeps 32.
        EXPECT_EQ(partition("mem")->get_netlist_type(), a.second == 8 ? 8 : 32);
        // Flushing in each round also empties the batch. The valid list is posted for both
        // answers, since the top partition that \"clk\" belongs to was changed either way.
        manager->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
        ASSERT_EQ(seam.get_posted().size(), 1u);
        EXPECT_EQ(seam.get_posted()[0].id, IKARV_POST_FITTING_VALID_PARTITION_LIST_ID);
    }
}

TEST_F(NodeValidity, NoIsRememberedForTheManagersLife)
{
    // A single answer serves two nodes: the second uart node is queued without a prompt because
    // the partition has already been declined.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("uart|rx_ready"), 2));
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("uart|tx_busy"), 2));
    EXPECT_EQ(prompted_ids(), std::vector<int>{YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID});
    EXPECT_EQ(partition("uart")->get_netlist_type(), 2);
    manager->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
    ASSERT_EQ(seam.get_posted().size(), 1u);
    // After a No the list goes out under the warning id, not the information id used when the
    // partition was changed. It names both nodes in the order they were checked.
    EXPECT_EQ(seam.get_posted()[0].id, WKARV_POST_FITTING_INVALID_PARTITION_LIST_ID);
    EXPECT_EQ(seam.get_posted()[0].items, (std::vector<std::string>{"Post-fitting node \"uart|rx_ready\"",
                                                                     "Post-fitting node \"uart|tx_busy\""}));

    // Another window's manager asks again.
    seam.clear();
    // The remembered No belongs to the manager object. This second manager sees the same unchanged
    // uart partition but has no record of the refusal, so it prompts.
    KARV_TX_MANAGER other(nullptr);
    seam.push_answer(MSG_PROMPT::MSG_VALUE_NO);
    other.show_post_fitting_invalid_partition_msg("uart|rx_ready", partition("uart"));
    EXPECT_EQ(prompted_ids(), std::vector<int>{YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID});
}

TEST_F(NodeValidity, RefusedChangeIsReportedAndAskedAgain)
{
    // Gives timer a partition of its own; without it the timer nodes would fall under the top's
    // partition, and the Yes would change that one instead.
    MOXN_PARTITION* timer = partitions()->add_partition(9, "timer", 1, 2, true);
    ASSERT_NE(timer, nullptr);
    // Each node uses two answers: Yes to the question, then OK to the notice that the change was
    // not supported. A refused change is not stored as a No, so the second node goes through both
    // again.
    seam.push_answers({MSG_PROMPT::MSG_VALUE_YES, MSG_PROMPT::MSG_VALUE_OK, MSG_PROMPT::MSG_VALUE_YES,
                       MSG_PROMPT::MSG_VALUE_OK});
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("timer|tick"), 2));
    EXPECT_TRUE(manager->check_node_partition(QStringLiteral("timer|count[0]"), 2));
    EXPECT_EQ(prompted_ids(), (std::vector<int>{YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID,
                                                OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED_ID,
                                                YNKARV_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS_ID,
                                                OKARV_POST_FITTING_PARTITION_NOT_SUPPORTED_ID}));
    EXPECT_EQ(timer->get_netlist_type(), 2);
    EXPECT_FALSE(partitions()->is_modifying()) << "the bracket is closed after a refusal";
    manager->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
    ASSERT_EQ(seam.get_posted().size(), 1u);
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
    // The first untappable node raises the notice and the other 149 are gathered silently; nothing
    // is posted until the null call.
    EXPECT_EQ(prompted_ids(), std::vector<int>{OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_ID});
    EXPECT_TRUE(seam.get_posted().empty());
    manager->show_untappable_msg(nullptr);
    const std::vector<MSG_RECORD> posted = seam.get_posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, WKARV_INVALID_LUMASCOPE_NODE_ASSIGNMENT_LIST_ID);
    // 100 names plus one closing \"etc.\" entry make 101 items. Nodes n100 to n149 are covered by
    // that entry alone.
    ASSERT_EQ(posted[0].items.size(), 101u);
    EXPECT_EQ(posted[0].items[0], "Post-fitting node \"n0\"");
    EXPECT_EQ(posted[0].items[99], "Post-fitting node \"n99\"");
    EXPECT_EQ(posted[0].items[100], "Node \"etc.\"");

    // The next batch starts afresh, and an empty flush posts nothing.
    seam.clear();
    // Nothing has been gathered since the last flush, so this adds no post. The earlier flush also
    // ended the one-notice limit, so \"again\" prompts anew.
    manager->show_untappable_msg(nullptr);
    manager->show_untappable_msg("again");
    manager->show_untappable_msg(nullptr);
    EXPECT_EQ(prompted_ids(), std::vector<int>{OKARV_INVALID_POST_FITTING_NODE_ASSIGNMENTS_ID});
    ASSERT_EQ(seam.get_posted().size(), 1u);
    EXPECT_EQ(seam.get_posted()[0].items.size(), 1u);
}

}  // namespace
