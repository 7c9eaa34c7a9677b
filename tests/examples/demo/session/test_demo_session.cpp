// The example session: the committed examples/demo/demo.lmq is exactly what its generator
// writes with today's data model, and it holds the instance the README describes.
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "jesp_environment.h"
#include "core/karv_session_object.h"
#include "trigger/karv_state_machine_object.h"
#include "wend_data_log.h"
#include "wend_data_node_types.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
const std::string COMMITTED = std::string(DEMO_DIR) + "/demo.lmq";

QByteArray read_all(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<std::string> names(const WEND_TX_SIGNAL_NODES* list, bool groups)
{
    std::vector<std::string> out;
    for (int row = 0; row < list->get_node_count(); ++row) {
        if (list->has_children(row) == groups) {
            out.push_back(list->get_node_name(row));
        }
    }
    return out;
}

TEST(DemoSession, TheCommittedFileIsWhatTheGeneratorWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string out = dir.filePath(QStringLiteral("demo.lmq")).toStdString();
    const std::string command = std::string("'") + MAKE_DEMO_SESSION + "' '" + DEMO_DIR + "/demo_project.json' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QByteArray written = read_all(out);
    const QByteArray committed = read_all(COMMITTED);
    ASSERT_FALSE(written.isEmpty());
    int first_difference = -1;
    for (int i = 0; i < std::min(written.size(), committed.size()); ++i) {
        if (written[i] != committed[i]) {
            first_difference = i;
            break;
        }
    }
    EXPECT_EQ(written.size(), committed.size());
    EXPECT_EQ(first_difference, -1) << "examples/demo/demo.lmq is out of date: build the target "
                                       "regenerate_demo_session and commit the file";
}

TEST(DemoSession, ItHoldsATappedInstanceWithAConditionAndTheDevicesCapture)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.open_session(COMMITTED.c_str())) << session.get_last_error();
    EXPECT_STREQ(session.get_jtag_chain_name(), JESP_ENVIRONMENT::DEFAULT_HARDWARE);
    EXPECT_STREQ(session.get_jtag_device_name(), JESP_ENVIRONMENT::DEFAULT_DEVICE);
    ASSERT_EQ(session.get_num_instances(), 2);
    EXPECT_STREQ(session.get_instance_at(0)->get_name(), "demo_tap");
    // Stored "Allow all changes": the example is editable in the stand-alone window too.
    EXPECT_EQ(session.get_global_data("lock mode"), 0);

    WEND_TX_SIGNAL_SET* signal_set = session.get_signal_set_at(0);
    WEND_TX_TRIGGER* trigger = session.get_trigger_at(0);
    ASSERT_NE(signal_set, nullptr);
    ASSERT_NE(trigger, nullptr);
    EXPECT_STREQ(signal_set->get_clock(), "clk");
    EXPECT_EQ(signal_set->get_sample_depth(), 1024);
    EXPECT_EQ(trigger->get_trigger_position(), 1);  // center

    const std::vector<std::string> groups = names(trigger, true);
    for (const char* group : {"cpu|W_iw", "cpu|W_pc", "timer|count", "ctrl|state"}) {
        EXPECT_NE(std::find(groups.begin(), groups.end(), group), groups.end()) << group;
    }
    const std::vector<std::string> leaves = names(trigger, false);
    EXPECT_EQ(std::count(leaves.begin(), leaves.end(), "cpu|W_iw[31]"), 1);
    EXPECT_EQ(std::count(leaves.begin(), leaves.end(), "uart_rx"), 1);
    EXPECT_EQ(names(signal_set, false), leaves);

    // Trigger level 1: only the serial line's falling edge.
    int conditions = 0;
    for (int row = 0; row < trigger->get_node_count(); ++row) {
        const int condition = trigger->get_node_trigger_condition(row, 0);
        if (condition != 8) {  // "Don't Care"
            ++conditions;
            EXPECT_STREQ(trigger->get_node_name(row), "uart_tx");
            EXPECT_EQ(condition, 6);
        }
    }
    EXPECT_EQ(conditions, 1);

    WEND_DATA_LOG* log = session.get_log_at(0);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->is_data_available(true));
    EXPECT_EQ(log->get_data_sample_depth(), 1024);
    EXPECT_EQ(log->get_data_width(), static_cast<int>(leaves.size()));
    EXPECT_FALSE(trigger->is_state_based_flow());

    // The device ran the example design: the trigger sits half-way, on the start bit of a
    // byte on the serial line, and the program counter moves.
    const int uart_tx = static_cast<int>(leaves.size()) - 1;
    ASSERT_EQ(leaves[uart_tx], "uart_tx");
    const int at = log->get_data_trigger_position(0);
    EXPECT_EQ(at, 512);
    EXPECT_TRUE(log->get_bit(uart_tx, at - 1));
    EXPECT_FALSE(log->get_bit(uart_tx, at));
    const int pc_bit0 = static_cast<int>(std::find(leaves.begin(), leaves.end(), "cpu|W_pc[0]") - leaves.begin());
    int changes = 0;
    for (int sample = 1; sample < 1024; ++sample) {
        changes += log->get_bit(pc_bit0, sample) != log->get_bit(pc_bit0, sample - 1);
    }
    EXPECT_GT(changes, 10);
    for (int signal = 0; signal < log->get_data_width(); ++signal) {
        EXPECT_TRUE(log->get_connection_status(signal)) << leaves[signal];
    }
}

TEST(DemoSession, ItsSecondInstanceTriggersThroughAStateBasedFlow)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.open_session(COMMITTED.c_str())) << session.get_last_error();
    ASSERT_EQ(session.get_num_instances(), 2);
    EXPECT_STREQ(session.get_instance_at(1)->get_name(), "flow_tap");
    WEND_TX_TRIGGER* trigger = session.get_trigger_at(1);
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->is_state_based_flow());
    EXPECT_STREQ(trigger->get_flag_name(0, nullptr), "f1");
    EXPECT_EQ(trigger->get_flag_count(), 1);
    EXPECT_EQ(trigger->get_counter_count(), 1);
    EXPECT_STREQ(trigger->get_counter_name(0, nullptr, nullptr), "c1");
    std::string message;
    int line = 0;
    EXPECT_TRUE(trigger->check_state_machine(message, line)) << message << " line " << line;
    auto* machine = dynamic_cast<KARV_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_object());
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->get_state_count(), 3);
}
}  // namespace
