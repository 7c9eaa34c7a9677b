// Trigger-in and trigger-out settings of the manager, and the power-up trigger operations.
#include <QAction>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "window/karv_frame_wnd.h"
#include "support/karv_test_support.h"
#include "malq_action.h"
#include "pellow_test_seam.h"
#include "wend_data_instance.h"
#include "wend_data_signal_set.h"
#include "wend_tx_instance.h"
#include "wend_tx_trigger.h"

namespace {

// Drives the manager's trigger-in, trigger-out and power-up calls and checks each effect from
// several sides: the getters, the session's modified flag, the hints sent and the undo history.
// The settings tests run on a manager without a window, the power-up tests on the one of a window
// fixture, whose undo and redo actions they also inspect. Hints are compared as exact sequences,
// so their order matters as much as their presence. Switching a power-up trigger on inserts a view
// behind its instance, which shifts the indexes of the instances after it.
constexpr unsigned REFILL_CONFIG = 0x20000004;
constexpr unsigned MODIFIED = 0x80000020;
constexpr unsigned COMPILE_STATUS = 0x4000010;

class TriggerIo : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        // The base class is set up before the manager is created, and TearDown goes the opposite
        // way.
        KARV_SETTINGS_TEST::SetUp();
        manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
        open_new_session(manager.get());
        session = manager->m_tx_session;
        // Kept as a string of its own, so a later test can compare the instance list with it after
        // the session has changed.
        first_name = session->get_instance_at(0)->get_name();
    }
    void TearDown() override
    {
        manager.reset();
        KARV_SETTINGS_TEST::TearDown();
    }
    // Both helpers look the interface up on each call, so they follow whichever trigger is current
    // in the manager.
    WEND_TX_TRIGGER_IN_INTERFACE* in() { return manager->m_tx_trigger->get_trigger_in(); }
    WEND_TX_TRIGGER_OUT_INTERFACE* out() { return manager->m_tx_trigger->get_trigger_out(); }

    std::unique_ptr<KARV_TX_MANAGER> manager;
    WEND_TX_SESSION* session = nullptr;
    std::string first_name;
    MSG_TEST_SEAM seam;
};

TEST_F(TriggerIo, WithoutNodeListTheGettersAnswerTheirDefaults)
{
    manager->set_instance(-1);
    // The preset text shows that a getter returning false still writes its default: "Disabled" for
    // the conditions and an empty string for the pin name.
    QString text = QStringLiteral("x");
    EXPECT_EQ(manager->get_trigger_in_source(-1), WEND_TRIGGER_IO_NONE);
    EXPECT_FALSE(manager->get_trigger_in_condition(&text, -1));
    EXPECT_EQ(text, QStringLiteral("Disabled"));
    EXPECT_FALSE(manager->get_trigger_out_condition(&text, -1));
    EXPECT_EQ(text, QStringLiteral("Disabled"));
    EXPECT_FALSE(manager->get_trigger_in_pin_name(&text, -1));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(manager->get_trigger_out_latency_delay(&text, -1));
    EXPECT_FALSE(manager->is_trigger_in_enabled(-1));
    EXPECT_FALSE(manager->is_trigger_out_pin_selected(-1));
    EXPECT_TRUE(manager->get_trigger_instance_list(-1).isEmpty());
}

// One row per setter: the call, the unchanged repeat, its hint (0 none) and the read-back.
struct SETTER_CASE {
    // Shown through SCOPED_TRACE when a check fails, since all cases share the same lines.
    const char* name;
    std::function<void(KARV_TX_MANAGER*)> set;
    unsigned hint;
    std::function<bool(KARV_TX_MANAGER*)> stored;
};

TEST_F(TriggerIo, EachSetterIsOneMarkedEditWithItsHintAndNothingWhenUnchanged)
{
    // Turns a text getter into a check that needs both a true return and the expected text. The
    // inner lambda captures by value because it runs long after text_is has returned.
    auto text_is = [](bool (KARV_TX_MANAGER::*get)(QString*, int), const char* want) {
        return [get, want](KARV_TX_MANAGER* m) {
            QString t;
            return (m->*get)(&t, -1) && t == QLatin1String(want);
        };
    };
    // The cases share one manager and run in this order, so each starts from the settings the
    // earlier ones left. A new case must choose a value that differs from the one stored by then,
    // or its first call would count as unchanged and raise nothing.
    const SETTER_CASE cases[] = {
        {"enable_trigger_in", [](KARV_TX_MANAGER* m) { m->enable_trigger_in(true); }, REFILL_CONFIG,
         [](KARV_TX_MANAGER* m) { return m->is_trigger_in_enabled(-1); }},
        {"set_trigger_in_pin", [](KARV_TX_MANAGER* m) { m->set_trigger_in_pin("p1"); }, 0,
         text_is(&KARV_TX_MANAGER::get_trigger_in_pin_name, "p1")},
        {"set_trigger_in_node", [](KARV_TX_MANAGER* m) { m->set_trigger_in_node("u|n", KARV_IS_POST_FITTING); }, 0,
         [](KARV_TX_MANAGER* m) { return m->is_trigger_in_node_post_fitting(-1) && m->is_trigger_in_node_valid(-1); }},
        {"set_trigger_in_instance", [](KARV_TX_MANAGER* m) { m->set_trigger_in_instance("B"); }, 0,
         text_is(&KARV_TX_MANAGER::get_trigger_in_instance_name, "B")},
        {"set_trigger_in_condition", [](KARV_TX_MANAGER* m) { m->set_trigger_in_condition("Rising Edge"); }, 0,
         text_is(&KARV_TX_MANAGER::get_trigger_in_condition, "Rising Edge")},
        {"enable_trigger_out", [](KARV_TX_MANAGER* m) { m->enable_trigger_out(true); }, REFILL_CONFIG,
         [](KARV_TX_MANAGER* m) { return m->is_trigger_out_enabled(-1); }},
        {"set_trigger_out_pin_selected", [](KARV_TX_MANAGER* m) { m->set_trigger_out_pin_selected(true); },
         REFILL_CONFIG, [](KARV_TX_MANAGER* m) { return m->is_trigger_out_pin_selected(-1); }},
        {"set_trigger_out_instance_selected",
         [](KARV_TX_MANAGER* m) { m->set_trigger_out_instance_selected(true); }, REFILL_CONFIG,
         [](KARV_TX_MANAGER* m) { return m->is_trigger_out_instance_selected(-1); }},
        {"set_trigger_out_vsk_trigger_in_selected",
         [](KARV_TX_MANAGER* m) { m->set_trigger_out_vsk_trigger_in_selected(true); }, 0,
         [](KARV_TX_MANAGER* m) { return m->is_trigger_out_vsk_trigger_in_selected(-1); }},
        {"set_trigger_out_vsk_event_selected",
         [](KARV_TX_MANAGER* m) { m->set_trigger_out_vsk_event_selected(true); }, REFILL_CONFIG,
         [](KARV_TX_MANAGER* m) { return m->is_trigger_out_vsk_event_index_selected(-1); }},
        {"set_trigger_out_pin", [](KARV_TX_MANAGER* m) { m->set_trigger_out_pin("p2"); }, 0,
         text_is(&KARV_TX_MANAGER::get_trigger_out_pin, "p2")},
        {"set_trigger_out_instance", [](KARV_TX_MANAGER* m) { m->set_trigger_out_instance("C"); }, 0,
         text_is(&KARV_TX_MANAGER::get_trigger_out_instance, "C")},
        {"set_trigger_out_vsk_event_index", [](KARV_TX_MANAGER* m) { m->set_trigger_out_vsk_event_index("12"); }, 0,
         text_is(&KARV_TX_MANAGER::get_trigger_out_vsk_event_index, "12")},
        {"set_trigger_out_condition", [](KARV_TX_MANAGER* m) { m->set_trigger_out_condition("Active Low"); }, 0,
         text_is(&KARV_TX_MANAGER::get_trigger_out_condition, "Active Low")},
    };
    for (const SETTER_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the modified flag checked below can come only from this
        // setter.
        session->set_modified(false);
        HINT_RECORDER recorder(manager.get());
        c.set(manager.get());
        EXPECT_TRUE(c.stored(manager.get()));
        EXPECT_TRUE(session->is_modified());
        // The expected order is the modified hint, then the setter's own hint if it has one, then
        // the compile status.
        HINTS want{MODIFIED};
        if (c.hint) {
            want.push_back(c.hint);
        }
        want.push_back(COMPILE_STATUS);
        EXPECT_EQ(recorder.take(), want);
        // One undo step, taken back as a whole.
        EXPECT_TRUE(manager->m_tx_instance->is_undo_available());
        // The same value again is no edit and must raise no hint.
        c.set(manager.get());
        EXPECT_TRUE(recorder.take().empty());
        // A refill of the panel never edits.
        {
            // The undo puts the old value back, so the repeated call would be a real change. While
            // the guard lives it must pass without a hint.
            KARV_UPDATE_GUARD refill;
            manager->m_tx_instance->undo();
            c.set(manager.get());
            EXPECT_TRUE(recorder.take().empty());
            // Brings the case's setting back for the cases that follow.
            manager->m_tx_instance->redo();
        }
    }
}

TEST_F(TriggerIo, EmptyTextsAreIgnored)
{
    HINT_RECORDER recorder(manager.get());
    manager->set_trigger_in_pin(QString());
    manager->set_trigger_in_instance(QString());
    manager->set_trigger_in_condition(QString());
    manager->set_trigger_out_pin(QString());
    manager->set_trigger_out_instance(QString());
    manager->set_trigger_out_vsk_event_index(QString());
    manager->set_trigger_out_condition(QString());
    EXPECT_TRUE(recorder.take().empty());
    // The session was new at the start, so an undo step here could come only from one of the calls
    // above.
    EXPECT_FALSE(manager->m_tx_instance->is_undo_available());
}

TEST_F(TriggerIo, TheNodeKindKeepsOrSetsThePostFittingFlag)
{
    manager->set_trigger_in_node("a", KARV_IS_POST_FITTING);
    manager->set_trigger_in_node("b");  // keeps the stored flag
    EXPECT_TRUE(manager->is_trigger_in_node_post_fitting(-1));
    // The name stays "b" and just the kind differs, which is still enough to change the stored
    // flag.
    manager->set_trigger_in_node("b", KARV_IS_PRE_SYNTHESIS);
    EXPECT_FALSE(manager->is_trigger_in_node_post_fitting(-1));
    // A node the validity check marked invalid is valid again once chosen.
    in()->set_node_valid(false);
    manager->set_trigger_in_node("c");
    EXPECT_TRUE(manager->is_trigger_in_node_valid(-1));
}

TEST_F(TriggerIo, TheSourceClickIsAlwaysAMarkedEditWithTheRefillHint)
{
    // Cleared first, so the flag checked at the end has to come from the source calls.
    session->set_modified(false);
    HINT_RECORDER recorder(manager.get());
    // Unlike the setters in the table above, this one does not filter out a repeated value:
    // choosing the pin source again still gives all three hints.
    manager->set_trigger_in_source(static_cast<int>(WEND_TRIGGER_IO_PIN));  // unchanged
    EXPECT_EQ(recorder.take(), (HINTS{MODIFIED, REFILL_CONFIG, COMPILE_STATUS}));
    manager->set_trigger_in_source(static_cast<int>(WEND_TRIGGER_IO_NODE));
    EXPECT_EQ(manager->get_trigger_in_source(-1), WEND_TRIGGER_IO_NODE);
    EXPECT_TRUE(session->is_modified());
}

TEST_F(TriggerIo, TheInstanceChoiceNamesTheFirstOtherInstanceOnlyWhenNoneIsNamed)
{
    // Alone in the session the name stays empty.
    manager->set_trigger_in_source(static_cast<int>(WEND_TRIGGER_IO_INSTANCE));
    manager->set_trigger_out_instance_selected(true);
    // With no other instance there is no name to offer, yet the source is stored all the same.
    EXPECT_STREQ(in()->get_instance_name(), "");
    EXPECT_STREQ(out()->get_instance_name(), "");
    EXPECT_EQ(in()->get_source(), WEND_TRIGGER_IO_INSTANCE);

    ASSERT_GE(session->create_lumascope_instance("B"), 0);
    ASSERT_GE(session->create_lumascope_instance("C"), 0);
    // The selection is still on from above, and switching on what is already on does nothing. It
    // has to go off first for the name to be filled in.
    manager->set_trigger_out_instance_selected(false);
    manager->set_trigger_out_instance_selected(true);
    EXPECT_STREQ(out()->get_instance_name(), "B");
    // No detour is needed here, because setting the source counts as an edit even when it is
    // unchanged. The first other instance in the session is B.
    manager->set_trigger_in_source(static_cast<int>(WEND_TRIGGER_IO_INSTANCE));
    EXPECT_STREQ(in()->get_instance_name(), "B");
    // A stored name stays.
    manager->set_trigger_in_instance("C");
    manager->set_trigger_in_source(static_cast<int>(WEND_TRIGGER_IO_INSTANCE));
    EXPECT_STREQ(in()->get_instance_name(), "C");
    QString tip;
    EXPECT_TRUE(manager->get_trigger_out_instance_tooltip(&tip, -1));
    // The trigger-out name is still B; choosing C above touched the trigger-in side alone.
    EXPECT_TRUE(tip.contains(QStringLiteral("\"B\"")));
}

TEST_F(TriggerIo, LatencyReadsUnknownUntilMeasured)
{
    QString text;
    // An unmeasured latency is a valid answer and returns true, whereas a missing node list
    // returns false.
    EXPECT_TRUE(manager->get_trigger_out_latency_delay(&text, -1));
    EXPECT_EQ(text, QStringLiteral("Unknown"));
    // Written straight into the data trigger, past the manager, which has to read the new value on
    // the next query.
    manager->m_tx_trigger->get_data_trigger()->set_trigger_out_latency_delay(3);
    EXPECT_TRUE(manager->get_trigger_out_latency_delay(&text, 0));
    EXPECT_EQ(text, QStringLiteral("3 cycles"));
}

TEST_F(TriggerIo, TheInstanceListLeavesOutItselfAndPowerUpViews)
{
    ASSERT_EQ(session->create_lumascope_instance("B"), 1);
    // The view is inserted at index 1 and pushes B from 1 to 2, so B's own list is asked for with
    // index 2 below.
    ASSERT_TRUE(session->set_power_up_trigger_mode(0, true));  // A, A's view, B
    EXPECT_EQ(manager->get_trigger_instance_list(0), QStringList{"B"});
    EXPECT_EQ(manager->get_trigger_instance_list(2), QStringList{QString::fromStdString(first_name)});
}

TEST_F(TriggerIo, ConditionNamesConvertBothWays)
{
    EXPECT_EQ(KARV_TX_MANAGER::convert_to_trigger_condition_type("Don't Care"), WEND_CTYPE_DONT_CARE);
    EXPECT_EQ(KARV_TX_MANAGER::convert_to_trigger_condition_type("High"), WEND_CTYPE_HIGH);
    EXPECT_STREQ(KARV_TX_MANAGER::convert_to_trigger_condition_str(WEND_CTYPE_EITHER_EDGE), "Either Edge");
    // A value outside the table converts to null, so callers must be ready for a missing name. The
    // opposite direction treats an unknown name as an internal error.
    EXPECT_EQ(KARV_TX_MANAGER::convert_to_trigger_condition_str(static_cast<WEND_DATA_TRIGGER_CONDITION>(12)),
              nullptr);
}

using TriggerIoDeathTest = TriggerIo;

TEST_F(TriggerIoDeathTest, AConditionOutsideTheTableIsAnInternalError)
{
    // The lookup is case-sensitive: "High" is in the table and "high" is not. The second argument
    // is text expected in the error output of the process that dies.
    EXPECT_DEATH(manager->set_trigger_in_condition("high"), "found");
}

// ---- power-up trigger

class PowerUp : public KARV_WINDOW_TEST {
protected:
    void SetUp() override
    {
        KARV_WINDOW_TEST::SetUp();
        session = manager->m_tx_session;
        // The second instance lets the tests tell a return to the owning instance from a slip to
        // its neighbour.
        ASSERT_EQ(session->create_lumascope_instance("B"), 1);
    }
    bool undo_enabled() { return manager->get_action(MALQ_ACTION_UNDO)->isEnabled(); }

    WEND_TX_SESSION* session = nullptr;
    MSG_TEST_SEAM seam;
};

TEST_F(PowerUp, EnablingMakesTheViewActiveOnTheSetupTabAndUndoBringsTheInstanceBack)
{
    // Taken before the switch, because m_tx_instance follows the current instance and enabling
    // makes the view current.
    WEND_TX_INSTANCE* owner = manager->m_tx_instance;
    EXPECT_TRUE(manager->enable_powerup_trigger(0, true));
    EXPECT_EQ(owner->get_position_data("active tab"), 1);
    EXPECT_EQ(manager->get_current_instance_index(), 1);
    // The view and its owner answer differently: -1 asks about the current one, the view, while
    // index 0 is an instance that has a power-up trigger but is not a view itself.
    EXPECT_TRUE(manager->is_powerup_trigger(-1));
    EXPECT_TRUE(manager->is_powerup_trigger_enabled(0));
    EXPECT_FALSE(manager->is_powerup_trigger(0));
    EXPECT_TRUE(session->is_modified());

    // Undone while the view is active: the owning instance is active, not B after it.
    manager->on_edit_undo();
    // Removing the view takes the count from 3 to 2 and moves B into index 1. Merely keeping the
    // old index would therefore activate B.
    EXPECT_EQ(session->get_num_instances(), 2);
    EXPECT_EQ(manager->get_current_instance_index(), 0);
    EXPECT_EQ(manager->m_tx_instance, owner);
    manager->on_edit_redo();
    EXPECT_TRUE(session->is_power_up_view(1));

    // Disabling from the view works on its instance.
    manager->set_instance(1);
    // Index 1 is the view itself, which goes away with this call, so the owner at index 0 becomes
    // current.
    EXPECT_TRUE(manager->enable_powerup_trigger(1, false));
    EXPECT_EQ(manager->get_current_instance_index(), 0);
    EXPECT_FALSE(manager->is_powerup_trigger_enabled(0));
    EXPECT_TRUE(seam.get_internal_errors().empty());
}

TEST_F(PowerUp, MisuseIsReportedAndTheOperationGoesOn)
{
    ASSERT_TRUE(manager->enable_powerup_trigger(0, true));
    // Again on the instance, then on its view: reported, nothing changes.
    EXPECT_TRUE(manager->enable_powerup_trigger(0, true));
    EXPECT_TRUE(manager->enable_powerup_trigger(1, true));
    // Each misuse adds the text of the failed condition, so two calls give two equal entries.
    EXPECT_EQ(seam.get_internal_errors(), (std::vector<std::string>{"!is_enabled", "!is_enabled"}));
    // The three are the first instance, its view and B; a repeated enable must not insert a second
    // view.
    EXPECT_EQ(session->get_num_instances(), 3);
    // A disabled one is not switched off again.
    EXPECT_TRUE(manager->enable_powerup_trigger(2, false));
    EXPECT_EQ(session->get_num_instances(), 3);
}

TEST_F(PowerUp, DuplicationIsOneUndoStepAndRefreshesUndoAndRedo)
{
    ASSERT_TRUE(manager->enable_powerup_trigger(0, true));
    manager->m_tx_trigger->get_trigger_in()->set_pin_name("from_view");
    manager->on_edit_undo();  // takes back the switch-on
    manager->on_edit_redo();
    // Makes the rebuilt view current, so that m_tx_trigger below is the view's trigger and not
    // that of the instance.
    manager->set_instance(1);
    manager->m_tx_trigger->get_trigger_in()->set_pin_name("from_view");
    // The target of the duplication, held separately because m_tx_trigger refers to the source.
    WEND_TX_TRIGGER* instance_trigger = session->get_trigger_at(0);
    // Created after the preparations, so their hints do not mix with those of the duplication.
    HINT_RECORDER recorder(manager);
    // The current entry is the view, and its settings are copied to the owning instance, as the
    // pin name on the next line shows.
    EXPECT_TRUE(manager->duplicate_powerup_trigger(-1));
    EXPECT_STREQ(instance_trigger->get_trigger_in()->get_pin_name(), "from_view");
    EXPECT_TRUE(undo_enabled());
    // Closed on the data model: no compile-status recheck.
    EXPECT_EQ(recorder.take(), HINTS{MODIFIED});
    // One undo clears the copied pin name again but leaves the power-up trigger on, because
    // switching it on was a step of its own.
    manager->on_edit_undo();
    EXPECT_STREQ(instance_trigger->get_trigger_in()->get_pin_name(), "");
    EXPECT_TRUE(manager->get_action(MALQ_ACTION_REDO)->isEnabled());
    EXPECT_TRUE(session->is_power_up_trigger(0));
}

TEST_F(PowerUp, ALogTellsWhetherThePowerUpTriggerAcquiredIt)
{
    // The logs go straight into the first trigger of the first signal set, the place that the
    // leading zeros in the queries below point to.
    WEND_DATA_TRIGGER* data = session->get_instance_at(0)->get_data_instance()->get_signal_set_at(0)->get_trigger_at(0);
    data->create_log("one");
    data->create_log("two")->set_power_up_trigger(true);
    EXPECT_FALSE(manager->is_powerup_trigger(0, 0, 0, 0));
    // The last index picks the log. Power-up mode was not switched on for the instance here, so
    // the flag stored in the log decides the answer.
    EXPECT_TRUE(manager->is_powerup_trigger(0, 0, 0, 1));
}

}  // namespace
