// Writes the example session demo.lmq on the example design: one analyzer instance
// tapping the CPU's instruction word and program counter, the timer's counter, the
// control state machine and the serial line, clocked by clk, with a basic condition on
// trigger level 1, the simulated JTAG cable and device, and a data log the simulated
// device captured with that set-up; and a second instance that triggers through a
// state-based flow with one flag and one counter. The session opens with every change
// allowed.
//
//   make_demo_session <demo_project.json> <out.lmq>
// Before Qt, whose "signals" macro would hit a parameter name there.
#include "jesp_control.h"
#include "jesp_environment.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <string>

#include "glnd_project.h"
#include "harw_manager.h"
#include "core/karv_session_object.h"
#include "trigger/karv_state_machine_object.h"
#include "core/karv_tx_manager.h"
#include "wend_data_acquisition.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_node_types.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
const char* const INSTANCE_NAME = "demo_tap";
const char* const CLOCK = "clk";
constexpr int SAMPLE_DEPTH = 1024;
// Design names in the order of the node list; buses come as groups of their bits.
const char* const NODES[] = {"cpu|W_iw", "cpu|W_pc", "timer|count", "ctrl|state", "uart_rx", "uart_tx"};
// Trigger level 1: the start bit of a byte on the serial line.
const char* const TRIGGER_NODE = "uart_tx";
constexpr int TRIGGER_CONDITION = 6;  // "Falling Edge"

// The second instance: the serial line watched by a small state machine.
const char* const FLOW_INSTANCE_NAME = "flow_tap";
const char* const FLOW_NODES[] = {"ctrl|state", "uart_rx", "uart_tx"};
const char* const FLOW_TEXT =
    "state ST1:\n"
    "if (condition1) goto ST2;\n"
    "\n"
    "state ST2:\n"
    "begin\n"
    "increment c1;\n"
    "set f1;\n"
    "goto ST3;\n"
    "end\n"
    "\n"
    "state ST3:\n"
    "if (c1 >= 3) trigger;\n"
    "else goto ST2;\n";

int fail(const std::string& what)
{
    std::fprintf(stderr, "make_demo_session: %s\n", what.c_str());
    return 1;
}

int find_row(WEND_TX_SIGNAL_NODES* list, const char* name)
{
    for (int row = 0; row < list->get_node_count(); ++row) {
        if (std::string(list->get_node_name(row)) == name) {
            return row;
        }
    }
    return -1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo_session <demo_project.json> <out.lmq>\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::string error;
    if (!glnd_open_project(argv[1], &error)) {
        return fail(error);
    }
    harw_create_manager();

    // A window-less manager: the editor's node insertion expands design names.
    KARV_TX_MANAGER manager(nullptr);
    auto* session = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
    if (!session->create_session(argv[2])) {
        return fail(session->get_last_error());
    }
    manager.m_tx_session = session;
    manager.set_instance(0);
    WEND_TX_INSTANCE* instance = manager.get_tx_instance();
    instance->get_data_instance()->set_name(INSTANCE_NAME);

    for (const char* name : NODES) {
        if (!manager.insert_node(QString::fromLatin1(name), WEND_TAP_POST_FITTING)) {
            return fail(std::string("cannot tap ") + name);
        }
    }
    WEND_TX_SIGNAL_SET* signal_set = manager.get_signals();
    WEND_TX_TRIGGER* trigger = manager.get_trigger_object();
    if (!signal_set->set_clock(CLOCK, true) || !signal_set->set_sample_depth(SAMPLE_DEPTH) ||
        !trigger->set_trigger_position(WEND_TRIGGER_POSITION_CENTER)) {
        return fail("cannot set the acquisition");
    }
    const int row = find_row(trigger, TRIGGER_NODE);
    if (row < 0 || !trigger->set_node_trigger_condition(row, 0, TRIGGER_CONDITION, false)) {
        return fail("cannot set the trigger condition");
    }

    // The built-in simulated chain: one cable whose device runs the example design.
    JESP_ENVIRONMENT::use_default();
    std::string hardware;
    JESP_ENVIRONMENT::DEVICE device;
    if (!JESP_ENVIRONMENT::get_selected_device(&hardware, &device) ||
        !session->set_jtag_chain_name(hardware.c_str()) || !session->set_jtag_device_name(device.name.c_str())) {
        return fail("no simulated device");
    }

    // The data log: what the device captured with this set-up.
    session->set_gui_logging(true);
    WEND_DATA_LOG* log = session->create_new_log(0);
    if (!log || !JESP_CONTROL::offload(log)) {
        return fail("the simulated device gave no data");
    }

    // The state-based instance; it has captured nothing yet.
    if (session->create_lumascope_instance(FLOW_INSTANCE_NAME) != 1) {
        return fail(session->get_last_error());
    }
    manager.set_instance(1);
    for (const char* name : FLOW_NODES) {
        if (!manager.insert_node(QString::fromLatin1(name), WEND_TAP_POST_FITTING)) {
            return fail(std::string("cannot tap ") + name);
        }
    }
    WEND_TX_TRIGGER* flow = manager.get_trigger_object();
    int initial = 0;
    int width = 4;
    unsigned count = 0;
    const int flow_row = find_row(flow, TRIGGER_NODE);
    if (!manager.get_signals()->set_clock(CLOCK, true) || !manager.get_signals()->set_sample_depth(SAMPLE_DEPTH) ||
        !flow->set_state_based_flow(true) || flow_row < 0 ||
        !flow->set_node_trigger_condition(flow_row, 0, TRIGGER_CONDITION, false) || !flow->set_flag_count(1) ||
        !flow->set_counter_count(1) || !flow->set_flag_properties(0, "f1", &initial) ||
        !flow->set_counter_properties(0, "c1", &width, &count)) {
        return fail("cannot set the state-based trigger");
    }
    manager.get_state_machine_object(-1)->set_unified_text(QString::fromLatin1(FLOW_TEXT));
    std::string message;
    int line = 0;
    if (!flow->check_state_machine(message, line)) {
        return fail("the state flow does not check: " + message + " (line " + std::to_string(line) + ")");
    }
    manager.set_instance(0);
    // The example opens editable: the stand-alone window would otherwise lock the set-up.
    session->set_global_data("lock mode", static_cast<int>(KARV_LOCK_MODE_ALL));

    if (!session->save_session(argv[2])) {
        return fail(session->get_last_error());
    }
    manager.m_tx_session = nullptr;
    manager.set_instance(-1);
    session->close_session();
    delete session;
    glnd_close_project();
    return 0;
}
