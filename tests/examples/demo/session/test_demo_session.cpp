// The example session: the committed examples/demo/demo.lmq is exactly what its generator
// writes with today's data model, and it holds the instance the README describes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "jesp_control_nodes_scan.h"
#include "jesp_environment.h"
#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_session_object.h"
#include "trigger/karv_state_machine_object.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_mnemonics_table.h"
#include "wend_data_plugin.h"
#include "wend_data_trigger.h"
#include "wend_data_node_types.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
// DEMO_DIR has to expand to a string literal, because the first test also joins it to other
// literals at compile time.
const std::string COMMITTED = std::string(DEMO_DIR) + "/demo.lmq";

// An unopenable file and an empty one both come back as an empty array, so callers check for
// emptiness before they trust a comparison.
QByteArray read_all(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the first row whose name matches exactly, or -1. The row is an index into the list that
// was passed in, and group rows count as well as leaves.
int find_row(const WEND_TX_SIGNAL_NODES* list, const std::string& name)
{
    for (int row = 0; row < list->get_node_count(); ++row) {
        if (list->get_node_name(row) == name) {
            return row;
        }
    }
    return -1;
}

// Picks either the rows with children (groups true) or the leaves (groups false), keeping row
// order. Positions in the result are not row numbers, since the rows of the other kind are
// skipped.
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

// Runs the generator in a temporary folder and compares both files it writes byte for byte with
// the committed ones, so a change in the written format shows up here until the example is
// regenerated.
TEST(DemoSession, TheCommittedFileIsWhatTheGeneratorWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string out = dir.filePath(QStringLiteral("demo.lmq")).toStdString();
    // The session names its program relative to its own folder, as in the example's.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sw")));
    // QFile::copy does not create missing folders, so the sw folder has to be made first.
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEMO_DIR "/sw/demo.elf"), dir.filePath(QStringLiteral("sw/demo.elf"))));
    // The command goes through the shell; the single quotes keep a path with spaces together as
    // one argument. The arguments are the project description and then the file to write.
    const std::string command = std::string("'") + MAKE_DEMO_SESSION + "' '" + DEMO_DIR + "/demo_project.json' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QByteArray written = read_all(out);
    const QByteArray committed = read_all(COMMITTED);
    // Without this check, two files that both failed to read would count as equal.
    ASSERT_FALSE(written.isEmpty());
    // Keeps the offset of the first differing byte, so a failure prints one number instead of two
    // whole files. The loop covers just the common length: if 100 bytes were written and the 90
    // committed ones match, this stays -1 and the size check reports the difference.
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
    // The programming file beside it, which the simulated device loads, is written too.
    const QByteArray glm = read_all(dir.filePath(QStringLiteral("demo.glm")).toStdString());
    // Guards the comparison below in the same way: two empty arrays would be equal.
    ASSERT_FALSE(glm.isEmpty());
    EXPECT_EQ(glm, read_all(std::string(DEMO_DIR) + "/demo.glm"))
        << "examples/demo/demo.glm is out of date: build the target regenerate_demo_session and commit the file";
}

// Follows the first instance from its settings through its node lists and trigger condition to the
// stored samples. Everything is read from the committed file, without running the generator or a
// device.
TEST(DemoSession, ItHoldsATappedInstanceWithAConditionAndTheDevicesCapture)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.open_session(COMMITTED.c_str())) << session.get_last_error();
    EXPECT_STREQ(session.get_jtag_chain_name(), JESP_ENVIRONMENT::DEFAULT_HARDWARE);
    EXPECT_STREQ(session.get_jtag_device_name(), JESP_ENVIRONMENT::DEFAULT_DEVICE);
    // The four tests that use fixed instance indexes each assert this count first, so adding an
    // instance to the example means updating all of them.
    ASSERT_EQ(session.get_num_instances(), 4);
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
    // Checks for presence alone; further groups in the example do not fail the test.
    for (const char* group : {"cpu|W_iw", "cpu|W_pc", "timer|count", "ctrl|state"}) {
        EXPECT_NE(std::find(groups.begin(), groups.end(), group), groups.end()) << group;
    }
    // The buses list bit 0 first and read least significant bit first, in both lists.
    for (WEND_TX_SIGNAL_NODES* list : {static_cast<WEND_TX_SIGNAL_NODES*>(trigger),
                                       static_cast<WEND_TX_SIGNAL_NODES*>(signal_set)}) {
        for (const char* bus : {"cpu|W_iw", "cpu|W_pc", "timer|count"}) {
            const int row = find_row(list, bus);
            // A missing bus has to stop the test here: with row at -1, row + 1 would be 0 and the
            // next check would look at the list's first row.
            ASSERT_GE(row, 0) << bus;
            // A group's members follow directly below its row, so row + 1 is the first member.
            EXPECT_EQ(list->get_node_name(row + 1), std::string(bus) + "[0]");
            EXPECT_TRUE(list->get_node_lsb_to_msb(row)) << bus;
        }
    }
    const std::vector<std::string> leaves = names(trigger, false);
    // Counting instead of searching also catches a leaf that is listed twice.
    EXPECT_EQ(std::count(leaves.begin(), leaves.end(), "cpu|W_iw[31]"), 1);
    EXPECT_EQ(std::count(leaves.begin(), leaves.end(), "uart_rx"), 1);
    // Both lists must hold the same leaves in the same order. The checks on the log below use
    // positions in this vector as signal indexes.
    EXPECT_EQ(names(signal_set, false), leaves);

    // Trigger level 1: only the serial line's falling edge.
    int conditions = 0;
    for (int row = 0; row < trigger->get_node_count(); ++row) {
        // Trigger levels are counted from 0 here, so index 0 is level 1.
        const int condition = trigger->get_node_trigger_condition(row, 0);
        if (condition != 8) {  // "Don't Care"
            ++conditions;
            EXPECT_STREQ(trigger->get_node_name(row), "uart_tx");
            EXPECT_EQ(condition, 6);
        }
    }
    // If all rows were "Don't Care", the checks inside the loop would never run; this count makes
    // that case fail and also rules out a second condition.
    EXPECT_EQ(conditions, 1);

    WEND_DATA_LOG* log = session.get_log_at(0);
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->is_data_available(true));
    EXPECT_EQ(log->get_data_sample_depth(), 1024);
    // One log signal per leaf: group rows take no place in the captured data.
    EXPECT_EQ(log->get_data_width(), static_cast<int>(leaves.size()));
    EXPECT_FALSE(trigger->is_state_based_flow());

    // The device ran the example design: the trigger sits half-way, on the start bit of a
    // byte on the serial line, and the program counter moves.
    const int uart_tx = static_cast<int>(leaves.size()) - 1;
    ASSERT_EQ(leaves[uart_tx], "uart_tx");
    const int at = log->get_data_trigger_position(0);
    // Half of the 1024 samples, in line with the centre trigger position checked above.
    EXPECT_EQ(at, 512);
    // High at sample 511 and low at 512 is the falling edge that the trigger condition asks for.
    EXPECT_TRUE(log->get_bit(uart_tx, at - 1));
    EXPECT_FALSE(log->get_bit(uart_tx, at));
    const int pc_bit0 = static_cast<int>(std::find(leaves.begin(), leaves.end(), "cpu|W_pc[0]") - leaves.begin());
    int changes = 0;
    // Starts at 1 because each sample is compared with the one before. Each change of the lowest
    // counter bit adds 1, and the limit of 10 is loose enough not to depend on the exact program
    // flow.
    for (int sample = 1; sample < 1024; ++sample) {
        changes += log->get_bit(pc_bit0, sample) != log->get_bit(pc_bit0, sample - 1);
    }
    EXPECT_GT(changes, 10);
    for (int signal = 0; signal < log->get_data_width(); ++signal) {
        EXPECT_TRUE(log->get_connection_status(signal)) << leaves[signal];
    }
}

// Checks that the flow's flag, counter and states survive in the session file, and that the state
// machine text still passes its own check, which reports a message and a line on failure.
TEST(DemoSession, ItsSecondInstanceTriggersThroughAStateBasedFlow)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.open_session(COMMITTED.c_str())) << session.get_last_error();
    ASSERT_EQ(session.get_num_instances(), 4);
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
    // The cast gives null if the trigger holds another kind of object, so the assertion below
    // checks the type as well as the presence.
    auto* machine = dynamic_cast<KARV_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_object());
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->get_state_count(), 3);
}

// Compares three views of one advanced level: the equation built from its objects, the expression
// stored in the session, and the object tree itself.
TEST(DemoSession, ItsThirdInstanceHasAnAdvancedLevelThatValidates)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.open_session(COMMITTED.c_str())) << session.get_last_error();
    ASSERT_EQ(session.get_num_instances(), 4);
    EXPECT_STREQ(session.get_instance_at(2)->get_name(), "adv_tap");
    WEND_TX_TRIGGER* trigger = session.get_trigger_at(2);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->get_trigger_level_type(0), 3);  // advanced
    EXPECT_TRUE(trigger->is_pattern_enabled(0));
    auto* level = dynamic_cast<KARV_TRIGGER_OBJECT*>(trigger->get_trigger_object(0));
    ASSERT_NE(level, nullptr);
    std::string text;
    ASSERT_TRUE(level->get_equation(text, nullptr, trigger, 1, false)) << text;
    // rfind with position 0 can match at the start alone, so this is a "starts with" test. The
    // value 16 is the 10h of the filter, and the bus is written from its highest bit, 13,
    // downwards.
    EXPECT_EQ(text.rfind("and('uart_tx',compare(16,==,{'cpu|W_pc[13]',", 0), 0u) << text;
    // The session keeps the expression the device runs.
    ASSERT_NE(trigger->get_data_trigger()->get_advanced_trigger_expression(0), nullptr);
    EXPECT_EQ(trigger->get_data_trigger()->get_advanced_trigger_expression(0), text);
    // The Bus reads cpu|W_pc as the group shows it: its inputs are the members in row
    // order and its own Bit Order is the group's, so 10h is the program counter's 10h (filter).
    const int group = find_row(trigger, "cpu|W_pc");
    ASSERT_GE(group, 0);
    KARV_OBJECT* bus = nullptr;
    for (KARV_OBJECT* object : level->m_objects) {
        if (object->m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_BUS) {
            bus = object;
        }
    }
    ASSERT_NE(bus, nullptr);
    const bool lsb_first = trigger->get_node_lsb_to_msb(group);
    EXPECT_TRUE(lsb_first);
    EXPECT_EQ(bus->m_property.get_parameter(KARV_INT_BIT_ORDER), lsb_first ? 1 : 0);
    // One input for each of the bits 13 to 0; the loop below indexes all 14.
    ASSERT_EQ(bus->m_inputs.size(), 14);
    std::string msb_first;
    // Does two jobs: it checks that input i is the group's member i, and it builds the bus text
    // the equation should contain, highest bit first.
    for (int i = 0; i < 14; ++i) {
        const int member = group + 1 + i;
        QString input;
        EXPECT_TRUE(bus->m_inputs.at(i)->m_property.get_string_value_text(KARV_STRING_NAME, input, KARV_PROPERTY_CURRENT));
        EXPECT_EQ(input.toStdString(), trigger->get_node_name(member));
        // With the lowest bit in the first member row, the names are taken from the bottom up: i =
        // 0 reads row group + 14, bit 13, and i = 13 reads row group + 1, bit 0.
        const std::string name = trigger->get_node_name(lsb_first ? group + 14 - i : member);
        // The brace opens before the first name, and later names get a comma, giving
        // {'cpu|W_pc[13]','cpu|W_pc[12]' and so on. The closing brace is added in the search
        // below.
        msb_first += (i ? ",'" : "{'") + name + "'";
    }
    EXPECT_NE(text.find("compare(16,==," + msb_first + "}"), std::string::npos) << text;
    // Inputs were placed left of their parents.
    KARV_OBJECT* result = level->m_objects.at(karv_find_object_index_by_type(&level->m_objects, 2));
    ASSERT_EQ(result->m_inputs.size(), 1);
    EXPECT_EQ(result->m_inputs.first()->m_property.get_parameter(KARV_INT_LEFT),
              result->m_property.get_parameter(KARV_INT_LEFT) - 130);
}

// The fourth instance taps the CPU through the disassembler plug-in; its log keeps the
// plug-in's texts, and its instruction table names the program's ELF file.
TEST(DemoSession, ItsFourthInstanceShowsTheCpuThroughThePlugin)
{
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.open_session(COMMITTED.c_str())) << session.get_last_error();
    ASSERT_EQ(session.get_num_instances(), 4);
    EXPECT_STREQ(session.get_instance_at(3)->get_name(), "cpu_tap");
    WEND_TX_SIGNAL_SET* signal_set = session.get_signal_set_at(3);
    WEND_TX_TRIGGER* trigger = session.get_trigger_at(3);
    const WEND_DATA_LOG* log = session.get_log_at(3);
    ASSERT_TRUE(signal_set && trigger && log);
    // Collects name and alias of each plug-in row, the signal set's before the trigger's; the
    // final comparison depends on that order.
    std::vector<std::string> groups;
    for (WEND_TX_SIGNAL_NODES* list : {static_cast<WEND_TX_SIGNAL_NODES*>(signal_set),
                                       static_cast<WEND_TX_SIGNAL_NODES*>(trigger)}) {
        for (int row = 0; row < list->get_node_count(); ++row) {
            const WEND_DATA_PLUGIN* record = list->get_node_plugin(row);
            // Rows without a plug-in record are ordinary nodes and are passed over.
            if (record == nullptr) {
                continue;
            }
            groups.push_back(std::string(list->get_node_name(row)) + " " + list->get_node_alias(row));
            EXPECT_STREQ(record->get_plugin_name(), "Ulva II");
            EXPECT_TRUE(list->get_node_lsb_to_msb(row)) << list->get_node_name(row);
            // Only the instruction table takes the program's ELF file, named relative to the
            // session's folder.
            std::vector<std::string> values;
            std::string value;
            // The options have no separate count here: the index rises until the call returns
            // false.
            for (int i = 0; record->get_user_option(i, nullptr, &value, nullptr, nullptr); ++i) {
                values.push_back(value);
            }
            EXPECT_EQ(values, list == trigger ? std::vector<std::string>{"sw/demo.elf"} : std::vector<std::string>{});
            if (list == signal_set) {
                const WEND_DATA_MNEMONICS_TABLE* table =
                    log->get_static_plugin_mnemonics_table(record->get_static_table_id());
                ASSERT_NE(table, nullptr);
                EXPECT_EQ(table->get_width(), record->get_node_count());
                EXPECT_GT(table->get_num_entries(), 1);
            }
        }
    }
    // Also fails if no row had a plug-in record, when the checks in the loop would not have run.
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(groups, (std::vector<std::string>{"cpu|Ulva II Inst Address PC", "cpu|Ulva II Disassembly DIS",
                                                "cpu|Ulva II Instruction Inst"}));
}
}  // namespace

// Ties the session to the device: the session's own chain and device names select what is scanned,
// and each instance is then matched with the node of the same index.
TEST(DemoSession, TheSimulatedDeviceHoldsEveryInstanceAsCompiled)
{
    JESP_ENVIRONMENT::use_default();
    WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session.open_session(COMMITTED.c_str())) << session.get_last_error();
    JESP_CONTROL_NODES_SCAN scan(session.get_jtag_chain_name(), session.get_jtag_device_name());
    scan.rescan();
    // The CRC reads below need a device that answers, so the test stops here without one.
    ASSERT_TRUE(scan.is_device_available());
    for (int i = 0; i < session.get_num_instances(); ++i) {
        const WEND_DATA_INSTANCE* data = session.get_instance_at(i)->get_data_instance();
        EXPECT_EQ(data->get_node_info()->get_node_index(), static_cast<unsigned>(i));
        EXPECT_NE(data->get_node_info()->get_node_version(), 0u);
        EXPECT_TRUE(data->get_compile_record().present);
        unsigned crc = 0;
        ASSERT_TRUE(scan.get_node_crc_value(data->get_node_info(), &crc)) << i;
        // One value is read from the device and the other comes from the session's trigger, so a
        // trigger that differs from what the device holds shows up as a mismatch.
        EXPECT_EQ(crc, session.get_trigger_at(i)->get_data_trigger()->get_crc_value(false)) << i;
        // Both start as true, so a call that left them untouched would fail the checks below.
        bool compile = true;
        bool reroute = true;
        EXPECT_TRUE(session.check_instance_compilation_type_at(i, &compile, &reroute));
        EXPECT_FALSE(compile);
        EXPECT_FALSE(reroute);
    }
}
