// Writes the example session demo.lmq on the example design: one analyzer instance
// tapping the CPU's instruction word and program counter, the timer's counter, the
// control state machine and the serial line, clocked by clk, with a basic condition on
// trigger level 1, the simulated JTAG cable and device, and a data log the simulated
// device captured with that set-up; and a second instance that triggers through a
// state-based flow with one flag and one counter; a third instance whose trigger
// level 1 is an advanced condition drawn on the canvas; and cpu_tap, which taps the CPU
// through the disassembler plug-in (see add_cpu_tap).
// Every instance gets its place on the device and the record of the compile that placed
// it, and the programming file demo.glm beside the session lists every instance's key and
// CRC, so the simulated device holds what the session describes.
// The session opens with every change allowed.
//
//   make_demo_session <demo_project.json> <out.lmq>
// Before Qt, whose "signals" macro would hit a parameter name there.
#include "jesp_control.h"
#include "jesp_control_nodes_scan.h"
#include "jesp_environment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "fenw_programming_file.h"
#include "glnd_project.h"
#include "harw_manager.h"
#include "advanced/karv_object.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_session_object.h"
#include "trigger/karv_state_machine_object.h"
#include "core/karv_tx_manager.h"
#include "nodes/karv_database_manager.h"
#include "nodes/karv_state_machine_tables.h"
#include "wend_data_mnemonics.h"
#include "data/karv_plugin_user_option.h"
#include "wend_data_acquisition.h"
#include "wend_data_session.h"
#include "wend_data_trigger_level_type.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_node_types.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
const char* const INSTANCE_NAME = "demo_tap";
// The node version the example compile gives its instances (0 would be "not defined").
constexpr unsigned NODE_VERSION = 1;
const char* const GLM_DESIGN = "demo";
const char* const CLOCK = "clk";
constexpr int SAMPLE_DEPTH = 1024;
// Design names in the order of the node list; buses come as groups of their bits, and the
// state machine as Edit > Add State Machine Nodes makes it.
const char* const NODES[] = {"cpu|W_iw", "cpu|W_pc", "timer|count", "ctrl|state", "uart_rx", "uart_tx"};
const char* const STATE_MACHINE = "ctrl|state";
// Trigger level 1: the start bit of a byte on the serial line.
const char* const TRIGGER_NODE = "uart_tx";
constexpr int TRIGGER_CONDITION = 6;  // "Falling Edge"

// The stored window arrangement (see store_window_layout).
constexpr int TOP_AREA_HEIGHT = 150;
constexpr int LEVEL_COLUMN_WIDTH = 140;

// The second instance: the serial line watched by a small state machine, which triggers on
// the eleventh falling edge of the line since the run began (the first sets f1, c1 counts the
// next eight, the tenth moves on to ST3).
const char* const FLOW_INSTANCE_NAME = "flow_tap";
const char* const FLOW_NODES[] = {"ctrl|state", "uart_rx", "uart_tx"};
const char* const FLOW_TEXT =
    "state ST1:\n"
    "if (condition1) begin set f1; goto ST2; end\n"
    "\n"
    "state ST2:\n"
    "if (condition1 && c1 == 8) goto ST3;\n"
    "else if (condition1) increment c1;\n"
    "\n"
    "state ST3:\n"
    "if (condition1 && f1) trigger;\n";

// The third instance: level 1 fires when the program counter reaches the word address of
// the program's filter function (byte address 40h in demo.elf) while the serial line is high.
const char* const ADVANCED_INSTANCE_NAME = "adv_tap";
const char* const ADVANCED_BUS = "cpu|W_pc";
const char* const ADVANCED_NODE = "uart_tx";
const char* const ADVANCED_PC_VALUE = "10";

int fail(const std::string& what)
{
    std::fprintf(stderr, "make_demo_session: %s\n", what.c_str());
    return 1;
}

// Taps a design name of the example; the state machine as Add State Machine Nodes does on
// the post-fitting netlist, with the table of the design's state codes.
bool tap_node(KARV_TX_MANAGER& manager, const char* name)
{
    if (std::string(name) != STATE_MACHINE) {
        return manager.insert_node(QString::fromLatin1(name), WEND_TAP_POST_FITTING);
    }
    KARV_DATABASE_MANAGER keypoints(1);
    const QString machine = QString::fromLatin1(name);
    const int group = karv_insert_state_machine(&manager, keypoints, machine, WEND_TAP_POST_FITTING);
    WEND_DATA_MNEMONICS* tables = manager.get_session()->get_data_session()->get_mnemonics();
    return group >= 0 && karv_make_state_machine_table(&manager, keypoints, machine, group,
                                                       karv_state_machine_table_name(machine, tables));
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

// The signal set holds the captured bits flat; its Data tab shows the trigger's buses once
// the same rows are grouped as the trigger groups them (name, display type, link bits). The
// state machine's group is there already: it reads the trigger's table too.
bool group_signal_set_like_trigger(WEND_TX_SIGNAL_NODES* trigger, WEND_TX_SIGNAL_NODES* signal_set)
{
    WEND_DATA_NODE_LIST* from = trigger->get_node_list();
    WEND_DATA_NODE_LIST* to = signal_set->get_node_list();
    for (int row = 0; row < from->size(); ++row) {
        const WEND_DATA_NODE& head = from->at(row);
        if (!head.group || head.depth != 0) {
            continue;
        }
        const int grouped = find_row(signal_set, head.name.c_str());
        if (grouped >= 0 && signal_set->has_children(grouped)) {
            if (!signal_set->set_node_group_display_type(grouped, head.group_display_type) ||
                !signal_set->set_node_mnemonics_table_name(grouped, head.mnemonics_table.c_str()) ||
                !signal_set->set_node_lsb_to_msb(grouped, head.lsb_to_msb)) {
                return false;
            }
            continue;
        }
        const int first = find_row(signal_set, from->at(row + 1).name.c_str());
        const int last = find_row(signal_set, from->at(from->last_descendant(row)).name.c_str());
        if (first < 0 || last < first || to->at(first).depth != 0 || to->at(last).depth != 0 ||
            last - first != from->last_descendant(row) - row - 1) {
            return false;
        }
        WEND_DATA_NODE group = head;
        group.conditions[0] = WEND_DATA_NODE_CONDITIONS();
        group.conditions[1] = WEND_DATA_NODE_CONDITIONS();
        group.transition_enabled = false;
        to->wrap(first, last, group);
    }
    return true;
}

// A new object of the level: an input of parent or a top-level object.
KARV_OBJECT* add_object(KARV_TRIGGER_OBJECT* level, KARV_OBJECT* parent)
{
    auto* object = static_cast<KARV_OBJECT*>(parent ? parent->create_child_object(0) : level->create_child_object(0));
    object->m_property.set_parameter(KARV_INT_EXPANDED, 1);
    return object;
}

// Result <- Logical And (Equality (Bus of the program counter's bits, hexadecimal value), Node).
bool build_advanced_level(KARV_TX_MANAGER& manager)
{
    WEND_TX_TRIGGER* trigger = manager.get_trigger_object();
    if (!trigger->set_advanced_trigger(0, WEND_LTYPE_ADVANCED) || !(trigger->is_pattern_enabled(0) || trigger->set_pattern_enabled(0, true))) {
        return false;
    }
    auto* level = dynamic_cast<KARV_TRIGGER_OBJECT*>(trigger->get_trigger_object(0));
    if (!level) {
        return false;
    }
    KARV_OBJECT* result = add_object(level, nullptr);
    result->set_type(KARV_TYPE_RESULT);
    result->set_position(400, 200);
    KARV_OBJECT* both = add_object(level, result);
    both->set_kind(QStringLiteral("Logical And"));
    KARV_OBJECT* equal = add_object(level, both);
    equal->set_kind(QStringLiteral("Equality"));
    KARV_OBJECT* bus = add_object(level, equal);
    bus->set_kind(QStringLiteral("Bus"));
    bus->m_property.set_string_value(KARV_STRING_BUS_NAME, QString::fromLatin1(ADVANCED_BUS), KARV_PROPERTY_CURRENT);
    // As a drag of the group onto the canvas makes it: the members in row order, and the
    // group's bit order as the Bus's own.
    const int group = find_row(trigger, ADVANCED_BUS);
    if (group < 0 || !trigger->has_children(group)) {
        return false;
    }
    bus->m_property.set_int_value(KARV_INT_BIT_ORDER, trigger->get_node_lsb_to_msb(group) ? 1 : 0,
                                  KARV_PROPERTY_CURRENT);
    for (int row = group + 1; row < trigger->get_node_count() && trigger->get_node_depth(row) > trigger->get_node_depth(group);
         ++row) {
        KARV_OBJECT* bit = add_object(level, bus);
        bit->set_type(KARV_TYPE_NODE);
        bit->set_name(trigger->get_node_name(row));
    }
    if (bus->m_inputs.isEmpty()) {
        return false;
    }
    KARV_OBJECT* value = add_object(level, equal);
    value->set_kind(QStringLiteral("Bus Value"));
    value->m_property.set_runtime_configurable(false);
    value->m_property.set_parameter(KARV_INT_DISPLAY_FORMAT, 0);  // hexadecimal
    value->m_property.set_string_value(KARV_STRING_BUS_VALUE, QString::fromLatin1(ADVANCED_PC_VALUE),
                                       KARV_PROPERTY_CURRENT);
    KARV_OBJECT* node = add_object(level, both);
    node->set_type(KARV_TYPE_NODE);
    node->set_name(ADVANCED_NODE);
    result->layout_inputs();
    std::string text;
    // The session keeps the level's expression, which the device (and a compile) reads.
    return level->get_equation(text, manager.get_session()->get_data_session()->get_mnemonics(), trigger, 1, false) &&
           trigger->get_data_trigger()->set_advanced_trigger_expression(0, text.c_str());
}

// ---- cpu_tap: the CPU through the disassembler plug-in
// The plug-in's tables for the names below "cpu", built as "Add Nodes with Plug-In" builds
// them after its dialogs, and the serial line; triggered like demo_tap, captured, and its
// log made the shown one (which fills the log's plug-in texts). The options name the
// program's ELF file relative to the session's folder, so the texts read as the program's
// source and the session opens from any folder; the session is written where sw/demo.elf
// lies below it.
const char* const CPU_TAP_NAME = "cpu_tap";
const char* const CPU_TAP_PLUGIN = "Ulva II";
const char* const CPU_TAP_HIERARCHY = "cpu";
const char* const CPU_TAP_ELF_OPTION = "ELF File";
const char* const CPU_TAP_ELF = "sw/demo.elf";

// What the options dialog's OK does with the ELF file typed in: the plug-in loads it.
std::string set_cpu_tap_elf(KARV_TX_MANAGER& manager, const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST& tables)
{
    int named = 0;
    for (KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* table : tables) {
        // Building the groups moved rows after the records were taken: found again.
        table->plugin_record = manager.find_plugin_record(table->plugin_handle);
        for (KARV_PLUGIN_USER_OPTION* option : table->user_options) {
            if (option->name == QLatin1String(CPU_TAP_ELF_OPTION)) {
                option->value = CPU_TAP_ELF;
                ++named;
            }
        }
    }
    if (named != 1 || !manager.set_plugin_user_options(tables)) {
        return "the plug-in's tables have no ELF file option";
    }
    for (const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* table : tables) {
        for (const KARV_PLUGIN_USER_OPTION* option : table->user_options) {
            if (!option->message.isEmpty()) {
                return std::string("the plug-in refuses ") + CPU_TAP_ELF + ": " + option->message.constData();
            }
        }
    }
    return std::string();
}

std::string add_cpu_tap(KARV_TX_MANAGER& manager, WEND_TX_SESSION* session)
{
    const int index = session->create_lumascope_instance(CPU_TAP_NAME);
    if (index < 0) {
        return session->get_last_error();
    }
    manager.set_instance(index);
    QStringList names;
    KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST tables;
    if (!KARV_TX_MANAGER::plugin_map.contains(QLatin1String(CPU_TAP_PLUGIN))) {
        return "the disassembler plug-in is not beside the editor library";
    }
    if (!manager.get_plugin_discovered_node_list(&names, QLatin1String(CPU_TAP_HIERARCHY)) ||
        !manager.make_plugin_struct_list(QLatin1String(CPU_TAP_PLUGIN), names, &tables)) {
        return "the plug-in finds no tables below cpu";
    }
    const bool added = manager.add_plugin_tables(tables, QLatin1String(CPU_TAP_HIERARCHY) + QLatin1Char('|'));
    const std::string elf_error = added ? set_cpu_tap_elf(manager, tables) : std::string();
    KARV_TX_MANAGER::delete_plugin_struct_list(&tables);
    if (!elf_error.empty()) {
        return elf_error;
    }
    if (!added || !manager.insert_node(QString::fromLatin1(TRIGGER_NODE), WEND_TAP_POST_FITTING)) {
        return "cannot tap the CPU through the plug-in";
    }
    WEND_TX_TRIGGER* trigger = manager.get_trigger_object();
    const int row = find_row(trigger, TRIGGER_NODE);
    if (!manager.get_signals()->set_clock(CLOCK, true) || !manager.get_signals()->set_sample_depth(SAMPLE_DEPTH) ||
        !trigger->set_trigger_position(WEND_TRIGGER_POSITION_CENTER) || row < 0 ||
        !trigger->set_node_trigger_condition(row, 0, TRIGGER_CONDITION, false)) {
        return "cannot set the acquisition of cpu_tap";
    }
    WEND_DATA_LOG* log = session->create_new_log(index);
    if (!log || !JESP_CONTROL::offload(log)) {
        return "the simulated device gave cpu_tap no data";
    }
    manager.set_view_log(index, log);
    return std::string();
}
// The arrangement a user leaves the example in, so that it opens with every instance row
// and level list readable in the window the program opens on a 1600 x 900 screen: a top
// area tall enough for the four instance rows, and trigger-level columns wide enough for
// the level number, its box and the whole trigger type.
void store_window_layout(WEND_TX_SESSION* session)
{
    const int top_area[2] = {398, TOP_AREA_HEIGHT};
    session->set_global_data("jtag widget size", top_area, 2);
    int widths[23] = {34, 34, 220, 74, 68, 78, 95, 96, 98, 98, 88, 88, 110, 101, 101, 101, 101, 101, 101, 101, 101, 107, 78};
    for (int column = 12; column <= 21; ++column) {
        widths[column] = LEVEL_COLUMN_WIDTH;
    }
    session->set_global_data("column width", widths, 23);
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
        if (!tap_node(manager, name)) {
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

    if (!group_signal_set_like_trigger(trigger, signal_set)) {
        return fail("the signal set's rows do not follow the trigger's groups");
    }

    // The state-based instance; it has captured nothing yet.
    if (session->create_lumascope_instance(FLOW_INSTANCE_NAME) != 1) {
        return fail(session->get_last_error());
    }
    manager.set_instance(1);
    for (const char* name : FLOW_NODES) {
        if (!tap_node(manager, name)) {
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
    if (!group_signal_set_like_trigger(flow, manager.get_signals())) {
        return fail("the signal set's rows do not follow the trigger's groups");
    }
    manager.get_state_machine_object(-1)->set_unified_text(QString::fromLatin1(FLOW_TEXT));
    std::string message;
    int line = 0;
    if (!flow->check_state_machine(message, line)) {
        return fail("the state flow does not check: " + message + " (line " + std::to_string(line) + ")");
    }

    // The advanced instance; it has captured nothing yet.
    if (session->create_lumascope_instance(ADVANCED_INSTANCE_NAME) != 2) {
        return fail(session->get_last_error());
    }
    manager.set_instance(2);
    for (const char* name : {ADVANCED_BUS, ADVANCED_NODE}) {
        if (!manager.insert_node(QString::fromLatin1(name), WEND_TAP_POST_FITTING)) {
            return fail(std::string("cannot tap ") + name);
        }
    }
    if (!manager.get_signals()->set_clock(CLOCK, true) || !manager.get_signals()->set_sample_depth(SAMPLE_DEPTH) ||
        !build_advanced_level(manager)) {
        return fail("cannot set the advanced trigger");
    }
    const std::string cpu_tap_error = add_cpu_tap(manager, session);
    if (!cpu_tap_error.empty()) {
        return fail(cpu_tap_error);
    }
    manager.set_instance(0);
    // The example opens editable: the stand-alone window would otherwise lock the set-up.
    session->set_global_data("lock mode", static_cast<int>(KARV_LOCK_MODE_ALL));
    store_window_layout(session);

    // After all instances are made: each one's place on the device, the record of the
    // compile that placed it, and its key in the programming file.
    std::vector<FENW_INSTANCE_KEY> keys;
    unsigned position = 0;
    for (int i = 0; i < session->get_num_instances(); ++i) {
        if (session->is_power_up_view(i)) {
            continue;
        }
        WEND_DATA_INSTANCE* data = session->get_instance_at(i)->get_data_instance();
        data->get_node_info()->set_node_index(position++);
        data->get_node_info()->set_node_version(NODE_VERSION);
        data->record_compile();
        keys.push_back({JESP_CONTROL_NODES_SCAN::node_word(*data->get_node_info()),
                        session->get_trigger_at(i)->get_data_trigger()->get_crc_value(false)});
    }
    const std::string glm = QFileInfo(QString::fromLocal8Bit(argv[2])).absolutePath().toStdString() + "/demo.glm";
    if (!fenw_write_programming_file(FIO_PATH(glm), GLM_DESIGN, keys, &error)) {
        return fail(error);
    }

    // The session carries demo.glm too, as the JTAG pane's ">>" list embeds it, with its
    // instance keys. Its programming file name stays empty, so it opens from any folder.
    {
        QString embedded_name;
        if (!manager.embed_glm_file(QString::fromLocal8Bit(glm.c_str()), &embedded_name)) {
            return fail("cannot embed " + glm);
        }
    }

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
