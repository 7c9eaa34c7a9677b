// What the simulated device does with a design it has a model of (the example) and with one of
// the tests' own (other_design/: a counter, a shift register and a one-hot machine, with nodes
// named like the example's): Program Device with each design's file, Runs whose nodes of each
// role are there or missing, and a chosen device that is no longer on its cable. Each row: the
// outcome, the one reason the device gives, and what it captured against its own record of the
// design's run.

#include "jessop_example_copy.h"
#include "jessop_test_support.h"

#include "jesp_device_model.h"
#include "wend_data_acquisition.h"
#include "wend_data_node_types.h"
#include "wend_data_tree_node.h"
#include "wend_data_trigger_level_type.h"

#include <functional>
#include <memory>

using namespace jessoptest;

namespace {

using M = JESP_DEVICE_MODEL;

const char* const CABLE = "Cable [1]";
const char* const DEVICE = "@1: Dev";
const char* const DEMO_GLM = EXAMPLE_FOLDER "/demo.glm";
const char* const COUNTER_GLM = OTHER_DESIGN_FOLDER "/counter.glm";

// A data row and the signal bit of the example it shows, as the example's own description has it.
struct WIRE
{
    const char* name;
    M::SIGNAL signal;
    int bit;
};
const WIRE WIRES[] = {{"clk", M::CLK, 0},
                      {"timer|count[0]", M::TIMER_COUNT, 0},
                      {"timer|count[3]", M::TIMER_COUNT, 3},
                      {"ctrl|done", M::CTRL_DONE, 0},
                      {"uart_tx", M::UART_TX, 0},
                      {"uart|rx_fifo[0][1]", M::UART_RX_FIFO0, 1}};

constexpr int DEPTH = 256;
// The window's pre-trigger part with the position "Pre".
constexpr int PRE = DEPTH / 8;

enum RUN_KIND
{
    ALL_THERE,
    DATA_MISSING,
    TRIGGER_MISSING,
    STORAGE_MISSING,
    INPUT_PORT_MISSING,
    TRIGGER_IN_MISSING,
    DEVICE_GONE
};

// The example's run as the device records it, sample by sample.
std::vector<std::vector<uint32_t>> record(int samples)
{
    std::string error;
    const auto model = M::load(EXAMPLE_FOLDER "/demo_project.json", "", &error);
    EXPECT_NE(model, nullptr) << error;
    std::vector<std::vector<uint32_t>> values;
    if (!model)
        return values;
    M::RUN run(*model);
    for (int s = 0; s < samples; ++s, run.step())
        values.emplace_back(run.values(), run.values() + M::SIGNAL_COUNT);
    return values;
}

class JessopDesignsTest : public JessopTest
{
protected:
    // One cable with one device running the design; the device chosen.
    void run_design(const std::string& project)
    {
        std::string error;
        ASSERT_TRUE(JESP_ENVIRONMENT::load_text(std::string("hardware \"") + CABLE + "\"\ndevice \"" + DEVICE +
                                                    "\"\ndesign \"" + project + "\"\ndelay_ms 0\n",
                                                "designs.cfg", &error))
            << error;
        JESP_ENVIRONMENT::select_device(CABLE, DEVICE);
    }

    // Runs the log once and waits for the end: refused at once or captured, never a wait for
    // a trigger that cannot come.
    static void run_to_end(WEND_DATA_LOG* log, RECORDER* cmd)
    {
        JESP_CONTROL::ACQ_PARAMETER e;
        e.log = log;
        e.cmd = cmd;
        ASSERT_TRUE(JESP_CONTROL::run({e}));
        ASSERT_TRUE(cmd->wait_end());
    }

    // The session's rows and settings for the kind of run: the trigger a rising edge of
    // ctrl|done; one role's node missing.
    static void set_up(EXAMPLE_SESSION& example, RUN_KIND kind)
    {
        std::vector<WEND_DATA_NODE> data;
        for (const WIRE& w : WIRES)
            data.push_back(node(w.name));
        if (kind == DATA_MISSING)
            data.push_back(node("nosuch|data"));
        std::vector<WEND_DATA_NODE> trigger = {node("ctrl|done")};
        trigger[0].conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
        if (kind == TRIGGER_MISSING) {
            trigger.push_back(node("nosuch|trig"));
            trigger.back().conditions[0].condition[0] = WEND_CTYPE_HIGH;
        }
        if (kind == STORAGE_MISSING) {
            // Read by the storage qualifier only.
            trigger.push_back(node("nosuch|sq"));
            trigger.back().capture_type = WEND_CTYPE_DATA;
            trigger.back().conditions[0].sq_condition[0] = WEND_CTYPE_HIGH;
            example.trigger->set_storage_qualifier_type(WEND_SQ_CONDITIONAL);
        }
        if (kind == INPUT_PORT_MISSING) {
            example.trigger->set_storage_qualifier_type(WEND_SQ_INPUT_PORT);
            example.trigger->get_acquisition().storage_qualifier_input_port = "nosuch|port";
        }
        if (kind == TRIGGER_IN_MISSING) {
            WEND_DATA_TRIGGER_IN& in = example.trigger->get_trigger_in();
            in.enabled = true;
            in.source = WEND_TRIGGER_IO_NODE;
            in.node_name = "nosuch|in";
            in.condition = WEND_CTYPE_HIGH;
        }
        example.set_rows(data, trigger);
    }
};

TEST_F(JessopDesignsTest, EachDesignProgramsOnlyItsOwnFileAndRunsOnlyWhatTheDeviceHasAModelOf)
{
    const std::string example_project = EXAMPLE_FOLDER "/demo_project.json";
    const std::string counter_project = OTHER_DESIGN_FOLDER "/counter_project.json";
    // The example under another name is the example, at Program Device as at Run.
    const EXAMPLE_COPY copy(example_project, "mine_project.json");
    const std::string renamed_project = copy.project.string();
    const std::string no_model = "the simulated device has no model of design \"counter\": it captures nothing";
    const std::string gone = std::string("the device \"") + DEVICE + "-gone\" chosen in the JTAG pane is not on \"" +
                             CABLE + "\"";
    struct PROGRAM_CASE
    {
        const std::string* project;
        const char* file;
        const char* refusal; // empty: programmed
    };
    const PROGRAM_CASE programs[] = {
        {&example_project, DEMO_GLM, ""},
        {&example_project, COUNTER_GLM, "made for design \"counter\", and the device runs design \"demo\""},
        {&counter_project, COUNTER_GLM, ""},
        {&counter_project, DEMO_GLM, "made for design \"demo\", and the device runs design \"counter\""},
        {&renamed_project, DEMO_GLM, ""},
        {&renamed_project, COUNTER_GLM, "made for design \"counter\", and the device runs design \"mine\""},
    };
    for (const PROGRAM_CASE& c : programs) {
        SCOPED_TRACE(*c.project + " <- " + c.file);
        run_design(*c.project);
        std::string error;
        bool file_fault = true, other_design = false;
        const bool programmed = JESP_ENVIRONMENT::program_device(CABLE, DEVICE, c.file, &error, &file_fault, &other_design);
        EXPECT_EQ(programmed, std::string(c.refusal).empty());
        EXPECT_EQ(error, c.refusal);
        EXPECT_FALSE(file_fault);
        EXPECT_EQ(other_design, !programmed);
        // A refused file leaves the device as it was.
        JESP_ENVIRONMENT::DEVICE device;
        ASSERT_TRUE(JESP_ENVIRONMENT::find_device(CABLE, DEVICE, &device));
        EXPECT_EQ(device.programmed_file, programmed ? c.file : "");
    }

    struct RUN_CASE
    {
        const std::string* project;
        RUN_KIND kind;
        int error_value; // 0: the capture is delivered
        std::string reason;
    };
    const RUN_CASE runs[] = {
        {&example_project, ALL_THERE, 0, ""},
        {&example_project, DATA_MISSING, 0, ""},
        {&example_project, TRIGGER_MISSING, 7, "the trigger node \"nosuch|trig\" is not tapped in the design"},
        {&example_project, STORAGE_MISSING, 7, "the storage qualifier node \"nosuch|sq\" is not tapped in the design"},
        {&example_project, INPUT_PORT_MISSING, 7,
         "the storage qualifier's input port \"nosuch|port\" is not tapped in the design"},
        {&example_project, TRIGGER_IN_MISSING, 7, "the trigger in's node \"nosuch|in\" is not tapped in the design"},
        {&example_project, DEVICE_GONE, 2, gone},
        {&counter_project, ALL_THERE, 7, no_model},
        {&counter_project, DATA_MISSING, 7, no_model},
        {&counter_project, TRIGGER_MISSING, 7, no_model},
        {&counter_project, STORAGE_MISSING, 7, no_model},
        {&counter_project, INPUT_PORT_MISSING, 7, no_model},
        {&counter_project, TRIGGER_IN_MISSING, 7, no_model},
        {&counter_project, DEVICE_GONE, 2, gone},
        {&renamed_project, ALL_THERE, 0, ""},
        {&renamed_project, DATA_MISSING, 0, ""},
    };
    const std::vector<std::vector<uint32_t>> recorded = record(4096);
    ASSERT_EQ(recorded.size(), 4096u);
    for (const RUN_CASE& c : runs) {
        SCOPED_TRACE(*c.project + " run " + std::to_string(c.kind));
        run_design(*c.project);
        if (c.kind == DEVICE_GONE)
            JESP_ENVIRONMENT::select_device(CABLE, std::string(DEVICE) + "-gone");
        EXAMPLE_SESSION example(DEPTH);
        set_up(example, c.kind);
        WEND_DATA_LOG* log = example.trigger->create_log("log");
        RECORDER cmd;
        ASSERT_NO_FATAL_FAILURE(run_to_end(log, &cmd));
        const std::vector<std::pair<int, int>> statuses = cmd.statuses();
        if (c.error_value == 0) {
            EXPECT_EQ(statuses.back(), std::make_pair(12, 0));
            EXPECT_TRUE(cmd.reasons().empty());
        } else {
            EXPECT_EQ(statuses, (std::vector<std::pair<int, int>>{{0, 0}, {17, c.error_value}}));
            EXPECT_EQ(cmd.reasons(), std::vector<std::string>{c.reason});
        }
        // A refused run captured nothing; a delivered one is the device's record of the run.
        ASSERT_EQ(log->is_data_available(), c.error_value == 0);
        JESP_OFFLOAD_REFUSAL refused;
        WEND_DATA_LOG* read = example.trigger->create_log("read");
        EXPECT_EQ(JESP_CONTROL::offload(read, &refused), c.error_value == 0);
        EXPECT_EQ(refused.reason, c.error_value == 0 ? "" : c.reason);
        if (c.error_value != 0)
            continue;
        int trigger = PRE;
        while (!(recorded[trigger][M::CTRL_DONE] && !recorded[trigger - 1][M::CTRL_DONE]))
            ++trigger;
        ASSERT_EQ(log->get_data_trigger_position(), PRE);
        // The node the design lacks is a failed connection beside the others.
        for (int w = 0; w < log->get_data_width(); ++w)
            EXPECT_EQ(log->get_connection_status(w), w < static_cast<int>(std::size(WIRES))) << "wire " << w;
        for (size_t w = 0; w < std::size(WIRES); ++w)
            for (int i = 0; i < DEPTH; ++i)
                ASSERT_EQ(log->get_bit(static_cast<int>(w), i),
                          bool((recorded[trigger - PRE + i][WIRES[w].signal] >> WIRES[w].bit) & 1))
                    << WIRES[w].name << " sample " << i;
    }
}

} // namespace

namespace {

// Where a node of a run sits: a data row, a bus member among the data rows, or what one of the
// conditions reads.
enum ROLE
{
    DATA_ROW,
    BUS_MEMBER,
    TRIGGER_ROW,
    STORAGE_ROW,
    INPUT_PORT,
    ADVANCED_EXPRESSION,
    STATE_BASED_EXPRESSION,
    TRIGGER_IN_INSTANCE
};
const char* const ROLE_NAMES[] = {"data row",          "bus member",           "trigger row",
                                  "storage row",       "input port",           "advanced expression",
                                  "state-based expression", "trigger in from another instance"};

// The trigger the base run takes: ctrl|done rises with the node high (the node reset_n, tapped,
// is high once the reset is over).
std::string rise_with(const std::string& node)
{
    return "mbpm('R1',{'ctrl|done','" + node + "'})";
}

// The example's run with the node in the role: the data rows of WIRES, the trigger a rise of
// ctrl|done; the role adds the node to the rows or to the condition that reads it.
void set_up_role(EXAMPLE_SESSION& example, ROLE role, const std::string& name)
{
    std::vector<WEND_DATA_NODE> data;
    for (const WIRE& w : WIRES)
        data.push_back(node(w.name));
    std::vector<WEND_DATA_NODE> trigger = {node("ctrl|done")};
    trigger[0].conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
    WEND_DATA_TRIGGER* t = example.trigger;
    switch (role) {
    case DATA_ROW:
        data.push_back(node(name));
        break;
    case BUS_MEMBER:
        data.push_back(node("mixed", 0, true));
        data.push_back(node("timer|count[1]", 1));
        data.push_back(node(name, 1));
        break;
    case TRIGGER_ROW:
        trigger.push_back(node(name));
        trigger.back().conditions[0].condition[0] = WEND_CTYPE_HIGH;
        // A row no level reads needs nothing of the device.
        trigger.push_back(node("nosuch|dont_care"));
        break;
    case STORAGE_ROW:
        trigger.push_back(node(name));
        trigger.back().capture_type = WEND_CTYPE_DATA;
        trigger.back().conditions[0].sq_condition[0] = WEND_CTYPE_HIGH;
        ASSERT_TRUE(t->set_storage_qualifier_type(WEND_SQ_CONDITIONAL));
        break;
    case INPUT_PORT:
        ASSERT_TRUE(t->set_storage_qualifier_type(WEND_SQ_INPUT_PORT));
        t->get_acquisition().storage_qualifier_input_port = name;
        break;
    case ADVANCED_EXPRESSION:
        ASSERT_TRUE(t->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
        ASSERT_TRUE(t->set_advanced_trigger_expression(0, rise_with(name).c_str()));
        break;
    case STATE_BASED_EXPRESSION: {
        ASSERT_TRUE(t->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
        ASSERT_TRUE(t->set_advanced_trigger_expression(0, rise_with(name).c_str()));
        t->get_acquisition().state_based_flow = true;
        auto tree = std::make_unique<WEND_DATA_TREE_NODE>(1);
        tree->add_attribute("state_machine_flow_expression", "state ST1:\n  if (condition1) trigger;\n");
        t->set_state_machine_tree(std::move(tree));
        break;
    }
    case TRIGGER_IN_INSTANCE: {
        // "driver" triggers when the node is high (once its own short window's pre-trigger
        // part is stored) and drives its trigger out from then on.
        WEND_DATA_SIGNAL_SET* set = example.session->create_lumascope_instance("driver")->create_signal_set("set");
        WEND_DATA_TRIGGER* other = set->create_trigger("trig");
        set->set_sample_depth(64);
        std::vector<WEND_DATA_NODE> rows = {node(name)};
        rows[0].conditions[0].condition[0] = WEND_CTYPE_HIGH;
        std::string error;
        ASSERT_TRUE(set->get_nodes().set_rows({node("clk")}, &error)) << error;
        ASSERT_TRUE(other->get_nodes().set_rows(rows, &error)) << error;
        other->get_trigger_out().enabled = true;
        other->get_trigger_out().condition = WEND_CTYPE_ACTIVE_HIGH;
        WEND_DATA_TRIGGER_IN& in = t->get_trigger_in();
        in.enabled = true;
        in.source = WEND_TRIGGER_IO_INSTANCE;
        in.instance_name = "driver";
        in.condition = WEND_CTYPE_HIGH;
        break;
    }
    }
    example.set_rows(data, trigger);
}

// The samples of the record the log's connected wires show, from the first sample on which
// they all agree: -1 when there is none.
int window_start(const WEND_DATA_LOG* log, const std::vector<std::pair<M::SIGNAL, int>>& wires,
                 const std::vector<std::vector<uint32_t>>& recorded)
{
    const int depth = log->get_data_sample_depth();
    for (int start = 0; start + depth <= static_cast<int>(recorded.size()); ++start) {
        bool same = true;
        for (size_t w = 0; w < wires.size() && same; ++w)
            for (int i = 0; i < depth && same; ++i)
                same = log->get_bit(static_cast<int>(w), i) ==
                       bool((recorded[start + i][wires[w].first] >> wires[w].second) & 1);
        if (same)
            return start;
    }
    return -1;
}

} // namespace

// Each role a node can have in a run, with a node the design taps, one its views mark
// untappable and one it lacks, by Run and by Read Data. A data row or bus member the device
// cannot tap is captured unconnected (its bits 0) beside the others, which are the design's
// record; a condition that reads one refuses the run at once, naming it, and Read Data says the
// same; the tapped node is captured as the record has it.
TEST_F(JessopDesignsTest, ANodeTheDeviceCannotTapIsAFailedConnectionUnlessAConditionNeedsIt)
{
    const std::vector<std::vector<uint32_t>> recorded = record(4096);
    ASSERT_EQ(recorded.size(), 4096u);
    struct KIND
    {
        const char* name;
        bool tapped;
    };
    const KIND kinds[] = {{"reset_n", true}, {"mem|bank_sel", false}, {"nosuch|node", false}};
    // What the refusal calls the node in each role ("" for the roles that capture it).
    const auto refusal = [](ROLE role, const std::string& name) -> std::string {
        const std::string quoted = "\"" + name + "\"";
        switch (role) {
        case DATA_ROW:
        case BUS_MEMBER: return "";
        case TRIGGER_ROW:
        case ADVANCED_EXPRESSION:
        case STATE_BASED_EXPRESSION: return "the trigger node " + quoted + " is not tapped in the design";
        case STORAGE_ROW: return "the storage qualifier node " + quoted + " is not tapped in the design";
        case INPUT_PORT: return "the storage qualifier's input port " + quoted + " is not tapped in the design";
        case TRIGGER_IN_INSTANCE:
            return "the trigger in's instance \"driver\" cannot run: the trigger node " + quoted +
                   " is not tapped in the design";
        }
        return "?";
    };
    for (int r = DATA_ROW; r <= TRIGGER_IN_INSTANCE; ++r) {
        const ROLE role = static_cast<ROLE>(r);
        for (const KIND& kind : kinds) {
            for (const bool by_run : {true, false}) {
                SCOPED_TRACE(std::string(ROLE_NAMES[role]) + ", " + kind.name + (by_run ? ", Run" : ", Read Data"));
                EXAMPLE_SESSION example(DEPTH);
                set_up_role(example, role, kind.name);
                WEND_DATA_LOG* log = example.trigger->create_log("log");
                std::string reason;
                int error_value = 0;
                if (by_run) {
                    RECORDER cmd;
                    ASSERT_NO_FATAL_FAILURE(run_to_end(log, &cmd));
                    const auto statuses = cmd.statuses();
                    if (statuses.back().first == 17) {
                        error_value = statuses.back().second;
                    } else {
                        EXPECT_EQ(statuses.back(), std::make_pair(12, 0));
                    }
                    reason = cmd.reasons().empty() ? "" : cmd.reasons().front();
                    EXPECT_LE(cmd.reasons().size(), 1u);
                } else {
                    JESP_OFFLOAD_REFUSAL refused;
                    JESP_CONTROL::offload(log, &refused);
                    reason = refused.reason;
                    error_value = refused.error_value;
                    EXPECT_FALSE(refused.design_fault);
                }
                const std::string expected = kind.tapped ? "" : refusal(role, kind.name);
                EXPECT_EQ(reason, expected);
                EXPECT_EQ(error_value, expected.empty() ? 0 : 7);
                ASSERT_EQ(log->is_data_available(), expected.empty());
                if (!expected.empty())
                    continue;

                // The wires as the data rows list them, and the ones the design taps.
                std::vector<std::pair<M::SIGNAL, int>> tapped;
                for (const WIRE& w : WIRES)
                    tapped.push_back({w.signal, w.bit});
                const int extra = static_cast<int>(std::size(WIRES));
                const bool node_is_data = role == DATA_ROW || role == BUS_MEMBER;
                const int node_wire = role == DATA_ROW ? extra : role == BUS_MEMBER ? extra + 1 : -1;
                if (role == BUS_MEMBER)
                    tapped.push_back({M::TIMER_COUNT, 1});
                if (node_is_data && kind.tapped)
                    tapped.push_back({M::RESET_N, 0});
                ASSERT_EQ(log->get_data_width(), extra + (role == DATA_ROW ? 1 : role == BUS_MEMBER ? 2 : 0));
                for (int w = 0; w < log->get_data_width(); ++w)
                    EXPECT_EQ(log->get_connection_status(w), w != node_wire || kind.tapped) << "wire " << w;
                if (node_is_data && !kind.tapped) {
                    for (int i = 0; i < DEPTH; ++i)
                        ASSERT_FALSE(log->get_bit(node_wire, i)) << "sample " << i;
                }
                // The connected wires are one stretch of the record, the trigger where ctrl|done rises.
                const int start = window_start(log, tapped, recorded);
                ASSERT_GE(start, 0) << "no stretch of the record";
                const int t = start + log->get_data_trigger_position();
                EXPECT_TRUE(recorded[t][M::CTRL_DONE] && !recorded[t - 1][M::CTRL_DONE]) << "trigger at " << t;
            }
        }
    }
}

// Read Data of the power-up capture with none kept says what programming would meet: the
// device's refusal of the power-up trigger (a design it has no model of, a node a condition
// needs), which programming again would meet again; only where the device takes the settings,
// that programming captures one. Programming meets the same refusal.
TEST_F(JessopDesignsTest, ReadingAPowerUpCaptureNoneKeptSaysWhatProgrammingWouldMeet)
{
    const std::string example_project = EXAMPLE_FOLDER "/demo_project.json";
    const std::string counter_project = OTHER_DESIGN_FOLDER "/counter_project.json";
    const struct
    {
        const std::string* project;
        const char* power_up_node; // a node the power-up trigger's level reads
        JESP_OFFLOAD_REFUSAL refusal;
    } cases[] = {
        {&example_project, "ctrl|done",
         {"no power-up capture on the device: program the device to capture one", 0, 0, false}},
        {&example_project, "nosuch|pu", {"the trigger node \"nosuch|pu\" is not tapped in the design", 0, 7, false}},
        {&counter_project, "ctrl|done",
         {"the simulated device has no model of design \"counter\": it captures nothing", 0, 7, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.project + " " + c.power_up_node);
        run_design(*c.project);
        EXAMPLE_SESSION example(DEPTH);
        std::vector<WEND_DATA_NODE> rows = {node(c.power_up_node)};
        rows[0].conditions[1].condition[0] = WEND_CTYPE_HIGH;
        example.set_rows({node("clk")}, rows);
        ASSERT_NE(example.set->create_power_up_trigger("power_up"), nullptr);
        WEND_DATA_LOG* log = example.set->get_power_up_trigger()->create_log("log");
        JESP_OFFLOAD_REFUSAL refused;
        EXPECT_FALSE(JESP_CONTROL::offload_power_up(example.instance, log, &refused));
        EXPECT_EQ(refused.reason, c.refusal.reason);
        EXPECT_EQ(refused.error_value, c.refusal.error_value);
        EXPECT_EQ(refused.design_fault, c.refusal.design_fault);
        EXPECT_FALSE(log->is_data_available());

        // Programming arms the power-up trigger: the same refusal ends it, or it captures.
        RECORDER cmd;
        const JESP_CONTROL::OWNER owner{example.session, example.instance, example.set,
                                        example.set->get_power_up_trigger()};
        ASSERT_TRUE(JESP_CONTROL::power_up({{owner, &cmd}}));
        ASSERT_TRUE(cmd.wait_end());
        if (c.refusal.error_value == 0) {
            EXPECT_EQ(cmd.codes().back(), 13);
            EXPECT_TRUE(JESP_CONTROL::offload_power_up(example.instance, log, &refused));
        } else {
            EXPECT_EQ(cmd.statuses().back(), std::make_pair(17, 7));
            EXPECT_EQ(cmd.reasons(), std::vector<std::string>{c.refusal.reason});
        }
    }
}
