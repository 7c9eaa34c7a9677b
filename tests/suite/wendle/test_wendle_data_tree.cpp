// The captured-data tree: names and their refusals, expanded states, lookups, and the
// session's log calls (new logs, keeping the temporary log, activation, removal).

#include "wendle_test_support.h"

#include "wend_data_log.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace {

// Exercises the captured-data tree of a session, in which an instance holds signal sets, a set
// holds triggers and a trigger holds logs. The fixture creates a session file in a temporary
// directory and keeps a pointer to the first instance's data, so tests can build tree items
// directly and then drive them through the session's calls. Session calls take a view index: 0 is
// the first instance, and 1 becomes its power-up view once power-up trigger mode is on. Tests
// clear the modified flag before a step whose effect on it they check.
class DataTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs with data still
        // null.
        ASSERT_TRUE(session.create_session(path("t.lmq").c_str()));
        data = session.get_instance_at(0)->get_data_instance();
    }

    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }

    // Makes a log count as captured: 16 samples of 2 signals, with signal 1 set at sample 3 as a
    // mark to look for later. The ASSERT returns from this helper only, so the calling test would
    // go on.
    static void give_data(WEND_DATA_LOG* log)
    {
        ASSERT_TRUE(log->set_data_size(16, 2));
        log->set_bit(1, 3, true);
        log->set_data_available(true);
    }

    // Members are destroyed in reverse order, so the directory outlives the session whose file
    // lies in it.
    QTemporaryDir dir;
    TEST_OBJECT* root = new TEST_OBJECT;
    // Must stay below root, which its initializer reads; members are initialized in the order they
    // are declared.
    WEND_TX_SESSION session{root, true};
    WEND_DATA_INSTANCE* data = nullptr;
};

TEST_F(DataTreeTest, NamesAreRefusedWhenEmptyOrTakenBySiblingAndFoundByName)
{
    WEND_DATA_SIGNAL_SET* set = data->get_global_signal_set();
    WEND_DATA_SIGNAL_SET* other = data->create_signal_set("other");
    WEND_DATA_TRIGGER* trigger = set->get_global_trigger();
    WEND_DATA_LOG* a = trigger->create_log("a");
    WEND_DATA_LOG* b = trigger->create_log(nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(data->create_signal_set("other"), nullptr);
    // A null name asks for a generated one. The sibling "a" uses up no number, so the first
    // generated name is log_1.
    EXPECT_STREQ(b->get_name(), "log_1");

    EXPECT_FALSE(b->set_name("a"));
    EXPECT_FALSE(b->set_name(""));
    EXPECT_FALSE(b->set_name(nullptr));
    EXPECT_TRUE(b->set_name("b"));
    EXPECT_TRUE(a->set_name("a")); // its own name
    // Set names must be unique within their instance, just as log names must be within their
    // trigger.
    EXPECT_FALSE(other->set_name(set->get_name()));
    // A log of the same name under another trigger is no sibling.
    EXPECT_NE(other->create_trigger("t")->create_log("a"), nullptr);
    // The returned value is the new instance's index, so 1 means it follows the fixture's instance
    // at 0.
    ASSERT_EQ(session.create_lumascope_instance("second"), 1);
    EXPECT_FALSE(data->set_name("second"));

    WEND_DATA_SESSION* tree = session.get_data_session();
    EXPECT_EQ(tree->find_instance("second"), session.get_instance_at(1)->get_data_instance());
    EXPECT_EQ(tree->find_instance("nobody"), nullptr);
    EXPECT_EQ(data->find_signal_set("other"), other);
    EXPECT_EQ(set->find_trigger(trigger->get_name()), trigger);
    EXPECT_EQ(trigger->find_log("b"), b);
    // Renaming leaves no alias: the generated name stopped finding the log once it became "b".
    EXPECT_EQ(trigger->find_log("log_1"), nullptr);
    EXPECT_EQ(trigger->find_log(nullptr), nullptr);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the text
    // starts with the set's name.
    EXPECT_EQ(set->to_string().rfind(set->get_name(), 0), 0u);
}

TEST_F(DataTreeTest, ExpandedStatesActiveItemsAndTheChosenLogAreSaved)
{
    WEND_DATA_SIGNAL_SET* other = data->create_signal_set("other");
    WEND_DATA_TRIGGER* t2 = other->create_trigger("t2");
    // With a trigger after t2, a reader that simply chose the last one would fail the check below.
    other->create_trigger("t3");
    give_data(t2->create_log("old"));
    give_data(t2->create_log("new"));
    data->set_expanded_status(true);
    other->set_expanded_status(true);
    t2->set_expanded_status(true);
    // Picks the older of two logs that both hold data, so restoring the newest instead would be
    // noticed.
    ASSERT_TRUE(session.set_active(0, "other", "t2", "old")) << session.get_last_error();
    ASSERT_TRUE(session.save_session(path("t.lmq").c_str()));

    // The first session is still alive, so the reopened one gets a root object of its own.
    WEND_TX_SESSION back(new TEST_OBJECT, true);
    ASSERT_TRUE(back.open_session(path("t.lmq").c_str())) << back.get_last_error();
    WEND_DATA_INSTANCE* inst = back.get_instance_at(0)->get_data_instance();
    EXPECT_TRUE(inst->is_expanded());
    // This set was never expanded. It shows that the state is stored per item and not spread from
    // the instance.
    EXPECT_FALSE(inst->get_signal_set_at(0)->is_expanded());
    EXPECT_TRUE(inst->find_signal_set("other")->is_expanded());
    EXPECT_TRUE(inst->find_signal_set("other")->find_trigger("t2")->is_expanded());
    EXPECT_STREQ(back.get_signal_set_at(0)->get_name(), "other");
    EXPECT_STREQ(back.get_trigger_at(0)->get_name(), "t2");
    ASSERT_NE(back.get_log_at(0), nullptr);
    EXPECT_STREQ(back.get_log_at(0)->get_name(), "old");
}

// With logging off, a view has one temporary log that is current but not in its trigger's list.
// save_to_log puts the capture into the list under a generated name and makes that log current.
TEST_F(DataTreeTest, WithoutLoggingAReadGoesToTheTemporaryLogUntilItIsKept)
{
    ASSERT_FALSE(session.is_gui_logging_enabled());
    WEND_DATA_LOG* temp = session.create_new_log(0);
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(temp->is_global_temp());
    EXPECT_EQ(session.get_log_at(0), temp);
    EXPECT_EQ(session.get_trigger_at(0)->get_data_trigger()->get_num_logs(), 0);
    // Nothing to keep before it holds data.
    EXPECT_FALSE(session.save_to_log(0));
    give_data(temp);
    // The next read reuses it; the capture not kept yet stays until a new one replaces it.
    EXPECT_EQ(session.create_new_log(0), temp);
    EXPECT_TRUE(temp->is_data_available());
    EXPECT_TRUE(temp->get_bit(1, 3));
    give_data(temp);
    // Cleared so that the later check can only pass if save_to_log itself marks the session
    // modified.
    session.set_modified(false);

    ASSERT_TRUE(session.save_to_log(0)) << session.get_last_error();
    WEND_DATA_TRIGGER* trigger = session.get_trigger_at(0)->get_data_trigger();
    ASSERT_EQ(trigger->get_num_logs(), 1);
    WEND_DATA_LOG* kept = trigger->get_log_at(0);
    EXPECT_STREQ(kept->get_name(), "log_1");
    EXPECT_FALSE(kept->is_global_temp());
    EXPECT_TRUE(kept->get_bit(1, 3));
    EXPECT_EQ(session.get_log_at(0), kept);
    EXPECT_TRUE(session.is_modified());
    EXPECT_FALSE(session.save_to_log(0)); // a kept log is kept once
    // No view has index 7; both calls refuse it by their return value, false here and null below.
    EXPECT_FALSE(session.save_to_log(7));
    EXPECT_EQ(session.create_new_log(7), nullptr);
}

TEST_F(DataTreeTest, WithLoggingEachReadIsANewLogAndPowerUpReadsAreFlagged)
{
    session.set_gui_logging(true);
    // Adds the power-up view at index 1, which the third read below uses.
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    WEND_DATA_LOG* first = session.create_new_log(0);
    WEND_DATA_LOG* second = session.create_new_log(0);
    WEND_DATA_LOG* power_up = session.create_new_log(1);
    ASSERT_TRUE(first && second && power_up);
    EXPECT_STREQ(first->get_name(), "log_1");
    EXPECT_STREQ(second->get_name(), "log_2");
    EXPECT_FALSE(second->is_global_temp());
    EXPECT_TRUE(power_up->is_power_up_trigger());
    EXPECT_FALSE(second->is_power_up_trigger());
    // The power-up log sits with the instance's other logs; each view shows its own.
    EXPECT_EQ(session.get_trigger_at(0)->get_data_trigger()->find_log("log_3"), power_up);
    EXPECT_EQ(session.get_log_at(0), second);
    EXPECT_EQ(session.get_log_at(1), power_up);
}

TEST_F(DataTreeTest, ActivationSwitchesSetTriggerAndLogOrRefusesUnknownNames)
{
    WEND_DATA_SIGNAL_SET* first_set = data->get_global_signal_set();
    WEND_DATA_TRIGGER* first_trigger = first_set->get_global_trigger();
    give_data(first_trigger->create_log("mine"));
    WEND_DATA_SIGNAL_SET* other = data->create_signal_set("other");
    WEND_DATA_LOG* theirs = other->create_trigger("t2")->create_log("theirs");
    give_data(theirs);
    ASSERT_TRUE(session.set_power_up_trigger_mode(0, true));
    // Counted with the power-up view already present, so the comparison after the switch covers
    // the objects of both views.
    const int objects_before = root->get_child_count();
    session.set_modified(false);

    struct REFUSAL
    {
        const char* set;
        const char* trigger;
        const char* log;
    };
    // One unknown name at each level, then a log that exists but under another trigger. With set
    // and trigger null, "theirs" is looked up in the current trigger, which holds only "mine".
    for (REFUSAL r : {REFUSAL{"nope", nullptr, nullptr}, REFUSAL{"other", "nope", nullptr},
                      REFUSAL{"other", "t2", "nope"}, REFUSAL{nullptr, nullptr, "theirs"}}) {
        EXPECT_FALSE(session.set_active(0, r.set, r.trigger, r.log));
        EXPECT_FALSE(session.get_last_error().empty());
    }
    // Two of the refused calls named the valid set "other", so this shows that names are resolved
    // before anything is switched.
    EXPECT_EQ(data->get_global_signal_set(), first_set);
    EXPECT_FALSE(session.is_modified());

    // The power-up view stands for its instance.
    ASSERT_TRUE(session.set_active(1, "other", "t2", "theirs")) << session.get_last_error();
    EXPECT_EQ(session.get_signal_set_at(0)->get_data_signal_set(), other);
    EXPECT_STREQ(session.get_trigger_at(0)->get_name(), "t2");
    EXPECT_EQ(session.get_log_at(0), theirs);
    // The power-up trigger came along with the instance; tree objects were made anew.
    ASSERT_NE(session.get_trigger_at(1), nullptr);
    EXPECT_EQ(session.get_trigger_at(1)->get_data_trigger(), other->get_power_up_trigger());
    EXPECT_NE(session.get_trigger_at(0)->get_state_machine_object(), nullptr);
    // The old tree objects went away as the new ones came; a higher count would mean that each
    // activation leaves some behind.
    EXPECT_EQ(root->get_child_count(), objects_before);
    EXPECT_TRUE(session.is_modified());

    // Back, without a log: none is current.
    ASSERT_TRUE(session.set_active(0, first_set->get_name(), first_trigger->get_name(), nullptr));
    EXPECT_EQ(session.get_trigger_at(0)->get_data_trigger(), first_trigger);
    // "mine" holds data in this trigger, yet it is not picked in place of the log left out.
    EXPECT_EQ(session.get_log_at(0), nullptr);
    // Three nulls keep set and trigger.
    ASSERT_TRUE(session.set_active(0, nullptr, nullptr, nullptr));
    EXPECT_EQ(session.get_trigger_at(0)->get_data_trigger(), first_trigger);
}

TEST_F(DataTreeTest, RemovalTakesTheDeepestNamedItemAndRefusesTheShownOnes)
{
    WEND_DATA_SIGNAL_SET* set = data->get_global_signal_set();
    WEND_DATA_TRIGGER* trigger = set->get_global_trigger();
    WEND_DATA_LOG* log = trigger->create_log("l");
    give_data(log);
    // Makes "l" the shown log, so that its removal below also has to clear the view.
    ASSERT_TRUE(session.set_active(0, nullptr, nullptr, "l"));
    set->create_trigger("spare");
    data->create_signal_set("other")->create_trigger("t");

    // The last non-null name decides what is removed. Here that is the trigger on show, and in the
    // next call its set; both are refused.
    EXPECT_FALSE(session.remove(0, set->get_name(), trigger->get_name(), nullptr));
    EXPECT_FALSE(session.remove(0, set->get_name(), nullptr, nullptr));
    EXPECT_FALSE(session.remove(0, "nope", nullptr, nullptr));
    // An unknown log name is refused outright and does not fall back to removing the trigger named
    // before it.
    EXPECT_FALSE(session.remove(0, set->get_name(), trigger->get_name(), "nope"));
    EXPECT_FALSE(session.remove(5, set->get_name(), nullptr, nullptr));

    // Unlike the shown set and trigger, the shown log may be removed; the view is then left
    // without one.
    ASSERT_TRUE(session.remove(0, set->get_name(), trigger->get_name(), "l"));
    EXPECT_EQ(trigger->get_num_logs(), 0);
    EXPECT_EQ(session.get_log_at(0), nullptr); // the removed log is no longer shown
    ASSERT_TRUE(session.remove(0, set->get_name(), "spare", nullptr));
    EXPECT_EQ(set->find_trigger("spare"), nullptr);
    // The set goes in one call although it still holds trigger "t".
    ASSERT_TRUE(session.remove(0, "other", nullptr, nullptr));
    EXPECT_EQ(data->get_num_signal_sets(), 1);
}

// A trigger taken out of its set (removed and kept for undo, or the power-up trigger taken
// out) names no set, so nothing finds an instance through it or its logs.
TEST_F(DataTreeTest, ATriggerNoSetHoldsNamesNoSet)
{
    WEND_DATA_SIGNAL_SET* set = data->get_global_signal_set();
    WEND_DATA_TRIGGER* spare = set->create_trigger("spare");
    WEND_DATA_LOG* log = spare->create_log("l");
    ASSERT_EQ(log->get_signal_set(), set);
    // Both pointers are used after this call, which relies on the removed trigger staying alive
    // for undo.
    ASSERT_TRUE(session.remove(0, set->get_name(), "spare", nullptr));
    EXPECT_EQ(spare->get_signal_set(), nullptr);
    // The log holds no set of its own to fall back on: once its trigger has left the set, the log
    // names none either.
    EXPECT_EQ(log->get_signal_set(), nullptr);

    WEND_DATA_TRIGGER* power_up = set->create_power_up_trigger(nullptr);
    ASSERT_NE(power_up, nullptr);
    ASSERT_EQ(power_up->get_signal_set(), set);
    // Ownership passes to the caller, while power_up still points to the same object and can be
    // checked outside the set.
    std::unique_ptr<WEND_DATA_TRIGGER> taken = set->take_power_up_trigger();
    ASSERT_EQ(taken.get(), power_up);
    EXPECT_EQ(power_up->get_signal_set(), nullptr);
    // Putting the trigger back must also restore its link to the set, not just the set's ownership
    // of it.
    set->set_power_up_trigger(std::move(taken));
    EXPECT_EQ(power_up->get_signal_set(), set);
}

TEST_F(DataTreeTest, ALogThatAnAcquisitionHoldsStaysWithItsTriggerAndSet)
{
    WEND_DATA_SIGNAL_SET* other = data->create_signal_set("other");
    WEND_DATA_TRIGGER* spare = other->create_trigger("spare");
    WEND_DATA_LOG* log = spare->create_log("l");
    // The set "other" is not on show, so the three refusals below come from this hold and not from
    // the rule that protects shown items. The hold on one log blocks removal of the log, its
    // trigger and its set.
    log->set_held_by_acquisition(true);
    EXPECT_FALSE(session.remove(0, "other", "spare", "l"));
    EXPECT_FALSE(session.remove(0, "other", "spare", nullptr));
    EXPECT_FALSE(session.remove(0, "other", nullptr, nullptr));
    EXPECT_EQ(spare->find_log("l"), log);
    EXPECT_NE(session.get_last_error().find("acquisition"), std::string::npos);
    // Without logging the temporary log is filled again: not while an acquisition holds it.
    WEND_DATA_LOG* temp = session.create_new_log(0);
    ASSERT_NE(temp, nullptr);
    temp->set_held_by_acquisition(true);
    // The read fails with null; it neither overwrites the held log nor hands out a different one.
    EXPECT_EQ(session.create_new_log(0), nullptr);
    temp->set_held_by_acquisition(false);
    EXPECT_EQ(session.create_new_log(0), temp);
    log->set_held_by_acquisition(false);
    // With the hold released, the same call that was refused above takes the set with its trigger
    // and log.
    EXPECT_TRUE(session.remove(0, "other", nullptr, nullptr));
}

TEST_F(DataTreeTest, UndoableModifiedFlagMarksTheSession)
{
    // Building the fixture may already have set the flag, so it is cleared first to make the check
    // mean something.
    session.set_modified(false);
    session.set_undoable_modified_flag();
    EXPECT_TRUE(session.is_modified());
}

} // namespace
