// Node insertion on the example design: node-finder elements and batches with the row
// limit and the lock modes, design names expanded into their members, named register
// groups, copies of captured-data nodes and the window's Tcl entry.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "glnd_project.h"
#include "window/karv_frame_wnd.h"
#include "core/karv_msg.h"
#include "support/karv_node_test_support.h"
#include "pellow_test_seam.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"

namespace {

// Each test inserts nodes through the transaction manager and then reads back the flat row list of
// the trigger, the signal set's list in shown, or both. In these lists a group row comes directly
// before its members, so the expected row numbers count group rows too. The message seam records
// prompts, posted messages and internal errors, which the tests compare by id and order. An answer
// to a prompt has to be pushed before the call that raises it. The fixture opens the example
// project for each test; tests that need other shapes swap in a small design written to a
// temporary directory.
constexpr unsigned POST = 0x2000;
// In a finder element's kind bits, REG is expected to yield a registered signal. Adding POST
// yields a post-fitting tap; without it the tap is pre-synthesis.
constexpr unsigned REG = 64;

using NAMES = std::vector<std::string>;

class Insert : public NODE_TEST {
protected:
    // The base fixture is set up before the project opens. A failed ASSERT here makes GoogleTest
    // skip the test body, so no test runs without its design.
    void SetUp() override
    {
        NODE_TEST::SetUp();
        std::string error;
        ASSERT_TRUE(glnd_open_project(KARV_DEMO_PROJECT, &error)) << error;
    }
    // Teardown mirrors setup: the project is closed before the base fixture goes. One test has
    // already closed it by then, so the close call also runs with no project open.
    void TearDown() override
    {
        glnd_close_project();
        NODE_TEST::TearDown();
    }

    // Lists group rows and members alike in row order. Passing from leaves out the rows a test put
    // there beforehand.
    static NAMES names(WEND_TX_SIGNAL_NODES* list, int from = 0)
    {
        NAMES out;
        for (int row = from; row < list->get_node_count(); ++row) {
            out.push_back(list->get_node_name(row));
        }
        return out;
    }
    // Keeps just the message ids, in the order the prompts were raised since the seam was last
    // cleared, so one comparison checks both number and order.
    std::vector<int> prompted() const
    {
        std::vector<int> ids;
        for (const MSG_RECORD& r : seam.get_prompted()) {
            ids.push_back(r.id);
        }
        return ids;
    }
    // Leaves until the trigger holds rows rows.
    void fill_to(int rows)
    {
        // Works on the whole row list and sets it back in one step instead of going through the
        // manager's insert calls. If the trigger already holds enough rows, nothing is added.
        std::vector<WEND_DATA_NODE> list = trigger->get_node_list()->rows();
        for (int i = trigger->get_node_count(); i < rows; ++i) {
            WEND_DATA_NODE node;
            node.name = "f" + std::to_string(i);
            list.push_back(node);
        }
        ASSERT_TRUE(trigger->get_node_list()->set_rows(list));
    }

    // Replaces the example's project with a design of our own whose top "t" holds the
    // children (JSON), in one view.
    void open_design(const char* children)
    {
        // The example project from SetUp is still open at this point and has to go before another
        // one is opened.
        glnd_close_project();
        auto write = [&](const char* name, const std::string& text) {
            // The QFile is local to the lambda, so leaving it closes the file and flushes the text
            // before the project is opened below. A failed ASSERT returns from the lambda only.
            QFile file(m_design.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.c_str());
        };
        // Both views name the same pre.json, so a node is found alike whether it is looked up
        // before synthesis or after fitting.
        write("p.json", R"({"format": "glendo-project", "version": 1, "top_entity": "t", "revision": "t",
            "case_sensitive": false, "db_dir": ".", "glnd_flow": false, "incremental_mode": 0,
            "pre_synthesis_view": "pre.json", "post_fitting_view": "pre.json", "assignments": [], "partitions": []})");
        // The children text is pasted in unchecked, so it must be a complete JSON array. The two
        // closing braces end the top object and the view.
        write("pre.json", std::string(R"({"format": "glendo-view", "version": 1, "assignments": [{"type": 350,
            "value": "t"}], "top": {"name": "t", "children": )") + children + "}}");
        std::string error;
        ASSERT_TRUE(glnd_open_project(m_design.filePath("p.json").toStdString(), &error)) << error;
    }

    MSG_TEST_SEAM seam;
    // The directory and the files in it are removed when the fixture is destroyed, which happens
    // after TearDown has closed the project.
    QTemporaryDir m_design;
};

// ---- node-finder elements

TEST_F(Insert, AVectorGivesItsBitsInBoundOrderUnderOneGroupName)
{
    // The first entry of bits is the expected group row; the single bits follow it.
    struct CASE {
        unsigned first, second;
        NAMES bits;
    };
    // The group is named x[3..0] for either bound order, while the bits run from the first bound
    // to the second.
    const CASE cases[] = {
        {3, 0, {"x[3..0]", "x[3]", "x[2]", "x[1]", "x[0]"}},
        {0, 3, {"x[3..0]", "x[0]", "x[1]", "x[2]", "x[3]"}},
    };
    for (const CASE& c : cases) {
        // Empties the trigger between the cases. On the first pass the list is already empty, so
        // the range runs from 0 to -1.
        manager->delete_node(0, trigger->get_node_count() - 1);
        EXPECT_TRUE(manager->insert_node(MALQ_INSTANCE_NAME("demo_top|x", 1, REG | POST, c.first, c.second)));
        EXPECT_EQ(names(trigger), c.bits);
        EXPECT_EQ(trigger->get_node_tap_mode(1), WEND_TAP_POST_FITTING);
        EXPECT_EQ(trigger->get_node_signal_type(1), WEND_STYPE_REGISTERED);
        EXPECT_TRUE(trigger->is_node_expanded(0));
    }
}

TEST_F(Insert, ATwoDimensionalArrayGetsInnerGroupsAndIsToggledOnce)
{
    // One row in front shifts the array to row 1, so the parent checks below can't pass merely
    // because an index is 0.
    add({"before"});
    // Bounds 1..0 and 3..0 give 11 rows: the outer group, then two inner groups with four bits
    // each.
    EXPECT_TRUE(manager->insert_node(MALQ_INSTANCE_NAME("demo_top|m", 2, REG, 1, 0, 3, 0)));
    EXPECT_EQ(names(trigger, 1), (NAMES{"m[1..0][3..0]", "m[1]", "m[1][3]", "m[1][2]", "m[1][1]", "m[1][0]", "m[0]",
                                        "m[0][3]", "m[0][2]", "m[0][1]", "m[0][0]"}));
    EXPECT_TRUE(manager->is_group_node(1));
    // Rows 2 and 7 are the inner groups m[1] and m[0], both under row 1. Row 8 is m[0][3], whose
    // parent is row 7.
    EXPECT_EQ(trigger->get_parent_index(2, 1), 1);
    EXPECT_EQ(trigger->get_parent_index(7, 1), 1);
    EXPECT_EQ(trigger->get_parent_index(8, 1), 7);
    // Only the outer group is collapsed; the inner ones stay expanded, so opening the array shows
    // the bits at once.
    EXPECT_FALSE(trigger->is_node_expanded(1));
    EXPECT_TRUE(trigger->is_node_expanded(2));
    EXPECT_EQ(trigger->get_node_tap_mode(3), WEND_TAP_PRE_SYNTHESIS);
}

TEST_F(Insert, TheRowLimitRefusesAWholeElementAndStopsABatchOnce)
{
    // Two rows stay free below the limit of 4096, too few for the eight bits of v but enough for
    // two single nodes.
    fill_to(4094);
    // Refused before anything is inserted.
    EXPECT_FALSE(manager->insert_node(MALQ_INSTANCE_NAME("demo_top|v", 1, REG, 7, 0)));
    EXPECT_EQ(trigger->get_node_count(), 4094);
    EXPECT_EQ(prompted(), (std::vector<int>{OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM_ID}));
    EXPECT_NE(seam.get_prompted()[0].text.find("(4096)"), std::string::npos);
    seam.clear();

    // v is refused as a whole, yet the batch goes on: a and b fill rows 4094 and 4095. The full
    // list then ends the batch with a second, different prompt.
    const QList<MALQ_INSTANCE_NAME> batch = {
        MALQ_INSTANCE_NAME("demo_top|v", 1, REG, 7, 0), MALQ_INSTANCE_NAME("demo_top|a", 0, REG),
        MALQ_INSTANCE_NAME("demo_top|b", 0, REG), MALQ_INSTANCE_NAME("demo_top|c", 0, REG),
        MALQ_INSTANCE_NAME("demo_top|d", 0, REG)};
    EXPECT_TRUE(manager->insert_nodes(batch));
    EXPECT_EQ(names(trigger, 4094), (NAMES{"a", "b"}));
    EXPECT_EQ(prompted(), (std::vector<int>{OKARV_ON_NODE_ADD_OVERRUN_MAXIMUM_ID, OKARV_LIMIT_PASSED_ID}));
    // c and d were not reached: the Messages pane says so.
    std::vector<std::string> left_out;
    // Filtering by identifier keeps other posted messages out of the comparison.
    for (const MSG_RECORD& record : seam.get_posted()) {
        if (record.identifier == "WKARV_NODES_LEFT_OUT") {
            left_out.push_back(record.text);
        }
    }
    // The count covers c and d only. v was refused as well, but it has had its own prompt.
    EXPECT_EQ(left_out, (NAMES{"2 of the 5 nodes were not inserted: a Lumascope instance holds at most 4096 nodes"}));
}

TEST_F(Insert, AnUnexpectedKindIsReportedAndSkipped)
{
    // The second argument is 0 for a single node, 1 for a vector and 2 for a two-dimensional array
    // elsewhere in these tests; 3 matches none of them.
    const QList<MALQ_INSTANCE_NAME> batch = {MALQ_INSTANCE_NAME("demo_top|odd", 3, REG, 1, 0),
                                             MALQ_INSTANCE_NAME("demo_top|a", 0, REG)};
    EXPECT_FALSE(manager->insert_node(batch[0]));
    EXPECT_TRUE(manager->insert_nodes(batch));
    EXPECT_EQ(names(trigger), (NAMES{"a"}));
    // One error comes from the single call and one from the batch, which still goes on to insert
    // a.
    EXPECT_EQ(seam.get_internal_errors(), (std::vector<std::string>{"Unexpected node type", "Unexpected node type"}));
}

TEST_F(Insert, LockModesRefuseOrAskBeforeTheBatch)
{
    // Both batches hold p and q and differ only in order. The tap of the first element decides how
    // the lock mode treats the whole batch.
    const QList<MALQ_INSTANCE_NAME> post = {MALQ_INSTANCE_NAME("demo_top|p", 0, REG | POST),
                                            MALQ_INSTANCE_NAME("demo_top|q", 0, REG)};
    const QList<MALQ_INSTANCE_NAME> pre = {MALQ_INSTANCE_NAME("demo_top|q", 0, REG),
                                           MALQ_INSTANCE_NAME("demo_top|p", 0, REG | POST)};
    // The trigger lock refuses even a post-fitting batch. insert_nodes returns true all the same,
    // so the refusal shows only in the prompts and the empty list.
    manager->m_lock_mode = KARV_LOCK_MODE_TRIGGER;
    EXPECT_TRUE(manager->insert_nodes(post));
    manager->m_lock_mode = KARV_LOCK_MODE_INCREMENTAL;
    EXPECT_TRUE(manager->insert_nodes(pre));
    // Auto allocations leave no room, so the batch asks; Cancel inserts nothing.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_CANCEL);
    EXPECT_TRUE(manager->insert_nodes(post));
    EXPECT_EQ(trigger->get_node_count(), 0);
    // The same batch asks again, and this time OK lets both nodes in, including q, which has no
    // POST bit.
    seam.push_answer(MSG_PROMPT::MSG_VALUE_OK);
    EXPECT_TRUE(manager->insert_nodes(post));
    EXPECT_EQ(names(trigger), (NAMES{"p", "q"}));
    // One prompt per call, in call order: two refusals, then the allocation question for Cancel
    // and again for OK.
    EXPECT_EQ(prompted(),
              (std::vector<int>{OKARV_ON_NODE_ADD_TRIGGER_LOCK_ID, OKARV_ON_NODE_ADD_PRE_SYN_INCR_LOCK_MODE_ID,
                                OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION_ID, OCKARV_ON_NODE_ADD_OVER_RUN_ALLOCATION_ID}));
    // The first element chose the view of the batch.
    EXPECT_FALSE(manager->m_using_pre_synthesis_filter);
}

TEST_F(Insert, ARefusedBatchLeavesTheNoticeQueuesAlone)
{
    manager->show_untappable_msg("queued");
    // Drops what the seam has recorded so far, so the checks below see only what the two batches
    // post.
    seam.clear();
    manager->m_lock_mode = KARV_LOCK_MODE_TRIGGER;
    manager->insert_nodes({MALQ_INSTANCE_NAME("demo_top|p", 0, REG | POST)});
    EXPECT_TRUE(seam.get_posted().empty());
    manager->m_lock_mode = KARV_LOCK_MODE_ALL;
    manager->insert_nodes({MALQ_INSTANCE_NAME("demo_top|p", 0, REG | POST)});
    // The accepted batch posts a single message with one item. Had the refused batch posted its
    // notices, the earlier check for an empty list would fail.
    ASSERT_EQ(seam.get_posted().size(), 1u);
    EXPECT_EQ(seam.get_posted()[0].items.size(), 1u);
}

// ---- design names

TEST_F(Insert, ABusByNameComesInNumericMemberOrderUnderItsName)
{
    // The path is typed with the top entity and in mixed case. Lookup ignores case, and the top is
    // dropped from the group's name.
    EXPECT_TRUE(manager->insert_node(QStringLiteral("DEMO_TOP|UART|Baud_Cnt"), WEND_TAP_PRE_SYNTHESIS));
    NAMES want{"UART|Baud_Cnt"};  // the letter case typed
    // Members take the design's own spelling, unlike the group row. Numeric order matters from bit
    // 10 on: sorted as text, [10] would come before [2].
    for (int bit = 0; bit <= 15; ++bit) {
        want.push_back("uart|baud_cnt[" + std::to_string(bit) + "]");
    }
    EXPECT_EQ(names(trigger), want);
    EXPECT_TRUE(manager->is_group_node(0));
    // Declared [15..0]: bit 0 comes first and is the least significant.
    EXPECT_TRUE(trigger->get_node_lsb_to_msb(0));
    EXPECT_EQ(trigger->get_node_signal_type(1), WEND_STYPE_REGISTERED);
    EXPECT_STREQ(shown->get_top_entity_name(), "demo_top");
}

// A bus inserted any way stands on the Data tab as on the Setup tab: one group over the same
// bits, named and ordered alike.
TEST_F(Insert, AnInsertedBusIsTheSameGroupOnTheDataTab)
{
    // Flattens a list into one string: a dot per depth level, the name, and for group rows a mark
    // for the bit order. Comparing two strings then checks nesting, names and order together.
    auto shape = [](WEND_TX_SIGNAL_NODES* list) {
        std::string out;
        for (int row = 0; row < list->get_node_count(); ++row) {
            out += std::string(static_cast<size_t>(list->get_node_depth(row)), '.') + list->get_node_name(row) +
                   (list->get_node_display_type(row) == WEND_NTYPE_GROUP ||
                            list->get_node_display_type(row) == WEND_NTYPE_NESTED_GROUP
                        ? (list->get_node_lsb_to_msb(row) ? "<lsb>" : "<msb>")
                        : "") +
                   " ";
        }
        return out;
    };
    add({"loose"});
    // The finder's batch, as Edit > Add Nodes inserts: a vector and a two-dimensional array.
    ASSERT_TRUE(manager->insert_nodes(
        {MALQ_INSTANCE_NAME("demo_top|x", 1, REG, 2, 0), MALQ_INSTANCE_NAME("demo_top|m", 2, REG, 1, 0, 1, 0)}));
    // Typed or dropped by name: the design's bus, its bits least significant first.
    ASSERT_TRUE(manager->insert_node(QStringLiteral("uart|baud_cnt"), WEND_TAP_PRE_SYNTHESIS));
    // The two routes give opposite bit orders: finder elements run from the high bound down and
    // are marked msb, while the bus by name starts at bit 0 and is marked lsb.
    std::string want = "loose x[2..0]<msb> .x[2] .x[1] .x[0] m[1..0][1..0]<msb> .m[1]<msb> ..m[1][1] ..m[1][0] "
                       ".m[0]<msb> ..m[0][1] ..m[0][0] uart|baud_cnt<lsb> ";
    for (int bit = 0; bit <= 15; ++bit) {
        want += ".uart|baud_cnt[" + std::to_string(bit) + "] ";
    }
    EXPECT_EQ(shape(trigger), want);
    EXPECT_EQ(shape(shown), want);
    // The array's group is shown collapsed in both.
    EXPECT_FALSE(shown->is_node_expanded(5));
}

TEST_F(Insert, ANameTheDesignLacksIsOnePlainNodeAndADuplicateIsRefused)
{
    // An unknown name is still accepted. With no design entry to draw on, the row has no signal
    // type and takes the tap passed in.
    EXPECT_TRUE(manager->insert_node(QStringLiteral("no|such"), WEND_TAP_POST_FITTING));
    EXPECT_EQ(trigger->get_node_signal_type(0), WEND_STYPE_NONE);
    EXPECT_EQ(trigger->get_node_tap_mode(0), WEND_TAP_POST_FITTING);
    EXPECT_FALSE(manager->insert_node(QStringLiteral("no|such"), WEND_TAP_POST_FITTING));
    // Without a project the refusal is reported too: the plug-in host stops on it.
    glnd_close_project();
    EXPECT_TRUE(manager->insert_node(QStringLiteral("other"), WEND_TAP_PRE_SYNTHESIS));
    EXPECT_FALSE(manager->insert_node(QStringLiteral("other"), WEND_TAP_PRE_SYNTHESIS));
}

// A design of our own with a 2-D array, which the example lacks.
TEST_F(Insert, ATwoDimensionalArrayByNameBecomesOneGroupPerRow)
{
    open_design(R"([{"name": "m", "signal": "reg", "array": [[0, 1], [1, 0]]}])");
    EXPECT_TRUE(manager->insert_node(QStringLiteral("m"), WEND_TAP_PRE_SYNTHESIS));
    // By name there is no outer group, unlike the finder's array: m[0] and m[1] both stand at the
    // top level, at rows 0 and 3.
    EXPECT_EQ(names(trigger), (NAMES{"m[0]", "m[0][0]", "m[0][1]", "m[1]", "m[1][0]", "m[1][1]"}));
    EXPECT_TRUE(manager->is_group_node(0));
    EXPECT_TRUE(manager->is_group_node(3));
    EXPECT_FALSE(manager->has_parent(3));
}

// The bit order of a group by name follows the design's declaration: its first bit is the
// most significant.
TEST_F(Insert, AGroupByNameReadsItsBitsAsTheDesignDeclaresThem)
{
    // For down, declared [3, 0], bit 3 is the most significant, so a group starting at down[0] is
    // least significant first. For up, declared [0, 3], bit 0 is the most significant and the
    // group starts with it.
    open_design(R"([{"name": "down", "signal": "reg", "bus": [3, 0]}, {"name": "up", "signal": "reg", "bus": [0, 3]},
                    {"name": "r", "record": [{"name": "b", "signal": "reg"}, {"name": "a", "signal": "reg"}]}])");
    // A name with the design's top comes in under its path below the top.
    const struct {
        const char* name;
        const char* group;
        const char* first_member;
        bool lsb_first;
    } cases[] = {{"down", "down", "down[0]", true}, {"t|up", "up", "up[0]", false}, {"r", "r", "r.a", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The groups pile up in the trigger, so the row count before an insert is the row where
        // the new group will stand.
        const int row = trigger->get_node_count();
        ASSERT_TRUE(manager->insert_node(QString::fromLatin1(c.name), WEND_TAP_PRE_SYNTHESIS));
        ASSERT_TRUE(manager->is_group_node(row));
        EXPECT_STREQ(trigger->get_node_name(row), c.group);
        EXPECT_STREQ(trigger->get_node_name(row + 1), c.first_member);
        EXPECT_EQ(trigger->get_node_lsb_to_msb(row), c.lsb_first);
    }
}

// ---- named groups and plug-in data nodes

TEST_F(Insert, ANamedGroupInBothListsRetriesATakenTriggerName)
{
    add({"x", "y"});
    // Grouping x and y puts the group at row 0 and its members at rows 1 and 2, so the next free
    // row is 3.
    group(0, 1);
    ASSERT_TRUE(trigger->set_group_node_name(0, "fsm"));
    const int row = manager->insert_nodes("fsm", {"s.A", "s.B"}, WEND_TAP_PRE_SYNTHESIS, true);
    EXPECT_EQ(row, 3);
    EXPECT_STREQ(trigger->get_node_name(3), "fsm (1)");
    EXPECT_TRUE(trigger->get_node_lsb_to_msb(3));
    // The signal set's group keeps the plain name.
    EXPECT_EQ(names(shown), (NAMES{"x", "y", "fsm", "s.A", "s.B"}));
    EXPECT_TRUE(shown->get_node_lsb_to_msb(2));
    // The names differ between the two lists here, but both groups must carry the same link type.
    EXPECT_EQ(shown->get_node_link_type(2), trigger->get_node_link_type(3));
}

TEST_F(Insert, TheGroupNameRetryTakesTheNextFreeNumber)
{
    add({"x", "y", "z"});
    group(0, 0);
    ASSERT_TRUE(trigger->set_group_node_name(0, "fsm"));
    // The first group has pushed y down to row 2. With this second group the list holds five rows,
    // so the new one starts at row 5.
    group(2, 2);
    ASSERT_TRUE(trigger->set_group_node_name(2, "fsm (1)"));
    EXPECT_EQ(manager->insert_nodes("fsm", {"s.A"}, WEND_TAP_PRE_SYNTHESIS, true), 5);
    EXPECT_STREQ(trigger->get_node_name(5), "fsm (2)");
}

TEST_F(Insert, TheSameGroupNameTwiceGetsANumberInEveryList)
{
    for (bool allow_duplicate : {true, false}) {
        SCOPED_TRACE(allow_duplicate);
        // Both lists are emptied for each pass, otherwise the names left by the first pass would
        // change the numbering in the second.
        ASSERT_TRUE(trigger->get_node_list()->set_rows({}));
        ASSERT_TRUE(shown->get_node_list()->set_rows({}));
        EXPECT_GE(manager->insert_nodes("fsm", {"s.A", "s.B"}, WEND_TAP_PRE_SYNTHESIS, allow_duplicate), 0);
        EXPECT_GE(manager->insert_nodes("fsm", {"s.C", "s.D"}, WEND_TAP_PRE_SYNTHESIS, allow_duplicate), 0);

        EXPECT_TRUE(seam.get_internal_errors().empty());
        const NAMES expected{"fsm", "s.A", "s.B", "fsm (1)", "s.C", "s.D"};
        EXPECT_EQ(names(trigger), expected);
        // Without duplicates the group is made in the current list, here the trigger, so the
        // signal set is compared only in the other case.
        if (allow_duplicate) {
            EXPECT_EQ(names(shown), expected);
        }
    }
}

TEST_F(Insert, ANamedGroupWithoutDuplicatesIsMadeInTheCurrentList)
{
    add({"s.A"});
    // The first name is refused: reported, nothing grouped.
    EXPECT_EQ(manager->insert_nodes("g", {"s.A", "s.B"}, WEND_TAP_PRE_SYNTHESIS, false), -1);
    EXPECT_EQ(seam.get_internal_errors().size(), 1u);
    // s.B is free but isn't inserted either: one refused name stops the call before it changes the
    // list.
    EXPECT_EQ(names(trigger), (NAMES{"s.A"}));
    EXPECT_EQ(manager->insert_nodes("g", {"s.B", "s.C"}, WEND_TAP_PRE_SYNTHESIS, false), 1);
    EXPECT_EQ(names(trigger), (NAMES{"s.A", "g", "s.B", "s.C"}));
    EXPECT_TRUE(trigger->get_node_lsb_to_msb(1));
    EXPECT_EQ(trigger->get_node_signal_type(2), WEND_STYPE_MACHINE);
}

TEST_F(Insert, APluginDataNodeIsCopiedOnlyByItsExactName)
{
    add({"uart_tx"});
    const int rows = shown->get_node_count();
    // Case counts here, unlike in a lookup by design name, so the upper-case spelling finds
    // nothing to copy.
    EXPECT_FALSE(manager->insert_plugin_data_node(QStringLiteral("UART_TX")));
    EXPECT_EQ(shown->get_node_count(), rows);
    EXPECT_TRUE(manager->insert_plugin_data_node(QStringLiteral("uart_tx")));
    // The source row stays and the copy is appended, so its index equals the earlier row count.
    EXPECT_EQ(shown->get_node_count(), rows + 1);
    EXPECT_STREQ(shown->get_node_name(rows), "uart_tx");
}

// ---- the clock conflict

TEST_F(Insert, ANodeNamedLikeTheClockTakesTheClockAwayOnlyInADockedWindow)
{
    for (bool main_window : {false, true}) {
        SCOPED_TRACE(main_window);
        // The seam lives as long as the fixture, so the prompt of the docked pass has to be
        // cleared before the main window pass.
        seam.clear();
        KARV_FRAME_WND frame(nullptr, main_window ? RILT_FW_STATE_MAIN_WINDOW : RILT_FW_STATE_NONE);
        // The frame has a manager of its own with its own session; the fixture's manager and
        // trigger play no part here.
        KARV_TX_MANAGER* windowed = frame.get_tx_manager();
        open_new_session(windowed);
        ASSERT_TRUE(windowed->m_tx_signals->set_clock("clk", false));
        EXPECT_TRUE(windowed->insert_node(QStringLiteral("clk"), WEND_STYPE_INPUT, WEND_TAP_PRE_SYNTHESIS, false));
        // The node goes in on both passes; only the fate of the clock and the prompt depend on the
        // window state.
        EXPECT_EQ(windowed->m_tx_trigger->get_node_count(), 1);
        EXPECT_STREQ(windowed->m_tx_signals->get_clock(), main_window ? "clk" : "");
        EXPECT_EQ(prompted(), main_window ? std::vector<int>{} : std::vector<int>{OKARV_CLK_CONFLICT_ID});
    }
}

// ---- the window's Tcl entry

TEST_F(Insert, TheTclEntryInsertsInOneActionWithTheTapOfTheCompilation)
{
    KARV_FRAME_WND frame;
    KARV_TX_MANAGER* windowed = frame.get_tx_manager();
    open_new_session(windowed);
    WEND_TX_TRIGGER* window_trigger = windowed->m_tx_trigger;
    // An empty name inserts nothing and must not leave an empty action on the undo stack.
    karv_insert_node_into_frame(&frame, QString());
    EXPECT_EQ(window_trigger->get_node_count(), 0);
    EXPECT_FALSE(windowed->m_tx_instance->is_undo_available());

    karv_insert_node_into_frame(&frame, QStringLiteral("uart|tx_shift"));  // incremental
    // The bus takes nine rows, 0 to 8, so the next node lands in row 9.
    EXPECT_EQ(window_trigger->get_node_count(), 9);
    EXPECT_EQ(window_trigger->get_node_tap_mode(1), WEND_TAP_POST_FITTING);
    {
        // Turns incremental compilation off for this block only, which switches the tap of the
        // next insert to pre-synthesis.
        NOT_INCREMENTAL plain;
        karv_insert_node_into_frame(&frame, QStringLiteral("uart_rx"));
    }
    EXPECT_EQ(window_trigger->get_node_tap_mode(9), WEND_TAP_PRE_SYNTHESIS);
    // The first undo takes back uart_rx alone. The second removes all nine rows of the bus at
    // once, since each Tcl call is one action.
    windowed->on_edit_undo();
    EXPECT_EQ(window_trigger->get_node_count(), 9);
    windowed->on_edit_undo();
    EXPECT_EQ(window_trigger->get_node_count(), 0);
}

}  // namespace
