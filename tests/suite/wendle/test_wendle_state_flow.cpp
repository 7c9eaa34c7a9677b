// The state-based flow of a trigger: the flow checker, flags, counters and options with
// their refusals and undo, and their place in the file together with a log's flow values.

#include "wendle_test_support.h"

#include "wend_data_log.h"
#include "wend_data_trigger.h"
#include "wend_state_flow_checker.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The names known to the checker in most of these tests. A counter is given as name, width in bits
// and initial value, so c1 reaches 255 and c2 reaches 4294967295; the limits in the expected
// messages follow from these widths.
WEND_STATE_FLOW_NAMES sample_names()
{
    WEND_STATE_FLOW_NAMES names;
    names.conditions = {"condition1", "condition2"};
    names.flags = {"f1", "f2"};
    names.counters = {{"c1", 8, 0}, {"c2", 32, 0}};
    return names;
}

TEST(StateFlowChecker, AcceptsEveryStatementAndBlockForm)
{
    // The word "state" is accepted with a capital letter and with a space before the colon, while
    // the error table shows that "If" is not taken for "if".
    const char* const flows[] = {
        "state ST1:\ntrigger;",
        "State ST1 :\n  goto ST2;\n\nstate ST2:\nsegment_trigger;",
        "state ST1:\nstart_store;",
        "state ST1:\nstop_store;",
        "state ST1:\nincrement c1;",
        "state ST1:\ndecrement c2;",
        "state ST1:\nreset c1;",
        "state ST1:\nset f1;",
        "state ST1:\nclear f2;",
        "state ST1:\nif (condition1) trigger;",
        "state ST1:\nif (condition1 && !f1 || c1 >= 10) goto ST1; else if (c2 != 4294967295) trigger; else start_store;",
        "state ST1:\nif ((c1 < 1) && (c1 <= 2) && (c1 == 3) && (c1 > 4)) begin trigger; goto ST1; end else begin end",
        "state ST1:\nbegin\nincrement c1;\nif (!(f1)) begin\nset f2;\nend\nelse trigger;\nreset c1;\nend",
        "state ST1:\nbegin\nend",
        // In the state's block a branch runs on up to the next "else" or the "end".
        "state ST1:\nbegin\nif (f1) trigger; set f1;\nelse if (f2) begin goto ST1; end reset c1;\nelse stop_store; increment c1;\nend",
        "state:\ngoto ST1;",  // an empty name is the default one
        // What the completion offers, "value" replaced by a number.
        "state ST1:\nbegin\nif ( c1 > 5 ) begin\ngoto ST2;\nstart_store;\ntrigger;\nsegment_trigger;\nincrement c1;\nend\n"
        "else if ( ! ( f1 ) || condition2 ) stop_store;\nelse trigger;\nend\n\nstate ST2:\ntrigger;",
    };
    for (const char* flow : flows) {
        SCOPED_TRACE(flow);
        // Both start with values the checker would not report, to show that a successful check
        // leaves the caller's variables alone.
        std::string message = "unchanged";
        int line = -5;
        EXPECT_TRUE(wend_check_state_flow(flow, sample_names(), &message, &line));
        EXPECT_EQ(message, "unchanged");
        EXPECT_EQ(line, -5);
    }
}

TEST(StateFlowChecker, ReportsTheFirstErrorWithItsLine)
{
    // One flow with the message and line expected for it. Lines count from 1, also for an empty
    // flow.
    struct CASE {
        const char* flow;
        const char* message;
        int line;
    };
    const CASE cases[] = {
        {"", "The flow has no state", 1},
        {"  \n\n", "The flow has no state", 1},
        {"trigger;\nstate ST1:\ntrigger;", "Text before the first state", 1},
        {"state ST1\ntrigger;", "Missing \":\" after the state name", 1},
        {"state my state:\ntrigger;", "Invalid state name \"my state\"", 1},
        {"state A:\ntrigger;\n\nstate A:\ntrigger;", "Duplicate state name \"A\"", 4},
        {"state ST1:\ntrigger;\n\nstate:\ntrigger;\nstate ST2:\ntrigger;", "Duplicate state name \"ST2\"", 6},
        {"state ST1:\ntrigger @;", "Unexpected character \"@\"", 2},
        {"state ST1:\ngoto NOWHERE;", "Unknown name \"NOWHERE\"", 2},
        {"state ST1:\ngoto f1;", "\"f1\" is not a state", 2},
        {"state ST1:\nincrement f1;", "\"f1\" is not a counter", 2},
        {"state ST1:\nset c1;", "\"c1\" is not a flag", 2},
        {"state ST1:\nset\n;", "Expected a flag, found \";\"", 3},
        {"state ST1:\nif (f1 > 2) trigger;", "\"f1\" cannot be compared", 2},
        {"state ST1:\nif (condition1 == 1) trigger;", "\"condition1\" cannot be compared", 2},
        {"state ST1:\nif (c1) trigger;", "Missing comparison after counter \"c1\"", 2},
        {"state ST1:\nif (c1 >\n) trigger;", "Missing number after \">\"", 3},
        {"state ST1:\nif (c1 > 256) trigger;", "Value 256 is beyond counter \"c1\" (at most 255)", 2},
        {"state ST1:\nif (c2 > 4294967296) trigger;", "Value 4294967296 is beyond counter \"c2\" (at most 4294967295)", 2},
        {"state ST1:\nif (c2 > 99999999999999999999999) trigger;",
         "Value 99999999999999999999999 is beyond counter \"c2\" (at most 4294967295)", 2},
        {"state ST1:\ntrigger\n\nstate ST2:\ntrigger;", "Missing \";\" after \"trigger\"", 2},
        {"state ST1:\nif condition1) trigger;", "Missing \"(\" after \"if\"", 2},
        {"state ST1:\nif ((condition1) trigger;", "Missing \")\"", 2},
        {"state ST1:\nif (condition1)) trigger;", "Unexpected \")\"", 2},
        {"state ST1:\nbegin\ntrigger;\n\nstate ST2:\ntrigger;", "Missing \"end\"", 5},
        {"state ST1:\nbegin\ntrigger;", "Missing \"end\"", 3},
        {"state ST1:\nend", "\"end\" without \"begin\"", 2},
        {"state ST1:\nelse trigger;", "\"else\" without \"if\"", 2},
        {"state ST1:\nif (f1) trigger; else trigger; else trigger;", "\"else\" without \"if\"", 2},
        {"state ST1:\nif (ST1) trigger;", "Expected a condition, found \"ST1\"", 2},
        {"state ST1:\nif (flagx) trigger;", "Unknown name \"flagx\"", 2},
        {"state ST1:\nif () trigger;", "Expected a condition, found \")\"", 2},
        {"state ST1:\nf1;", "Expected a statement, found \"f1\"", 2},
        {"state ST1:\nbegin\ngoto ST1;\ngoto ST1;\nend", "More than one \"goto\" in one branch", 4},
        {"state ST1:\nif (f1) begin trigger; trigger; end", "More than one \"trigger\" in one branch", 2},
        {"state ST1:\nbegin segment_trigger;\nsegment_trigger; end", "More than one \"segment_trigger\" in one branch", 3},
        {"state ST1:\nbegin start_store;\nstop_store; end", "More than one start_store or stop_store in one branch", 3},
        {"state ST1:\nbegin\nif (f1) trigger;\nif (f2) trigger;\nend", "Expected a statement, found \"if\"", 4},
        {"state ST1:\nIf (f1) trigger;", "Unknown name \"If\"", 2},
        {"state ST1:\ngoto 12abc;", "Unknown name \"12abc\"", 2},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.flow);
        std::string message;
        int line = 0;
        EXPECT_FALSE(wend_check_state_flow(c.flow, sample_names(), &message, &line));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(line, c.line);
    }
}

// A name or number of 1 MB, typed or pasted, is quoted by the rule: its start and its length.
TEST(StateFlowChecker, AMegabyteNameOrNumberIsQuotedShort)
{
    // One letter and 2^20 - 1 more give 1048576 characters. The quoted form keeps the first 40,
    // here the "n" and 39 times "x", followed by an ellipsis and the full length.
    const std::string name = "n" + std::string((1 << 20) - 1, 'x');
    const std::string digits(1 << 20, '9');
    const std::string quoted = "\"n" + std::string(39, 'x') + "\u2026\" (1048576 characters)";
    const std::string number = std::string(40, '9') + "\u2026 (1048576 characters)";
    WEND_STATE_FLOW_NAMES names = sample_names();
    // As a counter of 8 bits the long name is known to the checker. That leads to messages such as
    // "is not a state", and its limit is 255, instead of stopping at an unknown name.
    names.counters.push_back({name, 8, 0});
    // The unknown name swaps the first letter for "m", so its expected text reuses the quoted form
    // from its third character on. Digits with an "x" after them are read as a name, one character
    // longer than the number, hence 1048577.
    const struct {
        std::string flow;
        std::string message;
    } cases[] = {
        {"state ST1:\ngoto " + name + ";", quoted + " is not a state"},
        {"state ST1:\ngoto m" + name.substr(1) + ";", "Unknown name \"m" + quoted.substr(2)},
        {"state " + name + ":\ntrigger;\nstate " + name + ":\ntrigger;", "Duplicate state name " + quoted},
        {"state ST1:\ngoto " + digits + "x;", "Unknown name \"" + std::string(40, '9') + "\u2026\" (1048577 characters)"},
        {"state ST1:\nif (c1 > " + digits + ") trigger;", "Value " + number + " is beyond counter \"c1\" (at most 255)"},
        {"state ST1:\nif (" + name + " > 256) trigger;", "Value 256 is beyond counter " + quoted + " (at most 255)"},
        {"state ST1:\nif (" + name + ") trigger;", "Missing comparison after counter " + quoted},
        {"state ST1:\nset " + name + ";", quoted + " is not a flag"},
        {"state ST1:\n" + name, "Expected a statement, found " + quoted},
        {"state ST1:\nincrement " + name + "\ntrigger;", "Missing \";\" after " + quoted},
    };
    for (const auto& c : cases) {
        // The message is traced rather than the flow, which would put a megabyte of text into the
        // output of a failure.
        SCOPED_TRACE(c.message);
        std::string message;
        int line = 0;
        EXPECT_FALSE(wend_check_state_flow(c.flow, names, &message, &line));
        EXPECT_EQ(message, c.message);
    }
}

TEST(StateFlowChecker, DeepNestingIsAMessageNotACrash)
{
    // Both openers are tried because a bracket and a negation each nest a condition. None of the
    // 100000 is closed, so the depth limit has to act before the missing brackets are noticed, and
    // before recursion could use up the stack.
    for (const char* opener : {"(", "!"}) {
        std::string flow = "state ST1:\nif (";
        for (int i = 0; i < 100000; ++i)
            flow += opener;
        std::string message;
        int line = 0;
        EXPECT_FALSE(wend_check_state_flow(flow, sample_names(), &message, &line));
        EXPECT_EQ(message, "Conditions nested too deeply");
        EXPECT_EQ(line, 2);
    }
}

TEST(StateFlowChecker, InitialValueBeyondItsCounterIsReported)
{
    WEND_STATE_FLOW_NAMES names = sample_names();
    names.counters[0].initial_value = 256;
    std::string message;
    int line = 0;
    EXPECT_FALSE(wend_check_state_flow("state ST1:\ntrigger;", names, &message, &line));
    EXPECT_EQ(message, "Initial value 256 is beyond counter \"c1\" (at most 255)");
    EXPECT_EQ(line, 1);
}

TEST(StateFlowResources, RefusesCountsWidthsAndNamesTheFlowCannotUse)
{
    WEND_DATA_STATE_FLOW_RESOURCES r;
    // A negative count and 21 are both refused, and flags and counters are each checked. Default
    // names count from 1, so index 1 is "f2".
    EXPECT_FALSE(r.set_flag_count(-1));
    EXPECT_FALSE(r.set_flag_count(21));
    EXPECT_FALSE(r.set_counter_count(21));
    ASSERT_TRUE(r.set_flag_count(2));
    ASSERT_TRUE(r.set_counter_count(2));
    EXPECT_EQ(r.get_flag(1)->name, "f2");
    EXPECT_EQ(r.get_counter(0)->name, "c1");
    // The names fail for different reasons: empty, a digit in front, a space or hyphen, already
    // taken, or a word of the flow language. Flags and counters share one set of names, so "c1" is
    // refused for a flag as well. Language words are refused in any case, although the checker
    // itself is stricter about how most are written.
    for (const char* bad : {"", "2x", "a b", "f2", "c1", "x-y", "state", "STATE", "State", "goto", "If", "ELSE",
                            "trigger", "Segment_Trigger", "begin", "End", "set", "clear", "reset", "increment",
                            "decrement", "start_store", "Stop_Store"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(r.set_flag_name(0, bad));
        EXPECT_FALSE(r.set_counter_name(1, bad));
    }
    EXPECT_TRUE(r.set_flag_name(0, "f1"));  // its own name again
    EXPECT_TRUE(r.set_flag_name(0, "armed_2"));
    EXPECT_TRUE(r.set_counter_name(0, "states"));  // only whole words are taken
    // Widths 0 and 33 are refused while 32 is accepted, so 32 is the upper limit.
    EXPECT_FALSE(r.set_counter_width(0, 0));
    EXPECT_FALSE(r.set_counter_width(0, 33));
    EXPECT_TRUE(r.set_counter_width(0, 32));
    EXPECT_FALSE(r.set_flag_initial_value(0, 2));
    EXPECT_FALSE(r.set_configurable_options(16));
    // A new flag skips a default name that is taken.
    ASSERT_TRUE(r.set_flag_name(1, "f3"));
    ASSERT_TRUE(r.set_flag_count(3));
    // By position this flag would be "f3", but the flag at index 1 has just taken that name, so
    // the next free number is used.
    EXPECT_EQ(r.get_flag(2)->name, "f4");
}

// Each test starts with a fresh session with one instance and its trigger. If an ASSERT in SetUp
// fails, GoogleTest skips the test body, so the two pointers are set whenever a test runs.
class StateFlowTrigger : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.create_session(path("flow.lmq").c_str()));
        instance = session.get_instance_at(0);
        trigger = session.get_trigger_at(0);
    }
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }

    // The folder is declared before the session so that it is destroyed after it. The two pointers
    // below refer to objects reached through the session and are valid no longer than it is.
    QTemporaryDir dir;
    WEND_TX_SESSION session{new TEST_OBJECT, true};
    WEND_TX_INSTANCE* instance = nullptr;
    WEND_TX_TRIGGER* trigger = nullptr;
};

TEST_F(StateFlowTrigger, SettersAreUndoableAndARefusedPartChangesNothing)
{
    // Two separate brackets make two undo steps: first the counts, then the properties. The undo
    // and redo calls at the end rely on this split.
    ASSERT_TRUE(instance->begin_action());
    ASSERT_TRUE(trigger->set_flag_count(1));
    ASSERT_TRUE(trigger->set_counter_count(1));
    ASSERT_TRUE(instance->end_action());
    ASSERT_TRUE(instance->begin_action());
    // The initial value 9 fits into the new width of 4 bits, which reaches 15. The setters take
    // pointers, and the getters write back through the same kind of pointer.
    int value = 1, width = 4;
    unsigned initial = 9;
    ASSERT_TRUE(trigger->set_flag_properties(0, "armed", &value));
    ASSERT_TRUE(trigger->set_counter_properties(0, "hits", &width, &initial));
    ASSERT_TRUE(trigger->set_configurable(8, true));
    ASSERT_TRUE(instance->end_action());
    // The new name would be fine by itself, but the width of 40 is over the limit of 32. The call
    // must be refused as a whole, so the name stays "hits".
    int bad_width = 40;
    EXPECT_FALSE(trigger->set_counter_properties(0, "renamed", &bad_width, nullptr));
    EXPECT_STREQ(trigger->get_counter_name(0, &width, &initial), "hits");
    EXPECT_EQ(width, 4);
    EXPECT_EQ(initial, 9u);
    EXPECT_STREQ(trigger->get_flag_name(0, &value), "armed");
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(trigger->is_configurable(8));
    EXPECT_FALSE(trigger->is_configurable(4));
    EXPECT_EQ(trigger->get_flag_name(1, nullptr), nullptr);

    // The refused call has left no step of its own, so the first undo takes back the second
    // bracket and the flag has its default name and value again.
    ASSERT_TRUE(instance->undo());
    EXPECT_STREQ(trigger->get_flag_name(0, &value), "f1");
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(trigger->is_configurable(8));
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(trigger->get_flag_count(), 0);
    EXPECT_EQ(trigger->get_counter_count(), 0);
    ASSERT_TRUE(instance->redo());
    ASSERT_TRUE(instance->redo());
    EXPECT_STREQ(trigger->get_counter_name(0, nullptr, nullptr), "hits");
    EXPECT_TRUE(trigger->is_configurable(8));
}

TEST_F(StateFlowTrigger, ChecksTheStoredFlowAgainstItsNames)
{
    ASSERT_TRUE(trigger->set_counter_count(1));
    auto* machine = static_cast<TEST_OBJECT*>(trigger->get_state_machine_object());
    ASSERT_NE(machine, nullptr);
    machine->attributes = {{"state_machine_flow_expression", "state ST1:\nif (c1 > 3 && condition1) trigger;"}};
    std::string message;
    int line = 0;
    EXPECT_TRUE(trigger->check_state_machine(message, line)) << message;
    machine->attributes = {{"state_machine_flow_expression", "state ST1:\n\nif (condition2) trigger;"}};
    EXPECT_FALSE(trigger->check_state_machine(message, line));
    EXPECT_EQ(message, "Unknown name \"condition2\"");
    EXPECT_EQ(line, 3);
}

TEST_F(StateFlowTrigger, FlagsCountersOptionsAndLogValuesSurviveASave)
{
    ASSERT_TRUE(trigger->set_flag_count(2));
    ASSERT_TRUE(trigger->set_counter_count(1));
    int one = 1, width = 32;
    // This is 2^32 - 1, the largest value a counter of 32 bits can hold. It does not fit a signed
    // int, so a signed conversion on the way through the file would show.
    unsigned big = 4294967295u;
    ASSERT_TRUE(trigger->set_flag_properties(1, "ready", &one));
    ASSERT_TRUE(trigger->set_counter_properties(0, "hits", &width, &big));
    // Two options are switched on in one call by joining their bits.
    ASSERT_TRUE(trigger->set_configurable(1 | 4, true));
    WEND_DATA_LOG* log = trigger->get_data_trigger()->create_log("log_1");
    ASSERT_NE(log, nullptr);
    log->set_state_value(3);
    log->set_flag_values({true, false});
    // Values recorded in a log are signed, unlike a counter's initial value, so a negative one has
    // to come back unchanged.
    log->set_counter_values({-7});
    // This log gets no flow values. After reopening it must answer -1 for the state and no flags,
    // so that "not recorded" stays different from state 0.
    WEND_DATA_LOG* empty_log = trigger->get_data_trigger()->create_log("log_2");
    ASSERT_NE(empty_log, nullptr);
    ASSERT_TRUE(session.save_session(path("saved.lmq").c_str())) << session.get_last_error();

    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    ASSERT_TRUE(reopened.open_session(path("saved.lmq").c_str())) << reopened.get_last_error();
    const WEND_DATA_TRIGGER* data = reopened.get_trigger_at(0)->get_data_trigger();
    EXPECT_TRUE(data->get_state_flow_resources() == trigger->get_data_trigger()->get_state_flow_resources());
    const WEND_DATA_LOG* read = data->get_log_at(0);
    EXPECT_EQ(read->get_state_value(), 3);
    EXPECT_EQ(read->get_flag_values(), (std::vector<bool>{true, false}));
    EXPECT_EQ(read->get_counter_values(), (std::vector<int>{-7}));
    EXPECT_EQ(data->get_log_at(1)->get_state_value(), -1);
    EXPECT_EQ(data->get_log_at(1)->get_number_flags(), 0);
    // An index beyond the recorded values answers false for a flag and 0 for a counter.
    EXPECT_FALSE(read->get_flag_value(5));
    EXPECT_EQ(read->get_counter_value(-1), 0);
}

TEST_F(StateFlowTrigger, AFileWithAFlagNameTheFlowCannotUseIsRefused)
{
    ASSERT_TRUE(trigger->set_flag_count(1));
    ASSERT_TRUE(session.save_session(path("good.lmq").c_str()));
    QByteArray bytes = read_all(QString::fromStdString(path("good.lmq")));
    // If the attribute were written differently, the replacement below would change nothing and
    // the test would open a good file, so its spelling is checked first.
    ASSERT_TRUE(bytes.contains("name=\"f1\""));
    // The edit leaves the XML well formed, so the refusal has to come from the check of the name
    // and not from the parser.
    bytes.replace("name=\"f1\"", "name=\"f 1\"");
    ASSERT_TRUE(write_all(QString::fromStdString(path("bad.lmq")), bytes));
    WEND_TX_SESSION reopened(new TEST_OBJECT, true);
    EXPECT_FALSE(reopened.open_session(path("bad.lmq").c_str()));
    EXPECT_NE(reopened.get_last_error().find("flag name \"f 1\""), std::string::npos) << reopened.get_last_error();
}

} // namespace
