/*
 * Repeats QLineEdit's editingFinished as a signal that carries the text.
 */
#include "core/karv_line_edit.h"

KARV_LINE_EDIT::KARV_LINE_EDIT() : QLineEdit(nullptr)
{
    connect(this, &QLineEdit::editingFinished, this, &KARV_LINE_EDIT::on_editing_finished);
}

void KARV_LINE_EDIT::on_editing_finished()
{
    emit editing_finished(text());
}
