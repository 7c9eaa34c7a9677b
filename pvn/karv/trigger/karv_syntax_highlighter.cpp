#include "trigger/karv_syntax_highlighter.h"

#include <QTextCharFormat>

#include "trigger/karv_state_flow_highlight.h"

KARV_SYNTAX_HIGHLIGHTER::KARV_SYNTAX_HIGHLIGHTER(QTextDocument* document, KARV_TX_MANAGER* manager, int instance)
    : QSyntaxHighlighter(document), m_tx_manager(manager), m_instance(instance)
{
}

void KARV_SYNTAX_HIGHLIGHTER::highlightBlock(const QString& text)
{
    const KARV_HIGHLIGHT_CONTEXT context = karv_get_highlight_context(m_tx_manager, m_instance);
    for (const KARV_HIGHLIGHT_RANGE& range : karv_highlight_ranges(text, context)) {
        QTextCharFormat format;
        format.setForeground(QBrush(range.colour, Qt::SolidPattern));
        format.setFontUnderline(range.underline);
        setFormat(range.start, range.length, format);
    }
}
