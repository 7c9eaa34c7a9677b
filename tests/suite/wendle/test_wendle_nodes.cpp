// Node lists: the tree the rows form, the edits that change it, the signal set that follows
// the trigger, undo, and the rows in the session file.

#include "wendle_test_support.h"

#include "wend_data_node_list.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// The rows as text: one "." per depth, the name, "/" and the display type.
std::string shape(const WEND_TX_SIGNAL_NODES* list)
{
    // For example, a group d over two bits reads "d/1 .d[1]/3 .d[0]/4". In the expectations below,
    // display type 0 is a leaf at the top level, 1 a group at the top level, 2 a group inside
    // another, 3 a member leaf with a sibling after it, and 4 the last member leaf. Settings such
    // as the capture type or an alias don't show here; both() adds those.
    std::ostringstream out;
    for (int i = 0; i < list->get_node_count(); ++i) {
        if (i > 0)
            out << ' ';
        out << std::string(static_cast<size_t>(list->get_node_depth(i)), '.') << list->get_node_name(i) << '/'
            << list->get_node_display_type(i);
    }
    return out.str();
}

// Gives each test a new session in a temporary directory of its own, with the first trigger,
// signal set and instance at hand. The signal set starts empty and fills as leaves are inserted
// into the trigger.
class NodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the three
        // pointers below without checking them for null.
        ASSERT_TRUE(session.create_session(QDir(dir.path()).filePath("nodes.lmq").toLocal8Bit().constData()));
        trigger = session.get_trigger_at(0);
        shown = session.get_signal_set_at(0);
        instance = session.get_instance_at(0);
    }

    // Leaves by name, then groups of [first, last] in order.
    void build(const std::vector<std::string>& names, const std::vector<std::pair<int, int>>& groups = {})
    {
        // The last argument lets a name repeat, which tests with two leaves of one name rely on. A
        // failed ASSERT here returns from build() alone and the test goes on, so many tests check
        // the shape right after building.
        for (const std::string& name : names)
            ASSERT_TRUE(trigger->insert_node(name.c_str(), WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
        // Each group puts a head row at its first index and pushes the later rows down by one, so
        // the pairs are rows of the list as the earlier pairs left it. With leaves 1 to 4, {1, 2}
        // puts a head at 1; the other two leaves are then rows 4 and 5, and {1, 6} encloses both
        // groups.
        for (const auto& g : groups)
            ASSERT_TRUE(trigger->group_node(g.first, g.second, false)) << g.first << ".." << g.second;
    }

    // Data-tab rows of a plug-in bus "decoder" whose members show the trigger's first two
    // rows (w[1], w[0]).
    std::vector<WEND_DATA_NODE> plugin_bus_of_first_two() const
    {
        // The head carries both the plug-in display type and a plug-in name. The sync test later
        // changes the type alone, so the name is what still marks the bus as a plug-in's.
        WEND_DATA_NODE bus;
        bus.name = "decoder";
        bus.group = true;
        bus.group_display_type = WEND_GTYPE_PLUGIN;
        bus.plugin.set_plugin_name("decoder_plugin");
        std::vector<WEND_DATA_NODE> rows = {bus};
        for (const char* name : {"w[1]", "w[0]"}) {
            // rows holds the head plus the members added so far, so its size less one is the
            // trigger row to copy: 0 for w[1], then 1 for w[0]. The trigger must therefore hold
            // two leaves at its top before this is called.
            WEND_DATA_NODE member = trigger->get_node_list()->rows()[rows.size() - 1];
            member.name = name;
            member.depth = 1;
            // Marks the member as a row of the Data tab, like the copies the signal set makes of
            // its own rows, not as the trigger leaf's regular row there.
            member.data_tab_only = true;
            rows.push_back(member);
        }
        return rows;
    }

    void select(WEND_TX_SIGNAL_NODES* list, const std::vector<int>& rows)
    {
        // The selection lasts from one call to the next, so the old one is cleared first; an empty
        // list of rows thus means nothing is selected.
        for (int i = 0; i < list->get_node_count(); ++i)
            list->set_node_selection_status(i, false);
        for (int row : rows)
            list->set_node_selection_status(row, true);
    }

    // Declared before the session so that it is destroyed after it: the directory is removed once
    // the session that has its file there is gone.
    QTemporaryDir dir;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
    // These three point into the session, which hands them out; the fixture doesn't delete them.
    WEND_TX_TRIGGER* trigger = nullptr;
    WEND_TX_SIGNAL_SET* shown = nullptr;
    WEND_TX_INSTANCE* instance = nullptr;
};

// ---- the tree

TEST_F(NodesTest, NewLeafDefaultsAndItsSignalSetRow)
{
    // The arguments are the name, the signal type, the tap mode and whether the name may repeat.
    // The signal set receives its row from the insertion itself, with no sync call in between.
    ASSERT_TRUE(trigger->insert_node("u|a", WEND_STYPE_INPUT, WEND_TAP_POST_FITTING, false));
    EXPECT_EQ(trigger->get_node_capture_type(0), WEND_CTYPE_DATA_AND_TRIGGER);
    EXPECT_TRUE(trigger->is_node_storage_enabled(0));
    EXPECT_TRUE(trigger->is_node_expanded(0));
    EXPECT_EQ(trigger->get_node_tap_mode(0), WEND_TAP_POST_FITTING);
    EXPECT_EQ(trigger->get_node_signal_type(0), WEND_STYPE_INPUT);
    EXPECT_EQ(trigger->get_node_group_display_type(0), WEND_GTYPE_INVALID);
    EXPECT_EQ(trigger->get_node_alias(0), nullptr);
    EXPECT_STREQ(trigger->get_node_debug_port_name(0), "");
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 0), WEND_CTYPE_DONT_CARE);
    EXPECT_EQ(trigger->get_node_storage_qualifier_condition(0, 2), WEND_CTYPE_DONT_CARE);
    EXPECT_EQ(shape(shown), "u|a/0");
    EXPECT_EQ(shown->get_node_tap_mode(0), WEND_TAP_POST_FITTING);

    // The same name is refused or taken depending on the last argument alone. A refused insertion
    // adds no row, so the list ends with just the two rows named u|a.
    EXPECT_FALSE(trigger->insert_node("u|a", 0, 0, false));
    EXPECT_TRUE(trigger->insert_node("u|a", 0, 0, true));
    EXPECT_FALSE(trigger->insert_node("", 0, 0, true));
    EXPECT_FALSE(trigger->insert_node("u|b", 0, 1, true)) << "tap mode 1 is none";
    EXPECT_FALSE(trigger->insert_node("x", 0, 5, true));
    EXPECT_EQ(shape(trigger), "u|a/0 u|a/0");
}

TEST_F(NodesTest, DisplayTypesAndTreeQueries)
{
    // m holds the row vectors m[1] and m[0]; c ends the list.
    build({"a", "m[1][1]", "m[1][0]", "m[0][1]", "m[0][0]", "c"}, {{1, 2}, {4, 5}, {1, 6}});
    // The rows are a 0, m 1, m[1] 2, its bits 3 and 4, m[0] 5, its bits 6 and 7, and c 8. The
    // queries below use these numbers.
    ASSERT_EQ(shape(trigger), "a/0 m/1 .m[1]/2 ..m[1][1]/3 ..m[1][0]/4 .m[0]/2 ..m[0][1]/3 ..m[0][0]/4 c/0");
    // The last child is the last descendant at any depth: for m it is row 7, not its last direct
    // child 5. A leaf answers its own row.
    EXPECT_EQ(trigger->get_last_child_index(1), 7);
    EXPECT_EQ(trigger->get_last_child_index(3), 3);
    // The second argument is how many levels to climb. From m[1][0] at row 4, one level gives
    // m[1], two give m, three run past the top and give -1, and zero gives the row itself.
    EXPECT_EQ(trigger->get_parent_index(4, 1), 2);
    EXPECT_EQ(trigger->get_parent_index(4, 2), 1);
    EXPECT_EQ(trigger->get_parent_index(4, 3), -1);
    EXPECT_EQ(trigger->get_parent_index(4, 0), 4);
    // Leaves are counted at any depth, so m has 4 even though its direct children are two groups.
    EXPECT_EQ(trigger->get_num_leaf_children(1), 4);
    EXPECT_EQ(trigger->get_num_leaf_children(0), 0);
    // The 99 shows that the call replaces what the vector held instead of adding to it.
    std::vector<int> children{99};
    trigger->get_direct_children(1, &children);
    EXPECT_EQ(children, (std::vector<int>{2, 5}));
    // m has a group among its children; m[1] has leaves alone.
    EXPECT_TRUE(trigger->is_grandparent(1));
    EXPECT_FALSE(trigger->is_grandparent(2));
    EXPECT_TRUE(trigger->has_nested_groups());
    // The ancestor comes first. Row 6 comes after m[1] in the list but belongs to m[0], so m[1] is
    // not its ancestor.
    EXPECT_TRUE(trigger->is_descendant(1, 7));
    EXPECT_FALSE(trigger->is_descendant(2, 6));
    // m[0] ends the children of m, although its own members follow it in the list. A row at the
    // top level, like a, counts as nobody's last child.
    EXPECT_TRUE(trigger->is_last_child(5));
    EXPECT_FALSE(trigger->is_last_child(2));
    EXPECT_FALSE(trigger->is_last_child(0));
    EXPECT_TRUE(trigger->has_children(2));
    EXPECT_FALSE(trigger->has_children(3));
    EXPECT_TRUE(trigger->is_group_member_node(2));
    EXPECT_FALSE(trigger->has_parent(8));

    // Folding m hides row 3, two levels down, although its direct parent m[1] is still expanded:
    // visibility depends on the whole chain of parents. Row 1 has no parent, so folding it doesn't
    // hide the row itself. A leaf can't be toggled.
    ASSERT_TRUE(trigger->toggle_node(1));
    EXPECT_FALSE(trigger->toggle_node(0));
    EXPECT_TRUE(trigger->is_any_parent_not_visible(3));
    EXPECT_FALSE(trigger->is_parent_visible(3));
    EXPECT_FALSE(trigger->is_any_parent_not_visible(1));
    trigger->toggle_node(1);
    EXPECT_TRUE(trigger->is_parent_visible(3));
}

// Leaves inserted after a group stand at the top level: the group keeps its members, and
// every leaf keeps its wire (the leaf rows before it); the signal set, which holds the
// leaves alone, gets the new leaf at its end.
TEST_F(NodesTest, LeavesInsertedAfterAGroupKeepTheTreeAndTheirWires)
{
    build({"a", "m[1]", "m[0]"}, {{1, 2}});
    build({"b"});
    // The insertion is wrapped in an action so that it becomes one undo step covering both the
    // trigger's row and the signal set's.
    ASSERT_TRUE(instance->begin_action());
    ASSERT_TRUE(trigger->insert_node("c", WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, false));
    ASSERT_TRUE(instance->end_action());
    // The wire index counts the leaf rows before a leaf, and a group head has -1. In the trigger c
    // is at row 5 but has wire 4, because the head m holds no wire; in the signal set, which has
    // no groups here, rows and wires agree.
    auto wires = [](WEND_TX_SIGNAL_NODES* list) {
        std::vector<int> out;
        for (int row = 0; row < list->get_node_count(); ++row)
            out.push_back(list->get_node_wire_index(row));
        return out;
    };
    ASSERT_EQ(shape(trigger), "a/0 m/1 .m[1]/3 .m[0]/4 b/0 c/0");
    // Appended rows must not stretch the group: m still ends at row 3, and b, right after its last
    // member, has no parent.
    EXPECT_EQ(trigger->get_last_child_index(1), 3);
    EXPECT_EQ(trigger->get_last_child_index(4), 4);
    EXPECT_FALSE(trigger->has_parent(4));
    EXPECT_FALSE(trigger->has_parent(5));
    EXPECT_EQ(wires(trigger), (std::vector<int>{0, -1, 1, 2, 3, 4}));
    ASSERT_EQ(shape(shown), "a/0 m[1]/0 m[0]/0 b/0 c/0");
    EXPECT_EQ(wires(shown), (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(shape(trigger), "a/0 m/1 .m[1]/3 .m[0]/4 b/0");
    EXPECT_EQ(shape(shown), "a/0 m[1]/0 m[0]/0 b/0");
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(shape(trigger), "a/0 m/1 .m[1]/3 .m[0]/4 b/0 c/0");
    EXPECT_EQ(wires(trigger), (std::vector<int>{0, -1, 1, 2, 3, 4}));
}

// A row put in or taken out at the end leaves the tree a list indexed afresh from the same
// rows has: parents, last descendants and display types.
TEST(NodeListTest, EndEditsKeepTheTreeOfAFreshList)
{
    auto row = [](const char* name, int depth, bool group) {
        WEND_DATA_NODE node;
        node.name = name;
        node.depth = depth;
        node.group = group;
        return node;
    };
    // Builds a second list from the same rows through set_rows, and compares what the edited list
    // worked out step by step with what the new one finds from scratch. The checks inside are
    // EXPECTs because a fatal ASSERT can't return from a lambda that gives a bool; the caller
    // asserts on the result.
    auto same_tree = [](const WEND_DATA_NODE_LIST& list) {
        WEND_DATA_NODE_LIST fresh;
        EXPECT_TRUE(fresh.set_rows(list.rows()));
        for (int i = 0; i < fresh.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list.parent(i), fresh.parent(i));
            EXPECT_EQ(list.last_descendant(i), fresh.last_descendant(i));
            EXPECT_EQ(list.display_type(i), fresh.display_type(i));
        }
        return list.size() == fresh.size();
    };
    // The depths give the nesting: h at 1 is a group inside g, m is a member of g, n at 2 a member
    // of h, and e a group without members.
    const WEND_DATA_NODE a = row("a", 0, false), g = row("g", 0, true), h = row("h", 1, true);
    const WEND_DATA_NODE m = row("m", 1, false), n = row("n", 2, false), e = row("e", 0, true);
    struct CASE {
        const char* what;
        std::vector<WEND_DATA_NODE> rows;
        WEND_DATA_NODE added;
    };
    const CASE cases[] = {
        {"a leaf after a leaf", {a}, a},
        {"a leaf after a group's last member", {a, g, m}, a},
        {"a leaf after a nested group's member", {g, h, n}, a},
        {"a member at the end of a group", {g, m}, m},
        {"a member of the inner group", {g, h, n}, n},
        {"a group after a group", {g, m}, e},
        {"a leaf after an empty group", {e}, a},
        {"a leaf in an empty list", {}, a},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        WEND_DATA_NODE_LIST list;
        ASSERT_TRUE(list.set_rows(c.rows));
        // An insertion at size() appends, so the new row's own depth decides which group it joins:
        // n at depth 2 joins h, while a at depth 0 closes every open group.
        list.insert_row(list.size(), c.added);
        ASSERT_TRUE(same_tree(list));
        ASSERT_EQ(list.size(), static_cast<int>(c.rows.size()) + 1);
        // Taking the last row out again, and then the one before it.
        for (int left = list.size() - 1; left >= 0; --left) {
            // Erasing down to nothing also passes through groups left without members. From g, h,
            // n, a, the list becomes g, h, n, then g and an empty h, then an empty g, then no
            // rows.
            list.erase_row(list.size() - 1);
            ASSERT_EQ(list.size(), left);
            ASSERT_TRUE(same_tree(list));
        }
    }
}

// Every row argument is checked: a row outside the list answers the neutral value.
TEST_F(NodesTest, BadRowsAnswerNeutrallyAndChangeNothing)
{
    // Three rows: the head d at 0 and its bits at 1 and 2. Row 3 is thus the first index past the
    // end.
    build({"d[1]", "d[0]"}, {{0, 1}});
    const std::string before = shape(trigger);
    for (int row : {-1, 3, 1 << 30, -(1 << 30)}) {
        SCOPED_TRACE(row);
        // The neutral value depends on the query: an empty string for a name, null for an alias,
        // -1 for an index, 0 for a count or a type, and WEND_GTYPE_INVALID for a group's display
        // type.
        EXPECT_STREQ(trigger->get_node_name(row), "");
        EXPECT_EQ(trigger->get_node_alias(row), nullptr);
        EXPECT_EQ(trigger->get_node_capture_type(row), 0);
        EXPECT_EQ(trigger->get_node_display_type(row), 0);
        EXPECT_EQ(trigger->get_node_group_display_type(row), WEND_GTYPE_INVALID);
        EXPECT_EQ(trigger->get_last_child_index(row), -1);
        EXPECT_EQ(trigger->get_parent_index(row, 1), -1);
        EXPECT_EQ(trigger->get_num_leaf_children(row), 0);
        EXPECT_EQ(trigger->get_node_trigger_condition(row, 0), 0);
        EXPECT_FALSE(trigger->is_descendant(0, row));
        EXPECT_FALSE(trigger->is_descendant(row, 1));
        EXPECT_FALSE(trigger->is_node_deletable(row));
        EXPECT_FALSE(trigger->set_node_capture_type(row, 1));
        EXPECT_FALSE(trigger->set_node_tap_mode(row, 2));
        EXPECT_FALSE(trigger->set_node_alias(row, "x"));
        EXPECT_FALSE(trigger->rename_node(row, "x"));
        EXPECT_FALSE(trigger->ungroup_node(row));
        EXPECT_FALSE(trigger->group_node(row, 1, false));
        EXPECT_FALSE(trigger->link_group_node(row, 15));
        EXPECT_EQ(trigger->delete_node(row, row), 0);
        EXPECT_EQ(trigger->move_before_node(row, row, 0, false), -1);
        // As a target, the row count itself is valid and appends, so 3 would succeed here; 4 takes
        // its place as the first bad target.
        EXPECT_EQ(trigger->copy_before_node(0, 2, row == 3 ? 4 : row, false), -1); // 3 appends
        // This setter gives no result to check; the call must simply do no harm with a bad row.
        trigger->set_node_selection_status(row, true);
        // As with a good row, the vector is emptied first, so a caller can't go on with the
        // children of an earlier query.
        std::vector<int> children{7};
        trigger->get_direct_children(row, &children);
        EXPECT_TRUE(children.empty());
    }
    EXPECT_EQ(trigger->get_node_trigger_condition(0, 1), 0); // one level only
    EXPECT_EQ(shape(trigger), before);
}

// ---- grouping

struct GROUP_CASE
{
    // Also becomes the last part of the test's name, where GoogleTest takes letters, digits and
    // underscores and wants no two alike.
    const char* name;
    std::vector<std::string> leaves;
    // Formed by build() before the call under test, so first and last are rows of the list with
    // these heads already in it.
    std::vector<std::pair<int, int>> groups;
    int first, last;
    bool ok;
    // The rows expected after a successful grouping. A refused case leaves it empty, since the
    // test then compares with the rows before the call.
    const char* shape;
};

class GroupTest : public NodesTest, public ::testing::WithParamInterface<GROUP_CASE>
{
};

// The group takes the rows from first to last, both included, and its head comes to stand at
// first.
TEST_P(GroupTest, GroupsWholeSiblingSubtreesUnderAHeadAtFirst)
{
    const GROUP_CASE& c = GetParam();
    build(c.leaves, c.groups);
    const std::string before = shape(trigger);
    EXPECT_EQ(trigger->group_node(c.first, c.last, true), c.ok);
    EXPECT_EQ(shape(trigger), c.ok ? std::string(c.shape) : before);
}

// The head's name is the members' common name without the last bracket: u|d[1] and u|d[0] give
// u|d, the groups m[1] and m[0] give m. Differing bases or no bracket give "group", and a name
// another group holds gets " (1)". The refused ranges would break the tree: 0 to 1 cuts d[0] off
// from its head, 2 to 3 mixes a member with a row of the top level, and 1 to 0 runs backwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupTest,
    ::testing::Values(
        GROUP_CASE{"bus", {"x", "u|d[1]", "u|d[0]"}, {}, 1, 2, true, "x/0 u|d/1 .u|d[1]/3 .u|d[0]/4"},
        GROUP_CASE{"one_member", {"d[0]"}, {}, 0, 0, true, "d/1 .d[0]/4"},
        GROUP_CASE{"mixed_bases", {"a[0]", "b[0]"}, {}, 0, 1, true, "group/1 .a[0]/3 .b[0]/4"},
        GROUP_CASE{"no_bracket", {"a", "b"}, {}, 0, 1, true, "group/1 .a/3 .b/4"},
        GROUP_CASE{"name_taken", {"d[1]", "d[0]", "d[3]"}, {{0, 1}}, 3, 3, true,
                   "d/1 .d[1]/3 .d[0]/4 d (1)/1 .d[3]/4"},
        GROUP_CASE{"whole_groups_nest", {"m[1][0]", "m[0][0]"}, {{0, 0}, {2, 2}}, 0, 3, true,
                   "m/1 .m[1]/2 ..m[1][0]/4 .m[0]/2 ..m[0][0]/4"},
        GROUP_CASE{"members_nest", {"d[2]", "d[1]", "d[0]"}, {{0, 2}}, 2, 3, true,
                   "d/1 .d[2]/3 .d (1)/2 ..d[1]/3 ..d[0]/4"},
        GROUP_CASE{"part_of_a_subtree", {"d[1]", "d[0]", "e"}, {{0, 1}}, 0, 1, false, ""},
        GROUP_CASE{"across_levels", {"d[1]", "d[0]", "e"}, {{0, 1}}, 2, 3, false, ""},
        GROUP_CASE{"reversed", {"a", "b"}, {}, 1, 0, false, ""}),
    [](const ::testing::TestParamInfo<GROUP_CASE>& info) { return std::string(info.param.name); });

// The rows are a 0, b 1, c 2, the group d 3 and its bits 4 and 5. The first selection skips b, the
// second mixes levels, and the third is empty; the validity query and the grouping call must
// agree.
TEST_F(NodesTest, GroupSelectedNeedsNeighbouringSiblings)
{
    build({"a", "b", "c", "d[1]", "d[0]"}, {{3, 4}});
    select(trigger, {0, 2});
    EXPECT_FALSE(trigger->is_valid_selection_for_grouping());
    EXPECT_FALSE(trigger->group_selected_nodes(false));
    select(trigger, {0, 4});
    EXPECT_FALSE(trigger->is_valid_selection_for_grouping());
    select(trigger, {});
    EXPECT_FALSE(trigger->is_valid_selection_for_grouping());
    // A selected group stands for its members.
    select(trigger, {2, 3});
    EXPECT_TRUE(trigger->is_valid_selection_for_grouping());
    // The new head stands at row 2, where c was. c and d share no base name, so it is called
    // "group", and d moves one level down with both its bits.
    ASSERT_TRUE(trigger->group_selected_nodes(false));
    EXPECT_EQ(shape(trigger), "a/0 b/0 group/1 .c/3 .d/2 ..d[1]/3 ..d[0]/4");
}

// Ungrouping removes the head alone and raises all its descendants by one level. The inner groups
// m[1] and m[0] survive, now at the top level, so their display type goes from 2 to 1. Row 5 is
// the leaf z, which has nothing to ungroup.
TEST_F(NodesTest, UngroupLiftsTheWholeSubtree)
{
    build({"m[1][0]", "m[0][0]", "z"}, {{0, 0}, {2, 2}, {0, 3}});
    EXPECT_FALSE(trigger->ungroup_node(5));
    ASSERT_TRUE(trigger->ungroup_node(0));
    EXPECT_EQ(shape(trigger), "m[1]/1 .m[1][0]/4 m[0]/1 .m[0][0]/4 z/0");
}

// ---- moving and copying

struct MOVE_CASE
{
    const char* name;
    bool copy;
    // The target is a row of the list as it stands before the operation; 5, the row count here,
    // means the end.
    int first, last, before;
    // Matters where the target lies just below a group's last member, a place that could belong to
    // the group or to the level outside: true puts the rows into the group.
    bool join;
    // The row at which the first moved or copied row ends up, counted in the new list, or -1 when
    // the call is refused and the rows stay as they were.
    int result;
    const char* shape;
};

class MoveTest : public NodesTest, public ::testing::WithParamInterface<MOVE_CASE>
{
};

// Starting from "a d[d[1] d[0]] e".
TEST_P(MoveTest, RowsLandBeforeTheTarget)
{
    // The rows are a 0, d 1, d[1] 2, d[0] 3 and e 4, and each case names its rows by these
    // numbers.
    const MOVE_CASE& c = GetParam();
    build({"a", "d[1]", "d[0]", "e"}, {{1, 2}});
    ASSERT_EQ(shape(trigger), "a/0 d/1 .d[1]/3 .d[0]/4 e/0");
    const std::string before = shape(trigger);
    const int result = c.copy ? trigger->copy_before_node(c.first, c.last, c.before, c.join)
                              : trigger->move_before_node(c.first, c.last, c.before, c.join);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(shape(trigger), c.result < 0 ? before : std::string(c.shape));
}

// A move's result allows for the rows taken from above the target: a moved to 5 lands at 4, and
// moving both members of d to 5 gives 2, because the emptied head goes as well. A copy removes
// nothing, so its result is the target itself. A target in front of a member joins that member's
// group even without join. A group can't move into itself but can be copied there, and the copied
// group is renamed "d (1)" while its bits keep their names.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveTest,
    ::testing::Values(
        MOVE_CASE{"to_the_end", false, 0, 0, 5, false, 4, "d/1 .d[1]/3 .d[0]/4 e/0 a/0"},
        MOVE_CASE{"group_to_the_top", false, 1, 3, 0, false, 0, "d/1 .d[1]/3 .d[0]/4 a/0 e/0"},
        MOVE_CASE{"after_last_member", false, 4, 4, 4, false, 4, "a/0 d/1 .d[1]/3 .d[0]/4 e/0"},
        MOVE_CASE{"joining_the_group_above", false, 4, 4, 4, true, 4, "a/0 d/1 .d[1]/3 .d[0]/3 .e/4"},
        MOVE_CASE{"before_a_member_joins", false, 0, 0, 3, false, 2, "d/1 .d[1]/3 .a/3 .d[0]/4 e/0"},
        MOVE_CASE{"member_out", false, 2, 2, 5, false, 4, "a/0 d/1 .d[0]/4 e/0 d[1]/0"},
        MOVE_CASE{"emptied_group_goes", false, 2, 3, 5, false, 2, "a/0 e/0 d[1]/0 d[0]/0"},
        MOVE_CASE{"into_itself", false, 1, 3, 3, false, -1, ""},
        MOVE_CASE{"part_of_a_group", false, 1, 2, 5, false, -1, ""},
        MOVE_CASE{"past_the_end", false, 0, 0, 6, false, -1, ""},
        MOVE_CASE{"copy_to_the_end", true, 0, 0, 5, false, 5, "a/0 d/1 .d[1]/3 .d[0]/4 e/0 a/0"},
        MOVE_CASE{"copy_a_group_renames_it", true, 1, 3, 5, false, 5,
                  "a/0 d/1 .d[1]/3 .d[0]/4 e/0 d (1)/1 .d[1]/3 .d[0]/4"},
        MOVE_CASE{"copy_joining", true, 0, 0, 4, true, 4, "a/0 d/1 .d[1]/3 .d[0]/3 .a/4 e/0"},
        MOVE_CASE{"copy_into_itself", true, 1, 3, 3, false, 3, "a/0 d/1 .d[1]/3 .d (1)/2 ..d[1]/3 ..d[0]/4 .d[0]/4 e/0"}),
    [](const ::testing::TestParamInfo<MOVE_CASE>& info) { return std::string(info.param.name); });

// The rows are a 0, b 1, d 2, its bits 3 and 4, and e 5. Selecting the head of d is enough to take
// its bits along.
TEST_F(NodesTest, MoveSelectedTakesEverySelectedSubtree)
{
    build({"a", "b", "d[1]", "d[0]", "e"}, {{2, 3}});
    select(trigger, {0, 2});
    // Row 3 lies inside the selected group d, and 7 is past the end, 6 being the place to append.
    // Row 2, in front of the head, is allowed.
    EXPECT_TRUE(trigger->is_invalid_index_for_drop(3, false));
    EXPECT_TRUE(trigger->is_invalid_index_for_drop(7, false));
    EXPECT_FALSE(trigger->is_invalid_index_for_drop(2, false));
    EXPECT_EQ(trigger->move_selected_before_node(3, false), -1);
    // Four rows leave from above the target, so the block lands at 6 - 4 = 2. The rows lie apart
    // before the move and stand together after it, in their old order.
    EXPECT_EQ(trigger->move_selected_before_node(6, false), 2);
    EXPECT_EQ(shape(trigger), "b/0 e/0 a/0 d/1 .d[1]/3 .d[0]/4");
    // The selection travels with moved rows, so the copy below takes the same a and d again.
    // Copies arrive unselected.
    EXPECT_TRUE(trigger->get_node_selection_status(2));
    EXPECT_EQ(trigger->copy_selected_before_node(0, false), 0);
    EXPECT_EQ(shape(trigger), "a/0 d (1)/1 .d[1]/3 .d[0]/4 b/0 e/0 a/0 d/1 .d[1]/3 .d[0]/4");
    EXPECT_FALSE(trigger->get_node_selection_status(0));
}

// ---- deleting

TEST_F(NodesTest, DeleteAnswersTheRowsDeletedWithTheirMembers)
{
    build({"a", "d[1]", "d[0]", "e", "e"}, {{1, 2}});
    // Two bits and their head make 3: the answer counts the emptied group as well as the rows
    // asked for.
    EXPECT_EQ(trigger->delete_node(2, 3), 3); // the group they leave empty goes too
    // a and the two leaves e are left, so the new bits are rows 3 and 4 and their head comes to
    // stand at 3.
    build({"d[1]", "d[0]"}, {{3, 4}});
    EXPECT_EQ(trigger->delete_node(3, 3), 3); // a group goes with its members
    EXPECT_EQ(shape(trigger), "a/0 e/0 e/0");
    EXPECT_EQ(trigger->delete_node(2, 1), 0);
    // One call removes both leaves named e, so the second finds none and answers false.
    EXPECT_TRUE(trigger->delete_node_by_name("e"));
    EXPECT_FALSE(trigger->delete_node_by_name("e"));
    EXPECT_FALSE(trigger->delete_node_by_name(nullptr));
    EXPECT_EQ(shape(trigger), "a/0");
    select(trigger, {});
    EXPECT_EQ(trigger->delete_selected_nodes(), 0);
    select(trigger, {0});
    EXPECT_EQ(trigger->delete_selected_nodes(), 1);
    EXPECT_EQ(trigger->get_node_count(), 0);
}

// ---- names and aliases

TEST_F(NodesTest, GroupNamesAndAliasesStayUniqueInAList)
{
    build({"a[0]", "b[0]", "c"}, {{0, 0}, {2, 2}});
    ASSERT_EQ(shape(trigger), "a/1 .a[0]/4 b/1 .b[0]/4 c/0");
    // Group a already holds this name, and both ways of renaming a group check for it. Row 4 is a
    // leaf, which set_group_node_name refuses whatever the name.
    EXPECT_FALSE(trigger->set_group_node_name(2, "a"));
    EXPECT_FALSE(trigger->rename_node(2, "a"));
    EXPECT_FALSE(trigger->set_group_node_name(2, ""));
    EXPECT_FALSE(trigger->set_group_node_name(4, "leaf"));
    EXPECT_TRUE(trigger->set_group_node_name(2, "bus"));
    // A group may be given the name it already has: the row itself must not count as the clash.
    EXPECT_TRUE(trigger->set_group_node_name(2, "bus"));
    EXPECT_FALSE(trigger->rename_node(4, ""));
    EXPECT_FALSE(trigger->rename_node(4, nullptr));
    EXPECT_TRUE(trigger->rename_node(4, "a[0]")); // leaves may share names

    EXPECT_TRUE(trigger->set_node_alias(1, "x"));
    // The alias belongs to row 1, so row 4 can't have it, while row 1 may set it again. An empty
    // string or null clears an alias, after which the getter gives null and another row may take
    // it.
    EXPECT_FALSE(trigger->set_node_alias(4, "x"));
    EXPECT_TRUE(trigger->set_node_alias(1, "x"));
    EXPECT_TRUE(trigger->set_node_alias(1, ""));
    EXPECT_EQ(trigger->get_node_alias(1), nullptr);
    EXPECT_TRUE(trigger->set_node_alias(4, "x"));
    EXPECT_TRUE(trigger->set_node_alias(4, nullptr));
    EXPECT_EQ(trigger->get_node_alias(4), nullptr);
    // The signal set has its own names.
    EXPECT_TRUE(shown->set_node_alias(0, "x"));
}

// The rows are the group d 0, its bit 1 and the leaf e 2. A refusal must leave the old setting in
// place, as the tap mode shows after three bad values.
TEST_F(NodesTest, RowSettingsRefuseWhatARowCannotHold)
{
    build({"d[0]", "e"}, {{0, 0}});
    // Capture types run from 0 to 3, so 4 and -1 are the nearest values outside.
    EXPECT_FALSE(trigger->set_node_capture_type(2, 4));
    EXPECT_FALSE(trigger->set_node_capture_type(2, -1));
    EXPECT_TRUE(trigger->set_node_capture_type(2, 1));
    for (int mode : {-1, 1, 3})
        EXPECT_FALSE(trigger->set_node_tap_mode(2, mode)) << mode;
    EXPECT_EQ(trigger->get_node_tap_mode(2), WEND_TAP_PRE_SYNTHESIS);
    EXPECT_TRUE(trigger->set_node_tap_mode(2, WEND_TAP_POST_FITTING));
    // A display format and a bit order belong to groups, so the leaf refuses both. A group in turn
    // can't be set to WEND_GTYPE_INVALID, the answer a leaf gives.
    EXPECT_FALSE(trigger->set_node_group_display_type(2, WEND_GTYPE_HEX));
    EXPECT_FALSE(trigger->set_node_group_display_type(0, WEND_GTYPE_INVALID));
    EXPECT_TRUE(trigger->set_node_group_display_type(0, WEND_GTYPE_OCTAL));
    EXPECT_EQ(trigger->get_node_group_display_type(0), WEND_GTYPE_OCTAL);
    EXPECT_FALSE(trigger->set_node_lsb_to_msb(2, true));
    EXPECT_TRUE(trigger->set_node_lsb_to_msb(0, true));
    EXPECT_TRUE(trigger->get_node_lsb_to_msb(0));
    EXPECT_TRUE(trigger->set_node_transition_enabled(2, true));
    EXPECT_TRUE(trigger->is_node_transition_enabled(2));
}

// ---- the signal set

TEST_F(NodesTest, SignalSetCopiesAreTheOnlyDeletableRowsThere)
{
    build({"a", "b"});
    ASSERT_EQ(shape(shown), "a/0 b/0");
    // In the signal set a row counts as deletable when it is a copy made there; the row that
    // stands for the trigger's leaf doesn't. This query informs callers and doesn't restrain
    // delete_node, which removes b below.
    EXPECT_FALSE(shown->is_node_deletable(0));
    EXPECT_TRUE(trigger->is_node_deletable(0));
    EXPECT_EQ(shown->copy_before_node(0, 0, 2, false), 2);
    EXPECT_TRUE(shown->is_node_data_tab_only(2));
    EXPECT_TRUE(shown->is_node_deletable(2));
    EXPECT_FALSE(trigger->is_node_data_tab_only(0));
    // The delete operations themselves remove any row.
    EXPECT_EQ(shown->delete_node(1, 1), 1);
    EXPECT_EQ(shape(shown), "a/0 a/0");
}

// The match goes by name. A signal set row leaves when the trigger's last leaf of that name does,
// and copies made for the Data tab stay.
TEST_F(NodesTest, DeletingATriggerLeafTakesItsSignalSetNamesakes)
{
    build({"a", "b", "b"});
    ASSERT_EQ(shown->copy_before_node(0, 0, 0, false), 0); // a Data-tab copy of a
    ASSERT_EQ(shape(shown), "a/0 a/0 b/0 b/0");
    EXPECT_EQ(trigger->delete_node(0, 0), 1);
    EXPECT_EQ(shape(shown), "a/0 b/0 b/0");
    EXPECT_TRUE(shown->is_node_data_tab_only(0));
    // One of two leaves named b goes: the other still captures it.
    EXPECT_EQ(trigger->delete_node(1, 1), 1);
    EXPECT_EQ(shape(shown), "a/0 b/0 b/0");
    // This is the trigger's last b, so now both b rows leave the signal set at once. What remains
    // is the copy of a, though the trigger has no leaf a any more.
    EXPECT_EQ(trigger->delete_node(0, 0), 1);
    EXPECT_EQ(shape(shown), "a/0");
}

// A leaf belongs in the signal set while its capture type includes data; a trigger-only type drops
// it just as WEND_CTYPE_NONE does.
TEST_F(NodesTest, SyncFollowsTheDataBitAndRefreshDropsEmptiedGroups)
{
    build({"a", "b", "c"});
    ASSERT_TRUE(shown->group_node(0, 1, false));
    ASSERT_EQ(shape(shown), "group/1 .a/3 .b/4 c/0");
    trigger->set_node_capture_type(0, WEND_CTYPE_TRIGGER);
    trigger->set_node_capture_type(1, WEND_CTYPE_NONE);
    trigger->sync_upon_capture_type_change();
    EXPECT_EQ(shape(shown), "c/0"); // the group it emptied went too
    trigger->set_node_capture_type(1, WEND_CTYPE_DATA);
    trigger->sync_upon_capture_type_change();
    // A leaf that captures data again comes back at the end and loose; its former place and group
    // aren't remembered.
    EXPECT_EQ(shape(shown), "c/0 b/0");
    // A group without members (as a file may hold one) goes from both lists.
    WEND_DATA_NODE empty;
    empty.name = "g";
    empty.group = true;
    // The casts give both entries one type, which a braced list in a range-for needs. set_rows
    // replaces the rows directly, which is how a group without members gets in.
    for (WEND_TX_SIGNAL_NODES* list : {static_cast<WEND_TX_SIGNAL_NODES*>(trigger), static_cast<WEND_TX_SIGNAL_NODES*>(shown)}) {
        std::vector<WEND_DATA_NODE> rows = list->get_node_list()->rows();
        rows.push_back(empty);
        ASSERT_TRUE(list->get_node_list()->set_rows(rows));
    }
    // Called on the trigger, this cleans the signal set too. Row a stays in the trigger, since its
    // capture type bears on the signal set alone.
    trigger->refresh_after_node_edit();
    EXPECT_EQ(shape(trigger), "a/0 b/0 c/0");
    EXPECT_EQ(shape(shown), "c/0 b/0");
    // Nothing to do changes nothing.
    session.set_modified(false);
    trigger->sync_upon_capture_type_change();
    trigger->refresh_after_node_edit();
    EXPECT_FALSE(session.is_modified());
}

// The Data tab's members of a plug-in bus show the wires of the trigger's rows: a sync adds
// no loose copy of them, also once the bus is shown in another format than the plug-in's.
TEST_F(NodesTest, SyncAddsNoCopyOfAPlugInBusMemberWhateverItsFormat)
{
    build({"w[1]", "w[0]"});
    trigger->sync_upon_capture_type_change();
    ASSERT_EQ(shape(shown), "w[1]/0 w[0]/0");
    std::vector<WEND_DATA_NODE> rows = plugin_bus_of_first_two();
    // The bus replaces the loose rows, so its members are the sole rows showing these wires. If
    // the sync passed over them, it would add w[1] and w[0] again at the end.
    ASSERT_TRUE(shown->get_node_list()->set_rows(rows));
    const std::string with_bus = shape(shown);
    for (WEND_DATA_GROUP_DISPLAY_TYPE format : {WEND_GTYPE_PLUGIN, WEND_GTYPE_HEX, WEND_GTYPE_BINARY}) {
        SCOPED_TRACE(format);
        // The format of the head changes while its plug-in name stays. A group at the top level
        // has display type 1 in any format, so one expected shape serves all rounds.
        rows[0].group_display_type = format;
        ASSERT_TRUE(shown->get_node_list()->set_rows(rows));
        trigger->sync_upon_capture_type_change();
        EXPECT_EQ(shape(shown), with_bus);
    }
}

// A step that takes a member out of a plug-in bus leaves its wire shown by no member: the
// loose copy a sync adds comes inside that step, so that a later sync (a tab or an instance
// shown) changes nothing and Undo and Redo give the rows before and after. Other row edits
// keep their rows as the step left them.
TEST_F(NodesTest, AMemberTakenOutOfAPlugInBusGetsItsCopyInsideTheStep)
{
    // Each edit runs on the rows decoder 0, w[1] 1, w[0] 2 and p 3.
    struct CASE {
        const char* name;
        std::function<void(WEND_TX_SIGNAL_SET*)> edit;
        const char* after;
        bool settled;  // a later sync changes nothing
    };
    // Ungrouping leaves both members as loose Data-tab rows, which don't stand in for the
    // trigger's leaves, so both get a regular row at the end. A member deleted or moved out gets
    // one for its own wire, while the other is still shown by the bus. Reordering inside the bus
    // uncovers no wire and adds nothing.
    const CASE cases[] = {
        {"the bus ungrouped", [](WEND_TX_SIGNAL_SET* set) { ASSERT_TRUE(set->ungroup_node(0)); },
         "w[1]/0 w[0]/0 p/0 w[1]/0 w[0]/0", true},
        {"a member deleted", [](WEND_TX_SIGNAL_SET* set) { ASSERT_EQ(set->delete_node(2, 2), 1); },
         "decoder/1 .w[1]/4 p/0 w[0]/0", true},
        {"a member moved out", [](WEND_TX_SIGNAL_SET* set) { ASSERT_GE(set->move_before_node(1, 1, 0, false), 0); },
         "w[1]/0 decoder/1 .w[0]/4 p/0 w[1]/0", true},
        {"a member moved inside the bus", [](WEND_TX_SIGNAL_SET* set) { ASSERT_GE(set->move_before_node(2, 2, 1, false), 0); },
         "decoder/1 .w[0]/3 .w[1]/4 p/0", true},
        // Only a plug-in bus's members call for the sync: a row deleted elsewhere stays deleted.
        {"a plain row deleted", [](WEND_TX_SIGNAL_SET* set) { ASSERT_EQ(set->delete_node(3, 3), 1); },
         "decoder/1 .w[1]/3 .w[0]/4", false},
    };
    build({"w[1]", "w[0]", "p"});
    std::vector<WEND_DATA_NODE> rows = plugin_bus_of_first_two();
    // The trigger's row 2 is p. It is copied unchanged, so in the signal set it is an ordinary row
    // and not a Data-tab one.
    rows.push_back(trigger->get_node_list()->rows()[2]);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the starting rows back for each case, so no case sees what an earlier one left.
        ASSERT_TRUE(shown->get_node_list()->set_rows(rows));
        trigger->sync_upon_capture_type_change();
        const std::string with_bus = shape(shown);
        ASSERT_EQ(with_bus, "decoder/1 .w[1]/3 .w[0]/4 p/0");
        ASSERT_TRUE(instance->begin_action());
        c.edit(shown);
        // The shape is read right after this call and before any explicit sync, so the added
        // copies must already be there. One undo then has to remove them together with the edit.
        ASSERT_TRUE(instance->end_action());
        EXPECT_EQ(shape(shown), c.after);
        ASSERT_TRUE(instance->undo());
        EXPECT_EQ(shape(shown), with_bus);
        ASSERT_TRUE(instance->redo());
        EXPECT_EQ(shape(shown), c.after);
        if (c.settled) {
            // Undo and redo count as changes too, so the flag is cleared to let the check below
            // see the sync alone.
            session.set_modified(false);
            trigger->sync_upon_capture_type_change();
            EXPECT_EQ(shape(shown), c.after);
            EXPECT_FALSE(session.is_modified());
        }
    }
}

// The new name reaches the signal set with the rename itself; no sync is called.
TEST_F(NodesTest, RenamingATriggerLeafRenamesItsSignalSetRow)
{
    build({"a", "b"});
    ASSERT_TRUE(trigger->rename_node(0, "z"));
    EXPECT_EQ(shape(shown), "z/0 b/0");
}

// Both lists hold a group d over the same bits. Linking either one sets the same link bits on its
// twin, and from then on each bit lets one kind of setting pass between them.
TEST_F(NodesTest, LinkedGroupsFollowAsTheirBitsSay)
{
    build({"d[1]", "d[0]"}, {{0, 1}});
    ASSERT_TRUE(shown->group_node(0, 1, false));
    ASSERT_TRUE(trigger->link_group_node(0, WEND_LINK_ON | WEND_LINK_ORDER));
    EXPECT_EQ(shown->get_node_link_type(0), WEND_LINK_ON | WEND_LINK_ORDER);
    // The link bits fill 0 to 15, so 16 is the first value refused.
    EXPECT_FALSE(trigger->link_group_node(0, 16));
    trigger->set_node_lsb_to_msb(0, true);
    EXPECT_TRUE(shown->get_node_lsb_to_msb(0));
    // Only the bit order is linked, so the format stays behind: the signal set keeps the HEX its
    // group was formed with.
    trigger->set_node_group_display_type(0, WEND_GTYPE_BINARY);
    EXPECT_EQ(shown->get_node_group_display_type(0), WEND_GTYPE_HEX);
    trigger->set_node_group_display_type(0, WEND_GTYPE_MNEMONIC); // no mnemonics bit
    EXPECT_EQ(shown->get_node_group_display_type(0), WEND_GTYPE_HEX);

    // With all bits on, and linked from the signal set's side, changes travel the other way as
    // well: the trigger takes the octal format and the bit order from the signal set.
    ASSERT_TRUE(shown->link_group_node(0, 15));
    shown->set_node_group_display_type(0, WEND_GTYPE_OCTAL);
    EXPECT_EQ(trigger->get_node_group_display_type(0), WEND_GTYPE_OCTAL);
    shown->set_node_lsb_to_msb(0, false);
    EXPECT_FALSE(trigger->get_node_lsb_to_msb(0));
}

// Inserted bits stand loose in the signal set; linking the trigger's group over them forms
// the same group there, nested groups and settings included.
TEST_F(NodesTest, LinkingAGroupFormsItsTwinOverTheSameLooseLeaves)
{
    struct CASE {
        const char* what;
        std::vector<std::string> leaves;
        std::vector<std::pair<int, int>> groups;  // inner ones first, as insertion makes them
        int head;                                 // the outer group's row after grouping
        std::string shown;
    };
    const CASE cases[] = {
        {"bus", {"x", "d[1]", "d[0]", "y"}, {{1, 2}}, 1, "x/0 d/1 .d[1]/3 .d[0]/4 y/0"},
        {"array",
         {"m[1][1]", "m[1][0]", "m[0][1]", "m[0][0]"},
         {{0, 1}, {3, 4}, {0, 5}},
         0,
         "m/1 .m[1]/2 ..m[1][1]/3 ..m[1][0]/4 .m[0]/2 ..m[0][1]/3 ..m[0][0]/4"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the trigger's leaves clears their signal set rows too, so each case starts with
        // both lists empty. In the first round the list is already empty and the range 0 to -1
        // deletes nothing.
        trigger->delete_node(0, trigger->get_node_count() - 1);
        build(c.leaves, c.groups);
        // The order and the folding are set before the link, while the signal set has no group
        // yet, so the twin has to take them over as it is formed.
        ASSERT_TRUE(trigger->set_node_lsb_to_msb(c.head, true));
        ASSERT_TRUE(trigger->toggle_node(c.head));
        ASSERT_TRUE(trigger->link_group_node(c.head, WEND_LINK_ON | WEND_LINK_ORDER));
        EXPECT_EQ(shape(shown), c.shown);
        // The row is the same in both lists because they hold the same leaves in the same order
        // and, after linking, the same groups.
        const int twin = c.head;
        EXPECT_EQ(shown->get_node_link_type(twin), WEND_LINK_ON | WEND_LINK_ORDER);
        EXPECT_TRUE(shown->get_node_lsb_to_msb(twin));
        EXPECT_FALSE(shown->is_node_expanded(twin));
        // Linked: a later change follows.
        trigger->set_node_lsb_to_msb(c.head, false);
        EXPECT_FALSE(shown->get_node_lsb_to_msb(twin));
    }
}

// Where the signal set does not hold the leaves as one run, no group is formed there.
TEST_F(NodesTest, LinkingFormsNoTwinOverLeavesThatAreNotOneRun)
{
    build({"d[1]", "a", "d[0]"});
    // Moving a to the end brings the trigger's two bits together, but a move isn't passed on: the
    // signal set still has a between them.
    ASSERT_EQ(trigger->move_before_node(1, 1, 3, false), 2);
    ASSERT_TRUE(trigger->group_node(0, 1, false));
    // Linking succeeds on the trigger's side all the same; the signal set's rows merely stay
    // loose.
    ASSERT_TRUE(trigger->link_group_node(0, WEND_LINK_ON));
    EXPECT_EQ(shape(trigger), "d/1 .d[1]/3 .d[0]/4 a/0");
    EXPECT_EQ(shape(shown), "d[1]/0 a/0 d[0]/0");
}

// The power-up trigger is a separate object over the same rows. A leaf inserted through it appears
// in the main trigger and in the signal set as well.
TEST_F(NodesTest, PowerUpTriggerSharesTheRows)
{
    build({"a"});
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_TX_TRIGGER* power_up = session.get_trigger_at(1);
    ASSERT_NE(power_up, nullptr);
    ASSERT_NE(power_up, trigger);
    EXPECT_EQ(shape(power_up), "a/0");
    ASSERT_TRUE(power_up->insert_node("b", 0, 0, false));
    EXPECT_EQ(shape(trigger), "a/0 b/0");
    EXPECT_EQ(shape(shown), "a/0 b/0");
}

// ---- undo

struct EDIT
{
    const char* name;
    std::function<void(WEND_TX_TRIGGER*, WEND_TX_SIGNAL_SET*)> run;
    // Made outside an action, the edit ends the kept steps: it moves rows, or changes a name
    // or an alias that a replay could repeat.
    bool ends_steps = true;
};

// GoogleTest finds this through the namespace of EDIT, so it has to stay beside the struct.
// Without it, a parameter would be printed as its raw bytes.
void PrintTo(const EDIT& edit, std::ostream* out)
{
    *out << edit.name;
}

class UndoEditTest : public NodesTest, public ::testing::WithParamInterface<EDIT>
{
};

// The rows of both lists, then the trigger's settings row by row, run together with "-" for no
// alias. The selection is left out, since it isn't undone. The signal set's settings are left out
// too; what shows of it is its shape.
std::string both(WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET* s)
{
    std::string text = shape(t) + " | " + shape(s) + " |";
    for (int i = 0; i < t->get_node_count(); ++i)
        text += " " + std::to_string(t->get_node_capture_type(i)) + std::to_string(t->get_node_tap_mode(i)) +
                (t->get_node_alias(i) ? t->get_node_alias(i) : "-") + std::to_string(t->is_node_expanded(i)) +
                std::to_string(t->get_node_group_display_type(i)) + std::to_string(t->get_node_link_type(i)) +
                std::to_string(t->is_node_storage_enabled(i)) + std::to_string(t->is_node_inverted(i)) +
                std::to_string(t->is_node_transition_enabled(i)) + std::to_string(t->get_node_lsb_to_msb(i));
    return text;
}

// However many calls an edit makes between begin_action and end_action, one undo must take them
// all back and one redo repeat them, in both lists.
TEST_P(UndoEditTest, OneActionUndoesAndRedoes)
{
    build({"a", "d[1]", "d[0]", "e"}, {{1, 2}});
    const std::string before = both(trigger, shown);
    ASSERT_TRUE(instance->begin_action());
    GetParam().run(trigger, shown);
    ASSERT_TRUE(instance->end_action());
    const std::string after = both(trigger, shown);
    // Stops an edit that did nothing from passing, because undoing nothing would also give the
    // text from before.
    ASSERT_NE(after, before);
    EXPECT_TRUE(session.is_modified());
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(both(trigger, shown), before);
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(both(trigger, shown), after);
}

// The row numbers refer to a 0, d 1, d[1] 2, d[0] 3 and e 4, with 5 as the end. An entry that
// leaves out the last field ends the kept steps. Those with false change a setting and leave rows,
// names and aliases alone, so a kept step still finds its rows by index. An edit added here runs
// in both suites below and must change something that both() shows.
const EDIT EDITS[] = {
    EDIT{"insert", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->insert_node("n", 0, 2, false); }},
    EDIT{"group", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->group_node(0, 0, false); }},
    EDIT{"ungroup", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->ungroup_node(1); }},
    EDIT{"move", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->move_before_node(0, 0, 5, false); }},
    EDIT{"copy", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->copy_before_node(1, 3, 0, false); }},
    EDIT{"delete", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->delete_node(2, 2); }},
    EDIT{"delete_group", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->delete_node(1, 1); }},
    EDIT{"rename", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->rename_node(0, "z"); }},
    EDIT{"rename_group", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->set_group_node_name(1, "bus"); }},
    EDIT{"alias", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->set_node_alias(0, "x"); }},
    EDIT{"capture", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->set_node_capture_type(0, 2); }, false},
    EDIT{"tap", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->set_node_tap_mode(0, 2); }, false},
    EDIT{"expand", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->toggle_node(1); }, false},
    EDIT{"display_type", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->set_node_group_display_type(1, 1); }, false},
    // The signal set holds the group's bits loose: linking forms the group there too.
    EDIT{"link", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->link_group_node(1, 15); }},
    EDIT{"storage", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->set_node_storage_enabled(2, false); }, false},
    EDIT{"inverted", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->set_node_inverted(2, true); }, false},
    EDIT{"transition", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->set_node_transition_enabled(2, true); }, false},
    EDIT{"bit_order", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->set_node_lsb_to_msb(1, true); }, false},
    EDIT{"delete_by_name", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) { t->delete_node_by_name("e"); }},
    EDIT{"delete_selected", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) {
             t->set_node_selection_status(0, true);
             t->delete_selected_nodes();
         }},
    // Rows apart, and both members of a group: the group they leave empty goes too, and the
    // undo puts each row back where it stood.
    EDIT{"delete_scattered", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) {
             for (int row : {0, 2, 3})
                 t->set_node_selection_status(row, true);
             t->delete_selected_nodes();
         }},
    EDIT{"move_selected", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) {
             t->set_node_selection_status(1, true);
             t->move_selected_before_node(5, true);
         }},
    EDIT{"group_selected", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) {
             // Row 3 is the bit d[0], so the new group forms inside d and not at the top level.
             t->set_node_selection_status(3, true);
             t->group_selected_nodes(false);
         }},
    EDIT{"sync", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) {
             // Two calls in one action: the change of capture type and what the sync makes of it
             // have to come back as one step.
             t->set_node_capture_type(0, 2);
             t->sync_upon_capture_type_change();
         }},
    EDIT{"refresh", [](WEND_TX_TRIGGER* t, WEND_TX_SIGNAL_SET*) {
             // Deleting both bits takes the head d along, so the refresh afterwards finds no empty
             // group; the pair must still undo as a single step.
             t->delete_node(2, 3);
             t->refresh_after_node_edit();
         }},
    EDIT{"signal_set_copy", [](WEND_TX_TRIGGER*, WEND_TX_SIGNAL_SET* s) { s->copy_before_node(0, 0, 0, false); }}};

// Names each test after its edit. Both suites use it, so a failure reads the same in either one.
std::string edit_name(const ::testing::TestParamInfo<EDIT>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Edits, UndoEditTest, ::testing::ValuesIn(EDITS), edit_name);

// A suite of its own over the same edits: a derived fixture doesn't inherit the tests of
// UndoEditTest, so this one runs just the test below.
class OutsideEditTest : public UndoEditTest
{
};

// Steps find rows by index: none may replay over rows moved without a step, nor bring
// back a name or an alias that is taken by now.
TEST_P(OutsideEditTest, EndsTheStepsThatCouldNotReplay)
{
    build({"a", "d[1]", "d[0]", "e"}, {{1, 2}});
    // Leaves one kept step, the insertion of z at the end, for the edit outside an action to end
    // or to leave in place.
    ASSERT_TRUE(instance->begin_action());
    ASSERT_TRUE(trigger->insert_node("z", 0, 0, false));
    ASSERT_TRUE(instance->end_action());
    GetParam().run(trigger, shown);
    const std::string after = both(trigger, shown);
    ASSERT_EQ(instance->is_undo_available(), !GetParam().ends_steps);
    if (GetParam().ends_steps) {
        // With the steps ended, undo must refuse and leave the rows just as the outside edit made
        // them.
        EXPECT_FALSE(instance->undo());
        EXPECT_EQ(both(trigger, shown), after);
        return;
    }
    // A kept step still replays.
    ASSERT_TRUE(instance->undo());
    // The undo takes z out again and leaves the five built rows. The outside change isn't part of
    // the step, so it survives, and after the redo the text matches in full.
    EXPECT_EQ(trigger->get_node_count(), 5);
    ASSERT_TRUE(instance->redo());
    EXPECT_EQ(both(trigger, shown), after);
}

INSTANTIATE_TEST_SUITE_P(Edits, OutsideEditTest, ::testing::ValuesIn(EDITS), edit_name);

// The rows were built outside an action and left no step of their own. An action that only changes
// the selection must therefore end without an undo step, and without marking the session modified.
TEST_F(NodesTest, SelectionIsNeitherUndoneNorAModification)
{
    build({"a"});
    session.set_modified(false);
    ASSERT_TRUE(instance->begin_action());
    trigger->set_node_selection_status(0, true);
    ASSERT_TRUE(instance->end_action());
    EXPECT_FALSE(session.is_modified());
    EXPECT_FALSE(instance->is_undo_available());
}

// ---- the file

TEST_F(NodesTest, RowsSaveAndReopenToTheSameBytes)
{
    // The rows are a 0, m 1, m[1] 2, its bit 3, m[0] 4, its bit 5 and e 6. The settings below are
    // spread over leaves and groups, most of them away from their defaults.
    build({"a", "m[1][0]", "m[0][0]", "e"}, {{1, 1}, {3, 3}, {1, 4}});
    // The alias holds characters that a markup format has to escape, so the round trip also shows
    // that they come back as typed.
    trigger->set_node_alias(0, "first <&>");
    trigger->set_node_capture_type(0, WEND_CTYPE_DATA);
    trigger->set_node_tap_mode(6, WEND_TAP_POST_FITTING);
    trigger->set_node_storage_enabled(6, false);
    trigger->set_node_transition_enabled(6, true);
    trigger->set_node_inverted(0, true);
    trigger->toggle_node(2);
    trigger->set_node_group_display_type(1, WEND_GTYPE_ASCII);
    trigger->set_node_lsb_to_msb(1, true);
    trigger->link_group_node(1, 11);
    // Puts a Data-tab copy into the signal set, so that the file has to record the mark that tells
    // it from the regular row.
    shown->copy_before_node(0, 0, 0, false);
    session.set_power_up_trigger_mode(0, true);
    const QString first = QDir(dir.path()).filePath("first.lmq");
    const QString second = QDir(dir.path()).filePath("second.lmq");
    ASSERT_TRUE(session.save_session(first.toLocal8Bit().constData())) << session.get_last_error();
    const std::string saved = both(trigger, shown);

    // A second session reads the file while the first is still open, so both can be compared
    // directly.
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(first.toLocal8Bit().constData())) << reopened.get_last_error();
    EXPECT_EQ(both(reopened.get_trigger_at(0), reopened.get_signal_set_at(0)), saved);
    EXPECT_TRUE(reopened.get_trigger_at(0)->is_node_transition_enabled(6));
    EXPECT_FALSE(reopened.get_trigger_at(0)->is_node_storage_enabled(6));
    EXPECT_TRUE(reopened.get_trigger_at(0)->is_node_inverted(0));
    // Checked on its own because the text from both() doesn't show this mark.
    EXPECT_TRUE(reopened.get_signal_set_at(0)->is_node_data_tab_only(0));
    // The power-up trigger must come back with the rows it shares with the main one.
    EXPECT_EQ(shape(reopened.get_trigger_at(1)), shape(trigger));
    ASSERT_TRUE(reopened.save_session(second.toLocal8Bit().constData()));
    // Comparing the bytes covers what the getters above don't ask for: whatever was lost or
    // altered on reading would make the second file differ from the first.
    EXPECT_EQ(read_all(first), read_all(second));
}

} // namespace
