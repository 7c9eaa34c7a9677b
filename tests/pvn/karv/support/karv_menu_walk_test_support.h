// Walks the stand-alone window's menus, tool bars and context menus item by item with the
// focus in a pane: each enabled item is triggered as the user chooses it, the windows it
// shows are backed out of, and what it did is told to the test.
#pragma once

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "core/karv_tx_manager.h"
#include "glnd_project.h"
#include "jesp_control.h"
#include "malq_message_box.h"
#include "pellow_test_seam.h"
#include "rilt_app.h"
#include "rilt_locate.h"
#include "rilt_prj_ui_mgr.h"
#include "support/karv_standalone_window_test_support.h"
#include "support/karv_test_support.h"
#include "view/karv_view.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_nodes.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

// Windows other than the main one that an item shows: each is noted and closed again (a
// modal dialog is cancelled, which is what a user backing out of it does).
class KARV_WINDOW_WATCH : public QObject {
public:
    explicit KARV_WINDOW_WATCH(QWidget* main) : m_main(main) { qApp->installEventFilter(this); }
    ~KARV_WINDOW_WATCH() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() != QEvent::Show || widget == nullptr || !widget->isWindow() || widget == m_main ||
            qobject_cast<QMenu*>(widget) != nullptr || widget->windowType() == Qt::ToolTip ||
            widget->windowType() == Qt::Popup) {
            return false;
        }
        shown << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->windowTitle();
        QPointer<QWidget> guard(widget);
        QTimer::singleShot(0, widget, [guard] {
            if (auto* dialog = qobject_cast<QDialog*>(guard.data())) {
                dialog->reject();
            } else if (guard) {
                guard->close();
            }
        });
        return false;
    }

private:
    QWidget* m_main;
};

// Marks the grid's context menu open for a scope, as the grid does while one is shown.
class KARV_CONTEXT_MENU_OPEN {
public:
    KARV_CONTEXT_MENU_OPEN(KARV_VIEW* view, bool open) : m_view(view) { m_view->m_context_menu_open = open; }
    ~KARV_CONTEXT_MENU_OPEN() { m_view->m_context_menu_open = false; }

private:
    KARV_VIEW* m_view;
};

// What one item did: the windows it showed, the message boxes and messages it gave, the
// internal errors it reported and carried on after, and whether anything else changed.
struct KARV_ITEM_EFFECT {
    QStringList windows;
    QStringList boxes;
    QStringList messages;
    std::vector<std::string> internal_errors;
    bool state_changed = false;

    // Empty when the item did nothing the user could see.
    QString text() const
    {
        QStringList effects = windows + boxes + messages;
        if (effects.isEmpty() && state_changed) {
            effects << QStringLiteral("state changed");
        }
        return effects.join(QStringLiteral("; "));
    }
};

// The window of the stand-alone program over the example design, and the walk over its items.
class KARV_MENU_WALK_TEST : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous_font = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        tarq_set_settings_file(dir.filePath(QStringLiteral("settings.ini")));
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
        previous_hook = malq_set_message_box_hook([this](const QString& text, int) { boxes << text; });
        std::string error;
        ASSERT_TRUE(glnd_open_project(DEMO_PROJECT, &error)) << error;
        // The design's project is open in the shell too, so Locate can find the nodes.
        RILT_PRJ_UI_MGR::set_prj_ui_mgr(&project_ui);
        project_ui.open_project(QStringLiteral("demo_top"));
    }
    void TearDown() override
    {
        watch.reset();
        frame.reset();
        glnd_close_project();
        RILT_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
        malq_set_message_box_hook(previous_hook);
        tarq_set_settings_file(QString());
        QApplication::setFont(previous_font);
    }

    // Takes the window shown for the walk; its items are watched from now on.
    void adopt(std::unique_ptr<KARV_FRAME_WND> window)
    {
        watch.reset();
        frame = std::move(window);
        manager = frame->get_tx_manager();
        layout = frame->get_layout_widget();
        view = layout->get_view();
        QApplication::setActiveWindow(frame.get());
        watch = std::make_unique<KARV_WINDOW_WATCH>(frame.get());
    }
    void close_window()
    {
        watch.reset();
        frame.reset();
    }

    // The pane that gets the focus before each item; null keeps the focus where it is.
    virtual QWidget* focus_target() = 0;
    // Triggers an enabled item found at `where` and checks what it did.
    virtual void visit(QAction* item, const QString& where) = 0;

    // Sets the pane up before each item; nothing by default.
    virtual void before_item() {}

    // A pane the current tab does not show keeps the focus where it was.
    void focus_pane()
    {
        before_item();
        QWidget* target = focus_target();
        if (target == nullptr || !target->isVisible()) {
            return;
        }
        // An earlier item's late window events (a closed dialog's deferred delete and the
        // activation and focus changes its closing queued) are delivered before the focus is
        // given, so none of them can take it afterwards.
        ASSERT_NO_FATAL_FAILURE(karv_deliver_pending_events());
        QApplication::setActiveWindow(frame.get());
        target->setFocus(Qt::OtherFocusReason);
        ASSERT_NO_FATAL_FAILURE(karv_deliver_pending_events());
        ASSERT_EQ(QApplication::activeWindow(), frame.get());
        ASSERT_EQ(QApplication::focusWidget(), target) << target->metaObject()->className();
        ++focused;
    }

    // What an item can change, in one text.
    QString state()
    {
        QStringList parts;
        parts << QString::number(frame->isWindowModified()) << QString::number(manager->get_lock_mode(false))
              << QString::number(manager->get_current_instance_index()) << QString::fromLocal8Bit(manager->get_log());
        if (WEND_TX_SESSION* session = manager->get_tx_session()) {
            parts << QString::number(session->get_num_instances()) << QString::number(session->is_modified());
        }
        if (WEND_TX_INSTANCE* instance = manager->get_tx_instance()) {
            const WEND_TX_UNDO_HISTORY& history = instance->get_history();
            parts << QString::number(history.size()) << QString::number(history.has_undone())
                  << QString::number(instance->is_undo_available()) << QString::number(instance->is_redo_available());
        }
        if (WEND_TX_SIGNAL_NODES* nodes = manager->get_nodes(-1)) {
            for (int row = 0; row < nodes->get_node_count(); ++row) {
                parts << QString::fromLocal8Bit(nodes->get_node_name(row))
                      << QString::fromLocal8Bit(nodes->get_node_alias(row))
                      << QString::number(nodes->get_node_capture_type(row))
                      << QString::number(manager->get_node_selection_status(row))
                      << QString::number(manager->is_node_expanded(row));
            }
        }
        parts << QString::number(view->m_zoom.value()) << QString::number(view->m_zoom_offset.value())
              << QString::number(view->m_hscroll->value()) << QString::number(view->m_vscroll->value())
              << QString::number(view->m_timebar_count) << QString::number(view->m_show_time_units);
        for (int bar = 0; bar < view->m_timebar_count; ++bar) {
            parts << QString::number(view->m_timebars[bar]);
        }
        std::vector<QMenu*> menus;
        for (QAction* top : frame->menuBar()->actions()) {
            menus.push_back(top->menu());
        }
        for (QMenu* menu : view->m_menus) {
            menus.push_back(menu);
        }
        for (size_t i = 0; i < menus.size(); ++i) {
            if (menus[i] == nullptr) {
                continue;
            }
            for (QAction* action : menus[i]->actions()) {
                if (action->menu() != nullptr) {
                    menus.push_back(action->menu());
                } else if (action->isCheckable()) {
                    parts << action->text() + QLatin1Char('=') + QString::number(action->isChecked());
                }
            }
        }
        for (QTabWidget* tabs : frame->findChildren<QTabWidget*>()) {
            parts << QString::number(tabs->currentIndex());
        }
        for (QWidget* widget : layout->findChildren<QWidget*>()) {
            parts << QString::number(widget->isVisible());
        }
        // The canvas's objects, their selection and its clipboard.
        if (KARV_OBJECT_WIDGET* canvas = layout->get_object_widget(); canvas && canvas->get_objects()) {
            for (KARV_OBJECT* object : *canvas->get_objects()) {
                parts << QString::number(object->m_property.get_parameter(KARV_INT_TYPE))
                      << QString::number(object->m_property.get_parameter(KARV_INT_SELECTED));
            }
            parts << QString::number(canvas->get_clipboard().size());
        }
        parts << QApplication::clipboard()->text() << QString::number(rilt_get_locate_requests().size());
        // What the focused list or tree has selected (Select All there is its own).
        if (auto* items = qobject_cast<QAbstractItemView*>(QApplication::focusWidget())) {
            parts << QString::number(items->selectionModel() != nullptr ? items->selectionModel()->selectedIndexes().size()
                                                                         : 0);
        }
        for (const QFileInfo& file : QDir(dir.path()).entryInfoList(QDir::Files, QDir::Name)) {
            if (file.fileName() != QLatin1String("settings.ini")) {
                parts << file.fileName() + QLatin1Char(' ') + QString::number(file.size());
            }
        }
        return parts.join(QLatin1Char('\n'));
    }

    // Runs an enabled item with the focus in the pane and tells what it did.
    KARV_ITEM_EFFECT run(QAction* item)
    {
        const QString before = state();
        MSG_TEST_SEAM seam;
        watch->shown.clear();
        boxes.clear();
        item->trigger();
        // A run the item started ends before the next item is given the focus: its end makes
        // the shown page's panes anew, which would take that focus. A repeated run goes on
        // until an item stops it.
        KARV_TX_MANAGER* tx = frame->get_tx_manager();
        if (item == tx->get_action(MALQ_ACTION_RUN_REPEATEDLY)) {
            repeating = true;
        }
        repeating = repeating && tx->is_any_instance_acquiring();
        if (!repeating) {
            QDeadlineTimer deadline(60000);
            while (JESP_CONTROL::get_running_count() != 0 || tx->is_any_instance_acquiring()) {
                if (deadline.hasExpired()) {
                    ADD_FAILURE() << "waited 60 s for the run " << item->text().toStdString() << " started to end";
                    break;
                }
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        karv_settle();
        KARV_ITEM_EFFECT effect;
        effect.windows = watch->shown;
        effect.boxes = boxes;
        for (const MSG_RECORD& record : seam.get_records()) {
            effect.messages << QString::fromStdString(record.text);
        }
        effect.internal_errors = seam.get_internal_errors();
        effect.state_changed = state() != before;
        return effect;
    }

    // Walks a menu's items in order, refreshing its states before each as opening it does.
    // prepare (a grid menu's) sets the grid up for its menu before each item.
    void walk(QMenu* menu, const QString& path, const std::function<void()>& prepare)
    {
        for (int i = 0; i < menu->actions().size(); ++i) {
            if (prepare) {
                ASSERT_NO_FATAL_FAILURE(prepare());
            }
            ASSERT_NO_FATAL_FAILURE(focus_pane());
            // A grid menu is open from its update to its command, as while the user chooses.
            KARV_CONTEXT_MENU_OPEN open(view, static_cast<bool>(prepare));
            emit menu->aboutToShow();
            QAction* item = menu->actions().value(i);
            if (item == nullptr || item->isSeparator() || !item->isVisible()) {
                continue;
            }
            const QString where = path + QLatin1String(" > ") + QString(item->text()).remove(QLatin1Char('&'));
            if (item->menu() != nullptr) {
                if (item->isEnabled()) {
                    ASSERT_NO_FATAL_FAILURE(walk(item->menu(), where, prepare));
                }
                continue;
            }
            if (!item->isEnabled() || skipped(item)) {
                continue;
            }
            ++walked;
            ASSERT_NO_FATAL_FAILURE(visit(item, where));
        }
    }
    // The menu bar's menus, as the user opens them, then the tool bars' buttons, whose
    // states follow the window without a menu to open.
    void walk_menu_bar_and_tool_bars()
    {
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->menu() != nullptr && top->isVisible() && top->isEnabled()) {
                ASSERT_NO_FATAL_FAILURE(walk(top->menu(), QString(top->text()).remove(QLatin1Char('&')), nullptr));
            }
        }
        for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
            if (!bar->isVisible()) {
                continue;
            }
            for (QAction* item : bar->actions()) {
                ASSERT_NO_FATAL_FAILURE(focus_pane());
                if (item->isSeparator() || !item->isVisible() || !item->isEnabled() || skipped(item) ||
                    item->menu() != nullptr) {
                    continue;
                }
                ++walked;
                ASSERT_NO_FATAL_FAILURE(visit(item, QStringLiteral("tool bar ") + bar->windowTitle() +
                                                        QLatin1String(" > ") + item->text()));
            }
        }
    }

    // The grid's context menus, each opened over a cell of its column on the first node row:
    // the Data tab's first, as the Setup tab's items may take nodes off it. The names' menu
    // over the first row (a bus) and over the next (a bit of it, which the design knows, so
    // Locate can act).
    void walk_grid_menus()
    {
        struct CONTEXT {
            int key;
            int tab;  // 0 Data, 1 Setup
            int row;
            int column;
        };
        for (const CONTEXT& context : {CONTEXT{23, 0, 0, 23}, CONTEXT{2, 0, 3, 2}, CONTEXT{2, 0, 4, 2},
                                       CONTEXT{2, 1, 3, 2}, CONTEXT{2, 1, 4, 2}, CONTEXT{1, 1, 3, 1},
                                       CONTEXT{5, 1, 3, 5}, CONTEXT{6, 1, 3, 6}, CONTEXT{12, 1, 3, 12}}) {
            QMenu* menu = view->m_menus.value(context.key);
            ASSERT_NE(menu, nullptr) << context.key;
            auto prepare = [&, context] {
                layout->get_data_setup_tab_widget(-1)->setCurrentIndex(context.tab);
                karv_settle();
                // The first shown node row (or the given header row): earlier items may have
                // moved, collapsed or removed rows.
                QRect cell;
                bool found = false;
                for (int row = context.row; row < view->get_node_row_count() + 3 && !found; ++row) {
                    found = view->get_cell_rect(row, context.column, &cell) && (context.row != 0 || row == 0);
                }
                ASSERT_TRUE(found) << context.key;
                QPoint at;
                ASSERT_EQ(view->prepare_context_menu(cell.center(), false, &at), context.key);
            };
            ASSERT_NO_FATAL_FAILURE(walk(menu, QStringLiteral("grid menu %1").arg(context.key), prepare));
        }
    }

    // Items that end or replace the session or the program: the walk would go on without them.
    // And the chosen member of a set of choices: choosing it again rightly changes nothing.
    static bool skipped(QAction* item)
    {
        if (item->isChecked() && item->actionGroup() != nullptr && item->actionGroup()->isExclusive()) {
            return true;
        }
        static const std::set<QString> leaving = {QStringLiteral("Exit"), QStringLiteral("New"),
                                                  QStringLiteral("Open..."), QStringLiteral("Close")};
        return leaving.count(QString(item->text()).remove(QLatin1Char('&'))) != 0;
    }

    QTemporaryDir dir;
    RILT_PRJ_UI_MGR project_ui;
    QFont previous_font;
    QStringList boxes;
    MALQ_MESSAGE_BOX_HOOK previous_hook = nullptr;
    std::unique_ptr<KARV_FRAME_WND> frame;
    std::unique_ptr<KARV_WINDOW_WATCH> watch;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_LAYOUT_WIDGET* layout = nullptr;
    KARV_VIEW* view = nullptr;
    int walked = 0;
    int focused = 0;
    // A Run Repeatedly an item started goes on: the items after it are walked beside it.
    bool repeating = false;
};
