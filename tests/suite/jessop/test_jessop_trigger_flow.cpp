// The simulated device's state-based flow: the flow text the editor's check accepts, run sample
// by sample, triggers and stores where a hand-written reading of the design's own run says.

#include "jessop_trigger_capture.h"
#include "jessop_trigger_oracle.h"

#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace jessoptest;

namespace {

using M = JESP_DEVICE_MODEL;

bool rose(const RECORD& r, int signal, int bit)
{
    return ((r.now[signal] >> bit) & 1) && !((r.before[signal] >> bit) & 1);
}

// A trigger with a state-based flow; its levels are advanced conditions.
struct FLOW_TRIGGER
{
    explicit FLOW_TRIGGER(const std::string& text, const std::vector<std::string>& levels = {})
    {
        EXPECT_TRUE(trigger.set_trigger_level_count(std::max<int>(1, static_cast<int>(levels.size()))));
        for (size_t l = 0; l < levels.size(); ++l) {
            EXPECT_TRUE(trigger.set_trigger_level_type(static_cast<int>(l), WEND_LTYPE_ADVANCED));
            EXPECT_TRUE(trigger.set_advanced_trigger_expression(static_cast<int>(l), levels[l].c_str()));
        }
        trigger.get_acquisition().state_based_flow = true;
        auto tree = std::make_unique<WEND_DATA_TREE_NODE>(1);
        tree->add_attribute("state_machine_flow_expression", text);
        trigger.set_state_machine_tree(std::move(tree));
    }
    void counter(const std::string& name, int width, unsigned initial = 0)
    {
        WEND_DATA_STATE_FLOW_RESOURCES& r = trigger.get_state_flow_resources();
        const int i = r.get_counter_count();
        ASSERT_TRUE(r.set_counter_count(i + 1));
        ASSERT_TRUE(r.set_counter_name(i, name));
        ASSERT_TRUE(r.set_counter_width(i, width));
        ASSERT_TRUE(r.set_counter_initial_value(i, initial));
    }
    void flag(const std::string& name, int initial = 0)
    {
        WEND_DATA_STATE_FLOW_RESOURCES& r = trigger.get_state_flow_resources();
        const int i = r.get_flag_count();
        ASSERT_TRUE(r.set_flag_count(i + 1));
        ASSERT_TRUE(r.set_flag_name(i, name));
        ASSERT_TRUE(r.set_flag_initial_value(i, initial));
    }
    std::unique_ptr<JESP_STATE_FLOW> make(std::string* error, std::vector<int>* made = nullptr)
    {
        return JESP_STATE_FLOW::make(
            &trigger, false,
            [this, made](int level) {
                if (made)
                    made->push_back(level);
                std::string why;
                return jesp_make_advanced_condition(&trigger, level, false, resolver(), &why);
            },
            resolver(), error);
    }
    WEND_DATA_TRIGGER trigger{"t"};
};

const std::string TICK_RISES = "mbpm('R',{'timer|tick'})";
const std::string RUN_RISES = "mbpm('R',{'ctrl|state.RUN'})";
const std::string TX_FALLS = "mbpm('F',{'uart_tx'})";

struct COUNTER
{
    std::string name;
    int width;
    unsigned initial;
};

struct CASE
{
    const char* what;
    std::string text;
    std::vector<std::string> levels;
    std::vector<std::string> level_names; // empty: the default names
    std::vector<COUNTER> counters;
    std::vector<std::string> flags;
    ORACLE oracle; // whether the flow triggers at the sample
};

std::vector<CASE> cases()
{
    std::vector<CASE> c;
    {
        auto ticks = std::make_shared<int>(0);
        c.push_back({"a counter: the fifth tick",
                     "state ST1:\nif (condition1 && c1 == 4) trigger;\nelse if (condition1) increment c1;",
                     {TICK_RISES}, {}, {{"c1", 4, 0}}, {}, [ticks](const RECORD& r) {
                         return rose(r, M::TIMER_TICK, 0) && ++*ticks >= 5;
                     }});
    }
    {
        // The flag is set on the first RUN; a tick after that triggers. A goto takes effect on
        // the next sample.
        auto armed = std::make_shared<bool>(false);
        c.push_back({"a flag and a goto",
                     "state ST1:\nif (condition1) begin set f1; goto ST2; end\n\nstate ST2:\nif (f1 && condition2) trigger;",
                     {RUN_RISES, TICK_RISES}, {}, {}, {"f1"}, [armed](const RECORD& r) {
                         const bool fire = *armed && rose(r, M::TIMER_TICK, 0);
                         *armed = *armed || rose(r, M::CTRL_STATE, 2);
                         return fire;
                     }});
    }
    {
        // Falling edges of the serial line counted down from the counter's initial value, with
        // renamed states and level, a flag set and cleared again, "||", "!" and "else".
        auto falls = std::make_shared<int>(0);
        auto last = std::make_shared<int64_t>(-10);
        c.push_back({"a countdown over three states",
                     "State wait :\nbegin\nif (start_bit) begin decrement left; goto check; end\nend\n\n"
                     "state check:\nif (left == 0 || (!seen && left > 7)) begin trigger; goto done; end\n"
                     "else begin set seen; clear seen; goto wait; end\n\n"
                     "state done:\nreset left;",
                     {TX_FALLS}, {"start_bit"}, {{"left", 3, 3}}, {"seen"}, [falls, last](const RECORD& r) {
                         if (r.now[M::UART_TX] == 0 && r.before[M::UART_TX] == 1) {
                             ++*falls;
                             *last = r.sample;
                         }
                         // The flow checks on the sample after the third fall.
                         return *falls == 3 && r.sample == *last + 1;
                     }});
    }
    {
        // 2 bits count 0 1 2 3 0: the fifth tick finds 0 again, with the flag set.
        auto ticks = std::make_shared<int>(0);
        c.push_back({"a counter wraps within its width",
                     "state ST1:\nif (condition1 && c1 == 0 && f1) trigger;\n"
                     "else if (condition1) begin increment c1; set f1; end",
                     {TICK_RISES}, {}, {{"c1", 2, 0}}, {"f1"}, [ticks](const RECORD& r) {
                         return rose(r, M::TIMER_TICK, 0) && ++*ticks >= 5;
                     }});
    }
    return c;
}

void apply(FLOW_TRIGGER* t, const CASE& c)
{
    for (const COUNTER& counter : c.counters)
        t->counter(counter.name, counter.width, counter.initial);
    for (const std::string& f : c.flags)
        t->flag(f);
    for (size_t l = 0; l < c.level_names.size(); ++l) {
        t->trigger.get_level_settings().has_name[l] = true;
        t->trigger.get_level_settings().name[l] = c.level_names[l];
    }
}

TEST(JessopTriggerFlowTest, TheFlowTriggersWhereItsStatesFlagsAndCountersSay)
{
    for (const CASE& c : cases()) {
        SCOPED_TRACE(c.what);
        FLOW_TRIGGER t(c.text, c.levels);
        apply(&t, c);
        std::string error;
        std::unique_ptr<JESP_STATE_FLOW> flow = t.make(&error);
        ASSERT_NE(flow, nullptr) << error;
        const std::vector<int64_t> expected = oracle_fires(c.oracle, 1, 1 << 14);
        ASSERT_EQ(expected.size(), 1u) << "the oracle never fires";
        const std::vector<int64_t> fired = device_fires(*flow, 1, 1 << 14);
        EXPECT_EQ(fired, expected);
    }
}

TEST(JessopTriggerFlowTest, TheIssuesFlowTriggersAtTheFifthTickEdge)
{
    FLOW_TRIGGER t("state ST1: if (condition1 && c1 == 4) trigger; else if (condition1) increment c1;", {TICK_RISES});
    t.counter("c1", 4);
    std::string error;
    auto flow = t.make(&error);
    ASSERT_NE(flow, nullptr) << error;
    EXPECT_EQ(device_fires(*flow, 1, 4096), std::vector<int64_t>{79});
}

TEST(JessopTriggerFlowTest, StorageStatementsKeepOnlyTheSamplesBetweenTwoEvents)
{
    // Storing starts at the first tick (that sample kept) and stops at the next RUN (that sample
    // not kept); the trigger comes with the tick after.
    FLOW_TRIGGER t("state ST1:\nif (condition1) begin start_store; goto ST2; end\n\n"
                   "state ST2:\nif (condition2) begin stop_store; goto ST3; end\n\n"
                   "state ST3:\nif (condition1) trigger;",
                   {TICK_RISES, RUN_RISES});
    std::string error;
    auto flow = t.make(&error);
    ASSERT_NE(flow, nullptr) << error;
    EXPECT_FALSE(flow->storing());

    // The oracle: the phase of each sample from the record.
    std::vector<bool> expected_store;
    int64_t expected_trigger = -1;
    int phase = 0;
    walk(1024, [&](const RECORD& r) {
        bool store = phase == 1;
        if (phase == 0 && rose(r, M::TIMER_TICK, 0)) {
            phase = 1;
            store = true;
        } else if (phase == 1 && rose(r, M::CTRL_STATE, 2)) {
            phase = 2;
            store = false;
        } else if (phase == 2 && rose(r, M::TIMER_TICK, 0)) {
            expected_trigger = r.sample;
        }
        expected_store.push_back(store);
        return expected_trigger >= 0;
    });
    ASSERT_GT(expected_trigger, 0);

    std::vector<bool> stored;
    int64_t fired = -1;
    walk(1024, [&](const RECORD& r) {
        JESP_CONDITION::SAMPLE sample{r.now, r.before, r.sample};
        if (flow->step(sample))
            fired = r.sample;
        stored.push_back(flow->storing());
        return fired >= 0;
    });
    EXPECT_EQ(fired, expected_trigger);
    EXPECT_EQ(stored, expected_store);
    // Some samples were kept, and not all.
    EXPECT_NE(std::count(stored.begin(), stored.end(), true), 0);
    EXPECT_NE(std::count(stored.begin(), stored.end(), false), 0);
}

TEST(JessopTriggerFlowTest, AFlowWithoutStartStoreKeepsEverySampleUntilItStops)
{
    FLOW_TRIGGER t("state ST1:\nif (condition1) stop_store;", {TICK_RISES});
    std::string error;
    auto flow = t.make(&error);
    ASSERT_NE(flow, nullptr) << error;
    std::vector<bool> stored;
    walk(20, [&](const RECORD& r) {
        JESP_CONDITION::SAMPLE sample{r.now, r.before, r.sample};
        EXPECT_FALSE(flow->step(sample));
        stored.push_back(flow->storing());
        return false;
    });
    for (int s = 0; s < 20; ++s)
        EXPECT_EQ(stored[static_cast<size_t>(s)], s < 15) << s;
}

TEST(JessopTriggerFlowTest, OnlyTheLevelsTheFlowReadsAreMadeAndEachRunsOnEverySample)
{
    // condition2 fires on its second tick edge whether ST2 is reached before that or not.
    FLOW_TRIGGER t("state ST1:\nif (condition3) goto ST2;\n\nstate ST2:\nif (condition2) trigger;",
                   {TICK_RISES, "ec(4,2,s,1,'timer|tick')", RUN_RISES});
    std::string error;
    std::vector<int> made;
    auto flow = t.make(&error, &made);
    ASSERT_NE(flow, nullptr) << error;
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<int>{1, 2}));
    // RUN first rises at 12 (reset 4, IDLE 8), the counter holds from the second tick (31) on.
    int64_t run_rise = -1;
    walk(100, [&](const RECORD& r) {
        if (rose(r, M::CTRL_STATE, 2))
            run_rise = r.sample;
        return run_rise >= 0;
    });
    ASSERT_LT(run_rise, 31);
    EXPECT_EQ(device_fires(*flow, 1, 4096), std::vector<int64_t>{31});
}

TEST(JessopTriggerFlowTest, ASegmentTriggerFiresAndAResetStartsTheFlowAgain)
{
    FLOW_TRIGGER t("state ST1:\nif (condition1) goto ST2;\n\nstate ST2:\nif (condition1) segment_trigger;", {TICK_RISES});
    std::string error;
    auto flow = t.make(&error);
    ASSERT_NE(flow, nullptr) << error;
    // Ticks at 15, 31, 47 ...: ST2 from 16 on, so every tick from 31 fires.
    EXPECT_EQ(device_fires(*flow, 3, 4096), (std::vector<int64_t>{31, 47, 63}));
    flow->reset();
    EXPECT_EQ(device_fires(*flow, 1, 4096), std::vector<int64_t>{31});
}

TEST(JessopTriggerFlowTest, AFlowThatNeverTriggersDoesNot)
{
    FLOW_TRIGGER t("state ST1:\nif (condition1 && c1 > 5) trigger;", {TICK_RISES});
    t.counter("c1", 4);
    std::string error;
    auto flow = t.make(&error);
    ASSERT_NE(flow, nullptr) << error;
    EXPECT_TRUE(device_fires(*flow, 1, 1 << 16).empty());
}

TEST(JessopTriggerFlowTest, ItSaysOnceNoTriggerStatementCanBeReachedAndAResetStartsItAgain)
{
    // The first tick (15) leads to ST2, from which no statement leads to a trigger; the goto
    // takes effect on the next sample.
    FLOW_TRIGGER t("state ST1:\nif (condition1) goto ST2;\nelse if (f1) trigger;\n\nstate ST2:\nstop_store;",
                   {TICK_RISES});
    t.flag("f1");
    std::string error;
    auto flow = t.make(&error);
    ASSERT_NE(flow, nullptr) << error;
    EXPECT_TRUE(flow->can_hold());
    walk(40, [&](const RECORD& r) {
        JESP_CONDITION::SAMPLE sample{r.now, r.before, r.sample};
        EXPECT_FALSE(flow->step(sample));
        EXPECT_EQ(flow->can_hold(), r.sample < 15) << r.sample;
        return false;
    });
    flow->reset();
    EXPECT_TRUE(flow->can_hold());
}

TEST(JessopTriggerFlowTest, AFlowTheCheckRefusesOrALevelTheDeviceCannotRunIsRefusedWithTheReason)
{
    {
        FLOW_TRIGGER t("state ST1:\nif (condition1) goto NOWHERE;", {TICK_RISES});
        std::string error;
        EXPECT_EQ(t.make(&error), nullptr);
        EXPECT_NE(error.find("NOWHERE"), std::string::npos) << error;
    }
    {
        FLOW_TRIGGER t("state ST1:\nif (condition1) trigger;", {"zop_custom_trigger_hdl(1,'uart_tx',0,'',0,m)"});
        std::string error;
        EXPECT_EQ(t.make(&error), nullptr);
        EXPECT_NE(error.find("condition1"), std::string::npos) << error;
    }
    {
        // A trigger whose flow was never written runs the editor's default flow: "trigger;".
        WEND_DATA_TRIGGER trigger("t");
        std::string error;
        auto flow = JESP_STATE_FLOW::make(&trigger, false, nullptr, resolver(), &error);
        ASSERT_NE(flow, nullptr) << error;
        EXPECT_EQ(device_fires(*flow, 1, 10), std::vector<int64_t>{0});
    }
}

// Through the whole capture, saved and reopened too. The flow runs from the run's first
// sample; its trigger counts once the window's pre-trigger part is stored.
void set_flow(EXAMPLE_SESSION& example, const std::string& text, const std::vector<std::string>& levels)
{
    WEND_DATA_TRIGGER* t = example.trigger;
    ASSERT_TRUE(t->set_trigger_level_count(static_cast<int>(levels.size())));
    for (size_t l = 0; l < levels.size(); ++l) {
        ASSERT_TRUE(t->set_trigger_level_type(static_cast<int>(l), WEND_LTYPE_ADVANCED));
        ASSERT_TRUE(t->set_advanced_trigger_expression(static_cast<int>(l), levels[l].c_str()));
    }
    t->get_acquisition().state_based_flow = true;
    auto tree = std::make_unique<WEND_DATA_TREE_NODE>(1);
    tree->add_attribute("state_machine_flow_expression", text);
    t->set_state_machine_tree(std::move(tree));
}

TEST(JessopTriggerFlowCaptureTest, TheIssuesFlowTriggersTheCaptureAtTheFifthTickOfTheRun)
{
    // 256 samples: the pre-trigger part is 32 samples, past the first two ticks (15, 31).
    capture_twice(
        256,
        [](EXAMPLE_SESSION& example) {
            set_flow(example, "state ST1: if (condition1 && c1 == 4) trigger; else if (condition1) increment c1;",
                     {TICK_RISES});
            WEND_DATA_STATE_FLOW_RESOURCES& r = example.trigger->get_state_flow_resources();
            ASSERT_TRUE(r.set_counter_count(1));
            ASSERT_TRUE(r.set_counter_name(0, "c1"));
        },
        [](const EXAMPLE_SESSION& example, WEND_DATA_LOG* log) {
            ASSERT_TRUE(log->is_data_available());
            const int t = log->get_data_trigger_position();
            ASSERT_EQ(t, 32);
            EXPECT_EQ(example.bus(log, "timer|count", 15, t), 79u);
            EXPECT_TRUE(log->get_bit(example.wire("timer|tick"), t));
            EXPECT_FALSE(log->get_bit(example.wire("timer|tick"), t - 1));
        });
}

TEST(JessopTriggerFlowCaptureTest, TheStateBasedQualifierStoresOnlyBetweenTheFlowsTwoEvents)
{
    // Storing from the first RUN to the next tick, and again from the trigger, the third RUN.
    const std::string text = "state ST1:\nif (condition2) begin start_store; goto ST2; end\n\n"
                             "state ST2:\nif (condition1) begin stop_store; goto ST3; end\n\n"
                             "state ST3:\nif (condition2 && c1 == 1) begin trigger; start_store; end\n"
                             "else if (condition2) increment c1;";
    std::vector<int64_t> kept;
    int64_t trigger = -1;
    {
        int phase = 0, runs = 0;
        walk(1 << 14, [&](const RECORD& r) {
            const bool tick = rose(r, M::TIMER_TICK, 0), run = rose(r, M::CTRL_STATE, 2);
            bool store = phase == 1;
            if (phase == 0 && run) {
                phase = 1;
                store = true;
            } else if (phase == 1 && tick) {
                phase = 2;
                store = false;
            } else if (phase == 2 && run && ++runs == 2) {
                trigger = r.sample;
                store = true;
            }
            if (store)
                kept.push_back(r.sample);
            return trigger >= 0;
        });
    }
    ASSERT_GT(trigger, 0);
    constexpr int DEPTH = 16;
    const size_t at = std::find(kept.begin(), kept.end(), trigger) - kept.begin();
    ASSERT_GE(at, 2u);
    capture_twice(
        DEPTH,
        [&](EXAMPLE_SESSION& example) {
            set_flow(example, text, {TICK_RISES, RUN_RISES});
            WEND_DATA_STATE_FLOW_RESOURCES& r = example.trigger->get_state_flow_resources();
            ASSERT_TRUE(r.set_counter_count(1));
            ASSERT_TRUE(r.set_counter_name(0, "c1"));
            ASSERT_TRUE(example.trigger->set_storage_qualifier_type(WEND_SQ_STATE_BASED));
            example.trigger->get_acquisition().trigger_position = WEND_TRIGGER_POSITION_POST;
        },
        [&](const EXAMPLE_SESSION& example, WEND_DATA_LOG* log) {
            ASSERT_TRUE(log->is_data_available());
            const int t = log->get_data_trigger_position();
            ASSERT_EQ(t, DEPTH - DEPTH / 8 - 1);
            const std::vector<int64_t> samples = run_samples(example, log);
            // The stored samples before the trigger: the last t of those the flow kept.
            ASSERT_GE(at, static_cast<size_t>(t));
            const std::vector<int64_t> expected(kept.begin() + static_cast<long>(at) - t, kept.begin() + static_cast<long>(at) + 1);
            EXPECT_EQ(std::vector<int64_t>(samples.begin(), samples.begin() + t + 1), expected);
        });
}

// The example's flow_tap: ST1 -> ST2 -> ST3 on falling edges of the serial line; it
// triggers on the eleventh falling edge of the run (or the first after the pre-trigger part).
TEST(JessopTriggerFlowCaptureTest, TheExamplesFlowInstanceTriggersOnTheEleventhFallOfTheSerialLine)
{
    EXAMPLE_CAPTURE example;
    capture_example("flow_tap", &example);
    ASSERT_NE(example.log, nullptr);
    WEND_DATA_LOG* log = example.log;
    const int t = log->get_data_trigger_position();
    EXPECT_FALSE(log->get_bit(example.wire("uart_tx"), t));
    EXPECT_TRUE(log->get_bit(example.wire("uart_tx"), t - 1));
    int falls = 0;
    int64_t expected = -1;
    walk(1 << 20, [&](const RECORD& r) {
        if (r.now[M::UART_TX] == 0 && r.before[M::UART_TX] == 1 && ++falls >= 11 && r.sample >= t)
            expected = r.sample;
        return expected >= 0;
    });
    ASSERT_GE(expected, 0);
    EXPECT_EQ(falls, 11);  // the pre-trigger part is stored before the eleventh
    // The window is the run's samples around it.
    const int64_t first = expected - t;
    walk(first + log->get_data_sample_depth(), [&](const RECORD& r) {
        if (r.sample >= first) {
            EXPECT_EQ(log->get_bit(example.wire("uart_tx"), static_cast<int>(r.sample - first)), r.now[M::UART_TX] == 1)
                << r.sample;
        }
        return false;
    });
    std::printf("flow_tap: trigger at run sample %lld (fall %d), log sample %d\n", static_cast<long long>(expected),
                falls, t);
}

} // namespace
