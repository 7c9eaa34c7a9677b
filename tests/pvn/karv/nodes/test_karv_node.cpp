// The node cursor: group states over the descendants, the leaf toggles, setters over
// nested groups, and the rows the advanced and storage-qualifier editors hide.
#include <gtest/gtest.h>
#include <vector>

#include "nodes/karv_node.h"
#include "support/karv_node_test_support.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

namespace {

// A test fills the trigger's flat node list, wraps rows into groups and asks or changes them
// through a cursor made for one row. A group row stands directly before its members, so wrapping
// rows pushes them and what follows down by one. Group queries are worked out from the leaves
// below, and group setters write to those leaves, which is why many checks read the trigger
// directly.
class KarvNode : public NODE_TEST {
protected:
    // The cursor is tied to a row number, so it is made anew for each call instead of being kept
    // across a regrouping.
    KARV_NODE at(int row) { return KARV_NODE(manager.get(), manager->get_nodes(-1), row); }
    std::vector<int> captures()
    {
        std::vector<int> out;
        for (int i = 0; i < trigger->get_node_count(); ++i) {
            out.push_back(trigger->get_node_capture_type(i));
        }
        return out;
    }
};

// A group g of leaves a, b with the given data bits.
struct GROUP_STATE {
    // Used as the suffix of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    bool a, b;
    // The expected answer for the group: set if at least one leaf is set, partial if the leaves
    // disagree. With a on and b off both are true.
    bool set, partial;
    bool after_toggle;  // every leaf's data bit after toggle_data on the group
};

class KarvNodeGroup : public KarvNode, public ::testing::WithParamInterface<GROUP_STATE> {
};

TEST_P(KarvNodeGroup, DataQueryAndToggleOverTheLeaves)
{
    const GROUP_STATE& c = GetParam();
    add({"g[1]", "g[0]"});
    // The new group takes row 0 and the leaves move from rows 0 and 1 to rows 1 and 2.
    group(0, 1);
    trigger->set_node_capture_type(1, c.a ? WEND_CTYPE_DATA_AND_TRIGGER : WEND_CTYPE_TRIGGER);
    trigger->set_node_capture_type(2, c.b ? WEND_CTYPE_DATA_AND_TRIGGER : WEND_CTYPE_TRIGGER);
    // Starts as the opposite of the expected value, so the check fails if the query leaves it
    // unwritten.
    bool partial = !c.partial;
    EXPECT_EQ(at(0).is_data_enabled(&partial), c.set);
    EXPECT_EQ(partial, c.partial);
    // Only a fully set group is switched off. A partial one is completed first: on and off become
    // on and on.
    at(0).toggle_data();
    EXPECT_EQ(at(1).is_data_enabled(nullptr), c.after_toggle);
    EXPECT_EQ(at(2).is_data_enabled(nullptr), c.after_toggle);
}

INSTANTIATE_TEST_SUITE_P(States, KarvNodeGroup,
                         ::testing::Values(GROUP_STATE{"all", true, true, true, false, false},
                                           GROUP_STATE{"some", true, false, true, true, true},
                                           GROUP_STATE{"none", false, false, false, false, true}),
                         [](const ::testing::TestParamInfo<GROUP_STATE>& info) { return std::string(info.param.name); });

TEST_F(KarvNode, HalfSetNestedGroupMakesItsGroupPartial)
{
    // o holds only the nested group n, whose leaves disagree.
    add({"n[1]", "n[0]"});
    // The first call gives n at row 0 with its leaves at 1 and 2; the second wraps these three
    // rows, leaving o at 0, n at 1 and the leaves at 2 and 3.
    group(0, 1);
    group(0, 2);
    ASSERT_EQ(trigger->get_node_display_type(1), WEND_NTYPE_NESTED_GROUP);
    trigger->set_node_storage_enabled(3, false);
    bool partial = false;
    EXPECT_TRUE(at(0).is_storage_enabled(&partial));
    // o has a single direct member, so the disagreement can only come up from the leaves of n.
    EXPECT_TRUE(partial);
    EXPECT_TRUE(at(1).is_storage_enabled(&partial));
    EXPECT_TRUE(partial);
    at(0).set_storage_enabled(false);
    EXPECT_FALSE(trigger->is_node_storage_enabled(2));
    EXPECT_FALSE(trigger->is_node_storage_enabled(3));
    EXPECT_FALSE(at(0).is_storage_enabled(&partial));
    // partial still held true from the query before, so the query must also write false.
    EXPECT_FALSE(partial);
    at(0).toggle_storage();
    EXPECT_TRUE(trigger->is_node_storage_enabled(2));
    EXPECT_TRUE(trigger->is_node_storage_enabled(3));
}

TEST_F(KarvNode, TransitionsIgnoreMembersWithStorageOff)
{
    add({"g[2]", "g[1]", "g[0]"});
    group(0, 2);
    trigger->set_node_transition_enabled(1, true);
    trigger->set_node_transition_enabled(2, true);
    trigger->set_node_storage_enabled(3, false);  // its transition stays off
    bool partial = true;
    // Row 3 is skipped because its storage is off. Rows 1 and 2 agree, so the group is set and not
    // partial; counting row 3 would make it partial.
    EXPECT_TRUE(at(0).is_transition_enabled(&partial));
    EXPECT_FALSE(partial);
    at(0).toggle_transition();  // every counted member set: all go off
    EXPECT_FALSE(trigger->is_node_transition_enabled(1));
    EXPECT_FALSE(trigger->is_node_transition_enabled(2));
    at(0).set_transition_enabled(true);
    EXPECT_TRUE(trigger->is_node_transition_enabled(1));
    EXPECT_TRUE(trigger->is_node_transition_enabled(3));  // the setter visits every member
}

TEST_F(KarvNode, LeafTogglesFollowTheirTables)
{
    add({"a", "b", "c", "d"});
    for (int i = 0; i < 4; ++i) {
        // Row i starts with capture type i, so the four rows cover the values 0 to 3.
        trigger->set_node_capture_type(i, i);
    }
    for (int i = 0; i < 4; ++i) {
        at(i).toggle_data();
    }
    // Toggling data flips the lowest bit and leaves the other: 0 and 1 swap, as do 2 and 3.
    // Toggling the trigger, below, flips the next bit: 0 and 2 swap, as do 1 and 3.
    EXPECT_EQ(captures(), (std::vector<int>{1, 0, 3, 2}));
    for (int i = 0; i < 4; ++i) {
        trigger->set_node_capture_type(i, i);
        at(i).toggle_trigger();
    }
    EXPECT_EQ(captures(), (std::vector<int>{2, 3, 0, 1}));
    at(0).toggle_inverted();
    EXPECT_TRUE(at(0).is_inverted(nullptr));
    at(0).toggle_storage();
    EXPECT_FALSE(at(0).is_storage_enabled(nullptr));
}

TEST_F(KarvNode, TriggerEnableByLevel)
{
    add({"pre"}, WEND_TAP_PRE_SYNTHESIS);
    add({"post"}, WEND_TAP_POST_FITTING);
    trigger->get_data_trigger()->append_new_level();
    trigger->get_data_trigger()->set_trigger_level_type(1, WEND_LTYPE_ADVANCED);
    EXPECT_TRUE(at(0).is_trigger_enabled(nullptr, -4));
    EXPECT_TRUE(at(0).is_trigger_enabled(nullptr, 0));
    // The same node answers true at level 0. Level 1 is advanced, where the tap mode and the
    // project's incremental setting count as well.
    EXPECT_FALSE(at(0).is_trigger_enabled(nullptr, 1));
    EXPECT_FALSE(at(1).is_trigger_enabled(nullptr, 1));  // no partitions: incremental
    {
        // Holds for this block only. Without incremental compilation the advanced level takes the
        // post-fitting node and refuses the pre-synthesis one.
        NOT_INCREMENTAL project;
        EXPECT_TRUE(at(1).is_trigger_enabled(nullptr, 1));
        EXPECT_FALSE(at(0).is_trigger_enabled(nullptr, 1));
    }
    // A storage-qualifier condition counts the storage enable, not the trigger bit.
    trigger->set_node_capture_type(0, WEND_CTYPE_DATA);
    EXPECT_FALSE(at(0).is_trigger_enabled(nullptr, 0));
    EXPECT_TRUE(at(0).is_trigger_enabled(nullptr, -2));
    trigger->set_node_storage_enabled(0, false);
    EXPECT_FALSE(at(0).is_trigger_enabled(nullptr, -2));
}

TEST_F(KarvNode, GroupTapModeIsPostFittingOnlyWhenEveryLeafIs)
{
    add({"g[1]", "g[0]"}, WEND_TAP_POST_FITTING);
    add({"h[0]"}, WEND_TAP_POST_FITTING);
    group(0, 1);
    // After the first call h[0] is at row 3, so this group takes row 3 and its single leaf row 4,
    // the one dropped further down.
    group(3, 3);
    EXPECT_EQ(at(0).get_tap_mode(), WEND_TAP_POST_FITTING);
    trigger->set_node_tap_mode(2, WEND_TAP_PRE_SYNTHESIS);
    EXPECT_EQ(at(0).get_tap_mode(), WEND_TAP_PRE_SYNTHESIS);
    // A group row left without members answers its own tap mode.
    drop_last_row();
    EXPECT_EQ(at(3).get_tap_mode(), WEND_TAP_POST_FITTING);
}

TEST_F(KarvNode, HiddenRowsOfTheAdvancedAndStorageQualifierEditors)
{
    // Row -1 asks about the whole list: it is hidden only if it has rows and they are all hidden,
    // as the later checks show.
    EXPECT_FALSE(manager->is_node_hidden_in_advanced_mode(-1));  // empty list
    add({"g[1]", "g[0]", "c"});
    group(0, 1);
    trigger->set_node_capture_type(1, WEND_CTYPE_DATA);
    EXPECT_FALSE(manager->is_node_hidden_in_advanced_mode(0));  // one leaf still triggers
    EXPECT_TRUE(manager->is_node_hidden_in_advanced_mode(1));
    trigger->set_node_capture_type(2, WEND_CTYPE_NONE);
    trigger->set_node_capture_type(3, WEND_CTYPE_NONE);
    EXPECT_TRUE(manager->is_node_hidden_in_advanced_mode(0));
    EXPECT_TRUE(manager->is_node_hidden_in_advanced_mode(-1));
    EXPECT_FALSE(manager->is_node_hidden_in_storage_qualifier_mode(-1));
    trigger->set_node_storage_enabled(3, false);
    // This editor goes by the storage enable. Rows 0 to 2 no longer trigger either, but their
    // storage is on, so the group stays visible.
    EXPECT_TRUE(manager->is_node_hidden_in_storage_qualifier_mode(3));
    EXPECT_FALSE(manager->is_node_hidden_in_storage_qualifier_mode(0));
}

TEST_F(KarvNode, EditsMarkTheDocumentButBroadcastOnlyTheModifiedState)
{
    add({"a"});
    // Attached after the node is added, so the hints of the insertion are not recorded.
    HINT_RECORDER hints(manager.get());
    at(0).toggle_data();
    at(0).toggle_inverted();
    // The number of hints is left open; whatever arrives must be the modified-state hint.
    for (unsigned hint : hints.take()) {
        EXPECT_EQ(hint, 0x80000020u);
    }
}

}  // namespace
