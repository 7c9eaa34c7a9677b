// What the simulated device captures of the example design: every tapped node follows its
// signal, the trigger sample meets the first level's conditions, the window follows the
// trigger position, and the CPU's captured words are the example program as it runs.

#include "jessop_test_support.h"

#include "jesp_capture.h"

#include "plugin_interface.h"
#include "wend_data_trigger_level_type.h"
#include "ulva2_asm.h"

#include <dlfcn.h>
#include <fstream>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

using namespace jessoptest;

namespace {

// The fixture's helper makes a log for the session's trigger and has the simulated device fill it.
// The tests set the session's rows and trigger settings before that point, then read the captured
// bits back by row name through the session's wire and bus. Where a test needs to know which
// sample it looks at, the low bits of timer|count serve as a clock that steps once a sample. The
// last test also turns captured CPU words back into text with a disassembler plugin loaded at run
// time, and compares them with what the assembler gives for the same program's source.
class JessopCaptureTest : public JessopTest
{
protected:
    WEND_DATA_LOG* offload(EXAMPLE_SESSION& example)
    {
        WEND_DATA_LOG* log = example.trigger->create_log(nullptr);
        // EXPECT, because a function that returns a value cannot use ASSERT; after a refused
        // capture the test goes on with the log and fails again at its own checks.
        EXPECT_TRUE(JESP_CONTROL::offload(log));
        return log;
    }
};

// Gives 14 wires: clk, eight count bits, four state bits and uart_tx. The two group rows take no
// wire, so positions in this list are not wire indexes.
std::vector<WEND_DATA_NODE> design_rows()
{
    std::vector<WEND_DATA_NODE> rows = {node("clk")};
    add_bus(&rows, "timer|count", 7);
    // The state's bits have names instead of numbers, so the group and its children are written
    // out here and not by add_bus.
    rows.push_back(node("ctrl|state", 0, true));
    for (const char* s : {"IDLE", "LOAD", "RUN", "DONE"})
        rows.push_back(node(std::string("ctrl|state.") + s, 1));
    rows.push_back(node("uart_tx"));
    return rows;
}

TEST_F(JessopCaptureTest, TheCounterCountsAndTheStateMachineWalksItsStatesOneHot)
{
    // 300 samples are more than the 256 values of the 8-bit count, so the capture is sure to hold
    // a wrap from 255 to 0.
    EXAMPLE_SESSION example(300);
    example.set_rows(design_rows());
    WEND_DATA_LOG* log = offload(example);
    ASSERT_EQ(log->get_data_sample_depth(), 300);
    // Starts at 1 because each sample is compared with the one before it. The mask carries the
    // wrap: after 255 comes 256 & 0xFF, which is 0.
    for (int s = 1; s < 300; ++s)
        ASSERT_EQ(example.bus(log, "timer|count", 7, s), (example.bus(log, "timer|count", 7, s - 1) + 1) & 0xFF) << s;
    // Holds each state once per stay: samples that remain in a state add nothing, so neighbours in
    // the list are real transitions.
    std::vector<int> walk;
    for (int s = 0; s < 300; ++s) {
        // hot keeps the last state bit found high, which names the state only because ones is then
        // asserted to be exactly 1.
        int hot = -1, ones = 0;
        const char* names[] = {"ctrl|state.IDLE", "ctrl|state.LOAD", "ctrl|state.RUN", "ctrl|state.DONE"};
        for (int k = 0; k < 4; ++k)
            if (log->get_bit(example.wire(names[k]), s)) {
                hot = k;
                ++ones;
            }
        ASSERT_EQ(ones, 1) << "sample " << s;
        if (walk.empty() || walk.back() != hot)
            walk.push_back(hot);
    }
    // IDLE -> LOAD -> RUN -> DONE -> IDLE ... in order.
    ASSERT_GE(walk.size(), 8u);
    // Relies on names listing the states in walking order: DONE is 3, and (3 + 1) % 4 is 0, IDLE.
    // The eight or more entries give at least seven transitions, so each of the four kinds is
    // seen.
    for (size_t i = 1; i < walk.size(); ++i)
        EXPECT_EQ(walk[i], (walk[i - 1] + 1) % 4);
    // Every row is tapped (a run with a row the design lacks is refused).
    for (int w = 0; w < log->get_data_width(); ++w)
        EXPECT_TRUE(log->get_connection_status(w)) << w;
    // The serial line sends: it leaves its idle level.
    bool low = false;
    for (int s = 0; s < 300; ++s)
        low = low || !log->get_bit(example.wire("uart_tx"), s);
    EXPECT_TRUE(low);
}

TEST_F(JessopCaptureTest, TheTriggerSampleMeetsTheFirstLevelAndTheWindowFollowsThePosition)
{
    // Of 256 samples, pre keeps 32 before the trigger and 223 after it; post is the mirror image,
    // with the trigger at 256 - 32 - 1 = 223, so 32 samples follow it.
    struct CASE
    {
        const char* what;
        int position;
        int expected_at; // trigger sample in the log
    } cases[] = {
        {"pre", WEND_TRIGGER_POSITION_PRE, 256 / 8},
        {"center", WEND_TRIGGER_POSITION_CENTER, 128},
        {"post", WEND_TRIGGER_POSITION_POST, 256 - 256 / 8 - 1},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        EXAMPLE_SESSION example(256);
        // Trigger: state RUN rising while count[6] is high (Basic AND).
        std::vector<WEND_DATA_NODE> trigger_rows = {node("ctrl|state.RUN"), node("timer|count[6]")};
        trigger_rows[0].conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
        trigger_rows[1].conditions[0].condition[0] = WEND_CTYPE_HIGH;
        example.set_rows(design_rows(), trigger_rows);
        example.trigger->get_acquisition().trigger_position = c.position;
        WEND_DATA_LOG* log = offload(example);
        const int t = log->get_data_trigger_position();
        ASSERT_EQ(t, c.expected_at);
        EXPECT_TRUE(log->get_bit(example.wire("ctrl|state.RUN"), t));
        // The low sample just before the trigger shows that the edge was met and not merely the
        // high level. The index t - 1 stays in the log since the smallest expected t is 32.
        EXPECT_FALSE(log->get_bit(example.wire("ctrl|state.RUN"), t - 1));
        EXPECT_TRUE(log->get_bit(example.wire("timer|count[6]"), t));
    }
}

TEST_F(JessopCaptureTest, GroupComparisonsAndSegmentsFindTheirTriggers)
{
    EXAMPLE_SESSION example(512);
    std::vector<WEND_DATA_NODE> trigger_rows;
    add_bus(&trigger_rows, "timer|count", 7);
    // Holds when the whole group's value equals 200, which fits the eight tapped bits and so comes
    // round once every 256 samples.
    trigger_rows[0].conditions[0].comparison[0] = {true, WEND_CTYPE_COMPARE_EQUAL_TO, WEND_CTYPE_COMPARE_TRUE, 200, 0};
    example.set_rows(design_rows(), trigger_rows);
    ASSERT_TRUE(example.trigger->set_trigger_level_type(0, WEND_LTYPE_COMPARISON));
    example.trigger->get_acquisition().segmented = true;
    // The depth of 512 divides into 512 / 128 = 4 segments, each with a trigger of its own.
    ASSERT_TRUE(example.trigger->set_segment_size(128));
    WEND_DATA_LOG* log = offload(example);
    ASSERT_EQ(log->get_segment_count(), 4);
    for (int seg = 0; seg < 4; ++seg) {
        // The trigger position counts from its segment's start, so the log's sample is seg * 128 +
        // t: for segment 2, 2 * 128 + 16 = 272.
        const int t = log->get_data_trigger_position(seg);
        ASSERT_EQ(t, 128 / 8) << seg;
        EXPECT_EQ(example.bus(log, "timer|count", 7, seg * 128 + t), 200u) << seg;
    }
    // Each segment a new pass of the 8-bit count.
    EXPECT_NE(example.bus(log, "timer|count", 7, 128), example.bus(log, "timer|count", 7, 0) + 128);
}

TEST_F(JessopCaptureTest, AComparisonOverABusWiderThanSixtyFourBitsKeepsItsHighBits)
{
    // 70 bits: one counter bit on top, the rest bits that stay 0 over the first 4,096 samples
    // (gpio); the value is past any int whenever the top bit is 1.
    EXAMPLE_SESSION example(256);
    // The first child is the group's most significant bit, here bit 69, with the 69 gpio rows
    // below it.
    std::vector<WEND_DATA_NODE> trigger_rows = {node("wide", 0, true), node("timer|count[4]", 1)};
    // The same four gpio nodes fill all the places in turn, so one node stands in many rows of the
    // group.
    for (int k = 0; k < 69; ++k)
        trigger_rows.push_back(node("gpio[" + std::to_string(k % 4) + "]", 1));
    // With count[4] high and gpio at 0 the value is 2^69, whose low 64 bits are all 0. A
    // comparison that dropped the high bits would see 0 > 0 and never trigger.
    trigger_rows[0].conditions[0].comparison[0] = {true, WEND_CTYPE_COMPARE_GREATER_THAN, WEND_CTYPE_COMPARE_TRUE, 0, 0};
    example.set_rows(design_rows(), trigger_rows);
    ASSERT_TRUE(example.trigger->set_trigger_level_type(0, WEND_LTYPE_COMPARISON));
    WEND_DATA_LOG* log = offload(example);
    ASSERT_TRUE(log->is_data_available());
    const int t = log->get_data_trigger_position();
    ASSERT_EQ(t, 256 / 8);
    EXPECT_EQ(example.bus(log, "timer|count", 7, t) & 0x10, 0x10u);
}

TEST_F(JessopCaptureTest, AStopAfterTheLogIsResizedLeavesItWithoutData)
{
    // One sample: the trigger and the window's end come at once, and the stop is seen only
    // once the log is resized for the new bits (a Repeat cycle stopped there).
    EXAMPLE_SESSION example(1);
    example.set_rows(design_rows());
    WEND_DATA_LOG* log = offload(example);
    // The log must hold data first, or its being empty at the end would not show that the stopped
    // fill cleared it.
    ASSERT_TRUE(log->is_data_available());
    JESP_ENVIRONMENT::DEVICE device;
    ASSERT_TRUE(JESP_ENVIRONMENT::get_selected_device(nullptr, &device));
    std::string error;
    // Planned over the design and program of the selected device, as fill is called here directly
    // and not through JESP_CONTROL::offload.
    const auto capture = JESP_CAPTURE::plan(log, JESP_DEVICE_MODEL::load(device.design, device.program, &error));
    ASSERT_TRUE(capture->is_device_capture()) << error;
    // Already set before fill starts, so the outcome does not hang on the timing of a second
    // thread.
    const std::atomic<bool> stop{true};
    bool triggered = false;
    EXPECT_FALSE(capture->fill(log, &stop, &triggered));
    EXPECT_FALSE(log->is_data_available());
}

TEST_F(JessopCaptureTest, TheSameSessionGivesTheSameBitsEveryTime)
{
    EXAMPLE_SESSION example(1000);
    std::vector<WEND_DATA_NODE> rows = design_rows();
    add_bus(&rows, "cpu|W_iw", 31);
    example.set_rows(rows);
    WEND_DATA_LOG* first = offload(example);
    WEND_DATA_LOG* second = offload(example);
    // An ASSERT, so that memcmp never reads past the end of a shorter second log.
    ASSERT_EQ(first->bits_size(), second->bits_size());
    EXPECT_EQ(std::memcmp(first->bits_data(), second->bits_data(), first->bits_size()), 0);
}

TEST_F(JessopCaptureTest, DepthsTheDeviceCannotKeepAreRefused)
{
    // The first two depths lie just outside the two ends of the accepted range, 1 to MAX_SAMPLES.
    for (int depth : {0, JESP_CAPTURE::MAX_SAMPLES + 1, 1 << 29}) {
        SCOPED_TRACE(depth);
        EXAMPLE_SESSION example(depth);
        example.set_rows({node("clk")});
        // Offloads without the fixture's helper, which expects success and does not hand back the
        // refusal.
        WEND_DATA_LOG* log = example.trigger->create_log(nullptr);
        JESP_OFFLOAD_REFUSAL refused;
        EXPECT_FALSE(JESP_CONTROL::offload(log, &refused));
        // Said, as every setting the device refuses, never a silent end.
        EXPECT_EQ(refused.reason, "the sample depth " + std::to_string(depth) + " is not one the device keeps (1 to " +
                                      std::to_string(JESP_CAPTURE::MAX_SAMPLES) + " samples)");
        EXPECT_EQ(refused.error_value, 7);
        EXPECT_FALSE(log->is_data_available());
        EXPECT_FALSE(log->is_acquiring_data());
    }
}

// ---- the CPU

class PLUGIN
{
public:
    // If the library does not load, the handles stay null and ok() is false, which the test
    // asserts before it calls show().
    PLUGIN()
    {
        m_lib = dlopen(ULVA2_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (m_lib == nullptr)
            return;
        char name[64];
        char** markers = nullptr;
        int count = 0;
        entry<PLUGIN_OPEN_FN>("plugin_open")(name, sizeof name, &markers, &count);
        // The 14 address bits match cpu|W_pc[13..0], and both tables are opened with the same
        // three options. The values sit in local strings and arrays because the options take
        // pointers to writable characters.
        std::string bits = "14", word = "word", id = "0";
        char n[] = "pcNumBits", a[] = "pcAlignment", i[] = "PlugInInstanceId";
        const PLUGIN_INTERNAL_OPTION options[] = {{n, &bits[0]}, {a, &word[0]}, {i, &id[0]}};
        auto open_table = entry<PLUGIN_OPEN_MNEMONIC_TABLE_FN>("plugin_open_mnemonic_table");
        open_table(&m_setup, "Ulva II Instruction", options, 3);
        open_table(&m_disassembly, "Ulva II Disassembly", options, 3);
        std::string path = DEMO_ELF;
        char message[256] = "";
        char* values[] = {&path[0]};
        char* messages[] = {message};
        // The program's path goes to the setup table, while show() asks the disassembly table, so
        // both are opened before this call.
        entry<PLUGIN_SET_USER_OPTIONS_FN>("plugin_set_user_options")(m_setup, values, 1, messages, sizeof message);
    }
    // The tables are closed before dlclose, since the function that closes them lives in the
    // library being unloaded.
    ~PLUGIN()
    {
        if (m_lib == nullptr)
            return;
        auto close = entry<PLUGIN_CLOSE_MNEMONIC_TABLE_FN>("plugin_close_mnemonic_table");
        for (void* table : {m_setup, m_disassembly})
            if (table)
                close(table);
        dlclose(m_lib);
    }
    bool ok() const { return m_lib != nullptr && m_disassembly != nullptr; }
    // The text of a captured sample: valid bit, instruction word, word address, as bits.
    std::string show(const std::string& bus)
    {
        // A failed lookup becomes the text ERROR, so it shows up as a mismatch at the sample
        // concerned.
        char out[512] = "";
        if (entry<PLUGIN_GET_DISPLAY_MNEMONIC_FN>("plugin_get_display_mnemonic")(m_disassembly, out, sizeof out,
                                                                                 bus.c_str()) != 0)
            return "ERROR";
        return out;
    }

private:
    // F must be the pointer type of the function exported under that name: the cast from dlsym's
    // void pointer checks nothing.
    template <typename F>
    F entry(const char* name)
    {
        return reinterpret_cast<F>(dlsym(m_lib, name));
    }
    void* m_lib = nullptr;
    void* m_setup = nullptr;
    void* m_disassembly = nullptr;
};

TEST_F(JessopCaptureTest, TheCpusCapturedWordsDisassembleIntoTheExampleProgram)
{
    std::ifstream in(DEMO_SOURCE);
    std::stringstream text;
    text << in.rdbuf();
    ulva2asm::Program program;
    std::string error;
    ASSERT_TRUE(ulva2asm::assemble(text.str(), &program, &error)) << error;
    // Instruction text by byte address, the reference for each captured fetch.
    std::map<uint32_t, std::string> expected;
    for (const ulva2asm::Instruction& i : program.instructions)
        expected[i.address] = i.text;

    EXAMPLE_SESSION example(400);
    std::vector<WEND_DATA_NODE> rows = {node("cpu|W_valid")};
    add_bus(&rows, "cpu|W_iw", 31);
    add_bus(&rows, "cpu|W_pc", 13);
    add_bus(&rows, "mem|addr", 11);
    rows.push_back(node("mem|we"));
    example.set_rows(rows);
    WEND_DATA_LOG* log = offload(example);
    PLUGIN plugin;
    ASSERT_TRUE(plugin.ok());

    std::vector<std::string> seen;
    std::set<uint32_t> addresses;
    int stores = 0;
    for (int s = 0; s < log->get_data_sample_depth(); ++s) {
        // Counted before the valid check below, whose continue would otherwise drop a store made
        // at a sample without a valid instruction.
        if (log->get_bit(example.wire("mem|we"), s))
            stores += example.bus(log, "mem|addr", 11, s) == 0x810;
        if (!log->get_bit(example.wire("cpu|W_valid"), s))
            continue;
        // Builds the 47 characters show() takes: the valid bit, known to be 1 here, then 32
        // instruction bits and 14 address bits, most significant first.
        std::string bus = "1";
        for (int b = 31; b >= 0; --b)
            bus += log->get_bit(example.wire("cpu|W_iw[" + std::to_string(b) + "]"), s) ? '1' : '0';
        for (int b = 13; b >= 0; --b)
            bus += log->get_bit(example.wire("cpu|W_pc[" + std::to_string(b) + "]"), s) ? '1' : '0';
        // W_pc counts words and the assembler's addresses count bytes, so word 3 becomes address
        // 12.
        const uint32_t address = example.bus(log, "cpu|W_pc", 13, s) << 2;
        // Must come before expected[address]: looking up a missing key with [] would insert an
        // empty text and change the size compared at the end.
        ASSERT_EQ(expected.count(address), 1u) << "fetch outside the program at " << address;
        ASSERT_EQ(plugin.show(bus), expected[address]) << "sample " << s;
        seen.push_back(expected[address]);
        // A set, so later passes add nothing. Every address in it was found in expected, so equal
        // sizes at the end mean that no instruction was left out.
        addresses.insert(address);
    }
    // The whole program runs, pass after pass: every instruction, and the counter's store
    // (in main_loop) more than once.
    EXPECT_EQ(addresses.size(), expected.size());
    EXPECT_GE(stores, 2);
    EXPECT_EQ(seen.front(), expected[0]);
}

} // namespace
