// A shown advanced trigger canvas over a level the test builds: with a frameless manager
// or with an editor window's manager on its "Advanced Trigger 1" tab, mouse events sent
// directly, and drags whose source the test names.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "advanced/karv_object_widget.h"
#include "core/karv_session_object.h"
#include "support/karv_object_test_support.h"
#include "support/karv_test_support.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

// The canvas with the two drag seams: the test's code runs in place of the system drag,
// and drops come from the source the test names.
class KARV_TEST_CANVAS : public KARV_OBJECT_WIDGET {
public:
    using KARV_OBJECT_WIDGET::KARV_OBJECT_WIDGET;
    QObject* source = nullptr;
    std::function<void()> during_drag;
    int drags = 0;

protected:
    Qt::DropAction run_drag(QDrag* drag) override
    {
        ++drags;
        source = this;
        if (during_drag) {
            during_drag();
        }
        drag->deleteLater();
        return Qt::IgnoreAction;
    }
    QObject* drag_source(const QDropEvent*) const override { return source; }
};

inline int left_of(KARV_OBJECT* object)
{
    return object->m_property.get_parameter(KARV_INT_LEFT);
}

inline int top_of(KARV_OBJECT* object)
{
    return object->m_property.get_parameter(KARV_INT_TOP);
}

inline bool is_selected(KARV_OBJECT* object)
{
    return object->m_property.get_parameter(KARV_INT_SELECTED) == 1;
}

inline QString name_of(KARV_OBJECT* object)
{
    QString name;
    object->m_property.get_string_value_text(KARV_STRING_NAME, name, KARV_PROPERTY_CURRENT);
    return name;
}

inline void send_mouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void send_key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

inline void double_click(QWidget* widget, const QPoint& pos)
{
    send_mouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    send_mouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    send_mouse(widget, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    send_mouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// Drag enter, move or drop at a canvas point with the given action and modifiers; gives
// whether the canvas accepted, and its action through `action`. The events go to the widget
// itself: the application would route moves and drops to the system drag's target.
inline bool send_drop_event(QWidget* widget, QEvent::Type type, const QPoint& pos, QMimeData* data,
                            Qt::DropAction proposed = Qt::CopyAction,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::DropAction* action = nullptr)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    bool accepted = false;
    if (type == QEvent::Drop) {
        QDropEvent event(pos, actions, data, Qt::LeftButton, modifiers);
        event.setDropAction(proposed);
        event.ignore();
        static_cast<QObject*>(widget)->event(&event);
        accepted = event.isAccepted();
        if (action) {
            *action = event.dropAction();
        }
    } else if (type == QEvent::DragEnter) {
        QDragEnterEvent event(pos, actions, data, Qt::LeftButton, modifiers);
        event.setDropAction(proposed);
        static_cast<QObject*>(widget)->event(&event);
        accepted = event.isAccepted();
        if (action) {
            *action = event.dropAction();
        }
    } else {
        QDragMoveEvent event(pos, actions, data, Qt::LeftButton, modifiers);
        event.setDropAction(proposed);
        static_cast<QObject*>(widget)->event(&event);
        accepted = event.isAccepted();
        if (action) {
            *action = event.dropAction();
        }
    }
    return accepted;
}

// The canvas's dialogs accepted as they open, unless a test runs them its own way.
inline int accept_dialog(QDialog& dialog)
{
    dialog.accept();
    return dialog.result();
}

// A frameless manager on a new session whose trigger level 1 is advanced, and a shown canvas
// with the keyboard focus at zoom 10 (a pixel is a model unit).
// A new session whose first instance has an advanced trigger level 0, shown by the manager.
inline void karv_open_advanced_session(KARV_TX_MANAGER* manager, const char* name = "canvas.lmq")
{
    harw_create_manager();
    auto* session = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
    ASSERT_TRUE(session->create_session(name));
    manager->m_tx_session = session;
    manager->set_instance(0);
    ASSERT_TRUE(manager->get_trigger_object()->set_advanced_trigger(0, WEND_LTYPE_ADVANCED));
    manager->set_trigger_level(0);
}

// The window's canvas on the tab of advanced level 0, taken out of its tab to be shown alone;
// null when the tab is missing.
inline KARV_OBJECT_WIDGET* karv_window_canvas(KARV_FRAME_WND* frame)
{
    KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    layout->on_update(nullptr, 0x10000040);
    QTabWidget* tabs = layout->get_data_setup_tab_widget(-1);
    if (tabs == nullptr || tabs->count() != 3) {
        ADD_FAILURE() << "no advanced level tab";
        return nullptr;
    }
    tabs->setCurrentIndex(2);
    KARV_OBJECT_WIDGET* canvas = layout->get_object_widget();
    canvas->setParent(nullptr);
    return canvas;
}

class KARV_CANVAS_TEST : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        KARV_OBJECT_WIDGET::set_dialog_runner(accept_dialog);
        manager = std::make_unique<KARV_TX_MANAGER>(nullptr);
        karv_open_advanced_session(manager.get());
        canvas = std::make_unique<KARV_TEST_CANVAS>(nullptr, manager.get());
        show(canvas.get());
    }
    void TearDown() override
    {
        KARV_OBJECT_WIDGET::set_dialog_runner(nullptr);
        canvas.reset();
        manager->m_tx_session->close_session();
        delete manager->m_tx_session;
        manager->m_tx_session = nullptr;
        manager.reset();
        KARV_SETTINGS_TEST::TearDown();
    }

    void show(KARV_OBJECT_WIDGET* widget)
    {
        widget->resize(800, 600);
        widget->show();
        QApplication::setActiveWindow(widget->window());
        widget->setFocus();
        widget->on_update(nullptr, KARV_HINT_ADVANCED_TRIGGER);
        level = manager_of(widget)->get_advanced_trigger_root();
    }
    static KARV_TX_MANAGER* manager_of(KARV_OBJECT_WIDGET* widget) { return widget->get_manager(); }

    // A top-level object of the given type at a place, made by the canvas.
    KARV_OBJECT* add_root(int type, int left, int top)
    {
        KARV_OBJECT* object = canvas_widget()->make_object(QPoint(left, top));
        object->set_type(type);
        object->set_expanded(true);
        return object;
    }
    KARV_OBJECT* add_kind(const char* item, int left, int top)
    {
        KARV_OBJECT* object = add_root(KARV_TYPE_UNKNOWN, left, top);
        object->set_kind(QString::fromUtf8(item));
        return object;
    }
    KARV_OBJECT* result()
    {
        return level->m_objects.at(karv_find_object_index_by_type(&level->m_objects, KARV_TYPE_RESULT));
    }
    virtual KARV_OBJECT_WIDGET* canvas_widget() { return canvas.get(); }
    int snapshots() const { return level->m_snapshots.size(); }

    // A gesture: the pointer shape from a move without buttons, press, moves, release.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 4)
    {
        QWidget* w = canvas_widget();
        send_mouse(w, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, modifiers);
        send_mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        for (int i = 1; i <= steps; ++i) {
            send_mouse(w, QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton, modifiers);
        }
        send_mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { drag(at, at, modifiers, 0); }

    std::unique_ptr<KARV_TX_MANAGER> manager;
    std::unique_ptr<KARV_TEST_CANVAS> canvas;
    KARV_TRIGGER_OBJECT* level = nullptr;
};

// The same over an editor window's canvas on the tab of advanced level 1.
class KARV_WINDOW_CANVAS_TEST : public KARV_CANVAS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        KARV_OBJECT_WIDGET::set_dialog_runner(accept_dialog);
        frame = std::make_unique<KARV_FRAME_WND>();
        window_manager = frame->get_tx_manager();
        karv_open_advanced_session(window_manager);
        window_canvas = karv_window_canvas(frame.get());
        ASSERT_NE(window_canvas, nullptr);
        show(window_canvas);
        ASSERT_NE(level, nullptr);
    }
    void TearDown() override
    {
        KARV_OBJECT_WIDGET::set_dialog_runner(nullptr);
        frame.reset();
        KARV_SETTINGS_TEST::TearDown();
    }
    KARV_OBJECT_WIDGET* canvas_widget() override { return window_canvas; }

    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* window_manager = nullptr;
    KARV_OBJECT_WIDGET* window_canvas = nullptr;
};
