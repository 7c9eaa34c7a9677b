// The state-machine object: split, unified text, store and restore, counts, and the mapping
// and wording of a check's error.
#include <gtest/gtest.h>

#include "trigger/karv_state_machine_error.h"
#include "trigger/karv_state_machine_object.h"

namespace {
// Drives the state machine's text object through its public calls and compares what comes back.
// Unified text goes in, is split into named bodies, and is handed back from a cache until a change
// of body or count makes the object rebuild it in one fixed layout. The store tests follow that
// text out to an attribute and back, and snapshots put back the count and the cached text
// together. The last two tests cover the free functions that turn a line number of the laid-out
// text into a state and a line within it, and then into the message shown.
struct STATE {
    const char* name;
    const char* body;
};

// The count is asserted first because it bounds the index into states; a mismatch returns from
// this helper only, and the calling test goes on.
void expect_states(KARV_STATE_MACHINE_OBJECT& machine, const std::vector<STATE>& states)
{
    ASSERT_EQ(machine.get_state_count(), static_cast<int>(states.size()));
    for (int i = 0; i < machine.get_state_count(); ++i) {
        QString name;
        QString body;
        machine.get_state_name(i, &name);
        machine.get_state_text(i, &body);
        EXPECT_EQ(name, QString::fromUtf8(states[i].name)) << i;
        EXPECT_EQ(body, QString::fromUtf8(states[i].body)) << i;
    }
}

TEST(StateMachineObject, ANewObjectHasOneDefaultStateThatTriggers)
{
    KARV_STATE_MACHINE_OBJECT machine;
    expect_states(machine, {{"ST1", ""}});
    EXPECT_EQ(machine.get_unified_text(), QStringLiteral("state ST1:\r\ntrigger;"));
    EXPECT_EQ(machine.get_state_type(0), 0);
}

TEST(StateMachineObject, SplitFindsWholeWordStatesInAnyCase)
{
    struct CASE {
        const char* text;
        std::vector<STATE> states;
    };
    // Names and bodies come back trimmed: "State  first  :" gives "first", and the blank lines
    // before the next header belong to no body. Text before the first header is dropped. A header
    // without a name, and a text without any header, both give the default name ST1.
    const CASE cases[] = {
        {"State  first  :\r\n  goto ST2; \r\n\r\nstate ST2 :trigger;", {{"first", "goto ST2;"}, {"ST2", "trigger;"}}},
        {"junk before\nstate A:\ntrigger;", {{"A", "trigger;"}}},
        {"state :\nset f1;", {{"ST1", "set f1;"}}},
        {"no header at all", {{"ST1", ""}}},
        // A name holding "state" neither cuts the flow nor loses text.
        {"state A:\nif (f_state && stateful) set my_state;\nstate B:\ntrigger;",
         {{"A", "if (f_state && stateful) set my_state;"}, {"B", "trigger;"}}},
        {"state A:\ntrigger;\nstate B\ntrigger;", {{"A", "trigger;"}}},  // no ":" ends the split
        {"STATE x:\ntrigger;\n\nsTaTe y:\n", {{"x", "trigger;"}, {"y", ""}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        KARV_STATE_MACHINE_OBJECT machine;
        machine.set_unified_text(QString::fromUtf8(c.text));
        expect_states(machine, c.states);
        EXPECT_EQ(machine.get_unified_text(), QString::fromUtf8(c.text));  // the cache keeps the text
    }
}

TEST(StateMachineObject, StoringABodyRebuildsTheCanonicalLayout)
{
    KARV_STATE_MACHINE_OBJECT machine;
    machine.set_unified_text(QStringLiteral("  state A:\n\n   goto B;\n\n\nstate B:\n"));
    // The body is trimmed on the way in, and the cached text is dropped. The rebuilt text has a
    // CRLF after each header, a blank line between states and no indent, and B's empty body is
    // written as "trigger;".
    machine.set_state_text(0, QStringLiteral("\n goto B; \n"));
    EXPECT_EQ(machine.get_unified_text(), QStringLiteral("state A:\r\ngoto B;\r\n\r\nstate B:\r\ntrigger;"));
    machine.set_state_name(1, QStringLiteral("C"));  // the cache stays
    EXPECT_EQ(machine.get_unified_text(), QStringLiteral("state A:\r\ngoto B;\r\n\r\nstate B:\r\ntrigger;"));
    machine.set_state_text(-1, QString());  // only clears the cache
    EXPECT_EQ(machine.get_unified_text(), QStringLiteral("state A:\r\ngoto B;\r\n\r\nstate C:\r\ntrigger;"));
}

TEST(StateMachineObject, LoweringAndRaisingTheCountBringsStatesBack)
{
    KARV_STATE_MACHINE_OBJECT machine;
    machine.set_unified_text(QStringLiteral("state A:\ngoto B;\nstate B:\ngoto C;\nstate C:\nset f1;"));
    machine.set_state_count(2);
    EXPECT_EQ(machine.get_unified_text(), QStringLiteral("state A:\r\ngoto B;\r\n\r\nstate B:\r\ngoto C;"));
    // Lowering the count only hides state C, so its name and body return with the third slot. The
    // fourth slot was never filled and gets a default name made from its position, ST4.
    machine.set_state_count(3);
    expect_states(machine, {{"A", "goto B;"}, {"B", "goto C;"}, {"C", "set f1;"}});
    machine.set_state_count(4);
    expect_states(machine, {{"A", "goto B;"}, {"B", "goto C;"}, {"C", "set f1;"}, {"ST4", ""}});
}

class PROBE : public KARV_STATE_MACHINE_OBJECT {
public:
    // Passes the collected name and value pairs out, so the test can compare the stored bytes
    // directly.
    std::vector<std::pair<std::string, std::string>> stored() { return collect_attributes(); }
};

TEST(StateMachineObject, StoreWritesLfAndUtf8AndRestoreGivesTheTextBack)
{
    PROBE machine;
    const QString text = QStringLiteral("state \u00e9t\u00e9:\r\ntrigger;\r\n\r\nstate B:\r\ngoto \u00e9t\u00e9;");
    machine.set_unified_text(text);
    const auto stored = machine.stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, KARV_STATE_MACHINE_OBJECT::FLOW_ATTRIBUTE);
    // Each CRLF is stored as a lone LF, and each accented letter becomes the two UTF-8 bytes C3
    // A9.
    EXPECT_EQ(stored[0].second, "state \xc3\xa9t\xc3\xa9:\ntrigger;\n\nstate B:\ngoto \xc3\xa9t\xc3\xa9;");

    KARV_STATE_MACHINE_OBJECT restored;
    restored.set_attribute("other", "state X:\ntrigger;");  // ignored
    restored.set_attribute(KARV_STATE_MACHINE_OBJECT::FLOW_ATTRIBUTE, stored[0].second.c_str());
    // Restoring does not bring the carriage returns back, so the texts match only once they are
    // removed from the original.
    EXPECT_EQ(restored.get_unified_text(), QString(text).remove(QLatin1Char('\r')));
    expect_states(restored, {{"\xc3\xa9t\xc3\xa9", "trigger;"}, {"B", "goto \xc3\xa9t\xc3\xa9;"}});
}

TEST(StateMachineObject, SnapshotsRestoreEverythingExactly)
{
    KARV_STATE_MACHINE_OBJECT machine;
    machine.set_unified_text(QStringLiteral("state A: trigger;  \nstate B: goto A;"));
    const KARV_STATE_MACHINE_OBJECT::SNAPSHOT before = machine.get_snapshot();
    machine.set_state_count(1);
    machine.set_state_name(3, QStringLiteral("Z"));
    EXPECT_FALSE(machine.get_snapshot() == before);
    machine.set_snapshot(before);
    EXPECT_TRUE(machine.get_snapshot() == before);
    // The exact spacing returns, trailing blanks included, so the snapshot must hold the cached
    // text; a rebuild from names and bodies would put each header on its own line.
    EXPECT_EQ(machine.get_unified_text(), QStringLiteral("state A: trigger;  \nstate B: goto A;"));
}

TEST(StateMachineError, MapsLinesOntoTheCheckedLayout)
{
    struct CASE {
        QStringList bodies;
        int line;
        int state;
        int line_in_state;
    };
    const QStringList three_lines = {QStringLiteral("a;\nb;\nc;"), QStringLiteral("trigger;")};
    const CASE cases[] = {
        {three_lines, 2, 0, 1},
        {three_lines, 6, 1, 0},
        {three_lines, 5, 0, 4},  // the blank line
        {three_lines, 7, 1, 1},
        {three_lines, 40, 1, 34},  // past the end: the last state
        {three_lines, 0, 0, 0},
        {three_lines, -3, 0, 0},
        // Bodies count as the check sees them: trimmed, an empty one is "trigger;".
        {{QString(), QStringLiteral("\n\n x;\n\n")}, 4, 1, 0},
        {{QString(), QStringLiteral("\n\n x;\n\n")}, 5, 1, 1},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.line);
        int state = -1;
        int line_in_state = -1;
        karv_map_state_machine_line(c.bodies, c.line, &state, &line_in_state);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(line_in_state, c.line_in_state);
    }
}

TEST(StateMachineError, WordsTheErrorForTheEditorShown)
{
    KARV_STATE_MACHINE_ERROR error;
    EXPECT_EQ(karv_state_machine_error_text(error, true), QString());
    error.has_error = true;
    error.message = QStringLiteral("Unknown name \"%1\"");  // placeholders in a message stay
    error.line = 6;
    error.state = 1;
    error.line_in_state = 0;
    EXPECT_EQ(karv_state_machine_error_text(error, true), QStringLiteral("Unknown name \"%1\" (line 6)"));
    EXPECT_EQ(karv_state_machine_error_text(error, false), QStringLiteral("Unknown name \"%1\" (State 2, line 0)"));
}
}  // namespace
