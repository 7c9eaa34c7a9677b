// The manager's state-flow operations: the four state slots as undoable actions, the flag,
// counter and option slots, name tests, current values, the check and a saved session.
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "harw_manager.h"
#include "window/karv_frame_wnd.h"
#include "trigger/karv_state_machine_error.h"
#include "trigger/karv_state_machine_object.h"
#include "support/karv_state_panes_test_support.h"
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "pellow_test_seam.h"
#include "wend_data_log.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
class ManagerState : public KARV_STATE_PANES_TEST {
protected:
    void SetUp() override
    {
        KARV_STATE_PANES_TEST::SetUp();
        machine = manager->get_state_machine_object(-1);
        ASSERT_NE(machine, nullptr);
    }
    void set_unmodified()
    {
        manager->get_session()->set_modified(false);
        manager->set_modified_flag(false);
    }

    KARV_STATE_MACHINE_OBJECT* machine = nullptr;
};

TEST_F(ManagerState, EachStateSlotIsOneUndoableActionWithItsHints)
{
    struct CASE {
        const char* name;
        std::function<void(KARV_TX_MANAGER*)> slot;
        HINTS hints;
        bool modifies;
    };
    const CASE cases[] = {
        {"count", [](KARV_TX_MANAGER* m) { m->set_state_count(3); }, {0x10000001, 0x4000010}, true},
        {"text", [](KARV_TX_MANAGER* m) { m->set_state_text(0, QStringLiteral("goto B;")); },
         {0x20000001, 0x4000010}, true},
        {"unified",
         [](KARV_TX_MANAGER* m) { m->set_unified_state_text(QStringLiteral("State A :\n goto B;\nstate B:\n")); },
         {0x20000001, 0x4000010}, true},
        // The text a save writes is rebuilt from the states, without the layout it was given.
        {"one editor per state", [](KARV_TX_MANAGER* m) { m->set_state_display_mode(false); },
         {0x10000001, 0x4000010}, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        machine->set_unified_text(QStringLiteral("state A:\n  trigger;\n\n\nstate B:\ngoto A;"));
        manager->m_state_display_mode = true;
        set_unmodified();
        const KARV_STATE_MACHINE_OBJECT::SNAPSHOT before = machine->get_snapshot();
        HINT_RECORDER recorder(manager);
        c.slot(manager);
        EXPECT_EQ(recorder.take(), c.hints);
        EXPECT_EQ(manager->get_session()->is_modified(), c.modifies);
        EXPECT_EQ(manager->is_modified_mirror(), c.modifies);
        const KARV_STATE_MACHINE_OBJECT::SNAPSHOT after = machine->get_snapshot();
        ASSERT_FALSE(after == before);
        manager->on_edit_undo();
        EXPECT_TRUE(machine->get_snapshot() == before);
        manager->on_edit_redo();
        EXPECT_TRUE(machine->get_snapshot() == after);
    }
    EXPECT_FALSE(manager->get_state_display_mode());
}

TEST_F(ManagerState, AnUnchangedTextMakesNoStepAndNoBroadcast)
{
    machine->set_unified_text(QStringLiteral("state A:\ntrigger;"));
    set_unmodified();
    HINT_RECORDER recorder(manager);
    manager->set_unified_state_text(QStringLiteral("state A:\ntrigger;"));
    manager->set_state_text(0, QStringLiteral("trigger;"));
    manager->set_state_count(1);
    manager->set_state_count(0);  // never below one state
    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
    EXPECT_FALSE(manager->get_session()->is_modified());
    // What is stored already, given again through the panes' slots that do not compare: the
    // text in the states' own layout switched to one editor per state, the counts and options
    // as they stand. They broadcast as always; nothing is recorded or marked.
    manager->set_state_display_mode(false);
    manager->set_flag_count(manager->get_flag_count());
    manager->set_counter_count(manager->get_counter_count());
    manager->set_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_DESTINATION,
                              manager->is_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_DESTINATION, -1));
    EXPECT_EQ(machine->get_stored_text(), QStringLiteral("state A:\ntrigger;"));
    EXPECT_FALSE(manager->get_tx_instance()->is_undo_available());
    EXPECT_FALSE(manager->get_session()->is_modified());
    EXPECT_FALSE(manager->is_modified_mirror());
    recorder.take();
    {
        KARV_UPDATE_GUARD guard;
        manager->set_state_text(0, QStringLiteral("goto A;"));
        manager->set_state_display_mode(true);
        manager->set_flag_count(2);
    }
    EXPECT_TRUE(recorder.hints.empty());
    EXPECT_EQ(manager->get_flag_count(), 0);
}

TEST_F(ManagerState, LoweringTheCountKeepsTheStatesForLater)
{
    manager->set_unified_state_text(QStringLiteral("state A:\ngoto B;\nstate B:\ngoto C;\nstate C:\nset f1;"));
    manager->set_state_count(2);
    EXPECT_EQ(manager->get_state_names(), (QStringList{"A", "B"}));
    manager->set_state_count(3);
    EXPECT_EQ(manager->get_state_names(), (QStringList{"A", "B", "C"}));
    QString body;
    manager->get_state_text(2, &body);
    EXPECT_EQ(body, QStringLiteral("set f1;"));
    EXPECT_TRUE(manager->is_state_name(QStringLiteral("C")));
    EXPECT_FALSE(manager->is_state_name(QStringLiteral("ST3")));
    manager->set_state_name(2, QString());  // direct: the default name reads again
    EXPECT_TRUE(manager->is_state_name(QStringLiteral("ST3")));
}

TEST_F(ManagerState, ResourceSlotsAreUndoableWithTheirHints)
{
    struct CASE {
        const char* name;
        std::function<void(KARV_TX_MANAGER*)> slot;
        HINTS hints;
    };
    const QString hits = QStringLiteral("hits");
    const CASE cases[] = {
        {"flag count", [](KARV_TX_MANAGER* m) { m->set_flag_count(2); }, {0x20000001, 0x4000010}},
        {"counter count", [](KARV_TX_MANAGER* m) { m->set_counter_count(1); }, {0x20000001, 0x4000010}},
        {"option", [](KARV_TX_MANAGER* m) { m->set_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR, true); },
         {0x1, 0x4000010}},
        {"flag name", [&hits](KARV_TX_MANAGER* m) { m->set_flag_name(0, &hits); }, {0x4000010}},
        {"flag value", [](KARV_TX_MANAGER* m) { m->set_flag_initial_value(1, 1); }, {0x4000010}},
        {"counter width", [](KARV_TX_MANAGER* m) { m->set_counter_width(0, 4); }, {0x4000010}},
        {"counter value", [](KARV_TX_MANAGER* m) { m->set_counter_initial_value(0, 4294967295u); }, {0x4000010}},
    };
    manager->set_flag_count(2);
    manager->set_counter_count(1);
    manager->on_edit_undo();
    manager->on_edit_undo();
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        WEND_DATA_TRIGGER* data = manager->get_trigger_object()->get_data_trigger();
        if (std::string(c.name) != "flag count" && std::string(c.name) != "counter count") {
            manager->set_flag_count(2);
            manager->set_counter_count(1);
        }
        set_unmodified();
        const WEND_DATA_STATE_FLOW_RESOURCES before = data->get_state_flow_resources();
        HINT_RECORDER recorder(manager);
        c.slot(manager);
        EXPECT_EQ(recorder.take(), c.hints);
        EXPECT_TRUE(manager->get_session()->is_modified());
        const WEND_DATA_STATE_FLOW_RESOURCES after = data->get_state_flow_resources();
        ASSERT_TRUE(after != before);
        manager->on_edit_undo();
        EXPECT_TRUE(data->get_state_flow_resources() == before);
        manager->on_edit_redo();
        EXPECT_TRUE(data->get_state_flow_resources() == after);
    }
    EXPECT_EQ(manager->get_flag_names(), (QStringList{"hits", "f2"}));
    EXPECT_TRUE(manager->is_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR));
    EXPECT_TRUE(manager->is_flag_name(QStringLiteral("hits")));
    EXPECT_TRUE(manager->is_counter_name(QStringLiteral("c1")));
    EXPECT_FALSE(manager->is_counter_name(QStringLiteral("hits")));
    EXPECT_TRUE(manager->is_condition_name(QStringLiteral("condition1")));
    // A refused name or width changes nothing.
    const QString taken = QStringLiteral("c1");
    manager->set_flag_name(1, &taken);
    manager->set_counter_width(0, 33);
    EXPECT_EQ(manager->get_flag_names(), (QStringList{"hits", "f2"}));
    int width = 0;
    unsigned initial = 0;
    EXPECT_STREQ(manager->get_counter_name(0, -1, &width, &initial), "c1");
    EXPECT_EQ(width, 4);
    EXPECT_EQ(initial, 4294967295u);
}

TEST_F(ManagerState, CurrentValuesComeFromTheDataLog)
{
    int out = 42;
    EXPECT_EQ(manager->get_state_current_value(), -1);
    EXPECT_FALSE(manager->get_flag_current_value(0, -1, &out));
    WEND_DATA_LOG* log = manager->get_trigger_object()->get_data_trigger()->create_log("log_1");
    ASSERT_NE(log, nullptr);
    log->set_state_value(2);
    log->set_flag_values({false, true});
    log->set_counter_values({17});
    manager->set_instance(0);  // re-reads the data log
    EXPECT_EQ(manager->get_state_current_value(), 2);
    EXPECT_EQ(manager->get_state_current_value(0), 2);
    EXPECT_TRUE(manager->get_flag_current_value(1, -1, &out));
    EXPECT_EQ(out, 1);
    EXPECT_FALSE(manager->get_flag_current_value(2, -1, &out));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(manager->get_counter_current_value(0, 0, &out));
    EXPECT_EQ(out, 17);
    EXPECT_FALSE(manager->get_counter_current_value(1, -1, &out));
}

TEST_F(ManagerState, TheCheckMapsItsErrorAndAlwaysBroadcasts)
{
    // The user's own layout is kept in the cache; one editor per state checks the layout it shows.
    manager->set_unified_state_text(QStringLiteral("\n\nstate A:\n\n\ngoto A;\nstate B:\nif (f9) trigger;"));
    KARV_STATE_MACHINE_ERROR error;
    struct CASE {
        bool all_states;
        int line;
        const char* text;
    };
    const CASE cases[] = {
        {true, 8, "Unknown name \"f9\" (line 8)"},
        {false, 5, "Unknown name \"f9\" (State 2, line 1)"},
    };
    for (const CASE& c : cases) {
        manager->m_state_display_mode = c.all_states;
        HINT_RECORDER recorder(manager);
        manager->check_state_machine(&error, -1);
        EXPECT_EQ(recorder.take(), (HINTS{0x4000010}));
        ASSERT_TRUE(error.has_error);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(karv_state_machine_error_text(error, c.all_states), QString::fromUtf8(c.text));
    }
    manager->set_flag_count(9);
    HINT_RECORDER recorder(manager);
    manager->check_state_machine(&error, 0);
    EXPECT_FALSE(error.has_error);
    EXPECT_EQ(recorder.take(), (HINTS{0x4000010}));
}

TEST(ManagerStateEmpty, WithoutAnInstanceTheQueriesAnswerDefaults)
{
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    KARV_TX_MANAGER manager(nullptr);
    EXPECT_EQ(manager.get_state_count(), 1);
    EXPECT_EQ(manager.get_state_names(), QStringList{"ST1"});
    EXPECT_EQ(manager.get_flag_count(), 0);
    EXPECT_EQ(manager.get_counter_names(), QStringList());
    EXPECT_FALSE(manager.is_condition_name(QStringLiteral("condition1")));
    EXPECT_EQ(manager.get_state_current_value(), -1);
    KARV_TX_MANAGER::set_plugin_search_folder(QString());
}

TEST(ManagerStateDeathTest, SettersNeedACurrentTrigger)
{
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    KARV_TX_MANAGER manager(nullptr);
    EXPECT_DEATH(manager.set_flag_count(1), "this->m_tx_trigger != NULL");
    EXPECT_DEATH(manager.set_state_machine_modified(), "this->m_tx_trigger != NULL");
    EXPECT_DEATH(manager.get_state_machine_object(-1), "return_value");
    KARV_TX_MANAGER::set_plugin_search_folder(QString());
}

TEST(ManagerStateSession, AFlowWithResourcesAndALogReopensEqual)
{
    QTemporaryDir dir;
    harw_close_project();
    MSG_TEST_SEAM seam;
    KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
    const std::string file = dir.filePath(QStringLiteral("flow.lmq")).toStdString();
    const QString flow = QStringLiteral("state Idle:\nif (armed && hits > 3) goto Run;\n\nstate Run:\ntrigger;");
    WEND_DATA_STATE_FLOW_RESOURCES resources;
    {
        KARV_TX_MANAGER manager(nullptr);
        ASSERT_TRUE(manager.new_document(file.c_str()));
        manager.set_unified_state_text(flow);
        manager.set_flag_count(1);
        manager.set_counter_count(1);
        const QString armed = QStringLiteral("armed");
        const QString hits = QStringLiteral("hits");
        manager.set_flag_name(0, &armed);
        manager.set_flag_initial_value(0, 1);
        manager.set_counter_name(0, &hits);
        manager.set_counter_width(0, 8);
        manager.set_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_DESTINATION, true);
        WEND_DATA_LOG* log = manager.get_trigger_object()->get_data_trigger()->create_log("log_1");
        log->set_state_value(1);
        log->set_flag_values({true});
        log->set_counter_values({200});
        resources = manager.get_trigger_object()->get_data_trigger()->get_state_flow_resources();
        ASSERT_TRUE(manager.get_session()->save_session(file.c_str())) << manager.get_session()->get_last_error();
    }
    KARV_TX_MANAGER manager(nullptr);
    ASSERT_TRUE(manager.open_document(file.c_str(), nullptr, nullptr));
    QString text;
    manager.get_unified_state_text(&text, -1);
    EXPECT_EQ(text, flow);
    EXPECT_EQ(manager.get_state_names(), (QStringList{"Idle", "Run"}));
    EXPECT_TRUE(manager.get_trigger_object()->get_data_trigger()->get_state_flow_resources() == resources);
    EXPECT_EQ(manager.get_state_current_value(), 1);
    int value = 0;
    EXPECT_TRUE(manager.get_counter_current_value(0, -1, &value));
    EXPECT_EQ(value, 200);
    KARV_STATE_MACHINE_ERROR error;
    manager.check_state_machine(&error, -1);
    EXPECT_FALSE(error.has_error) << error.message.toStdString();
    KARV_TX_MANAGER::set_plugin_search_folder(QString());
    harw_close_project();
}
}  // namespace
