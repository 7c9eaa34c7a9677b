/*
 * Converts a line number of the whole flow text into a state and a line within it, and words the
 * error for display. The mapping walks the bodies and adds up the lines each state takes in the
 * canonical layout.
 */
#include "trigger/karv_state_machine_error.h"

#include "trigger/karv_state_machine_object.h"

void karv_map_state_machine_line(const QStringList& bodies, int line, int* state, int* line_in_state)
{
    *state = 0;
    *line_in_state = 0;
    if (line < 1 || bodies.isEmpty()) {
        return;
    }
    int header = 1;
    for (int i = 0; i < bodies.size(); ++i) {
        const QString body = bodies.at(i).trimmed();
        const int body_lines = body.isEmpty() ? 1 : body.count(QLatin1Char('\n')) + 1;
        const int next_header = header + body_lines + 2;
        if (line < next_header || i == bodies.size() - 1) {
            *state = i;
            *line_in_state = line - header;
            return;
        }
        header = next_header;
    }
}

void karv_map_state_machine_line(const KARV_STATE_MACHINE_OBJECT* machine, int line, int* state, int* line_in_state)
{
    QStringList bodies;
    const int count = machine ? machine->get_state_count() : 1;
    for (int i = 0; i < count; ++i) {
        QString body;
        if (machine) {
            machine->get_state_text(i, &body);
        }
        bodies.append(body);
    }
    karv_map_state_machine_line(bodies, line, state, line_in_state);
}

QString karv_state_machine_error_text(const KARV_STATE_MACHINE_ERROR& error, bool all_states)
{
    if (!error.has_error) {
        return QString();
    }
    if (all_states) {
        // The multi-argument arg() replaces all places in one pass, so a "%2" inside the message
        // stays as it is.
        return QStringLiteral("%1 (line %2)").arg(error.message, QString::number(error.line));
    }
    return QStringLiteral("%1 (State %2, line %3)")
        .arg(error.message, QString::number(error.state + 1), QString::number(error.line_in_state));
}
