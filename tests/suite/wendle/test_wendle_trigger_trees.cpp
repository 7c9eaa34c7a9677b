// The trees of advanced levels read from their expressions, and wires appended to a
// signal set as the parameterisation wizard makes them.

#include "wendle_test_support.h"

#include "crum_advanced_trigger_factory.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

#include <gtest/gtest.h>

namespace {

// Checks two things on bare data objects, with no session around them: when a trigger level yields
// an expression tree, and how a wire gets into a signal set. A tree is asked for by level index
// and depends on the level's condition type and its current expression text. A wire is first built
// by create_wire as a plain value and enters the lists only through append, whose last argument
// decides whether the set's triggers get the row too. A refused append must leave the set and its
// triggers as they were.
TEST(TriggerTrees, OnlyAdvancedLevelsWithAReadableExpressionHaveATree)
{
    WEND_DATA_TRIGGER trigger;
    ASSERT_TRUE(trigger.append_new_level(true));
    ASSERT_TRUE(trigger.append_new_level(true));
    // A new trigger already has level 0, so the two appended levels are 1 and 2.
    ASSERT_TRUE(trigger.set_trigger_level_cond_expr_type(1, false));
    ASSERT_TRUE(trigger.set_trigger_level_cond_expr_type(2, false));
    ASSERT_TRUE(trigger.set_advanced_trigger_expression(2, "('c':(compare('a',<,'b',cc,uc)))#3"));

    EXPECT_TRUE(trigger.is_trigger_level_basic_condition(0));
    EXPECT_FALSE(trigger.is_trigger_level_basic_condition(1));
    EXPECT_FALSE(trigger.is_trigger_level_basic_condition(2));
    // An index out of range also answers true, so a true result does not prove that the level
    // exists.
    EXPECT_TRUE(trigger.is_trigger_level_basic_condition(3));   // no such level
    EXPECT_TRUE(trigger.is_trigger_level_basic_condition(-1));

    EXPECT_EQ(trigger.get_advanced_trigger_factory(0), nullptr);  // basic
    EXPECT_EQ(trigger.get_advanced_trigger_factory(1), nullptr);  // no expression
    EXPECT_EQ(trigger.get_advanced_trigger_factory(9), nullptr);
    CRUM_ADVANCED_TRIGGER_FACTORY* factory = trigger.get_advanced_trigger_factory(2);
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(factory->get_root(), nullptr);
    // The expression ending in #3 gives 3, while the plain and() set below gives 0.
    EXPECT_EQ(factory->get_root()->get_pipeline_latency(), 3);
    // Kept while the expression stays.
    EXPECT_EQ(trigger.get_advanced_trigger_factory(2), factory);

    // A new expression is read anew; one that does not read gives no tree.
    ASSERT_TRUE(trigger.set_advanced_trigger_expression(2, "and('a','b')"));
    factory = trigger.get_advanced_trigger_factory(2);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->get_root()->get_pipeline_latency(), 0);
    // The setter accepts text that does not parse; the failure shows only when the tree is asked
    // for.
    ASSERT_TRUE(trigger.set_advanced_trigger_expression(2, "and('a',"));
    EXPECT_EQ(trigger.get_advanced_trigger_factory(2), nullptr);

    // Back to basic: no tree.
    ASSERT_TRUE(trigger.set_advanced_trigger_expression(2, "'a'"));
    // A tree exists just before the switch, so the null after it can come only from the level
    // turning basic.
    ASSERT_NE(trigger.get_advanced_trigger_factory(2), nullptr);
    ASSERT_TRUE(trigger.set_trigger_level_cond_expr_type(2, true));
    EXPECT_EQ(trigger.get_advanced_trigger_factory(2), nullptr);
}

TEST(WizardWires, AppendGoesToTheSetAndItsTriggers)
{
    WEND_DATA_SIGNAL_SET set;
    WEND_DATA_TRIGGER* first = set.create_trigger(nullptr);
    WEND_DATA_TRIGGER* second = set.create_trigger(nullptr);
    ASSERT_NE(second, nullptr);

    const WEND_DATA_NODE wire = set.create_wire("acq_trigger_in[0]", WEND_CTYPE_DATA_AND_TRIGGER,
                                                WEND_TAP_PRE_SYNTHESIS, true, nullptr, false);
    EXPECT_EQ(set.get_nodes().size(), 0);  // made, not yet listed
    EXPECT_EQ(wire.name, "acq_trigger_in[0]");
    EXPECT_EQ(wire.capture_type, WEND_CTYPE_DATA_AND_TRIGGER);
    EXPECT_TRUE(wire.storage_enabled);
    EXPECT_FALSE(wire.has_alias);
    EXPECT_FALSE(wire.data_tab_only);

    ASSERT_TRUE(set.append(wire, true));
    ASSERT_TRUE(set.append(set.create_wire("only_data", WEND_CTYPE_DATA, WEND_TAP_PRE_SYNTHESIS, true, "al", false),
                           false));
    ASSERT_EQ(set.get_nodes().size(), 2);
    EXPECT_EQ(set.get_nodes().at(1).alias, "al");
    EXPECT_EQ(set.get_nodes().display_type(1), WEND_NTYPE_STANDALONE);
    // A row without children is its own last descendant.
    EXPECT_EQ(set.get_nodes().last_descendant(1), 1);
    // Each trigger holds one row against the set's two, because only_data was appended with false.
    for (WEND_DATA_TRIGGER* trigger : {first, second}) {
        ASSERT_EQ(trigger->get_nodes().size(), 1);
        EXPECT_EQ(trigger->get_nodes().at(0).name, "acq_trigger_in[0]");
        EXPECT_EQ(trigger->get_nodes().parent(0), -1);
    }
}

TEST(WizardWires, RefusedWiresChangeNothing)
{
    WEND_DATA_SIGNAL_SET set;
    set.create_trigger(nullptr);
    // Each row spoils one value of a wire that append would take: the name, the tap or the capture
    // type.
    const struct {
        const char* name;
        int capture;
        int tap;
    } refused[] = {{"", 3, 0}, {nullptr, 3, 0}, {"a", 3, 1}, {"a", 4, 0}, {"a", -1, 0}};
    for (const auto& r : refused) {
        EXPECT_FALSE(set.append(set.create_wire(r.name, r.capture, r.tap, true, nullptr, false), true));
    }
    EXPECT_EQ(set.get_nodes().size(), 0);
    EXPECT_EQ(set.get_trigger_at(0)->get_nodes().size(), 0);
}

TEST(WizardWires, AFullListTakesNoMore)
{
    WEND_DATA_SIGNAL_SET set;
    WEND_DATA_TRIGGER* trigger = set.create_trigger(nullptr);
    const WEND_DATA_NODE wire = set.create_wire("w", 3, 0, true, nullptr, false);
    // The trigger fills first: then neither list takes the row.
    for (int i = 0; i < WEND_DATA_NODE_LIST::MAX_NODES; ++i) {
        // Filling the trigger's own list directly leaves the set's list empty, so only the trigger
        // can cause the refusal.
        trigger->get_nodes().append_leaf(wire);
    }
    EXPECT_FALSE(set.append(wire, true));
    EXPECT_EQ(set.get_nodes().size(), 0);
    // With false the full trigger is not involved, and the same wire goes in.
    EXPECT_TRUE(set.append(wire, false));
    EXPECT_EQ(set.get_nodes().size(), 1);
}

}  // namespace
