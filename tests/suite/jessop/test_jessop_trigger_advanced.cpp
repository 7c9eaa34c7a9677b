// The simulated device's advanced trigger levels: the level's expression, in the form the
// trigger editor writes it, fires where a hand-written reading of the design's own run says.

#include "jessop_trigger_capture.h"
#include "jessop_trigger_oracle.h"

#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace jessoptest;

namespace {

using M = JESP_DEVICE_MODEL;

// Builds a one-expression trigger and turns it into a condition. The checks are EXPECT because a
// function that returns a value cannot use ASSERT. The trigger is a local and is gone on return,
// so the condition has to stand on its own. Each call makes a new condition, so no count carries
// over from one case to the next. When the result is null, error holds the reason.
std::unique_ptr<JESP_CONDITION> advanced(const std::string& expression, std::string* error, int level = 0,
                                         int levels = 1)
{
    WEND_DATA_TRIGGER trigger("t");
    EXPECT_TRUE(trigger.set_trigger_level_count(levels));
    EXPECT_TRUE(trigger.set_trigger_level_type(level, WEND_LTYPE_ADVANCED));
    EXPECT_TRUE(trigger.set_advanced_trigger_expression(level, expression.c_str()));
    return jesp_make_advanced_condition(&trigger, level, false, resolver(), error);
}

// Bits msb down to lsb of one signal, moved down to bit 0: for a value of A5h, bits 7 to 4 give
// (A5h >> 4) & 15 = 10. The width has to stay below 32, since the mask is made by shifting a
// 32-bit 1.
uint32_t field(const uint32_t* v, int signal, int msb, int lsb)
{
    return (v[signal] >> lsb) & ((1u << (msb - lsb + 1)) - 1);
}

// True only at the one sample where the bit goes from low to high. A bit that stays high does not
// count again, which is what the edge and state counter oracles rely on.
bool rose(const RECORD& r, int signal, int bit)
{
    return ((r.now[signal] >> bit) & 1) && !((r.before[signal] >> bit) & 1);
}

// An oracle may carry a count from sample to sample, held through a shared_ptr that its copies
// share. Such an oracle is good for one pass over the run, in sample order, unless its count is
// set back first.
struct CASE
{
    const char* what;
    std::string expression;
    ORACLE oracle;
};

// Each call builds new oracles with their counts at zero. An expression and its oracle are written
// separately and must be changed together. Apart from the delayed cases, which work from the
// sample number, the oracles read the recorded signals directly.
std::vector<CASE> cases()
{
    const std::string count = bus("timer|count", 15, 0);
    const std::string pc = bus("cpu|W_pc", 13, 0);
    std::vector<CASE> c;
    // Objects from the library, each as the editor writes it into the level's expression.
    c.push_back({"Equality on a bus", "'comparison_0':(compare(256,==," + count + ",cc,uc))",
                 [](const RECORD& r) { return r.now[M::TIMER_COUNT] == 256; }});
    c.push_back({"Logical And of an Equality and a node",
                 "'logical_0':(and(compare(16,==," + pc + ",cc,uc),'uart_tx'))",
                 [](const RECORD& r) { return r.now[M::CPU_PC] == 16 && r.now[M::UART_TX] == 1; }});
    // IDLE is bit 0 of the state signal and RUN, used further down, is bit 2.
    c.push_back({"Logical Or of a Logical Not and a node",
                 "or(!'ctrl|state.IDLE','timer|tick')",
                 [](const RECORD& r) { return (r.now[M::CTRL_STATE] & 1) == 0 || r.now[M::TIMER_TICK] == 1; }});
    // With three inputs the result is high when an odd number of them is: count 16 has only bit 4
    // set and fires, count 80 has bits 4 and 6 set and does not.
    c.push_back({"Logical Xor", "xor('timer|count[4]','timer|count[6]','timer|count[9]')", [](const RECORD& r) {
                     const uint32_t v = r.now[M::TIMER_COUNT];
                     return (((v >> 4) ^ (v >> 6) ^ (v >> 9)) & 1) == 1;
                 }});
    // Only the low byte is compared, so it holds at 1 and 2, fails at 0 and 3, and holds again at
    // 257 and 258.
    c.push_back({"Inequality and Less Than on a variable comparison",
                 "and(compare(" + bus("timer|count", 7, 0) + ",!=,0,vc,uc),compare(" + bus("timer|count", 7, 0) +
                     ",<,variable(3),vc,uc))",
                 [](const RECORD& r) {
                     const uint32_t v = r.now[M::TIMER_COUNT] & 0xFF;
                     return v != 0 && v < 3;
                 }});
    // The low four bits read as two's complement, so 8 to 15 stand for -8 to -1. Below -6 leaves
    // -8 and -7, the patterns 8 and 9; an unsigned reading would give another answer.
    c.push_back({"Signed Less Than", "compare(" + bus("timer|count", 3, 0) + ",<,-6,cc,sc)", [](const RECORD& r) {
                     const int v = static_cast<int>(r.now[M::TIMER_COUNT] & 15);
                     return (v >= 8 ? v - 16 : v) < -6;
                 }});
    // Only the pattern 7 is above 6 here. Read as unsigned, 8 to 15 would pass as well.
    c.push_back({"Signed Greater Than", "compare(" + bus("timer|count", 3, 0) + ",>,6,cc,sc)", [](const RECORD& r) {
                     const int v = static_cast<int>(r.now[M::TIMER_COUNT] & 15);
                     return (v >= 8 ? v - 16 : v) > 6;
                 }});
    // The pattern has one character for each node, in the order of the list: R wants a rise of the
    // tick, 1 wants the serial line high at that same sample.
    c.push_back({"Rising-edge detector over two nodes", "'detector_0':(mbpm('R1',{'timer|tick','uart_tx'}))",
                 [](const RECORD& r) { return rose(r, M::TIMER_TICK, 0) && r.now[M::UART_TX] == 1; }});
    // The first character belongs to the highest bit, so F falls on bit 4 and 0 on bit 2, while X
    // and x leave bits 5 and 3 free. From 31 to 32 bit 4 drops and bit 2 is low, so it fires at
    // 32.
    c.push_back({"Falling-edge and level detector over a bus", "mbpm('XFx0'," + bus("timer|count", 5, 2) + ")",
                 [](const RECORD& r) {
                     return !((r.now[M::TIMER_COUNT] >> 4) & 1) && ((r.before[M::TIMER_COUNT] >> 4) & 1) &&
                            !((r.now[M::TIMER_COUNT] >> 2) & 1);
                 }});
    // The exclusive or of the two samples is 1 where the bit changed in either direction, so both
    // entering and leaving RUN fire.
    c.push_back({"Either edge of the state machine's RUN", "mbpm('E',{'ctrl|state.RUN'})",
                 [](const RECORD& r) { return ((r.now[M::CTRL_STATE] ^ r.before[M::CTRL_STATE]) >> 2) & 1; }});
    c.push_back({"Condition for incrementally routed nodes", "imbpm('F1',{'uart_tx','timer|count[1]'})",
                 [](const RECORD& r) {
                     return r.now[M::UART_TX] == 0 && r.before[M::UART_TX] == 1 && ((r.now[M::TIMER_COUNT] >> 1) & 1);
                 }});
    c.push_back({"Reduction And", "(&" + bus("timer|count", 2, 0) + ")",
                 [](const RECORD& r) { return (r.now[M::TIMER_COUNT] & 7) == 7; }});
    // Folds the four bits into their parity: 7 has three ones and fires, 3 has two and does not.
    c.push_back({"Reduction Xor", "'reduction_0':(^" + bus("timer|count", 3, 0) + ")", [](const RECORD& r) {
                     const uint32_t v = r.now[M::TIMER_COUNT] & 15;
                     return ((v ^ (v >> 1) ^ (v >> 2) ^ (v >> 3)) & 1) == 1;
                 }});
    // Count 10 gives 10 ^ 0 and count 1Bh gives 11 ^ 1, both 10, so both fire.
    c.push_back({"Bitwise Xor of two buses", "compare((" + bus("timer|count", 3, 0) + "^" + bus("timer|count", 7, 4) +
                                                 "),==,10,cc,uc)",
                 [](const RECORD& r) { return (field(r.now, M::TIMER_COUNT, 3, 0) ^ field(r.now, M::TIMER_COUNT, 7, 4)) == 10; }});
    // The mask is needed because ~ in C++ flips all 32 bits. Within four bits, 6 is the one value
    // whose complement is 9.
    c.push_back({"Bitwise Complement", "compare(~" + bus("timer|count", 3, 0) + ",==,9,cc,uc)",
                 [](const RECORD& r) { return (~r.now[M::TIMER_COUNT] & 15) == 9; }});
    // The result keeps the width of its four-bit operand, so bits pushed out at the top are lost:
    // 2 gives 8, and 6 gives 24, cut to 8. The patterns 2, 6, 10 and 14 all fire.
    c.push_back({"Logical left shift", "compare(shift(logical,left,2," + bus("timer|count", 3, 0) + "),==,8,cc,uc)",
                 [](const RECORD& r) { return ((r.now[M::TIMER_COUNT] << 2) & 15) == 8; }});
    // The bit that leaves at the bottom comes back at the top: 9 is 1001 and becomes 1100, which
    // is 12. The left shift by 3 puts it there and the mask drops the rest.
    c.push_back({"Rotate right", "compare(shift(rotate,right,1," + bus("timer|count", 3, 0) + "),==,12,cc,uc)",
                 [](const RECORD& r) {
                     const uint32_t v = r.now[M::TIMER_COUNT] & 15;
                     return (((v >> 1) | (v << 3)) & 15) == 12;
                 }});
    // The sign fills in from the left: -8 to -5 shifted by 2 all give -2, whose low four bits are
    // 14, so the patterns 8 to 11 fire. The oracle needs the signed int for this; the unsigned
    // pattern 8 would give 2.
    c.push_back({"Arithmetic right shift", "compare(shift(arithmetic,right,2," + bus("timer|count", 3, 0) +
                                                "),==,14,cc,uc)",
                 [](const RECORD& r) {
                     const int v = static_cast<int>(r.now[M::TIMER_COUNT] & 15);
                     return ((((v >= 8 ? v - 16 : v) >> 2)) & 15) == 14;
                 }});
    // The delay applies to the tick alone, so the tick of sample 15 meets count[0] of sample 17.
    // Without the test for sample 2, sample 1 would fire wrongly, since -1 & 15 is also 15.
    c.push_back({"Node with a data delay", "and(('timer|tick'@2),'timer|count[0]')", [](const RECORD& r) {
                     return r.sample >= 2 && ((r.sample - 2) & 15) == 15 && (r.now[M::TIMER_COUNT] & 1);
                 }});
    // Only the data delay of 3 moves the expected sample, so the value 100 fires at 103. The
    // oracle adds nothing for the #2 at the end of the expression.
    c.push_back({"Bus with a data delay, pipelined comparison",
                 "('comparison_0':(compare(" + bus("timer|count", 7, 0, 3) + ",==,100,cc,uc)))#2",
                 [](const RECORD& r) { return r.sample >= 3 && ((r.sample - 3) & 0xFF) == 100; }});
    // Counters: each type, with and without hold.
    {
        // The comparison binds tighter than +=, so each sample adds 0 or 1. The count is raised
        // before it is tested, so the fifth tick itself fires, at sample 79, and with hold each
        // later sample does too.
        auto n = std::make_shared<int>(0);
        c.push_back({"Event counter", "'counter_0':(ec(8,5,e,1,'timer|tick'))", [n](const RECORD& r) {
                         *n += r.now[M::TIMER_TICK] == 1;
                         return *n >= 5;
                     }});
    }
    {
        // Without hold the count goes back to zero as it fires, giving one sample for every third
        // tick: 47, then 95.
        auto n = std::make_shared<int>(0);
        c.push_back({"Event counter without hold", "ec(8,3,e,0,'timer|tick')", [n](const RECORD& r) {
                         *n += r.now[M::TIMER_TICK] == 1;
                         if (*n < 3)
                             return false;
                         *n = 0;
                         return true;
                     }});
    }
    {
        auto n = std::make_shared<int>(0);
        // With hold the output stays high once six came in a row.
        auto held = std::make_shared<bool>(false);
        // One sample without both inputs high puts the count back to 0. That is why the hold needs
        // a flag of its own: the count alone would let the output drop.
        c.push_back({"Continuous counter", "ec(3,6,c,1,and('timer|count[3]','ctrl|state.RUN'))",
                     [n, held](const RECORD& r) {
                         *n = ((r.now[M::TIMER_COUNT] >> 3) & 1) && ((r.now[M::CTRL_STATE] >> 2) & 1) ? *n + 1 : 0;
                         *held = *held || *n >= 6;
                         return *held;
                     }});
    }
    {
        // count[3] is high for eight samples in a row, and the restart after four lets it fire
        // twice in them: at counts 11 and 15.
        auto n = std::make_shared<int>(0);
        c.push_back({"Continuous counter without hold", "ec(3,4,c,0,'timer|count[3]')", [n](const RECORD& r) {
                         *n = (r.now[M::TIMER_COUNT] >> 3) & 1 ? *n + 1 : 0;
                         if (*n < 4)
                             return false;
                         *n = 0;
                         return true;
                     }});
    }
    {
        // This type counts entries into the state, not the samples spent there, so the oracle adds
        // only on a rising edge.
        auto n = std::make_shared<int>(0);
        c.push_back({"State counter", "ec(3,3,s,1,'ctrl|state.RUN')", [n](const RECORD& r) {
                         *n += rose(r, M::CTRL_STATE, 2);
                         return *n >= 3;
                     }});
    }
    {
        // Fires at every second rise of the serial line, for that one sample, then counts from
        // zero again.
        auto n = std::make_shared<int>(0);
        c.push_back({"State counter without hold", "ec(2,2,s,0,'uart_tx')", [n](const RECORD& r) {
                         *n += rose(r, M::UART_TX, 0);
                         if (*n < 2)
                             return false;
                         *n = 0;
                         return true;
                     }});
    }
    return c;
}

class JessopTriggerAdvancedTest : public ::testing::Test
{
};

TEST_F(JessopTriggerAdvancedTest, EachObjectKindFiresWhereTheDesignsRunSays)
{
    for (const CASE& c : cases()) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.expression);
        std::string error;
        std::unique_ptr<JESP_CONDITION> condition = advanced(c.expression, &error);
        ASSERT_NE(condition, nullptr) << error;
        // The oracle gets a single pass, as its counts would be used up by a second one. At most
        // four fires are collected, with the same limits for the device so that the two lists can
        // be compared whole.
        const std::vector<int64_t> expected = oracle_fires(c.oracle, 4, 4096);
        // Without this check two empty lists would compare equal and the case would pass without
        // showing anything.
        ASSERT_FALSE(expected.empty()) << "the oracle never fires";
        EXPECT_EQ(device_fires(*condition, 4, 4096), expected);
    }
}

TEST_F(JessopTriggerAdvancedTest, AConditionThatNeverHoldsNeverFires)
{
    // count[3] is high for 8 samples in a row: 9 in a row never come.
    std::string error;
    std::unique_ptr<JESP_CONDITION> condition = advanced("ec(4,9,c,1,'timer|count[3]')", &error);
    ASSERT_NE(condition, nullptr) << error;
    EXPECT_TRUE(device_fires(*condition, 1, 1 << 16).empty());
    // The program counter stays below 1Eh.
    condition = advanced("compare(" + bus("cpu|W_pc", 13, 0) + ",>=,30,cc,uc)", &error);
    ASSERT_NE(condition, nullptr) << error;
    EXPECT_TRUE(device_fires(*condition, 1, 1 << 16).empty());
}

TEST_F(JessopTriggerAdvancedTest, WhatNoSampleCanChangeIsWorkedOutOnceAndTheRestStillFiresWhereTheRunSays)
{
    // A node the design does not tap is low at every sample; an input an Xor reads twice
    // cancels; a constant that does not decide an operator changes nothing, or turns an Xor
    // over. With no oracle the condition can never hold, and the device says so at once.
    const std::string none = "'no|such_node'";
    // An Xor of tick, count[0], tick and count[0] cancels in pairs to a constant 0, while count[0]
    // with two ticks leaves count[0]. The negated untapped node is a constant 1: And drops it, Xor
    // turns the other input over, and Or then holds at every sample. In 'R0' the 0 is met
    // throughout, which leaves just the rise of the tick.
    const struct
    {
        std::string expression;
        ORACLE oracle;
    } cases[] = {
        {"mbpm('R',{" + none + "})", nullptr},
        {"mbpm('R1',{'timer|tick'," + none + "})", nullptr},
        {"imbpm('F1',{" + none + ",'timer|tick'})", nullptr},
        {"and('timer|tick'," + none + ")", nullptr},
        {"xor('timer|tick','timer|count[0]','timer|tick','timer|count[0]')", nullptr},
        {"ec(2,2,e,1," + none + ")", nullptr},
        {"xor('timer|count[0]','timer|tick','timer|tick')", [](const RECORD& r) { return (r.now[M::TIMER_COUNT] & 1) != 0; }},
        {"xor('timer|count[1]',!" + none + ")", [](const RECORD& r) { return (r.now[M::TIMER_COUNT] & 2) == 0; }},
        {"and('timer|count[2]',!" + none + ",'timer|count[2]')", [](const RECORD& r) { return (r.now[M::TIMER_COUNT] & 4) != 0; }},
        {"or(" + none + ",'timer|tick')", [](const RECORD& r) { return r.now[M::TIMER_TICK] == 1; }},
        {"mbpm('R0',{'timer|tick'," + none + "})", [](const RECORD& r) { return rose(r, M::TIMER_TICK, 0); }},
        {"or(!" + none + ",'timer|tick')", [](const RECORD&) { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        std::string error;
        std::unique_ptr<JESP_CONDITION> condition = advanced(c.expression, &error);
        ASSERT_NE(condition, nullptr) << error;
        if (!c.oracle) {
            // Both answers are checked: what the condition says up front and what it does when
            // run. They have to agree.
            EXPECT_FALSE(condition->can_hold());
            EXPECT_TRUE(device_fires(*condition, 1, 1 << 16).empty());
            continue;
        }
        EXPECT_TRUE(condition->can_hold());
        const std::vector<int64_t> expected = oracle_fires(c.oracle, 4, 4096);
        // Each oracle of this table fires at least four times in the range, so a shorter list
        // means that the oracle or the run has changed.
        ASSERT_EQ(expected.size(), 4u);
        EXPECT_EQ(device_fires(*condition, 4, 4096), expected);
    }
}

// The samples are stepped by hand here because the reset has to fall in the middle of a run.
TEST_F(JessopTriggerAdvancedTest, AResetStartsTheCountersAgain)
{
    std::string error;
    std::unique_ptr<JESP_CONDITION> condition = advanced("ec(8,2,e,1,'timer|tick')", &error);
    ASSERT_NE(condition, nullptr) << error;
    // Ticks at 15, 31, 47, 63: fires from 31 on; after a reset at 40 the count starts at 47.
    std::vector<int64_t> fired;
    M::RUN run(*example_model());
    uint32_t before[M::SIGNAL_COUNT];
    // At sample 0 the previous values equal the present ones, so no signal shows an edge there.
    std::memcpy(before, run.values(), sizeof before);
    for (int64_t s = 0; s < 70; ++s) {
        // The reset comes before the step, so sample 40 is already the first of the new count. It
        // clears the hold as well, which had kept the condition true since 31.
        if (s == 40)
            condition->reset();
        JESP_CONDITION::SAMPLE sample;
        sample.now = run.values();
        sample.previous = before;
        sample.sample = s;
        if (condition->step(sample))
            fired.push_back(s);
        // The copy has to be taken before the run steps on. Taken afterwards, it would hold the
        // same values as the next sample and no edge could show.
        std::memcpy(before, run.values(), sizeof before);
        run.step();
    }
    // Must come before front(), which is undefined on an empty vector.
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.front(), 31);
    // Sample 47 is only the first tick after the reset. Had the count or the hold survived, it
    // would have fired.
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 47), 0);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 63), 1);
}

// The condition has stepped no earlier sample of its own, so the edge can only come from the
// previous values handed in with the sample. Steps of the edge kinds must not wait for a second
// sample.
TEST_F(JessopTriggerAdvancedTest, ALevelArmedLateSeesAnEdgeAtItsFirstSample)
{
    // The capture steps a level only once it is armed: an edge at that very sample counts.
    for (const char* expression : {"mbpm('R',{'timer|tick'})", "ec(2,1,s,1,'timer|tick')", "imbpm('R',{'timer|tick'})"}) {
        SCOPED_TRACE(expression);
        std::string error;
        std::unique_ptr<JESP_CONDITION> condition = advanced(expression, &error);
        ASSERT_NE(condition, nullptr) << error;
        int64_t fired = -1;
        walk(100, [&](const RECORD& r) {
            // Samples 0 to 14 pass without touching the condition. Sample 15 carries the first
            // tick, so the level is armed exactly on the edge.
            if (r.sample < 15)
                return false;
            JESP_CONDITION::SAMPLE sample{r.now, r.before, r.sample};
            if (condition->step(sample))
                fired = r.sample;
            // Returning true ends the walk, so the first fire is kept.
            return fired >= 0;
        });
        EXPECT_EQ(fired, 15);
    }
}

TEST_F(JessopTriggerAdvancedTest, WhatTheDeviceCannotEvaluateIsRefusedWithTheReason)
{
    // The reason is a part of the message, not the whole of it. Where a level is named it is
    // counted from 1, so index 0 reads as level 1, and an object's name appears without its quotes
    // and escapes.
    struct REFUSED
    {
        const char* what;
        std::string expression;
        const char* reason;
    } refused[] = {
        {"custom HDL", "zop_custom_trigger_hdl(4," + bus("timer|count", 3, 0) + ",2,'10',0,my_trigger)",
         "custom trigger HDL"},
        {"a text that does not read", "and('a',", "does not read"},
        {"an empty text", "", "no expression"},
        // The editor writes an object without one of its inputs with that place left empty.
        {"a counter without its input", "'counter_0':(ec(8,5,e,0,))",
         "advanced level 1: the counter 'counter_0' lacks the input it counts"},
        {"a comparison without its second operand", "and('timer|tick','comp\\'s':(compare('timer|tick',==,,cc,uc)))",
         "advanced level 1: the comparison 'comp's' lacks its second operand"},
        {"an unnamed shift without its input", "shift(logical,left,1,)",
         "advanced level 1: an unnamed shift lacks the input it shifts"},
        {"a bus wider than 64 bits", "compare({" + bus("cpu|W_iw", 31, 0) + "," + bus("cpu|W_iw", 31, 0) + "," +
                                         bus("timer|count", 3, 0) + "},==,0,cc,uc)",
         "wider"},
    };
    for (const REFUSED& r : refused) {
        SCOPED_TRACE(r.what);
        std::string error;
        // The setter inside advanced() is expected to succeed even for an empty or unreadable
        // text, so the refusal has to come from making the condition.
        EXPECT_EQ(advanced(r.expression, &error), nullptr);
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }
    // A basic level is no advanced condition.
    WEND_DATA_TRIGGER trigger("t");
    // A new string, so that a message left by an earlier case cannot satisfy the check below.
    std::string error;
    EXPECT_EQ(jesp_make_advanced_condition(&trigger, 0, false, resolver(), &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(JessopTriggerAdvancedTest, APowerUpTriggerRunsItsOwnExpressionOrElseTheLevels)
{
    WEND_DATA_TRIGGER trigger("t");
    ASSERT_TRUE(trigger.set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
    ASSERT_TRUE(trigger.set_advanced_trigger_expression(0, ("compare(100,==," + bus("timer|count", 15, 0) + ",cc,uc)").c_str()));
    std::string error;
    // The third argument asks for the power-up condition. None has been set yet, so the level's
    // own expression is used and fires at 100.
    auto level = jesp_make_advanced_condition(&trigger, 0, true, resolver(), &error);
    ASSERT_NE(level, nullptr) << error;
    // The braces make a list with the single element 100; parentheses would make 100 zeros.
    EXPECT_EQ(device_fires(*level, 1, 1024), std::vector<int64_t>{100});
    // The last argument stores this text as the power-up expression, which now goes before the
    // level's own.
    ASSERT_TRUE(trigger.set_advanced_trigger_expression(0, ("compare(200,==," + bus("timer|count", 15, 0) + ",cc,uc)").c_str(), true));
    auto power_up = jesp_make_advanced_condition(&trigger, 0, true, resolver(), &error);
    ASSERT_NE(power_up, nullptr) << error;
    EXPECT_EQ(device_fires(*power_up, 1, 1024), std::vector<int64_t>{200});
}

// Through the whole capture: level 1 is the advanced level; the window places its trigger
// sample an eighth in. The level runs from the run's first sample (its counter counts from
// there); the trigger counts once that part is stored.
TEST(JessopTriggerAdvancedCaptureTest, TheCapturesTriggerSampleIsWhereTheLevelFirstHoldsOnceArmed)
{
    // PRE is 16, the number of samples that must be stored before a trigger counts.
    constexpr int DEPTH = 128, PRE = DEPTH / 8;
    const std::string count = bus("timer|count", 15, 0);
    const std::string pc = bus("cpu|W_pc", 13, 0);
    // Held outside the table so that each case can set it back to zero before its walk.
    auto ticks = std::make_shared<int>(0);
    const CASE cases[] = {
        {"Equality on a bus", "'comparison_0':(compare(256,==," + count + ",cc,uc))",
         [](const RECORD& r) { return r.now[M::TIMER_COUNT] == 256; }},
        {"Logical And", "'logical_0':(and('uart_tx',compare(16,==," + pc + ",cc,uc)))",
         [](const RECORD& r) { return r.now[M::CPU_PC] == 16 && r.now[M::UART_TX] == 1; }},
        {"edge object", "mbpm('R',{'timer|tick'})", [](const RECORD& r) { return rose(r, M::TIMER_TICK, 0); }},
        {"event counter", "ec(4,5,e,1,'timer|tick')",
         [ticks](const RECORD& r) { return (*ticks += r.now[M::TIMER_TICK] == 1) >= 5; }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        *ticks = 0;
        std::vector<int64_t> expected;
        walk(1 << 16, [&](const RECORD& r) {
            // The oracle has to be asked first. With the operands swapped, the samples before 16
            // would skip it and the tick at 15 would not be counted: the fifth tick would come at
            // 95 instead of 79.
            if (c.oracle(r) && r.sample >= PRE)
                expected.push_back(r.sample);
            return !expected.empty();
        });
        ASSERT_EQ(expected.size(), 1u);
        capture_twice(
            DEPTH,
            [&](EXAMPLE_SESSION& example) {
                // An ASSERT in these lambdas leaves only the lambda, not the test.
                ASSERT_TRUE(example.trigger->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
                ASSERT_TRUE(example.trigger->set_advanced_trigger_expression(0, c.expression.c_str()));
            },
            [&](const EXAMPLE_SESSION& example, WEND_DATA_LOG* log) {
                ASSERT_TRUE(log->is_data_available());
                const int t = log->get_data_trigger_position();
                ASSERT_EQ(t, PRE);
                // Every sample of the window, one after the other around the trigger sample.
                const std::vector<int64_t> samples = run_samples(example, log);
                // For a trigger at run sample 256 the window runs from 240 at log position 0 to
                // 367 at position 127, without a gap or a repeat.
                for (int i = 0; i < DEPTH; ++i)
                    ASSERT_EQ(samples[static_cast<size_t>(i)], expected[0] - PRE + i) << i;
            });
    }
}

// The example's adv_tap: the program counter at the word address of the program's filter
// function (10h) while the serial line is high.
TEST(JessopTriggerAdvancedCaptureTest, TheExamplesAdvancedInstanceTriggersWhereTheCpuEntersFilter)
{
    EXAMPLE_CAPTURE example;
    capture_example("adv_tap", &example);
    ASSERT_NE(example.log, nullptr);
    WEND_DATA_LOG* log = example.log;
    const int t = log->get_data_trigger_position();
    uint32_t pc = 0;
    // Puts the 14 separate wires together from the highest bit down, each step moving the earlier
    // bits up by one.
    for (int b = 13; b >= 0; --b)
        pc = pc << 1 | (log->get_bit(example.wire("cpu|W_pc[" + std::to_string(b) + "]"), t) ? 1 : 0);
    EXPECT_EQ(pc, 0x10u);
    EXPECT_TRUE(log->get_bit(example.wire("uart_tx"), t));
    // The first such sample once the pre-trigger part is stored.
    int64_t expected = -1;
    // The walk looks for the trigger independently of the log and takes only its position t from
    // there, as the least number of samples that come before it.
    walk(1 << 20, [&](const RECORD& r) {
        if (r.sample >= t && r.now[M::CPU_PC] == 0x10 && r.now[M::UART_TX] == 1)
            expected = r.sample;
        return expected >= 0;
    });
    // Still -1 if the run has no such sample; the window below could not be placed then.
    ASSERT_GE(expected, 0);
    // The sample before the trigger is the run's sample before it: the CPU was elsewhere.
    uint32_t before = 0;
    for (int b = 13; b >= 0; --b)
        before = before << 1 | (log->get_bit(example.wire("cpu|W_pc[" + std::to_string(b) + "]"), t - 1) ? 1 : 0);
    EXPECT_NE(before, 0x10u);
    // The run sample that lies at log position 0. Subtracting it turns a run sample into a log
    // position.
    const int64_t first = expected - t;
    // The limit ends the walk after the last stored sample, so the callback returns false
    // throughout. Comparing the serial line over the whole window shows that the log lines up with
    // the run, not just at the trigger.
    walk(first + log->get_data_sample_depth(), [&](const RECORD& r) {
        if (r.sample >= first) {
            EXPECT_EQ(log->get_bit(example.wire("uart_tx"), static_cast<int>(r.sample - first)), r.now[M::UART_TX] == 1)
                << r.sample;
        }
        return false;
    });
    std::printf("adv_tap: trigger at run sample %lld, log sample %d, W_pc %x -> %x\n",
                static_cast<long long>(expected), t, before, pc);
}

} // namespace
