// The manager's trigger conditions: condition names, set_trigger over leaves and groups,
// the level-count slot, level types and enables, the incrementally routed pattern texts,
// bus comparisons and their text, and the view's comparison bit count.
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/karv_node_test_support.h"
#include "advanced/karv_object.h"
#include "core/karv_session_object.h"
#include "advanced/karv_trigger_object.h"
#include "view/karv_view.h"
#include "pellow_test_seam.h"
#include "wend_data_instance.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"

namespace {

// Exposes the manager's conversions.
class CONVERSIONS : public KARV_TX_MANAGER {
public:
    using KARV_TX_MANAGER::convert_to_trigger_condition_str;
    using KARV_TX_MANAGER::convert_to_trigger_condition_type;
};

// Rows: 0 bus (plug-in): 1 a, 2 b, 3 inner: 4 c ; 5 d. Three levels.
class TriggerManager : public NODE_TEST {
protected:
    void SetUp() override
    {
        NODE_TEST::SetUp();
        add({"a", "b", "c", "d"}, WEND_TAP_POST_FITTING);
        group(2, 2);
        group(0, 3);
        ASSERT_TRUE(trigger->set_node_group_display_type(0, WEND_GTYPE_PLUGIN));
        ASSERT_TRUE(trigger->set_trigger_level_count(3));
    }
    int condition(int row, int level) const
    {
        return level >= 0 ? trigger->get_node_trigger_condition(row, level)
                          : trigger->get_node_storage_qualifier_condition(row, level + 3);
    }
    static bool modified(const HINTS& hints)
    {
        for (unsigned hint : hints) {
            if ((hint & KARV_HINT_MODIFIED) != 0) {
                return true;
            }
        }
        return false;
    }
};
using TriggerManagerDeathTest = TriggerManager;

TEST(TriggerConditionNames, BothWays)
{
    const char* names[] = {"Disabled", "Active High", "Active Low", "High", "Low",
                           "Rising Edge", "Falling Edge", "Either Edge", "Don't Care"};
    for (int c = 0; c < 9; ++c) {
        const auto condition = static_cast<WEND_DATA_TRIGGER_CONDITION>(c);
        EXPECT_STREQ(CONVERSIONS::convert_to_trigger_condition_str(condition), names[c]);
        EXPECT_EQ(CONVERSIONS::convert_to_trigger_condition_type(QString::fromLatin1(names[c])), condition);
    }
    for (int c : {9, 12, 18, 23, 24, -1}) {
        EXPECT_EQ(CONVERSIONS::convert_to_trigger_condition_str(static_cast<WEND_DATA_TRIGGER_CONDITION>(c)), nullptr);
    }
}

TEST(TriggerConditionNamesDeathTest, AnUnknownNameIsAnInternalError)
{
    EXPECT_DEATH(CONVERSIONS::convert_to_trigger_condition_type(QStringLiteral("high")), "found");
    EXPECT_DEATH(CONVERSIONS::convert_to_trigger_condition_type(QString()), "found");
}

TEST_F(TriggerManagerDeathTest, ALevelBelowMinusThreeIsAnInternalError)
{
    EXPECT_DEATH(manager->set_trigger(1, -4, WEND_CTYPE_LOW), "nLevelIndex >= -3");
    EXPECT_DEATH(manager->get_trigger_level_type(-4), "nPatternNumber >= -3");
    EXPECT_DEATH(manager->set_advanced_trigger(-4, WEND_LTYPE_ADVANCED), "nPatternNumber >= -3");
}

struct SET_TRIGGER_CASE {
    const char* what;
    int row;
    int level;
    int condition;
    bool result;
    std::vector<int> written;  // rows that then hold the condition
    bool symbol_cleared;       // the bus's symbol at the level
    bool comparison_cleared;   // the inner group's comparison at the level
};

class SetTrigger : public TriggerManager, public ::testing::WithParamInterface<SET_TRIGGER_CASE> {
};

TEST_P(SetTrigger, WritesClearsAndReports)
{
    const SET_TRIGGER_CASE& c = GetParam();
    const int level = c.level;
    if (level >= 0) {
        ASSERT_TRUE(trigger->get_node_plugin(0)->set_trigger_symbol(level, "ADD"));
    }
    ASSERT_TRUE(manager->set_comparison_trigger_enabled(3, level, true));
    ASSERT_TRUE(manager->set_comparison_trigger_enabled(0, level, true));
    HINT_RECORDER hints(manager.get());

    EXPECT_EQ(manager->set_trigger(c.row, level, static_cast<WEND_DATA_TRIGGER_CONDITION>(c.condition)), c.result)
        << c.what;
    for (int row : c.written) {
        EXPECT_EQ(condition(row, level), c.condition) << c.what << " row " << row;
    }
    if (level >= 0) {
        EXPECT_EQ(std::string(trigger->get_node_plugin(0)->get_trigger_symbol(level)).empty(), c.symbol_cleared)
            << c.what;
    }
    EXPECT_EQ(!manager->is_comparison_enabled(3, level), c.comparison_cleared) << c.what;
    // The row's own group only: the bus keeps its comparison unless it was the row.
    EXPECT_EQ(manager->is_comparison_enabled(0, level), c.row != 0) << c.what;
    EXPECT_EQ(modified(hints.take()), true) << c.what;  // the cleared comparison, at least
    // Once more: nothing changes, nothing is reported.
    EXPECT_FALSE(manager->set_trigger(c.row, level, static_cast<WEND_DATA_TRIGGER_CONDITION>(c.condition))) << c.what;
    EXPECT_FALSE(modified(hints.take())) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetTrigger,
    ::testing::Values(
        SET_TRIGGER_CASE{"group, bit", 0, 0, WEND_CTYPE_LOW, true, {1, 2, 4}, true, false},
        SET_TRIGGER_CASE{"group, group condition", 0, 1, 12, true, {0}, false, false},
        SET_TRIGGER_CASE{"nested group, bit", 3, 2, WEND_CTYPE_RISING_EDGE, true, {4}, false, true},
        SET_TRIGGER_CASE{"leaf of the bus", 1, 0, WEND_CTYPE_HIGH, true, {1}, true, false},
        SET_TRIGGER_CASE{"group, start condition", 0, -2, WEND_CTYPE_FALLING_EDGE, true, {1, 2, 4}, true, false},
        SET_TRIGGER_CASE{"nested group, stop condition", 3, -1, 13, true, {3}, true, true}),
    [](const ::testing::TestParamInfo<SET_TRIGGER_CASE>& info) { return "case" + std::to_string(info.index); });

// A Run sets the conditions of instances that are not shown: set_trigger reads the rows of the
// instance it writes, whatever tree the shown one has (here: 0 x, 1 bus: 2 y, 3 z).
TEST_F(TriggerManager, SetTriggerOfAnInstanceNotShownReadsThatInstancesRows)
{
    const int first = manager->get_current_instance_index();
    ASSERT_TRUE(trigger->get_node_plugin(0)->set_trigger_symbol(1, "ADD"));
    ASSERT_TRUE(manager->add_instance());
    ASSERT_NE(manager->get_current_instance_index(), first);
    WEND_TX_TRIGGER* shown = manager->get_trigger_object();
    ASSERT_NE(shown, trigger);
    for (const char* name : {"x", "y", "z"}) {
        ASSERT_TRUE(shown->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_POST_FITTING, true));
    }
    ASSERT_TRUE(shown->group_node(1, 2, false));
    ASSERT_TRUE(shown->set_trigger_level_count(3));
    auto shown_conditions = [&] {
        std::vector<int> all;
        for (int row = 0; row < shown->get_node_count(); ++row) {
            for (int level = 0; level < 3; ++level) {
                all.push_back(shown->get_node_trigger_condition(row, level));
            }
        }
        return all;
    };
    const std::vector<int> shown_before = shown_conditions();

    // The bus of the instance written: its three leaves, not the shown instance's leaf x.
    EXPECT_TRUE(manager->set_trigger(0, 0, WEND_CTYPE_LOW, first));
    for (int row : {1, 2, 4}) {
        EXPECT_EQ(condition(row, 0), WEND_CTYPE_LOW) << "row " << row;
    }
    // A leaf of its bus, where the shown instance has a group: that leaf alone, and its bus's
    // symbol cleared.
    EXPECT_TRUE(manager->set_trigger(1, 1, WEND_CTYPE_HIGH, first));
    EXPECT_EQ(condition(1, 1), WEND_CTYPE_HIGH);
    EXPECT_NE(condition(2, 1), WEND_CTYPE_HIGH);
    EXPECT_NE(condition(4, 1), WEND_CTYPE_HIGH);
    EXPECT_STREQ(trigger->get_node_plugin(0)->get_trigger_symbol(1), "");
    // Its last row, beyond the shown instance's rows.
    EXPECT_TRUE(manager->set_trigger(5, 2, WEND_CTYPE_RISING_EDGE, first));
    EXPECT_EQ(condition(5, 2), WEND_CTYPE_RISING_EDGE);
    EXPECT_EQ(shown_conditions(), shown_before) << "the shown instance is not written";
}

TEST_F(TriggerManager, ALeafClearsItsGroupsSymbolEvenWhenItsConditionStays)
{
    ASSERT_TRUE(trigger->get_node_plugin(0)->set_trigger_symbol(1, "ADD"));
    EXPECT_FALSE(manager->set_trigger(2, 1, WEND_CTYPE_DONT_CARE));
    EXPECT_STREQ(trigger->get_node_plugin(0)->get_trigger_symbol(1), "");
    // A group condition keeps it; storage-qualifier levels keep none.
    ASSERT_TRUE(trigger->get_node_plugin(0)->set_trigger_symbol(1, "ADD"));
    EXPECT_TRUE(manager->set_trigger(0, 1, static_cast<WEND_DATA_TRIGGER_CONDITION>(9)));
    EXPECT_STREQ(trigger->get_node_plugin(0)->get_trigger_symbol(1), "ADD");
    EXPECT_TRUE(manager->set_plugin_trigger_condition_symbol(QStringLiteral("X"), 0, -1, -1));
    EXPECT_FALSE(manager->set_plugin_trigger_condition_symbol(QStringLiteral("X"), 3, 0, -1));
}

TEST_F(TriggerManager, ToggleTriggerFlipsOnlyTheTriggerBit)
{
    const int cases[][2] = {{WEND_CTYPE_DATA, WEND_CTYPE_DATA_AND_TRIGGER},
                            {WEND_CTYPE_DATA_AND_TRIGGER, WEND_CTYPE_DATA},
                            {WEND_CTYPE_NONE, WEND_CTYPE_TRIGGER},
                            {WEND_CTYPE_TRIGGER, WEND_CTYPE_NONE}};
    for (const auto& c : cases) {
        ASSERT_TRUE(trigger->set_node_capture_type(5, c[0]));
        EXPECT_TRUE(manager->toggle_trigger(5));
        EXPECT_EQ(trigger->get_node_capture_type(5), c[1]) << c[0];
    }
}

TEST_F(TriggerManager, TheLevelCountSlot)
{
    HINT_RECORDER hints(manager.get());
    manager->set_trigger_level(QString());
    manager->set_trigger_level(QStringLiteral("3"));
    EXPECT_TRUE(hints.take().empty());
    for (const char* refused : {"11", "0", "two"}) {
        manager->set_trigger_level(QString::fromLatin1(refused));
        EXPECT_EQ(trigger->get_trigger_level_count(), 3) << refused;
        for (unsigned hint : hints.take()) {
            EXPECT_NE(hint, 0x20000041u) << refused;
            EXPECT_EQ(hint & KARV_HINT_MODIFIED, 0u) << refused;
        }
    }
    manager->set_trigger_level(QStringLiteral("5"));
    EXPECT_EQ(trigger->get_trigger_level_count(), 5);
    const HINTS accepted = hints.take();
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), 0x20000041u), accepted.end());
    EXPECT_TRUE(modified(accepted));
    // One undoable step.
    manager->on_edit_undo();
    EXPECT_EQ(trigger->get_trigger_level_count(), 3);
}

TEST_F(TriggerManager, LevelCountAsTextAndTheLastShownCount)
{
    QString text;
    ASSERT_TRUE(trigger->set_trigger_level_count(4));
    EXPECT_TRUE(manager->get_trigger_level(&text));
    EXPECT_EQ(text, QStringLiteral("4"));
    EXPECT_EQ(manager->get_last_trigger_level(), 4);
    int count = 0;
    EXPECT_TRUE(manager->get_trigger_level(&count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(manager->get_condition_names(),
              (QStringList{"condition1", "condition2", "condition3", "condition4"}));

    KARV_TX_MANAGER empty(nullptr);
    EXPECT_FALSE(empty.get_trigger_level(&text));
    EXPECT_EQ(text, QStringLiteral("1"));
    EXPECT_FALSE(empty.get_trigger_level(&count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(empty.get_condition_count(), 0);
    EXPECT_EQ(empty.get_trigger(), nullptr);
}

TEST_F(TriggerManager, StorageQualifierLevelTypesFollowTheStorageQualifierType)
{
    ASSERT_TRUE(trigger->set_storage_qualifier_advanced_trigger(0, WEND_LTYPE_ADVANCED));
    ASSERT_TRUE(trigger->set_storage_qualifier_advanced_trigger(1, WEND_LTYPE_BASIC_OR));
    ASSERT_TRUE(trigger->set_storage_qualifier_advanced_trigger(2, WEND_LTYPE_COMPARISON));
    struct CASE {
        int sq_type;
        int types[3];  // levels -3, -2, -1
        bool basic_or;
    } cases[] = {
        {0, {0, 0, 0}, false},  // "Continuous"
        {1, {3, 0, 0}, false},  // "Conditional"
        {2, {0, 1, 2}, true},   // "Start/Stop"
        {3, {0, 0, 0}, false},
    };
    for (const CASE& c : cases) {
        ASSERT_TRUE(trigger->get_data_trigger()->set_storage_qualifier_type(c.sq_type));
        for (int level = -3; level <= -1; ++level) {
            EXPECT_EQ(manager->get_trigger_level_type(level), c.types[level + 3]) << c.sq_type << " " << level;
            EXPECT_EQ(manager->is_advanced_trigger(level, -1), c.types[level + 3] == WEND_LTYPE_ADVANCED);
        }
        EXPECT_EQ(manager->has_at_least_one_basic_or_trigger_level(), c.basic_or) << c.sq_type;
    }
    // A Basic OR trigger level answers whatever the storage qualifier.
    manager->set_advanced_trigger(2, WEND_LTYPE_BASIC_OR);
    EXPECT_TRUE(manager->has_at_least_one_basic_or_trigger_level());
    EXPECT_EQ(manager->get_trigger_level_type(2), WEND_LTYPE_BASIC_OR);
}

TEST_F(TriggerManager, PatternEnablesByFlowAndSegmentation)
{
    EXPECT_TRUE(manager->is_pattern_enabled(1));
    manager->toggle_pattern(1);
    manager->toggle_pattern(2);
    ASSERT_FALSE(trigger->is_pattern_enabled(1));
    ASSERT_FALSE(trigger->is_pattern_enabled(2));
    struct CASE {
        bool state_based, segmented, sq_disabled;
        bool level1, level2, sq;
    } cases[] = {
        {false, false, false, false, false, true},
        {true, false, false, true, true, true},    // outside the sequential flow every level is on
        {false, true, false, false, true, true},   // the last level triggers the segments
        {false, false, true, false, false, false},
    };
    for (const CASE& c : cases) {
        trigger->set_state_based_flow(c.state_based);
        trigger->set_segmented_acquisition_mode(c.segmented);
        trigger->set_disable_storage_qualifier(c.sq_disabled);
        EXPECT_EQ(manager->is_pattern_enabled(1), c.level1) << c.state_based << c.segmented << c.sq_disabled;
        EXPECT_EQ(manager->is_pattern_enabled(2), c.level2) << c.state_based << c.segmented << c.sq_disabled;
        EXPECT_EQ(manager->is_pattern_enabled(-1), c.sq) << c.state_based << c.segmented << c.sq_disabled;
    }
    KARV_TX_MANAGER empty(nullptr);
    EXPECT_FALSE(empty.is_pattern_enabled(0));
}

TEST_F(TriggerManager, ComparisonText)
{
    struct CASE {
        int a, b, value_a, value_b;
        bool formed;
        const char* text;
    } cases[] = {
        // Values the three-bit bus holds: a setter refuses any other.
        {19, 22, 3, 6, true, "[ 3, 6 )"},   {18, 21, 0, 7, true, "( 0, 7 ]"},
        {19, 23, 5, 0, true, ">= 5"},       {20, 23, 0, 0, true, "== 0"},
        {22, 23, 7, 0, true, "< 7"},        {23, 23, 1, 0, false, ""},
        {20, 21, 1, 2, false, ""},          {19, 18, 1, 2, false, ""},
    };
    for (const CASE& c : cases) {
        manager->set_comparison_trigger_operand(0, 1, 1, static_cast<WEND_DATA_TRIGGER_CONDITION>(c.a));
        manager->set_comparison_trigger_operand(0, 1, 2, static_cast<WEND_DATA_TRIGGER_CONDITION>(c.b));
        manager->set_comparison_trigger_value(0, 1, 1, c.value_a);
        manager->set_comparison_trigger_value(0, 1, 2, c.value_b);
        std::string text = "old";
        EXPECT_EQ(manager->get_comparison_expression(0, 1, &text), c.formed) << c.a << " " << c.b;
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(TriggerManagerDeathTest, AnOperandThatIsNoComparisonOperandIsAnInternalError)
{
    EXPECT_DEATH(manager->set_comparison_trigger_operand(0, 0, 1, WEND_CTYPE_HIGH),
                 "this->is_comparison_operand_condition\\(cTrigger\\)");
}

TEST_F(TriggerManager, MembershipOnAnyLevelTakesTheStorageQualifierFirst)
{
    QString text;
    manager->get_trigger_level(&text);  // the shown count becomes 3
    ASSERT_TRUE(manager->set_comparison_trigger_enabled(3, 1, true));
    int level = 99;
    EXPECT_TRUE(manager->is_comparison_group_member_on_any_level(4, &level));
    EXPECT_EQ(level, 1);
    ASSERT_TRUE(manager->set_comparison_trigger_enabled(3, -2, true));
    EXPECT_TRUE(manager->is_comparison_group_member_on_any_level(4, &level));
    EXPECT_EQ(level, -2);
    EXPECT_FALSE(manager->is_comparison_group_member_on_any_level(5, &level));
    // Past the shown count nothing is asked.
    ASSERT_TRUE(manager->set_comparison_trigger_enabled(0, 2, true));
    ASSERT_TRUE(trigger->set_trigger_level_count(2));
    manager->get_trigger_level(&text);
    EXPECT_FALSE(manager->is_comparison_group_member_on_any_level(1, &level));
}

TEST_F(TriggerManager, ComparisonBitCountSkipsDisabledMembersAndEndsAtANestedGroup)
{
    // bus: a, b (trigger off), inner: c ; e  -- e follows the inner group's last member.
    ASSERT_EQ(trigger->delete_node(0, 5), 6);
    add({"a", "b", "c", "e"}, WEND_TAP_POST_FITTING);
    group(2, 2);
    group(0, 4);
    ASSERT_EQ(trigger->get_parent_index(5, 1), 0);
    ASSERT_TRUE(trigger->set_node_capture_type(2, WEND_CTYPE_DATA));
    KARV_VIEW view(nullptr, manager.get());
    EXPECT_EQ(view.get_comparison_bit_count(0), 1);  // a; b is off; inner ends it
    EXPECT_EQ(view.get_comparison_bit_count(3), 1);  // c; e is the bus's
    EXPECT_EQ(view.get_comparison_bit_count(1), 0);  // a leaf
    EXPECT_EQ(view.get_comparison_bit_count(6), 0);
}

TEST_F(TriggerManager, IncrementallyRoutedPatternTexts)
{
    // Rows a, b (post-fitting) and c (pre-synthesis), d post-fitting "Disabled".
    ASSERT_TRUE(trigger->set_node_tap_mode(4, WEND_TAP_PRE_SYNTHESIS));
    ASSERT_TRUE(trigger->set_advanced_trigger(1, WEND_LTYPE_ADVANCED));
    KARV_TRIGGER_OBJECT root;
    trigger->set_trigger_object(1, &root);
    auto* condition = static_cast<KARV_OBJECT*>(root.create_child_object(0));
    auto* consumer = static_cast<KARV_OBJECT*>(root.create_child_object(0));
    EXPECT_FALSE(manager->is_advanced_trigger_pattern_enabled(1, -1));  // no such object
    condition->m_property.set_parameter(KARV_INT_TYPE, KARV_TYPE_CONDITION);
    EXPECT_FALSE(manager->is_advanced_trigger_pattern_enabled(1, -1));  // not connected
    condition->m_parent = consumer;
    EXPECT_TRUE(manager->is_advanced_trigger_pattern_enabled(1, -1));
    EXPECT_TRUE(manager->is_advanced_trigger_pattern_enabled(-1, -1));

    trigger->set_node_trigger_condition(1, 1, WEND_CTYPE_HIGH, true);
    trigger->set_node_trigger_condition(2, 1, WEND_CTYPE_DONT_CARE, true);
    trigger->set_node_trigger_condition(4, 1, WEND_CTYPE_HIGH, true);
    trigger->set_node_trigger_condition(5, 1, WEND_CTYPE_DISABLED, true);
    trigger->set_power_up_view(true);
    trigger->set_node_trigger_condition(1, 1, WEND_CTYPE_RISING_EDGE, true);
    trigger->set_node_trigger_condition(2, 1, WEND_CTYPE_LOW, true);
    trigger->set_node_trigger_condition(5, 1, WEND_CTYPE_DISABLED, true);
    // The power-up flag comes back as it was.
    EXPECT_TRUE(manager->update_advanced_trigger_pattern());
    EXPECT_TRUE(trigger->is_power_up_view());
    trigger->set_power_up_view(false);
    EXPECT_EQ(condition->m_power_up_pattern, QStringLiteral("R0"));
    EXPECT_EQ(condition->m_pattern, QStringLiteral("1X"));
    EXPECT_EQ(condition->m_node_list, QStringLiteral("'a','b','d'"));
    EXPECT_TRUE(manager->update_advanced_trigger_pattern());
    EXPECT_FALSE(trigger->is_power_up_view());
    // The root goes with the test, not the session.
    root.m_objects.clear();
    delete condition;
    delete consumer;
    trigger->set_trigger_object(1, nullptr);
}

TEST_F(TriggerManager, TriggerExpressionOfACapturedTrigger)
{
    trigger->set_node_trigger_condition(5, 0, WEND_CTYPE_HIGH, true);
    const char* instance = manager->m_tx_instance->get_name();
    const std::string set = trigger->get_instance()->get_data_instance()->get_signal_set_at(0)->get_name();
    QString out = QStringLiteral(">");
    manager->get_trigger_expression(&out, instance, set.c_str(), "nothing");
    manager->get_trigger_expression(&out, "nobody", set.c_str(), trigger->get_name());
    EXPECT_EQ(out, QStringLiteral(">"));
    manager->get_trigger_expression(&out, instance, set.c_str(), trigger->get_name());
    EXPECT_TRUE(out.startsWith(QStringLiteral(">condition1 (Basic AND): d=1\n"))) << out.toStdString();
}

TEST_F(TriggerManager, NamesAndTypesAreSetOnTheTrigger)
{
    EXPECT_TRUE(manager->set_trigger_level_name(QStringLiteral("arm"), 1));
    EXPECT_STREQ(manager->get_trigger_level_name(1), "arm");
    EXPECT_FALSE(manager->set_trigger_level_name(QStringLiteral("arm"), 1));
    manager->set_advanced_trigger(-2, WEND_LTYPE_BASIC_OR);
    EXPECT_EQ(trigger->get_storage_qualifier_level_type(1), WEND_LTYPE_BASIC_OR);
    EXPECT_TRUE(manager->is_group_condition(static_cast<WEND_DATA_TRIGGER_CONDITION>(17)));
    EXPECT_FALSE(manager->is_group_condition(WEND_CTYPE_DONT_CARE));
    EXPECT_TRUE(manager->is_comparison_operand_condition(WEND_CTYPE_COMPARE_TRUE));
    EXPECT_FALSE(manager->is_comparison_operand_condition(static_cast<WEND_DATA_TRIGGER_CONDITION>(17)));
}

TEST(TriggerManagerWizard, TheFramelessManagerIsInItsOwnAdvancedLevel)
{
    KARV_TX_MANAGER wizard(nullptr);
    wizard.set_trigger_level(2);
    int level = -9;
    EXPECT_TRUE(wizard.is_advanced_mode(&level));
    EXPECT_EQ(level, 2);
}

TEST(TriggerManagerSave, ALevelMadeAdvancedSaves)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("adv.lmq")).toStdString();
    MSG_TEST_SEAM seam;
    auto* session = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session->create_session(path.c_str()));
    KARV_TX_MANAGER manager(nullptr);
    ASSERT_TRUE(manager.open_document(session));
    manager.begin_action();
    manager.set_advanced_trigger(0, WEND_LTYPE_ADVANCED);
    manager.end_action(KARV_CHECK_COMPILATION_ALWAYS);
    manager.on_edit_undo();
    manager.on_edit_redo();
    EXPECT_TRUE(manager.is_advanced_trigger(0, -1));
    EXPECT_TRUE(manager.save_document(path.c_str()));
    manager.close_document();
    delete session;
}

}  // namespace
