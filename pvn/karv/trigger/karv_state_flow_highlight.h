// The highlighting rules of the state-flow text as a pure function: colour ranges, with an
// underline on the words a click may change.
#pragma once

#include <QColor>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QVector>

#include "trigger/karv_state_flow_names.h"

class KARV_TX_MANAGER;

struct KARV_HIGHLIGHT_RANGE {
    int start = 0;
    int length = 0;
    QColor colour;
    bool underline = false;
    bool operator==(const KARV_HIGHLIGHT_RANGE& o) const
    {
        return start == o.start && length == o.length && colour == o.colour && underline == o.underline;
    }
};

// What the rules depend on: the names, the two read-only situations and the options that
// stay configurable at runtime (bits 1, 2, 4, 8).
struct KARV_HIGHLIGHT_CONTEXT {
    KARV_STATE_FLOW_NAMES names;
    bool locked = false;
    bool power_up = false;
    int configurable = 0;
    bool operator==(const KARV_HIGHLIGHT_CONTEXT& o) const
    {
        return names == o.names && locked == o.locked && power_up == o.power_up && configurable == o.configurable;
    }
};

// The rules compiled once for a context; ranges() may then run for every line.
class KARV_HIGHLIGHT_RULES {
public:
    explicit KARV_HIGHLIGHT_RULES(const KARV_HIGHLIGHT_CONTEXT& context);
    // Ranges in the order they apply: a later range overrides an earlier one where they overlap.
    QVector<KARV_HIGHLIGHT_RANGE> ranges(const QString& block) const;

private:
    // Word rules over plain-word names and the fixed rules run as scans of the line's words
    // and characters (a keystroke re-highlights every line); other names fall back to a pattern.
    enum KIND { WORDS, NUMBERS, STATE_HEADER, COMPARISON, LOGICAL, PATTERN };
    struct RULE {
        KIND kind;
        QSet<QString> words;
        QRegularExpression pattern;
        QColor colour;
        bool underline;
    };
    void add_words(const QStringList& words, const QString& pattern, QColor colour, bool underline);
    void add(KIND kind, QColor colour, bool underline);
    QVector<RULE> m_rules;
};

QVector<KARV_HIGHLIGHT_RANGE> karv_highlight_ranges(const QString& block, const KARV_HIGHLIGHT_CONTEXT& context);
// The two read-only situations of the state-flow panes: a window whose lock mode is not 0,
// and the active instance showing its power-up trigger.
bool karv_state_flow_is_locked(const KARV_TX_MANAGER* manager);
bool karv_state_flow_is_power_up_view(const KARV_TX_MANAGER* manager);
// Whether the instance (-1 the current one) has a state-flow object to show; a session
// made without the editor's tree objects has none.
bool karv_has_state_flow(const KARV_TX_MANAGER* manager, int instance);
// Whether the state-flow panes of the instance (-1 the current one) may change the flow, its
// state count and its resources: lock mode 0 outside the power-up view and no acquisition
// running. A pane of an instance that is not the active one refuses too, since the
// manager's setters write to the active instance.
bool karv_may_edit_state_flow(const KARV_TX_MANAGER* manager, int instance);
// The context of an editor of the instance (-1 the current one).
KARV_HIGHLIGHT_CONTEXT karv_get_highlight_context(const KARV_TX_MANAGER* manager, int instance);
