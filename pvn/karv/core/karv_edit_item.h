// The Edit menu's items the window hands to the pane that has the keyboard focus: each
// command's action and key, kept here once for the window and the panes that take them.
#pragma once

#include <QKeySequence>

#include "malq_action.h"

enum KARV_EDIT_COMMAND : int {
    KARV_EDIT_CUT,
    KARV_EDIT_COPY,
    KARV_EDIT_PASTE,
    KARV_EDIT_DELETE,
    KARV_EDIT_SELECT_ALL,
    KARV_EDIT_FIND,
    KARV_EDIT_FIND_NEXT,
    KARV_EDIT_COMMAND_COUNT
};

struct KARV_EDIT_ITEM {
    KARV_EDIT_COMMAND command;
    MALQ_ACTION_ENUM action;
    // The usual key; Find Next has the user's own instead.
    QKeySequence::StandardKey key;
    // The item shows its key where the focused pane takes the command.
    bool pane_key;
    // A detached window gives the item its key window-wide.
    bool window_key;
};

constexpr KARV_EDIT_ITEM KARV_EDIT_ITEMS[] = {
    {KARV_EDIT_CUT, MALQ_ACTION_CUT, QKeySequence::Cut, true, false},
    {KARV_EDIT_COPY, MALQ_ACTION_COPY, QKeySequence::Copy, true, false},
    {KARV_EDIT_PASTE, MALQ_ACTION_PASTE, QKeySequence::Paste, true, false},
    {KARV_EDIT_DELETE, MALQ_ACTION_DELETE, QKeySequence::Delete, true, true},
    {KARV_EDIT_SELECT_ALL, MALQ_ACTION_SELECT_ALL, QKeySequence::SelectAll, true, true},
    {KARV_EDIT_FIND, MALQ_ACTION_FIND, QKeySequence::Find, false, true},
    {KARV_EDIT_FIND_NEXT, MALQ_ACTION_FIND_NEXT, QKeySequence::UnknownKey, false, true},
};

constexpr bool karv_edit_items_in_order()
{
    int row = 0;
    for (const KARV_EDIT_ITEM& item : KARV_EDIT_ITEMS) {
        if (item.command != row++) {
            return false;
        }
    }
    return row == KARV_EDIT_COMMAND_COUNT;
}
static_assert(karv_edit_items_in_order(), "one row per Edit command, in the commands' order");

constexpr const KARV_EDIT_ITEM& karv_edit_item(KARV_EDIT_COMMAND command)
{
    return KARV_EDIT_ITEMS[command];
}
