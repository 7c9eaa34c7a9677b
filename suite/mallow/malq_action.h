// Framework actions by id: every menu and tool-bar entry of the suite is made here.
#pragma once

#include <QString>

class QAction;
class QObject;

// Ids of the framework's actions. The type is open: any int id can be asked for,
// the named ones are those the editor refers to by name.
enum MALQ_ACTION_ENUM : int {
    MALQ_ACTION_APPEND_OBJECT = 7,
    MALQ_ACTION_ARRANGE_ALL_OBJECTS = 8,
    MALQ_ACTION_COLLAPSE_OBJECT = 9,
    MALQ_ACTION_DETACH_OBJECT = 10,
    MALQ_ACTION_EXPAND_OBJECT = 11,
    MALQ_ACTION_INSERT_OBJECT = 12,
    MALQ_ACTION_MOVE_OBJECT_DOWN = 13,
    MALQ_ACTION_MOVE_OBJECT_UP = 14,
    MALQ_ACTION_OBJECT_PROPERTIES = 15,
    MALQ_ACTION_REMOVE_OBJECT = 16,
    MALQ_ACTION_AUTO_LOGGING = 114,
    MALQ_ACTION_SAVE_TO_LOG = 117,
    MALQ_ACTION_REDO = 459,
    MALQ_ACTION_CENTER_ON_TRIGGER_WINDOW = 506,
    MALQ_ACTION_START_COMPILATION = 507,
    MALQ_ACTION_START_FAST_RECOMPILATION = 508,
    MALQ_ACTION_RECOMPILE = 509,
    MALQ_ACTION_SELECT_ALL = 513,
    MALQ_ACTION_UNDO = 694,
    MALQ_ACTION_DATA_LOG_PANE = 698,
    MALQ_ACTION_HIERARCHY_PANE = 700,
    MALQ_ACTION_INSTANCE_PANE = 701,
    MALQ_ACTION_JTAG_PANE = 702,
    MALQ_ACTION_CONFIG_PANE = 705,
    MALQ_ACTION_CENTER_ON_TRIGGER = 708,
    MALQ_ACTION_FIT_IN_WINDOW = 728,
    MALQ_ACTION_ZOOM_IN = 729,
    MALQ_ACTION_ZOOM_OUT = 730,
};

// A new action with the framework's text and checkability for the id, owned by parent
// (or by the caller when parent is null). Never null; an unknown id gets a generic text.
QAction* malq_create_action(MALQ_ACTION_ENUM id, QObject* parent);

// The framework's text of an action id ("Action <id>" for an id it does not know).
QString malq_get_action_text(MALQ_ACTION_ENUM id);
