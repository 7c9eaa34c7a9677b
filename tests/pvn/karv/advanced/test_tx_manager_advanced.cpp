// The manager's reach into the current advanced level: its objects, snapshots and
// snapshot position, and whether a counter feeds level 0's Result.
#include <QPoint>
#include <gtest/gtest.h>
#include <memory>

#include "window/karv_frame_wnd.h"
#include "advanced/karv_object.h"
#include "support/karv_test_support.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_tx_manager.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Checks how the manager turns its current trigger level into one of five root objects, and how it
// looks for a counter feeding level 0's Result. SetUp opens a session, gives the trigger two
// levels and hangs the fixture's roots on it; the tests then switch level or grow a tree under
// roots[3] and ask the manager again. The roots belong to the fixture and not to the trigger, so
// TearDown takes them off while the manager still exists.
class ManagerAdvanced : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
        open_new_session(manager.get());
        trigger = manager->get_trigger_object();
        ASSERT_NE(trigger, nullptr);
        ASSERT_TRUE(trigger->get_data_trigger()->set_trigger_level_count(2));
        for (int i = 0; i < 5; ++i) {
            // Each root gets its own position, 10 to 14, so a returned position tells which root
            // answered.
            roots[i].m_snapshot_position = 10 + i;
        }
        for (int index = 0; index < 3; ++index) {
            trigger->set_storage_qualifier_trigger_object(index, &roots[index]);
        }
        trigger->set_trigger_object(0, &roots[3]);
        trigger->set_trigger_object(1, &roots[4]);
    }
    void TearDown() override
    {
        // The roots are plain members of the fixture: they must be off the trigger before the
        // manager and its session are torn down.
        for (int index = 0; index < 3; ++index) {
            trigger->set_storage_qualifier_trigger_object(index, nullptr);
        }
        trigger->set_trigger_object(0, nullptr);
        trigger->set_trigger_object(1, nullptr);
        manager.reset();
        KARV_SETTINGS_TEST::TearDown();
    }

    // A Result at the top of level 0 (made advanced), whose input is returned.
    KARV_OBJECT* result_of_level_0()
    {
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(trigger->get_data_trigger()->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
        // Made ahead of the Result, so a search that took the level's first object instead of
        // looking for the Result type would go wrong.
        auto* other = static_cast<KARV_OBJECT*>(roots[3].create_child_object(0));
        other->set_kind(KARV_ITEM_LOGICAL_AND);
        auto* result = static_cast<KARV_OBJECT*>(roots[3].create_child_object(0));
        result->set_type(KARV_TYPE_RESULT);
        return result;
    }

    // Roots of the storage-qualifier conditions -3..-1, then of levels 0 and 1.
    KARV_TRIGGER_OBJECT roots[5];
    // Declared after roots, so it is destroyed before them.
    std::unique_ptr<KARV_TX_MANAGER> manager;
    WEND_TX_TRIGGER* trigger = nullptr;
};

TEST_F(ManagerAdvanced, OperationsReachTheCurrentLevelsRoot)
{
    for (int level = -3; level <= 1; ++level) {
        // Level -3 maps to roots[0], level 0 to roots[3] and level 1 to roots[4]; the expected
        // position follows, for example 12 at level -1.
        KARV_TRIGGER_OBJECT& root = roots[level + 3];
        manager->set_trigger_level(level);
        EXPECT_EQ(manager->get_object_array(), &root.m_objects) << level;
        EXPECT_EQ(manager->get_undo_list(), &root.m_snapshots) << level;
        EXPECT_EQ(manager->get_undo_position(), 10 + level + 3) << level;
    }
}

TEST_F(ManagerAdvanced, NothingOutsideAnAdvancedLevel)
{
    // This window has a manager of its own in which no document was opened, so the fixture's roots
    // must not show through.
    KARV_FRAME_WND frame(nullptr, RILT_FW_STATE_NONE);
    KARV_TX_MANAGER* windowed = frame.get_tx_manager();
    ASSERT_NE(windowed, nullptr);
    EXPECT_EQ(windowed->get_object_array(), nullptr);
    EXPECT_EQ(windowed->get_undo_list(), nullptr);
    EXPECT_EQ(windowed->get_undo_position(), -1);
}

TEST_F(ManagerAdvanced, CounterOnTheResultOnly)
{
    // Level 0 not advanced: false.
    auto* counter = static_cast<KARV_OBJECT*>(roots[3].create_child_object(0));
    counter->set_kind(KARV_ITEM_EVENT_COUNTER);
    EXPECT_FALSE(manager->is_counter_operator_used());

    // Level 0 is advanced from here on; the counter made above lies beside the Result under the
    // same root, not beneath it.
    KARV_OBJECT* result = result_of_level_0();
    EXPECT_FALSE(manager->is_counter_operator_used());  // the counter is not connected

    // A counter a level deeper is not found.
    auto* logical = static_cast<KARV_OBJECT*>(result->create_child_object(0));
    logical->set_kind(KARV_ITEM_LOGICAL_OR);
    auto* deep = static_cast<KARV_OBJECT*>(logical->create_child_object(0));
    deep->set_kind(KARV_ITEM_STATE_COUNTER);
    EXPECT_FALSE(manager->is_counter_operator_used());

    // The Result's second input, after the OR gate, so the check has to look past the first one.
    auto* direct = static_cast<KARV_OBJECT*>(result->create_child_object(0));
    direct->set_kind(KARV_ITEM_CONTINUOUS_COUNTER);
    EXPECT_TRUE(manager->is_counter_operator_used());

    // With no instance selected the answer is false although the tree is unchanged.
    manager->set_instance(-1);
    EXPECT_FALSE(manager->is_counter_operator_used());
}

TEST_F(ManagerAdvanced, NoResultNoCounter)
{
    ASSERT_TRUE(trigger->get_data_trigger()->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
    auto* counter = static_cast<KARV_OBJECT*>(roots[3].create_child_object(0));
    counter->set_kind(KARV_ITEM_EVENT_COUNTER);
    // One counter feeds another, but no object here has the Result type.
    auto* input = static_cast<KARV_OBJECT*>(counter->create_child_object(0));
    input->set_kind(KARV_ITEM_EVENT_COUNTER);
    EXPECT_FALSE(manager->is_counter_operator_used());
}

using ManagerAdvancedDeathTest = ManagerAdvanced;

TEST_F(ManagerAdvancedDeathTest, BadLevelsAndMissingRoots)
{
    // Setting a bad level is accepted; the assertion fires on the first use. EXPECT_DEATH runs its
    // statement in a child process, so this manager stays usable for the next checks.
    manager->set_trigger_level(-4);
    EXPECT_DEATH(manager->get_object_array(), "trigger_level >= -3 && trigger_level <= -1");
    manager->set_trigger_level(1);
    trigger->set_trigger_object(1, nullptr);
    EXPECT_DEATH(manager->get_undo_list(), "root != NULL");
    manager->set_instance(-1);
    EXPECT_DEATH(manager->get_undo_position(), "return_value");
}
}  // namespace
