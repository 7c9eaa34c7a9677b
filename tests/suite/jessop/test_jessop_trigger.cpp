// Where the simulated device triggers and which samples it stores, for each kind of trigger
// and storage qualifier, against an oracle: the design's own run (the device model's record
// of every signal), read by hand-written predicates, one table of cases per kind. Each case
// is also saved, reopened and run again.

#include "jessop_test_support.h"

#include "jesp_capture.h"
#include "jesp_device_model.h"
#include "wend_data_node_types.h"
#include "wend_data_tree_node.h"
#include "wend_data_trigger_level_type.h"
#include "wend_file_writer.h"

#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <thread>

using namespace jessoptest;

// Cases spell out only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using M = JESP_DEVICE_MODEL;
using VALUES = std::array<uint32_t, M::SIGNAL_COUNT>;

// Samples of the run the oracle looks at.
constexpr int64_t RECORDED = 40000;

// The run is made once, on the first call, and shared by the tests of the process. If there is no
// device, or the design does not load, the vector stays empty for good; SetUp's size check turns
// that into a failure before a predicate indexes it.
const std::vector<VALUES>& record()
{
    static const std::vector<VALUES> values = [] {
        JESP_ENVIRONMENT::use_default();
        JESP_ENVIRONMENT::DEVICE device;
        std::vector<VALUES> out;
        std::string error;
        if (!JESP_ENVIRONMENT::get_selected_device(nullptr, &device))
            return out;
        const auto model = M::load(device.design, device.program, &error);
        if (!model)
            return out;
        M::RUN run(*model);
        // The values are copied before the step, so entry 0 is the design's state before its first
        // step and entry s is the state after s steps. The expected trigger positions count in
        // these sample numbers.
        for (int64_t s = 0; s < RECORDED; ++s) {
            VALUES v;
            std::copy(run.values(), run.values() + M::SIGNAL_COUNT, v.begin());
            out.push_back(v);
            run.step();
        }
        return out;
    }();
    return values;
}

// Shifts the signal's word right by b and keeps the lowest bit, so a one-bit signal can leave b at
// 0. There is no bounds check: s must lie in 0 to RECORDED - 1.
bool bit(int64_t s, int signal, int b = 0)
{
    return (record()[static_cast<size_t>(s)][signal] >> b) & 1;
}
// Edges against the sample before (none at sample 0).
bool rose(int64_t s, int signal, int b = 0)
{
    return s > 0 && bit(s, signal, b) && !bit(s - 1, signal, b);
}
// Sample 0 has no predecessor, so a line that is low from the start does not count as having
// fallen.
bool fell(int64_t s, int signal, int b = 0)
{
    return s > 0 && !bit(s, signal, b) && bit(s - 1, signal, b);
}
// The mask keeps the 12 bits that rows() captures, so the oracle compares the same number, 0 to
// 4095, that the device sees on the bus.
uint32_t count12(int64_t s)
{
    return record()[static_cast<size_t>(s)][M::TIMER_COUNT] & 0xFFF;
}

using PRED = std::function<bool(int64_t)>;

// The rows every case captures, with where the oracle reads each one.
struct WIRE
{
    std::string name;
    int signal, bit;
};
// The order is a contract with rows(): check() uses an entry's index here as the signal's index in
// the log. Buses go from the highest bit down, so index 0 is count[11], index 11 is count[0] and
// index 12 is the tick. Changing one of the two functions means changing the other.
std::vector<WIRE> wires()
{
    std::vector<WIRE> w;
    for (int b = 11; b >= 0; --b)
        w.push_back({"timer|count[" + std::to_string(b) + "]", M::TIMER_COUNT, b});
    w.push_back({"timer|tick", M::TIMER_TICK, 0});
    w.push_back({"uart_tx", M::UART_TX, 0});
    w.push_back({"mem|we", M::MEM_WE, 0});
    for (int b = 7; b >= 0; --b)
        w.push_back({"cpu|w_pc[" + std::to_string(b) + "]", M::CPU_PC, b});
    return w;
}
// Builds a new vector at each call, so a case can put conditions on its copy while the plain rows
// serve as the data rows. The group rows that head the buses are not signals of the log, which is
// why wires() has no entry for them.
std::vector<WEND_DATA_NODE> rows()
{
    std::vector<WEND_DATA_NODE> r;
    add_bus(&r, "timer|count", 11);
    r.push_back(node("timer|tick"));
    r.push_back(node("uart_tx"));
    r.push_back(node("mem|we"));
    add_bus(&r, "cpu|w_pc", 7);
    return r;
}
// The reference points into r, so r must not grow while it is in use. An unknown name records a
// failure and hands back the first row, which lets the caller carry on without a null check; r
// must hold at least one row.
WEND_DATA_NODE& row(std::vector<WEND_DATA_NODE>& r, const std::string& name)
{
    for (WEND_DATA_NODE& n : r)
        if (n.name == name)
            return n;
    ADD_FAILURE() << "no row " << name;
    return r.front();
}

// What a case asks of the device, and what the oracle expects of it.
struct CASE
{
    const char* what;
    std::function<void(std::vector<WEND_DATA_NODE>& rows, WEND_DATA_TRIGGER* t)> setup;
    // The last entry is the one that places the trigger. For a state-based flow this holds a
    // single predicate that plays the whole flow, however many levels the device's trigger has.
    std::vector<PRED> levels;           // the oracle's levels, in order
    std::function<bool(int64_t)> stored; // null: every sample (each call is the next sample)
    int depth = 128;
    int segment = 0;                     // 0: not segmented
    int position = WEND_TRIGGER_POSITION_PRE;
    bool gaps = false;                   // discontinuities recorded
};

// Gives the number of samples before the trigger, in integer arithmetic. For a segment of 128 that
// is 16 for pre, 64 for center and 111 for post; post leaves 128 - 111 - 1 = 16 samples after the
// trigger.
int pre_of(int segment, int position)
{
    switch (position) {
    case WEND_TRIGGER_POSITION_CENTER: return segment / 2;
    case WEND_TRIGGER_POSITION_POST: return segment - segment / 8 - 1;
    default: return segment / 8;
    }
}

// The samples of the run each segment's window holds, by the oracle's reading: levels are
// looked for from the run's start, level after level (each from the sample after the one
// before held; later segments only the last level); the last level counts once the
// window's pre-trigger part is stored; the trigger sample is stored whatever the qualifier
// says.
std::vector<std::vector<int64_t>> expected_windows(const CASE& c)
{
    std::vector<std::vector<int64_t>> windows;
    // A capture without segments is treated as one segment as long as the whole depth, so the loop
    // below needs no special case.
    const int segment = c.segment > 0 ? c.segment : c.depth;
    std::vector<char> keep(static_cast<size_t>(RECORDED));
    // The qualifier is worked out for the whole run up front, one call per sample in rising order.
    // Start/stop predicates carry state between calls, and the search below does not consult the
    // qualifier at the trigger sample, so calling them from there would skip samples.
    for (int64_t s = 0; s < RECORDED; ++s)
        keep[static_cast<size_t>(s)] = c.stored ? c.stored(s) : true;
    int64_t s = 0;
    for (int kept = 0; kept < c.depth;) {
        // The last segment is cut short if the depth is not a multiple of the segment size, and
        // the pre-trigger part is then limited so that the trigger itself still fits in the
        // window.
        const int length = std::min(segment, c.depth - kept);
        const size_t pre = static_cast<size_t>(std::min(pre_of(segment, c.position), length - 1));
        // Starts empty for each segment while s runs on, so no sample of an earlier window can
        // turn up in the pre-trigger part of the next.
        std::vector<int64_t> before;
        // The first window works through all the levels from 0; later ones begin at the last
        // level, since the earlier ones have already held.
        size_t level = windows.empty() ? 0 : c.levels.size() - 1;
        int64_t trigger = -1;
        for (; s < RECORDED && trigger < 0; ++s) {
            // At most one level is taken per sample: after a step to the next level the loop moves
            // on to s + 1. Levels before the last advance even while the pre-trigger part is still
            // filling. If the last level holds too early, the sample is treated like any other and
            // the search goes on.
            if (c.levels[level](s)) {
                if (level + 1 < c.levels.size()) {
                    ++level;
                } else if (before.size() >= pre) {
                    trigger = s;
                    // Leaves before the sample is added to before. Otherwise the trigger sample
                    // would also become the newest pre-trigger sample and appear twice in the
                    // window.
                    break;
                }
            }
            if (keep[static_cast<size_t>(s)])
                before.push_back(s);
        }
        // Running out of recorded samples drops the windows already found as well. run_case takes
        // the empty result as a failure of the case, so a case whose condition does not occur in
        // the run cannot pass unnoticed.
        if (trigger < 0)
            return {};
        // Takes the newest pre stored samples. With a qualifier these can reach back much further
        // than pre samples of the run.
        std::vector<int64_t> window(before.end() - static_cast<long>(pre), before.end());
        window.push_back(trigger);
        // Fills the rest of the window with qualified samples; a segment of 64 with a centred
        // trigger gets 32 + 1 + 31. The increment also runs after the last push, so s ends on the
        // sample after the window, where the next segment starts looking.
        for (s = trigger + 1; s < RECORDED && window.size() < static_cast<size_t>(length); ++s)
            if (keep[static_cast<size_t>(s)])
                window.push_back(s);
        if (window.size() < static_cast<size_t>(length))
            return {};
        windows.push_back(window);
        kept += length;
    }
    return windows;
}

// Holds what the cases of one test share: the directory for the saved sessions and a counter for
// their file names. run_case drives a case from the oracle to the reopened file, and check does
// the comparison for both captures.
class JessopTriggerTest : public JessopTest
{
protected:
    void SetUp() override
    {
        JessopTest::SetUp();
        // The predicates index record() unchecked, so a short or empty record has to stop here. A
        // fatal failure in SetUp keeps gtest from running the test body.
        ASSERT_GE(record().size(), static_cast<size_t>(RECORDED));
        ASSERT_TRUE(dir.isValid());
    }

    // Runs the case on a fresh session, checks the log against the oracle, saves the
    // session, reopens it and checks the capture of the reopened one too.
    void run_case(const CASE& c, const std::function<void(EXAMPLE_SESSION&)>& more = {})
    {
        SCOPED_TRACE(c.what);
        // Worked out once and used for both captures. Some predicates keep counters that are not
        // reset, such as the tick counter of the first state-based case, so a second evaluation
        // could give a different answer.
        const auto windows = expected_windows(c);
        ASSERT_FALSE(windows.empty()) << "the oracle finds no trigger";
        // The counter gives each case its own file, so a reopened session cannot come from an
        // earlier case of the same test.
        const std::string path = QDir(dir.path()).filePath(QString("case%1.lmq").arg(++saved)).toStdString();
        {
            // The block ends this session's scope before the file is opened again, so the second
            // check works on what was read back.
            EXAMPLE_SESSION example(c.depth);
            std::vector<WEND_DATA_NODE> trigger_rows = rows();
            // Comes before setup, which may set the type of a level that has to exist by then.
            // Setup may also override the count: the state-based cases have one oracle level but
            // two or three device levels.
            example.trigger->set_trigger_level_count(static_cast<int>(c.levels.size()));
            c.setup(trigger_rows, example.trigger);
            example.set_rows(rows(), trigger_rows);
            // Position, segments and gap recording are set after setup, so the fields of the case
            // have the last word on them.
            example.trigger->get_acquisition().trigger_position = c.position;
            if (c.segment > 0) {
                example.trigger->get_acquisition().segmented = true;
                ASSERT_TRUE(example.trigger->set_segment_size(c.segment));
            }
            example.trigger->set_storage_qualifier_gap_record(c.gaps);
            // Runs last, when the rows and acquisition settings are in place. The trigger-in tests
            // use it to add other instances to the session.
            if (more)
                more(example);
            // Captures before the session is written, so the file is saved from a session that has
            // already run.
            check(example.trigger, windows, c);
            std::string error;
            ASSERT_TRUE(WEND_FILE_WRITER::write_file(*example.session, QString::fromStdString(path), &error)) << error;
        }
        SCOPED_TRACE("reopened");
        WEND_DATA_MANAGER* manager = WEND_DATA_MANAGER::get_data_repository_manager();
        WEND_DATA_SESSION* reopened = manager->open_session(path.c_str());
        ASSERT_NE(reopened, nullptr) << manager->get_last_error();
        WEND_DATA_INSTANCE* instance = reopened->find_instance("auto_signaltap_0");
        WEND_DATA_TRIGGER* trigger = instance ? instance->find_signal_set("set")->find_trigger("trig") : nullptr;
        ASSERT_NE(trigger, nullptr);
        check(trigger, windows, c);
        manager->close_session(reopened);
    }

    void check(WEND_DATA_TRIGGER* trigger, const std::vector<std::vector<int64_t>>& windows, const CASE& c)
    {
        // Each call makes a new log on the trigger and runs a capture of its own, so the reopened
        // trigger is judged by a new run and not by saved data.
        WEND_DATA_LOG* log = trigger->create_log(nullptr);
        ASSERT_TRUE(JESP_CONTROL::offload(log)) << why(log);
        ASSERT_EQ(log->get_data_sample_depth(), c.depth);
        ASSERT_EQ(log->get_segment_count(), static_cast<int>(windows.size()));
        const std::vector<WIRE> w = wires();
        const int segment = c.segment > 0 ? c.segment : c.depth;
        std::vector<int> gaps;
        for (size_t seg = 0; seg < windows.size(); ++seg) {
            const auto& window = windows[seg];
            // Segments lie back to back in the log: with segments of 64, segment 2 starts at log
            // sample 128.
            const int first = static_cast<int>(seg) * segment;
            // The log gives the trigger position relative to the start of its segment, so the
            // expected value is the same for segments of equal length.
            EXPECT_EQ(log->get_data_trigger_position(static_cast<int>(seg)),
                      std::min(pre_of(segment, c.position), static_cast<int>(window.size()) - 1))
                << "segment " << seg;
            for (size_t i = 0; i < window.size(); ++i) {
                // A gap is expected where two neighbouring log samples are not neighbours in the
                // run. Run samples 6, 7, 10 in the first segment give a gap at log index 2. The
                // first sample of a segment is left out, so the jump between two segments is not
                // expected as a gap.
                if (c.gaps && i > 0 && window[i] != window[i - 1] + 1)
                    gaps.push_back(first + static_cast<int>(i));
                // k serves both as the log's signal index and as the index into wires(), which
                // holds only while wires() and rows() keep the same order.
                for (size_t k = 0; k < w.size(); ++k)
                    ASSERT_EQ(log->get_bit(static_cast<int>(k), first + static_cast<int>(i)),
                              bit(window[i], w[k].signal, w[k].bit))
                        << w[k].name << " at log sample " << first + static_cast<int>(i) << " (run sample "
                        << window[i] << ")";
            }
        }
        // A qualifier that leaves samples out shows it.
        if (c.stored && c.gaps) {
            // Guards against an empty comparison: a qualifier that happened to store every sample
            // would leave both lists empty and prove nothing.
            EXPECT_FALSE(gaps.empty());
        }
        // Without gap recording the expected list stays empty, so this also checks that the log
        // reports no breaks although samples were left out.
        EXPECT_EQ(log->get_gap_breaks(), gaps);
        for (int g : gaps)
            EXPECT_TRUE(log->is_break_previous(g)) << g;
    }

    // Why the device made no capture of the log's trigger.
    static std::string why(WEND_DATA_LOG* log)
    {
        JESP_ENVIRONMENT::DEVICE device;
        std::string error;
        if (!JESP_ENVIRONMENT::get_selected_device(nullptr, &device))
            return "no device";
        // Plans the capture again just to read its error text. An empty text means that the plan
        // itself was accepted, so what remains is a search without a trigger.
        const auto capture = JESP_CAPTURE::plan(log, M::load(device.design, device.program, &error));
        return capture->get_error().empty() ? "no trigger within the search" : capture->get_error();
    }

    // The saved sessions go here; QTemporaryDir removes the directory when the fixture is
    // destroyed.
    QTemporaryDir dir;
    int saved = 0;
};

// Sets the condition at the zero-based level at. conditions[0] belongs to the ordinary trigger;
// the power-up tests write conditions[1] themselves.
void level(std::vector<WEND_DATA_NODE>& r, const std::string& name, int at, int condition)
{
    row(r, name).conditions[0].condition[at] = condition;
}
// Needs the trigger as well as the rows, because the level must also be switched to the comparison
// type. The two comparisons are joined by AND; the default second one is true, which leaves the
// first to decide alone. Values are given operator first, then value, but stored as both operators
// followed by both values.
void compare(std::vector<WEND_DATA_NODE>& r, WEND_DATA_TRIGGER* t, const std::string& group, int at, int op_a,
             int value_a, int op_b = WEND_CTYPE_COMPARE_TRUE, int value_b = 0)
{
    row(r, group).conditions[0].comparison[at] = {true, op_a, op_b, value_a, value_b};
    t->set_trigger_level_type(at, WEND_LTYPE_COMPARISON);
}

TEST_F(JessopTriggerTest, BasicEdgeLevelAndOrConditions)
{
    const CASE cases[] = {
        {"rising edge",
         [](auto& r, auto*) { level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE); },
         {[](int64_t s) { return rose(s, M::TIMER_TICK); }}},
        {"falling edge",
         [](auto& r, auto*) { level(r, "uart_tx", 0, WEND_CTYPE_FALLING_EDGE); },
         {[](int64_t s) { return fell(s, M::UART_TX); }}},
        {"either edge and a level",
         [](auto& r, auto*) {
             // Conditions on several rows of one level must hold at the same sample: either edge
             // of we counts if count[3] is high at that sample.
             level(r, "mem|we", 0, WEND_CTYPE_EITHER_EDGE);
             level(r, "timer|count[3]", 0, WEND_CTYPE_HIGH);
         },
         {[](int64_t s) { return rose(s, M::MEM_WE) || fell(s, M::MEM_WE) ? bit(s, M::TIMER_COUNT, 3) : false; }}},
        {"levels high and low",
         [](auto& r, auto*) {
             level(r, "timer|count[9]", 0, WEND_CTYPE_HIGH);
             level(r, "timer|count[4]", 0, WEND_CTYPE_LOW);
             level(r, "uart_tx", 0, WEND_CTYPE_LOW);
         },
         {[](int64_t s) {
             return bit(s, M::TIMER_COUNT, 9) && !bit(s, M::TIMER_COUNT, 4) && !bit(s, M::UART_TX);
         }}},
        {"basic OR",
         [](auto& r, auto* t) {
             // Switches the level from AND to OR, so one of the two edges is enough. With the
             // default type both would have to fall on the same sample.
             t->set_trigger_level_type(0, WEND_LTYPE_BASIC_OR);
             level(r, "timer|count[10]", 0, WEND_CTYPE_RISING_EDGE);
             level(r, "mem|we", 0, WEND_CTYPE_RISING_EDGE);
         },
         {[](int64_t s) { return rose(s, M::TIMER_COUNT, 10) || rose(s, M::MEM_WE); }}},
    };
    for (const CASE& c : cases)
        run_case(c);
}

TEST_F(JessopTriggerTest, ComparisonsWithEveryOperatorAndRange)
{
    // Wraps a test of a number into a predicate over run samples, so the entries below can state
    // their comparison on the count alone.
    const auto count = [](auto op) { return [op](int64_t s) { return op(count12(s)); }; };
    // Some of these hold for many samples in a row. If that starts before the 16 pre-trigger
    // samples of the default depth are stored, the expected trigger is the first later sample at
    // which the comparison still holds, not the first match in the run.
    const CASE cases[] = {
        {"== 300", [](auto& r, auto* t) { compare(r, t, "timer|count", 0, WEND_CTYPE_COMPARE_EQUAL_TO, 300); },
         {count([](uint32_t v) { return v == 300; })}},
        {"> 3000", [](auto& r, auto* t) { compare(r, t, "timer|count", 0, WEND_CTYPE_COMPARE_GREATER_THAN, 3000); },
         {count([](uint32_t v) { return v > 3000; })}},
        {">= 3000",
         [](auto& r, auto* t) { compare(r, t, "timer|count", 0, WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO, 3000); },
         {count([](uint32_t v) { return v >= 3000; })}},
        {"< 5", [](auto& r, auto* t) { compare(r, t, "timer|count", 0, WEND_CTYPE_COMPARE_LESS_THAN, 5); },
         {count([](uint32_t v) { return v < 5; })}},
        {"<= 10",
         [](auto& r, auto* t) { compare(r, t, "timer|count", 0, WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO, 10); },
         {count([](uint32_t v) { return v <= 10; })}},
        {"> 1000 and < 1005",
         [](auto& r, auto* t) {
             // Both limits are exclusive, so the counts that match are 1001 to 1004.
             compare(r, t, "timer|count", 0, WEND_CTYPE_COMPARE_GREATER_THAN, 1000, WEND_CTYPE_COMPARE_LESS_THAN, 1005);
         },
         {count([](uint32_t v) { return v > 1000 && v < 1005; })}},
        {">= 2000 and <= 2000",
         [](auto& r, auto* t) {
             // Both limits are inclusive, so the range shrinks to the single value 2000. An
             // operator that wrongly left out its limit would match nothing here.
             compare(r, t, "timer|count", 0, WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO, 2000,
                     WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO, 2000);
         },
         {count([](uint32_t v) { return v == 2000; })}},
        {"program address == 25 with a bit condition",
         [](auto& r, auto* t) {
             // A comparison level still honours bit conditions on other rows; the two are joined
             // by AND. The oracle masks the program address to 8 bits because rows() captures bits
             // 7 to 0 of it.
             compare(r, t, "cpu|w_pc", 0, WEND_CTYPE_COMPARE_EQUAL_TO, 25);
             level(r, "timer|count[0]", 0, WEND_CTYPE_HIGH);
         },
         {[](int64_t s) { return (record()[size_t(s)][M::CPU_PC] & 0xFF) == 25 && bit(s, M::TIMER_COUNT, 0); }}},
    };
    for (const CASE& c : cases)
        run_case(c);
}

TEST_F(JessopTriggerTest, SequentialLevelsHoldInTurn)
{
    const CASE cases[] = {
        {"two levels: a falling serial line, then a tick",
         [](auto& r, auto*) {
             level(r, "uart_tx", 0, WEND_CTYPE_FALLING_EDGE);
             level(r, "timer|tick", 1, WEND_CTYPE_RISING_EDGE);
         },
         {[](int64_t s) { return fell(s, M::UART_TX); }, [](int64_t s) { return rose(s, M::TIMER_TICK); }}},
        {"three levels: a write, a falling serial line, a count",
         [](auto& r, auto* t) {
             // Mixes level types: levels 0 and 1 stay basic, and compare() switches just level 2
             // to a comparison.
             level(r, "mem|we", 0, WEND_CTYPE_RISING_EDGE);
             level(r, "uart_tx", 1, WEND_CTYPE_FALLING_EDGE);
             compare(r, t, "timer|count", 2, WEND_CTYPE_COMPARE_EQUAL_TO, 100);
         },
         {[](int64_t s) { return rose(s, M::MEM_WE); }, [](int64_t s) { return fell(s, M::UART_TX); },
          [](int64_t s) { return count12(s) == 100; }}},
        {"the same level twice: the second tick",
         [](auto& r, auto*) {
             // One rise must not satisfy both levels. After a rise at s the tick is high, so the
             // next rise can come at s + 2 at the earliest, and that is the one to trigger on.
             level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE);
             level(r, "timer|tick", 1, WEND_CTYPE_RISING_EDGE);
         },
         {[](int64_t s) { return rose(s, M::TIMER_TICK); }, [](int64_t s) { return rose(s, M::TIMER_TICK); }}},
        {"a level held at the same sample does not count for the next",
         [](auto& r, auto*) {
             // Levels use up one sample each: with the bit high at s, s + 1 and s + 2, level 0
             // holds at s, level 1 at s + 1 and level 2 at s + 2. A device that took several
             // levels at one sample could trigger too early.
             level(r, "timer|count[2]", 0, WEND_CTYPE_HIGH);
             level(r, "timer|count[2]", 1, WEND_CTYPE_HIGH);
             level(r, "timer|count[2]", 2, WEND_CTYPE_HIGH);
         },
         {[](int64_t s) { return bit(s, M::TIMER_COUNT, 2); }, [](int64_t s) { return bit(s, M::TIMER_COUNT, 2); },
          [](int64_t s) { return bit(s, M::TIMER_COUNT, 2); }}},
        {"a level whose pattern is disabled holds at once",
         [](auto& r, auto* t) {
             level(r, "uart_tx", 0, WEND_CTYPE_FALLING_EDGE);
             level(r, "mem|we", 1, WEND_CTYPE_HIGH);
             // The condition on we stays set but no longer counts. The level still takes a sample,
             // as the oracle's constant true does: a fall at s, the disabled level at s + 1, and
             // the count edge looked for from s + 2 on.
             t->get_level_settings().pattern_enabled[1] = false;
             level(r, "timer|count[0]", 2, WEND_CTYPE_RISING_EDGE);
         },
         {[](int64_t s) { return fell(s, M::UART_TX); }, [](int64_t) { return true; },
          [](int64_t s) { return rose(s, M::TIMER_COUNT, 0); }}},
    };
    for (const CASE& c : cases)
        run_case(c);
}

// Storage qualifiers over a tick trigger; each with and without recorded discontinuities.
TEST_F(JessopTriggerTest, StorageQualifiersStoreOnlyQualifiedSamples)
{
    const std::vector<PRED> tick = {[](int64_t s) { return rose(s, M::TIMER_TICK); }};
    // Builds a setup function from what the cases have in common, the tick trigger and the
    // qualifier type, and an optional extra step. The inner function captures by value because it
    // is called long after sq has returned.
    const auto sq = [](int type, std::function<void(std::vector<WEND_DATA_NODE>&, WEND_DATA_TRIGGER*)> more) {
        return [type, more](std::vector<WEND_DATA_NODE>& r, WEND_DATA_TRIGGER* t) {
            level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE);
            t->set_storage_qualifier_type(type);
            if (more)
                more(r, t);
        };
    };
    // Start/stop keeps its state from sample to sample (the oracle's calls come in order).
    auto start_stop = std::make_shared<bool>(false);
    // An entry without a last predicate expects every sample to be stored. The entries are copied
    // below, and the copies of the start/stop predicate share one flag through its shared pointer.
    const std::vector<CASE> base = {
        {"Continuous", sq(WEND_SQ_CONTINUOUS, nullptr), tick},
        {"Input port: count bit 2",
         sq(WEND_SQ_INPUT_PORT,
            [](auto&, auto* t) { t->get_acquisition().storage_qualifier_input_port = "timer|count[2]"; }),
         tick, [](int64_t s) { return bit(s, M::TIMER_COUNT, 2); }},
        {"Transitional: count bit 3 and the serial line",
         sq(WEND_SQ_TRANSITIONAL,
            [](auto& r, auto*) {
                // A sample is stored if at least one of the enabled rows changed. The comparison
                // is with the sample before it in the run, not with the last one stored.
                row(r, "timer|count[3]").transition_enabled = true;
                row(r, "uart_tx").transition_enabled = true;
            }),
         tick,
         [](int64_t s) {
             // Sample 0 has nothing to differ from and is not stored.
             return s > 0 && (bit(s, M::TIMER_COUNT, 3) != bit(s - 1, M::TIMER_COUNT, 3) ||
                              bit(s, M::UART_TX) != bit(s - 1, M::UART_TX));
         }},
        {"Conditional: count bit 1 high and bit 4 low",
         sq(WEND_SQ_CONDITIONAL,
            [](auto& r, auto*) {
                // The conditional qualifier reads sq_condition[0], apart from the trigger's own
                // condition array, so these rows do not affect where the tick triggers.
                row(r, "timer|count[1]").conditions[0].sq_condition[0] = WEND_CTYPE_HIGH;
                row(r, "timer|count[4]").conditions[0].sq_condition[0] = WEND_CTYPE_LOW;
            }),
         tick, [](int64_t s) { return bit(s, M::TIMER_COUNT, 1) && !bit(s, M::TIMER_COUNT, 4); }},
        {"Start/Stop: from count bit 5 rising up to count bit 2 rising",
         sq(WEND_SQ_START_STOP,
            [](auto& r, auto*) {
                // Start/stop uses two further slots: index 1 holds the start condition and index 2
                // the stop condition.
                row(r, "timer|count[5]").conditions[0].sq_condition[1] = WEND_CTYPE_RISING_EDGE;
                row(r, "timer|count[2]").conditions[0].sq_condition[2] = WEND_CTYPE_RISING_EDGE;
            }),
         tick,
         [start_stop](int64_t s) {
             // The flag is shared by the runs with and without gaps, so it has to be cleared when
             // a new pass begins at sample 0. Otherwise the second pass would start with the state
             // the first one ended in.
             if (s == 0)
                 *start_stop = false;
             if (rose(s, M::TIMER_COUNT, 5))
                 *start_stop = true;
             // Tested after the start, so the sample at which the start holds is stored and the
             // sample at which the stop holds is not.
             if (rose(s, M::TIMER_COUNT, 2))
                 *start_stop = false;
             return *start_stop;
         }},
        {"Disable storage qualifier: a conditional one stores everything",
         sq(WEND_SQ_CONDITIONAL,
            [](auto& r, auto* t) {
                // The condition is left in place on purpose: if the disable flag were ignored,
                // samples with count[1] low would be missing from the log.
                row(r, "timer|count[1]").conditions[0].sq_condition[0] = WEND_CTYPE_HIGH;
                t->get_acquisition().storage_qualifier_disabled = true;
            }),
         tick},
        {"Conditional on rows whose storage enable is off: those rows do not count",
         sq(WEND_SQ_CONDITIONAL,
            [](auto& r, auto*) {
                row(r, "timer|count[1]").conditions[0].sq_condition[0] = WEND_CTYPE_HIGH;
                row(r, "timer|count[6]").conditions[0].sq_condition[0] = WEND_CTYPE_HIGH;
                // Takes count[6] out of the qualifier although its condition is set. If it still
                // counted, samples with count[1] high and count[6] low would be missing.
                row(r, "timer|count[6]").storage_enabled = false;
            }),
         tick, [](int64_t s) { return bit(s, M::TIMER_COUNT, 1); }},
    };
    for (const CASE& b : base)
        for (bool gaps : {false, true}) {
            // The table is const, so gaps is set on a copy. The windows are the same in both
            // passes; what differs is whether the log has to report the breaks.
            CASE c = b;
            c.gaps = gaps;
            SCOPED_TRACE(gaps ? "discontinuities recorded" : "discontinuities not recorded");
            run_case(c);
        }
}

// Switches the trigger to its state machine and hands it the flow text as an attribute of a new
// tree node, which the trigger then owns. In the flow, condition1 refers to level 0, condition2 to
// level 1 and so on.
void flow(WEND_DATA_TRIGGER* t, const char* text)
{
    t->get_acquisition().state_based_flow = true;
    auto tree = std::make_unique<WEND_DATA_TREE_NODE>(1);
    tree->add_attribute("state_machine_flow_expression", text);
    t->set_state_machine_tree(std::move(tree));
}

// The flow's own evaluation has its tests; these take it through the capture, from the
// run's first sample on.
TEST_F(JessopTriggerTest, StateBasedFlowsDecideTheTriggerAndWhatIsStored)
{
    auto ticks = std::make_shared<int>(0);
    auto written = std::make_shared<bool>(false);
    auto fifth = std::make_shared<int>(0);
    auto storing = std::make_shared<bool>(true);
    const CASE cases[] = {
        {"a counter and a flag: the fifth tick after a write",
         [](auto& r, auto* t) {
             // Overrides the count run_case took from the oracle's single predicate: the flow
             // needs two levels for its two conditions.
             t->set_trigger_level_count(2);
             level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE);
             level(r, "mem|we", 1, WEND_CTYPE_RISING_EDGE);
             WEND_DATA_STATE_FLOW_RESOURCES& res = t->get_state_flow_resources();
             res.set_counter_count(1);
             res.set_counter_name(0, "c1");
             res.set_counter_width(0, 4);
             res.set_flag_count(1);
             res.set_flag_name(0, "f1");
             // The order of the branches matters. The trigger test comes before the increment, so
             // the first four ticks take c1 from 0 to 4 and the fifth triggers. A tick at the same
             // sample as a write takes the first branch and is not counted.
             flow(t, "state ST1:\nif (condition2) set f1;\nelse if (f1 && condition1 && c1 == 4) trigger;\n"
                     "else if (f1 && condition1) increment c1;");
         },
         // The flow read by hand: the first branch that holds, the counter at 4 triggers.
         {[written, ticks](int64_t s) {
             // Follows the flow's first branch: a write ends the evaluation of this sample, even
             // if a tick rises at the same time.
             if (rose(s, M::MEM_WE)) {
                 *written = true;
                 return false;
             }
             if (!*written || !rose(s, M::TIMER_TICK))
                 return false;
             // Compares before counting, as the flow does. The predicate relies on being called
             // for each sample in order from 0, which holds because it is the only level and so is
             // evaluated at every step of the search.
             if (*ticks == 4)
                 return true;
             ++*ticks;
             return false;
         }}},
        {"a counter: the fifth tick of the run, past the pre-trigger part",
         [](auto& r, auto* t) {
             level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE);
             WEND_DATA_STATE_FLOW_RESOURCES& res = t->get_state_flow_resources();
             res.set_counter_count(1);
             res.set_counter_name(0, "c1");
             res.set_counter_width(0, 4);
             flow(t, "state ST1: if (condition1 && c1 == 4) trigger; else if (condition1) increment c1;");
         },
         {[fifth](int64_t s) {
             if (!rose(s, M::TIMER_TICK))
                 return false;
             // Pins the trigger to a known sample as well as to the count. At depth 320 the
             // pre-trigger part is 40 samples, so the trigger at 79 is accepted at once and the
             // window runs from 39 to 358. If the fifth tick fell elsewhere, the oracle would find
             // no trigger and the case would fail.
             if (*fifth == 4)
                 return s == 79; // the design's fifth tick
             ++*fifth;
             return false;
         }},
         nullptr, 320},
        {"the state-based storage qualifier: stored from count[5] rising to count[2] rising",
         [](auto& r, auto* t) {
             // Three device levels feed the flow's three conditions, while the oracle needs a
             // single predicate because only the tick can trigger.
             t->set_trigger_level_count(3);
             level(r, "timer|count[5]", 0, WEND_CTYPE_RISING_EDGE);
             level(r, "timer|count[2]", 1, WEND_CTYPE_RISING_EDGE);
             level(r, "timer|tick", 2, WEND_CTYPE_RISING_EDGE);
             t->set_storage_qualifier_type(WEND_SQ_STATE_BASED);
             flow(t, "state ST1:\nif (condition3) trigger;\nelse if (condition1) start_store;\n"
                     "else if (condition2) stop_store;");
         },
         {[](int64_t s) { return rose(s, M::TIMER_TICK); }},
         [storing](int64_t s) {
             // Nothing is stored until count[5] first rises. The flag starts out true, so this
             // reset is what sets the right initial state.
             if (s == 0)
                 *storing = false;
             if (rose(s, M::TIMER_COUNT, 5))
                 *storing = true;
             if (rose(s, M::TIMER_COUNT, 2))
                 *storing = false;
             return *storing;
         },
         128, 0, WEND_TRIGGER_POSITION_PRE, true},
    };
    for (const CASE& c : cases)
        run_case(c);
}

TEST_F(JessopTriggerTest, TriggerPositionsAndSegments)
{
    const auto tick = [](auto& r, auto*) { level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE); };
    const std::vector<PRED> on_tick = {[](int64_t s) { return rose(s, M::TIMER_TICK); }};
    // At depth 200 the trigger is expected at 25 for pre, 100 for center and 174 for post. The
    // four segments of 64 each have it at 32. The {} in the stored field is an empty function,
    // which means that every sample is stored.
    std::vector<CASE> cases = {
        {"pre", tick, on_tick, {}, 200, 0, WEND_TRIGGER_POSITION_PRE},
        {"center", tick, on_tick, {}, 200, 0, WEND_TRIGGER_POSITION_CENTER},
        {"post", tick, on_tick, {}, 200, 0, WEND_TRIGGER_POSITION_POST},
        {"four segments, center", tick, on_tick, {}, 256, 64, WEND_TRIGGER_POSITION_CENTER},
        {"two levels, eight segments: each segment waits for the last level",
         [](auto& r, auto* t) {
             // Count 700 is waited for once. The seven segments after the first need just another
             // rise of we, each with 4 new samples stored before it.
             compare(r, t, "timer|count", 0, WEND_CTYPE_COMPARE_EQUAL_TO, 700);
             level(r, "mem|we", 1, WEND_CTYPE_RISING_EDGE);
         },
         {[](int64_t s) { return count12(s) == 700; }, [](int64_t s) { return rose(s, M::MEM_WE); }}, {}, 256, 32},
        {"segments with a storage qualifier and discontinuities",
         [](auto& r, auto* t) {
             // Both the 27 samples before the trigger and the 4 after it are counted in qualified
             // samples, so each window of 32 spans a longer stretch of the run. The trigger sample
             // is stored even if count[1] is low there.
             level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE);
             t->set_storage_qualifier_type(WEND_SQ_INPUT_PORT);
             t->get_acquisition().storage_qualifier_input_port = "timer|count[1]";
         },
         on_tick, [](int64_t s) { return bit(s, M::TIMER_COUNT, 1); }, 128, 32, WEND_TRIGGER_POSITION_POST, true},
    };
    for (const CASE& c : cases)
        run_case(c);
}

TEST_F(JessopTriggerTest, ThePowerUpTriggerUsesItsOwnConditions)
{
    // The rows' power-up conditions, the power-up trigger's levels.
    EXAMPLE_SESSION example(128);
    std::vector<WEND_DATA_NODE> r = rows();
    // A decoy on the ordinary trigger: if the power-up trigger read conditions[0], it would fire
    // on a tick and the checks below would fail.
    level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE);
    row(r, "uart_tx").conditions[1].condition[0] = WEND_CTYPE_FALLING_EDGE;
    row(r, "mem|we").conditions[1].condition[1] = WEND_CTYPE_RISING_EDGE;
    example.set_rows(rows(), r);
    WEND_DATA_TRIGGER* power_up = example.set->create_power_up_trigger("power_up");
    ASSERT_NE(power_up, nullptr);
    // The level count belongs to the trigger, not to the rows, so the power-up trigger needs its
    // own for the two conditions set above.
    power_up->set_trigger_level_count(2);
    WEND_DATA_LOG* log = power_up->create_log("log_1");
    log->set_power_up_trigger(true);
    ASSERT_TRUE(JESP_CONTROL::offload(log));
    // This case does not go through run_case; it just feeds expected_windows, which does not call
    // setup, so that can stay null.
    CASE c{"power-up", nullptr,
           {[](int64_t s) { return fell(s, M::UART_TX); }, [](int64_t s) { return rose(s, M::MEM_WE); }}};
    const auto windows = expected_windows(c);
    ASSERT_EQ(windows.size(), 1u);
    const int t = log->get_data_trigger_position();
    // The default position at depth 128 puts 128 / 8 = 16 samples before the trigger.
    ASSERT_EQ(t, 16);
    const int we = example.wire("mem|we");
    // The trigger sample is the first at which we is high, so the edge must lie exactly between t
    // - 1 and t.
    EXPECT_TRUE(log->get_bit(we, t));
    EXPECT_FALSE(log->get_bit(we, t - 1));
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(log->get_bit(example.wire("uart_tx"), i), bit(windows[0][size_t(i)], M::UART_TX)) << i;
}

TEST_F(JessopTriggerTest, TriggerInFromAnotherInstanceWaitsForThatInstancesTrigger)
{
    // The other instance triggers on count == 2500 (its pre-trigger part is 8 samples) and
    // drives its trigger out; this one triggers on a tick once that line is high.
    const auto other_setup = [](EXAMPLE_SESSION& example) {
        WEND_DATA_INSTANCE* other = example.session->create_lumascope_instance("other");
        WEND_DATA_SIGNAL_SET* set = other->create_signal_set("set");
        WEND_DATA_TRIGGER* trigger = set->create_trigger("trig");
        set->set_sample_depth(64);
        std::vector<WEND_DATA_NODE> r = rows();
        compare(r, trigger, "timer|count", 0, WEND_CTYPE_COMPARE_EQUAL_TO, 2500);
        std::string error;
        // Signal rows and trigger rows are set separately: the plain ones on the signal set, those
        // with the comparison on the trigger.
        ASSERT_TRUE(set->get_nodes().set_rows(rows(), &error)) << error;
        ASSERT_TRUE(trigger->get_nodes().set_rows(r, &error)) << error;
        trigger->get_trigger_out().enabled = true;
        trigger->get_trigger_out().condition = WEND_CTYPE_ACTIVE_HIGH;
        WEND_DATA_TRIGGER_IN& in = example.trigger->get_trigger_in();
        in.enabled = true;
        in.source = WEND_TRIGGER_IO_INSTANCE;
        // The link is by name, so it must match the name the instance was created with above.
        in.instance_name = "other";
        in.condition = WEND_CTYPE_HIGH;
    };
    // The oracle: the other instance's trigger sample.
    int64_t other = -1;
    // The search starts at 8 because a match at an earlier sample would come before the other
    // instance has its 64 / 8 pre-trigger samples and would not trigger it.
    for (int64_t s = 8; s < RECORDED && other < 0; ++s)
        if (count12(s) == 2500)
            other = s;
    ASSERT_GT(other, 0);
    // The line counts as high from the other instance's trigger sample itself and stays high, so a
    // tick rising at that very sample already qualifies.
    const CASE c{"trigger in from an instance",
                 [](auto& r, auto*) { level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE); },
                 {[other](int64_t s) { return s >= other && rose(s, M::TIMER_TICK); }}};
    run_case(c, other_setup);

    // From a node: its bit, with the pattern's condition, joins level 1.
    const CASE node_case{"trigger in from a node",
                         [](auto& r, auto*) { level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE); },
                         {[](int64_t s) { return rose(s, M::TIMER_TICK) && bit(s, M::TIMER_COUNT, 7); }}};
    run_case(node_case, [](EXAMPLE_SESSION& example) {
        WEND_DATA_TRIGGER_IN& in = example.trigger->get_trigger_in();
        in.enabled = true;
        in.source = WEND_TRIGGER_IO_NODE;
        in.node_name = "timer|count[7]";
        in.condition = WEND_CTYPE_HIGH;
    });

    // A trigger in from the instance itself, or from one that does not exist, is refused.
    EXAMPLE_SESSION example(64);
    example.set_rows(rows(), rows());
    WEND_DATA_TRIGGER_IN& in = example.trigger->get_trigger_in();
    in.enabled = true;
    in.source = WEND_TRIGGER_IO_INSTANCE;
    in.condition = WEND_CTYPE_HIGH;
    // The first name is the instance's own, the second belongs to none. In both cases the log must
    // stay empty as well as the call fail.
    for (const char* name : {"auto_signaltap_0", "nosuch"}) {
        in.instance_name = name;
        WEND_DATA_LOG* log = example.trigger->create_log(nullptr);
        EXPECT_FALSE(JESP_CONTROL::offload(log)) << name;
        EXPECT_FALSE(log->is_data_available());
    }
}

// An instance of the session whose trigger drives its trigger out; the trigger's own level
// is a tick's rise, or for the chain's end the count reaching 2500.
WEND_DATA_TRIGGER* chained_instance(EXAMPLE_SESSION& example, const std::string& name, bool end)
{
    WEND_DATA_SIGNAL_SET* set = example.session->create_lumascope_instance(name.c_str())->create_signal_set("set");
    WEND_DATA_TRIGGER* trigger = set->create_trigger("trig");
    set->set_sample_depth(64);
    std::vector<WEND_DATA_NODE> r = rows();
    // The end of the chain gets a condition that differs from the other links, so the moment the
    // chain is released can be read from the count alone.
    if (end)
        compare(r, trigger, "timer|count", 0, WEND_CTYPE_COMPARE_EQUAL_TO, 2500);
    else
        level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE);
    std::string error;
    // These are EXPECT and not ASSERT because the function returns a value, and gtest's fatal
    // assertions need a void function.
    EXPECT_TRUE(set->get_nodes().set_rows(rows(), &error)) << error;
    EXPECT_TRUE(trigger->get_nodes().set_rows(r, &error)) << error;
    trigger->get_trigger_out().enabled = true;
    trigger->get_trigger_out().condition = WEND_CTYPE_ACTIVE_HIGH;
    return trigger;
}

// Just stores the name, without looking the instance up. So a link may be set before its instance
// exists, as chain() does, and the refusal tests can pass an unknown, empty or own name.
void take_trigger_in_from(WEND_DATA_TRIGGER* trigger, const std::string& name)
{
    WEND_DATA_TRIGGER_IN& in = trigger->get_trigger_in();
    in.enabled = true;
    in.source = WEND_TRIGGER_IO_INSTANCE;
    in.instance_name = name;
    in.condition = WEND_CTYPE_HIGH;
}

// auto_signaltap_0 takes its trigger in from i1, i1 from i2, and so on to the last named; the
// last takes it from back when given.
void chain(EXAMPLE_SESSION& example, int last, const std::string& back = std::string())
{
    WEND_DATA_TRIGGER* from = example.trigger;
    // Each round links the trigger reached so far to the next name, then creates that instance and
    // moves on to its trigger. With last at 8 that makes nine instances, auto_signaltap_0
    // included. The count condition goes to the last one, and only if the chain has an open end.
    for (int i = 1; i <= last; ++i) {
        const std::string name = "i" + std::to_string(i);
        take_trigger_in_from(from, name);
        from = chained_instance(example, name, back.empty() && i == last);
    }
    // Closes the loop by linking the last trigger to a name already in the chain.
    if (!back.empty())
        take_trigger_in_from(from, back);
}

TEST_F(JessopTriggerTest, AChainOfNineInstancesRunsAndItsFirstTriggersAsWithOneLink)
{
    // Each link's tick rise holds once the line behind it is high: the first instance
    // triggers on the first tick rise from the chain end's trigger on, as with one link.
    int64_t end = -1;
    // The chain's end has depth 64 like the other added instances, so its trigger needs 8 samples
    // stored first and the search starts there.
    for (int64_t s = 8; s < RECORDED && end < 0; ++s)
        if (count12(s) == 2500)
            end = s;
    ASSERT_GT(end, 0);
    const CASE c{"a chain of nine instances",
                 [](auto& r, auto*) { level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE); },
                 {[end](int64_t s) { return s >= end && rose(s, M::TIMER_TICK); }}};
    run_case(c, [](EXAMPLE_SESSION& example) { chain(example, 8); });
}

// A chain that loops or holds more instances than the device chains is refused before the
// run, in one line that names each instance of it once.
TEST_F(JessopTriggerTest, ARefusedTriggerInChainIsSaidInOneLine)
{
    // The ordinal in a loop message is the place in the chain of the instance it returns to: a
    // last link back to i1 gives the 2nd, since auto_signaltap_0 is the 1st. The case with eleven
    // added instances is both too long and a loop, and must be reported as a loop.
    const struct {
        const char* what;
        std::function<void(EXAMPLE_SESSION&)> setup;
        std::string refusal;
    } cases[] = {
        {"from itself", [](EXAMPLE_SESSION& e) { take_trigger_in_from(e.trigger, "auto_signaltap_0"); },
         "the trigger in chain \"auto_signaltap_0\" loops back to the 1st"},
        {"a loop of three", [](EXAMPLE_SESSION& e) { chain(e, 2, "auto_signaltap_0"); },
         "the trigger in chain \"auto_signaltap_0\" <- \"i1\" <- \"i2\" loops back to the 1st"},
        {"a loop behind the first", [](EXAMPLE_SESSION& e) { chain(e, 3, "i1"); },
         "the trigger in chain \"auto_signaltap_0\" <- \"i1\" <- \"i2\" <- \"i3\" loops back to the 2nd"},
        {"a loop longer than the limit", [](EXAMPLE_SESSION& e) { chain(e, 11, "i2"); },
         "the trigger in chain \"auto_signaltap_0\" <- \"i1\" <- \"i2\" <- \"i3\" <- \"i4\" <- \"i5\" <- \"i6\" <- "
         "\"i7\" <- \"i8\" <- \"i9\" <- \"i10\" <- \"i11\" loops back to the 3rd"},
        {"ten instances, the limit and one", [](EXAMPLE_SESSION& e) { chain(e, 9); },
         "the trigger in chain \"auto_signaltap_0\" <- \"i1\" <- \"i2\" <- \"i3\" <- \"i4\" <- \"i5\" <- \"i6\" <- "
         "\"i7\" <- \"i8\" <- \"i9\" is too long: 10 instances, and the device chains at most 9"},
        {"a name of no instance", [](EXAMPLE_SESSION& e) { take_trigger_in_from(e.trigger, "nosuch"); },
         "the trigger in's instance \"nosuch\" is not another instance of the session"},
        {"no name", [](EXAMPLE_SESSION& e) { take_trigger_in_from(e.trigger, ""); },
         "the trigger in names no instance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session for each case, because the setups add instances whose names would
        // otherwise meet those of the case before.
        EXAMPLE_SESSION example(64);
        example.set_rows(rows(), rows());
        c.setup(example);
        WEND_DATA_LOG* log = example.trigger->create_log(nullptr);
        EXPECT_FALSE(JESP_CONTROL::offload(log));
        EXPECT_FALSE(log->is_data_available());
        // The call itself only says no; the text comes from planning the same log again in why().
        // The whole line is compared, so a change of wording has to be made here too.
        EXPECT_EQ(why(log), c.refusal);
    }
}

TEST_F(JessopTriggerTest, AConditionThatNeverOccursKeepsWaitingUntilStop)
{
    EXAMPLE_SESSION example(128);
    std::vector<WEND_DATA_NODE> r = rows();
    // A 12-bit count never passes 4095, the largest value its bus holds (a value beyond the
    // bus is refused outright).
    compare(r, example.trigger, "timer|count", 0, WEND_CTYPE_COMPARE_GREATER_THAN, 4095);
    example.set_rows(rows(), r);
    WEND_DATA_LOG* log = example.trigger->create_log(nullptr);
    RECORDER cmd;
    JESP_CONTROL::ACQ_PARAMETER e;
    e.log = log;
    e.cmd = &cmd;
    ASSERT_TRUE(JESP_CONTROL::run({e}));
    ASSERT_TRUE(cmd.wait_for(1));
    // Past the device's whole search: still waiting, nothing made up.
    ASSERT_TRUE(JESP_CONTROL::wait_until_searched(&cmd));
    // The list is the same whether the device is still searching or has reached the end of its
    // search: giving up on the search must not report an end or a failure. Only the stop below
    // adds the closing code.
    EXPECT_EQ(cmd.codes(), (std::vector<int>{0, 4, 1}));
    EXPECT_FALSE(log->is_data_available());
    EXPECT_TRUE(JESP_CONTROL::stop(example.instance));
    ASSERT_TRUE(cmd.wait_end());
    EXPECT_EQ(cmd.codes(), (std::vector<int>{0, 4, 1, 12}));
    EXPECT_FALSE(log->is_data_available());

    // The capture itself says it is still waiting once its search ends.
    JESP_ENVIRONMENT::DEVICE device;
    ASSERT_TRUE(JESP_ENVIRONMENT::get_selected_device(nullptr, &device));
    std::string error;
    // Goes past the control layer and fills the log directly. The result is false either way, so
    // the waiting flag is what tells a condition that has not occurred yet from a capture that
    // failed.
    const auto capture = JESP_CAPTURE::plan(log, M::load(device.design, device.program, &error));
    bool waiting = false;
    EXPECT_FALSE(capture->fill(log, nullptr, &waiting));
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(log->is_data_available());
}

} // namespace

TEST_F(JessopTriggerTest, ThePowerUpCaptureIsArmedFromTheFirstSampleAndKeptOnTheDevice)
{
    // The power-up trigger waits for a falling edge of uart_tx (its own conditions); the
    // device keeps what it captured until it is programmed again. With the pre-trigger part
    // longer than the design takes to its first edge, the window begins at the first sample;
    // with a short one the window is placed as for any trigger.
    struct POWER_UP_CASE
    {
        const char* what;
        int position;
    } cases[] = {{"post: the edge comes before the pre-trigger part", WEND_TRIGGER_POSITION_POST},
                 {"pre: the pre-trigger part fills first", WEND_TRIGGER_POSITION_PRE}};
    // Gives a pre-trigger part of 256 / 8 = 32 samples for pre and 256 - 32 - 1 = 223 for post.
    constexpr int DEPTH = 256;
    int64_t edge = -1;
    for (int64_t s = 1; s < RECORDED && edge < 0; ++s)
        if (fell(s, M::UART_TX))
            edge = s;
    // Together the two checks require the edge between samples 33 and 222. Outside that range the
    // two cases would no longer show different behaviour, so a change of the design is reported
    // here and not as a puzzling mismatch later.
    ASSERT_GT(edge, DEPTH / 8) << "the pre case needs an edge after its pre-trigger part";
    ASSERT_LT(edge, DEPTH - DEPTH / 8 - 1) << "the post case needs an edge before its pre-trigger part";
    // The instance's own trigger would fire elsewhere (on a tick); its power-up trigger waits
    // for uart_tx to fall. Powers the device up with it armed.
    auto power_up_with = [](EXAMPLE_SESSION& example, int position, RECORDER& cmd) {
        std::vector<WEND_DATA_NODE> r = rows();
        level(r, "timer|tick", 0, WEND_CTYPE_RISING_EDGE);
        row(r, "uart_tx").conditions[1].condition[0] = WEND_CTYPE_FALLING_EDGE;
        example.set_rows(rows(), r);
        WEND_DATA_TRIGGER* power_up = example.set->create_power_up_trigger("power_up");
        // The function returns a bool, so it reports a missing trigger through its result and
        // leaves the assertion to the caller.
        if (power_up == nullptr)
            return false;
        power_up->get_acquisition().trigger_position = position;
        // The owner is a set of plain pointers into the example session, so the session must stay
        // alive while the power-up runs; the wait below sees to that.
        const JESP_CONTROL::OWNER owner{example.session, example.instance, example.set,
                                        example.set->get_power_up_trigger()};
        return JESP_CONTROL::power_up({{owner, &cmd}}) && cmd.wait_end();
    };
    for (const POWER_UP_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        EXAMPLE_SESSION example(DEPTH);
        const int pre = c.position == WEND_TRIGGER_POSITION_POST ? DEPTH - DEPTH / 8 - 1 : DEPTH / 8;
        // For post the edge lies before sample 223, so the window starts at 0 and the trigger
        // position is the edge's own sample number. For pre it starts at edge - 32 and the
        // position is 32.
        const int64_t first = std::max<int64_t>(0, edge - pre);

        RECORDER cmd;
        ASSERT_TRUE(power_up_with(example, c.position, cmd));
        EXPECT_EQ(cmd.codes(), (std::vector<int>{0, 5, 3, 7, 9, 13}));
        ASSERT_TRUE(JESP_CONTROL::has_power_up_capture(example.instance));
        // Each signal names the node it was captured for, as a run's capture does.
        std::vector<std::string> leaves;
        // Group rows are skipped because they carry no signal of their own. The order of the
        // remaining names is compared too.
        for (const WEND_DATA_NODE& n : example.set->get_nodes().rows())
            if (!n.group)
                leaves.push_back(n.name);
        // Read twice: the device keeps it.
        for (const char* name : {"log_1", "log_2"}) {
            // The log belongs to the ordinary trigger, whose tick condition played no part in this
            // capture. The position and samples checked below are those of the power-up trigger.
            WEND_DATA_LOG* log = example.trigger->create_log(name);
            ASSERT_TRUE(JESP_CONTROL::offload_power_up(example.instance, log));
            ASSERT_EQ(log->get_data_sample_depth(), DEPTH);
            EXPECT_EQ(log->get_data_trigger_position(), edge - first);
            std::vector<std::string> named;
            for (const WEND_DATA_LOG::SIGNAL& signal : log->get_signals())
                named.push_back(signal.name);
            EXPECT_EQ(named, leaves);
            const std::vector<WIRE> w = wires();
            for (int i = 0; i < DEPTH; ++i)
                for (const WIRE& x : w)
                    ASSERT_EQ(log->get_bit(example.wire(x.name), i), bit(first + i, x.signal, x.bit))
                        << x.name << " at " << i;
        }
    }
    // Programming again drops what the device kept.
    {
        EXAMPLE_SESSION kept(DEPTH);
        RECORDER cmd;
        ASSERT_TRUE(power_up_with(kept, WEND_TRIGGER_POSITION_PRE, cmd));
        ASSERT_TRUE(JESP_CONTROL::has_power_up_capture(kept.instance));
        // An empty list programs the device with nothing armed. That succeeds, and it clears the
        // capture although the call does not mention the instance.
        EXPECT_TRUE(JESP_CONTROL::power_up({}));
        EXPECT_FALSE(JESP_CONTROL::has_power_up_capture(kept.instance));
        EXPECT_FALSE(JESP_CONTROL::offload_power_up(kept.instance, kept.trigger->create_log("log_1")));
    }
    // An instance the device never captured has none.
    EXAMPLE_SESSION other(64);
    WEND_DATA_LOG* log = other.trigger->create_log("log_1");
    EXPECT_FALSE(JESP_CONTROL::offload_power_up(other.instance, log));
    EXPECT_FALSE(log->is_data_available());
    // An instance without a power-up trigger is refused and named; the entry beside it is
    // armed all the same, and the refused command hears nothing.
    EXAMPLE_SESSION armed(DEPTH);
    RECORDER refused_cmd, armed_cmd;
    // Also creates the power-up trigger on armed, which the next power-up reuses.
    ASSERT_TRUE(power_up_with(armed, WEND_TRIGGER_POSITION_PRE, armed_cmd));
    RECORDER again;
    std::vector<JESP_POWER_UP_REFUSAL> refused;
    // The call succeeds as long as the rest can be armed; the entry that was turned down shows up
    // in refused and not in the result.
    ASSERT_TRUE(JESP_CONTROL::power_up(
        {{{other.session, other.instance, other.set, other.set->get_power_up_trigger()}, &refused_cmd},
         {{armed.session, armed.instance, armed.set, armed.set->get_power_up_trigger()}, &again}},
        &refused));
    ASSERT_EQ(refused.size(), 1u);
    // The index is the entry's place in the list passed in, so a caller can match a refusal to its
    // owner.
    EXPECT_EQ(refused[0].entry, 0u);
    EXPECT_EQ(refused[0].reason, "its signal set holds no power-up trigger");
    ASSERT_TRUE(again.wait_end());
    // The second command gets the full sequence of a normal power-up, so the refusal of its
    // neighbour leaves no trace in it.
    EXPECT_EQ(again.codes(), (std::vector<int>{0, 5, 3, 7, 9, 13}));
    EXPECT_TRUE(refused_cmd.codes().empty());
    EXPECT_TRUE(JESP_CONTROL::has_power_up_capture(armed.instance));
    EXPECT_FALSE(JESP_CONTROL::has_power_up_capture(other.instance));
}
