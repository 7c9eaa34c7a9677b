// What the simulated device does with a design it has a model of (the example) and with one of
// the tests' own (other_design/: a counter, a shift register and a one-hot machine, with nodes
// named like the example's): Program Device with each design's file, Runs whose nodes of each
// role are there or missing, and a chosen device that is no longer on its cable. Each row: the
// outcome, the one reason the device gives, and what it captured against its own record of the
// design's run.

#include "jessop_test_support.h"

#include "jesp_device_model.h"
#include "wend_data_acquisition.h"
#include "wend_data_node_types.h"

#include <functional>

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
        {&example_project, DATA_MISSING, 7, "the data node \"nosuch|data\" is not tapped in the design"},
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
        JESP_CONTROL::ACQ_PARAMETER e;
        e.log = log;
        e.cmd = &cmd;
        ASSERT_TRUE(JESP_CONTROL::run({e}));
        // Refused at once: an end, never a wait for the trigger.
        ASSERT_TRUE(cmd.wait_end());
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
        for (size_t w = 0; w < std::size(WIRES); ++w)
            for (int i = 0; i < DEPTH; ++i)
                ASSERT_EQ(log->get_bit(static_cast<int>(w), i),
                          bool((recorded[trigger - PRE + i][WIRES[w].signal] >> WIRES[w].bit) & 1))
                    << WIRES[w].name << " sample " << i;
    }
}

} // namespace
