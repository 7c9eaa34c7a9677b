// The result of a state-flow check, with the line mapped onto the states, and how the state
// pane words it.
#pragma once

#include <QString>
#include <QStringList>

class KARV_STATE_MACHINE_OBJECT;

struct KARV_STATE_MACHINE_ERROR {
    bool has_error = false;
    QString message;
    int line = 0;           // 1-based, in the whole flow text
    int state = 0;          // 0-based
    int line_in_state = 0;  // 0 the header, 1 the first body line
};

// Maps a line of the canonical layout onto a state: each state is its header, its trimmed
// body (an empty body is the one line "trigger;") and one blank line. A line before the first
// gives state 0, line 0; a line past the end falls in the last state.
void karv_map_state_machine_line(const QStringList& bodies, int line, int* state, int* line_in_state);
// The same over the stored bodies of the flow's states (one default state without a flow).
void karv_map_state_machine_line(const KARV_STATE_MACHINE_OBJECT* machine, int line, int* state, int* line_in_state);
// "" without error; else "%1 (line %2)" for the all-states editor and
// "%1 (State %2, line %3)" for one editor per state.
QString karv_state_machine_error_text(const KARV_STATE_MACHINE_ERROR& error, bool all_states);
