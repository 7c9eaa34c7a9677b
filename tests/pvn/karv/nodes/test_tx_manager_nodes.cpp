// The manager's node lists: which list it reads, the queries of 2.101, row settings and
// the node edits with their hints, and the setup view's node checks.
#include <QTabWidget>
#include <climits>
#include <gtest/gtest.h>
#include <vector>

#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "support/karv_node_test_support.h"
#include "cran_namespace.h"
#include "glnd_project.h"
#include "view/karv_view.h"
#include "wikl_manager.h"
#include "rilt_prj_ui_mgr.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

namespace {

// Builds rows in the fixture's trigger list, acts on them through the manager, and reads the
// result back from the manager, the trigger or the signal set. Grouping puts a new row in front of
// its members, so the indexes in later steps count that row too. Edits are judged by the rows they
// leave and by the exact hints a recorder collects. Some tests touch state that outlives them,
// such as the static link settings, the open project or the project manager pointer, and these put
// it back at the end.
class NodeManager : public NODE_TEST {
};
using NodeManagerDeathTest = NodeManager;

// Exposes the flag-word rule.
class TYPE_PROBE : public KARV_TX_MANAGER {
public:
    using KARV_TX_MANAGER::get_type;
};

// ---- which list

TEST_F(NodeManager, WithoutAWindowTheTriggerIsReadUnlessAListFileIsWritten)
{
    // Two trigger rows against three signal rows let the count alone tell which list was read.
    add({"a", "b"});
    ASSERT_EQ(shown->copy_before_node(0, 0, 2, false), 2);  // the signal set now has three rows
    EXPECT_EQ(manager->get_nodes(-1), trigger);
    EXPECT_EQ(manager->get_node_count(), 2);
    manager->set_list_view_mode(true);
    EXPECT_EQ(manager->get_nodes(-1), shown);
    EXPECT_EQ(manager->get_node_count(), 3);
    // Row 2 is the copy made above; the trigger ends at row 1, so it has no counterpart there.
    EXPECT_TRUE(manager->is_node_data_tab_only(2));
    EXPECT_EQ(manager->get_nodes(0), shown);
    manager->set_list_view_mode(false);
    EXPECT_EQ(manager->get_nodes(0), trigger);
    // The two named getters ignore the mode: the signal set comes back although get_nodes(0) has
    // just returned the trigger.
    EXPECT_EQ(manager->get_signal_nodes(0), shown);
    EXPECT_EQ(manager->get_trigger_nodes(-1), trigger);
    // An index without an instance gives null and does not fall back to the current instance,
    // which is what -1 asks for.
    EXPECT_EQ(manager->get_nodes(5), nullptr);
}

TEST_F(NodeManager, AWindowWithoutTabWidgetsReadsTheTrigger)
{
    KARV_FRAME_WND frame;
    KARV_LAYOUT_WIDGET layout(&frame);
    KARV_TX_MANAGER* windowed = frame.get_tx_manager();
    windowed->set_layout_widget(&layout);
    open_new_session(windowed);
    windowed->m_tx_trigger->insert_node("a", 0, 0, false);
    // The extra copy lengthens the signal set alone, so the count of 1 below can come only from
    // the trigger.
    windowed->m_tx_signals->copy_before_node(0, 0, 0, false);
    EXPECT_EQ(windowed->get_nodes(-1), windowed->m_tx_trigger);
    EXPECT_EQ(windowed->get_node_count(), 1);
    // The layout is declared after the frame and is therefore destroyed first; the frame's manager
    // lets go of the pointer while the object still exists.
    windowed->set_layout_widget(nullptr);
}

TEST_F(NodeManager, WithoutAnInstanceOnlyTheTolerantQueriesAnswer)
{
    // A group with a member is present, so the zeros and the false below come from the missing
    // instance and not from an empty list.
    add({"g[0]"});
    group(0, 0);
    // With -1 no instance is current. Queries relying on the current one then have no list and
    // answer 0, false or an untouched vector.
    manager->set_instance(-1);
    EXPECT_EQ(manager->get_node_count(), 0);
    EXPECT_EQ(manager->get_node_count(0), 0);
    EXPECT_FALSE(manager->is_group_node(0));
    std::vector<int> out;
    manager->get_all_descendants(0, &out);
    EXPECT_TRUE(out.empty());
    // An explicit instance still reads its trigger.
    EXPECT_TRUE(manager->is_parent_item(0, 0));
}

// The threadsafe style starts a new process for each death statement and runs the test there from
// its beginning, so set_instance(-1) takes effect in that process before the query that must fail.
// The second argument is matched against its error output.
TEST_F(NodeManagerDeathTest, AQueryWithoutAListIsAnInternalError)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    manager->set_instance(-1);
    EXPECT_DEATH(manager->has_children(0), "return_value");
    EXPECT_DEATH(manager->get_node_capture_type(0), "return_value");
}

// ---- queries

TEST_F(NodeManager, GetNodeFillsWhatIsAskedFor)
{
    add({"u|a"}, WEND_TAP_POST_FITTING);
    trigger->set_node_alias(0, "alias");
    trigger->set_node_capture_type(0, WEND_CTYPE_DATA);
    // The outputs start with values that differ from the expected ones, for example a group type,
    // a port of "x" and a true trigger flag. An output that get_node forgets to write therefore
    // fails its check.
    WEND_DATA_NODE_DISPLAY_TYPE display = WEND_NTYPE_GROUP;
    QString name, alias, port = QStringLiteral("x");
    WEND_DATA_SIGNAL_TYPE type = WEND_STYPE_NONE;
    bool data = false, trig = true;
    EXPECT_TRUE(manager->get_node(0, &display, &name, &type, &alias, &port, &data, &trig, -4, nullptr));
    EXPECT_EQ(display, WEND_NTYPE_STANDALONE);
    EXPECT_EQ(name, QStringLiteral("u|a"));
    EXPECT_EQ(type, WEND_STYPE_REGISTERED);
    EXPECT_EQ(alias, QStringLiteral("alias"));
    EXPECT_EQ(port, QString());
    // The capture type is data without trigger, so the two flags must come back different.
    EXPECT_TRUE(data);
    EXPECT_FALSE(trig);
    // Each output pointer is optional; with all of them null the call still reports that the row
    // exists.
    EXPECT_TRUE(manager->get_node(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
}

// One query for a trigger level: the level asked for, the tap mode the single row is inserted
// with, and the condition expected as a number.
struct LEVEL_CASE {
    int level;
    int tap;
    int expected;  // 7 (the value put in first): the output stays untouched
};

class GetNodeLevel : public NodeManager, public ::testing::WithParamInterface<LEVEL_CASE> {
};

TEST_P(GetNodeLevel, ConditionByLevel)
{
    add({"a"}, GetParam().tap);
    // Level 1 must exist before its type can be set. The trigger then has levels 0 and 1, which
    // puts level 2 just past the end.
    trigger->get_data_trigger()->append_new_level();
    trigger->get_data_trigger()->set_trigger_level_type(1, WEND_LTYPE_ADVANCED);
    WEND_DATA_TRIGGER_CONDITION condition = WEND_CTYPE_EITHER_EDGE;
    manager->get_node(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, GetParam().level, &condition);
    EXPECT_EQ(static_cast<int>(condition), GetParam().expected);
}

// Levels -4 and 2 are out of range and leave the 7 in place, while -3 and -1 are accepted and give
// 8 like level 0. On the advanced level 1 the tap mode decides: 0 gives 24 and 2 gives 8.
INSTANTIATE_TEST_SUITE_P(Levels, GetNodeLevel,
                         ::testing::Values(LEVEL_CASE{-4, 0, 7}, LEVEL_CASE{2, 0, 7}, LEVEL_CASE{0, 0, 8},
                                           LEVEL_CASE{-3, 0, 8}, LEVEL_CASE{-1, 0, 8}, LEVEL_CASE{1, 0, 24},
                                           LEVEL_CASE{1, 2, 8}));

TEST_F(NodeManager, GroupRowQueries)
{
    // g with its only member, then s (stand-alone), then h[1], h[0] grouped.
    add({"g[0]", "s", "h[1]", "h[0]"});
    // Grouping row 0 inserts g there and moves the rest down by one, so h[1] and h[0] are at 3 and
    // 4 for the next call. The final rows are g 0, g[0] 1, s 2, h 3, h[1] 4 and h[0] 5.
    group(0, 0);
    group(3, 4);
    EXPECT_FALSE(manager->is_first_group_member(0));
    EXPECT_FALSE(manager->is_first_group_member(1));  // the last (and only) member
    EXPECT_TRUE(manager->is_first_group_member(4));
    EXPECT_TRUE(manager->is_last_group_member(5));
    EXPECT_TRUE(manager->is_standalone_node(2));
    EXPECT_EQ(manager->get_child_item_count(0, -1), 1);  // s ends the count
    EXPECT_EQ(manager->get_child_item_count(2, -1), 0);
    EXPECT_EQ(manager->get_child_item_count(3, -1), 2);
    // Preset to a valid type to show that a failing call still writes: the stand-alone row returns
    // false and sets the output to invalid.
    WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_HEX;
    EXPECT_FALSE(manager->get_node_group_display_type(2, &type));
    EXPECT_EQ(type, WEND_GTYPE_INVALID);
    EXPECT_TRUE(manager->get_node_group_display_type(3, &type, 0));
    EXPECT_EQ(type, WEND_GTYPE_HEX);
    bool lsb = true;
    EXPECT_TRUE(manager->get_node_lsb_to_msb(3, &lsb));
    // The members run from h[1] down to h[0], so the order is not LSB first; the preset true
    // proves the value was written.
    EXPECT_FALSE(lsb);
    // The 42 must survive, because descendants are appended to the vector and its old content is
    // kept.
    std::vector<int> out{42};
    manager->get_all_descendants(3, &out);
    EXPECT_EQ(out, (std::vector<int>{42, 4, 5}));
    // Row 5 is the second member, so the parent is two rows up and not the row directly above.
    EXPECT_EQ(manager->get_parent_index(5, 1), 3);
}

TEST_F(NodeManager, DeletableRowsFollowTheWindowTabAndLockMode)
{
    add({"pre"}, WEND_TAP_PRE_SYNTHESIS);
    add({"post"}, WEND_TAP_POST_FITTING);
    EXPECT_FALSE(manager->is_node_deletable(0));  // no window
    KARV_FRAME_WND frame;
    KARV_LAYOUT_WIDGET layout(&frame);
    KARV_TX_MANAGER* windowed = frame.get_tx_manager();
    windowed->set_layout_widget(&layout);
    open_new_session(windowed);
    windowed->m_tx_trigger->insert_node("pre", 0, WEND_TAP_PRE_SYNTHESIS, false);
    windowed->m_tx_trigger->insert_node("post", 0, WEND_TAP_POST_FITTING, false);
    // Each entry lists the answers for row 0, pre-synthesis, and row 1, post-fitting. Of the three
    // modes only the incremental one lets a row be deleted, and then just the pre-synthesis row.
    const std::vector<std::pair<KARV_LOCK_MODE, std::vector<bool>>> table = {
        {KARV_LOCK_MODE_ALL, {false, false}},
        {KARV_LOCK_MODE_INCREMENTAL, {true, false}},
        {KARV_LOCK_MODE_TRIGGER, {false, false}},
    };
    for (const auto& row : table) {
        windowed->set_lock_mode(row.first, false);
        EXPECT_EQ(windowed->is_node_deletable(0), row.second[0]) << row.first;
        EXPECT_EQ(windowed->is_node_deletable(1), row.second[1]) << row.first;
    }
    windowed->set_layout_widget(nullptr);
}

TEST_F(NodeManager, AdvancedNodesAreThePostFittingLeaves)
{
    add({"a"});
    NOT_INCREMENTAL project;
    EXPECT_FALSE(manager->is_advanced_nodes_used(-1));
    // One post-fitting row is enough to change the answer; the pre-synthesis row "a" alone did
    // not.
    add({"b"}, WEND_TAP_POST_FITTING);
    EXPECT_TRUE(manager->is_advanced_nodes_used(-1));
    EXPECT_TRUE(manager->is_advanced_nodes_used(0));
}

TEST(NodeNames, RemoveTopEntity)
{
    // The top name is removed only together with the separator after it. So "topX|a" and a bare
    // "top" stay whole, while "top|" shrinks to an empty string. An empty top name removes
    // nothing.
    struct CASE {
        const char* name;
        const char* top;
        bool case_sensitive;
        const char* expected;
    } cases[] = {
        {"top|u|a", "top", true, "u|a"},      {"TOP|u|a", "top", true, "TOP|u|a"},
        {"TOP|u|a", "top", false, "u|a"},     {"u|a", "", true, "u|a"},
        {"topX|a", "top", true, "topX|a"},    {"top", "top", true, "top"},
        {"other|a", "top", false, "other|a"}, {"top|", "top", true, ""},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(KARV_TX_MANAGER::remove_top_entity(QString::fromLatin1(c.name), c.top, c.case_sensitive),
                  QString::fromLatin1(c.expected))
            << c.name << " / " << c.top;
    }
}

TEST(NodeNames, TypeOfAFlagWord)
{
    // Several bits can be set but one value comes back, chosen by precedence and not by size. 0xA0
    // is 128 + 32 and gives 128, whereas 0x420 is 1024 + 32 and gives 32, and 0x50 is 64 + 16 and
    // gives 16. Bits outside the known types are ignored: 0x200 gives 0, and 0x80000400 gives
    // 1024.
    const std::vector<std::pair<unsigned, int>> cases = {
        {0xA0, 128}, {0x420, 32}, {0x200, 0}, {0x4 | 0x400, 4}, {0x80000400, 1024}, {0x18, 8}, {0x50, 16}, {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TYPE_PROBE::get_type(c.first), c.second) << std::hex << c.first;
    }
}

TEST_F(NodeManager, ShortNamesAndTypesOnTheExampleDesign)
{
    QString out;
    manager->get_short_name(&out, QStringLiteral("demo_top|cpu|W_valid"));
    EXPECT_EQ(out, QStringLiteral("demo_top|cpu|W_valid"));  // no design loaded
    std::string error;
    ASSERT_TRUE(glnd_open_project(KARV_DEMO_PROJECT, &error)) << error;
    // Both filter settings must shorten names alike, so the same table runs twice.
    for (bool pre_synthesis : {false, true}) {
        manager->m_using_pre_synthesis_filter = pre_synthesis;
        // The example design ignores letter case.
        const std::vector<std::pair<const char*, const char*>> names = {
            {"demo_top|cpu|W_valid", "cpu|W_valid"},
            {"DEMO_TOP|uart|tx_state", "uart|tx_state"},
            {"demo_topX|a", "demo_topX|a"},
            {"cpu|W_valid", "cpu|W_valid"},
        };
        for (const auto& name : names) {
            manager->get_short_name(&out, QString::fromLatin1(name.first));
            EXPECT_EQ(out, QString::fromLatin1(name.second)) << name.first << " pre " << pre_synthesis;
        }
    }
    // Whatever get_short_name borrows under this user name has to be given back by the time it
    // returns; a missed return would leave the count above 0.
    EXPECT_EQ(WIKL_MANAGER::get_wikl_manager(0)->get_borrow_count("karv_tx_manager"), 0);

    // Borrowed under the name "test", so the same name has to be used to give it back below.
    CRAN_NAMESPACE* design = WIKL_MANAGER::get_wikl_manager(0)->get_cran_cmp_action_pt_instance("test", 3);
    ASSERT_NE(design, nullptr);
    const std::vector<std::pair<const char*, int>> types = {
        {"clk", 4},        {"uart_tx", 8},       {"gpio[0]", 16},   {"cpu|W_valid", 64},
        {"mem|rdata[0]", 128}, {"ctrl|state", 1024}, {"cpu", 0},
    };
    for (const auto& type : types) {
        CRAN_INSTANCE_NAME* instance = design->get_instance_name(type.first);
        ASSERT_NE(instance, nullptr) << type.first;
        EXPECT_EQ(TYPE_PROBE::get_type(instance), type.second) << type.first;
    }
    // A null instance answers 0, as "cpu" does; the cast selects the pointer overload.
    EXPECT_EQ(TYPE_PROBE::get_type(static_cast<const CRAN_INSTANCE_NAME*>(nullptr)), 0);
    // The design is returned before the project closes, after the last use of the instance
    // pointers taken from it.
    WIKL_MANAGER::get_wikl_manager(0)->unget_cran_cmp_action_pt_instance("test");
    glnd_close_project();
}

TEST_F(NodeManager, LocatingNeedsAnOpenProject)
{
    RILT_PRJ_UI_MGR project;
    // The global pointer now refers to a local object, so it must be cleared before the test
    // returns.
    RILT_PRJ_UI_MGR::set_prj_ui_mgr(&project);
    // A registered project manager is not enough; locating becomes possible after open_project.
    EXPECT_FALSE(manager->can_locate());
    project.open_project(QStringLiteral("top"));
    EXPECT_TRUE(manager->can_locate());
    RILT_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
}

// ---- row settings

TEST_F(NodeManager, ToggleDataAndTapModeOnTheTrigger)
{
    add({"a", "b", "c", "d"});
    // Toggling flips the lowest bit, the data one, and keeps the other: 2 becomes 3, and 3 goes
    // back to 2.
    const int expected[] = {1, 0, 3, 2};  // a data-only row becomes 0
    for (int i = 0; i < 4; ++i) {
        trigger->set_node_capture_type(i, i);
        EXPECT_TRUE(manager->toggle_data(i));
        EXPECT_EQ(trigger->get_node_capture_type(i), expected[i]) << i;
    }
    EXPECT_TRUE(manager->toggle_node_tap_mode(0));
    EXPECT_EQ(manager->get_node_tap_mode(0), WEND_TAP_POST_FITTING);
    EXPECT_TRUE(manager->toggle_node_tap_mode(0));
    EXPECT_EQ(manager->get_node_tap_mode(0), WEND_TAP_PRE_SYNTHESIS);
    // Only the two modes exist: a value between them is refused and changes nothing.
    HINT_RECORDER hints(manager.get());
    EXPECT_FALSE(trigger->set_node_tap_mode(1, 1));
    EXPECT_FALSE(manager->set_node_tap_mode(1, static_cast<WEND_DATA_WIRE_TAP_MODE>(1)));
    EXPECT_FALSE(manager->insert_node("e", static_cast<WEND_DATA_WIRE_TAP_MODE>(1)));
    EXPECT_TRUE(hints.take().empty());
    EXPECT_EQ(manager->get_node_tap_mode(1), WEND_TAP_PRE_SYNTHESIS);
}

TEST_F(NodeManager, CaptureTypeChangesReachTheSignalSet)
{
    add({"a", "b"});
    manager->set_node_capture_type(0, WEND_CTYPE_TRIGGER);
    // After the sync the signal set has lost "a", which is now trigger-only, and "b" moves up to
    // row 0.
    manager->sync_upon_capture_type_change();
    EXPECT_EQ(shown->get_node_count(), 1);
    EXPECT_STREQ(shown->get_node_name(0), "b");
}

// ---- editing

struct LINK_CASE {
    bool groups, properties, order, mnemonics;
    // The expected value is a sum of bits: 1 for groups, 2 for order, 4 for mnemonics and 8 for
    // properties. Groups with order gives 3, groups with properties 9, groups with mnemonics 5.
    int link_type;
};

class LinkType : public NodeManager, public ::testing::WithParamInterface<LINK_CASE> {
protected:
    // The four settings are static and shared by the whole process; without this reset the last
    // case would leak into later tests.
    void TearDown() override
    {
        KARV_TX_MANAGER::m_cfg_link_groups = KARV_TX_MANAGER::m_cfg_link_properties =
            KARV_TX_MANAGER::m_cfg_link_order = KARV_TX_MANAGER::m_cfg_link_mnemonics = true;
        NodeManager::TearDown();
    }
};

TEST_P(LinkType, FromTheFourSettings)
{
    const LINK_CASE& c = GetParam();
    // The settings go in before group_node, because the link type is read from the group that call
    // creates.
    KARV_TX_MANAGER::m_cfg_link_groups = c.groups;
    KARV_TX_MANAGER::m_cfg_link_properties = c.properties;
    KARV_TX_MANAGER::m_cfg_link_order = c.order;
    KARV_TX_MANAGER::m_cfg_link_mnemonics = c.mnemonics;
    add({"d[1]", "d[0]"});
    ASSERT_TRUE(manager->group_node(0, 1));
    EXPECT_EQ(trigger->get_node_link_type(0), c.link_type);
}

// In the last case groups are off, so the other three settings count for nothing and the result is
// 0, not 14.
INSTANTIATE_TEST_SUITE_P(Settings, LinkType,
                         ::testing::Values(LINK_CASE{true, true, true, true, 15}, LINK_CASE{true, false, true, false, 3},
                                           LINK_CASE{true, true, false, false, 9},
                                           LINK_CASE{true, false, false, true, 5},
                                           LINK_CASE{false, true, true, true, 0}));

TEST_F(NodeManager, TakenAliasesGetTheNextFreeNumber)
{
    add({"a", "b", "c"});
    EXPECT_TRUE(manager->set_node_alias(0, QStringLiteral("x")));
    // This takes the first numbered form by hand, so the request for "x" on row 2 has to skip (1)
    // and end at "x (2)".
    EXPECT_TRUE(manager->set_node_alias(1, QStringLiteral("x (1)")));
    EXPECT_TRUE(manager->set_node_alias(2, QStringLiteral("x")));
    QString alias;
    manager->get_node_alias(2, &alias);
    EXPECT_EQ(alias, QStringLiteral("x (2)"));
    EXPECT_TRUE(manager->set_node_alias(2, QString()));
    manager->get_node_alias(2, &alias);
    EXPECT_EQ(alias, QString());
    // A row the list refuses gives up instead of counting for ever.
    EXPECT_FALSE(manager->set_node_alias(7, QStringLiteral("x")));
}

TEST_F(NodeManager, InstanceHintOnlyWithABasicOrLevel)
{
    add({"a[0]", "b[0]", "c[0]"});
    // take() hands over the hints gathered since the previous call, so each check sees just the
    // edit before it.
    HINT_RECORDER hints(manager.get());
    ASSERT_TRUE(manager->group_node(0, 0));
    EXPECT_EQ(hints.take(), (HINTS{0x80000020}));
    trigger->get_data_trigger()->set_trigger_level_type(0, WEND_LTYPE_BASIC_OR);
    // The first grouping moved b[0] to row 2. After this one the rows are a, a[0], b, b[0], c[0],
    // which is why c[0] is selected as row 4 next.
    ASSERT_TRUE(manager->group_node(2, 2));
    EXPECT_EQ(hints.take(), (HINTS{0x10, 0x80000020}));
    select({4});
    ASSERT_TRUE(manager->group_selected_nodes());
    EXPECT_EQ(hints.take(), (HINTS{0x10, 0x80000020}));
    // Row 5 is a member, not a group, so the call fails. It still raises one hint, but without
    // 0x10 although the level is a basic OR.
    EXPECT_FALSE(manager->ungroup_node(5));
    EXPECT_EQ(hints.take(), (HINTS{0x80000020}));
    EXPECT_TRUE(manager->ungroup_node(0));
    EXPECT_EQ(hints.take(), (HINTS{0x10, 0x80000020}));
    // Storage qualifier "Conditional" with a "Basic OR" condition counts too.
    trigger->get_data_trigger()->set_trigger_level_type(0, WEND_LTYPE_BASIC_AND);
    EXPECT_FALSE(manager->has_at_least_one_basic_or_trigger_level());
    // The trigger level is a basic AND from here on, so a true answer can come only from the
    // storage qualifier.
    trigger->get_data_trigger()->set_storage_qualifier_level_type(0, WEND_LTYPE_BASIC_OR);
    EXPECT_FALSE(manager->has_at_least_one_basic_or_trigger_level());
    trigger->get_data_trigger()->set_storage_qualifier_type(1);
    EXPECT_TRUE(manager->has_at_least_one_basic_or_trigger_level());
    trigger->get_data_trigger()->set_storage_qualifier_type(2);
    EXPECT_FALSE(manager->has_at_least_one_basic_or_trigger_level());
    // The qualifier type selects which level type counts: type 1 looks at entry 0 and type 2 at
    // entry 2. The OR left in entry 0 therefore did not help above.
    trigger->get_data_trigger()->set_storage_qualifier_level_type(2, WEND_LTYPE_BASIC_OR);
    EXPECT_TRUE(manager->has_at_least_one_basic_or_trigger_level());
}

TEST_F(NodeManager, RenamesAndTheirHints)
{
    add({"a", "g[0]"});
    group(1, 1);
    HINT_RECORDER hints(manager.get());
    EXPECT_FALSE(manager->rename_node(0, QString()));
    EXPECT_FALSE(manager->rename_group(1, QString()));
    EXPECT_TRUE(hints.take().empty());
    // The node's second hint is the group's 0x20000002 plus the bits 0x4000010, which renaming a
    // group leaves out.
    EXPECT_TRUE(manager->rename_node(0, QStringLiteral("z")));
    EXPECT_EQ(hints.take(), (HINTS{0x80000020, 0x24000012}));
    EXPECT_TRUE(manager->rename_group(1, QStringLiteral("bus")));
    EXPECT_EQ(hints.take(), (HINTS{0x80000020, 0x20000002}));
    EXPECT_STREQ(trigger->get_node_name(1), "bus");
}

TEST_F(NodeManager, MovingSelectsTheRangeAndDeletingRefreshesTheTrigger)
{
    add({"a", "b", "c"});
    // The target is counted before the rows leave their place: a and b go behind c, giving c, a,
    // b. The return value 1 is the new first row of the moved range, which also ends up selected.
    EXPECT_EQ(manager->move_before_node(0, 1, 3, false), 1);
    EXPECT_STREQ(trigger->get_node_name(0), "c");
    EXPECT_TRUE(manager->get_node_selection_status(1));
    EXPECT_TRUE(manager->get_node_selection_status(2));
    manager->select_node_range(2, 1, false);  // nothing
    EXPECT_TRUE(manager->get_node_selection_status(1));
    manager->select_node_range(0, 2, false);
    // A range past the list selects nothing and ends.
    EXPECT_EQ(manager->move_before_node(INT_MAX - 1, INT_MAX, 0, false), -1);
    // Positions before the list are passed over, so the range from INT_MIN to 0 selects row 0 and
    // nothing else.
    manager->select_node_range(INT_MIN, 0, true);
    EXPECT_TRUE(manager->get_node_selection_status(0));
    EXPECT_FALSE(manager->get_node_selection_status(1));
    manager->select_node_range(0, 0, false);

    // The trigger holds a group left without members; a delete on the Data tab drops it.
    add({"g[0]"});
    // The rows are c, a, b, g[0]; grouping makes five, and dropping the last one leaves four, with
    // g as a group without members.
    group(3, 3);
    drop_last_row();
    ASSERT_EQ(trigger->get_node_count(), 4);
    manager->set_list_view_mode(true);
    shown->set_node_selection_status(0, true);
    EXPECT_EQ(manager->delete_selected_nodes(), 1);
    manager->set_list_view_mode(false);
    // The count falls from 4 to 3 because g is gone; "c" is still there, as the delete by name
    // below shows.
    EXPECT_EQ(trigger->get_node_count(), 3);
    // No trigger row is selected, so there is nothing to copy and the answer is -1.
    EXPECT_EQ(manager->copy_selected_before_node(0, false), -1);
    EXPECT_EQ(manager->delete_node(5, 9), 0);
    EXPECT_TRUE(manager->delete_node("c"));
    EXPECT_TRUE(manager->toggle_node(0) == false);
}

TEST_F(NodeManager, UndoOfAManagerEditInOneAction)
{
    add({"d[1]", "d[0]"});
    // Everything up to end_action becomes one undo step, so a single undo must take back both the
    // grouping and the display type.
    manager->begin_action(-1);
    manager->group_node(0, 1);
    manager->set_node_group_display_type(0, WEND_GTYPE_BINARY);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    EXPECT_EQ(trigger->get_node_count(), 3);
    manager->on_edit_undo();
    EXPECT_EQ(trigger->get_node_count(), 2);
    manager->on_edit_redo();
    // New groups start as hexadecimal, so reading binary here proves that the redo repeated the
    // second edit as well as the grouping.
    EXPECT_EQ(trigger->get_node_group_display_type(0), WEND_GTYPE_BINARY);
}

// ---- the setup view's checks

TEST_F(NodeManager, SelectedGroupsWidthAndTapModeChecks)
{
    KARV_VIEW view(nullptr, manager.get());
    add({"s"});
    for (int i = 0; i < 32; ++i) {
        add({"w"}, WEND_TAP_POST_FITTING);
    }
    for (int i = 0; i < 16; ++i) {
        add({"h"}, WEND_TAP_POST_FITTING);
    }
    // Before this call the w rows are 1 to 32 and the h rows 33 to 48. The new group row shifts
    // the h rows to 34 to 49, the range the next call uses.
    group(1, 32);   // rows 1..33
    group(34, 49);  // rows 34..50
    // A selection without a group fails the width check. Once a group is selected too, the
    // stand-alone row is passed over.
    select({0});
    EXPECT_FALSE(view.selected_groups_have_width(32));
    select({0, 1});
    EXPECT_TRUE(view.selected_groups_have_width(32));
    // Every selected group must have the width asked for; with 32 and 16 members together, neither
    // width passes.
    select({1, 34});
    EXPECT_FALSE(view.selected_groups_have_width(32));
    EXPECT_FALSE(view.selected_groups_have_width(16));
    select({34});
    EXPECT_TRUE(view.selected_groups_have_width(16));
    EXPECT_TRUE(view.can_group_selected_nodes());

    EXPECT_TRUE(view.is_node_post_fitting(1));
    EXPECT_FALSE(view.is_node_pre_synthesis(1));
    EXPECT_TRUE(view.is_node_pre_synthesis(0));
    EXPECT_FALSE(view.is_node_post_fitting(0));
    // Row 40 is a member of the group at 34. One differing member makes the group mixed, and a
    // mixed group counts as neither kind.
    trigger->set_node_tap_mode(40, WEND_TAP_PRE_SYNTHESIS);
    EXPECT_FALSE(view.is_node_post_fitting(34));
    EXPECT_FALSE(view.is_node_pre_synthesis(34));
}

}  // namespace
