// Colours the state-flow text of an editor and underlines the words a click may change.
#pragma once

#include <QSyntaxHighlighter>

class QTextDocument;
class KARV_TX_MANAGER;

class KARV_SYNTAX_HIGHLIGHTER : public QSyntaxHighlighter {
    Q_OBJECT
public:
    KARV_SYNTAX_HIGHLIGHTER(QTextDocument* document, KARV_TX_MANAGER* manager, int instance);

protected:
    // Names, modes and options are read afresh for every block.
    void highlightBlock(const QString& text) override;

private:
    KARV_TX_MANAGER* m_tx_manager;
    int m_instance;
};
