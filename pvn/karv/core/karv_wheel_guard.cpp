#include "core/karv_wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

namespace {
bool is_guarded_kind(QObject* object)
{
    return qobject_cast<QComboBox*>(object) || qobject_cast<QAbstractSpinBox*>(object);
}

// Watches the whole application for controls of one window: a control is guarded when it is
// first polished, before it is shown and before any wheel can give it the focus, and at the
// latest when a wheel reaches it.
class WINDOW_GUARD : public QObject {
public:
    explicit WINDOW_GUARD(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Polish || type == QEvent::Wheel) && watched->isWidgetType() && is_guarded_kind(watched) &&
            belongs(static_cast<QWidget*>(watched))) {
            KARV_WHEEL_GUARD::guard(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    // Its own windows (dialogs, floating panes) belong to it as well.
    bool belongs(const QWidget* widget) const
    {
        for (; widget; widget = widget->parentWidget()) {
            if (widget == m_window) {
                return true;
            }
        }
        return false;
    }

    QWidget* m_window;
};
}  // namespace

void KARV_WHEEL_GUARD::guard_window(QWidget* window)
{
    guard_children(window);
    QCoreApplication::instance()->installEventFilter(new WINDOW_GUARD(window));
}

void KARV_WHEEL_GUARD::guard(QWidget* control)
{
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
        event->ignore();
        return true;
    }
    QWidget* viewport = static_cast<QAbstractScrollArea*>(parent)->viewport();
    const auto* wheel = static_cast<QWheelEvent*>(event);
    QWheelEvent scroll(viewport->mapFromGlobal(wheel->globalPosition().toPoint()), wheel->globalPosition(),
                       wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                       wheel->inverted(), wheel->source());
    QCoreApplication::sendEvent(viewport, &scroll);
    return true;
}
