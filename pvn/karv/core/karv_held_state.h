// What the panes of an instance's page show the user that the session does not keep: the
// layout takes it from the panes before they are deleted and gives it to those it builds for
// the same instance, so a page comes back as the user left it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>
#include <memory>

class QScrollBar;

// A configuration field the user typed into and has not handed over, with what the session
// held when the typing began: a session that holds anything else since (an Undo, a script,
// another pane) wins over the typing.
struct KARV_HELD_FIELD {
    int field = -1;  // the pane's own numbering of its fields
    QString text;
    int cursor = 0;
    QString session_text;
};

struct KARV_HELD_STATE {
    // The state-flow pane: its editors by state index (-1: all states in one), for the
    // display mode they were made in, and its scroll. Each editor is held whole, out of its
    // pane: its document keeps its text, undo history, cursor, scroll, layout and
    // highlighting, so that showing it again costs nothing of its length.
    bool flow_held = false;
    bool flow_unified = false;
    std::map<int, std::unique_ptr<QWidget>> editors;
    int flow_scroll = 0;
    // The configuration pane.
    int config_scroll = 0;
    QList<KARV_HELD_FIELD> fields;
    // The hierarchy pane (its expansion is the session's): the chosen level's path and scroll.
    QStringList hierarchy_current;
    int hierarchy_scroll = 0;
    // The Data Log pane: the chosen items' paths, the current one's and the scroll.
    bool log_held = false;
    QList<QStringList> log_selected;
    QStringList log_current;
    int log_scroll = 0;
    QStringList log_revealed;
};

// Sets the bar to value now or, on a pane not laid out yet, once its range holds it; a
// user's scrolling first drops the wish.
void karv_restore_scroll_value(QScrollBar* bar, int value);
