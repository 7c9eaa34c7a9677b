// Locating design objects in the suite's tools. No other tool runs beside this shell: each
// request is recorded (tests read it) and posted to the user as an information message.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "brask.h"

class MALQ_LOCATE_MENU;
class MSG_GEN_LOCATION_SCHEMA;
class MSG_LOCATION_SCHEMA;

// One locate request: a tool with the labels of its objects, or a design file and line with
// the names of the nodes to show there.
struct RILT_LOCATE_REQUEST {
    bool design_file = false;
    CLSID target = MAL_CLSID_NULL;
    QStringList labels;
    QString file;
    int line = 0;
};

// Enables the menu's tool entries: flag 2 when locating is possible, 0 when not.
void rilt_enable_locate_menu_actions(MALQ_LOCATE_MENU* menu, int flag);
// Asks the tool of the class id to show the schema's objects.
void rilt_locate(const CLSID& target, const MSG_GEN_LOCATION_SCHEMA& schema, bool silent = false);
// Asks for the design file at the location.
void rilt_locate_to_design_file(const MSG_LOCATION_SCHEMA& location, bool silent = false);

const QList<RILT_LOCATE_REQUEST>& rilt_get_locate_requests();
void rilt_clear_locate_requests();
