// Mouse, wheel and key events delivered to a widget as the window system delivers them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// Spontaneous, as from the window system: sendEvent would clear the mark, and only such
// events carry the held keys into the application.
inline void karv_deliver(QWidget* target, QEvent* event)
{
    QSpontaneKeyEvent::setSpontaneous(event);
    QApplication::instance()->notify(target, event);
}

inline void karv_mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, modifiers);
    karv_deliver(target, &event);
}

// A move to the point (the cursor a press acts by), press and release of the button.
inline void karv_click(QWidget* target, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                       Qt::MouseButton button = Qt::LeftButton)
{
    karv_mouse(target, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
    karv_mouse(target, QEvent::MouseButtonPress, at, button, button, modifiers);
    karv_mouse(target, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

// A left-button drag from one point to another in a few moves.
inline void karv_drag(QWidget* target, const QPoint& from, const QPoint& to,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    karv_mouse(target, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, modifiers);
    karv_mouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        karv_mouse(target, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    karv_mouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

// One notch towards the user over the middle of the widget; spontaneous or as sendEvent.
inline void karv_wheel(QWidget* target, Qt::KeyboardModifiers modifiers, bool spontaneous)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    if (spontaneous) {
        karv_deliver(target, &event);
    } else {
        QApplication::sendEvent(target, &event);
    }
}

inline void karv_key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    karv_deliver(target, &event);
}
