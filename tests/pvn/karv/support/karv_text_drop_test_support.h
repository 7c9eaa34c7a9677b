// A text dropped onto a field as the user drops it from another program.
#pragma once

#include <QDropEvent>
#include <QMimeData>
#include <QPointF>
#include <QString>
#include <QWidget>

// Dropped on the middle of the field. Without a drag under way the application passes no drop
// on: the field takes it itself.
inline void karv_drop_text(QWidget* field, const QString& text)
{
    QMimeData data;
    data.setText(text);
    QDropEvent drop(QPointF(field->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(field)->event(&drop);
}
