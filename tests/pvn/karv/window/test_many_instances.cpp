// A session of 256 instances in the window, on the simulated device: every instance's Run
// captures exactly when the device's own record holds it, and then the design's samples, after
// the session opens, after Program Device with a file that holds every other instance, after
// an instance in the middle is deleted, and after Create Instance, Delete Instance and the
// Undo and Redo of the Create around them.
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/karv_tx_manager.h"
#include "fenw_programming_file.h"
#include "fio.h"
#include "jesp_control.h"
#include "jesp_control_nodes_scan.h"
#include "jesp_device_model.h"
#include "jesp_environment.h"
#include "pellow.h"
#include "pellow_test_seam.h"
#include "support/karv_design_record.h"
#include "support/karv_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_node_list.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"
#include "window/karv_layout_widget.h"

namespace {

constexpr int INSTANCES = 256;
constexpr int RECORDED = 1 << 12;

// The example's first instance and INSTANCES - 1 more with its clock, depth and nodes.
QByteArray session_of_alike_instances(const QTemporaryDir& dir)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    EXPECT_TRUE(session.open_session(EXAMPLE_SESSION)) << session.get_last_error();
    while (session.get_num_instances() > 1) {
        EXPECT_TRUE(session.remove_lumascope_instance(session.get_num_instances() - 1));
    }
    WEND_TX_SIGNAL_SET* model_set = session.get_signal_set_at(0);
    WEND_TX_TRIGGER* model = session.get_trigger_at(0);
    std::vector<WEND_DATA_NODE> nodes;
    for (int r = 0; r < model->get_node_count(); ++r) {
        if (!model->get_node_list()->at(r).group) {
            nodes.push_back(model->get_node_list()->at(r));
        }
    }
    for (int i = 1; i < INSTANCES; ++i) {
        EXPECT_GE(session.create_lumascope_instance(("alike_" + std::to_string(i)).c_str()), 0);
        const int at = session.get_num_instances() - 1;
        session.get_signal_set_at(at)->set_clock(model_set->get_clock(), model_set->is_clock_post_fitting());
        session.get_signal_set_at(at)->set_sample_depth(model_set->get_sample_depth());
        for (const WEND_DATA_NODE& node : nodes) {
            EXPECT_TRUE(session.get_trigger_at(at)->insert_node(node.name.c_str(), node.signal_type, node.tap_mode, false));
        }
    }
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("alike.lmq")).toLocal8Bit();
    EXPECT_TRUE(session.save_session(path.constData())) << session.get_last_error();
    return path;
}

class ManyInstances : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        JESP_ENVIRONMENT::use_default();
        JESP_ENVIRONMENT::set_delay_ms(0);
        harw_create_manager();
        ASSERT_TRUE(dir.isValid());
        const QByteArray path = session_of_alike_instances(dir);
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        ASSERT_TRUE(manager->open_document(path.constData(), nullptr, nullptr));
        manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
        frame->show();
        QCoreApplication::processEvents();
        pane = frame->findChild<KARV_INSTANCE_WIDGET*>();
        jtag = frame->findChild<KARV_JTAG_WIDGET*>();
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(jtag, nullptr);
        pane->on_update(nullptr, KARV_HINT_INSTANCE);
        ASSERT_EQ(manager->get_session()->get_num_instances(), INSTANCES);
        record = design_record(data_of(0)->get_global_signal_set(), RECORDED);
    }
    void TearDown() override
    {
        frame.reset();
        JESP_CONTROL::stop_all_and_join();
        JESP_ENVIRONMENT::use_default();
        KARV_SETTINGS_TEST::TearDown();
    }

    WEND_TX_SESSION* session() const { return manager->get_session(); }
    WEND_DATA_INSTANCE* data_of(int instance) const { return session()->get_instance_at(instance)->get_data_instance(); }
    uint32_t node_word_of(int instance) const { return JESP_CONTROL_NODES_SCAN::node_word(*data_of(instance)->get_node_info()); }
    WEND_DATA_TRIGGER* trigger_of(int instance) const { return data_of(instance)->get_global_signal_set()->get_global_trigger(); }
    bool idle() const { return JESP_CONTROL::get_running_count() == 0 && !manager->is_any_instance_acquiring(); }
    // The simulated device's own record.
    static JESP_ENVIRONMENT::DEVICE device()
    {
        JESP_ENVIRONMENT::DEVICE d;
        EXPECT_TRUE(JESP_ENVIRONMENT::find_device(JESP_ENVIRONMENT::DEFAULT_HARDWARE, JESP_ENVIRONMENT::DEFAULT_DEVICE, &d));
        return d;
    }
    QStandardItem* row_of(int instance) const
    {
        for (int r = 0; r < pane->get_model()->rowCount(); ++r) {
            if (pane->get_model()->item(r, 0)->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() == instance) {
                return pane->get_model()->item(r, 0);
            }
        }
        return nullptr;
    }
    void select(int instance) const
    {
        pane->get_table()->selectionModel()->select(row_of(instance)->index(),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Whether every sample of the capture is the design's, at one place of its run.
    ::testing::AssertionResult is_design_run(const WEND_DATA_LOG* log, int instance) const
    {
        std::vector<std::pair<const std::vector<char>*, std::vector<char>>> rows;
        const int depth = log->get_data_sample_depth();
        int wire = 0;
        for (const WEND_DATA_NODE& n : data_of(instance)->get_global_signal_set()->get_nodes().rows()) {
            if (n.group) {
                continue;
            }
            const auto recorded = record.find(n.name);
            if (recorded == record.end()) {
                return ::testing::AssertionFailure() << "node " << n.name << " is not the example's";
            }
            std::vector<char> bits(static_cast<size_t>(depth));
            log->read_bits(wire++, 0, depth, bits.data());
            for (char& b : bits) {
                b = b ? 1 : 0;
            }
            rows.emplace_back(&recorded->second, bits);
        }
        if (rows.size() != record.size() || depth <= 0) {
            return ::testing::AssertionFailure() << rows.size() << " wires of " << depth << " samples";
        }
        for (int o = 0; o + depth <= RECORDED; ++o) {
            bool same = true;
            for (size_t r = 0; r < rows.size() && same; ++r) {
                same = std::equal(rows[r].second.begin(), rows[r].second.end(), rows[r].first->begin() + o);
            }
            if (same) {
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "the capture is at no place of the design's run";
    }

    // Runs every instance in turn (those before `end` when one is given): each one the device
    // holds gets one log of the design's samples and "Not running"; each other one no log and
    // "Instance not found".
    void run_each(const std::function<bool(int)>& expected_held, int end = -1)
    {
        for (int i = 0; i < (end < 0 ? session()->get_num_instances() : end); ++i) {
            const std::string name = manager->get_instance_name_at(i, nullptr);
            SCOPED_TRACE(name);
            const bool held = device().holds_instance(node_word_of(i));
            ASSERT_EQ(held, expected_held(i)) << "the device's own record";
            const int before = trigger_of(i)->get_num_logs();
            seam.clear();
            select(i);
            pane->on_tools_go();
            ASSERT_TRUE(karv_wait_until("no run left on the device and no instance acquiring", [&] { return idle(); }));
            QCoreApplication::processEvents();
            const QStandardItem* status = pane->get_model()->item(row_of(i)->row(), 1);
            if (!held) {
                EXPECT_EQ(trigger_of(i)->get_num_logs(), before);
                EXPECT_EQ(status->text(), "Instance not found");
                continue;
            }
            ASSERT_EQ(trigger_of(i)->get_num_logs(), before + 1);
            const WEND_DATA_LOG* log = trigger_of(i)->get_log_at(before);
            ASSERT_TRUE(log->is_data_available(true));
            EXPECT_TRUE(is_design_run(log, i));
            EXPECT_EQ(status->text(), "Not running");
            expect_pane_after_run();
        }
    }

    // Every enable switch free again, every instance still enabled, and the status field
    // naming the first instance the device's own record lacks.
    void expect_pane_after_run() const
    {
        const JESP_ENVIRONMENT::DEVICE d = device();
        std::string misfit;
        for (int j = 0; j < session()->get_num_instances(); ++j) {
            ASSERT_TRUE(session()->get_instance_at(j)->is_enabled()) << j;
            ASSERT_TRUE(pane->get_model()->index(row_of(j)->row(), 2).flags().testFlag(Qt::ItemIsEnabled)) << j;
            if (misfit.empty() && !d.holds_instance(node_word_of(j))) {
                misfit = manager->get_instance_name_at(j, nullptr);
            }
        }
        const std::string status = pane->get_status_field()->text().toStdString();
        if (misfit.empty()) {
            EXPECT_EQ(status.rfind("Ready to acquire", 0), 0u) << status;
        } else {
            EXPECT_EQ(status, "Program the device with a file that fits " + misfit);
        }
    }

    // Each instance's name and the names of its nodes, in the session's order.
    std::vector<std::pair<std::string, std::vector<std::string>>> instances_now() const
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> out;
        for (int i = 0; i < session()->get_num_instances(); ++i) {
            std::vector<std::string> nodes;
            for (const WEND_DATA_NODE& n : data_of(i)->get_global_signal_set()->get_nodes().rows()) {
                nodes.push_back(n.name);
            }
            out.emplace_back(manager->get_instance_name_at(i, nullptr), nodes);
        }
        return out;
    }
    // One tab per instance in the session's order, titled by its name, its page standing for
    // it; the active instance's tab shown, with its panes.
    void expect_tabs_follow_session() const
    {
        const QTabWidget* tabs = frame->get_layout_widget()->get_instance_tab_widget();
        ASSERT_EQ(tabs->count(), session()->get_num_instances());
        for (int i = 0; i < tabs->count(); ++i) {
            ASSERT_EQ(tabs->tabText(i).toStdString(), manager->get_instance_name_at(i, nullptr)) << i;
            ASSERT_EQ(tabs->widget(i)->property("instance index").toInt(), i) << i;
        }
        EXPECT_EQ(tabs->currentIndex(), manager->get_current_instance_index());
        EXPECT_NE(frame->get_layout_widget()->get_data_setup_tab_widget(-1), nullptr);
    }
    QByteArray saved(const QString& name) const
    {
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(frame->save_file(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    void press(const std::function<void()>& command)
    {
        command();
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
        }
    }

    MSG_TEST_SEAM seam;
    QTemporaryDir dir;
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_INSTANCE_WIDGET* pane = nullptr;
    KARV_JTAG_WIDGET* jtag = nullptr;
    std::map<std::string, std::vector<char>> record;
};

TEST_F(ManyInstances, EachRunIsTheDevicesAfterOpenProgramDeviceAndDelete)
{
    {
        SCOPED_TRACE("as opened: the device taps every instance from the design");
        ASSERT_TRUE(device().programmed_file.empty());
        run_each([](int) { return true; });
    }
    // A file that holds every other instance, as it is set up.
    std::vector<FENW_INSTANCE_KEY> keys;
    for (int i = 0; i < INSTANCES; i += 2) {
        keys.push_back({node_word_of(i), session()->get_trigger_at(i)->get_data_trigger()->get_crc_value(false)});
    }
    const QByteArray glm = QDir(dir.path()).filePath(QStringLiteral("every_other.glm")).toLocal8Bit();
    std::string error;
    ASSERT_TRUE(fenw_write_programming_file(FIO_PATH(glm.toStdString()), "demo", keys, &error)) << error;
    session()->set_glm_file_name(glm.constData());
    jtag->on_update(nullptr, 0x20000020);
    ASSERT_TRUE(jtag->get_program_button()->isEnabled());
    jtag->get_program_button()->click();
    ASSERT_TRUE(karv_wait_until("the JTAG pane to finish programming", [&] { return !jtag->is_busy() && idle(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(device().programmed_file, glm.toStdString());
    {
        SCOPED_TRACE("after Program Device");
        run_each([](int i) { return i % 2 == 0; });
    }

    const int doomed = INSTANCES / 2 + 1;
    const std::string doomed_name = manager->get_instance_name_at(doomed, nullptr);
    const std::string next_name = manager->get_instance_name_at(doomed + 1, nullptr);
    select(doomed);
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    pane->on_instance_delete();
    QCoreApplication::processEvents();
    ASSERT_EQ(session()->get_num_instances(), INSTANCES - 1);
    EXPECT_EQ(manager->get_instance_name_at(doomed, nullptr), next_name);
    for (int i = 0; i < session()->get_num_instances(); ++i) {
        EXPECT_NE(manager->get_instance_name_at(i, nullptr), doomed_name);
    }
    {
        SCOPED_TRACE("after Delete Instance");
        // The instances after the deleted one moved up a place.
        run_each([doomed](int i) { return (i < doomed ? i : i + 1) % 2 == 0; });
    }
}

// Create Instance and Delete Instance in a session of 256, with the Undo and Redo the Edit menu
// gives around them: the instances, their tabs and the saved file follow every step, and
// each instance still runs as the device's own record says. Delete asks first and is not a
// step: the Undo after it takes back the Create before it.
TEST_F(ManyInstances, CreateDeleteUndoAndRedoKeepEveryInstanceItsTabAndTheFile)
{
    // The window at its size and laid out (two saves alike): the file holds its panes' sizes.
    press([this] { frame->resize(1400, 900); });
    QByteArray before = saved(QStringLiteral("before.lmq"));
    for (int saves = 0; saves < 10 && saved(QStringLiteral("before.lmq")) != before; ++saves) {
        press([] {});
        before = saved(QStringLiteral("before.lmq"));
    }
    ASSERT_TRUE(saved(QStringLiteral("before.lmq")) == before) << "the window's sizes settled";
    const auto opened = instances_now();
    const std::string first_name = opened.front().first;

    press([this] { pane->on_instance_add(); });
    ASSERT_EQ(session()->get_num_instances(), INSTANCES + 1);
    const auto created = instances_now().back();
    EXPECT_EQ(manager->get_current_instance_index(), INSTANCES);
    expect_tabs_follow_session();

    press([this] { frame->on_undo_action(); });
    EXPECT_EQ(instances_now(), opened);
    expect_tabs_follow_session();
    EXPECT_TRUE(saved(QStringLiteral("create_undone.lmq")) == before) << "the saved file after Undo of the Create";

    press([this] { frame->on_redo_action(); });
    auto expected = opened;
    expected.push_back(created);
    EXPECT_EQ(instances_now(), expected);
    expect_tabs_follow_session();

    // The middle one, whose followers move up a place, with the shown one after it.
    const int doomed = INSTANCES / 2;
    manager->set_instance(INSTANCES - 10);
    select(doomed);
    seam.push_answer(MSG_PROMPT::MSG_VALUE_YES);
    press([this] { pane->on_instance_delete(); });
    expected.erase(expected.begin() + doomed);
    ASSERT_EQ(instances_now(), expected);
    expect_tabs_follow_session();

    press([this] { frame->on_undo_action(); });
    expected.pop_back();
    ASSERT_EQ(instances_now(), expected);
    expect_tabs_follow_session();
    {
        // The file before the steps without the deleted instance, made by the data model alone.
        WEND_TX_SESSION alone(new KARV_SESSION_OBJECT, true);
        const QString before_path = QDir(dir.path()).filePath(QStringLiteral("before.lmq"));
        ASSERT_TRUE(alone.open_session(before_path.toLocal8Bit().constData())) << alone.get_last_error();
        ASSERT_EQ(alone.get_instance_at(doomed)->get_name(false), opened[doomed].first);
        ASSERT_TRUE(alone.remove_lumascope_instance(doomed));
        const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("without.lmq")).toLocal8Bit();
        ASSERT_TRUE(alone.save_session(path.constData())) << alone.get_last_error();
        QFile without(QString::fromLocal8Bit(path));
        ASSERT_TRUE(without.open(QIODevice::ReadOnly));
        EXPECT_EQ(karv_without_window_state(saved(QStringLiteral("deleted.lmq"))),
                  karv_without_window_state(without.readAll()));
    }

    press([this] { frame->on_redo_action(); });
    expected.push_back(created);
    ASSERT_EQ(instances_now(), expected);
    expect_tabs_follow_session();
    EXPECT_EQ(manager->get_instance_name_at(0, nullptr), first_name);
    {
        SCOPED_TRACE("after Create, Delete and the Undo and Redo around them");
        // The created instance has no nodes to capture (it is the last one), nor shown.
        press([this] { pane->on_double_clicked(row_of(0)->index()); });
        ASSERT_EQ(manager->get_current_instance_index(), 0);
        run_each([](int) { return true; }, session()->get_num_instances() - 1);
    }
}

// Past the first 128 instances a run is as much a run: its status says so, the switches are
// locked, and a repeated run of the last instance is stopped by Stop.
TEST_F(ManyInstances, ARepeatedRunOfTheLastInstanceShowsAndStops)
{
    const int last = INSTANCES - 1;
    const int before = trigger_of(last)->get_num_logs();
    select(last);
    manager->get_action(MALQ_ACTION_RUN_REPEATEDLY)->trigger();
    ASSERT_TRUE(karv_wait_until("a capture of the repeated run", [&] {
        return trigger_of(last)->get_num_logs() > before && trigger_of(last)->get_log_at(before)->is_data_available(true);
    }));
    EXPECT_TRUE(manager->is_instance_acquiring(last));
    EXPECT_TRUE(manager->is_any_instance_acquiring());
    ASSERT_TRUE(karv_wait_until("the status field to say the run goes on", [&] {
        return pane->get_status_field()->text() == QLatin1String("Acquisition in progress");
    }));
    EXPECT_FALSE(pane->get_model()->index(row_of(last)->row(), 2).flags().testFlag(Qt::ItemIsEnabled));
    ASSERT_TRUE(manager->get_action(MALQ_ACTION_STOP)->isEnabled());
    manager->get_action(MALQ_ACTION_STOP)->trigger();
    ASSERT_TRUE(karv_wait_until("the repeated run to stop", [&] { return idle(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->get_model()->item(row_of(last)->row(), 1)->text().toStdString(), "Not running");
    EXPECT_TRUE(pane->get_model()->index(row_of(last)->row(), 2).flags().testFlag(Qt::ItemIsEnabled));
}

}  // namespace
