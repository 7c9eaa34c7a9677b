/*
 * Keeps a wheel turn over an unfocused combo box or spin box from changing its value: an event
 * filter passes the turn on to the nearest enclosing scroll area, while a control that has the
 * focus still gets it.
 */
#include "view/karv_wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

void KARV_WHEEL_GUARD::guard(QWidget* control)
{
    // A guard among the direct children means the control has its filter already, so a second call
    // adds none.
    if (control->findChild<KARV_WHEEL_GUARD*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    // The wheel alone never gives the control the focus.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new KARV_WHEEL_GUARD(control));
}

void KARV_WHEEL_GUARD::guard_children(QWidget* root)
{
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        guard(combo);
    }
    for (QAbstractSpinBox* spin : root->findChildren<QAbstractSpinBox*>()) {
        guard(spin);
    }
}

bool KARV_WHEEL_GUARD::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = static_cast<QWidget*>(watched);
    if (event->type() != QEvent::Wheel || control->hasFocus()) {
        return QObject::eventFilter(watched, event);
    }
    // The wheel scrolls the area that holds the control.
    QWidget* parent = control->parentWidget();
    while (parent && !qobject_cast<QAbstractScrollArea*>(parent)) {
        parent = parent->parentWidget();
    }
    if (!parent) {
        // Returning true keeps the event from the control; leaving it ignored lets Qt offer it to
        // the parent widget.
        event->ignore();
        return true;
    }
    QWidget* viewport = static_cast<QAbstractScrollArea*>(parent)->viewport();
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // The position is mapped anew because the original one is relative to the control.
    QWheelEvent scroll(viewport->mapFromGlobal(wheel->globalPosition().toPoint()), wheel->globalPosition(),
                       wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                       wheel->inverted(), wheel->source());
    QCoreApplication::sendEvent(viewport, &scroll);
    return true;
}
