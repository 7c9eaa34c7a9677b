// Find and Find Next in the state-flow editor's text.
#include <QApplication>
#include <QInputDialog>
#include <QTextCursor>
#include <QTextDocument>

#include "core/karv_msg.h"
#include "trigger/karv_state_text_edit.h"

namespace {
// One text for every state-flow editor: Find Next in another state's editor goes on with it.
QString& last_find_text()
{
    static QString text;
    return text;
}
}  // namespace

void KARV_STATE_TEXT_EDIT::on_edit_find()
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Find"));
    dialog.setLabelText(QStringLiteral("Find what:"));
    dialog.setTextValue(last_find_text());
    if (dialog.exec() != QDialog::Accepted || dialog.textValue().isEmpty()) {
        return;
    }
    last_find_text() = dialog.textValue();
    on_edit_find_next();
}

void KARV_STATE_TEXT_EDIT::on_edit_find_next()
{
    const QString text = last_find_text();
    if (text.isEmpty()) {
        on_edit_find();
        return;
    }
    if (find(text)) {
        return;
    }
    // Nowhere in the text: nothing to go on to.
    if (document()->find(text).isNull()) {
        QApplication::beep();
        return;
    }
    if (karv_prompt_and_delete(new_YNKARV_END_OF_DOCUMENT_REACHED()) != MSG_PROMPT::MSG_VALUE_YES) {
        return;
    }
    QTextCursor start = textCursor();
    start.movePosition(QTextCursor::Start);
    setTextCursor(start);
    find(text);
}
