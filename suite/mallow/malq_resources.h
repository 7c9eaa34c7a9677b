// The framework's paint resources by number: colours, brushes, pens, icons and cursors.
// Each number gives one resource of its kind that no other number gives.
#pragma once

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPen>

enum MALQ_ICON_ENUM : int {
    MALQ_ICON_RUN_REPEATEDLY = 10,
    MALQ_ICON_CLOSE_PANE = 36,
    // Items of the data log pane; the odd partner marks the current one.
    MALQ_ICON_LOG_INSTANCE = 55,
    MALQ_ICON_LOG = 56,
    MALQ_ICON_LOG_CURRENT = 57,
    MALQ_ICON_SIGNAL_SET = 60,
    MALQ_ICON_SIGNAL_SET_CURRENT = 61,
    MALQ_ICON_TRIGGER = 62,
    MALQ_ICON_TRIGGER_CURRENT = 63,
    MALQ_ICON_SAVE_TO_LOG = 550,
    // Attaches a programming file to the session.
    MALQ_ICON_ATTACH_GLM = 100,
    MALQ_ICON_HIERARCHY_LEVEL = 258,
    MALQ_ICON_INPUT_PORT = 273,
    MALQ_ICON_INSTANCE = 274,
    MALQ_ICON_INSTANCE_ACTIVE = 275,
    MALQ_ICON_STATE_BASED = 317,
    // Conditions, storage-qualifier types and trigger positions of the configuration panel.
    MALQ_ICON_DONT_CARE = 691,
    MALQ_ICON_EITHER_EDGE = 692,
    MALQ_ICON_FALLING_EDGE = 693,
    MALQ_ICON_HIGH = 694,
    MALQ_ICON_LOW = 695,
    MALQ_ICON_RISING_EDGE = 696,
    MALQ_ICON_ACTIVE_HIGH = 697,
    MALQ_ICON_ACTIVE_LOW = 698,
    MALQ_ICON_CENTER_TRIGGER = 699,
    MALQ_ICON_START_STOP = 700,
    MALQ_ICON_POST_TRIGGER = 701,
    MALQ_ICON_PRE_TRIGGER = 702,
    MALQ_ICON_READ_DATA = 508,
    MALQ_ICON_RUN = 536,
    MALQ_ICON_STOP = 633,
    // Icons of the shell's own actions.
    MALQ_ICON_NEW = 900,
    MALQ_ICON_OPEN = 901,
    MALQ_ICON_SAVE = 902,
    MALQ_ICON_PRINT = 903,
    MALQ_ICON_UNDO = 904,
    MALQ_ICON_REDO = 905,
    MALQ_ICON_CUT = 906,
    MALQ_ICON_COPY = 907,
    MALQ_ICON_PASTE = 908,
    MALQ_ICON_DELETE = 909,
    MALQ_ICON_FIND = 910,
    MALQ_ICON_HELP = 911,
    MALQ_ICON_MESSAGES = 912,
    MALQ_ICON_ATTACH = 913,
    MALQ_ICON_DETACH = 914,
    MALQ_ICON_COMPILE = 915,
    MALQ_ICON_RECOMPILE = 916,
    MALQ_ICON_CENTER = 917,
};

enum MALQ_CURSOR_ENUM : int {
    MALQ_CURSOR_ZOOM_IN = 1,
    MALQ_CURSOR_ZOOM_OUT = 2,
};

class MALQ_COLOR : public QColor {
public:
    explicit MALQ_COLOR(int id);
};

class MALQ_BRUSH : public QBrush {
public:
    explicit MALQ_BRUSH(int id);
};

class MALQ_PEN : public QPen {
public:
    explicit MALQ_PEN(int id);
};

class MALQ_FONT : public QFont {
public:
    explicit MALQ_FONT(int id);
};

// Made once per number and kept for the process. Numbers 371 to 454 are the advanced
// trigger canvas's pictures: object bodies, selection frames and collapse boxes. A body shows
// its operator's symbol or word and is drawn at the pixels the painter's scale gives it, so
// it stays sharp at every zoom and in print.

QIcon malq_get_icon(MALQ_ICON_ENUM id);
// Numbers without a cursor of their own give the arrow.
QCursor malq_get_cursor(MALQ_CURSOR_ENUM id);
