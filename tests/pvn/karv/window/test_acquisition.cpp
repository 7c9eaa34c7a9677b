// Run, Repeat, Stop and Read Data of the Instance Manager pane on the example session and
// the simulated device: the status codes, the Status cell's texts and brushes, the hints,
// the recompile prompt, and the captures that reach the logs.
#include <QAbstractButton>
#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItem>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/karv_globals.h"
#include "core/karv_tx_manager.h"
#include "nodes/karv_config_widget.h"
#include "nodes/karv_segment_combo_box.h"
#include "fenw_programming_file.h"
#include "jesp_control.h"
#include "jesp_control_nodes_scan.h"
#include "jesp_device_model.h"
#include "jesp_environment.h"
#include "malq_resources.h"
#include "pellow_test_seam.h"
#include "rilt_frame_wnd.h"
#include "support/karv_design_record.h"
#include "support/karv_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_node_info.h"
#include "wend_data_manager.h"
#include "wend_data_node_list.h"
#include "wend_data_node_types.h"
#include "wend_data_acquisition.h"
#include "wend_data_trigger_in_out.h"
#include "wend_data_session.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_file_reader.h"
#include "wend_file_writer.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "window/karv_control_cmd_ela_int.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"
#include "window/karv_layout_widget.h"
#include "window/karv_update_state_event.h"
#include "nodes/karv_config_widget.h"
#include "pvnq_name_list.h"
#include <QCheckBox>
#include <QGroupBox>
#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_trigger_object.h"
#include "crum_advanced_trigger_factory.h"

namespace {
constexpr int DEMO_TAP = 0;
constexpr int FLOW_TAP = 1;

// Every status event that reaches the pane, before the pane handles it.
class STATUS_EVENTS : public QObject {
public:
    struct EVENT {
        int hint;
        int value;
        KARV_CONTROL_CMD_ELA_INT* command;
        WEND_DATA_LOG* log;
        QString reason;
    };
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == KARV_UPDATE_STATE_EVENT::TYPE) {
            auto* s = static_cast<KARV_UPDATE_STATE_EVENT*>(e);
            events.push_back({s->hint, s->value, s->command, s->log, s->reason});
        }
        return false;
    }
    int count(int bits) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [bits](const EVENT& e) { return (e.hint & 0x1ffe000) == bits; }));
    }
    std::vector<EVENT> events;
};

// Receives the events a command posts.
class EVENT_SINK : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != KARV_UPDATE_STATE_EVENT::TYPE) {
            return QObject::event(e);
        }
        auto* s = static_cast<KARV_UPDATE_STATE_EVENT*>(e);
        hints.push_back(s->hint);
        values.push_back(s->value);
        return true;
    }
    std::vector<int> hints;
    std::vector<int> values;
};

class Acquisition : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        JESP_ENVIRONMENT::use_default();
        JESP_ENVIRONMENT::set_delay_ms(0);
        JESP_ENVIRONMENT::set_faults(JESP_ENVIRONMENT::FAULTS());
        RILT_FRAME_WND::clear_flow_requests();
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        harw_create_manager();
        ASSERT_TRUE(session_dir.isValid());
        const QByteArray session = karv_session_with_first_instances(EXAMPLE_SESSION, instance_count(), session_dir);
        ASSERT_TRUE(manager->open_document(session.constData(), nullptr, nullptr));
        manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
        pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
        ASSERT_NE(pane, nullptr);
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        pane->installEventFilter(&statuses);
    }
    void TearDown() override
    {
        frame.reset();
        EXPECT_EQ(JESP_CONTROL::get_running_count(), 0);
        JESP_CONTROL::stop_all_and_join();
        JESP_ENVIRONMENT::use_default();
        // The next test's device starts as a new one: no power-up capture of this one's
        // programming is kept on it for the same instance opened again.
        JESP_CONTROL::power_up({});
        RILT_FRAME_WND::set_can_start_flow(false);
        KARV_TX_MANAGER::m_cfg_auto_recompile = false;
        KARV_SETTINGS_TEST::TearDown();
    }
    virtual int instance_count() const { return 2; }

    void set_faults(const std::function<void(JESP_ENVIRONMENT::FAULTS&)>& set)
    {
        JESP_ENVIRONMENT::FAULTS faults;
        set(faults);
        JESP_ENVIRONMENT::set_faults(faults);
    }
    QStandardItem* row_of(int instance)
    {
        for (int r = 0; r < pane->get_model()->rowCount(); ++r) {
            if (pane->get_model()->item(r, 0)->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() == instance) {
                return pane->get_model()->item(r, 0);
            }
        }
        ADD_FAILURE() << "no row of instance " << instance;
        return nullptr;
    }
    QStandardItem* status_of(int instance) { return pane->get_model()->item(row_of(instance)->row(), 1); }
    void select(const std::vector<QStandardItem*>& items)
    {
        QItemSelectionModel* selection = pane->get_table()->selectionModel();
        selection->clearSelection();
        for (QStandardItem* item : items) {
            selection->select(item->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void select_instance(int instance) { select({row_of(instance)}); }
    int log_count(int instance)
    {
        WEND_DATA_INSTANCE* data = manager->get_session()->get_instance_at(instance)->get_data_instance();
        return data->get_global_signal_set()->get_global_trigger()->get_num_logs();
    }
    WEND_DATA_LOG* last_log(int instance)
    {
        WEND_DATA_INSTANCE* data = manager->get_session()->get_instance_at(instance)->get_data_instance();
        WEND_DATA_TRIGGER* trigger = data->get_global_signal_set()->get_global_trigger();
        return trigger->get_num_logs() ? trigger->get_log_at(trigger->get_num_logs() - 1) : nullptr;
    }
    bool idle() { return JESP_CONTROL::get_running_count() == 0 && !manager->is_any_instance_acquiring(); }
    // Runs the instance once and waits for its end.
    void run_once(int instance)
    {
        select_instance(instance);
        pane->on_tools_go();
        ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
    }

    // Runs that capture nothing: refused, or stopped before their trigger.
    struct CAPTURELESS {
        const char* what;
        std::function<void(JESP_ENVIRONMENT::FAULTS&)> faults;
        bool stop;
    };
    static std::vector<CAPTURELESS> captureless_runs()
    {
        return {
            {"refused", [](JESP_ENVIRONMENT::FAULTS& f) { f.error_value = 7; }, false},
            {"stopped before its trigger", [](JESP_ENVIRONMENT::FAULTS& f) { f.no_clock = true; }, true},
        };
    }
    // Runs the instance that way until its end; meanwhile is called while a stopped run waits.
    void run_capturing_nothing(const CAPTURELESS& c, int instance, const std::function<void()>& meanwhile = {})
    {
        set_faults(c.faults);
        select_instance(instance);
        pane->on_tools_go();
        if (c.stop) {
            ASSERT_TRUE(karv_wait_until("the Status cell to read \"Waiting for clock\"", [&] { return status_of(instance)->text() == "Waiting for clock"; }));
            if (meanwhile) {
                meanwhile();
            }
            pane->on_tools_stop();
        }
        ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
        QCoreApplication::processEvents();
    }
    // Runs the instance, which the device refuses, and gives the device's own reason.
    QString refused_run_reason(int instance)
    {
        seam.clear();
        statuses.events.clear();
        run_once(instance);
        QCoreApplication::processEvents();
        QString reason;
        for (const STATUS_EVENTS::EVENT& e : statuses.events) {
            if ((e.hint & 0x1ffe000) == 0x80000) {
                reason = e.reason;
            }
        }
        return reason;
    }

    // The messages posted with that identifier.
    std::vector<MSG_RECORD> posted(const std::string& identifier) const
    {
        std::vector<MSG_RECORD> out;
        for (const MSG_RECORD& r : seam.get_posted()) {
            if (r.identifier == identifier) {
                out.push_back(r);
            }
        }
        return out;
    }

    MSG_TEST_SEAM seam;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    QTemporaryDir session_dir;
    KARV_INSTANCE_WIDGET* pane = nullptr;
    STATUS_EVENTS statuses;
};

TEST(AcquisitionCommand, EachCodeBecomesItsStateBitsAndOthersPostNothing)
{
    EVENT_SINK sink;
    KARV_CONTROL_CMD_ELA_INT command(&sink, 3);
    const std::map<int, int> table = {
        {0, 0x800000},   {1, 0x2000},     {2, 0x8000},     {3, 0x2008000},  {4, 0x4000},
        {5, 0x2004000},  {6, 0x10000},    {7, 0x2010000},  {8, 0x20000},    {9, 0x2020000},
        {10, 0x400000},  {11, 0x2400000}, {12, 0x40000},   {13, 0x2040000}, {14, 0x200000},
        {15, 0x1000000}, {17, 0x80000},
    };
    for (int code = -2; code <= 19; ++code) {
        sink.hints.clear();
        sink.values.clear();
        command.post_state(code, 100 + code, nullptr);
        QCoreApplication::sendPostedEvents(&sink);
        const auto expected = table.find(code);
        if (expected == table.end()) {
            EXPECT_TRUE(sink.hints.empty()) << code;
        } else {
            ASSERT_EQ(sink.hints.size(), 1u) << code;
            EXPECT_EQ(sink.hints[0], expected->second) << code;
            EXPECT_EQ(sink.values[0], 100 + code) << code;
            EXPECT_EQ(command.get_value(), 100 + code) << code;
        }
    }
    EXPECT_EQ(command.get_value(), 117) << "ignored codes store no value";
    EXPECT_EQ(command.get_instance(), 3);
    // Two statuses posted before either is handled each keep their own value.
    command.post_state(2, 2, nullptr);
    command.post_state(2, 5, nullptr);
    sink.values.clear();
    QCoreApplication::sendPostedEvents(&sink);
    EXPECT_EQ(sink.values, (std::vector<int>{2, 5}));
}

TEST_F(Acquisition, TheAcquiringTestOfTheStateWords)
{
    const std::vector<std::pair<int, bool>> cases = {
        {0x40000, false}, {0x80000, false}, {0, false},        {0xc0000, true},    {0x2000, true},
        {0x800000, true}, {0x400000, true}, {0x1000000, true}, {0x2040000, false}, {0x42000, true},
    };
    for (const auto& c : cases) {
        manager->set_instance_acq_state(FLOW_TAP, c.first);
        EXPECT_EQ(manager->is_instance_acquiring(FLOW_TAP), c.second) << std::hex << c.first;
        EXPECT_EQ(manager->is_any_instance_acquiring(), c.second) << std::hex << c.first;
    }
    manager->set_instance_acq_state(FLOW_TAP, 0x40000);
    manager->set_instance_acq_state(DEMO_TAP, 0x2000);
    EXPECT_TRUE(manager->is_instance_acquiring(-1));
    // No state word outside the 128 is touched or read as acquiring.
    manager->set_instance_acq_state(128, 0x2000);
    EXPECT_FALSE(manager->is_instance_acquiring(128));
    manager->set_instance(-1);
    EXPECT_FALSE(manager->is_instance_acquiring(DEMO_TAP)) << "without a signal set and trigger";
    EXPECT_FALSE(manager->is_any_instance_acquiring());
    manager->set_instance(DEMO_TAP);
    manager->set_instance_acq_state(DEMO_TAP, 0x40000);
}

TEST_F(Acquisition, TheStatusCellShowsEachStatusOnItsBrush)
{
    // Without a clock the run waits until stopped: its command stays alive for the statuses.
    set_faults([](JESP_ENVIRONMENT::FAULTS& f) { f.no_clock = true; });
    select_instance(FLOW_TAP);
    pane->on_tools_go();
    ASSERT_TRUE(karv_wait_until("the flow instance's Status cell to read \"Waiting for clock\"", [&] { return status_of(FLOW_TAP)->text() == "Waiting for clock"; }));
    EXPECT_EQ(status_of(FLOW_TAP)->background(), MALQ_BRUSH(8));
    // Enabled boxes are locked while anything acquires.
    EXPECT_FALSE(pane->get_model()->index(row_of(DEMO_TAP)->row(), 2).flags().testFlag(Qt::ItemIsEnabled));
    EXPECT_FALSE(pane->get_model()->index(row_of(FLOW_TAP)->row(), 2).flags().testFlag(Qt::ItemIsEnabled));
    ASSERT_FALSE(statuses.events.empty());
    KARV_CONTROL_CMD_ELA_INT* command = statuses.events.front().command;
    ASSERT_EQ(command->get_instance(), FLOW_TAP);

    QString state_name;
    manager->get_state_name(2, &state_name, FLOW_TAP);
    const QBrush status_brush = MALQ_BRUSH(4);
    struct CASE {
        int code;
        int value;
        bool trigger_in;
        QString text;
        QBrush brush;
    };
    const std::vector<CASE> cases = {
        {2, -3, false, QStringLiteral("Currently in state 3: ") + state_name, status_brush},
        {3, -3, false, QStringLiteral("Currently in state 3: ") + state_name, status_brush},
        {1, 0, false, "Waiting for trigger", status_brush},
        {3, 0, false, "Waiting for power-up trigger", KARV_TINT_BRUSH},
        {1, 1, false, "Waiting for trigger", status_brush},
        {1, 1, true, "Trigger in conditions met", status_brush},
        {3, 1, true, "Trigger in conditions met", status_brush},
        {2, 4, false, "Trigger level 3 met", status_brush},
        {3, 4, false, "Trigger level 3 met", status_brush},
        {4, 0, false, "Acquiring pre-trigger data", status_brush},
        {5, 0, false, "Acquiring power-up pre-trigger data", KARV_TINT_BRUSH},
        {6, 0, false, "Acquiring post-trigger data", status_brush},
        {7, 0, false, "Acquiring power-up post-trigger data", KARV_TINT_BRUSH},
        {8, 0, false, "Offloading acquired data", status_brush},
        {9, 0, false, "Offloading acquired power-up data", KARV_TINT_BRUSH},
        {15, 0, false, "JTAG is busy.  Wait until JTAG chain is available.", MALQ_BRUSH(8)},
        {14, 0, false, "Waiting for clock", MALQ_BRUSH(8)},
    };
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    for (const CASE& c : cases) {
        trigger->get_trigger_in()->set_enabled(c.trigger_in);
        command->post_state(c.code, c.value, nullptr);
        QCoreApplication::sendPostedEvents(pane);
        EXPECT_EQ(status_of(FLOW_TAP)->text(), c.text) << c.code << " " << c.value;
        EXPECT_EQ(status_of(FLOW_TAP)->background(), c.brush) << c.code << " " << c.value;
        EXPECT_TRUE(manager->is_instance_acquiring(FLOW_TAP));
    }
    trigger->get_trigger_in()->set_enabled(false);
    // The power-up clock status has no code of its own.
    KARV_UPDATE_STATE_EVENT power_up_clock(0x2200000, command, nullptr, 0);
    QCoreApplication::sendEvent(pane, &power_up_clock);
    EXPECT_EQ(status_of(FLOW_TAP)->text(), "Power-up trigger waiting for clock");
    // Started leaves the cell as it is.
    command->post_state(0, 0, nullptr);
    QCoreApplication::sendPostedEvents(pane);
    EXPECT_EQ(status_of(FLOW_TAP)->text(), "Power-up trigger waiting for clock");
    EXPECT_EQ(status_of(DEMO_TAP)->text(), "Not running");

    select_instance(FLOW_TAP);
    pane->on_tools_stop();
    ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
    EXPECT_EQ(status_of(FLOW_TAP)->text(), "Not running");
    EXPECT_EQ(status_of(FLOW_TAP)->background(), QBrush(MALQ_COLOR(298)));
    EXPECT_EQ(manager->get_instance_acq_state(FLOW_TAP), 0x40000);
    EXPECT_TRUE(pane->get_model()->index(row_of(FLOW_TAP)->row(), 2).flags().testFlag(Qt::ItemIsEnabled));

    // A second terminal status of the freed command changes nothing and touches nothing.
    KARV_UPDATE_STATE_EVENT late(0x80000, command, nullptr, 3);
    QCoreApplication::sendEvent(pane, &late);
    EXPECT_EQ(status_of(FLOW_TAP)->text(), "Not running");
    EXPECT_EQ(manager->get_instance_acq_state(FLOW_TAP), 0x40000);
}

TEST_F(Acquisition, ErrorStatusesShowTheirTextsAndEndTheRun)
{
    const char* const texts[] = {"Version not supported",
                                 "Invalid JTAG hardware",
                                 "Invalid data received",
                                 "JTAG communication in use",
                                 "Instance not found",
                                 "Unexpected JTAG communication error",
                                 "Not compatible with the device",
                                 "Instance version mismatch",
                                 "Not running"};
    for (int value = 1; value <= 9; ++value) {
        set_faults([value](JESP_ENVIRONMENT::FAULTS& f) { f.error_value = value; });
        statuses.events.clear();
        run_once(DEMO_TAP);
        ASSERT_EQ(statuses.count(0x80000), 1) << value;
        EXPECT_EQ(status_of(DEMO_TAP)->text(), texts[value - 1]) << value;
        EXPECT_EQ(status_of(DEMO_TAP)->background(), value <= 8 ? MALQ_BRUSH(5) : QBrush(MALQ_COLOR(298))) << value;
        EXPECT_EQ(manager->get_instance_acq_state(DEMO_TAP), 0x80000);
    }
}

TEST_F(Acquisition, HintsOfStartedDataReadyAndTheEndOfTheActiveInstance)
{
    ASSERT_EQ(manager->get_current_instance_index(), DEMO_TAP);
    manager->get_layout_widget()->on_update(nullptr, 0x10000040);
    QTabWidget* tabs = manager->get_layout_widget()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(0);
    HINT_RECORDER hints(manager);
    run_once(DEMO_TAP);
    const HINTS got = hints.take();
    std::vector<unsigned> expected = {0x800002cu, 0x20800101u, 0x4800010u, 0x400040u, 0x20000001u};
    if (!manager->is_sequential_mode(-1)) {
        expected.push_back(0x1u);
    }
    expected.push_back(0x2404015du);
    expected.push_back(0x4000020u);
    // In this order, among the other panes' hints.
    auto at = got.begin();
    for (unsigned hint : expected) {
        at = std::find(at, got.end(), hint);
        ASSERT_NE(at, got.end()) << std::hex << "missing " << hint << " in " << ::testing::PrintToString(got);
        ++at;
    }
    EXPECT_EQ(std::count(got.begin(), got.end(), 0x4000020u), 1);
}

TEST_F(Acquisition, DataReadyHintsFollowTheTabTheFlowAndThePowerUpTrigger)
{
    set_faults([](JESP_ENVIRONMENT::FAULTS& f) { f.no_clock = true; });
    select({row_of(DEMO_TAP), row_of(FLOW_TAP)});
    pane->on_tools_go();
    ASSERT_TRUE(karv_wait_until("two waiting-for-clock statuses", [&] { return statuses.count(0x200000) == 2; }));
    KARV_CONTROL_CMD_ELA_INT* commands[2] = {};
    WEND_DATA_LOG* logs[2] = {};
    for (const auto& e : statuses.events) {
        commands[e.command->get_instance()] = e.command;
        logs[e.command->get_instance()] = e.log;
    }
    ASSERT_TRUE(commands[DEMO_TAP] && commands[FLOW_TAP]);
    auto data_ready = [&](int instance, int hint) {
        HINT_RECORDER hints(manager);
        KARV_UPDATE_STATE_EVENT e(hint, commands[instance], logs[instance], 0);
        QCoreApplication::sendEvent(pane, &e);
        return hints.take();
    };
    const bool sequential = manager->is_sequential_mode(-1);
    const HINTS tail = sequential ? HINTS{} : HINTS{0x1u};
    auto with_tail = [&](HINTS head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    manager->get_layout_widget()->on_update(nullptr, 0x10000040);
    QTabWidget* tabs = manager->get_layout_widget()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(manager->is_setup_mode());
    auto only_ours = [](const HINTS& got) {
        HINTS ours;
        for (unsigned h : got) {
            if (h != 0x80000020u) {  // the modified mark of the log shown
                ours.push_back(h);
            }
        }
        return ours;
    };
    EXPECT_EQ(only_ours(data_ready(DEMO_TAP, 0x400000)), with_tail({0x400040u, 0x20800000u}));
    tabs->setCurrentIndex(0);
    EXPECT_EQ(only_ours(data_ready(DEMO_TAP, 0x2400000)), with_tail({0x2400040u, 0x20000001u}));
    EXPECT_EQ(manager->get_session()->get_log_at(DEMO_TAP), logs[DEMO_TAP]);
    // Another instance's data is shown for it, without the active instance's hints.
    EXPECT_EQ(only_ours(data_ready(FLOW_TAP, 0x400000)), HINTS{});
    EXPECT_EQ(manager->get_session()->get_log_at(FLOW_TAP), logs[FLOW_TAP]);
    // A state-based flow is not sequential: the views are told to refresh as well.
    manager->set_instance(FLOW_TAP);
    ASSERT_FALSE(manager->is_sequential_mode(-1));
    const unsigned ready = manager->is_setup_mode() ? 0x20800000u : 0x20000001u;
    EXPECT_EQ(only_ours(data_ready(FLOW_TAP, 0x400000)), (HINTS{0x400040u, ready, 0x1u}));
    EXPECT_TRUE(sequential) << "the example's first instance triggers by levels";
    manager->set_instance(DEMO_TAP);

    select({row_of(DEMO_TAP), row_of(FLOW_TAP)});
    pane->on_tools_stop();
    ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
}

TEST_F(Acquisition, HintsOfAnInstanceThatIsNotTheActiveOne)
{
    HINT_RECORDER hints(manager);
    run_once(FLOW_TAP);
    const HINTS got = hints.take();
    for (unsigned hint : {0x8000020u, 0x4800010u, 0x24040050u, 0x4000020u}) {
        EXPECT_NE(std::find(got.begin(), got.end(), hint), got.end()) << std::hex << hint;
    }
    for (unsigned hint : {0x800002cu, 0x400040u, 0x2404015du}) {
        EXPECT_EQ(std::find(got.begin(), got.end(), hint), got.end()) << std::hex << hint;
    }
    EXPECT_EQ(manager->get_session()->get_log_at(FLOW_TAP), last_log(FLOW_TAP)) << "the new log is shown";
}

TEST_F(Acquisition, RunStartsOnlySelectedEnabledInstancesEachOnce)
{
    const int before = log_count(DEMO_TAP);
    select({});
    pane->on_tools_go();
    manager->set_instance_enabled(FLOW_TAP, false);
    select_instance(FLOW_TAP);
    pane->on_tools_repeat();
    EXPECT_EQ(JESP_CONTROL::get_running_count(), 0);
    EXPECT_EQ(log_count(FLOW_TAP), log_count(FLOW_TAP));
    EXPECT_FALSE(manager->is_any_instance_acquiring());
    manager->set_instance_enabled(FLOW_TAP, true);

    // An instance and its own power-up row start once.
    manager->enable_powerup_trigger(DEMO_TAP, true);
    pane->on_update(nullptr, KARV_HINT_INSTANCE);
    QStandardItem* demo = row_of(DEMO_TAP);
    ASSERT_EQ(demo->rowCount(), 1);
    select({demo, demo->child(0)});
    statuses.events.clear();
    pane->on_tools_go();
    ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
    EXPECT_EQ(log_count(DEMO_TAP), before + 1);
    EXPECT_EQ(statuses.count(0x40000), 1);
}

TEST_F(Acquisition, WithGuiLoggingOffAnEmptyRunReselectsTheActiveLog)
{
    WEND_TX_SESSION* session = manager->get_session();
    session->set_gui_logging(false);
    WEND_DATA_LOG* shown = manager->get_data_log();
    // The session shows another log than the manager's cache holds.
    WEND_DATA_LOG* other = session->get_instance_at(DEMO_TAP)->get_data_instance()->get_temp_log(false);
    ASSERT_NE(other, shown);
    ASSERT_TRUE(session->set_active_log(DEMO_TAP, other));
    select({});
    pane->on_tools_go();
    EXPECT_EQ(manager->get_data_log(), other);
    // Stop follows the same rule.
    ASSERT_TRUE(session->set_active_log(DEMO_TAP, shown));
    pane->on_tools_stop();
    EXPECT_EQ(manager->get_data_log(), shown);
}

TEST_F(Acquisition, TheCurrentLogTellsWhetherItIsFilledAndStoppedAtItsTrigger)
{
    run_once(DEMO_TAP);
    WEND_DATA_LOG* log = manager->get_data_log();
    ASSERT_EQ(log, last_log(DEMO_TAP));
    struct CASE {
        int depth;
        int position;
        bool stopped;
    };
    const CASE cases[] = {{512, 3, true}, {512, 0, false}, {512, -1, false}, {0, 0, true}, {0, -1, false}};
    for (const CASE& c : cases) {
        ASSERT_TRUE(log->set_data_size(c.depth, 2));
        ASSERT_TRUE(log->set_data_trigger_position(c.position));
        EXPECT_EQ(manager->is_stopped_at_trigger(), c.stopped) << c.depth << " " << c.position;
    }
    EXPECT_FALSE(manager->is_acquiring_data());
    log->set_acquiring_data(true);
    EXPECT_TRUE(manager->is_acquiring_data());
    log->set_acquiring_data(false);
}

TEST_F(Acquisition, AnEntryWithoutALogIsDroppedWithItsCommandAndTheOthersRun)
{
    // Without GUI logging each instance captures into its one temporary log, which a run
    // holds: a second run of that instance gets no log.
    manager->get_session()->set_gui_logging(false);
    set_faults([](JESP_ENVIRONMENT::FAULTS& f) { f.no_clock = true; });
    select_instance(DEMO_TAP);
    pane->on_tools_go();
    ASSERT_TRUE(karv_wait_until("one waiting-for-clock status", [&] { return statuses.count(0x200000) == 1; }));
    set_faults([](JESP_ENVIRONMENT::FAULTS&) {});

    auto* kept = new KARV_CONTROL_CMD_ELA_INT(pane, FLOW_TAP);
    std::vector<JESP_CONTROL::ACQ_PARAMETER> entries(2);
    entries[0].cmd = new KARV_CONTROL_CMD_ELA_INT(pane, DEMO_TAP);  // freed by run
    entries[1].cmd = kept;
    manager->run(&entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].cmd, kept);
    EXPECT_NE(entries[0].log, nullptr);
    EXPECT_EQ(manager->get_instance_acq_state(FLOW_TAP), 0x800000);
    // The pane did not hand that command out: its statuses are not the pane's business.
    ASSERT_TRUE(karv_wait_until("one run left on the device", [&] { return JESP_CONTROL::get_running_count() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->get_instance_acq_state(FLOW_TAP), 0x800000);
    manager->set_instance_acq_state(FLOW_TAP, 0x40000);
    delete kept;

    select_instance(DEMO_TAP);
    pane->on_tools_stop();
    ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
}

TEST_F(Acquisition, StopOfAnIdleInstanceDoesNothing)
{
    select_instance(DEMO_TAP);
    pane->on_tools_stop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(statuses.events.empty());
    EXPECT_EQ(JESP_CONTROL::get_running_count(), 0);
    EXPECT_EQ(manager->get_instance_acq_state(DEMO_TAP), 0x40000);
    EXPECT_EQ(status_of(DEMO_TAP)->text(), "Not running");
}

TEST_F(Acquisition, ReadDataSkipsDepthZeroAndTellsAnAbsentDevice)
{
    WEND_TX_SIGNAL_SET* signal_set = manager->get_session()->get_signal_set_at(FLOW_TAP);
    const int depth = signal_set->get_sample_depth();
    ASSERT_TRUE(signal_set->set_sample_depth(0));
    const int before = log_count(FLOW_TAP);
    select_instance(FLOW_TAP);
    pane->on_tools_data();
    EXPECT_EQ(log_count(FLOW_TAP), before);
    ASSERT_TRUE(signal_set->set_sample_depth(depth));

    pane->on_tools_data();
    EXPECT_EQ(log_count(FLOW_TAP), before + 1) << "a read of the device";

    set_faults([](JESP_ENVIRONMENT::FAULTS& f) { f.device_absent = true; });
    status_of(FLOW_TAP)->setText("Waiting for trigger");
    pane->on_tools_data();
    EXPECT_EQ(log_count(FLOW_TAP), before + 1) << "the failed read leaves no log";
    EXPECT_EQ(pane->get_status_field()->text(), "JTAG communication error");
    EXPECT_EQ(pane->get_status_field()->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(status_of(FLOW_TAP)->text(), "Not running");
    EXPECT_EQ(status_of(FLOW_TAP)->background(), QBrush(MALQ_COLOR(298)));
}

// Read Data after a Run the device refused: there is nothing to read, and the user hears
// why, not that the cable failed; a read the cable fails still says so.
TEST_F(Acquisition, ReadDataWithNothingCapturedSaysWhyAndBlamesNoCable)
{
    manager->set_instance(FLOW_TAP);
    manager->set_unified_state_text(QStringLiteral("state ST1:\n  if (condition1) trigerr;\n"));
    const QString reason = refused_run_reason(FLOW_TAP);
    ASSERT_FALSE(reason.isEmpty());
    const int before = log_count(FLOW_TAP);
    const struct {
        const char* what;
        std::function<void(JESP_ENVIRONMENT::FAULTS&)> faults;
        const char* status;  // null: the refusal's text
    } cases[] = {
        {"settings refused", [](JESP_ENVIRONMENT::FAULTS&) {}, nullptr},
        {"communication error", [](JESP_ENVIRONMENT::FAULTS& f) { f.comm_error = true; }, "JTAG communication error"},
        {"device absent", [](JESP_ENVIRONMENT::FAULTS& f) { f.device_absent = true; }, "JTAG communication error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_faults(c.faults);
        seam.clear();
        select_instance(FLOW_TAP);
        pane->on_tools_data();
        EXPECT_EQ(log_count(FLOW_TAP), before) << "nothing read, no log";
        // Settings the device refuses are said as a refused Run says them; the cable's faults
        // leave the instance not running.
        EXPECT_EQ(status_of(FLOW_TAP)->text(), c.status ? "Not running" : "Not compatible with the device");
        const std::vector<MSG_RECORD> said = posted("EKARV_NO_CAPTURE_TO_READ");
        if (c.status != nullptr) {
            EXPECT_EQ(pane->get_status_field()->text().toStdString(), c.status);
            EXPECT_TRUE(said.empty());
            continue;
        }
        EXPECT_EQ(pane->get_status_field()->text(),
                  "No capture of flow_tap to read: correct what the Messages pane says, then run it");
        EXPECT_EQ(pane->get_status_field()->palette().color(QPalette::Base), QColor(Qt::red));
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].kind, MSG_KIND_ERROR);
        // The same reason, located the same way, as the refused Run's message.
        EXPECT_EQ(said[0].text, "Read Data of instance 'flow_tap' found no capture to read: the state-based flow: the "
                                "state flow does not check: Unknown name \"trigerr\" (line 2: \"if (condition1) "
                                "trigerr;\") (State 1, line 1)");
    }
}

// The recompile prompt, answered as it comes up.
class RecompilePrompt : public Acquisition {
protected:
    void SetUp() override
    {
        Acquisition::SetUp();
        set_faults([](JESP_ENVIRONMENT::FAULTS& f) { f.incompatible = true; });
        RILT_FRAME_WND::set_can_start_flow(true);
    }
    // Clicks the answer on the next message box; records what it showed.
    void answer(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no prompt";
                return;
            }
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            icon = box->icon();
            box->button(button)->click();
        });
    }
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

TEST_F(RecompilePrompt, NoRunsAnyway)
{
    answer(QMessageBox::No);
    const int before = log_count(DEMO_TAP);
    run_once(DEMO_TAP);
    EXPECT_EQ(title, "Morvane Corda");
    EXPECT_EQ(text, "The design has changed. Do you wish to recompile before running the logic analyzer?");
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(icon, QMessageBox::Question);
    // The incompatible device refuses the design when the run comes to it, and the refused
    // Run leaves no log behind, however soon the refusal came.
    ASSERT_TRUE(karv_wait_until("the Status cell to read \"Not compatible with the device\"", [&] { return status_of(DEMO_TAP)->text() == "Not compatible with the device"; }));
    ASSERT_TRUE(karv_wait_until("the instance's logs to be as many as before", [&] { return log_count(DEMO_TAP) == before; }));
    EXPECT_TRUE(RILT_FRAME_WND::get_flow_requests().isEmpty());
}

TEST_F(RecompilePrompt, CancelYesAndARefusedSaveRemoveOnlyTheNewLogs)
{
    struct CASE {
        QMessageBox::StandardButton button;
        int save_answer;  // 0: no save prompt
        bool flow;
    };
    const CASE cases[] = {
        {QMessageBox::Cancel, 0, false},
        {QMessageBox::Yes, MSG_PROMPT::MSG_VALUE_NO, true},
        {QMessageBox::Yes, MSG_PROMPT::MSG_VALUE_CANCEL, false},
    };
    for (const CASE& c : cases) {
        const QMessageBox::StandardButton button = c.button;
        RILT_FRAME_WND::clear_flow_requests();
        if (c.save_answer != 0) {
            frame->setWindowModified(true);
            seam.push_answer(c.save_answer);
        }
        WEND_DATA_LOG* shown_demo = manager->get_session()->get_log_at(DEMO_TAP);
        WEND_DATA_LOG* shown_flow = manager->get_session()->get_log_at(FLOW_TAP);
        ASSERT_NE(shown_demo, nullptr);
        const int demo_logs = log_count(DEMO_TAP);
        const int flow_logs = log_count(FLOW_TAP);
        answer(button);
        select({row_of(DEMO_TAP), row_of(FLOW_TAP)});
        pane->on_tools_go();
        EXPECT_EQ(title, "Morvane Corda");
        EXPECT_EQ(log_count(DEMO_TAP), demo_logs) << button;
        EXPECT_EQ(log_count(FLOW_TAP), flow_logs) << button;
        EXPECT_EQ(manager->get_session()->get_log_at(DEMO_TAP), shown_demo) << button;
        EXPECT_EQ(manager->get_session()->get_log_at(FLOW_TAP), shown_flow) << button;
        EXPECT_EQ(manager->get_data_log(), shown_demo) << button;
        EXPECT_FALSE(manager->is_any_instance_acquiring());
        EXPECT_EQ(JESP_CONTROL::get_running_count(), 0);
        EXPECT_EQ(seam.get_pending_answer_count(), 0);
        EXPECT_EQ(seam.get_unscripted_prompt_count(), 0);
        const auto& flows = RILT_FRAME_WND::get_flow_requests();
        if (c.flow) {
            ASSERT_EQ(flows.size(), 1);
            EXPECT_EQ(flows[0].flow_id, 15);
        } else {
            EXPECT_TRUE(flows.isEmpty());
        }
    }
}

TEST_F(RecompilePrompt, AutoRecompileStartsTheFlowWithoutAsking)
{
    KARV_TX_MANAGER::m_cfg_auto_recompile = true;
    const int before = log_count(DEMO_TAP);
    run_once(DEMO_TAP);
    EXPECT_TRUE(title.isEmpty()) << "no prompt";
    EXPECT_EQ(log_count(DEMO_TAP), before);
    ASSERT_EQ(RILT_FRAME_WND::get_flow_requests().size(), 1);
    EXPECT_EQ(RILT_FRAME_WND::get_flow_requests()[0].flow_id, 15);

    // With the fast recompile flow the family supports, that one.
    const QString config = session_dir.filePath(QStringLiteral("zentrel.cfg"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("hardware \"") + JESP_ENVIRONMENT::DEFAULT_HARDWARE + "\"\ndevice \"" +
               JESP_ENVIRONMENT::DEFAULT_DEVICE + "\"\nfault incompatible\nzentrel on\n");
    file.close();
    std::string error;
    ASSERT_TRUE(JESP_ENVIRONMENT::load(config.toLocal8Bit().constData(), &error)) << error;
    JESP_ENVIRONMENT::set_delay_ms(0);
    RILT_FRAME_WND::clear_flow_requests();
    run_once(DEMO_TAP);
    ASSERT_EQ(RILT_FRAME_WND::get_flow_requests().size(), 1);
    EXPECT_EQ(RILT_FRAME_WND::get_flow_requests()[0].flow_id, 80);
}

// Bit rows of a log by node name.
std::map<std::string, int> wires_of(WEND_DATA_SIGNAL_SET* set)
{
    std::map<std::string, int> wires;
    int w = 0;
    for (const WEND_DATA_NODE& n : set->get_nodes().rows()) {
        if (!n.group) {
            wires[n.name] = w++;
        }
    }
    return wires;
}

std::vector<std::vector<char>> bits_of(const WEND_DATA_LOG* log)
{
    std::vector<std::vector<char>> rows;
    for (int w = 0; w < log->get_data_width(); ++w) {
        std::vector<char> row(static_cast<size_t>(log->get_data_sample_depth()));
        log->read_bits(w, 0, log->get_data_sample_depth(), row.data());
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Acquisition, RunWalksTheStatusCellAndTheNewLogHoldsTheDesignsSamples)
{
    QStringList walk;
    QObject::connect(pane->get_model(), &QStandardItemModel::itemChanged, [&](QStandardItem* item) {
        if (item->column() == 1 && item->row() == row_of(DEMO_TAP)->row() &&
            (walk.isEmpty() || walk.last() != item->text())) {
            walk << item->text();
        }
    });
    const int before = log_count(DEMO_TAP);
    run_once(DEMO_TAP);
    EXPECT_EQ(walk, QStringList({"Acquiring pre-trigger data", "Waiting for trigger", "Acquiring post-trigger data",
                                 "Offloading acquired data", "Not running"}));
    ASSERT_EQ(log_count(DEMO_TAP), before + 1);
    WEND_DATA_LOG* log = last_log(DEMO_TAP);
    EXPECT_EQ(manager->get_data_log(), log);
    ASSERT_TRUE(log->is_data_available(true));
    const std::map<std::string, int> wires =
        wires_of(manager->get_session()->get_instance_at(DEMO_TAP)->get_data_instance()->get_global_signal_set());
    std::vector<int> count_wires;  // most significant first
    for (int bit = 31; bit >= 0; --bit) {
        const auto found = wires.find("timer|count[" + std::to_string(bit) + "]");
        if (found != wires.end()) {
            count_wires.push_back(found->second);
        }
    }
    ASSERT_GE(count_wires.size(), 8u);
    auto count_at = [&](int sample) {
        unsigned value = 0;
        for (int w : count_wires) {
            value = value << 1 | (log->get_bit(w, sample) ? 1u : 0u);
        }
        return value;
    };
    const unsigned modulus = count_wires.size() >= 32 ? 0 : 1u << count_wires.size();
    for (int s = 1; s < log->get_data_sample_depth(); ++s) {
        ASSERT_EQ(count_at(s), (count_at(s - 1) + 1) % modulus) << s;
    }
    ASSERT_EQ(wires.count("uart_tx"), 1u);
    const int trigger = log->get_data_trigger_position();
    ASSERT_GT(trigger, 0);
    EXPECT_TRUE(log->get_bit(wires.at("uart_tx"), trigger - 1));
    EXPECT_FALSE(log->get_bit(wires.at("uart_tx"), trigger));
}

// The status field after a Run says what the session needs as it stands then, an edit made
// while nothing refreshed the pane included; a Run alone changes nothing it says.
TEST_F(Acquisition, TheStatusFieldAfterARunTellsTheSessionAsItStandsThen)
{
    const struct {
        const char* what;
        bool edit;
        const char* status;
    } cases[] = {
        {"nothing changed since the last refresh", false, "Ready to acquire"},
        {"a node added to the compiled instance", true, "Ready to acquire the changed instance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WEND_DATA_INSTANCE* data = manager->get_session()->get_instance_at(DEMO_TAP)->get_data_instance();
        data->record_compile();
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        ASSERT_EQ(pane->get_status_field()->text().toStdString(), "Ready to acquire");
        if (c.edit) {
            WEND_TX_TRIGGER* trigger = manager->get_session()->get_trigger_at(DEMO_TAP);
            const WEND_DATA_NODE& model = trigger->get_node_list()->at(trigger->get_node_count() - 1);
            ASSERT_TRUE(trigger->insert_node("timer|tick", model.signal_type, model.tap_mode, false));
        }
        run_once(FLOW_TAP);
        QCoreApplication::processEvents();
        EXPECT_EQ(pane->get_status_field()->text().toStdString(), c.status);
    }
}

TEST_F(Acquisition, RepeatDeliversCapturesUntilStopAndEarlierLogsKeepTheirSamples)
{
    run_once(DEMO_TAP);
    WEND_DATA_LOG* earlier = last_log(DEMO_TAP);
    const auto earlier_bits = bits_of(earlier);
    ASSERT_FALSE(earlier_bits.empty());

    statuses.events.clear();
    select_instance(DEMO_TAP);
    pane->on_tools_repeat();
    ASSERT_TRUE(karv_wait_until("three repeat statuses", [&] { return statuses.count(0x400000) >= 3; }));
    ASSERT_TRUE(karv_wait_until("the status field to read \"Acquisition in progress\"", [&] { return pane->get_status_field()->text() == "Acquisition in progress"; }));
    WEND_DATA_LOG* repeated = last_log(DEMO_TAP);
    EXPECT_NE(repeated, earlier);
    EXPECT_EQ(manager->get_data_log(), repeated);
    EXPECT_TRUE(manager->is_instance_acquiring(DEMO_TAP));
    EXPECT_TRUE(manager->get_action(MALQ_ACTION_STOP)->isEnabled());
    pane->on_tools_stop();
    ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(statuses.count(0x40000), 1);
    EXPECT_EQ(manager->get_instance_acq_state(DEMO_TAP), 0x40000);
    EXPECT_EQ(status_of(DEMO_TAP)->text(), "Not running");
    EXPECT_EQ(bits_of(earlier), earlier_bits);
    EXPECT_TRUE(repeated->is_data_available(true)) << "the last delivery stays";
    EXPECT_EQ(repeated->get_data_sample_depth(), earlier->get_data_sample_depth());
}

TEST_F(Acquisition, AWindowClosedWhileItsRunsGoOnEndsThemFirst)
{
    select({row_of(DEMO_TAP), row_of(FLOW_TAP)});
    pane->on_tools_repeat();
    ASSERT_TRUE(karv_wait_until("a repeat status", [&] { return statuses.count(0x400000) >= 1; }));
    pane->removeEventFilter(&statuses);
    frame.reset();
    EXPECT_EQ(JESP_CONTROL::get_running_count(), 0);
    QCoreApplication::processEvents();
}

// The full example, with the plug-in beside the editor library.
class PluginAcquisition : public Acquisition {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings_dir.isValid());
        Acquisition::SetUp();
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
    }
    int instance_count() const override { return 100; }
};

TEST_F(PluginAcquisition, APluginTriggerSymbolReachesItsMembersBeforeTheRun)
{
    // Plug-ins load with the first manager: this one needs its own.
    frame.reset();
    frame = std::make_unique<KARV_FRAME_WND>();
    manager = frame->get_tx_manager();
    ASSERT_TRUE(manager->open_document(EXAMPLE_SESSION, nullptr, nullptr));
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
    pane->on_update(nullptr, KARV_HINT_INSTANCE);
    int cpu = -1;
    for (int i = 0; i < manager->get_session()->get_num_instances(); ++i) {
        if (std::string(manager->get_session()->get_instance_at(i)->get_name()) == "cpu_tap") {
            cpu = i;
        }
    }
    ASSERT_GE(cpu, 0);
    manager->set_instance(cpu);
    WEND_TX_TRIGGER* trigger = manager->get_session()->get_trigger_at(cpu);
    int inst = -1;
    for (int row = 0; row < trigger->get_node_count(); ++row) {
        if (QString::fromLocal8Bit(trigger->get_node_name(row)) == "cpu|Ulva II Instruction") {
            inst = row;
        }
    }
    ASSERT_GE(inst, 0);
    ASSERT_TRUE(manager->set_plugin_trigger_condition_symbol(QStringLiteral("0x104"), inst, 0, cpu));
    select_instance(cpu);
    pane->on_tools_go();
    // Valid, any word, then the word address 0x41 in the 14 address bits, most significant
    // first; the plug-in's group lists its members least significant first.
    const QString pattern = QStringLiteral("1") + QString(32, QLatin1Char('X')) + QStringLiteral("00000001000001");
    ASSERT_EQ(manager->get_child_item_count(inst, cpu), pattern.size());
    for (int m = 0; m < pattern.size(); ++m) {
        const QChar bit = pattern[pattern.size() - 1 - m];
        const int expected = bit == 'X' ? WEND_CTYPE_DONT_CARE : bit == '1' ? WEND_CTYPE_HIGH : WEND_CTYPE_LOW;
        EXPECT_EQ(trigger->get_node_trigger_condition(inst + 1 + m, 0), expected) << m;
    }
    QString symbol;
    EXPECT_TRUE(manager->get_plugin_trigger_condition_symbol(&symbol, inst, 0, cpu));
    EXPECT_EQ(symbol, "0x104");
    // The example's program may never reach that address in the captured window.
    pane->on_tools_stop();
    ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
}

}  // namespace

// A Run the device refuses says why, once, in the Messages pane; the status field says the Run
// failed and what to do, and the Status cell's text reads whole.
TEST_F(Acquisition, ARefusedRunPostsTheDevicesReasonAndTheStatusFieldSaysItFailed)
{
    manager->set_instance(FLOW_TAP);
    manager->set_unified_state_text(QStringLiteral("state ST1:\n  if (condition1) trigerr;\n"));
    seam.clear();
    run_once(FLOW_TAP);
    ASSERT_TRUE(karv_wait_until("the status field to begin \"Run of\"", [&] { return pane->get_status_field()->text().startsWith("Run of"); }));
    const std::vector<MSG_RECORD> failures = posted("EKARV_RUN_FAILED");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, MSG_KIND_ERROR);
    EXPECT_EQ(failures[0].text,
              "The Run of instance 'flow_tap' failed: the state-based flow: the state flow does not check: "
              "Unknown name \"trigerr\" (line 2: \"if (condition1) trigerr;\") (State 1, line 1)");
    EXPECT_EQ(pane->get_status_field()->text(),
              "Run of flow_tap failed: correct what the Messages pane says, then run again");
    EXPECT_EQ(pane->get_status_field()->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(status_of(FLOW_TAP)->text(), "Not compatible with the device");
    QTreeView* table = pane->get_table();
    const int text_width = table->fontMetrics().horizontalAdvance(status_of(FLOW_TAP)->text());
    EXPECT_GT(table->columnWidth(1), text_width);
    EXPECT_GE(table->columnWidth(1), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(1));

    // The next Run clears the failure.
    manager->set_unified_state_text(QStringLiteral("state ST1:\n  if (condition1) trigger;\n"));
    run_once(FLOW_TAP);
    pane->on_update(nullptr, KARV_HINT_INSTANCE);
    EXPECT_FALSE(pane->get_status_field()->text().startsWith("Run of"));
}

namespace {
// Where the node of a case sits in the example's session.
enum NODE_ROLE { DATA_ROW, BUS_MEMBER, TRIGGER_ROW, STORAGE_ROW, INPUT_PORT, STATE_BASED_FLOW, TRIGGER_IN };
const char* const NODE_ROLE_NAMES[] = {"data row",    "bus member",       "trigger row",
                                       "storage row", "input port",       "state-based flow's condition",
                                       "trigger in from another instance"};

WEND_DATA_NODE plain_node(const std::string& name, int depth = 0, bool group = false)
{
    WEND_DATA_NODE n;
    n.name = name;
    n.depth = depth;
    n.group = group;
    return n;
}

// Puts rows at the end of an instance's node lists: its signal set's and its trigger's (where
// each has its conditions).
void append_rows(WEND_DATA_INSTANCE* instance, const std::vector<WEND_DATA_NODE>& rows)
{
    WEND_DATA_SIGNAL_SET* set = instance->get_global_signal_set();
    for (WEND_DATA_NODE_LIST* list : {&set->get_nodes(), &set->get_global_trigger()->get_nodes()}) {
        std::vector<WEND_DATA_NODE> all = list->rows();
        all.insert(all.end(), rows.begin(), rows.end());
        std::string error;
        ASSERT_TRUE(list->set_rows(all, &error)) << error;
    }
}

// The example's session with the node in the role: the instance the case runs is demo_tap, or
// flow_tap for its flow.
void put_node(WEND_DATA_SESSION* session, NODE_ROLE role, const std::string& name)
{
    WEND_DATA_INSTANCE* demo = session->find_instance("demo_tap");
    WEND_DATA_INSTANCE* flow = session->find_instance("flow_tap");
    ASSERT_TRUE(demo && flow);
    WEND_DATA_TRIGGER* trigger = demo->get_global_signal_set()->get_global_trigger();
    WEND_DATA_NODE row = plain_node(name);
    row.capture_type = WEND_CTYPE_DATA;
    switch (role) {
    case DATA_ROW:
        append_rows(demo, {row});
        break;
    case BUS_MEMBER: {
        WEND_DATA_NODE bus = plain_node("mixed", 0, true), member = plain_node("timer|count[1]", 1);
        bus.capture_type = member.capture_type = WEND_CTYPE_DATA;
        row.depth = 1;
        append_rows(demo, {bus, member, row});
        break;
    }
    case TRIGGER_ROW:
    case STATE_BASED_FLOW:
    case TRIGGER_IN:
        // The first level (the flow's condition1) holds only while the node is high.
        row.capture_type = WEND_CTYPE_DATA | WEND_CTYPE_TRIGGER;
        row.conditions[0].condition[0] = WEND_CTYPE_HIGH;
        append_rows(role == TRIGGER_ROW ? demo : flow, {row});
        break;
    case STORAGE_ROW:
        row.conditions[0].sq_condition[0] = WEND_CTYPE_HIGH;
        append_rows(demo, {row});
        ASSERT_TRUE(trigger->set_storage_qualifier_type(WEND_SQ_CONDITIONAL));
        break;
    case INPUT_PORT:
        ASSERT_TRUE(trigger->set_storage_qualifier_type(WEND_SQ_INPUT_PORT));
        trigger->get_acquisition().storage_qualifier_input_port = name;
        break;
    }
    if (role == TRIGGER_IN) {
        WEND_DATA_TRIGGER* driver = flow->get_global_signal_set()->get_global_trigger();
        driver->get_trigger_out().enabled = true;
        driver->get_trigger_out().condition = WEND_CTYPE_ACTIVE_HIGH;
        WEND_DATA_TRIGGER_IN& in = trigger->get_trigger_in();
        in.enabled = true;
        in.source = WEND_TRIGGER_IO_INSTANCE;
        in.instance_name = "flow_tap";
        in.condition = WEND_CTYPE_HIGH;
    }
}

// Where the captured samples of every connected wire stand in the design's run as the device
// model records it (the names mapped by the model): the first sample of the stretch they all
// show, or -1 when they show none.
int64_t stretch_of_record(const WEND_DATA_LOG& log)
{
    std::string error;
    const auto model = JESP_DEVICE_MODEL::load(DEMO_DIR "/demo_project.json", "", &error);
    EXPECT_NE(model, nullptr) << error;
    if (!model) {
        return -1;
    }
    std::vector<std::pair<int, JESP_DEVICE_MODEL::SOURCE>> wires;
    for (int w = 0; w < log.get_data_width(); ++w) {
        const WEND_DATA_LOG::SIGNAL& signal = log.get_signals()[static_cast<size_t>(w)];
        if (log.get_connection_status(w)) {
            wires.push_back({w, model->source_of(signal.name, signal.tap_mode == WEND_TAP_POST_FITTING)});
        }
    }
    const int depth = log.get_data_sample_depth();
    constexpr int SEARCHED = 1 << 16;
    std::vector<std::vector<uint32_t>> recorded;
    JESP_DEVICE_MODEL::RUN run(*model);
    for (int s = 0; s < SEARCHED + depth; ++s, run.step()) {
        recorded.emplace_back(run.values(), run.values() + JESP_DEVICE_MODEL::SIGNAL_COUNT);
    }
    for (int64_t start = 0; start < SEARCHED; ++start) {
        bool same = true;
        for (size_t k = 0; k < wires.size() && same; ++k) {
            const JESP_DEVICE_MODEL::SOURCE& source = wires[k].second;
            for (int i = 0; i < depth && same; ++i) {
                same = log.get_bit(wires[k].first, i) == bool((recorded[start + i][source.signal] >> source.bit) & 1);
            }
        }
        if (same) {
            return start;
        }
    }
    return -1;
}
}  // namespace

// Each role a node can have, with a node the design taps, one its views mark untappable and
// one it lacks, by Run and by Read Data. A data row or bus member the device cannot tap is a
// failed connection beside the others, which show the design's run as the device model records
// it, and one Messages line names it; a condition that needs one is refused at once, the
// Status cell as for every refusal and one Messages line naming the node. Nothing else is said.
TEST_F(Acquisition, ANodeTheDeviceCannotTapIsCapturedUnconnectedUnlessAConditionNeedsIt)
{
    struct KIND {
        const char* name;
        bool tapped;
    };
    const KIND kinds[] = {{"reset_n", true}, {"mem|bank_sel", false}, {"nosuch|node", false}};
    int opened = 0;
    for (int r = DATA_ROW; r <= TRIGGER_IN; ++r) {
        const NODE_ROLE role = static_cast<NODE_ROLE>(r);
        const int instance = role == STATE_BASED_FLOW ? FLOW_TAP : DEMO_TAP;
        const char* const instance_name = instance == FLOW_TAP ? "flow_tap" : "demo_tap";
        for (const KIND& kind : kinds) {
            for (const bool by_run : {true, false}) {
                SCOPED_TRACE(std::string(NODE_ROLE_NAMES[role]) + ", " + kind.name + (by_run ? ", Run" : ", Read Data"));
                {
                    WEND_TX_SESSION edited(new KARV_SESSION_OBJECT, true);
                    ASSERT_TRUE(edited.open_session(session_dir.filePath("first_instances.lmq").toLocal8Bit().constData()));
                    put_node(edited.get_data_session(), role, kind.name);
                    const QString path = session_dir.filePath(QStringLiteral("edited_%1.lmq").arg(++opened));
                    std::string error;
                    ASSERT_TRUE(WEND_FILE_WRITER::write_file(*edited.get_data_session(), path, &error)) << error;
                    ASSERT_TRUE(manager->open_document(path.toLocal8Bit().constData(), nullptr, nullptr));
                }
                manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
                pane->on_update(nullptr, KARV_HINT_INSTANCE);
                seam.clear();
                const int logs = log_count(instance);
                if (by_run) {
                    run_once(instance);
                } else {
                    select_instance(instance);
                    pane->on_tools_data();
                }
                QCoreApplication::processEvents();

                const bool data = role == DATA_ROW || role == BUS_MEMBER;
                const bool refused = !kind.tapped && !data;
                const std::string quoted = std::string("\"") + kind.name + "\"";
                const std::string reason =
                    role == STORAGE_ROW  ? "the storage qualifier node " + quoted + " is not tapped in the design"
                    : role == INPUT_PORT ? "the storage qualifier's input port " + quoted + " is not tapped in the design"
                    : role == TRIGGER_IN ? "the trigger in's instance \"flow_tap\" cannot run: the trigger node " +
                                               quoted + " is not tapped in the design"
                                         : "the trigger node " + quoted + " is not tapped in the design";
                // One Messages line at most, and only of its kind.
                std::vector<MSG_RECORD> said = seam.get_posted();
                said.erase(std::remove_if(said.begin(), said.end(),
                                          [](const MSG_RECORD& m) { return m.kind == MSG_KIND_INFO; }),
                           said.end());
                if (kind.tapped) {
                    EXPECT_TRUE(said.empty()) << said.front().text;
                } else if (refused) {
                    ASSERT_EQ(said.size(), 1u);
                    EXPECT_EQ(said[0].kind, MSG_KIND_ERROR);
                    EXPECT_EQ(said[0].text, (by_run ? "The Run of instance '" + std::string(instance_name) + "' failed: "
                                                    : "Read Data of instance '" + std::string(instance_name) +
                                                          "' found no capture to read: ") +
                                                reason);
                } else {
                    ASSERT_EQ(said.size(), 1u);
                    EXPECT_EQ(said[0].identifier, "WKARV_UNTAPPED_NODES");
                    EXPECT_EQ(said[0].text, std::string("Instance 'demo_tap': the device does not tap node '") +
                                                kind.name + "' in its design; the capture shows it as a failed connection");
                }
                EXPECT_EQ(status_of(instance)->text(), refused ? "Not compatible with the device" : "Not running");
                ASSERT_EQ(log_count(instance), logs + (refused ? 0 : 1));
                if (refused) {
                    continue;
                }
                WEND_DATA_LOG* log = last_log(instance);
                ASSERT_TRUE(log->is_data_available());
                // The node's wire, when it is a data row, is connected exactly when tapped.
                int unconnected = 0;
                for (int w = 0; w < log->get_data_width(); ++w) {
                    const bool node_wire = log->get_signals()[static_cast<size_t>(w)].name == kind.name;
                    EXPECT_EQ(log->get_connection_status(w), !node_wire || kind.tapped) << w;
                    unconnected += !log->get_connection_status(w);
                }
                EXPECT_EQ(unconnected, data && !kind.tapped ? 1 : 0);
                EXPECT_GE(stretch_of_record(*log), 0) << "the connected wires are no stretch of the design's run";
            }
        }
    }
}

// A Run the device cannot make says so at once, in the Status cell and one Messages line, and
// captures nothing: on a design the device has no model of (the tests' own counter design,
// whose nodes are named like the example's), or on a device chosen that is not on its cable.
TEST_F(Acquisition, ARunOnADesignWithoutAModelOrADeviceNoLongerOnTheCableIsRefusedSayingSo)
{
    const std::string cable = JESP_ENVIRONMENT::DEFAULT_HARDWARE, device = JESP_ENVIRONMENT::DEFAULT_DEVICE;
    const struct {
        const char* what;
        std::function<void()> set_up;
        std::string reason;
        const char* status;
        const char* read_advice;  // what the status field asks after Read Data
    } cases[] = {
        {"another design",
         [&] {
             std::string error;
             ASSERT_TRUE(JESP_ENVIRONMENT::load_text("hardware \"" + cable + "\"\ndevice \"" + device + "\"\ndesign \"" +
                                                         OTHER_DESIGN_PROJECT + "\"\ndelay_ms 0\n",
                                                     "other.cfg", &error))
                 << error;
         },
         "the simulated device has no model of design \"counter\": it captures nothing",
         "Not compatible with the device", "the Messages pane says why"},
        {"the chosen device gone", [&] { JESP_ENVIRONMENT::select_device(cable, "@9: GONE"); },
         "the device \"@9: GONE\" chosen in the JTAG pane is not on \"" + cable + "\"", "Invalid JTAG hardware",
         "correct what the Messages pane says, then run it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JESP_ENVIRONMENT::use_default();
        JESP_ENVIRONMENT::set_delay_ms(0);
        c.set_up();
        seam.clear();
        const int logs = log_count(DEMO_TAP);
        run_once(DEMO_TAP);
        EXPECT_EQ(log_count(DEMO_TAP), logs) << "nothing captured";
        const std::vector<MSG_RECORD> told = posted("EKARV_RUN_FAILED");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, "The Run of instance 'demo_tap' failed: " + c.reason);
        EXPECT_EQ(status_of(DEMO_TAP)->text(), c.status);

        // Read Data says the same, where a refused Run says it, and advises only what can work:
        // no edit of the session makes the device capture a design it has no model of.
        seam.clear();
        status_of(DEMO_TAP)->setText(QStringLiteral("Not running"));
        select_instance(DEMO_TAP);
        pane->on_tools_data();
        EXPECT_EQ(log_count(DEMO_TAP), logs) << "nothing read";
        const std::vector<MSG_RECORD> read = posted("EKARV_NO_CAPTURE_TO_READ");
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].text, "Read Data of instance 'demo_tap' found no capture to read: " + c.reason);
        EXPECT_EQ(status_of(DEMO_TAP)->text(), c.status);
        EXPECT_EQ(pane->get_status_field()->text().toStdString(),
                  std::string("No capture of demo_tap to read: ") + c.read_advice);
    }
}

// A segment size the Setup tab's list does not offer (a session edited by hand): the tab's list
// shows that size and the count of segments the capture holds; a new depth keeps that count,
// in segments the list offers again.
TEST_F(Acquisition, ASegmentSizeTheListDoesNotOfferShowsTheCountTheCaptureHolds)
{
    manager->set_instance(DEMO_TAP);
    manager->set_sample_depth(QStringLiteral("1 K"));
    manager->set_segmented_acquisition_mode(true);
    ASSERT_TRUE(manager->get_session()->get_trigger_at(DEMO_TAP)->set_segment_size(300));
    ASSERT_FALSE(KARV_SEGMENT_COMBO_BOX::segment_texts(1024).join('\n').contains(QStringLiteral(" 300 ")));
    const struct {
        const char* depth;
        const char* shown;
        int segments, size;  // as the capture holds them
    } steps[] = {{nullptr, "4  300 sample segments", 4, 300}, {"2 K", "4  512 sample segments", 4, 512}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        if (step.depth) {
            manager->set_sample_depth(QString::fromLatin1(step.depth));
        }
        KARV_CONFIG_WIDGET setup(nullptr, DEMO_TAP, frame.get());
        const QString shown = setup.m_segment_combo->currentText();
        EXPECT_EQ(shown.toStdString(), step.shown);
        // The list's other entries stay those of the depth.
        EXPECT_EQ(setup.m_segment_combo->count(),
                  KARV_SEGMENT_COMBO_BOX::segment_texts(manager->get_session()->get_signal_set_at(DEMO_TAP)->get_sample_depth())
                          .size() +
                      (step.size == 300 ? 1 : 0));
        run_once(DEMO_TAP);
        WEND_DATA_LOG* log = last_log(DEMO_TAP);
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(log->is_data_available());
        EXPECT_EQ(log->get_segment_count(), step.segments);
        EXPECT_EQ(log->get_data_segment_size(), step.size);
        EXPECT_EQ(shown.section(QLatin1Char(' '), 0, 0).toInt(), log->get_segment_count());
    }
}

// The device counts the flow's lines over the whole flow, as the all-states editor does; the
// per-state editors are told the state and the line within it.
TEST_F(Acquisition, ARefusedFlowsLineIsNamedAsTheEditorShowsIt)
{
    manager->set_instance(FLOW_TAP);
    struct CASE {
        bool all_states;
        const char* location;  // what the editor adds to the device's reason
    };
    const CASE cases[] = {{false, " (State 3, line 2)"}, {true, ""}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.all_states);
        manager->set_state_display_mode(c.all_states);
        manager->set_unified_state_text(QStringLiteral("state ST1:\n  if (condition1) goto ST2;\n\n"
                                                       "state ST2:\n  goto ST3;\n\n"
                                                       "state ST3:\n  if (condition1)\n    trigerr;\n"));
        const QString reason = refused_run_reason(FLOW_TAP);
        // The device's own words name line 9 of the whole flow.
        ASSERT_TRUE(reason.contains(QStringLiteral("(line 9: \"trigerr;\")"))) << reason.toStdString();
        const std::vector<MSG_RECORD> failures = posted("EKARV_RUN_FAILED");
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].text, "The Run of instance 'flow_tap' failed: " + reason.toStdString() + c.location);
    }
}

// A Run takes the run instance's unsaved flow to the device whichever instance is shown, and
// a run of another instance loses none of it: the saved file holds the flow as last edited.
TEST_F(Acquisition, ARunTakesItsOwnUnsavedFlowAndASaveKeepsIt)
{
    const QString refused = QStringLiteral("state ST1:\n  if (condition1) goto ST2;\n\n"
                                           "state ST2:\n  flowerr;\n");
    const QString edited = QStringLiteral("state ST1:\n  if (condition1) goto ST2;\n\n"
                                          "state ST2:\n  trigger;\n");
    manager->set_state_display_mode(true);
    manager->set_instance(FLOW_TAP);
    manager->set_unified_state_text(refused);
    manager->set_instance(DEMO_TAP);
    const QString reason = refused_run_reason(FLOW_TAP);
    EXPECT_TRUE(reason.contains(QStringLiteral("(line 5: \"flowerr;\")"))) << reason.toStdString();

    manager->set_instance(FLOW_TAP);
    manager->set_unified_state_text(edited);
    manager->set_instance(DEMO_TAP);
    run_once(DEMO_TAP);
    const QByteArray saved = session_dir.filePath(QStringLiteral("edited_flow.lmq")).toLocal8Bit();
    ASSERT_TRUE(manager->save_document(saved.constData()));
    ASSERT_TRUE(manager->open_document(saved.constData(), nullptr, nullptr));
    QString text;
    manager->get_unified_state_text(&text, FLOW_TAP);
    EXPECT_EQ(text.trimmed().toStdString(), edited.trimmed().toStdString());
}

// An advanced level whose counter counts nothing: the device says which object lacks which
// input, instead of running the expression the level had before.
class AdvancedAcquisition : public Acquisition {
protected:
    int instance_count() const override { return 3; }
    // A new object feeding what feeds the Result of the instance's first level; null (after
    // a failure) when the level is not as the example has it.
    KARV_OBJECT* add_object_to_the_result(int instance)
    {
        manager->set_instance(instance);
        auto* level =
            dynamic_cast<KARV_TRIGGER_OBJECT*>(manager->get_session()->get_trigger_at(instance)->get_trigger_object(0));
        if (!level) {
            ADD_FAILURE() << "no advanced level";
            return nullptr;
        }
        // The Result is the one object with one input.
        KARV_OBJECT* result = nullptr;
        for (KARV_OBJECT* object : level->m_objects) {
            if (object->m_inputs.size() == 1) {
                result = object;
            }
        }
        if (!result) {
            ADD_FAILURE() << "no Result";
            return nullptr;
        }
        return static_cast<KARV_OBJECT*>(result->m_inputs[0]->create_child_object(0));
    }
};

TEST_F(AdvancedAcquisition, ACounterWithoutItsInputIsRefusedWithTheObjectAndTheInputNamed)
{
    constexpr int ADV_TAP = 2;
    ASSERT_STREQ(manager->get_session()->get_instance_at(ADV_TAP)->get_name(), "adv_tap");
    WEND_DATA_TRIGGER* data = manager->get_session()->get_trigger_at(ADV_TAP)->get_data_trigger();
    ASSERT_NE(data->get_advanced_trigger_expression(0, false), nullptr) << "the level had an expression";
    // What feeds the Result takes a counter more.
    KARV_OBJECT* counter = add_object_to_the_result(ADV_TAP);
    ASSERT_NE(counter, nullptr);
    counter->set_kind(QStringLiteral("Event Counter"));
    counter->set_name("events");

    const QString reason = refused_run_reason(ADV_TAP);
    EXPECT_TRUE(reason.endsWith(QStringLiteral("advanced level 1: the counter 'events' lacks the input it counts")))
        << reason.toStdString();
    const std::vector<MSG_RECORD> failures = posted("EKARV_RUN_FAILED");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].text, "The Run of instance 'adv_tap' failed: " + reason.toStdString());
    EXPECT_EQ(status_of(ADV_TAP)->text(), "Not compatible with the device");
}

// Every kind of object that takes inputs, left without them, and a bitwise operator left with
// one of its two: the Run's message names the object and the input, whether the device finds it
// in the expression or the editor finds what the expression cannot show, and the Status cell
// says what the device's refusals say.
TEST_F(AdvancedAcquisition, AnObjectLeftWithoutItsInputIsNamedInTheRunsMessage)
{
    constexpr int ADV_TAP = 2;
    const struct {
        const char* kind;
        bool one_input;
        const char* told;
    } cases[] = {
        {"Edge & Level Detector", false, "the edge and level detector 'lonely' lacks its input"},
        {"Bus", false, "the bus 'lonely' lacks an input"},
        {"Less Than", false, "the comparison 'lonely' lacks its first operand"},
        {"Less Than or Equal To", false, "the comparison 'lonely' lacks its first operand"},
        {"Equality", false, "the comparison 'lonely' lacks its first operand"},
        {"Inequality", false, "the comparison 'lonely' lacks its first operand"},
        {"Greater Than or Equal To", false, "the comparison 'lonely' lacks its first operand"},
        {"Greater Than", false, "the comparison 'lonely' lacks its first operand"},
        {"Bitwise Complement", false, "the bitwise complement 'lonely' lacks its input"},
        {"Bitwise And", false, "the bitwise operator 'lonely' lacks an input"},
        {"Bitwise Or", false, "the bitwise operator 'lonely' lacks an input"},
        {"Bitwise Xor", false, "the bitwise operator 'lonely' lacks an input"},
        {"Bitwise And", true, "the bitwise operator 'lonely' lacks an input"},
        {"Bitwise Xor", true, "the bitwise operator 'lonely' lacks an input"},
        {"Logical Not", false, "the logical NOT 'lonely' lacks its input"},
        {"Logical And", false, "the logical operator 'lonely' lacks an input"},
        {"Logical Or", false, "the logical operator 'lonely' lacks an input"},
        {"Logical Xor", false, "the logical operator 'lonely' lacks an input"},
        {"Reduction And", false, "the reduction operator 'lonely' lacks its input"},
        {"Reduction Or", false, "the reduction operator 'lonely' lacks its input"},
        {"Reduction Xor", false, "the reduction operator 'lonely' lacks its input"},
        {"Left Shift", false, "the shift 'lonely' lacks the input it shifts"},
        {"Right Shift", false, "the shift 'lonely' lacks the input it shifts"},
        {"Continuous Counter", false, "the counter 'lonely' lacks the input it counts"},
        {"Event Counter", false, "the counter 'lonely' lacks the input it counts"},
        {"State Counter", false, "the counter 'lonely' lacks the input it counts"},
        {"Custom Trigger HDL", false, "the custom trigger HDL 'lonely' lacks its input"},
    };
    const QByteArray session = session_dir.filePath(QStringLiteral("first_instances.lmq")).toLocal8Bit();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.one_input ? ", one input" : ""));
        // The example as it was, with one object more feeding what feeds the Result.
        ASSERT_TRUE(manager->open_document(session.constData(), nullptr, nullptr));
        manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        KARV_OBJECT* lonely = add_object_to_the_result(ADV_TAP);
        ASSERT_NE(lonely, nullptr);
        lonely->set_kind(QString::fromLatin1(c.kind));
        ASSERT_NE(lonely->get_kind(), KARV_KIND_UNKNOWN) << "the kind is set";
        lonely->set_name("lonely");
        if (c.one_input) {
            auto* value = static_cast<KARV_OBJECT*>(lonely->create_child_object(0));
            ASSERT_NE(value, nullptr);
            value->set_kind(QStringLiteral("Bus Value"));
            ASSERT_EQ(lonely->m_inputs.size(), 1);
        }

        seam.clear();
        run_once(ADV_TAP);
        QCoreApplication::processEvents();
        const std::vector<MSG_RECORD> failures = posted("EKARV_RUN_FAILED");
        ASSERT_EQ(failures.size(), 1u);
        const std::string start = "The Run of instance 'adv_tap' failed: ";
        const std::string end = std::string("advanced level 1: ") + c.told;
        EXPECT_EQ(failures[0].text.compare(0, start.size(), start), 0) << failures[0].text;
        EXPECT_TRUE(failures[0].text.size() >= end.size() &&
                    failures[0].text.compare(failures[0].text.size() - end.size(), end.size(), end) == 0)
            << failures[0].text;
        EXPECT_EQ(status_of(ADV_TAP)->text(), "Not compatible with the device");
    }
}

// The expression a saved file holds for an instance's first trigger level, read from the file's
// text; null when the level has none.
std::unique_ptr<std::string> level_expression_in_file(const QString& path, const QString& instance)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return nullptr;
    }
    QXmlStreamReader xml(&file);
    bool in_instance = false;
    bool in_trigger = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("instance")) {
            in_instance = xml.attributes().value(QLatin1String("name")) == instance;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("trigger")) {
            in_trigger = in_instance;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("trigger")) {
            in_trigger = false;
        } else if (in_trigger && xml.isStartElement() && xml.name() == QLatin1String("level") &&
                   xml.attributes().value(QLatin1String("index")) == QLatin1String("0")) {
            if (!xml.attributes().hasAttribute(QLatin1String("expression"))) {
                return nullptr;
            }
            return std::make_unique<std::string>(
                xml.attributes().value(QLatin1String("expression")).toString().toStdString());
        }
    }
    ADD_FAILURE() << "no first level of " << instance.toStdString() << " in " << path.toStdString();
    return nullptr;
}

// Save writes for the advanced level the condition of the drawing it writes, whatever the last
// Run stored: after a Run, the Bus Value deleted, a refused Run and Undo the file holds the
// example's own expression again, and a drawing that lacks an operand is written with the
// place left empty, which the device's parser reports. A script and the reopened session read
// what the file holds.
TEST_F(AdvancedAcquisition, SaveWritesTheConditionOfTheDrawingItWrites)
{
    constexpr int ADV_TAP = 2;
    enum STEP { RUN, REFUSED_RUN, DELETE_BUS_VALUE, UNDO };
    const struct {
        const char* what;
        std::vector<STEP> steps;
        const char* missing;  // what the device's parser finds missing; null: a whole condition
    } cases[] = {
        {"as opened", {}, nullptr},
        {"Run, Bus Value deleted, refused Run, Undo", {RUN, DELETE_BUS_VALUE, REFUSED_RUN, UNDO}, nullptr},
        {"Bus Value deleted, refused Run, Undo", {DELETE_BUS_VALUE, REFUSED_RUN, UNDO}, nullptr},
        {"Bus Value deleted", {DELETE_BUS_VALUE}, "lacks its second operand"},
        {"Run, Bus Value deleted", {RUN, DELETE_BUS_VALUE}, "lacks its second operand"},
    };
    const QString example = session_dir.filePath(QStringLiteral("first_instances.lmq"));
    const std::unique_ptr<std::string> original = level_expression_in_file(example, QStringLiteral("adv_tap"));
    ASSERT_NE(original, nullptr);
    CRUM_ADVANCED_TRIGGER_FACTORY device_parser;
    ASSERT_TRUE(device_parser.parse(original->c_str())) << *original;
    int saves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(manager->open_document(example.toLocal8Bit().constData(), nullptr, nullptr));
        manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        manager->set_instance(ADV_TAP);
        KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
        layout->on_update(nullptr, 0x10000040);
        QTabWidget* tabs = layout->get_data_setup_tab_widget(-1);
        ASSERT_TRUE(tabs != nullptr && tabs->count() == 3) << "the advanced level's tab";
        tabs->setCurrentIndex(2);
        KARV_OBJECT_WIDGET* canvas = layout->get_object_widget();
        ASSERT_NE(canvas, nullptr);
        // The canvas shows the level of the instance just opened.
        canvas->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
        KARV_TRIGGER_OBJECT* level = manager->get_advanced_trigger_root();
        ASSERT_NE(level, nullptr);
        for (STEP step : c.steps) {
            switch (step) {
            case RUN:
                seam.clear();
                run_once(ADV_TAP);
                EXPECT_TRUE(posted("EKARV_RUN_FAILED").empty());
                break;
            case REFUSED_RUN:
                EXPECT_TRUE(refused_run_reason(ADV_TAP).endsWith(QStringLiteral("lacks its second operand")));
                break;
            case DELETE_BUS_VALUE: {
                KARV_OBJECT* value = nullptr;
                for (KARV_OBJECT* object : level->m_objects) {
                    if (object->get_kind() == KARV_KIND_CONSTANT_BUS_VALUE ||
                        object->get_kind() == KARV_KIND_VARIABLE_BUS_VALUE) {
                        value = object;
                    }
                }
                ASSERT_NE(value, nullptr) << "the Bus Value";
                canvas->select_only(value);
                canvas->on_edit_delete();
                break;
            }
            case UNDO:
                canvas->on_edit_undo();
                break;
            }
        }
        const QString saved = session_dir.filePath(QStringLiteral("saved_%1.lmq").arg(++saves));
        ASSERT_TRUE(manager->save_document(saved.toLocal8Bit().constData()));
        const std::unique_ptr<std::string> written = level_expression_in_file(saved, QStringLiteral("adv_tap"));
        ASSERT_NE(written, nullptr);
        if (c.missing == nullptr) {
            EXPECT_EQ(*written, *original);
        } else {
            EXPECT_FALSE(device_parser.parse(written->c_str())) << *written;
            EXPECT_NE(device_parser.get_error().missing_input.find(c.missing), std::string::npos)
                << device_parser.get_error().missing_input;
        }
        // A script reads the level's expression as the file holds it.
        WEND_DATA_INSTANCE* instance = manager->get_session()->get_instance_at(ADV_TAP)->get_data_instance();
        WEND_DATA_SIGNAL_SET* set = instance->get_global_signal_set();
        QString script;
        manager->get_trigger_expression(&script, instance->get_name(), set->get_name(),
                                        set->get_trigger_at(0)->get_name());
        EXPECT_TRUE(script.contains(QString::fromStdString(*written))) << script.toStdString();
        // And so does the session opened from the file.
        ASSERT_TRUE(manager->open_document(saved.toLocal8Bit().constData(), nullptr, nullptr));
        const char* reopened =
            manager->get_session()->get_trigger_at(ADV_TAP)->get_data_trigger()->get_advanced_trigger_expression(0);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(std::string(reopened), *written);
    }
}

// A session of another version whose advanced object has a kind this version does not know:
// opening warns with the instance, the level, the object and the kind, the Run is refused by
// the editor naming the object (the device is not asked), and saving keeps the kind's name.
TEST_F(AdvancedAcquisition, AnObjectOfAnUnknownKindIsToldAtOpeningAndRefusesTheRun)
{
    constexpr int ADV_TAP = 2;
    // The example with one kind's name changed; the object sits at left 270, top 160 in it.
    const QString path = session_dir.filePath(QStringLiteral("unknown_kind.lmq"));
    {
        QFile example(QFile::decodeName(EXAMPLE_SESSION));
        ASSERT_TRUE(example.open(QIODevice::ReadOnly));
        QByteArray text = example.readAll();
        const QByteArray known("<attribute name=\"type\" value=\"Logical Operator\"/>");
        ASSERT_EQ(text.count(known), 1);
        const int at = text.indexOf(known);
        ASSERT_TRUE(text.lastIndexOf("<attribute name=\"top\" value=\"160\"/>", at) > text.lastIndexOf("<object", at));
        ASSERT_TRUE(text.lastIndexOf("<attribute name=\"left\" value=\"270\"/>", at) > text.lastIndexOf("<object", at));
        text.replace(known, "<attribute name=\"type\" value=\"Logical Operatxr\"/>");
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        ASSERT_EQ(copy.write(text), text.size());
    }
    seam.clear();
    ASSERT_TRUE(manager->open_document(path.toLocal8Bit().constData(), nullptr, nullptr));
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    pane->on_update(nullptr, KARV_HINT_INSTANCE);
    ASSERT_STREQ(manager->get_session()->get_instance_at(ADV_TAP)->get_name(), "adv_tap");
    const std::string told = "the unnamed object at (270, 160) has the kind \"Logical Operatxr\", which this "
                             "version does not know";
    const std::vector<MSG_RECORD> warnings = posted("WKARV_UNKNOWN_OBJECT_KIND");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, MSG_KIND_WARNING);
    EXPECT_EQ(warnings[0].text, "Instance 'adv_tap', trigger level 1: " + told +
                                    "; the level cannot run until the object is given a kind");

    seam.clear();
    statuses.events.clear();
    const int logs = log_count(ADV_TAP);
    run_once(ADV_TAP);
    QCoreApplication::processEvents();
    const std::vector<MSG_RECORD> failures = posted("EKARV_RUN_FAILED");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].text, "The Run of instance 'adv_tap' failed: trigger level 1: " + told);
    EXPECT_EQ(pane->get_status_field()->text(),
              "Run of adv_tap failed: correct what the Messages pane says, then run again");
    EXPECT_TRUE(statuses.events.empty()) << "the device was asked";
    EXPECT_EQ(log_count(ADV_TAP), logs);
    // The cell says what the device's refusals say.
    EXPECT_EQ(status_of(ADV_TAP)->text(), "Not compatible with the device");

    // Save As, after the refused Run: the object keeps the kind the file named, and the level
    // the expression the file stored, which no drawing holding that object can give. Opened
    // again, the session warns as before.
    auto stored_expression = [](const QByteArray& file) {
        std::string error;
        std::unique_ptr<WEND_DATA_SESSION> data = WEND_FILE_READER::read_file(QString::fromLocal8Bit(file), &error);
        EXPECT_NE(data, nullptr) << error;
        const char* text = data ? data->find_instance("adv_tap")
                                      ->get_global_signal_set()
                                      ->get_global_trigger()
                                      ->get_advanced_trigger_expression(0)
                                : nullptr;
        return std::string(text ? text : "(none)");
    };
    const std::string read = stored_expression(path.toLocal8Bit());
    ASSERT_NE(read, "");
    ASSERT_NE(read, "(none)");
    const QByteArray saved = session_dir.filePath(QStringLiteral("saved.lmq")).toLocal8Bit();
    ASSERT_TRUE(manager->save_document(saved.constData()));
    QFile written(QString::fromLocal8Bit(saved));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().count("<attribute name=\"type\" value=\"Logical Operatxr\"/>"), 1);
    EXPECT_EQ(stored_expression(saved), read);
    seam.clear();
    ASSERT_TRUE(manager->open_document(saved.constData(), nullptr, nullptr));
    pane->on_update(nullptr, KARV_HINT_INSTANCE);
    const std::vector<MSG_RECORD> reopened = posted("WKARV_UNKNOWN_OBJECT_KIND");
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].text, warnings[0].text);
    // Saved again as opened, it keeps the expression still.
    const QByteArray again = session_dir.filePath(QStringLiteral("again.lmq")).toLocal8Bit();
    ASSERT_TRUE(manager->save_document(again.constData()));
    EXPECT_EQ(stored_expression(again), read);

    // A drawing the user changed is written as it now stands.
    ASSERT_NE(add_object_to_the_result(ADV_TAP), nullptr);
    auto* level =
        dynamic_cast<KARV_TRIGGER_OBJECT*>(manager->get_session()->get_trigger_at(ADV_TAP)->get_trigger_object(0));
    ASSERT_NE(level, nullptr);
    std::string now;
    level->get_equation(now, manager->get_session()->get_data_session()->get_mnemonics(),
                        manager->get_session()->get_trigger_at(ADV_TAP), 1, false);
    const QByteArray changed = session_dir.filePath(QStringLiteral("changed.lmq")).toLocal8Bit();
    ASSERT_TRUE(manager->save_document(changed.constData()));
    EXPECT_EQ(stored_expression(changed), now);
    EXPECT_NE(stored_expression(changed), read);
}

// Refused, or stopped before its trigger: the Data Log is as it was and nothing is undone.
TEST_F(Acquisition, ARunThatCapturesNothingLeavesNoLogAndNoUndoStep)
{
    WEND_TX_SESSION* session = manager->get_session();
    WEND_TX_INSTANCE* owner = session->get_instance_at(DEMO_TAP);
    const bool could_undo = session->can_undo(owner);
    WEND_DATA_LOG* shown = manager->get_data_log();
    ASSERT_NE(shown, nullptr);
    const int before = log_count(DEMO_TAP);
    for (const CAPTURELESS& c : captureless_runs()) {
        SCOPED_TRACE(c.what);
        run_capturing_nothing(c, DEMO_TAP, [&] {
            EXPECT_EQ(log_count(DEMO_TAP), before + 1) << "the run fills a log of its own meanwhile";
        });
        EXPECT_EQ(log_count(DEMO_TAP), before);
        EXPECT_EQ(manager->get_data_log(), shown);
        EXPECT_EQ(session->can_undo(owner), could_undo);
    }
}

// With automatic logging off a capture waits in the temporary log until the user keeps it: a
// later Run that captures nothing leaves it there, as the instance showed it, and leaves an
// unmodified session unmodified.
TEST_F(Acquisition, ARunThatCapturesNothingKeepsTheTemporaryLogsCaptureAndTheModifiedMark)
{
    WEND_TX_SESSION* session = manager->get_session();
    session->set_gui_logging(false);
    manager->set_instance(DEMO_TAP);
    // A Run that captures: the temporary log it fills.
    auto capture = [&] {
        run_once(DEMO_TAP);
        QCoreApplication::processEvents();
        return session->get_instance_at(DEMO_TAP)->get_data_instance()->find_temp_log(false);
    };
    WEND_DATA_LOG* temp = capture();
    ASSERT_NE(temp, nullptr);
    ASSERT_EQ(manager->get_data_log(), temp);
    ASSERT_TRUE(temp->is_data_available(true));
    const auto captured = bits_of(temp);
    const int depth = temp->get_data_sample_depth();
    const int trigger = temp->get_data_trigger_position();
    ASSERT_GT(depth, 0);
    const int logs = log_count(DEMO_TAP);
    session->set_modified(false);
    manager->update_modified_flag();
    ASSERT_FALSE(manager->is_modified_mirror());
    for (const CAPTURELESS& c : captureless_runs()) {
        SCOPED_TRACE(c.what);
        run_capturing_nothing(c, DEMO_TAP);
        EXPECT_EQ(manager->get_data_log(), temp);
        ASSERT_TRUE(temp->is_data_available(true));
        EXPECT_EQ(temp->get_data_sample_depth(), depth);
        EXPECT_EQ(temp->get_data_trigger_position(), trigger);
        EXPECT_EQ(bits_of(temp), captured);
        EXPECT_EQ(log_count(DEMO_TAP), logs);
        EXPECT_FALSE(session->is_modified());
        EXPECT_FALSE(manager->is_modified_mirror());
    }
    // A kept log shown before the Run is shown again after it.
    manager->save_to_log();
    WEND_DATA_LOG* kept = manager->get_data_log();
    ASSERT_EQ(kept, last_log(DEMO_TAP));
    set_faults([](JESP_ENVIRONMENT::FAULTS& f) { f.error_value = 7; });
    run_once(DEMO_TAP);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->get_data_log(), kept);
    EXPECT_EQ(bits_of(kept), captured);

    // The next capture replaces the temporary log's.
    set_faults([](JESP_ENVIRONMENT::FAULTS&) {});
    WEND_DATA_LOG* next = capture();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(manager->get_data_log(), next);
    EXPECT_TRUE(next->is_data_available(true));
    EXPECT_EQ(next->get_data_sample_depth(), depth);
}

// With automatic logging on, a Run that captures nothing leaves an unmodified session
// unmodified, and a modified one modified.
TEST_F(Acquisition, ARunThatCapturesNothingLeavesTheModifiedMarkAsItWas)
{
    WEND_TX_SESSION* session = manager->get_session();
    ASSERT_TRUE(session->is_gui_logging_enabled());
    set_faults([](JESP_ENVIRONMENT::FAULTS& f) { f.error_value = 7; });
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        session->set_modified(modified);
        manager->update_modified_flag();
        run_once(DEMO_TAP);
        QCoreApplication::processEvents();
        EXPECT_EQ(session->is_modified(), modified);
        EXPECT_EQ(manager->is_modified_mirror(), modified);
    }
}

// Run with automatic logging off and on, after a Save: the title's mark and closing's question
// follow exactly whether the text a save writes differs from the file. Logging off, the first
// Run shows the temporary log, which no save writes, in place of the log the file chose.
TEST_F(Acquisition, ARunMarksTheDocumentExactlyWhenItChangesWhatASaveWrites)
{
    WEND_TX_SESSION* session = manager->get_session();
    const QString file = session_dir.filePath(QStringLiteral("marked.lmq"));
    const QString scratch = session_dir.filePath(QStringLiteral("now.lmq"));
    WEND_DATA_INSTANCE* demo = session->get_instance_at(DEMO_TAP)->get_data_instance();
    enum STEP { RUN, CAPTURELESS_RUN };
    const struct {
        bool logging;
        std::vector<std::pair<STEP, bool>> steps;  // each Run after a Save, and whether the text then differs
    } rows[] = {
        {false, {{RUN, true}, {RUN, false}, {CAPTURELESS_RUN, false}}},
        {true, {{RUN, true}, {RUN, true}, {CAPTURELESS_RUN, false}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.logging ? "logging on" : "logging off");
        ASSERT_TRUE(manager->open_document(session_dir.filePath(QStringLiteral("first_instances.lmq")).toLocal8Bit().constData(),
                                           nullptr, nullptr));
        session = manager->get_session();
        demo = session->get_instance_at(DEMO_TAP)->get_data_instance();
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        ASSERT_NE(demo->get_chosen_log(false), nullptr) << "the file chooses demo_tap's log";
        session->set_gui_logging(row.logging);
        int step = 0;
        for (const auto& [kind, differs] : row.steps) {
            SCOPED_TRACE(step++);
            set_faults([](JESP_ENVIRONMENT::FAULTS&) {});
            ASSERT_TRUE(manager->save_document(file.toLocal8Bit().constData()));
            manager->update_modified_flag();
            ASSERT_FALSE(karv_differs_from_file(session, file, scratch));
            ASSERT_FALSE(manager->is_modified_mirror());
            if (kind == RUN) {
                run_once(DEMO_TAP);
                QCoreApplication::processEvents();
            } else {
                run_capturing_nothing(captureless_runs().front(), DEMO_TAP);
            }
            EXPECT_EQ(karv_differs_from_file(session, file, scratch), differs);
            EXPECT_EQ(session->is_modified(), differs);
            EXPECT_EQ(manager->is_modified_mirror(), differs);
        }
    }
}

// The trigger in of flow_tap names demo_tap: renaming demo_tap carries it along in one undo
// step, and flow_tap's Run still finds it.
TEST_F(Acquisition, RenamingAnInstanceCarriesEveryTriggerInThatNamesIt)
{
    WEND_DATA_SESSION* data = manager->get_session()->get_data_session();
    WEND_DATA_TRIGGER* flow = data->find_instance("flow_tap")->get_global_signal_set()->get_global_trigger();
    WEND_DATA_TRIGGER* demo = data->find_instance("demo_tap")->get_global_signal_set()->get_global_trigger();
    WEND_DATA_TRIGGER_IN& in = flow->get_trigger_in();
    in.enabled = true;
    in.source = WEND_TRIGGER_IO_INSTANCE;
    in.instance_name = "demo_tap";
    in.condition = WEND_CTYPE_ACTIVE_HIGH;
    demo->get_trigger_out().enabled = true;
    // Another trigger in that names someone else stays as it is.
    WEND_DATA_TRIGGER_IN& other = demo->get_trigger_in();
    other.instance_name = "flow_tap";

    manager->set_instance(DEMO_TAP);
    row_of(DEMO_TAP)->setText(QStringLiteral("renamed_tap"));
    EXPECT_STREQ(data->get_instance_at(DEMO_TAP)->get_name(), "renamed_tap");
    EXPECT_EQ(in.instance_name, "renamed_tap");
    EXPECT_EQ(other.instance_name, "flow_tap");

    statuses.events.clear();
    select_instance(FLOW_TAP);
    pane->on_tools_go();
    // Past the planning that refuses a trigger in of no instance: the device waits or captures.
    ASSERT_TRUE(karv_wait_until("the device to wait for its trigger, capture or end", [&] { return statuses.count(0x2000) + statuses.count(0x8000) > 0 || idle(); }));
    pane->on_tools_stop();
    ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
    EXPECT_EQ(statuses.count(0x80000), 0);

    manager->set_instance(DEMO_TAP);
    manager->on_edit_undo();
    EXPECT_STREQ(data->get_instance_at(DEMO_TAP)->get_name(), "demo_tap");
    EXPECT_EQ(in.instance_name, "demo_tap");
    manager->on_edit_redo();
    EXPECT_STREQ(data->get_instance_at(DEMO_TAP)->get_name(), "renamed_tap");
    EXPECT_EQ(in.instance_name, "renamed_tap");
}

// A comparison value its bus cannot hold: named when the session opens (which it still does),
// and refused by the setters every dialog and script goes through.
TEST_F(Acquisition, AComparisonValueBeyondItsBusIsWarnedAtOpenAndRefusedBySetting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = karv_session_with_first_instances(EXAMPLE_SESSION, 1, dir);
    std::string bus;
    int width = 0;
    {
        WEND_DATA_MANAGER* data = WEND_DATA_MANAGER::get_data_repository_manager();
        WEND_DATA_SESSION* session = data->open_session(path.constData());
        ASSERT_NE(session, nullptr);
        WEND_DATA_TRIGGER* trigger = session->get_instance_at(0)->get_global_signal_set()->get_global_trigger();
        std::vector<WEND_DATA_NODE> rows = trigger->get_nodes().rows();
        // A bus narrow enough that one past its largest value is still an int.
        for (size_t r = 0; r < rows.size() && bus.empty(); ++r) {
            if (rows[r].group && trigger->get_nodes().bus_width(static_cast<int>(r)) < 30) {
                bus = rows[r].name;
                width = trigger->get_nodes().bus_width(static_cast<int>(r));
                WEND_DATA_NODE_COMPARISON& c = rows[r].conditions[0].comparison[0];
                c.enabled = true;
                c.operand_a = WEND_CTYPE_COMPARE_EQUAL_TO;
                c.operand_b = WEND_CTYPE_COMPARE_TRUE;
                c.value_a = 1 << width;
            }
        }
        ASSERT_FALSE(bus.empty());
        ASSERT_LT(width, 30);
        ASSERT_TRUE(trigger->get_nodes().set_rows(rows));
        std::string error;
        ASSERT_TRUE(WEND_FILE_WRITER::write_file(*session, path.constData(), &error)) << error;
        data->close_session(session);
    }
    seam.clear();
    ASSERT_TRUE(manager->open_document(path.constData(), nullptr, nullptr));
    const std::vector<MSG_RECORD> warnings = posted("WKARV_COMPARISON_VALUE_DOES_NOT_FIT");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, MSG_KIND_WARNING);
    EXPECT_EQ(warnings[0].text, "Instance 'demo_tap', trigger level 1, node '" + bus + "': the comparison value " +
                                    std::to_string(1 << width) + " does not fit the bus's " + std::to_string(width) +
                                    " bits; the device refuses to run the trigger until the value is changed");
    ASSERT_EQ(manager->get_session()->get_num_instances(), 1);

    manager->set_instance(0);
    WEND_TX_TRIGGER* trigger = manager->get_session()->get_trigger_at(0, false);
    int row = -1;
    for (int r = 0; r < trigger->get_node_count() && row < 0; ++r) {
        if (trigger->get_node_list()->at(r).name == bus) {
            row = r;
        }
    }
    ASSERT_GE(row, 0);
    const int max = (1 << width) - 1;
    for (int level : {0, -3}) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(manager->set_comparison_trigger_value(row, level, 1, max, -1));
        EXPECT_FALSE(manager->set_comparison_trigger_value(row, level, 1, max + 1, -1));
        EXPECT_FALSE(manager->set_comparison_trigger_value(row, level, 2, -1, -1));
        EXPECT_EQ(manager->get_comparison_value(row, level, 1, -1), max);
    }
}

namespace {


// A left click on the widget, with the modifiers held.
void click_at(QWidget* widget, const QPoint& at, Qt::KeyboardModifiers modifiers)
{
    const QPoint global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(widget, &release);
    QCoreApplication::processEvents();
}

// The enable switches lock together while any instance acquires, and while the shown instance
// is a generated one; a click on a locked switch changes nothing, on a free one it switches.
TEST_F(Acquisition, TheEnableSwitchesLockTogetherWhileAnythingRunsOrTheShownInstanceIsGenerated)
{
    frame->show();
    QCoreApplication::processEvents();
    QTreeView* table = pane->get_table();
    // A click on the instance's switch; whether the instance is enabled afterwards.
    auto click_switch = [&](int instance) {
        const QModelIndex cell = pane->get_model()->index(row_of(instance)->row(), 2);
        table->scrollTo(cell);
        const QRect rect = table->visualRect(cell);
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.rect = rect;
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
        click_at(table->viewport(), box.center(), Qt::NoModifier);
        QCoreApplication::processEvents();
        return manager->instance_is_enabled(instance);
    };
    auto switches_free = [&] {
        std::vector<bool> free;
        for (int i : {DEMO_TAP, FLOW_TAP}) {
            free.push_back(pane->get_model()->index(row_of(i)->row(), 2).flags().testFlag(Qt::ItemIsEnabled));
        }
        return free;
    };
    WEND_DATA_NODE_INFO* shown_info =
        manager->get_session()->get_instance_at(DEMO_TAP)->get_data_instance()->get_node_info();
    const int kind = shown_info->get_kind();
    struct STEP {
        const char* what;
        std::function<void()> act;
        bool free;
    };
    const std::vector<STEP> steps = {
        {"nothing runs", [] {}, true},
        {"flow_tap runs until stopped",
         [&] {
             set_faults([](JESP_ENVIRONMENT::FAULTS& f) { f.no_clock = true; });
             select_instance(FLOW_TAP);
             pane->on_tools_go();
             ASSERT_TRUE(karv_wait_until("flow_tap to wait for its clock",
                                    [&] { return status_of(FLOW_TAP)->text() == "Waiting for clock"; }));
         },
         false},
        {"flow_tap stopped",
         [&] {
             pane->on_tools_stop();
             ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
             QCoreApplication::processEvents();
             set_faults([](JESP_ENVIRONMENT::FAULTS&) {});
         },
         true},
        {"the shown instance generated",
         [&] {
             shown_info->set_kind(2);
             pane->on_update(nullptr, KARV_HINT_INSTANCE);
         },
         false},
        {"a run of flow_tap ended beside it",
         [&] {
             run_once(FLOW_TAP);
             QCoreApplication::processEvents();
         },
         false},
        {"the shown instance as it was",
         [&] {
             shown_info->set_kind(kind);
             pane->on_update(nullptr, KARV_HINT_INSTANCE);
         },
         true},
    };
    for (const STEP& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(switches_free(), std::vector<bool>(2, step.free));
        EXPECT_EQ(click_switch(DEMO_TAP), !step.free);
        if (step.free) {
            EXPECT_TRUE(click_switch(DEMO_TAP));
        }
        EXPECT_TRUE(manager->instance_is_enabled(DEMO_TAP));
    }
}

class PowerUpCapture : public Acquisition {
protected:
    void SetUp() override
    {
        Acquisition::SetUp();
        ASSERT_TRUE(manager->enable_powerup_trigger(DEMO_TAP, true));
        manager->update_all_views(nullptr, 0x10000070);
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        // A falling edge of uart_tx in the power-up grid (the power-up view is the shown one).
        ASSERT_EQ(manager->get_current_instance_index(), DEMO_TAP + 1);
        WEND_TX_TRIGGER* power_up = manager->get_session()->get_trigger_at(DEMO_TAP + 1);
        int row = -1;
        for (int r = 0; r < power_up->get_node_count(); ++r) {
            if (QByteArray(power_up->get_node_name(r)) == "uart_tx") {
                row = r;
            }
        }
        ASSERT_GE(row, 0);
        manager->begin_action(-1);
        ASSERT_TRUE(manager->set_trigger(row, 0, WEND_CTYPE_FALLING_EDGE, -1));
        manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
        child = row_of(DEMO_TAP)->child(0);
        ASSERT_NE(child, nullptr);
        jtag = frame->findChild<KARV_JTAG_WIDGET*>();
        ASSERT_NE(jtag, nullptr);
    }
    // Program Device of the JTAG pane with the example's programming file, to the end of
    // the power-up capture.
    void program_device() { program_file(DEMO_DIR "/demo.glm"); }
    // The same with another programming file.
    void program_file(const QByteArray& path)
    {
        manager->get_session()->set_glm_file_name(path.constData());
        jtag->on_update(nullptr, 0x20000020);
        ASSERT_TRUE(jtag->get_program_button()->isEnabled());
        jtag->get_program_button()->click();
        ASSERT_TRUE(karv_wait_until("the JTAG pane to finish programming", [&] { return !jtag->is_busy(); }));
        ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
        QCoreApplication::processEvents();
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
    }
    WEND_DATA_LOG* power_up_log() { return manager->get_session()->get_log_at(DEMO_TAP + 1); }

    QStandardItem* child = nullptr;
    KARV_JTAG_WIDGET* jtag = nullptr;
};

TEST_F(PowerUpCapture, ProgramDeviceCapturesFromTheFirstSampleAndReadDataGivesThePowerUpLog)
{
    QStringList walk;
    QObject::connect(pane->get_model(), &QStandardItemModel::itemChanged, [&](QStandardItem* item) {
        if (item->column() == 1 && item->parent() == nullptr && item->row() == row_of(DEMO_TAP)->row() &&
            (walk.isEmpty() || walk.last() != item->text())) {
            walk << item->text();
        }
    });
    const int logs_before = log_count(DEMO_TAP);
    program_device();
    EXPECT_EQ(walk, QStringList({"Acquiring power-up pre-trigger data", "Waiting for power-up trigger",
                                 "Acquiring power-up post-trigger data", "Offloading acquired power-up data",
                                 "Not running"}));
    // Kept on the device: programming makes no log.
    EXPECT_EQ(log_count(DEMO_TAP), logs_before);

    select({child});
    pane->on_tools_data();
    QCoreApplication::processEvents();
    ASSERT_EQ(log_count(DEMO_TAP), logs_before + 1);
    WEND_DATA_LOG* log = last_log(DEMO_TAP);
    EXPECT_EQ(power_up_log(), log);
    EXPECT_TRUE(log->is_power_up_trigger());
    ASSERT_TRUE(log->is_data_available(true));
    // The power-up view shows it.
    EXPECT_EQ(manager->get_current_instance_index(), DEMO_TAP + 1);
    EXPECT_EQ(manager->get_data_log(), log);

    WEND_DATA_SIGNAL_SET* set = manager->get_session()->get_instance_at(DEMO_TAP)->get_data_instance()->get_global_signal_set();
    const int depth = log->get_data_sample_depth();
    const auto record = design_record(set, depth);
    const std::vector<char>& tx = record.at("uart_tx");
    int edge = -1;
    for (int s = 1; s < depth && edge < 0; ++s) {
        if (tx[s - 1] && !tx[s]) {
            edge = s;
        }
    }
    ASSERT_GT(edge, 0);
    // The window from the design's first sample: the reset values are there.
    auto check = [&](const WEND_DATA_LOG* capture) {
        EXPECT_EQ(capture->get_data_trigger_position(), edge);
        const std::map<std::string, int> wires = wires_of(
            manager->get_session()->get_instance_at(DEMO_TAP)->get_data_instance()->get_global_signal_set());
        ASSERT_EQ(wires.size(), record.size());
        for (const auto& wire : wires) {
            for (int s = 0; s < depth; ++s) {
                ASSERT_EQ(capture->get_bit(wire.second, s), record.at(wire.first)[s] != 0) << wire.first << " at " << s;
            }
        }
    };
    check(log);

    // Saved and opened again: the same log, still the power-up view's.
    const QByteArray name = log->get_name();
    const QByteArray saved = session_dir.filePath(QStringLiteral("saved.lmq")).toLocal8Bit();
    ASSERT_TRUE(manager->save_document(saved.constData()));
    ASSERT_TRUE(manager->open_document(saved.constData(), nullptr, nullptr));
    WEND_DATA_LOG* reopened = power_up_log();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->is_power_up_trigger());
    EXPECT_EQ(QByteArray(reopened->get_name()), name);
    check(reopened);
}

TEST_F(PowerUpCapture, AnInstanceWithoutPowerUpTriggerIsProgrammedAsBefore)
{
    ASSERT_TRUE(manager->enable_powerup_trigger(DEMO_TAP, false));
    pane->on_update(nullptr, KARV_HINT_INSTANCE);
    statuses.events.clear();
    program_device();
    EXPECT_TRUE(statuses.events.empty());
    EXPECT_EQ(status_of(DEMO_TAP)->text(), "Not running");
    EXPECT_FALSE(JESP_CONTROL::has_power_up_capture(
        manager->get_session()->get_instance_at(DEMO_TAP)->get_data_instance()));
}

TEST_F(PowerUpCapture, AClickOnThePowerUpRowShowsItsViewAfterARunMovedAway)
{
    select({child});
    pane->on_tools_go();
    ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
    QCoreApplication::processEvents();
    // The normal capture took the view to the instance; the power-up row no longer looks shown.
    ASSERT_EQ(manager->get_current_instance_index(), DEMO_TAP);
    EXPECT_NE(child->background().color(), QColor(153, 204, 255));
    ASSERT_TRUE(pane->get_table()->selectionModel()->isRowSelected(child->row(), row_of(DEMO_TAP)->index()));

    frame->show();
    QCoreApplication::processEvents();
    pane->get_table()->scrollTo(child->index());
    QWidget* viewport = pane->get_table()->viewport();
    const QPoint at = pane->get_table()->visualRect(child->index()).center();
    // A click with Ctrl picks rows for the commands only.
    click_at(viewport, at, Qt::ControlModifier);
    EXPECT_EQ(manager->get_current_instance_index(), DEMO_TAP);
    select({child});
    click_at(viewport, at, Qt::NoModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->get_current_instance_index(), DEMO_TAP + 1);
    EXPECT_EQ(child->background().color(), QColor(153, 204, 255));
    // A plain click on an instance row still only selects it.
    click_at(viewport, pane->get_table()->visualRect(row_of(FLOW_TAP + 1)->index()).center(), Qt::NoModifier);
    EXPECT_EQ(manager->get_current_instance_index(), DEMO_TAP + 1);

    // A double-click on the power-up row shows its view once, though its first click shows it.
    manager->set_instance(DEMO_TAP);
    pane->on_update(nullptr, KARV_HINT_INSTANCE);
    select({child});
    HINT_RECORDER hints(manager);
    const QPoint child_at = pane->get_table()->visualRect(child->index()).center();
    const QPoint global = viewport->mapToGlobal(child_at);
    click_at(viewport, child_at, Qt::NoModifier);
    QMouseEvent twice(QEvent::MouseButtonDblClick, child_at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    QMouseEvent release(QEvent::MouseButtonRelease, child_at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->get_current_instance_index(), DEMO_TAP + 1);
    const HINTS seen = hints.take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0x10000040u), 1);
    // A double-click on it once shown still does what a double-click does.
    pane->on_double_clicked(child->index());
    EXPECT_EQ(hints.take(), (HINTS{0x10000040u, 0x20000001u}));
}

// Where in the design's run a capture's first sample lies: the first offset at which every
// data row equals the design's own record; -1 when there is none.
int offset_in_record(const WEND_DATA_LOG* log, WEND_DATA_SIGNAL_SET* set)
{
    constexpr int RECORDED = 1 << 15;
    const std::map<std::string, std::vector<char>> record = design_record(set, RECORDED);
    const std::map<std::string, int> wires = wires_of(set);
    const int depth = log->get_data_sample_depth();
    if (wires.size() != record.size() || depth <= 0) {
        return -1;
    }
    std::vector<std::pair<const std::vector<char>*, std::vector<char>>> rows;
    for (const auto& wire : wires) {
        std::vector<char> bits(static_cast<size_t>(depth));
        log->read_bits(wire.second, 0, depth, bits.data());
        for (char& b : bits) {
            b = b ? 1 : 0;
        }
        rows.emplace_back(&record.at(wire.first), bits);
    }
    for (int o = 0; o + depth <= RECORDED; ++o) {
        const bool same = std::all_of(rows.begin(), rows.end(), [&](const auto& row) {
            return std::equal(row.second.begin(), row.second.end(), row.first->begin() + o);
        });
        if (same) {
            return o;
        }
    }
    return -1;
}

// A power-up capture kept on the device is read after Save As and reopen in the same program,
// as after a rename: the samples are the design's own record from its first sample.
TEST_F(PowerUpCapture, AKeptCaptureIsReadAfterSaveAsAndReopenAsAfterARename)
{
    program_device();
    for (const char* how : {"rename", "Save As and reopen"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "rename") {
            manager->rename_instance_set("demo_y", manager->get_instance_name_at(DEMO_TAP, nullptr));
        } else {
            const QByteArray saved = session_dir.filePath(QStringLiteral("saved_as.lmq")).toLocal8Bit();
            ASSERT_TRUE(manager->save_document(saved.constData()));
            ASSERT_TRUE(manager->open_document(saved.constData(), nullptr, nullptr));
        }
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        seam.clear();
        const int logs_before = log_count(DEMO_TAP);
        select({row_of(DEMO_TAP)->child(0)});
        pane->on_tools_data();
        QCoreApplication::processEvents();
        EXPECT_TRUE(posted("EKARV_NO_CAPTURE_TO_READ").empty());
        ASSERT_EQ(log_count(DEMO_TAP), logs_before + 1);
        WEND_DATA_LOG* log = last_log(DEMO_TAP);
        ASSERT_TRUE(log->is_power_up_trigger());
        ASSERT_TRUE(log->is_data_available(true));
        WEND_DATA_SIGNAL_SET* set = manager->get_session()->get_instance_at(DEMO_TAP)->get_data_instance()->get_global_signal_set();
        const int depth = log->get_data_sample_depth();
        const auto record = design_record(set, depth);
        const std::map<std::string, int> wires = wires_of(set);
        ASSERT_EQ(wires.size(), record.size());
        for (const auto& wire : wires) {
            for (int s = 0; s < depth; ++s) {
                ASSERT_EQ(log->get_bit(wire.second, s), record.at(wire.first)[s] != 0) << wire.first << " at " << s;
            }
        }
    }
}

// Programming files that hold some of the session's instances, written as the example's
// generator writes demo.glm: each instance's node word and its trigger's CRC.
class ProgrammedFiles : public PowerUpCapture {
protected:
    FENW_INSTANCE_KEY key_of(int instance)
    {
        WEND_DATA_INSTANCE* data = manager->get_session()->get_instance_at(instance)->get_data_instance();
        return {JESP_CONTROL_NODES_SCAN::node_word(*data->get_node_info()),
                manager->get_session()->get_trigger_at(instance)->get_data_trigger()->get_crc_value(false)};
    }
    QByteArray write_file(const char* name, const std::vector<FENW_INSTANCE_KEY>& keys)
    {
        const QByteArray path = session_dir.filePath(QString::fromLatin1(name)).toLocal8Bit();
        std::string error;
        EXPECT_TRUE(fenw_write_programming_file(FIO_PATH(path.toStdString()), "demo", keys, &error)) << error;
        return path;
    }
    // flow_tap follows demo_tap's power-up view entry.
    static constexpr int FLOW = FLOW_TAP + 1;
    std::vector<MSG_RECORD> errors() const
    {
        std::vector<MSG_RECORD> out;
        for (const MSG_RECORD& r : seam.get_posted()) {
            if (r.kind == MSG_KIND_ERROR) {
                out.push_back(r);
            }
        }
        return out;
    }
    WEND_DATA_SIGNAL_SET* set_of(int instance)
    {
        return manager->get_session()->get_instance_at(instance)->get_data_instance()->get_global_signal_set();
    }
    // The simulated device's own record.
    static JESP_ENVIRONMENT::DEVICE device()
    {
        JESP_ENVIRONMENT::DEVICE d;
        EXPECT_TRUE(JESP_ENVIRONMENT::find_device(JESP_ENVIRONMENT::DEFAULT_HARDWARE, JESP_ENVIRONMENT::DEFAULT_DEVICE, &d));
        return d;
    }
    // Run, or Read Data, of the instance's own row to its end (right_after runs as soon as it
    // is asked for). An instance the device holds gets a log whose every sample is the
    // design's; one it does not hold gets none, the Status cell "Instance not found" and one
    // line naming the instance and why.
    void run_or_read(int instance, bool read, bool on_device, const std::string& why,
                     const std::function<void()>& right_after = {})
    {
        const std::string name = manager->get_instance_name_at(instance, nullptr);
        seam.clear();
        const int before = log_count(instance);
        select_instance(instance);
        if (read) {
            pane->on_tools_data();
        } else {
            pane->on_tools_go();
        }
        if (right_after) {
            right_after();
        }
        ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
        QCoreApplication::processEvents();
        if (!on_device) {
            EXPECT_EQ(log_count(instance), before) << "nothing captured, no log";
            EXPECT_EQ(status_of(instance)->text(), "Instance not found");
            EXPECT_EQ(status_of(instance)->background(), MALQ_BRUSH(5));
            const std::vector<MSG_RECORD> said = errors();
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].text, read ? "Read Data of instance '" + name + "' found no capture to read: " + why
                                         : "The Run of instance '" + name + "' failed: " + why);
            return;
        }
        EXPECT_TRUE(errors().empty());
        ASSERT_EQ(log_count(instance), before + 1);
        const WEND_DATA_LOG* log = last_log(instance);
        ASSERT_TRUE(log->is_data_available(true));
        const int offset = offset_in_record(log, set_of(instance));
        EXPECT_GE(offset, 0) << "every sample is the design's, at one place of its run";
    }
};

// Sequences of Program Device: files that hold some of the instances, and files that do not
// read, which leave the device as it was. After each programming the JTAG status, the Messages
// pane, every Status cell and the status field follow what the device holds; then Run, Read
// Data and Read Data of the power-up row capture exactly what the device holds.
TEST_F(ProgrammedFiles, OnlyTheInstancesTheProgrammedFileHoldsAreAcquired)
{
    WEND_DATA_INSTANCE* demo_data = manager->get_session()->get_instance_at(DEMO_TAP)->get_data_instance();
    FENW_INSTANCE_KEY other_setup = key_of(DEMO_TAP);
    other_setup.crc ^= 0x5A5A5A5A;
    WEND_DATA_NODE_INFO elsewhere;
    elsewhere.set_node_index(9);
    const FENW_INSTANCE_KEY stranger{JESP_CONTROL_NODES_SCAN::node_word(elsewhere), 1};
    const QByteArray all = write_file("all.glm", {key_of(DEMO_TAP), key_of(FLOW)});
    const QByteArray a = write_file("a.glm", {key_of(DEMO_TAP)});
    const QByteArray b = write_file("b.glm", {key_of(FLOW)});

    // Files that do not read, each with the reader's reason; A's text cut is what a copy
    // stopped halfway leaves.
    QFile a_file(QString::fromLocal8Bit(a));
    ASSERT_TRUE(a_file.open(QIODevice::ReadOnly));
    const QByteArray a_text = a_file.readAll();
    const int list_at = a_text.indexOf("instances ");
    ASSERT_GT(list_at, 0);
    const int key_at = list_at + static_cast<int>(strlen("instances "));
    auto write_bytes = [&](const char* name, const QByteArray& bytes) {
        const QByteArray path = session_dir.filePath(QString::fromLatin1(name)).toLocal8Bit();
        QFile file(QString::fromLocal8Bit(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    };
    QFile elf(QStringLiteral(DEMO_DIR "/sw/demo.elf"));
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    struct UNREADABLE {
        QByteArray path;
        std::string reason;
    };
    const std::vector<UNREADABLE> unreadable = {
        {write_bytes("cut_key.glm", a_text.left(key_at + 5)),
         "bad instance key \"" + a_text.mid(key_at, 5).toStdString() + "\""},
        {write_bytes("cut_list.glm", a_text.left(list_at)), "no instance information"},
        {write_bytes("empty.glm", QByteArray()), "not a programming file"},
        {write_bytes("elf.glm", elf.readAll()), "not a programming file"},
        {session_dir.filePath(QStringLiteral("missing.glm")).toLocal8Bit(), "cannot be read"},
    };

    struct CASE {
        std::string what;
        std::vector<QByteArray> files;  // programmed in turn; empty: the device as it started
        bool demo_on_device;
        bool flow_on_device;
    };
    std::vector<CASE> cases = {
        {"nothing programmed", {}, true, true},
        {"all", {all}, true, true},
        {"demo_tap with another trigger set-up", {write_file("other_setup.glm", {other_setup, key_of(FLOW)})}, true,
         true},
        {"A: demo_tap only", {a}, true, false},
        {"B: flow_tap only", {b}, false, true},
        {"none", {write_file("none.glm", {stranger})}, false, false},
        {"B then A", {b, a}, true, false},
    };
    for (const UNREADABLE& u : unreadable) {
        cases.push_back({"A then " + QFileInfo(QString::fromLocal8Bit(u.path)).fileName().toStdString(),
                         {a, u.path}, true, false});
    }
    auto reason_of = [&](const QByteArray& path) {
        for (const UNREADABLE& u : unreadable) {
            if (u.path == path) {
                return u.reason;
            }
        }
        return std::string();
    };
    auto device_holds = [&](int instance) {
        WEND_DATA_INSTANCE* data = manager->get_session()->get_instance_at(instance)->get_data_instance();
        return device().holds_instance(JESP_CONTROL_NODES_SCAN::node_word(*data->get_node_info()));
    };
    auto name_of = [](int instance) { return std::string(instance == DEMO_TAP ? "demo_tap" : "flow_tap"); };
    // Every Status cell and the status field say what the device holds: a cell "Not running"
    // or "Instance not found", the field naming only an instance the device lacks.
    auto check_holdings = [&] {
        std::string lacking;
        for (const int instance : {DEMO_TAP, FLOW}) {
            SCOPED_TRACE(name_of(instance));
            const bool held = device_holds(instance);
            EXPECT_EQ(status_of(instance)->text(), held ? "Not running" : "Instance not found");
            EXPECT_EQ(status_of(instance)->background(), held ? QBrush(MALQ_COLOR(298)) : MALQ_BRUSH(5));
            if (!held && lacking.empty()) {
                lacking = name_of(instance);
            }
        }
        const std::string field = pane->get_status_field()->text().toStdString();
        if (lacking.empty()) {
            EXPECT_EQ(field.find("Program the device with a file that fits"), std::string::npos) << field;
        } else {
            EXPECT_EQ(field, "Program the device with a file that fits " + lacking);
        }
    };

    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const int logs_before = log_count(DEMO_TAP);
        std::string programmed;  // what the device was last programmed with
        for (const QByteArray& path : c.files) {
            SCOPED_TRACE(path.toStdString());
            seam.clear();
            program_file(path);
            const std::string reason = reason_of(path);
            const std::vector<MSG_RECORD> said = errors();
            if (reason.empty()) {
                programmed = path.toStdString();
                EXPECT_EQ(jtag->get_status_text(), "JTAG ready");
                for (const MSG_RECORD& r : said) {
                    EXPECT_EQ(r.text.find("does not read"), std::string::npos) << r.text;
                }
            } else {
                // One line: the file does not read, why, and what the device still holds.
                EXPECT_EQ(jtag->get_status_text().toStdString(),
                          QFileInfo(QString::fromLocal8Bit(path)).fileName().toStdString() + " does not read");
                ASSERT_EQ(said.size(), 1u);
                EXPECT_EQ(said[0].text, "The programming file " + suite_file_quote(path.toStdString(), "") +
                                            " does not read (" + reason + "); the device still holds the instances of " +
                                            suite_file_quote(programmed, ""));
            }
            EXPECT_EQ(device().programmed_file, programmed);
            check_holdings();
        }
        EXPECT_EQ(device_holds(DEMO_TAP), c.demo_on_device);
        EXPECT_EQ(device_holds(FLOW), c.flow_on_device);
        EXPECT_EQ(log_count(DEMO_TAP), logs_before) << "programming makes no log";
        const std::string why =
            "the device is programmed with " + suite_file_quote(programmed, "") + ", which does not hold the instance";
        // The power-up trigger of demo_tap is armed only when the file holds demo_tap. A file
        // without it is one event with one line: the file's misfits, demo_tap among them, and
        // no power-up failure saying it again.
        if (!c.files.empty() && c.demo_on_device) {
            EXPECT_TRUE(JESP_CONTROL::has_power_up_capture(demo_data));
        } else if (!c.demo_on_device) {
            EXPECT_TRUE(posted("EKARV_POWER_UP_FAILED").empty());
            const std::vector<MSG_RECORD> said = errors();
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].text.rfind("The programming file " + suite_file_quote(programmed, "") +
                                             " does not fit the analyzer instances: ",
                                         0),
                      0u)
                << said[0].text;
            EXPECT_NE(said[0].text.find("demo_tap: the file does not hold it"), std::string::npos) << said[0].text;
            EXPECT_FALSE(JESP_CONTROL::has_power_up_capture(demo_data));
        }

        for (const int instance : {DEMO_TAP, FLOW}) {
            const bool on_device = instance == DEMO_TAP ? c.demo_on_device : c.flow_on_device;
            const std::string name = name_of(instance);
            SCOPED_TRACE(name);
            // Run, then Read Data of the instance's own row.
            for (const bool read : {false, true}) {
                SCOPED_TRACE(read ? "Read Data" : "Run");
                run_or_read(instance, read, on_device, why, [&] {
                    if (read && !on_device) {
                        EXPECT_EQ(pane->get_status_field()->text().toStdString(),
                                  "No capture of " + name + " to read: program the device with a file that holds " +
                                      name);
                    }
                });
            }
        }

        // Read Data of the power-up row: the power-up capture, from the design's first sample.
        seam.clear();
        const int before = log_count(DEMO_TAP);
        select({child});
        pane->on_tools_data();
        QCoreApplication::processEvents();
        if (!c.demo_on_device || c.files.empty()) {
            EXPECT_EQ(log_count(DEMO_TAP), before);
            const std::vector<MSG_RECORD> said = errors();
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].text, "Read Data of the power-up trigger of instance 'demo_tap' found no capture to read: " +
                                        (c.demo_on_device ? std::string("no power-up capture on the device: program "
                                                                        "the device to capture one")
                                                          : why));
            if (!c.demo_on_device) {
                EXPECT_EQ(status_of(DEMO_TAP)->text(), "Instance not found");
            }
            continue;
        }
        ASSERT_EQ(log_count(DEMO_TAP), before + 1);
        const WEND_DATA_LOG* log = last_log(DEMO_TAP);
        EXPECT_EQ(power_up_log(), log);
        EXPECT_TRUE(log->is_power_up_trigger());
        ASSERT_TRUE(log->is_data_available(true));
        EXPECT_EQ(offset_in_record(log, set_of(DEMO_TAP)), 0);
    }
}

// Programming files that hold all, some or none of the instances, each on the session as
// saved, after Create Instance, after saving and opening it again, and as an earlier build
// saved it: its created instances on demo_tap's node 0, one and then two. A created instance
// is on no device: the example's whole demo.glm, whose nodes 0 to 3 lie past this
// two-instance session's, does not hold it either. Opening gives each created instance that
// shared a node the highest free one, with a Messages line naming both instances and both
// nodes. Each instance's Run and Read Data capture exactly when the device's own record holds
// it, and otherwise end "Instance not found" with one line.
TEST_F(ProgrammedFiles, AnInstanceNoProgrammedFileHoldsIsNotFoundBeforeAndAfterSaving)
{
    WEND_DATA_NODE_INFO elsewhere;
    elsewhere.set_node_index(9);
    const FENW_INSTANCE_KEY stranger{JESP_CONTROL_NODES_SCAN::node_word(elsewhere), 1};
    const std::vector<FENW_INSTANCE_KEY> demo_only{key_of(DEMO_TAP)};
    const QByteArray example = DEMO_DIR "/demo.glm";
    const QByteArray some = write_file("some.glm", demo_only);
    const QByteArray none = write_file("none.glm", {stranger});
    auto node_word_of = [&](int instance) {
        return JESP_CONTROL_NODES_SCAN::node_word(
            *manager->get_session()->get_instance_at(instance)->get_data_instance()->get_node_info());
    };
    auto node_of = [&](int instance) {
        return manager->get_session()->get_instance_at(instance)->get_data_instance()->get_node_info()->get_node_index();
    };
    const uint32_t demo_word = node_word_of(DEMO_TAP);
    const uint32_t flow_word = node_word_of(FLOW);
    const int created = FLOW + 1;
    const unsigned top = WEND_DATA_NODE_INFO::MAX_NODE_INDEX;
    const QByteArray saved = session_dir.filePath(QStringLiteral("saved.lmq")).toLocal8Bit();
    // Saves the session, then writes it again as the earlier build wrote it: the last
    // `count` instances, the created ones, on node 0, which it stored as no node at all.
    auto write_as_the_earlier_build = [&](int count) {
        ASSERT_TRUE(manager->save_document(saved.constData()));
        std::string error;
        std::unique_ptr<WEND_DATA_SESSION> data = WEND_FILE_READER::read_file(QString::fromLocal8Bit(saved), &error);
        ASSERT_NE(data, nullptr) << error;
        for (int i = data->get_num_instances() - count; i < data->get_num_instances(); ++i) {
            data->get_instance_at(i)->get_node_info()->set_node_index(0);
        }
        ASSERT_TRUE(WEND_FILE_WRITER::write_file(*data, saved.constData(), &error)) << error;
        QFile written(QString::fromLocal8Bit(saved));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll().count("node_index="), 2) << "only demo_tap's and flow_tap's nodes stored";
    };

    const struct {
        const char* session;
        int create;             // Create Instance this often first
        bool reopen;            // saved and opened again
        int created_at_zero;    // then written with the last so many instances on node 0, and opened
    } sessions[] = {{"as saved", 0, false, 0},
                    {"after Create Instance", 1, false, 0},
                    {"after save and reopen", 0, true, 0},
                    {"saved by the earlier build with a created instance", 0, false, 1},
                    {"saved by the earlier build with two created instances", 1, false, 2}};
    const struct {
        const char* what;
        QByteArray file;
        bool demo_held;
        bool flow_held;
    } files[] = {{"all: the example's demo.glm", example, true, true}, {"some", some, true, false},
                 {"none", none, false, false}};
    int created_count = 0;
    for (const auto& s : sessions) {
        SCOPED_TRACE(s.session);
        for (int c = 0; c < s.create; ++c) {
            pane->on_instance_add();
            QCoreApplication::processEvents();
            pane->on_update(nullptr, KARV_HINT_INSTANCE);
            ++created_count;
            ASSERT_EQ(manager->get_session()->get_num_instances(), created + created_count);
        }
        if (s.reopen) {
            const uint32_t created_word = node_word_of(created);
            ASSERT_TRUE(manager->save_document(saved.constData()));
            seam.clear();
            ASSERT_TRUE(manager->open_document(saved.constData(), nullptr, nullptr));
            QCoreApplication::processEvents();
            pane->on_update(nullptr, KARV_HINT_INSTANCE);
            ASSERT_EQ(manager->get_session()->get_num_instances(), created + created_count);
            EXPECT_EQ(node_word_of(created), created_word);
            EXPECT_TRUE(posted("WKARV_INSTANCE_NODE_MOVED").empty());
        }
        if (s.created_at_zero > 0) {
            write_as_the_earlier_build(s.created_at_zero);
            seam.clear();
            ASSERT_TRUE(manager->open_document(saved.constData(), nullptr, nullptr));
            QCoreApplication::processEvents();
            pane->on_update(nullptr, KARV_HINT_INSTANCE);
            ASSERT_EQ(manager->get_session()->get_num_instances(), created + created_count);
            // In the file's order: the first created instance takes the top node, the next
            // the one below it; demo_tap, first in the file, keeps node 0.
            const std::vector<MSG_RECORD> moved = posted("WKARV_INSTANCE_NODE_MOVED");
            ASSERT_EQ(moved.size(), static_cast<size_t>(s.created_at_zero));
            for (int m = 0; m < s.created_at_zero; ++m) {
                const int instance = created + created_count - s.created_at_zero + m;
                const unsigned given = top - static_cast<unsigned>(m);
                EXPECT_EQ(node_of(instance), given);
                EXPECT_EQ(moved[m].kind, MSG_KIND_WARNING);
                EXPECT_EQ(moved[m].text, "Instance '" + std::string(manager->get_instance_name_at(instance, nullptr)) +
                                             "' was saved on node 0, the node of instance 'demo_tap': it now has node " +
                                             std::to_string(given) +
                                             " of its own, so that neither captures the other's data; save the "
                                             "session to keep it");
            }
        }
        // The stored instances open on their own nodes, as they always did.
        EXPECT_EQ(node_word_of(DEMO_TAP), demo_word);
        EXPECT_EQ(node_word_of(FLOW), flow_word);
        // flow_tap's captures, which no moved node touches, are taken on the first sessions only.
        std::vector<int> instances{DEMO_TAP};
        if (s.created_at_zero == 0) {
            instances.push_back(FLOW);
        }
        std::vector<uint32_t> words{demo_word, flow_word};
        for (int c = 0; c < created_count; ++c) {
            instances.push_back(created + c);
            words.push_back(node_word_of(created + c));
        }
        std::sort(words.begin(), words.end());
        EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end()) << "two instances share a node";
        for (const auto& f : files) {
            SCOPED_TRACE(f.what);
            seam.clear();
            program_file(f.file);
            EXPECT_EQ(device().programmed_file, f.file.toStdString());
            // One Program Device, at most one line: the file's misfits, no power-up failure after it.
            EXPECT_LE(errors().size(), 1u);
            EXPECT_TRUE(posted("EKARV_POWER_UP_FAILED").empty());
            for (const int instance : instances) {
                const std::string name = manager->get_instance_name_at(instance, nullptr);
                SCOPED_TRACE(name);
                const bool held = instance == DEMO_TAP ? f.demo_held : instance == FLOW ? f.flow_held : false;
                ASSERT_EQ(device().holds_instance(node_word_of(instance)), held) << "the device's own record";
                const std::string why =
                    "the device is programmed with " + suite_file_quote(f.file.toStdString(), "") +
                    ", which does not hold the instance";
                for (const bool read : {false, true}) {
                    SCOPED_TRACE(read ? "Read Data" : "Run");
                    run_or_read(instance, read, held, why);
                    EXPECT_EQ(status_of(instance)->text(), held ? "Not running" : "Instance not found");
                }
            }
        }
    }
}

// A session whose instances have every node of the hub: Create Instance is refused with one
// line saying why, and the session and its modified mark stay as they were; once an instance
// is deleted, Create Instance takes the node it left.
TEST_F(ProgrammedFiles, CreateInstanceIsRefusedWhenEveryNodeHasAnInstance)
{
    const QByteArray path = session_dir.filePath(QStringLiteral("full.lmq")).toLocal8Bit();
    {
        ASSERT_TRUE(manager->save_document(path.constData()));
        std::string error;
        std::unique_ptr<WEND_DATA_SESSION> data = WEND_FILE_READER::read_file(QString::fromLocal8Bit(path), &error);
        ASSERT_NE(data, nullptr) << error;
        for (int n = 0; data->get_num_instances() < static_cast<int>(WEND_DATA_SESSION::NODE_COUNT); ++n) {
            ASSERT_NE(data->create_lumascope_instance(("made_" + std::to_string(n)).c_str()), nullptr);
        }
        ASSERT_TRUE(WEND_FILE_WRITER::write_file(*data, path.constData(), &error)) << error;
    }
    KARV_TX_MANAGER full(nullptr);
    ASSERT_TRUE(full.open_document(path.constData(), nullptr, nullptr));
    WEND_TX_SESSION* session = full.get_session();
    const int count = session->get_num_instances();
    ASSERT_EQ(count, 2048 + 1) << "2,048 instances and demo_tap's power-up view";
    const std::string refusal = "Create Instance is refused: each of the 2048 nodes of the hub has an instance "
                                "already; delete an instance to make room for a new one";
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        seam.clear();
        const bool modified = session->is_modified();
        EXPECT_FALSE(full.add_instance());
        EXPECT_EQ(session->get_num_instances(), count);
        EXPECT_EQ(session->is_modified(), modified);
        const std::vector<MSG_RECORD> said = posted("EKARV_NO_FREE_NODE");
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].kind, MSG_KIND_ERROR);
        EXPECT_EQ(said[0].text, refusal);
    }
    const int last = count - 1;
    const unsigned left = session->get_instance_at(last)->get_data_instance()->get_node_info()->get_node_index();
    ASSERT_TRUE(full.remove_instance(last));
    seam.clear();
    ASSERT_TRUE(full.add_instance());
    EXPECT_TRUE(posted("EKARV_NO_FREE_NODE").empty());
    ASSERT_EQ(session->get_num_instances(), count);
    EXPECT_EQ(session->get_instance_at(last)->get_data_instance()->get_node_info()->get_node_index(), left);
}

// A node is its hub and its index: flow_tap moved to hub 1 at demo_tap's index shares no node
// with it. The session made so opens, saves and opens again without a move; each instance's
// Run captures exactly when the device's own record holds its node word, for files that hold
// both, either or none of them.
TEST_F(ProgrammedFiles, InstancesOnTwoHubsAtOneIndexKeepTheirNodes)
{
    const QByteArray made = session_dir.filePath(QStringLiteral("two_hubs.lmq")).toLocal8Bit();
    const QByteArray saved = session_dir.filePath(QStringLiteral("two_hubs_saved.lmq")).toLocal8Bit();
    auto node_of = [&](int instance) {
        return manager->get_session()->get_instance_at(instance)->get_data_instance()->get_node_info();
    };
    const unsigned index = node_of(DEMO_TAP)->get_node_index();
    {
        ASSERT_TRUE(manager->save_document(made.constData()));
        std::string error;
        std::unique_ptr<WEND_DATA_SESSION> data = WEND_FILE_READER::read_file(QString::fromLocal8Bit(made), &error);
        ASSERT_NE(data, nullptr) << error;
        WEND_DATA_NODE_INFO* flow = data->find_instance("flow_tap")->get_node_info();
        ASSERT_EQ(data->find_instance("demo_tap")->get_node_info()->get_hub(), 0u);
        flow->set_hub(1);
        flow->set_node_index(index);
        ASSERT_TRUE(WEND_FILE_WRITER::write_file(*data, made.constData(), &error)) << error;
    }
    for (const QByteArray& file : {made, saved}) {
        SCOPED_TRACE(file.toStdString());
        seam.clear();
        ASSERT_TRUE(manager->open_document(file.constData(), nullptr, nullptr));
        QCoreApplication::processEvents();
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        EXPECT_TRUE(posted("WKARV_INSTANCE_NODE_MOVED").empty());
        EXPECT_EQ(node_of(DEMO_TAP)->get_hub(), 0u);
        EXPECT_EQ(node_of(FLOW)->get_hub(), 1u);
        EXPECT_EQ(node_of(DEMO_TAP)->get_node_index(), index);
        EXPECT_EQ(node_of(FLOW)->get_node_index(), index);
        ASSERT_TRUE(manager->save_document(saved.constData()));
    }
    const uint32_t demo_word = JESP_CONTROL_NODES_SCAN::node_word(*node_of(DEMO_TAP));
    const uint32_t flow_word = JESP_CONTROL_NODES_SCAN::node_word(*node_of(FLOW));
    ASSERT_NE(demo_word, flow_word);
    const struct {
        const char* what;
        std::vector<FENW_INSTANCE_KEY> keys;
        bool demo_held;
        bool flow_held;
    } files[] = {{"both", {key_of(DEMO_TAP), key_of(FLOW)}, true, true},
                 {"demo_tap", {key_of(DEMO_TAP)}, true, false},
                 {"flow_tap", {key_of(FLOW)}, false, true}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        const QByteArray path = write_file((std::string(f.what) + ".glm").c_str(), f.keys);
        program_file(path);
        const std::string why = "the device is programmed with " + suite_file_quote(path.toStdString(), "") +
                                ", which does not hold the instance";
        for (const int instance : {DEMO_TAP, FLOW}) {
            SCOPED_TRACE(instance);
            const bool held = instance == DEMO_TAP ? f.demo_held : f.flow_held;
            ASSERT_EQ(device().holds_instance(instance == DEMO_TAP ? demo_word : flow_word), held)
                << "the device's own record";
            run_or_read(instance, false, held, why);
            EXPECT_EQ(status_of(instance)->text(), held ? "Not running" : "Instance not found");
        }
    }
}

// With no power-up capture kept on the device, Read Data of the power-up row reads nothing:
// no log, and the user hears why.
TEST_F(ProgrammedFiles, ReadDataOfThePowerUpRowWithNothingKeptMakesNoLog)
{
    const struct {
        const char* what;
        bool program_without_power_up;
    } cases[] = {
        {"the analyzer started anew", false},
        {"the power-up trigger enabled after programming", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.program_without_power_up) {
            ASSERT_TRUE(manager->enable_powerup_trigger(DEMO_TAP, false));
            pane->on_update(nullptr, KARV_HINT_INSTANCE);
            program_device();
            ASSERT_TRUE(manager->enable_powerup_trigger(DEMO_TAP, true));
            pane->on_update(nullptr, KARV_HINT_INSTANCE);
            child = row_of(DEMO_TAP)->child(0);
            ASSERT_NE(child, nullptr);
        }
        seam.clear();
        const int before = log_count(DEMO_TAP);
        select({child});
        pane->on_tools_data();
        // Programming captures one: the device takes the power-up trigger as it stands.
        EXPECT_EQ(pane->get_status_field()->text().toStdString(),
                  "No power-up capture of demo_tap to read: program the device to capture one");
        QCoreApplication::processEvents();
        EXPECT_EQ(log_count(DEMO_TAP), before) << "a log under the power-up trigger is only a power-up capture";
        EXPECT_EQ(power_up_log(), nullptr);
        EXPECT_EQ(status_of(DEMO_TAP)->text(), "Not running");
        EXPECT_EQ(status_of(DEMO_TAP)->background(), QBrush(MALQ_COLOR(298)));
        const std::vector<MSG_RECORD> said = errors();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].text, "Read Data of the power-up trigger of instance 'demo_tap' found no capture to read: "
                                "no power-up capture on the device: program the device to capture one");
    }
}

// A Program Device that meets the power-up capture of the last one at its final step, before
// the device keeps it: that capture is never there to read, however often it happens.
TEST_F(ProgrammedFiles, ProgrammingDuringAPowerUpCapturesLastStepNeverLeavesItToRead)
{
    WEND_DATA_INSTANCE* demo_data = manager->get_session()->get_instance_at(DEMO_TAP)->get_data_instance();
    struct HOLD {
        HOLD() { JESP_CONTROL::hold_power_up_captures(true); }
        ~HOLD() { JESP_CONTROL::hold_power_up_captures(false); }
    } hold;
    manager->get_session()->set_glm_file_name(DEMO_DIR "/demo.glm");
    jtag->on_update(nullptr, 0x20000020);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The first programming arms the power-up trigger; its capture waits at its last step.
        jtag->on_program();
        ASSERT_TRUE(karv_wait_until("the JTAG pane to finish programming", [&] { return !jtag->is_busy(); }));
        ASSERT_TRUE(JESP_CONTROL::wait_until_power_up_held(demo_data));
        // Programmed again meanwhile, as the JTAG pane's Program Device does.
        jtag->on_program();
        ASSERT_TRUE(karv_wait_until("the JTAG pane to finish programming", [&] { return !jtag->is_busy(); }));
        EXPECT_FALSE(JESP_CONTROL::has_power_up_capture(demo_data));
        ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(JESP_CONTROL::has_power_up_capture(demo_data));
    }
    seam.clear();
    const int before = log_count(DEMO_TAP);
    select({child});
    pane->on_tools_data();
    QCoreApplication::processEvents();
    EXPECT_EQ(log_count(DEMO_TAP), before);
    const std::vector<MSG_RECORD> said = errors();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].text.find("no power-up capture on the device"), std::string::npos);
}

// The fields that name an instance, each through what a user does to the instance it names:
// the field itself, the Setup tab's list that shows it, and where adv_tap's Run triggers in
// the design's own record (the device model's run): where it does behind demo_tap while the
// chain holds, where it does alone once it no longer does.
class InstanceNames : public Acquisition {
protected:
    int instance_count() const override { return 3; }
    int index_of(const std::string& name)
    {
        for (int i = 0; i < manager->get_session()->get_num_instances(); ++i) {
            if (name == manager->get_session()->get_instance_at(i)->get_name()) {
                return i;
            }
        }
        return -1;
    }
    WEND_DATA_TRIGGER* trigger_of(const std::string& name)
    {
        WEND_DATA_INSTANCE* instance = manager->get_session()->get_data_session()->find_instance(name.c_str());
        return instance ? instance->get_global_signal_set()->get_global_trigger() : nullptr;
    }
    // The sample of the design's run at which the instance's Run triggers; -1 without a capture.
    int64_t trigger_sample(const std::string& name)
    {
        const int instance = index_of(name);
        const int before = log_count(instance);
        run_once(instance);
        QCoreApplication::processEvents();
        if (log_count(instance) != before + 1) {
            ADD_FAILURE() << name << " captured nothing";
            return -1;
        }
        const WEND_DATA_LOG* log = last_log(instance);
        WEND_DATA_SIGNAL_SET* set = manager->get_session()->get_instance_at(instance)->get_data_instance()->get_global_signal_set();
        const int offset = offset_in_record(log, set);
        EXPECT_GE(offset, 0) << name << "'s capture is not in the design's record";
        return offset + log->get_data_trigger_position();
    }
    // What the commands posted is delivered, and the panes they replaced are gone.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The Setup tab's configuration pane of the instance, its tab shown as a click shows it.
    KARV_CONFIG_WIDGET* config_of(const std::string& name)
    {
        settle();
        QTabWidget* tabs = frame->get_layout_widget()->get_instance_tab_widget();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->tabText(tab).toStdString() == name) {
                tabs->setCurrentIndex(tab);
            }
        }
        settle();
        const int instance = index_of(name);
        for (KARV_CONFIG_WIDGET* widget : frame->findChildren<KARV_CONFIG_WIDGET*>()) {
            if (widget->m_instance_index == instance) {
                return widget;
            }
        }
        ADD_FAILURE() << "no configuration pane of " << name;
        return nullptr;
    }
    void rename(const std::string& from, const std::string& to)
    {
        manager->set_instance(index_of(from));
        row_of(index_of(from))->setText(QString::fromStdString(to));
        ASSERT_GE(index_of(to), 0) << from << " was not renamed";
    }
    void delete_instance(const std::string& name)
    {
        select_instance(index_of(name));
        seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
        pane->on_instance_delete();
        ASSERT_LT(index_of(name), 0) << name << " was not deleted";
    }
    void save_and_reopen()
    {
        const QByteArray path = session_dir.filePath(QStringLiteral("names.lmq")).toLocal8Bit();
        ASSERT_TRUE(manager->save_document(path.constData()));
        ASSERT_TRUE(manager->open_document(path.constData(), nullptr, nullptr));
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
    }
};

TEST_F(InstanceNames, EveryFieldNamingAnInstanceFollowsItsRenameAndDelete)
{
    // demo_tap's trigger out drives adv_tap's trigger in: adv_tap then triggers elsewhere in
    // the design's run than alone.
    const int64_t alone = trigger_sample("adv_tap");
    ASSERT_GE(alone, 0);

    enum OP { RENAME, UNDO, REDO, REOPEN, DELETE, UNDO_AFTER_DELETE };
    enum RUN { CHAINED, ALONE };
    struct STEP {
        OP op;
        std::string held;   // the field's name after the step
        std::string shown;  // the Setup tab list's text
        RUN run;
    };
    const struct {
        const char* field;
        bool out;            // the trigger out's destination, else the trigger in's instance
        std::string holder;  // the instance that holds the field, named as the field names it
        std::string named;
        std::string renamed;
        std::vector<STEP> steps;
        std::string said;    // the one Messages line of the delete
    } fields[] = {
        {"adv_tap's trigger in", false, "adv_tap", "demo_tap", "demo_x",
         {{RENAME, "demo_x", "demo_x", CHAINED},
          {UNDO, "demo_tap", "demo_tap", CHAINED},
          {REDO, "demo_x", "demo_x", CHAINED},
          {REOPEN, "demo_x", "demo_x", CHAINED},
          {DELETE, "", "", ALONE},
          {UNDO_AFTER_DELETE, "", "", ALONE},
          {REOPEN, "", "", ALONE}},
         "Instance 'demo_x' was deleted, and what named it no longer does: the trigger in of 'adv_tap' is off"},
        {"demo_tap's trigger out", true, "demo_tap", "adv_tap", "adv_x",
         {{RENAME, "adv_x", "adv_x", CHAINED},
          {UNDO, "adv_tap", "adv_tap", CHAINED},
          {REDO, "adv_x", "adv_x", CHAINED},
          {REOPEN, "adv_x", "adv_x", CHAINED},
          {DELETE, "", "", ALONE},
          {UNDO_AFTER_DELETE, "", "", ALONE},
          {REOPEN, "", "", ALONE}},
         "Instance 'adv_x' was deleted, and what named it no longer does: the trigger out of 'demo_tap' no "
         "longer drives an instance"},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.field);
        const QByteArray first = session_dir.filePath(QStringLiteral("first_instances.lmq")).toLocal8Bit();
        ASSERT_TRUE(manager->open_document(first.constData(), nullptr, nullptr));
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        WEND_DATA_TRIGGER_IN& in = trigger_of("adv_tap")->get_trigger_in();
        in.enabled = true;
        in.source = WEND_TRIGGER_IO_INSTANCE;
        in.instance_name = "demo_tap";
        in.condition = WEND_CTYPE_ACTIVE_HIGH;
        WEND_DATA_TRIGGER_OUT& out = trigger_of("demo_tap")->get_trigger_out();
        out.enabled = true;
        out.selected[WEND_TRIGGER_IO_INSTANCE] = true;
        out.instance_name = "adv_tap";
        manager->update_all_views(nullptr, 0x10000070);
        const int64_t chained = trigger_sample("adv_tap");
        ASSERT_NE(chained, alone) << "the chain must move adv_tap's trigger for the runs to tell";

        std::string named = field.named;
        int number = 0;
        for (const STEP& step : field.steps) {
            SCOPED_TRACE("step " + std::to_string(++number));
            seam.clear();
            switch (step.op) {
            case RENAME:
                rename(named, field.renamed);
                named = field.renamed;
                break;
            case UNDO:
            case REDO:
                manager->set_instance(index_of(named));
                step.op == UNDO ? manager->on_edit_undo() : manager->on_edit_redo();
                named = step.op == UNDO ? field.named : field.renamed;
                break;
            case REOPEN:
                save_and_reopen();
                break;
            case DELETE: {
                delete_instance(named);
                const std::vector<MSG_RECORD> said = posted("WKARV_INSTANCE_NAME_FORGOTTEN");
                ASSERT_EQ(said.size(), 1u);
                EXPECT_EQ(said[0].kind, MSG_KIND_WARNING);
                EXPECT_EQ(said[0].text, field.said);
                break;
            }
            case UNDO_AFTER_DELETE:
                for (int i = 0; i < manager->get_session()->get_num_instances(); ++i) {
                    manager->set_instance(i);
                    if (manager->get_tx_instance()->is_undo_available()) {
                        manager->on_edit_undo();
                    }
                }
                break;
            }
            settle();
            // The holder keeps its name: the other instance is the one renamed or deleted.
            const std::string holder = field.holder;
            WEND_DATA_TRIGGER* trigger = trigger_of(holder);
            ASSERT_NE(trigger, nullptr);
            const std::string held = field.out ? trigger->get_trigger_out().instance_name
                                               : trigger->get_trigger_in().instance_name;
            EXPECT_EQ(held, step.held);
            const bool used = field.out ? trigger->get_trigger_out().selected[WEND_TRIGGER_IO_INSTANCE]
                                        : trigger->get_trigger_in().enabled;
            EXPECT_EQ(used, !step.held.empty()) << "what no longer names an instance is off";

            KARV_CONFIG_WIDGET* config = config_of(holder);
            ASSERT_NE(config, nullptr);
            PVNQ_NAME_LIST* list = field.out ? config->m_trigger_out_instance_combo : config->m_trigger_in_instance_combo;
            EXPECT_EQ(list->currentText().toStdString(), step.shown);
            EXPECT_FALSE(list->isEditable()) << "the held name is an instance or none";
            if (field.out) {
                EXPECT_EQ(config->m_trigger_out_instance_check->isChecked(), !step.held.empty());
            } else {
                EXPECT_EQ(config->m_trigger_in_group->isChecked(), !step.held.empty());
            }

            const std::string adv = index_of("adv_tap") >= 0 ? "adv_tap" : index_of("adv_x") >= 0 ? "adv_x" : "";
            if (!adv.empty()) {
                EXPECT_EQ(trigger_sample(adv), step.run == CHAINED ? chained : alone);
            }
        }
    }
}

// The issue's walk across instance tabs: demo_tap, flow_tap, adv_tap and cpu_tap. After each
// Undo and Redo: demo_tap's trigger in (never a name no instance has), whether Undo is offered
// and why not, the JTAG pane's programming-file columns (the instances as they are named) and
// the status field.
class UndoAcrossInstances : public InstanceNames {
protected:
    int instance_count() const override { return 4; }
    void show(const std::string& name) { manager->set_instance(index_of(name)); }
    std::string demo_in() { return trigger_of("demo_tap")->get_trigger_in().instance_name; }
    QStringList glm_columns()
    {
        settle();
        KARV_JTAG_WIDGET* jtag = frame->findChild<KARV_JTAG_WIDGET*>();
        QStringList labels;
        for (int c = 1; jtag && c < jtag->get_glm_model()->columnCount(); ++c) {
            labels << jtag->get_glm_model()->horizontalHeaderItem(c)->text();
        }
        return labels;
    }
    QStringList instances()
    {
        QStringList names;
        for (int i = 0; i < manager->get_session()->get_num_instances(); ++i) {
            if (!manager->get_session()->is_power_up_view(i)) {
                names << manager->get_session()->get_instance_at(i)->get_name();
            }
        }
        return names;
    }
    QAction* undo_action() { return manager->get_action(MALQ_ACTION_UNDO, QVariant()); }
};

TEST_F(UndoAcrossInstances, ARenameIsUndoneWholeNeverOverAnotherInstancesLaterChoice)
{
    // demo_tap's trigger in takes adv_tap, its own steps (switched to an instance it names the
    // first other one, flow_tap).
    show("demo_tap");
    manager->enable_trigger_in(true);
    manager->set_trigger_in_source(WEND_TRIGGER_IO_INSTANCE);
    manager->set_trigger_in_instance(QStringLiteral("adv_tap"));
    ASSERT_EQ(demo_in(), "adv_tap");
    const QStringList before = {"demo_tap", "flow_tap", "adv_tap", "cpu_tap"};
    const QStringList after = {"demo_tap", "flow_tap", "adv_x", "cpu_tap"};
    ASSERT_EQ(glm_columns(), before);

    // With cpu_tap shown, adv_tap renamed; then demo_tap's trigger in takes flow_tap.
    show("cpu_tap");
    rename("adv_tap", "adv_x");
    ASSERT_EQ(demo_in(), "adv_x");
    EXPECT_EQ(glm_columns(), after);
    show("demo_tap");
    manager->set_trigger_in_instance(QStringLiteral("flow_tap"));
    ASSERT_EQ(demo_in(), "flow_tap");

    struct STEP {
        const char* shown;
        bool redo;
        bool offered;  // the command replays a step
        std::string in;
        QStringList names;
        bool undo_after;  // Undo is offered then in the instance shown
        QString why;      // and its status tip
    };
    const QString waits = QStringLiteral("Undo waits for the later changes in demo_tap: undo them there first");
    const STEP steps[] = {
        // cpu_tap's Ctrl+Z would take back the rename over demo_tap's later choice: refused.
        {"cpu_tap", false, false, "flow_tap", after, false, waits},
        {"adv_x", false, false, "flow_tap", after, false, waits},
        // demo_tap takes back its choice, then the rename as one step, then its own earlier one.
        {"demo_tap", false, true, "adv_x", after, true, QString()},
        {"demo_tap", false, true, "adv_tap", before, true, QString()},
        {"demo_tap", false, true, "flow_tap", before, true, QString()},
        {"demo_tap", true, true, "adv_tap", before, true, QString()},
        {"demo_tap", true, true, "adv_x", after, true, QString()},
        // The rename undone from cpu_tap now that nothing later holds it, and redone there.
        {"cpu_tap", false, true, "adv_tap", before, false, QString()},
        {"cpu_tap", true, true, "adv_x", after, true, QString()},
        {"demo_tap", true, true, "flow_tap", after, true, QString()},
    };
    int number = 0;
    for (const STEP& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++number) + (step.redo ? ": Redo in " : ": Undo in ") + step.shown);
        show(step.shown);
        const uint64_t changes = manager->get_session()->get_modified_mark().changes;
        if (step.redo) {
            manager->on_edit_redo();
        } else {
            manager->on_edit_undo();
        }
        settle();
        EXPECT_EQ(manager->get_session()->get_modified_mark().changes != changes, step.offered);
        EXPECT_EQ(demo_in(), step.in);
        EXPECT_TRUE(step.in.empty() || index_of(step.in) >= 0) << "the trigger in names no instance";
        EXPECT_EQ(instances(), step.names);
        EXPECT_EQ(glm_columns(), step.names);
        manager->on_update_edit_undo();
        EXPECT_EQ(undo_action()->statusTip(), step.why);
        EXPECT_EQ(undo_action()->isEnabled(), step.undo_after);
    }
}

TEST_F(UndoAcrossInstances, TheProgrammingFilesColumnsFollowCreateAndItsUndoAndRedo)
{
    const QStringList four = {"demo_tap", "flow_tap", "adv_tap", "cpu_tap"};
    ASSERT_EQ(glm_columns(), four);
    pane->on_instance_add();
    const QStringList five = instances();
    ASSERT_EQ(five.size(), 5);
    EXPECT_EQ(glm_columns(), five);
    manager->on_edit_undo();
    EXPECT_EQ(instances(), four);
    EXPECT_EQ(glm_columns(), four);
    manager->on_edit_redo();
    EXPECT_EQ(glm_columns(), five);
}

TEST_F(UndoAcrossInstances, TheStatusFieldNamesTheFailedInstanceAsItIsNow)
{
    manager->set_instance(FLOW_TAP);
    manager->set_unified_state_text(QStringLiteral("state ST1:\n  if (condition1) trigerr;\n"));
    run_once(FLOW_TAP);
    const QString failed = QStringLiteral("Run of %1 failed: correct what the Messages pane says, then run again");
    ASSERT_TRUE(karv_wait_until("the status field to say flow_tap's Run failed",
                                [&] { return pane->get_status_field()->text() == failed.arg("flow_tap"); }));
    rename("flow_tap", "flow_x");
    settle();
    EXPECT_EQ(pane->get_status_field()->text(), failed.arg("flow_x"));
    show("flow_x");
    manager->on_edit_undo();
    settle();
    EXPECT_EQ(pane->get_status_field()->text(), failed.arg("flow_tap"));
    manager->on_edit_redo();
    settle();
    EXPECT_EQ(pane->get_status_field()->text(), failed.arg("flow_x"));
}

// Two instances; Create; every other one deleted: Undo does not take the last instance away,
// says why, and what a save writes opens again with it.
TEST_F(UndoAcrossInstances, TheLastInstancesCreateIsNotUndone)
{
    pane->on_instance_add();
    const QString made = instances().last();
    std::vector<QStandardItem*> others;
    for (int i = 0; i < manager->get_session()->get_num_instances() - 1; ++i) {
        others.push_back(row_of(i));
    }
    select(others);
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    pane->on_instance_delete();
    settle();
    ASSERT_EQ(instances(), QStringList{made});
    manager->on_update_edit_undo();
    EXPECT_FALSE(undo_action()->isEnabled());
    EXPECT_EQ(undo_action()->statusTip(),
              QStringLiteral("Undo stops here: the step before would leave the session without an instance"));
    manager->on_edit_undo();
    manager->on_edit_redo();
    settle();
    EXPECT_EQ(instances(), QStringList{made});
    EXPECT_EQ(glm_columns(), QStringList{made});
    EXPECT_EQ(frame->get_layout_widget()->get_instance_tab_widget()->count(), 1);
    const QByteArray path = session_dir.filePath(QStringLiteral("last.lmq")).toLocal8Bit();
    ASSERT_TRUE(manager->save_document(path.constData()));
    ASSERT_TRUE(manager->open_document(path.constData(), nullptr, nullptr));
    EXPECT_EQ(instances(), QStringList{made});
}

}  // namespace
