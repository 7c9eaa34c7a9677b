#include "trigger/karv_state.h"

void karv_mark_reached(KARV_STATE* state)
{
    // Depth first without recursion: a long chain of states cannot exhaust the stack.
    QList<KARV_STATE*> pending{state};
    while (!pending.isEmpty()) {
        KARV_STATE* record = pending.takeLast();
        if (record->reached) {
            continue;
        }
        record->reached = true;
        for (int i = record->successors.size() - 1; i >= 0; --i) {
            pending.append(record->successors.at(i));
        }
    }
}
