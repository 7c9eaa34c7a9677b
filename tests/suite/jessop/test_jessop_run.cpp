// Runs of the simulated device: the statuses each command gets, in order, with exactly one
// terminal status; Repeat, Stop and the faults of the environment.

#include "jessop_test_support.h"

#include "fenw_programming_file.h"
#include "jesp_control_nodes_scan.h"
#include "wend_data_node_info.h"
#include "wend_data_node_types.h"
#include "wend_data_trigger_level_type.h"
#include "suite_refusal_quote.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <unistd.h>

using namespace jessoptest;

namespace {

// Runs the simulated device in worker threads and compares the statuses each command records with
// an expected list of codes and values. A test pairs a log with a RECORDER in an entry, starts it
// through JESP_CONTROL::run, waits for a given code or for the terminal one, and then reads what
// was recorded. Because the worker posts from its own thread, checks for late posts or a released
// log come after a join or a waiting stop. Faults and programming go through JESP_ENVIRONMENT,
// which has to be set before the run it is meant to affect.
class JessopRunTest : public JessopTest
{
protected:
    void SetUp() override
    {
        JessopTest::SetUp();
        // Three one-bit rows give the captured log its width of 3. Tests that call set_rows again
        // replace them.
        example.set_rows({node("clk"), node("ctrl|state.RUN"), node("timer|count[0]")});
        log = example.trigger->create_log("log_1");
    }

    // Fills an entry for the fixture's log and leaves the owner and chain offset at their
    // defaults; tests for another log overwrite e.log afterwards. The worker posts through the raw
    // cmd pointer, so the recorder has to outlive the run.
    JESP_CONTROL::ACQ_PARAMETER entry(RECORDER* cmd, bool repeat = false)
    {
        JESP_CONTROL::ACQ_PARAMETER e;
        e.log = log;
        e.cmd = cmd;
        e.repeat = repeat;
        return e;
    }

    EXAMPLE_SESSION example;
    // Borrowed: the trigger owns the log until detach_log hands it over. Once a test has destroyed
    // the detached log, this pointer must not be used again.
    WEND_DATA_LOG* log = nullptr;
};

TEST_F(JessopRunTest, RunReportsEachPhaseThenTheFilledLogThenNotRunning)
{
    RECORDER cmd;
    ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd)}));
    ASSERT_TRUE(cmd.wait_end());
    // The whole plain path: 1 is the wait for the trigger, 6 and 8 are capture and offload, 10
    // hands over the log, and 12 is the terminal status.
    EXPECT_EQ(cmd.codes(), (std::vector<int>{0, 4, 1, 6, 8, 10, 12}));
    EXPECT_EQ(cmd.log_of(10), log);
    EXPECT_TRUE(log->is_data_available(true));
    EXPECT_EQ(log->get_data_sample_depth(), 512);
    EXPECT_EQ(log->get_data_width(), 3);
    EXPECT_FALSE(log->is_acquiring_data());
    // wait_end returns once the terminal status is in, when the worker may still be finishing.
    // After the join no late post can arrive and the hold on the log must be gone, so the two
    // checks below are conclusive.
    JESP_CONTROL::stop_all_and_join();
    EXPECT_FALSE(cmd.posted_after_end());
    EXPECT_FALSE(log->is_held_by_acquisition());
}

TEST_F(JessopRunTest, RepeatDeliversDataEveryCycleUntilStopThenOneNotRunning)
{
    RECORDER cmd;
    ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd, true)}));
    // Counts occurrences: this returns at the third status 10, so at least three full cycles
    // precede the stop.
    ASSERT_TRUE(cmd.wait_for(10, 3));
    // Held while it runs: the session will not let it go.
    EXPECT_TRUE(log->is_held_by_acquisition());
    EXPECT_TRUE(JESP_CONTROL::stop(example.instance));
    ASSERT_TRUE(cmd.wait_end());
    JESP_CONTROL::stop_all_and_join();
    // Copied after the join, so the list is final and can be searched without the worker adding to
    // it.
    const std::vector<int> codes = cmd.codes();
    EXPECT_EQ(codes.back(), 12);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 12), 1);
    // A lower bound, because the worker may finish further cycles between the third delivery and
    // the stop.
    EXPECT_GE(std::count(codes.begin(), codes.end(), 10), 3);
    // Each cycle waits, captures and offloads before it hands over its data.
    for (size_t i = 0; i < codes.size(); ++i) {
        // Looks backwards from each delivery, so a last cycle cut short by the stop, which has no
        // 10, does not upset the check.
        if (codes[i] == 10) {
            EXPECT_EQ(codes[i - 1], 8);
        }
    }
    EXPECT_FALSE(cmd.posted_after_end());
    EXPECT_FALSE(JESP_CONTROL::stop(example.instance)) << "nothing runs any more";
}

// From the second cycle on, the device fills a store of its own: the reader takes each
// delivery into the log and reads it whole while the next cycle runs.
TEST_F(JessopRunTest, RepeatHandsEachLaterCaptureOverWhileTheLogIsRead)
{
    example.set_rows({node("clk"), node("uart_tx"), node("timer|count[0]"), node("timer|count[1]")});
    RECORDER cmd;
    ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd, true)}));
    // One char per sample, sized to the session's depth of 512, which is the count read_bits is
    // asked for below.
    std::vector<char> bits(512);
    int taken = 0;
    for (int delivery = 1; delivery <= 6; ++delivery) {
        // Returns at once if the worker is already past this delivery, so a slow reader may find
        // several deliveries merged into one newer capture.
        ASSERT_TRUE(cmd.wait_for(10, delivery));
        // The first delivery is the log itself; each later one waits beside it (or was
        // replaced by a newer one that the next take finds).
        if (log->take_capture())
            ++taken;
        ASSERT_TRUE(log->is_data_available(true)) << delivery;
        ASSERT_EQ(log->get_data_sample_depth(), 512);
        ASSERT_NE(log->get_summary(), nullptr);
        for (int w = 0; w < log->get_data_width(); ++w) {
            log->read_bits(w, 0, 512, bits.data());
            // timer|count[0] toggles every sample in every capture.
            if (w == example.wire("timer|count[0]")) {
                // Starts at 1 because each sample is compared with the one before it. Two equal
                // neighbours would show that the row was not read from one intact capture.
                for (int s = 1; s < 512; ++s)
                    ASSERT_NE(bits[s], bits[s - 1]) << "delivery " << delivery << " sample " << s;
            }
        }
    }
    // How many takes succeed depends on timing: a newer capture may replace one not yet taken. One
    // success is enough to show that a later capture came through the hand-over and not through
    // the log itself.
    EXPECT_GE(taken, 1);
    EXPECT_TRUE(JESP_CONTROL::stop(example.instance));
    ASSERT_TRUE(cmd.wait_end());
    JESP_CONTROL::stop_all_and_join();
    EXPECT_FALSE(cmd.posted_after_end());
    EXPECT_TRUE(log->is_data_available(true)) << "a stopped repeat keeps its last capture";
}

// stop_and_wait selects the run by its command, whereas stop selects by instance. Two entries
// started by one call show that ending one leaves the other running.
TEST_F(JessopRunTest, StopAndWaitEndsOneCommandsRunAfterItsTerminalStatus)
{
    EXAMPLE_SESSION other;
    other.set_rows({node("clk")});
    WEND_DATA_LOG* other_log = other.trigger->create_log("other");
    RECORDER cmd;
    RECORDER bystander;
    JESP_CONTROL::ACQ_PARAMETER second = entry(&bystander, true);
    // The second entry needs a log of its own, since run refuses the same log twice.
    second.log = other_log;
    ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd, true), second}));
    // Waits for the first data so that the stop meets a run well under way.
    ASSERT_TRUE(cmd.wait_for(10));
    JESP_CONTROL::stop_and_wait(&cmd);
    // Returned: the terminal status is in, and the worker touches the command no more.
    const std::vector<int> codes = cmd.codes();
    EXPECT_EQ(codes.back(), 12);
    EXPECT_EQ(JESP_CONTROL::get_running_count(), 1) << "the other command still runs";
    JESP_CONTROL::stop_and_wait(&cmd);  // nothing runs for it any more
    // The earlier copy serves as the baseline: a second stop for the same command must return
    // without posting another terminal status.
    EXPECT_EQ(cmd.codes().size(), codes.size());
    JESP_CONTROL::stop_and_wait(&bystander);
    // No wait is needed before this count, because stop_and_wait returns after the run has ended.
    EXPECT_EQ(JESP_CONTROL::get_running_count(), 0);
    EXPECT_FALSE(bystander.posted_after_end());
}

TEST_F(JessopRunTest, StopOfAnInstanceWaitingForItsTriggerEndsItWithNotRunning)
{
    // state.RUN high and low at once never holds.
    std::vector<WEND_DATA_NODE> rows = {node("ctrl|state.RUN"), node("ctrl|state.RUN")};
    // Both rows name the same node, so the two conditions contradict each other and the run stays
    // in its trigger wait for as long as the test needs.
    rows[0].conditions[0].condition[0] = WEND_CTYPE_HIGH;
    rows[1].conditions[0].condition[0] = WEND_CTYPE_LOW;
    example.set_rows({node("clk")}, rows);
    RECORDER cmd;
    ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd)}));
    // Without this wait the stop could arrive before status 1, and the exact list below would come
    // out shorter.
    ASSERT_TRUE(cmd.wait_for(1));
    EXPECT_TRUE(JESP_CONTROL::stop(example.instance));
    ASSERT_TRUE(cmd.wait_end());
    // 12 follows 1 directly: with no 6, 8 or 10 in between, nothing was captured and the log stays
    // empty.
    EXPECT_EQ(cmd.codes(), (std::vector<int>{0, 4, 1, 12}));
    EXPECT_FALSE(log->is_data_available());
}

TEST_F(JessopRunTest, ThePowerUpTriggerReportsTheOddCodes)
{
    WEND_DATA_TRIGGER* power_up = example.set->create_power_up_trigger("power_up");
    ASSERT_NE(power_up, nullptr);
    WEND_DATA_LOG* power_log = power_up->create_log("log_1");
    // The log is created under the power-up trigger and also marked as a power-up log before the
    // run starts.
    power_log->set_power_up_trigger(true);
    RECORDER cmd;
    JESP_CONTROL::ACQ_PARAMETER e = entry(&cmd);
    e.log = power_log;
    ASSERT_TRUE(JESP_CONTROL::run({e}));
    ASSERT_TRUE(cmd.wait_end());
    // Set beside the plain run's 0, 4, 1, 6, 8, 10, 12, each code after the first has an odd
    // counterpart here. The terminal status is therefore 13, and wait_end has to accept it as well
    // as 12.
    EXPECT_EQ(cmd.statuses(), (std::vector<std::pair<int, int>>{{0, 0}, {5, 0}, {3, 0}, {7, 0}, {9, 0}, {11, 0}, {13, 0}}));
    EXPECT_TRUE(power_log->is_data_available(true));
}

TEST_F(JessopRunTest, TriggerLevelsAndStateBasedFlowsReportTheirValues)
{
    struct CASE
    {
        const char* what;
        int levels;
        bool state_based;
        // The expected statuses of code 1 or 2 alone. With three levels the first wait is 1 with
        // value 0, then level 2 gives {2, 2} and level 3 gives {2, 3}; a state-based flow gives a
        // single {2, -1}.
        std::vector<std::pair<int, int>> waiting;
    } cases[] = {
        {"three levels", 3, false, {{1, 0}, {2, 2}, {2, 3}}},
        {"state-based flow", 1, true, {{2, -1}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings are written on each pass because the cases share one session: the second
        // case has to bring the level count back from 3 to 1.
        ASSERT_TRUE(example.trigger->set_trigger_level_count(c.levels));
        example.trigger->get_acquisition().state_based_flow = c.state_based;
        RECORDER cmd;
        ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd)}));
        ASSERT_TRUE(cmd.wait_end());
        // The next pass runs the same log, and run refuses a log that is still held, so the worker
        // has to be gone first.
        JESP_CONTROL::stop_all_and_join();
        std::vector<std::pair<int, int>> waiting;
        for (const auto& s : cmd.statuses())
            if (s.first == 1 || s.first == 2)
                waiting.push_back(s);
        EXPECT_EQ(waiting, c.waiting);
        EXPECT_EQ(cmd.codes().back(), 12);
    }
}

TEST_F(JessopRunTest, AnAdvancedLevelWithoutExpressionEndsWithAnErrorAndNoCapture)
{
    ASSERT_TRUE(example.trigger->set_trigger_level_type(0, WEND_LTYPE_ADVANCED));
    RECORDER cmd;
    ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd)}));
    ASSERT_TRUE(cmd.wait_end());
    // The error comes straight after 0, before 4 or 1, so the run ends without entering a wait.
    EXPECT_EQ(cmd.statuses(), (std::vector<std::pair<int, int>>{{0, 0}, {17, 7}}));
    EXPECT_FALSE(log->is_data_available());
}

// Settings the device cannot be set to end the run at once with error 7, after one reason
// that names what is wrong: never a wait for a trigger that cannot come.
TEST_F(JessopRunTest, ARefusedRunTellsItsReasonBeforeItsError)
{
    // setup alters a fresh session, and reason is the exact text expected from the run, including
    // the trigger level it concerns.
    struct CASE
    {
        const char* what;
        std::function<void(EXAMPLE_SESSION&)> setup;
        std::string reason;
    };
    // Builds a setup with one bus comparison. With COMPARE_TRUE as the second operand it tests
    // equality with value_a; otherwise value_a is the lower bound and value_b the upper, so (3,
    // less than or equal, 70000) means 3 <= count <= 70000.
    const auto comparison = [](int value_a, int operand_b, int value_b) {
        // Captures by value, because the returned function is called after the arguments of this
        // call are gone.
        return [=](EXAMPLE_SESSION& e) {
            std::vector<WEND_DATA_NODE> rows;
            // 15 is the highest bit index, which makes the bus 16 bits wide. Its largest value is
            // 65535, so 65536 is the first that does not fit.
            add_bus(&rows, "timer|count", 15);
            // The comparison for the whole bus is held by its first row.
            WEND_DATA_NODE_COMPARISON& c = rows[0].conditions[0].comparison[0];
            c.enabled = true;
            c.operand_a = operand_b == WEND_CTYPE_COMPARE_TRUE ? WEND_CTYPE_COMPARE_EQUAL_TO
                                                               : WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO;
            c.operand_b = operand_b;
            c.value_a = value_a;
            c.value_b = value_b;
            e.set_rows({node("clk")}, rows);
            ASSERT_TRUE(e.trigger->set_trigger_level_type(0, WEND_LTYPE_COMPARISON));
        };
    };
    const std::vector<CASE> cases = {
        {"a flow with a typo",
         [](EXAMPLE_SESSION& e) {
             e.trigger->get_acquisition().state_based_flow = true;
             auto tree = std::make_unique<WEND_DATA_TREE_NODE>(1);
             tree->add_attribute("state_machine_flow_expression", "state ST1:\n  if (condition1) trigerr;\n");
             e.trigger->set_state_machine_tree(std::move(tree));
         },
         "the state-based flow: the state flow does not check: Unknown name \"trigerr\" (line 2: "
         "\"if (condition1) trigerr;\")"},
        {"an advanced level without expression",
         [](EXAMPLE_SESSION& e) { ASSERT_TRUE(e.trigger->set_trigger_level_type(0, WEND_LTYPE_ADVANCED)); },
         "trigger level 1: advanced level 1 has no expression"},
        {"a value wider than its bus", comparison(65536, WEND_CTYPE_COMPARE_TRUE, 0),
         "trigger level 1: the comparison value 65536 of bus \"timer|count\" does not fit its 16 bits"},
        {"an interval's upper bound wider than its bus",
         comparison(3, WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO, 70000),
         "trigger level 1: the comparison value 70000 of bus \"timer|count\" does not fit its 16 bits"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // A session per case keeps one case's level type or flow from reaching the next.
        EXAMPLE_SESSION e;
        e.set_rows({node("clk")});
        c.setup(e);
        WEND_DATA_LOG* refused = e.trigger->create_log("refused");
        RECORDER cmd;
        JESP_CONTROL::ACQ_PARAMETER p = entry(&cmd);
        p.log = refused;
        ASSERT_TRUE(JESP_CONTROL::run({p}));
        ASSERT_TRUE(cmd.wait_end());
        EXPECT_EQ(cmd.statuses(), (std::vector<std::pair<int, int>>{{0, 0}, {17, 7}}));
        // Compares the whole list, so a second reason would fail here just as a missing one would.
        EXPECT_EQ(cmd.reasons(), std::vector<std::string>{c.reason});
        EXPECT_FALSE(cmd.reason_after_end());
        EXPECT_FALSE(refused->is_data_available());
    }
    // The largest value the bus holds, and a bound of 0 to it, are run.
    for (const auto& fits : {comparison(65535, WEND_CTYPE_COMPARE_TRUE, 0),
                             comparison(0, WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO, 65535)}) {
        EXAMPLE_SESSION e;
        fits(e);
        WEND_DATA_LOG* ok = e.trigger->create_log("ok");
        RECORDER cmd;
        JESP_CONTROL::ACQ_PARAMETER p = entry(&cmd);
        p.log = ok;
        ASSERT_TRUE(JESP_CONTROL::run({p}));
        // Reaching status 1 shows that the settings were accepted. The stop follows because the
        // trigger may be slow to come.
        ASSERT_TRUE(cmd.wait_for(1));
        JESP_CONTROL::stop(e.instance);
        ASSERT_TRUE(cmd.wait_end());
        EXPECT_TRUE(cmd.reasons().empty());
        // The run may end through the stop or by completing its capture first, so the test rules
        // out the error code and does not demand one exact list.
        EXPECT_NE(cmd.codes().back(), 17);
    }
}

TEST_F(JessopRunTest, EachFaultOfTheEnvironmentGivesItsStatus)
{
    struct CASE
    {
        const char* what;
        JESP_ENVIRONMENT::FAULTS faults;
        std::vector<std::pair<int, int>> statuses;
    };
    // Starts from default faults and lets set change a single field, so each case shows the effect
    // of one fault alone.
    auto with = [](auto set) {
        JESP_ENVIRONMENT::FAULTS f;
        set(f);
        return f;
    };
    const CASE cases[] = {
        {"busy", with([](auto& f) { f.busy = true; }), {{0, 0}, {15, 0}, {12, 0}}},
        {"communication error", with([](auto& f) { f.comm_error = true; }), {{0, 0}, {17, 6}}},
        {"error 3", with([](auto& f) { f.error_value = 3; }), {{0, 0}, {17, 3}}},
        {"error 8", with([](auto& f) { f.error_value = 8; }), {{0, 0}, {17, 8}}},
        {"incompatible design", with([](auto& f) { f.incompatible = true; }), {{0, 0}, {17, 7}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole set of faults, so the previous case's fault does not carry over. It
        // has to precede run.
        JESP_ENVIRONMENT::set_faults(c.faults);
        RECORDER cmd;
        ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd)}));
        ASSERT_TRUE(cmd.wait_end());
        JESP_CONTROL::stop_all_and_join();
        // Busy ends with 15 and then the ordinary 12, while the others end on 17 with a value: 6
        // for a communication error, 7 for an incompatible design, and error_value as given, so 3
        // yields {17, 3}.
        EXPECT_EQ(cmd.statuses(), c.statuses);
        EXPECT_FALSE(log->is_held_by_acquisition());
    }
}

TEST_F(JessopRunTest, WithoutAClockTheRunWaitsForItUntilStopped)
{
    JESP_ENVIRONMENT::FAULTS f;
    f.no_clock = true;
    JESP_ENVIRONMENT::set_faults(f);
    RECORDER cmd;
    ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd)}));
    ASSERT_TRUE(cmd.wait_for(14));
    // Status 14 is not terminal: the run still counts as running until the stop ends it.
    EXPECT_EQ(JESP_CONTROL::get_running_count(), 1);
    JESP_CONTROL::stop(example.instance);
    ASSERT_TRUE(cmd.wait_end());
    // Neither 4 nor 1 appears, so the clock is waited for before the trigger phase begins.
    EXPECT_EQ(cmd.codes(), (std::vector<int>{0, 14, 12}));
}

TEST_F(JessopRunTest, RunIsRefusedWithoutADeviceOrWithABadEntry)
{
    RECORDER cmd;
    // Each entry departs from a usable one in a single field: no log, no command, or a chain
    // offset of 1.
    JESP_CONTROL::ACQ_PARAMETER no_log = entry(&cmd), no_cmd = entry(nullptr), far = entry(&cmd);
    no_log.log = nullptr;
    far.chain_offset = 1;
    for (const JESP_CONTROL::ACQ_PARAMETER& e : {no_log, no_cmd, far})
        EXPECT_FALSE(JESP_CONTROL::run({e}));
    // The same log twice.
    RECORDER other;
    // One bad pair refuses the whole call: the first entry would be fine alone, yet it must not
    // start either.
    EXPECT_FALSE(JESP_CONTROL::run({entry(&cmd), entry(&other)}));

    JESP_ENVIRONMENT::FAULTS f;
    f.device_absent = true;
    JESP_ENVIRONMENT::set_faults(f);
    EXPECT_FALSE(JESP_CONTROL::run({entry(&cmd)}));
    EXPECT_FALSE(JESP_CONTROL::offload(log));
    // A refused run posts nothing, not even status 0, so a caller learns of it from the return
    // value and must not wait for a terminal status.
    EXPECT_TRUE(cmd.codes().empty());
    // Refusal must also leave the log free, including the call that named it twice, or later runs
    // on it would be refused.
    EXPECT_FALSE(log->is_held_by_acquisition());
}

TEST_F(JessopRunTest, ALogBeingFilledCannotBeRemovedAndItsDestructionEndsTheRun)
{
    // The temporary log of a session: removal goes through the editable session in the editor;
    // here the trigger's own log list shows the hold.
    RECORDER cmd;
    // Repeat keeps the run going, so the log is still held during the refusals below.
    ASSERT_TRUE(JESP_CONTROL::run({entry(&cmd, true)}));
    ASSERT_TRUE(cmd.wait_for(10));
    EXPECT_FALSE(JESP_CONTROL::offload(log)) << "a run fills it";
    RECORDER second;
    EXPECT_FALSE(JESP_CONTROL::run({entry(&second)})) << "already being filled";
    // Destroying the log waits for its run to end.
    std::unique_ptr<WEND_DATA_LOG> detached = example.trigger->detach_log(log);
    detached.reset();
    EXPECT_TRUE(cmd.wait_end());
    EXPECT_EQ(cmd.codes().back(), 12);
    EXPECT_EQ(JESP_CONTROL::get_running_count(), 0);
}

// Starts two threads at once; each calls its own function.
void at_once(const std::function<void()>& first, const std::function<void()>& second)
{
    // A start barrier: each thread adds one and spins until the count is 2, so the two calls begin
    // close together however far apart the threads were started.
    std::atomic<int> ready{0};
    auto go = [&ready](const std::function<void()>& f) {
        ++ready;
        while (ready < 2)
            std::this_thread::yield();
        f();
    };
    std::thread a(go, first), b(go, second);
    // Both threads are joined before returning, so callers may read variables the functions wrote
    // without further locking.
    a.join();
    b.join();
}

TEST_F(JessopRunTest, TwoThreadsRunningOneLogStartOneRun)
{
    JESP_ENVIRONMENT::FAULTS f;
    // Without a clock the winning run cannot finish by itself. Otherwise it might end before the
    // second call, and both calls could rightly succeed one after the other.
    f.no_clock = true;
    JESP_ENVIRONMENT::set_faults(f);
    for (int i = 0; i < 100; ++i) {
        RECORDER first, second;
        bool first_started = false, second_started = false;
        at_once([&] { first_started = JESP_CONTROL::run({entry(&first)}); },
                [&] { second_started = JESP_CONTROL::run({entry(&second)}); });
        ASSERT_EQ(int(first_started) + int(second_started), 1) << "round " << i;
        EXPECT_EQ(JESP_CONTROL::get_running_count(), 1);
        JESP_CONTROL::stop_all_and_join();
        // Which thread wins varies from round to round, so the result flags choose the recorder
        // that must have a terminal status and the one that must be empty.
        EXPECT_TRUE((first_started ? first : second).wait_end());
        EXPECT_TRUE((first_started ? second : first).codes().empty());
        EXPECT_FALSE(log->is_held_by_acquisition());
    }
}

TEST_F(JessopRunTest, ReleasingAHeldLogWhileAnotherThreadRunsEndsEachWorkerOnce)
{
    JESP_ENVIRONMENT::FAULTS f;
    f.no_clock = true;
    JESP_ENVIRONMENT::set_faults(f);
    for (int i = 0; i < 50; ++i) {
        // Each round destroys its log, so the next one needs a new log, with the round number in
        // its name.
        WEND_DATA_LOG* held = example.trigger->create_log(("held_" + std::to_string(i)).c_str());
        RECORDER first, second, third;
        JESP_CONTROL::ACQ_PARAMETER e = entry(&first);
        e.log = held;
        ASSERT_TRUE(JESP_CONTROL::run({e}));
        // Status 14 shows the worker waiting for the clock, so the destruction below meets a live
        // run.
        ASSERT_TRUE(first.wait_for(14));
        // Detached before the threads start, so the race is between the log's destruction and new
        // runs, not over the trigger's list of logs.
        std::unique_ptr<WEND_DATA_LOG> detached = example.trigger->detach_log(held);
        // One thread destroys the held log (its run ends and is joined) while the other
        // starts runs, which joins the runs that have ended.
        at_once([&] { detached.reset(); },
                [&] {
                    // These entries use the fixture's log, not the one being destroyed. Each
                    // started run has to be stopped by hand, since without a clock it would go on
                    // waiting.
                    for (RECORDER* cmd : {&second, &third}) {
                        if (JESP_CONTROL::run({entry(cmd)})) {
                            JESP_CONTROL::stop(example.instance);
                            cmd->wait_end();
                        }
                    }
                });
        EXPECT_TRUE(first.wait_end());
        EXPECT_FALSE(first.posted_after_end());
        JESP_CONTROL::stop_all_and_join();
        EXPECT_EQ(JESP_CONTROL::get_running_count(), 0);
    }
}

TEST_F(JessopRunTest, AProcessThatEndsWithARunLeftWaitsForItsWorker)
{
    // The threadsafe style starts the test binary afresh for the child process instead of
    // continuing from a plain fork, which suits a process that has already used threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves through std::exit, which runs static destructors, while the worker still
    // waits for a clock. Exit code 3 marks a run that did not get that far, so it cannot pass for
    // the expected 0.
    EXPECT_EXIT(
        {
            JESP_ENVIRONMENT::FAULTS f;
            f.no_clock = true;
            JESP_ENVIRONMENT::set_faults(f);
            // A command and a log that outlive everything, as the editor's would until it
            // stops the runs.
            alignas(RECORDER) static unsigned char storage[sizeof(RECORDER)];
            alignas(WEND_DATA_LOG) static unsigned char log_storage[sizeof(WEND_DATA_LOG)];
            RECORDER* cmd = new (storage) RECORDER;
            JESP_CONTROL::ACQ_PARAMETER e = entry(cmd);
            e.log = new (log_storage) WEND_DATA_LOG("loose");
            if (!JESP_CONTROL::run({e}) || !cmd->wait_for(14))
                std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(JessopRunTest, ALogOfNoInstanceGetsThePatternCapture)
{
    WEND_DATA_LOG loose("loose");
    RECORDER cmd;
    JESP_CONTROL::ACQ_PARAMETER e = entry(&cmd);
    e.log = &loose;
    ASSERT_TRUE(JESP_CONTROL::run({e}));
    ASSERT_TRUE(cmd.wait_end());
    // cmd is declared after loose and so is destroyed before it. The join makes sure the worker is
    // done with both when the scope ends.
    JESP_CONTROL::stop_all_and_join();
    EXPECT_EQ(cmd.codes(), (std::vector<int>{0, 4, 1, 6, 8, 10, 12}));
    // No instance supplies a depth or rows here, so the capture falls back to the default sample
    // count and the pattern formula.
    EXPECT_EQ(loose.get_data_sample_depth(), JESP_CONTROL::DEFAULT_SAMPLES);
    EXPECT_EQ(loose.get_bit(3, 77), JESP_CONTROL::pattern_bit(3, 77));
}

// Two sessions hold an instance of the same name, each with its own depth and its own trigger
// (a rise of timer|count bit 5 in the first, of bit 6 in the second). One Run captures both,
// the second into its instance's temporary log, which no trigger lists: each entry's log gets
// what the instance its entry names would capture.
TEST_F(JessopRunTest, EachEntryCapturesTheInstanceItNamesThoughTheSessionsShareNames)
{
    // Row 0 is count bit 5 and row 1 is bit 6, which is why a row index is found below as bit - 5.
    const std::vector<WEND_DATA_NODE> data = {node("timer|count[5]"), node("timer|count[6]")};
    struct SIDE
    {
        int depth;
        int bit; // of timer|count, whose rise triggers
    } sides[] = {{64, 5}, {128, 6}};
    std::unique_ptr<EXAMPLE_SESSION> sessions[2];
    WEND_DATA_LOG* logs[2] = {};
    RECORDER cmds[2];
    std::vector<JESP_CONTROL::ACQ_PARAMETER> entries;
    for (int i = 0; i < 2; ++i) {
        sessions[i] = std::make_unique<EXAMPLE_SESSION>(sides[i].depth);
        EXAMPLE_SESSION& s = *sessions[i];
        std::vector<WEND_DATA_NODE> trigger_rows = data;
        trigger_rows[static_cast<size_t>(sides[i].bit - 5)].conditions[0].condition[0] = WEND_CTYPE_RISING_EDGE;
        s.set_rows(data, trigger_rows);
        // The shared names are the point of the test: if they differed, a lookup by name would
        // pass as well.
        ASSERT_STREQ(s.session->get_name(), sessions[0]->session->get_name());
        ASSERT_STREQ(s.instance->get_name(), sessions[0]->instance->get_name());
        logs[i] = i == 0 ? s.trigger->create_log(nullptr) : s.instance->get_temp_log(false);
        JESP_CONTROL::ACQ_PARAMETER e;
        e.log = logs[i];
        e.cmd = &cmds[i];
        // The owner states outright which session, instance, set and trigger the entry means,
        // since names cannot tell the two apart.
        e.owner.session = s.session;
        e.owner.instance = s.instance;
        e.owner.signal_set = s.set;
        e.owner.trigger = s.trigger;
        entries.push_back(e);
    }
    ASSERT_TRUE(JESP_CONTROL::run(entries));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(cmds[i].wait_end());
        EXPECT_EQ(cmds[i].codes(), (std::vector<int>{0, 4, 1, 6, 8, 10, 12}));
        // Hides the fixture's log, which takes no part in this test.
        const WEND_DATA_LOG* log = logs[i];
        ASSERT_TRUE(log->is_data_available(true));
        ASSERT_EQ(log->get_data_sample_depth(), sides[i].depth);
        ASSERT_EQ(log->get_data_width(), 2);
        // Pre trigger position: an eighth of the window before the trigger sample.
        const int t = log->get_data_trigger_position();
        // An eighth of the depth: 64 / 8 = 8 in the first session and 128 / 8 = 16 in the second.
        // A mix-up of the two sessions would show here and in the depth.
        ASSERT_EQ(t, sides[i].depth / 8);
        // Its own bit rises there (where bit 6 rises, bit 5 falls; where bit 5 rises, bit 6
        // holds).
        const int rising = sides[i].bit - 5;
        // In a binary count, bit 5 rises from 31 to 32 and from 95 to 96, where bit 6 keeps its
        // value; bit 6 rises from 63 to 64, where bit 5 falls. The right trigger therefore shows a
        // 1 at t and a 0 just before it.
        EXPECT_TRUE(log->get_bit(rising, t));
        EXPECT_FALSE(log->get_bit(rising, t - 1));
    }
}

// Program Device loads the instances its file holds and no other: an instance it left out
// ends a run, a read and a power-up with error 5 and the file named; one it holds with
// another trigger set-up captures as its session holds it.
TEST_F(JessopRunTest, AfterProgrammingOnlyTheInstancesTheFileHoldsAreOnTheDevice)
{
    const uint32_t own = JESP_CONTROL_NODES_SCAN::node_word(*example.instance->get_node_info());
    WEND_DATA_NODE_INFO elsewhere;
    // An index five higher gives a node word different from the example's own, standing for an
    // instance this session does not have.
    elsewhere.set_node_index(example.instance->get_node_info()->get_node_index() + 5);
    const uint32_t other = JESP_CONTROL_NODES_SCAN::node_word(elsewhere);
    ASSERT_NE(example.set->create_power_up_trigger("power_up"), nullptr);
    const struct
    {
        const char* what;
        // The first value of a key is the node word. The second differs from the session's set-up
        // in the first case, which must still count as holding the instance.
        std::vector<FENW_INSTANCE_KEY> keys;
        bool on_device;
    } cases[] = {
        {"holds it with another trigger set-up", {{own, 0xBAD0C0DE}, {other, 1}}, true},
        {"holds another instance only", {{other, 1}}, false},
    };
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const std::string glm = ::testing::TempDir() + std::to_string(getpid()) + "_jessop_run.glm";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fenw_write_programming_file(FIO_PATH(glm), "demo", c.keys));
        ASSERT_TRUE(JESP_ENVIRONMENT::program_device(JESP_ENVIRONMENT::DEFAULT_HARDWARE,
                                                     JESP_ENVIRONMENT::DEFAULT_DEVICE, glm));
        const std::string why =
            "the device is programmed with " + suite_file_quote(glm, "") + ", which does not hold the instance";

        RECORDER run_cmd;
        WEND_DATA_LOG* run_log = example.trigger->create_log(nullptr);
        JESP_CONTROL::ACQ_PARAMETER e = entry(&run_cmd);
        // Each action gets a new log, so is_data_available tells of that action alone.
        e.log = run_log;
        ASSERT_TRUE(JESP_CONTROL::run({e}));
        ASSERT_TRUE(run_cmd.wait_end());

        WEND_DATA_LOG* read_log = example.trigger->create_log(nullptr);
        JESP_OFFLOAD_REFUSAL refused;
        const bool read = JESP_CONTROL::offload(read_log, &refused);

        RECORDER power_cmd;
        const JESP_CONTROL::OWNER owner{example.session, example.instance, example.set,
                                        example.set->get_power_up_trigger()};
        ASSERT_TRUE(JESP_CONTROL::power_up({{owner, &power_cmd}}));
        ASSERT_TRUE(power_cmd.wait_end());
        WEND_DATA_LOG* power_log = example.trigger->create_log(nullptr);
        JESP_OFFLOAD_REFUSAL power_refused;
        const bool power_read = JESP_CONTROL::offload_power_up(example.instance, power_log, &power_refused);

        if (c.on_device) {
            EXPECT_EQ(run_cmd.codes(), (std::vector<int>{0, 4, 1, 6, 8, 10, 12}));
            EXPECT_TRUE(run_log->is_data_available(true));
            EXPECT_TRUE(read);
            // Unlike a run of a power-up log, this has no 11: no log is handed over. The capture
            // stays with the device until offload_power_up reads it.
            EXPECT_EQ(power_cmd.codes(), (std::vector<int>{0, 5, 3, 7, 9, 13}));
            EXPECT_TRUE(power_read);
            continue;
        }
        EXPECT_EQ(run_cmd.statuses(), (std::vector<std::pair<int, int>>{{0, 0}, {17, 5}}));
        EXPECT_EQ(run_cmd.reasons(), std::vector<std::string>{why});
        EXPECT_FALSE(run_log->is_data_available());
        EXPECT_FALSE(read);
        EXPECT_FALSE(read_log->is_data_available());
        // A read has no command to post to, so the refusal object carries the same reason and
        // error value that a run posts as statuses.
        EXPECT_EQ(refused.reason, why);
        EXPECT_EQ(refused.error_value, 5);
        EXPECT_EQ(power_cmd.statuses(), (std::vector<std::pair<int, int>>{{0, 0}, {17, 5}}));
        EXPECT_EQ(power_cmd.reasons(), std::vector<std::string>{why});
        EXPECT_FALSE(power_read);
        EXPECT_EQ(power_refused.reason, why);
        EXPECT_EQ(power_refused.error_value, 5);
    }
    std::remove(glm.c_str());
}

// A Program Device that meets a power-up capture at its last step, before the device keeps
// it: the capture of the earlier programming is never there to read, however often.
TEST_F(JessopRunTest, APowerUpCaptureStoppedAtItsLastStepIsNotKept)
{
    ASSERT_NE(example.set->create_power_up_trigger("power_up"), nullptr);
    const JESP_CONTROL::OWNER owner{example.session, example.instance, example.set,
                                    example.set->get_power_up_trigger()};
    // Lifts the hold when the scope ends, including the early return of a failed ASSERT. Left on,
    // it would catch the power-up captures of later tests.
    struct HOLD
    {
        HOLD() { JESP_CONTROL::hold_power_up_captures(true); }
        ~HOLD() { JESP_CONTROL::hold_power_up_captures(false); }
    } hold;
    // Workers keep raw pointers to the recorders, so each is allocated separately: its address
    // stays put when the vector grows.
    std::vector<std::unique_ptr<RECORDER>> cmds;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        cmds.push_back(std::make_unique<RECORDER>());
        ASSERT_TRUE(JESP_CONTROL::power_up({{owner, cmds.back().get()}}));
        // Waits until the worker has reached the held step, so the next round's programming
        // interrupts it exactly there.
        ASSERT_TRUE(JESP_CONTROL::wait_until_power_up_held(example.instance));
        EXPECT_FALSE(JESP_CONTROL::has_power_up_capture(example.instance));
        if (round > 0) {
            // The earlier worker ended when this programming returned.
            const RECORDER& earlier = *cmds[cmds.size() - 2];
            // Read without a wait, because power_up has already ended that worker. The list closes
            // with 13 although no capture was kept, so a terminal status alone does not prove
            // there is something to read.
            EXPECT_EQ(earlier.codes(), (std::vector<int>{0, 5, 3, 7, 9, 13}));
        }
    }
    // Stopped the same way, the last one keeps nothing either.
    EXPECT_TRUE(JESP_CONTROL::stop(example.instance));
    ASSERT_TRUE(cmds.back()->wait_end());
    EXPECT_FALSE(JESP_CONTROL::has_power_up_capture(example.instance));
    WEND_DATA_LOG* read = example.trigger->create_log(nullptr);
    // The read has to fail too, not just the query: no capture from any of the four rounds may
    // reach a log.
    EXPECT_FALSE(JESP_CONTROL::offload_power_up(example.instance, read));
}

} // namespace
