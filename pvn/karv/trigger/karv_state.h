// One box of the state diagram: "Start" or a state, with the boxes its gotos lead to.
#pragma once

#include <QList>
#include <QMetaType>

class QListWidgetItem;

struct KARV_STATE {
    bool reached = false;
    bool current = false;
    QList<KARV_STATE*> successors;  // duplicates allowed, one per goto
    QListWidgetItem* item = nullptr;
};

Q_DECLARE_METATYPE(KARV_STATE*)

// Marks the record and everything reachable from it; a record already reached stops the walk.
void karv_mark_reached(KARV_STATE* state);
