#include "advanced/karv_rename_edit.h"

#include <QKeyEvent>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"

KARV_RENAME_EDIT::KARV_RENAME_EDIT(KARV_OBJECT* object, QWidget* parent, const QString& text)
    : QLineEdit(text, parent), m_object(object)
{
    setFrame(false);
}

KARV_RENAME_EDIT::~KARV_RENAME_EDIT()
{
    // The canvas may take its children with it while the edit is still open.
    if (m_object && m_object->m_rename_edit == this) {
        m_object->m_rename_edit = nullptr;
    }
}

void KARV_RENAME_EDIT::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_object) {
            m_object->commit_rename();
        }
        break;
    default:
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The canvas takes the focus back, so that its commands go on working.
    if (QWidget* canvas = parentWidget()) {
        canvas->setFocus(Qt::OtherFocusReason);
    }
    if (hasFocus()) {
        clearFocus();
    }
    // In a window without the focus no focus-out comes: the key ends the edit itself.
    finish();
}

void KARV_RENAME_EDIT::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    finish();
}

void KARV_RENAME_EDIT::finish()
{
    if (m_object) {
        m_object->m_rename_edit = nullptr;
        m_object = nullptr;
    }
    if (!m_finished) {
        m_finished = true;
        hide();
        deleteLater();
    }
}

void KARV_OBJECT::start_alias_edit(KARV_OBJECT_WIDGET* canvas)
{
    if (!canvas) {
        return;
    }
    if (m_rename_edit) {
        m_rename_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    QRect label;
    get_label_rect(label);
    const QRect geometry = canvas->to_pixels(label).translated(-2, -2);
    QString alias;
    m_property.get_string_value_text(KARV_STRING_ALIAS, alias, KARV_PROPERTY_CURRENT);
    m_rename_edit = new KARV_RENAME_EDIT(this, canvas, alias);
    m_rename_edit->setGeometry(geometry);
    m_rename_edit->show();
    m_rename_edit->setFocus(Qt::OtherFocusReason);
}

void KARV_OBJECT::commit_rename()
{
    if (!m_rename_edit) {
        return;
    }
    m_property.set_string_value(KARV_STRING_ALIAS, m_rename_edit->text(), KARV_PROPERTY_CURRENT);
    if (m_canvas) {
        m_canvas->update();
    }
}
