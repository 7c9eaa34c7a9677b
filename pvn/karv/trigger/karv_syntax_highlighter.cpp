/*
 * Colours the text block by block for the current highlight context and keeps track of whether the
 * whole document was coloured for one and the same context. highlightBlock maintains that record
 * as Qt calls it, and refresh relies on it to skip needless work.
 */
#include "trigger/karv_syntax_highlighter.h"

#include <QTextBlock>
#include <QTextCharFormat>

KARV_SYNTAX_HIGHLIGHTER::KARV_SYNTAX_HIGHLIGHTER(QTextDocument* document, KARV_TX_MANAGER* manager, int instance)
    : QSyntaxHighlighter(document), m_tx_manager(manager), m_instance(instance)
{
}

void KARV_SYNTAX_HIGHLIGHTER::refresh()
{
    if (!m_uniform || !(m_context == karv_get_highlight_context(m_tx_manager, m_instance))) {
        rehighlight();
    }
}

void KARV_SYNTAX_HIGHLIGHTER::highlightBlock(const QString& text)
{
    const KARV_HIGHLIGHT_CONTEXT context = karv_get_highlight_context(m_tx_manager, m_instance);
    // A pass over every line from the first, all for the same, makes the text uniform again;
    // any line highlighted for something else breaks it.
    const int line = currentBlock().blockNumber();
    if (line == 0) {
        m_pass_context = context;
        m_pass_next = 1;
    } else if (line == m_pass_next && context == m_pass_context) {
        ++m_pass_next;
    } else {
        m_pass_next = -1;
    }
    if (!(context == m_context)) {
        m_uniform = false;
    }
    if (m_pass_next > 0 && !currentBlock().next().isValid()) {
        m_context = m_pass_context;
        m_uniform = true;
    }
    for (const KARV_HIGHLIGHT_RANGE& range : karv_highlight_ranges(text, context)) {
        QTextCharFormat format;
        format.setForeground(QBrush(range.colour, Qt::SolidPattern));
        format.setFontUnderline(range.underline);
        setFormat(range.start, range.length, format);
    }
}
