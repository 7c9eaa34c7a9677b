// Colours the state-flow text of an editor and underlines the words a click may change.
#pragma once

#include <QSyntaxHighlighter>

#include "trigger/karv_state_flow_highlight.h"

class QTextDocument;
class KARV_TX_MANAGER;

class KARV_SYNTAX_HIGHLIGHTER : public QSyntaxHighlighter {
    Q_OBJECT
public:
    KARV_SYNTAX_HIGHLIGHTER(QTextDocument* document, KARV_TX_MANAGER* manager, int instance);

    void set_instance(int instance) { m_instance = instance; }
    // Highlights the whole text again unless every line is highlighted for the names, modes
    // and options as they are now: a text shown again costs nothing of its length.
    void refresh();

protected:
    // Names, modes and options are read afresh for every block.
    void highlightBlock(const QString& text) override;

private:
    KARV_TX_MANAGER* m_tx_manager;
    int m_instance;
    // What every line was highlighted for, while m_uniform holds.
    KARV_HIGHLIGHT_CONTEXT m_context;
    bool m_uniform = false;
    // The pass under way: what its first line was highlighted for and the line it reaches next
    // (-1 once a line out of turn or for something else broke it).
    KARV_HIGHLIGHT_CONTEXT m_pass_context;
    int m_pass_next = -1;
};
