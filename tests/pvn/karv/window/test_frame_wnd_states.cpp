// The editor window's edit commands sent to the pane that should get them, centre on
// trigger, the states of the window's tool-bar actions and of its File, Edit and View menus.
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QClipboard>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

#include "advanced/karv_object.h"
#include "pvnq_status_field.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_tx_manager.h"
#include "malq_action.h"
#include "pellow_test_seam.h"
#include "rilt_menu.h"
#include "rilt_qmenu.h"
#include "core/karv_session_object.h"
#include "harw_manager.h"
#include "support/karv_recording_paint_device.h"
#include "support/karv_test_support.h"
#include "view/karv_view.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "advanced/karv_operator_widget.h"
#include "data/karv_log_widget.h"
#include "trigger/karv_resources_widget.h"
#include "trigger/karv_state_text_edit.h"
#include "trigger/karv_tree_widget.h"
#include "window/karv_instance_widget.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "window/karv_jtag_widget.h"

namespace {
const int SAMPLES = 4000;

// The events handled while it lives, by receiver (class and object name) and type.
class EVENT_WATCH : public QObject {
public:
    EVENT_WATCH() { qApp->installEventFilter(this); }
    ~EVENT_WATCH() override { qApp->removeEventFilter(this); }
    std::string seen() const { return m_seen.join(QStringLiteral(", ")).toStdString(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QString entry = QStringLiteral("%1 \"%2\" event %3")
                                  .arg(QLatin1String(object->metaObject()->className()), object->objectName())
                                  .arg(static_cast<int>(event->type()));
        if (!m_seen.contains(entry)) {
            m_seen << entry;
        }
        return false;
    }

private:
    QStringList m_seen;
};

// A document window whose instance has three trigger nodes and, on request, a capture of
// them shown on the Data tab.
class WindowStates : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        // Sessions of the editor's own objects, so advanced levels get their canvas objects.
        harw_create_manager();
        auto* session = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session->create_session("states.lmq"));
        manager->m_tx_session = session;
        manager->set_instance(0);
        manager->get_tx_instance()->set_position_data("active tab", 1);
        frame->get_layout_widget()->on_update(nullptr, 0x10000040);
        view = frame->get_layout_widget()->get_view();
        ASSERT_NE(view, nullptr);
        view->resize(1400, 600);
        for (const char* name : {"top|a", "top|b", "top|c"}) {
            ASSERT_TRUE(manager->get_trigger_object()->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS,
                                                                  true));
        }
        view->resizeEvent(nullptr);
        RILT_FRAME_WND::set_can_start_flow(false);
    }
    void TearDown() override
    {
        RILT_FRAME_WND::set_can_start_flow(false);
        frame.reset();
        KARV_SETTINGS_TEST::TearDown();
    }
    WEND_DATA_LOG* capture()
    {
        WEND_DATA_SIGNAL_SET* set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
        std::vector<WEND_DATA_NODE> rows(3);
        rows[0].name = "top|a";
        rows[1].name = "top|b";
        rows[2].name = "top|c";
        EXPECT_TRUE(set->get_nodes().set_rows(rows));
        WEND_DATA_LOG* log = manager->get_trigger_object()->get_data_trigger()->create_log(nullptr);
        EXPECT_TRUE(log->set_data_size(SAMPLES, 3));
        EXPECT_TRUE(log->set_data_trigger_position(SAMPLES / 2));
        log->set_data_available(true);
        manager->set_view_log(0, log);
        manager->set_instance(0);
        show_tab(0);
        return log;
    }
    void show_tab(int index)
    {
        tabs()->setCurrentIndex(index);
        manager->get_tx_instance()->set_position_data("active tab", index);
        view->resizeEvent(nullptr);
    }
    QTabWidget* tabs() const { return frame->get_layout_widget()->get_data_setup_tab_widget(-1); }
    // An advanced level 1 on the instance, its tab shown.
    void show_level_tab()
    {
        ASSERT_TRUE(manager->get_trigger_object()->set_advanced_trigger(0, WEND_LTYPE_ADVANCED));
        frame->get_layout_widget()->on_update(nullptr, 0x10000040);
        ASSERT_EQ(tabs()->count(), 3);
        tabs()->setCurrentIndex(2);
        ASSERT_TRUE(manager->is_advanced_mode(nullptr));
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
        level = manager->get_advanced_trigger_root();
        ASSERT_NE(level, nullptr);
    }
    QAction* action(int id) const { return manager->get_action(static_cast<MALQ_ACTION_ENUM>(id)); }

    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_VIEW* view = nullptr;
    KARV_TRIGGER_OBJECT* level = nullptr;  // the shown advanced level
    // Enabled states of the actions, in order.
    std::vector<bool> enabled(std::initializer_list<int> ids) const
    {
        std::vector<bool> states;
        for (int id : ids) {
            states.push_back(action(id)->isEnabled());
        }
        return states;
    }
    void set_enabled(std::initializer_list<int> ids, bool state) const
    {
        for (int id : ids) {
            action(id)->setEnabled(state);
        }
    }
};

// ------------------------------------------------------------------------------------
// 506-509

TEST_F(WindowStates, WindowActionsFollowTheInstanceItsNodesItsTabAndTheShell)
{
    QAction main_recompile(nullptr);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<bool> expected;  // 506 find, 507 compile, 508 fast recompile, 509 centre
    };
    const Case cases[] = {
        {"data tab", [] {}, {true, false, false, true}},
        {"setup tab", [&] { show_tab(1); }, {true, false, false, false}},
        {"no stored tab counts as setup",
         [&] { manager->get_tx_instance()->set_position_data("active tab", -1); },
         {true, false, false, false}},
        {"segmented data",
         [&] { manager->get_data_log()->set_data_segment_size(SAMPLES / 4); },
         {true, false, false, false}},
        {"the shell can compile", [] { RILT_FRAME_WND::set_can_start_flow(true); }, {true, true, false, true}},
        {"main recompile enabled",
         [&] {
             main_recompile.setEnabled(true);
             frame->m_main_recompile_action = &main_recompile;
         },
         {true, false, true, true}},
        {"main recompile disabled",
         [&] {
             main_recompile.setEnabled(false);
             frame->m_main_recompile_action = &main_recompile;
         },
         {true, false, false, true}},
        {"no nodes",
         [&] {
             WEND_DATA_SIGNAL_SET* set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
             ASSERT_TRUE(set->get_nodes().set_rows({}));
             ASSERT_EQ(manager->get_node_count(-1), 0);
         },
         {false, false, false, false}},
        {"no instance",
         [&] {
             RILT_FRAME_WND::set_can_start_flow(true);
             main_recompile.setEnabled(true);
             frame->m_main_recompile_action = &main_recompile;
             manager->set_instance(-1);
         },
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->set_instance(0);
        capture();
        RILT_FRAME_WND::set_can_start_flow(false);
        frame->m_main_recompile_action = nullptr;
        c.arrange();
        frame->on_update(nullptr, 0);
        EXPECT_EQ(enabled({506, 507, 508, 509}), c.expected);
    }
    frame->m_main_recompile_action = nullptr;
}

TEST_F(WindowStates, AChangeOfTheMainRecompileActionRefreshesTheStates)
{
    capture();
    QAction main_recompile(nullptr);
    main_recompile.setEnabled(false);
    frame->m_main_recompile_action = &main_recompile;
    frame->on_update(nullptr, 0);
    ASSERT_FALSE(action(508)->isEnabled());
    main_recompile.setEnabled(true);
    frame->on_zr_changed();
    EXPECT_TRUE(action(508)->isEnabled());
    frame->m_main_recompile_action = nullptr;
}

TEST_F(WindowStates, TheMainWindowNeverCompiles)
{
    RILT_FRAME_WND::set_can_start_flow(true);
    KARV_FRAME_WND main_window(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    KARV_TX_MANAGER* main_manager = main_window.get_tx_manager();
    open_new_session(main_manager);
    main_window.on_update(nullptr, 0);
    EXPECT_FALSE(main_manager->get_action(MALQ_ACTION_START_COMPILATION)->isEnabled());
    EXPECT_FALSE(main_manager->get_action(MALQ_ACTION_START_FAST_RECOMPILATION)->isEnabled());
}

// ------------------------------------------------------------------------------------
// File menu

TEST_F(WindowStates, FileMenuStatesFollowTheCaptureTheTabAndTheAcquisition)
{
    RILT_MENU* menu = frame->get_menu();
    QAction* preview = menu->get_action(MALQ_ACTION_PRINT_PREVIEW);
    QAction* print = menu->get_action(MALQ_ACTION_PRINT);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool export_item, print_items, list_file;
    };
    const Case cases[] = {
        {"capture on the Data tab", [] {}, true, true, true},
        {"setup tab", [&] { show_tab(1); }, false, true, false},
        {"not running", [&] { manager->set_instance_acq_state(0, 0x40000); }, true, true, true},
        {"error", [&] { manager->set_instance_acq_state(0, 0x80000); }, true, true, true},
        {"acquiring word 0xC0000", [&] { manager->set_instance_acq_state(0, 0xC0000); }, true, false, true},
        {"acquiring", [&] { manager->set_instance_acq_state(0, 0x40000 | 0x100000); }, true, false, true},
        {"log without data", [&] { manager->get_data_log()->set_data_available(false); }, true, false, false},
        {"no log", [&] { manager->m_data_log = nullptr; }, false, false, false},
        {"no instance", [&] { manager->set_instance(-1); }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->set_instance(0);
        capture();
        manager->set_instance_acq_state(0, 0x40000);
        c.arrange();
        frame->on_update_file_menu();
        EXPECT_EQ(action(MALQ_ACTION_EXPORT)->isEnabled(), c.export_item);
        EXPECT_EQ(frame->enable_export_action(), c.export_item);
        EXPECT_EQ(preview->isEnabled(), c.print_items);
        EXPECT_EQ(print->isEnabled(), c.print_items);
        // Page Setup needs no data: it only sets the printer's page.
        EXPECT_TRUE(menu->get_action(MALQ_ACTION_PAGE_SETUP)->isEnabled());
        EXPECT_EQ(action(MALQ_ACTION_LIST_FILE)->isEnabled(), c.list_file);
    }
}

// ------------------------------------------------------------------------------------
// Edit menu

TEST_F(WindowStates, EditMenuHidesTheClipboardItemsAndChecksTheLockModeSetElsewhere)
{
    const int lock_items[] = {290, 291, 292};
    for (int mode : {2, 0, 1, 2}) {
        SCOPED_TRACE(mode);
        manager->set_lock_mode(static_cast<KARV_LOCK_MODE>(mode), true);
        set_enabled({75, 112, 408, 117, 114, 290, 291, 292}, true);
        frame->on_update_edit_menu();
        for (int id : {75, 112, 408}) {
            EXPECT_FALSE(action(id)->isVisible()) << id;
            EXPECT_FALSE(action(id)->isEnabled()) << id;
        }
        EXPECT_EQ(enabled({117, 114, 290, 291, 292, 355}), std::vector<bool>(6, true));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(action(lock_items[i])->isChecked(), i == mode) << lock_items[i];
        }
    }
}

TEST_F(WindowStates, EditMenuUndoAndRedoComeFromTheDocumentOutsideAdvancedLevels)
{
    set_enabled({694, 459}, true);
    frame->on_update_edit_menu();
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{false, false}));

    manager->begin_action();
    manager->get_tx_instance()->set_enabled(false);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    set_enabled({694, 459}, false);
    frame->on_update_edit_menu();
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{true, false}));
}

// A table step of the first instance waits behind the second instance's later step: Undo is
// greyed, and its status tip and the status bar name the instance whose change goes first.
TEST_F(WindowStates, UndoHeldBackByAnotherInstanceNamesItInTheStatusTipAndTheStatusBar)
{
    WEND_TX_SESSION* session = manager->get_session();
    ASSERT_EQ(session->create_lumascope_instance("second"), 1);
    manager->begin_action();
    ASSERT_NE(session->get_data_session()->get_mnemonics()->create_table("t", 1), nullptr);
    manager->end_action(KARV_CHECK_COMPILATION_NONE);
    WEND_TX_INSTANCE* second = session->get_instance_at(1);
    second->begin_action();
    ASSERT_TRUE(second->set_enabled(false));
    second->end_action();

    const auto status_bar_text = [this] {
        const PVNQ_STATUS_FIELD* line = frame->statusBar()->findChild<PVNQ_STATUS_FIELD*>();
        return line != nullptr ? line->text() : QString();
    };
    frame->on_update_edit_menu();
    EXPECT_FALSE(action(694)->isEnabled());
    EXPECT_TRUE(action(694)->statusTip().contains(QLatin1String("second"))) << action(694)->statusTip().toStdString();
    EXPECT_EQ(status_bar_text(), action(694)->statusTip());

    // Once the second instance's change is undone, Undo is free and nothing is said.
    ASSERT_TRUE(second->undo());
    frame->on_update_edit_menu();
    EXPECT_TRUE(action(694)->isEnabled());
    EXPECT_EQ(action(694)->statusTip(), QString());
    EXPECT_EQ(status_bar_text(), QString());
}

TEST_F(WindowStates, EditMenuOnAnAdvancedLevelDisablesTheMnemonicTableAndUndoFollowsTheDocumentWithoutTheCanvas)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    manager->begin_action();
    manager->get_tx_instance()->set_enabled(false);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    set_enabled({694, 459, 355}, false);
    frame->on_update_edit_menu();
    // The canvas does not have the focus: Undo would undo the document's step.
    EXPECT_EQ(enabled({694, 459, 355, 117, 114}), (std::vector<bool>{true, false, false, true, true}));
}

TEST_F(WindowStates, EditMenuWithoutAnInstanceDisablesTheDocumentCommands)
{
    manager->set_instance(-1);
    const std::initializer_list<int> ids = {694, 459, 355, 117, 114, 326, 327, 361};
    set_enabled(ids, true);
    frame->get_plugin_menu()->menuAction()->setEnabled(true);
    frame->on_update_edit_menu();
    EXPECT_EQ(enabled(ids), std::vector<bool>(ids.size(), false));
    EXPECT_FALSE(frame->get_plugin_menu()->menuAction()->isEnabled());
}

// ------------------------------------------------------------------------------------
// View menu

TEST_F(WindowStates, ViewMenuOnTheDataTabIsTheViewsDecision)
{
    capture();
    const std::initializer_list<int> ids = {728, 729, 730, 708};
    set_enabled(ids, true);
    view->on_update_waveform_menu();
    const std::vector<bool> views_own = enabled(ids);
    set_enabled(ids, true);
    frame->on_update_view_menu();
    EXPECT_EQ(enabled(ids), views_own);
    set_enabled(ids, false);
    view->on_update_waveform_menu();
    const std::vector<bool> views_own_from_disabled = enabled(ids);
    frame->on_update_view_menu();
    EXPECT_EQ(enabled(ids), views_own_from_disabled);
}

TEST_F(WindowStates, ViewMenuOnAnAdvancedLevelIsTheCanvasDecision)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    KARV_OBJECT_WIDGET* canvas = frame->get_layout_widget()->get_object_widget();
    ASSERT_NE(canvas, nullptr);
    for (int level : {10, 1000}) {
        SCOPED_TRACE(level);
        canvas->set_zoom_level(level);
        set_enabled({728, 729, 730}, level != 10);
        action(708)->setEnabled(true);
        frame->on_update_view_menu();
        canvas->on_update_zoom_in();
        canvas->on_update_zoom_out();
        canvas->on_update_fit_in_window();
        const std::vector<bool> canvas_own = enabled({728, 729, 730});
        set_enabled({728, 729, 730}, level != 10);
        frame->on_update_view_menu();
        EXPECT_EQ(enabled({728, 729, 730}), canvas_own);
        EXPECT_FALSE(action(708)->isEnabled());
    }
}

TEST_F(WindowStates, ViewMenuOnTheSetupTabDisablesTheWaveformCommands)
{
    show_tab(1);
    const std::initializer_list<int> ids = {728, 729, 730, 708};
    set_enabled(ids, true);
    frame->on_update_view_menu();
    EXPECT_EQ(enabled(ids), std::vector<bool>(4, false));
}

// ------------------------------------------------------------------------------------
// Edit commands and centre on trigger, in a shown window

class WindowRouting : public WindowStates {
protected:
    void SetUp() override
    {
        WindowStates::SetUp();
        KARV_OBJECT_WIDGET::set_dialog_runner([](QDialog& dialog) {
            dialog.accept();
            return dialog.result();
        });
        elsewhere = new QLineEdit(frame.get());
        frame->resize(1200, 800);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        settle();
    }
    void TearDown() override
    {
        KARV_OBJECT_WIDGET::set_dialog_runner(nullptr);
        WindowStates::TearDown();
    }
    // Until nothing is left to do: what a step set off (a queued update that refills a pane, a
    // dialog closed by a zero timer) may post more, and what was left would act during the next
    // step and be taken for its doing. A window still busy after the bound is a fault of its
    // own (a pane that keeps laying itself out): the failure names what one more round handled.
    static void settle()
    {
        for (int round = 0; round < 100; ++round) {
            if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {
                return;
            }
        }
        EVENT_WATCH watch;
        QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        ADD_FAILURE() << "the window is still busy after 100 rounds of events: " << watch.seen();
    }
    void focus(QWidget* widget)
    {
        settle();
        widget->setFocus();
        settle();
        ASSERT_EQ(frame->focusWidget(), widget);
    }
    KARV_OBJECT_WIDGET* canvas() const { return frame->get_layout_widget()->get_object_widget(); }
    // Objects of the shown advanced level.
    QList<KARV_OBJECT*>& objects() const { return level->m_objects; }
    int selected_objects() const
    {
        int count = 0;
        for (KARV_OBJECT* object : objects()) {
            count += object->m_property.get_parameter(KARV_INT_SELECTED) == 1 ? 1 : 0;
        }
        return count;
    }
    int selected_nodes() const
    {
        int count = 0;
        for (int row = 0; row < manager->get_node_count(-1); ++row) {
            count += manager->get_node_selection_status(row) ? 1 : 0;
        }
        return count;
    }
    // The parent of the modal dialog a command opens, which is closed at once.
    QWidget* dialog_parent_of(const std::function<void()>& command)
    {
        QWidget* parent = nullptr;
        QTimer::singleShot(0, [&parent] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                parent = dialog->parentWidget();
                dialog->close();
            }
        });
        command();
        return parent;
    }

    // A Logical And fed by two Nodes under the Result, taken as one edit; the And and its
    // inputs selected.
    KARV_OBJECT* add_selected_sub_tree()
    {
        KARV_OBJECT* result = objects().first();
        KARV_OBJECT* gate = canvas()->make_object(QPoint(200, 100));
        gate->set_kind(QStringLiteral("Logical And"));
        result->attach_child(gate, true);
        // Expanded, so that every object shows and Select All takes them all.
        result->set_expanded(true);
        gate->set_expanded(true);
        for (const char* name : {"top|a", "top|b"}) {
            KARV_OBJECT* node = canvas()->make_object(QPoint(50, 100));
            node->set_kind(QStringLiteral("Node"));
            node->set_name(name);
            gate->attach_child(node, true);
        }
        canvas()->save_snapshot(true);
        settle();
        select_sub_tree(gate);
        return gate;
    }
    void select_sub_tree(KARV_OBJECT* root)
    {
        canvas()->select_only(root);
        for (KARV_OBJECT* input : root->m_inputs) {
            input->set_selected(true, false, false);
        }
    }
    // The key of a standard sequence pressed on the widget, through the window's shortcuts
    // as a user's key goes.
    static void press(QWidget* widget, const QKeySequence& sequence)
    {
        const int key = sequence[0];
        QTest::keyClick(widget, static_cast<Qt::Key>(key & ~Qt::KeyboardModifierMask),
                        static_cast<Qt::KeyboardModifiers>(key & Qt::KeyboardModifierMask));
        settle();
    }
    int snapshot_count() const { return canvas()->get_snapshots()->size(); }
    // Each item of a menu of the bar, and of their sub-menus, showing a key another item of
    // its menu shows; the menus set as they are before they show.
    std::string keys_shown_twice() const
    {
        QStringList found;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            QMap<QString, QString> shown;
            for (QAction* item : menu->actions()) {
                if (item->menu() != nullptr) {
                    walk(item->menu());
                }
                if (!item->isVisible() || item->shortcut().isEmpty()) {
                    continue;
                }
                const QString key = item->shortcut().toString();
                if (shown.contains(key)) {
                    found << QStringLiteral("%1: \"%2\" and \"%3\" show %4").arg(menu->title(), shown[key], item->text(), key);
                }
                shown[key] = item->text();
            }
        };
        // The keys that follow the focused pane are set as the Edit menu opens.
        emit frame->get_menu()->get_edit_menu()->aboutToShow();
        for (QAction* title : frame->menuBar()->actions()) {
            if (title->menu() != nullptr) {
                walk(title->menu());
            }
        }
        return found.join(QStringLiteral("; ")).toStdString();
    }
    // The Edit menu's item chosen as a user does: the menu opened from its title, left with
    // Escape, which leaves the keyboard with the menu bar, opened again and the item clicked.
    void choose_from_edit_menu(QAction* item)
    {
        QMenuBar* bar = frame->menuBar();
        QMenu* edit = frame->get_menu()->get_edit_menu();
        const QPoint title = bar->actionGeometry(edit->menuAction()).center();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
        settle();
        ASSERT_TRUE(edit->isVisible()) << "the Edit menu did not open";
        QTest::keyClick(edit, Qt::Key_Escape);
        settle();
        ASSERT_EQ(frame->focusWidget(), bar) << "the menu bar did not keep the keyboard";
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
        settle();
        ASSERT_TRUE(edit->isVisible()) << "the Edit menu did not open again";
        ASSERT_TRUE(item->isVisible() && item->isEnabled()) << item->text().toStdString() << " is not on";
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->actionGeometry(item).center());
        settle();
        ASSERT_FALSE(edit->isVisible()) << "the Edit menu stayed open";
    }

    QLineEdit* elsewhere = nullptr;
};

// The Edit menu opened with the canvas focused shows its clipboard items, and every item the
// canvas reaches has the canvas's state, whatever it had before the menu opened.
TEST_F(WindowRouting, EditMenuWithTheCanvasFocusedReachesItsClipboardDeleteAndSelectAll)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    KARV_OBJECT* gate = add_selected_sub_tree();
    KARV_OBJECT* result = objects().first();
    struct CASE {
        const char* what;
        std::function<void()> prepare;
        std::vector<bool> states;  // Cut, Copy, Paste, Delete, Select All
    };
    const CASE cases[] = {
        {"nothing selected", [&] { canvas()->select_only(nullptr); }, {false, false, false, false, true}},
        {"only the Result selected", [&] { canvas()->select_only(result); }, {false, false, false, false, true}},
        {"a sub-tree selected", [&] { select_sub_tree(gate); }, {true, true, false, true, true}},
        {"a sub-tree selected after a copy",
         [&] {
             canvas()->on_edit_copy();
             select_sub_tree(gate);
         },
         {true, true, true, true, true}},
        {"a sub-tree selected under a lock mode",
         [&] {
             manager->set_lock_mode(KARV_LOCK_MODE_INCREMENTAL, true);
             select_sub_tree(gate);
         },
         {false, true, false, false, true}},
    };
    const std::initializer_list<int> items = {112, 75, 408, 120, 513};
    QMenu* edit = frame->get_menu()->get_edit_menu();
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        for (bool before : {true, false}) {
            set_enabled(items, before);
            emit edit->aboutToShow();
            EXPECT_EQ(enabled(items), c.states);
            for (int id : {112, 75, 408}) {
                EXPECT_TRUE(action(id)->isVisible()) << id;
                EXPECT_TRUE(edit->actions().contains(action(id))) << id;
            }
        }
    }

    // With another pane focused the clipboard items go again.
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, true);
    ASSERT_NO_FATAL_FAILURE(focus(view));
    emit edit->aboutToShow();
    for (int id : {112, 75, 408}) {
        EXPECT_FALSE(action(id)->isVisible()) << id;
    }
}

// The canvas changing its selection or refreshing its states while a text field has the
// focus leaves the Edit items as the field's: the items are the focused pane's, whoever
// asks for them to be set.
TEST_F(WindowRouting, TheCanvasRefreshingItsStatesLeavesTheEditItemsToTheFocusedPane)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    KARV_OBJECT* gate = add_selected_sub_tree();
    canvas()->on_edit_copy();
    struct FIELD {
        const char* what;
        const char* text;
        std::vector<bool> states;  // Cut, Copy, Delete, Select All, Find, Find Next
    };
    const FIELD fields[] = {
        {"an empty field", "", {false, false, false, false, false, false}},
        {"a field with all its text selected", "abc", {true, true, true, true, false, false}},
    };
    struct REFRESH {
        const char* what;
        std::function<void()> run;
    };
    const REFRESH refreshes[] = {
        {"a sub-tree selected", [&] { select_sub_tree(gate); }},
        {"the Result selected", [&] { canvas()->select_only(objects().first()); }},
        {"the context menu's states", [&] { canvas()->update_object_action_states(); }},
        {"every state of the canvas", [&] { canvas()->update_all_action_states(); }},
    };
    const std::initializer_list<int> items = {112, 75, 120, 513, 178, 179};
    for (const FIELD& field : fields) {
        SCOPED_TRACE(field.what);
        ASSERT_NO_FATAL_FAILURE(focus(elsewhere));
        elsewhere->setText(QString::fromLatin1(field.text));
        elsewhere->selectAll();
        for (const REFRESH& refresh : refreshes) {
            SCOPED_TRACE(refresh.what);
            set_enabled(items, !field.states[0]);
            refresh.run();
            EXPECT_EQ(enabled(items), field.states);
            EXPECT_TRUE(action(112)->isVisible());
        }
    }
}

// Ctrl+X, Ctrl+C, Ctrl+V, Delete and Ctrl+A act once on the canvas that has the focus, and
// never on it while another pane has the focus, which keeps its own keys.
TEST_F(WindowRouting, TheUsualKeysActOnceOnTheFocusedPaneOnly)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    add_selected_sub_tree();
    const int before = objects().size();
    int snapshots = snapshot_count();

    press(canvas(), QKeySequence::Copy);
    EXPECT_EQ(canvas()->get_clipboard().size(), 3);
    EXPECT_EQ(objects().size(), before);
    EXPECT_EQ(snapshot_count(), snapshots);

    press(canvas(), QKeySequence::Paste);
    EXPECT_EQ(objects().size(), before + 3) << "pasted once";
    EXPECT_EQ(snapshot_count(), ++snapshots);

    // The pasted copies arrive selected.
    press(canvas(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(objects().size(), before) << "deleted once";
    EXPECT_EQ(snapshot_count(), ++snapshots);

    press(canvas(), QKeySequence::SelectAll);
    EXPECT_EQ(selected_objects(), before);

    press(canvas(), QKeySequence::Cut);
    EXPECT_EQ(objects().size(), 1) << "only the Result, which is never cut, stays";
    EXPECT_EQ(canvas()->get_clipboard().size(), before - 1);
    EXPECT_EQ(snapshot_count(), ++snapshots);

    // A text field keeps its keys: each acts once on its text and the canvas is untouched.
    ASSERT_NO_FATAL_FAILURE(focus(elsewhere));
    elsewhere->setText(QStringLiteral("ab"));
    press(elsewhere, QKeySequence::SelectAll);
    press(elsewhere, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ab"));
    elsewhere->end(false);
    press(elsewhere, QKeySequence::Paste);
    EXPECT_EQ(elsewhere->text(), QStringLiteral("abab"));

    // The grid deletes its selected node once; the clipboard keys do nothing there.
    ASSERT_NO_FATAL_FAILURE(focus(view));
    view->select_all_nodes(false);
    view->select_node(0, true);
    for (QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste}) {
        press(view, key);
    }
    EXPECT_EQ(manager->get_node_count(-1), 3);
    press(view, QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(manager->get_node_count(-1), 2) << "one node deleted once";

    EXPECT_EQ(objects().size(), 1);
    EXPECT_EQ(canvas()->get_clipboard().size(), before - 1);
    EXPECT_EQ(snapshot_count(), snapshots);
}

// Escape out of one of its menus leaves the keyboard with the menu bar: the usual keys still
// act for the pane the menu bar took it from, the canvas or another.
TEST_F(WindowRouting, TheUsualKeysActForThePaneTheMenuBarTookTheKeyboardFrom)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    add_selected_sub_tree();
    const int before = objects().size();
    QMenuBar* bar = frame->menuBar();
    bar->setFocus(Qt::MenuBarFocusReason);
    settle();
    ASSERT_EQ(frame->focusWidget(), bar);
    press(bar, QKeySequence::Copy);
    EXPECT_EQ(canvas()->get_clipboard().size(), 3);
    press(bar, QKeySequence::Paste);
    EXPECT_EQ(objects().size(), before + 3) << "pasted once";

    // Taken from the grid, the clipboard keys leave the canvas alone; Delete deletes the
    // grid's selected row, once.
    ASSERT_NO_FATAL_FAILURE(focus(view));
    view->select_all_nodes(false);
    view->select_node(0, true);
    bar->setFocus(Qt::MenuBarFocusReason);
    settle();
    press(bar, QKeySequence::Paste);
    EXPECT_EQ(objects().size(), before + 3);
    press(bar, QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(manager->get_node_count(-1), 2);
    EXPECT_EQ(objects().size(), before + 3);

    // Taken from the Object Library, Delete leaves the grid's selected row and the Instance
    // Manager's selected instance alone: neither is asked to delete.
    ASSERT_EQ(selected_nodes(), 1);
    KARV_INSTANCE_WIDGET* instances = frame->get_layout_widget()->get_instance_widget();
    instances->get_table()->setCurrentIndex(instances->get_table()->model()->index(0, 0));
    QWidget* library = frame->findChild<KARV_OPERATOR_WIDGET*>()->get_tree_view();
    ASSERT_NO_FATAL_FAILURE(focus(library));
    MSG_TEST_SEAM seam;
    bar->setFocus(Qt::MenuBarFocusReason);
    settle();
    press(bar, QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(manager->get_node_count(-1), 2);
    EXPECT_EQ(objects().size(), before + 3);
    EXPECT_TRUE(seam.get_prompted().empty());

    // Taken from the Instance Manager, Del is its Delete Instance, asked once.
    ASSERT_NO_FATAL_FAILURE(focus(instances->get_table()));
    bar->setFocus(Qt::MenuBarFocusReason);
    settle();
    press(bar, QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(seam.get_prompted().size(), 1u);
    EXPECT_EQ(manager->get_tx_session()->get_num_instances(), 1);
    EXPECT_EQ(manager->get_node_count(-1), 2);
}

// The canvas's undo back to the level as saved takes the modified mark off again, as the
// document's own undo does; a change made elsewhere meanwhile keeps it on.
TEST_F(WindowRouting, CanvasUndoBackToTheSavedLevelClearsTheModifiedMark)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    add_selected_sub_tree();
    const int saved_objects = objects().size();
    auto save = [&] {
        manager->get_tx_session()->set_modified(false);
        manager->update_modified_flag();
        ASSERT_FALSE(frame->isWindowModified());
    };
    ASSERT_NO_FATAL_FAILURE(save());

    press(canvas(), QKeySequence(Qt::Key_Delete));
    ASSERT_EQ(objects().size(), 1);
    EXPECT_TRUE(frame->isWindowModified());
    press(canvas(), QKeySequence::Undo);
    EXPECT_EQ(objects().size(), saved_objects);
    EXPECT_FALSE(frame->isWindowModified()) << "undone back to the saved level";
    EXPECT_FALSE(manager->get_tx_session()->is_modified());
    frame->on_redo_action();
    EXPECT_TRUE(frame->isWindowModified());
    frame->on_undo_action();
    EXPECT_FALSE(frame->isWindowModified());

    // Two edits undone one by one: clean only back at the saved one.
    frame->on_select_all_action();
    press(canvas(), QKeySequence::Cut);
    press(canvas(), QKeySequence::Paste);
    ASSERT_EQ(objects().size(), saved_objects);
    EXPECT_TRUE(frame->isWindowModified()) << "pasted back, but as an edit";
    frame->on_undo_action();
    EXPECT_TRUE(frame->isWindowModified());
    frame->on_undo_action();
    EXPECT_FALSE(frame->isWindowModified());

    // Saved after an edit: the edit's snapshot is the clean one, the one before is not.
    press(canvas(), QKeySequence::SelectAll);
    press(canvas(), QKeySequence(Qt::Key_Delete));
    ASSERT_NO_FATAL_FAILURE(save());
    frame->on_undo_action();
    EXPECT_TRUE(frame->isWindowModified()) << "the level differs from the file";
    frame->on_redo_action();
    EXPECT_FALSE(frame->isWindowModified());

    // A document change made meanwhile is not taken back by the canvas's undo.
    frame->on_undo_action();
    manager->begin_action();
    manager->get_tx_instance()->set_enabled(false);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    frame->on_redo_action();
    EXPECT_TRUE(frame->isWindowModified()) << "the instance stays disabled";
}

TEST_F(WindowRouting, WithTheCanvasFocusedEveryEditCommandWorksOnTheCanvas)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    settle();
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    canvas()->make_object(QPoint(100, 100));
    const int made = objects().size();
    const int nodes = manager->get_node_count(-1);

    frame->on_select_all_action();
    EXPECT_EQ(selected_objects(), made);
    EXPECT_EQ(selected_nodes(), 0);

    frame->on_copy_action();
    const int copied = canvas()->get_clipboard().size();
    EXPECT_GT(copied, 0);
    frame->on_paste_action();
    const int pasted = objects().size();
    EXPECT_EQ(pasted, made + copied);
    frame->on_undo_action();
    EXPECT_LT(objects().size(), pasted);
    frame->on_redo_action();
    EXPECT_EQ(objects().size(), pasted);

    frame->on_select_all_action();
    frame->on_cut_action();
    EXPECT_LT(objects().size(), pasted);
    EXPECT_GT(canvas()->get_clipboard().size(), copied);
    frame->on_paste_action();
    frame->on_select_all_action();
    frame->on_delete_action();
    EXPECT_LT(objects().size(), pasted);
    // The node rows are never touched from the canvas.
    EXPECT_EQ(manager->get_node_count(-1), nodes);
    EXPECT_TRUE(manager->get_tx_instance()->is_enabled());

    EXPECT_EQ(dialog_parent_of([&] { frame->on_find_action(); }), canvas());
}

// Delete or Cut with nothing to take, or a cancelled Insert: the document stays unmodified
// and the undo history, its redo step included, stays as it was.
TEST_F(WindowRouting, ACanvasCommandThatChangesNothingLeavesTheDocumentAndItsHistory)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    KARV_OBJECT* result = objects().first();
    canvas()->select_only(nullptr);
    manager->get_tx_session()->set_modified(false);
    manager->update_modified_flag();
    ASSERT_FALSE(frame->isWindowModified());
    const int snapshots = canvas()->get_snapshots()->size();
    const struct {
        const char* what;
        std::function<void()> command;
    } commands[] = {
        {"delete, nothing selected", [&] { frame->on_delete_action(); }},
        {"cut, nothing selected", [&] { frame->on_cut_action(); }},
        {"delete, only the fixed Result selected",
         [&] {
             canvas()->select_only(result);
             frame->on_delete_action();
         }},
        {"insert cancelled",
         [&] {
             KARV_OBJECT_WIDGET::set_dialog_runner([](QDialog& dialog) {
                 dialog.reject();
                 return dialog.result();
             });
             canvas()->select_only(objects().first());
             canvas()->on_insert();
             KARV_OBJECT_WIDGET::set_dialog_runner([](QDialog& dialog) {
                 dialog.accept();
                 return dialog.result();
             });
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        c.command();
        settle();
        EXPECT_EQ(canvas()->get_snapshots()->size(), snapshots);
        EXPECT_EQ(canvas()->get_snapshot_position(), snapshots - 1);
        EXPECT_FALSE(frame->isWindowModified());
        EXPECT_FALSE(manager->get_tx_session()->is_modified());
        canvas()->on_update_edit_undo();
        EXPECT_FALSE(action(694)->isEnabled());
    }

    // An edit undone keeps its redo step through a command that changes nothing.
    canvas()->make_object(QPoint(300, 300));
    ASSERT_TRUE(canvas()->save_snapshot(true));
    frame->on_undo_action();
    canvas()->select_only(nullptr);
    frame->on_delete_action();
    EXPECT_EQ(canvas()->get_snapshots()->size(), snapshots + 1);
    EXPECT_EQ(canvas()->get_snapshot_position(), snapshots - 1);
    canvas()->on_update_edit_redo();
    EXPECT_TRUE(action(459)->isEnabled());
}

TEST_F(WindowRouting, OutsideTheCanvasUndoIsTheDocumentsAndTheClipboardCommandsDoNothing)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    canvas()->make_object(QPoint(100, 100));
    canvas()->on_edit_select_all();
    show_tab(1);
    settle();
    const int made = objects().size();
    manager->begin_action();
    manager->get_tx_instance()->set_enabled(false);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);

    for (QWidget* focused : {static_cast<QWidget*>(view), static_cast<QWidget*>(elsewhere)}) {
        SCOPED_TRACE(focused == view ? "view" : "elsewhere");
        ASSERT_NO_FATAL_FAILURE(focus(focused));
        view->select_all_nodes(true);
        frame->on_copy_action();
        frame->on_cut_action();
        frame->on_paste_action();
        EXPECT_TRUE(canvas()->get_clipboard().isEmpty());
        EXPECT_EQ(objects().size(), made);
        EXPECT_EQ(manager->get_node_count(-1), 3);
        EXPECT_EQ(selected_nodes(), 3);
    }

    frame->on_undo_action();
    EXPECT_TRUE(manager->get_tx_instance()->is_enabled());
    frame->on_redo_action();
    EXPECT_FALSE(manager->get_tx_instance()->is_enabled());
    EXPECT_EQ(objects().size(), made);

    ASSERT_NO_FATAL_FAILURE(focus(view));
    EXPECT_EQ(dialog_parent_of([&] { frame->on_find_action(); }), view);
}

TEST_F(WindowRouting, UndoAndRedoFollowTheStackOfWhereTheFocusIs)
{
    // A document edit on the Setup tab, then a visit to the canvas of an advanced level.
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    show_tab(1);
    ASSERT_NO_FATAL_FAILURE(focus(view));
    manager->begin_action();
    manager->get_tx_instance()->set_enabled(false);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    show_tab(2);
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    // The canvas has no step of its own.
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{false, false}));

    // Back on the Setup tab, the hidden canvas may stay the window's focus widget.
    show_tab(1);
    settle();
    EXPECT_FALSE(canvas()->isVisible());
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{true, false}));
    ASSERT_NO_FATAL_FAILURE(focus(view));
    // Outside the canvas, before any menu opens: the document's step is there to undo.
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{true, false}));
    action(694)->trigger();
    EXPECT_TRUE(manager->get_tx_instance()->is_enabled());
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{false, true}));

    // The same on the advanced level's tab while something else has the focus.
    show_tab(2);
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{false, false}));
    ASSERT_NO_FATAL_FAILURE(focus(elsewhere));
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{false, true}));
    action(459)->trigger();
    EXPECT_FALSE(manager->get_tx_instance()->is_enabled());
}

TEST_F(WindowRouting, ADataEnableEditStaysUndoableAfterAVisitToAnAdvancedTab)
{
    // Turning data capture off takes the rows off the Data tab; the tab change must not
    // cost the user the step.
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    show_tab(1);
    ASSERT_NO_FATAL_FAILURE(focus(view));
    WEND_TX_SIGNAL_SET* data_rows = manager->get_signal_nodes(-1);
    ASSERT_EQ(data_rows->get_node_count(), 3);
    manager->begin_action();
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(manager->toggle_data(row));
    }
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{true, false}));

    show_tab(2);
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    show_tab(1);
    ASSERT_NO_FATAL_FAILURE(focus(view));
    EXPECT_EQ(data_rows->get_node_count(), 0);
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{true, false}));

    action(694)->trigger();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(manager->get_node_capture_type(row), WEND_CTYPE_DATA_AND_TRIGGER) << row;
    }
    // The Data tab's rows come back with the step, in their order.
    ASSERT_EQ(data_rows->get_node_count(), 3);
    EXPECT_STREQ(data_rows->get_node_name(0), "top|a");
    EXPECT_STREQ(data_rows->get_node_name(2), "top|c");
    EXPECT_EQ(enabled({694, 459}), (std::vector<bool>{false, true}));

    // Another visit keeps the redo side too.
    show_tab(2);
    show_tab(1);
    ASSERT_NO_FATAL_FAILURE(focus(view));
    action(459)->trigger();
    EXPECT_EQ(manager->get_node_capture_type(1), WEND_CTYPE_TRIGGER);
    EXPECT_EQ(data_rows->get_node_count(), 0);
}

// What a control shows: the chosen entry of a combo, the text of a spin box.
QString control_state(QWidget* control)
{
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return QString::number(combo->currentIndex()) + QLatin1Char(' ') + combo->currentText();
    }
    return static_cast<QAbstractSpinBox*>(control)->text();
}

void wheel(QWidget* control, int notches)
{
    const QPointF centre = QRectF(control->rect()).center();
    QWheelEvent event(centre, QPointF(control->mapToGlobal(centre.toPoint())), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &event);
}

TEST_F(WindowRouting, TheWheelEditsNoComboOrSpinBoxWithoutTheFocus)
{
    // The advanced level's panes are made too, then the Setup tab is shown again.
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    show_tab(1);
    settle();
    ASSERT_NO_FATAL_FAILURE(focus(elsewhere));
    const int lock_mode = manager->get_lock_mode(false);

    QList<QWidget*> controls;
    for (QComboBox* combo : frame->findChildren<QComboBox*>()) {
        controls << combo;
    }
    for (QAbstractSpinBox* spin : frame->findChildren<QAbstractSpinBox*>()) {
        controls << spin;
    }
    ASSERT_TRUE(controls.contains(&view->m_lock_mode_combo));
    ASSERT_TRUE(controls.contains(view->get_level_combo(0)));
    for (QWidget* control : controls) {
        SCOPED_TRACE((control->metaObject()->className() + QLatin1Char(' ') + control->objectName() + QLatin1Char(' ') +
                      control_state(control))
                         .toStdString());
        for (int notches : {-1, 1, -3}) {
            const QString before = control_state(control);
            wheel(control, notches);
            EXPECT_EQ(control_state(control), before) << notches;
            EXPECT_FALSE(control->hasFocus());
        }
    }
    EXPECT_EQ(manager->get_lock_mode(false), lock_mode);

    // With the focus the wheel still chooses.
    QComboBox* combo = &view->m_lock_mode_combo;
    ASSERT_GT(combo->count(), 1);
    ASSERT_NO_FATAL_FAILURE(focus(combo));
    const QString before = control_state(combo);
    wheel(combo, combo->currentIndex() == 0 ? -1 : 1);
    EXPECT_NE(control_state(combo), before);
}

TEST_F(WindowRouting, SelectAllOutsideTheCanvasSelectsWhatTheFocusedPaneHolds)
{
    show_tab(1);
    settle();
    ASSERT_NO_FATAL_FAILURE(focus(elsewhere));
    elsewhere->setText(QStringLiteral("ab"));
    frame->on_select_all_action();
    EXPECT_EQ(selected_nodes(), 0);
    EXPECT_EQ(elsewhere->selectedText(), QStringLiteral("ab"));
    ASSERT_NO_FATAL_FAILURE(focus(view));
    frame->on_select_all_action();
    EXPECT_EQ(selected_nodes(), 3);
}

// Every kind of text field, part of its text selected: each Edit command chosen from the menu
// (whose opening takes the keyboard from the field) leaves the text, the selection and the
// clipboard as the field's own key does.
TEST_F(WindowRouting, EditCommandsActOnATextFieldsSelectionAsItsOwnKeys)
{
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    ASSERT_TRUE(trigger->set_state_based_flow(true));
    frame->get_layout_widget()->on_update(nullptr, 0x10000040);
    settle();
    auto* spin = new QSpinBox(frame.get());
    spin->setRange(0, 99999);
    auto* combo = new QComboBox(frame.get());
    combo->setEditable(true);
    // Clear of the menu bar, which the menu is opened from.
    spin->move(20, 300);
    combo->move(20, 340);
    spin->show();
    combo->show();
    // Where a state shows, and what a failure names.
    struct STATE {
        QString text;
        QString selected;
        int cursor;
        QString clipboard;
        std::string describe() const
        {
            return QStringLiteral("\"%1\", \"%2\" selected, cursor at %3, clipboard \"%4\"")
                .arg(text, selected)
                .arg(cursor)
                .arg(clipboard)
                .toStdString();
        }
        bool operator==(const STATE& other) const
        {
            return text == other.text && selected == other.selected && cursor == other.cursor &&
                   clipboard == other.clipboard;
        }
    };
    struct FIELD {
        const char* name;
        int tab;
        std::function<QWidget*()> widget;
    };
    const FIELD fields[] = {
        {"line edit (the JTAG pane's file field)", 1,
         [&] { return static_cast<QWidget*>(frame->findChild<KARV_JTAG_WIDGET*>()->get_file_field()); }},
        {"spin box", 1, [&] { return static_cast<QWidget*>(spin); }},
        {"editable combo", 1, [&] { return static_cast<QWidget*>(combo); }},
        {"state-flow editor", 2, [&] { return static_cast<QWidget*>(tabs()->widget(2)->findChild<KARV_STATE_TEXT_EDIT*>()); }},
    };
    auto line_of = [](QWidget* widget) -> QLineEdit* {
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            return line;
        }
        return widget->findChild<QLineEdit*>();
    };
    auto state_of = [&](QWidget* widget) {
        if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
            const QTextCursor cursor = edit->textCursor();
            return STATE{edit->toPlainText(), cursor.selectedText(), cursor.position(), QApplication::clipboard()->text()};
        }
        QLineEdit* line = line_of(widget);
        return STATE{line->text(), line->selectedText(), line->cursorPosition(), QApplication::clipboard()->text()};
    };
    // "12345" with "23" selected, the cursor after it; "9" on the clipboard.
    auto arrange = [&](const FIELD& field) -> QWidget* {
        show_tab(field.tab);
        settle();
        QWidget* widget = field.widget();
        if (widget == nullptr || !widget->isVisible()) {
            ADD_FAILURE() << field.name << " not shown";
            return nullptr;
        }
        QApplication::setActiveWindow(frame.get());
        focus(widget);
        if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
            edit->setPlainText(QStringLiteral("12345"));
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(1);
            cursor.setPosition(3, QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
        } else if (spin == widget) {
            spin->setValue(12345);
            line_of(widget)->setSelection(1, 2);
        } else {
            line_of(widget)->setText(QStringLiteral("12345"));
            line_of(widget)->setSelection(1, 2);
        }
        QApplication::clipboard()->setText(QStringLiteral("9"));
        settle();
        return widget;
    };
    struct COMMAND {
        const char* name;
        int item;
        QKeySequence key;
        STATE expected;
    };
    const COMMAND commands[] = {
        {"Cut", MALQ_ACTION_CUT, QKeySequence::Cut, {"145", "", 0, "23"}},
        {"Copy", MALQ_ACTION_COPY, QKeySequence::Copy, {"12345", "23", 0, "23"}},
        {"Paste", MALQ_ACTION_PASTE, QKeySequence::Paste, {"1945", "", 0, "9"}},
        {"Delete", MALQ_ACTION_DELETE, QKeySequence(Qt::Key_Delete), {"145", "", 0, "9"}},
        {"Select All", MALQ_ACTION_SELECT_ALL, QKeySequence::SelectAll, {"12345", "12345", 0, "9"}},
    };
    for (const FIELD& field : fields) {
        SCOPED_TRACE(field.name);
        for (const COMMAND& command : commands) {
            SCOPED_TRACE(command.name);
            QWidget* widget = arrange(field);
            ASSERT_NE(widget, nullptr);
            ASSERT_EQ(state_of(widget).selected, QStringLiteral("23"));
            press(widget, command.key);
            const STATE by_key = state_of(widget);
            // Where the cursor ends is the field's own (a spin box's Ctrl+A leaves it at the start).
            EXPECT_TRUE(by_key.text == command.expected.text && by_key.selected == command.expected.selected &&
                        by_key.clipboard == command.expected.clipboard)
                << "by its key: " << by_key.describe();

            widget = arrange(field);
            ASSERT_NE(widget, nullptr);
            ASSERT_NO_FATAL_FAILURE(choose_from_edit_menu(action(command.item)));
            const STATE by_menu = state_of(widget);
            EXPECT_EQ(by_menu, by_key) << "from the menu: " << by_menu.describe() << "; by its key: "
                                       << by_key.describe();
        }
    }
}

TEST_F(WindowRouting, CentreOnTriggerCentresTheCapturesTriggerOrItsStart)
{
    WEND_DATA_LOG* log = capture();
    ASSERT_NO_FATAL_FAILURE(focus(elsewhere));
    // About a thousand samples in view, so the waveforms scroll.
    view->m_zoom.set(128, 1);
    view->m_zoom_offset.set(0, 1);
    view->resizeEvent(nullptr);
    ASSERT_FALSE(view->is_table_scroll_mode());
    ASSERT_FALSE(view->m_hscroll->isHidden());
    ASSERT_GT(view->m_hscroll->maximum(), 0);
    // Where the view itself centres the sample from a scroll at the far end.
    auto centred = [&](int sample) {
        view->m_hscroll->setValue(view->m_hscroll->maximum());
        view->center_on_sample(sample, true);
        return view->m_hscroll->value();
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int sample;
    };
    const Case cases[] = {
        {"trigger", [] {}, SAMPLES / 2},
        {"no trigger", [&] { log->set_data_trigger_position(-1); }, 0},
        {"no log", [&] { manager->m_data_log = nullptr; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(log->set_data_trigger_position(SAMPLES / 2));
        manager->m_data_log = log;
        c.arrange();
        const int expected = centred(c.sample);
        view->m_hscroll->setValue(view->m_hscroll->maximum());
        frame->on_center_on_trigger();
        EXPECT_EQ(view->m_hscroll->value(), expected);
        EXPECT_NE(expected, view->m_hscroll->maximum());
    }
    manager->m_data_log = log;
    EXPECT_EQ(centred(0), view->m_hscroll->minimum());
}

TEST_F(WindowRouting, CentreOnTriggerWithTheCanvasFocusedDoesNothing)
{
    capture();
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    // The view's scroll as the Data tab left it, far from the trigger.
    view->m_hscroll->setRange(0, SAMPLES);
    view->m_hscroll->show();
    view->m_hscroll->setValue(SAMPLES);
    ASSERT_TRUE(view->center_on_sample(SAMPLES / 2, false));
    frame->on_center_on_trigger();
    EXPECT_EQ(view->m_hscroll->value(), SAMPLES);
}
}  // namespace

namespace {
// Dialogs a command opens, each noted and closed at once.
class DIALOG_COUNT : public QObject {
public:
    DIALOG_COUNT() { qApp->installEventFilter(this); }
    ~DIALOG_COUNT() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(object);
        if (event->type() == QEvent::Show && dialog != nullptr) {
            ++shown;
            QPointer<QDialog> guard(dialog);
            QTimer::singleShot(0, dialog, [guard] {
                if (guard) {
                    guard->reject();
                }
            });
        }
        return false;
    }
};
}  // namespace

TEST_F(WindowRouting, ZoomActsOnTheShownLevelsCanvasWhereverTheFocusIsAndNeverOnAHiddenOne)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    settle();
    QAction* zoom_in = action(MALQ_ACTION_ZOOM_IN);
    QAction* fit = action(MALQ_ACTION_FIT_IN_WINDOW);
    // The canvas first: leaving it used to take the commands with it.
    for (QWidget* focused : {static_cast<QWidget*>(canvas()), static_cast<QWidget*>(elsewhere),
                             static_cast<QWidget*>(view), static_cast<QWidget*>(canvas())}) {
        SCOPED_TRACE(focused->metaObject()->className());
        ASSERT_NO_FATAL_FAILURE(focus(focused));
        canvas()->set_zoom_level(10);
        frame->on_update_view_menu();
        ASSERT_TRUE(zoom_in->isEnabled());
        zoom_in->trigger();
        EXPECT_EQ(canvas()->get_zoom_level(), 9) << "one step, once";
        frame->on_update_view_menu();
        ASSERT_TRUE(fit->isEnabled());
        fit->trigger();
        frame->on_update_view_menu();
        EXPECT_FALSE(fit->isEnabled()) << "fitted";
    }
    // The Data tab's zoom is the grid's: the hidden canvas keeps its own.
    capture();
    settle();
    ASSERT_FALSE(manager->is_advanced_mode(nullptr));
    canvas()->set_zoom_level(10);
    zoom_in->setEnabled(true);
    zoom_in->trigger();
    EXPECT_EQ(canvas()->get_zoom_level(), 10);
}

TEST_F(WindowRouting, FindOpensOneDialogAndStaysOnForTheGridAfterAVisitToTheCanvas)
{
    ASSERT_NO_FATAL_FAILURE(show_level_tab());
    settle();
    QAction* find = action(MALQ_ACTION_FIND);
    QAction* find_next = action(MALQ_ACTION_FIND_NEXT);
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    frame->on_update_edit_menu();
    ASSERT_TRUE(find->isEnabled());
    {
        DIALOG_COUNT dialogs;
        find->trigger();
        settle();
        EXPECT_EQ(dialogs.shown, 1);
    }
    // On to the grid: its Find and Find Next act and are on.
    ASSERT_NO_FATAL_FAILURE(focus(view));
    frame->on_update_edit_menu();
    EXPECT_TRUE(find->isEnabled());
    EXPECT_TRUE(find_next->isEnabled());
    DIALOG_COUNT dialogs;
    find->trigger();
    settle();
    EXPECT_EQ(dialogs.shown, 1);
}

namespace {
// What a command may change, as a user sees it.
enum : int {
    SAVED = 1,       // the session as saved
    CLIPBOARD = 2,   // the system clipboard or the canvas's own
    ROWS = 4,        // the selected node rows
    OBJECTS = 8,     // the selected objects of the canvas
    OWN = 16,        // the focused pane's own text, text selection or selected items
    PROMPT = 32,     // a question put to the user
};
const char* const SENTINEL = "left on the clipboard";
}  // namespace

// Every pane a user can focus against the Edit menu: each command is greyed where the focused
// pane has no such command, and its key, its menu item and the command itself (as a stale
// item or a detached window's shortcut reaches it) change that pane only, never the node rows
// or the objects the user selected before moving on.
TEST_F(WindowRouting, EachEditCommandActsOnlyOnThePaneThatHasTheKeyboardFocus)
{
    // Data, Setup, an advanced level and the state-based flow; a capture in the Data Log.
    capture();
    WEND_TX_TRIGGER* trigger = manager->get_trigger_object();
    ASSERT_TRUE(trigger->set_advanced_trigger(0, WEND_LTYPE_ADVANCED));
    ASSERT_TRUE(trigger->set_state_based_flow(true));
    frame->get_layout_widget()->on_update(nullptr, 0x10000040);
    settle();
    ASSERT_EQ(tabs()->count(), 4);
    show_tab(2);
    settle();
    level = manager->get_advanced_trigger_root();
    ASSERT_NE(level, nullptr);
    ASSERT_NO_FATAL_FAILURE(focus(canvas()));
    add_selected_sub_tree();
    canvas()->on_edit_copy();
    frame->add_message(QStringLiteral("a message"), true);
    settle();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = dir.filePath(QStringLiteral("saved.lmq")).toLocal8Bit();
    auto saved = [&] {
        EXPECT_TRUE(manager->get_tx_session()->save_session(path.constData()));
        QFile file(QString::fromLocal8Bit(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    MSG_TEST_SEAM seam;
    auto own_state = [](QWidget* pane) {
        if (auto* line = qobject_cast<QLineEdit*>(pane)) {
            return line->text() + QLatin1Char('|') + line->selectedText();
        }
        if (auto* text = qobject_cast<QTextEdit*>(pane)) {
            return text->toPlainText() + QLatin1Char('|') + text->textCursor().selectedText();
        }
        if (auto* items = qobject_cast<QAbstractItemView*>(pane)) {
            return QString::number(items->selectionModel()->selectedIndexes().size());
        }
        return QString();
    };
    struct SEEN {
        QByteArray saved;
        QString clipboard;
        int canvas_clipboard;
        QStringList rows;
        int objects;
        QString own;
        size_t prompts;
    };
    auto seen = [&](QWidget* pane) {
        QStringList rows;
        for (int row = 0; row < manager->get_node_count(-1); ++row) {
            if (manager->get_node_selection_status(row)) {
                rows << QString::fromLocal8Bit(manager->get_nodes(-1)->get_node_name(row));
            }
        }
        return SEEN{saved(),      QApplication::clipboard()->text(), static_cast<int>(canvas()->get_clipboard().size()),
                    rows,         selected_objects(),                own_state(pane),
                    seam.get_prompted().size()};
    };
    auto changes = [](const SEEN& a, const SEEN& b) {
        return (a.saved != b.saved ? SAVED : 0) |
               (a.clipboard != b.clipboard || a.canvas_clipboard != b.canvas_clipboard ? CLIPBOARD : 0) |
               (a.rows != b.rows ? ROWS : 0) | (a.objects != b.objects ? OBJECTS : 0) | (a.own != b.own ? OWN : 0) |
               (a.prompts != b.prompts ? PROMPT : 0);
    };
    // What a failure shows beside the pane's name: the values that changed.
    auto describe = [](const SEEN& a, const SEEN& b) {
        QStringList lines;
        auto show = [&](const char* what, const QString& before, const QString& after) {
            if (before != after) {
                lines << QStringLiteral("%1: \"%2\" -> \"%3\"").arg(QLatin1String(what), before, after);
            }
        };
        show("clipboard", a.clipboard, b.clipboard);
        show("canvas clipboard", QString::number(a.canvas_clipboard), QString::number(b.canvas_clipboard));
        show("rows", a.rows.join(QLatin1Char(',')), b.rows.join(QLatin1Char(',')));
        show("objects", QString::number(a.objects), QString::number(b.objects));
        show("own", a.own, b.own);
        show("prompts", QString::number(a.prompts), QString::number(b.prompts));
        if (a.saved != b.saved) {
            lines << QStringLiteral("the saved session");
        }
        return lines.join(QStringLiteral("; ")).toStdString();
    };

    KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
    // Looked up each time: a change of the node list builds the tabs again.
    auto flow_tab = [&] { return tabs()->widget(3); };
    struct PANE {
        const char* name;
        int tab;
        std::function<QWidget*()> widget;
        std::function<void(QWidget*)> arrange;  // the pane's own selection or text
        // Cut, Copy, Paste, Delete, Select All, Find, Find Next
        std::vector<bool> states;
        // What each of Cut, Copy, Paste, Delete and Select All changes by its key and from the menu.
        std::vector<int> by_key;
        std::vector<int> by_menu;
        bool finds;
        // The flow's text reaches the session on its editor's timer: not waited for.
        int unchecked = 0;
    };
    auto first_item = [](QWidget* pane) {
        auto* items = static_cast<QAbstractItemView*>(pane);
        QModelIndex index = items->model()->index(0, 0);
        // The first leaf: a log, not its trigger.
        while (items->model()->rowCount(index) > 0) {
            index = items->model()->index(0, 0, index);
        }
        items->setCurrentIndex(index);
    };
    auto text = [](QWidget* pane) {
        if (auto* line = qobject_cast<QLineEdit*>(pane)) {
            line->setText(QStringLiteral("ab"));
            line->setSelection(0, 1);
        } else if (auto* edit = qobject_cast<QTextEdit*>(pane)) {
            edit->setPlainText(QStringLiteral("ab"));
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(0);
            cursor.setPosition(1, QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
        }
    };
    auto nothing = [](QWidget*) {};
    const std::vector<int> none(5, 0);
    // A text field's commands from the menu are its keys.
    const std::vector<int> text_changes{CLIPBOARD | OWN, CLIPBOARD, OWN, OWN, OWN};
    const std::vector<bool> grid_states{false, false, false, true, true, true, true};
    const std::vector<int> grid_keys{0, 0, 0, SAVED | ROWS, 0};
    const std::vector<int> grid_menu{0, 0, 0, SAVED | ROWS, ROWS};
    const PANE panes[] = {
        // The captured rows cannot be deleted: Delete is greyed there.
        {"node grid on the Data tab", 0, [&] { return static_cast<QWidget*>(view); }, nothing,
         {false, false, false, false, true, true, true}, none, {0, 0, 0, 0, ROWS}, true},
        {"node grid on the Setup tab", 1, [&] { return static_cast<QWidget*>(view); }, nothing, grid_states,
         grid_keys, grid_menu, true},
        {"Node List of the advanced tab", 2, [&] { return static_cast<QWidget*>(view); }, nothing, grid_states,
         grid_keys, grid_menu, true},
        {"advanced canvas", 2, [&] { return static_cast<QWidget*>(canvas()); }, nothing,
         {true, true, true, true, true, true, false},
         // The clipboard keys are checked on their own (TheUsualKeysActOnceOnTheFocusedPaneOnly);
         // the objects' selection is saved with them.
         {-1, -1, -1, SAVED | OBJECTS, SAVED | OBJECTS}, {-1, -1, -1, SAVED | OBJECTS, SAVED | OBJECTS}, true},
        {"Object Library", 2,
         [&] { return static_cast<QWidget*>(tabs()->widget(2)->findChild<KARV_OPERATOR_WIDGET*>()->get_tree_view()); },
         first_item, std::vector<bool>(7, false), {0, CLIPBOARD, 0, 0, 0}, none, false},
        {"state-flow editor", 3, [&] { return static_cast<QWidget*>(flow_tab()->findChild<KARV_STATE_TEXT_EDIT*>()); },
         text, std::vector<bool>(7, true), text_changes, text_changes, true, SAVED},
        {"state-flow resources", 3,
         [&] { return static_cast<QWidget*>(flow_tab()->findChild<KARV_RESOURCES_WIDGET*>()->m_flag_list); },
         // A new flow has no flag to copy.
         first_item, std::vector<bool>(7, false), none, none, false},
        {"Data Log", 2,
         [&] {
             for (KARV_LOG_WIDGET* pane : frame->findChildren<KARV_LOG_WIDGET*>()) {
                 if (pane->isVisible()) {
                     return static_cast<QWidget*>(pane->get_tree_view());
                 }
             }
             return static_cast<QWidget*>(nullptr);
         },
         // The capture of this session is the temporary log, which the pane does not delete.
         // Its own Delete follows its selection, which the rows picked before leave unsettled:
         // what it asks is not checked here.
         first_item, {false, false, false, false, true, false, false}, {0, CLIPBOARD, 0, 0, OWN}, {0, 0, 0, -1, OWN},
         false},
        {"Instance Manager", 2, [&] { return static_cast<QWidget*>(layout->get_instance_widget()->get_table()); },
         // The first row's first leaf is its power-up entry, which Delete Instance does not take.
         // One instance: Select All has nothing more to take. Its own Del is checked by
         // TheUsualKeysActForThePaneTheMenuBarTookTheKeyboardFrom; here which entry is first
         // depends on what ran before.
         first_item, {false, false, false, false, true, false, false}, {0, CLIPBOARD, 0, -1, -1}, {0, 0, 0, -1, -1},
         false},
        {"JTAG pane's file field", 2,
         [&] { return static_cast<QWidget*>(frame->findChild<KARV_JTAG_WIDGET*>()->get_file_field()); }, text,
         {true, true, true, true, true, false, false}, text_changes, text_changes, false},
        {"Messages", 2, [&] { return static_cast<QWidget*>(frame->findChild<QListWidget*>(QStringLiteral("rilt_message_list"))); },
         first_item, std::vector<bool>(7, false), {0, CLIPBOARD, 0, 0, 0}, none, false},
    };
    const QKeySequence keys[] = {QKeySequence(QKeySequence::Cut), QKeySequence(QKeySequence::Copy),
                                 QKeySequence(QKeySequence::Paste), QKeySequence(Qt::Key_Delete),
                                 QKeySequence(QKeySequence::SelectAll)};
    const int items[] = {112, 75, 408, 120, 513};
    const std::function<void()> commands[] = {
        [&] { frame->on_cut_action(); }, [&] { frame->on_copy_action(); }, [&] { frame->on_paste_action(); },
        [&] { frame->on_delete_action(); }, [&] { frame->on_select_all_action(); }};
    QMenu* edit = frame->get_menu()->get_edit_menu();
    for (const PANE& pane : panes) {
        SCOPED_TRACE(pane.name);
        // A row of the grid and objects of the canvas picked, then the pane clicked.
        auto arrange = [&]() -> QWidget* {
            show_tab(pane.tab);
            settle();
            QWidget* widget = pane.widget();
            if (widget == nullptr || !widget->isVisible()) {
                ADD_FAILURE() << "not shown";
                return nullptr;
            }
            if (view->isVisible()) {
                focus(view);
            }
            view->select_all_nodes(false);
            view->select_node(0, true);
            if (canvas()->isVisible()) {
                focus(canvas());
                canvas()->on_edit_select_all();
                objects().first()->set_selected(false, false, false);
            }
            QApplication::clipboard()->setText(QLatin1String(SENTINEL));
            // A dialog shown and closed may have left the window inactive.
            QApplication::setActiveWindow(frame.get());
            focus(widget);
            pane.arrange(widget);
            settle();
            return widget;
        };
        // What a step changed is taken back: the document's or the canvas's undo.
        auto undo = [&](QWidget* widget, int changed) {
            if ((changed & SAVED) != 0 && (widget == view || widget == canvas())) {
                frame->on_undo_action();
                settle();
            }
        };
        QWidget* widget = arrange();
        ASSERT_NE(widget, nullptr);
        emit edit->aboutToShow();
        EXPECT_EQ(enabled({112, 75, 408, 120, 513, 178, 179}), pane.states);
        // The clipboard items show where the pane has a clipboard: the canvas and text fields.
        const bool clipboard = widget == canvas() || pane.by_key[0] == text_changes[0];
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(action(items[i])->isVisible(), clipboard) << items[i];
        }
        EXPECT_EQ(keys_shown_twice(), "");
        // Delete and Select All show their key where the pane takes it (the grid its Del, greyed
        // or not), unless the pane's own item shows it (the Data Log's, Delete Instance); the
        // grid takes no Ctrl+A.
        const std::string name = pane.name;
        const bool own_delete = name == "Data Log" || name == "Instance Manager";
        const bool delete_key = widget == view || (pane.states[3] && !own_delete);
        EXPECT_EQ(action(120)->shortcut(), delete_key ? QKeySequence(QKeySequence::Delete) : QKeySequence());
        EXPECT_EQ(action(513)->shortcut(), pane.states[4] && widget != view && name != "Data Log"
                                               ? QKeySequence(QKeySequence::SelectAll)
                                               : QKeySequence());
        {
            DIALOG_COUNT dialogs;
            action(178)->trigger();
            frame->on_find_action();
            settle();
            EXPECT_EQ(dialogs.shown, pane.finds ? 2 : 0);
        }
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(keys[i].toString().toStdString());
            if (pane.by_key[i] >= 0) {
                widget = arrange();
                ASSERT_NE(widget, nullptr);
                const SEEN before = seen(widget);
                press(widget, keys[i]);
                const SEEN after = seen(widget);
                const int changed = changes(before, after);
                EXPECT_EQ(changed & ~pane.unchecked, pane.by_key[i])
                    << pane.name << ", by its key: " << describe(before, after);
                undo(widget, changed);
            }
            if (pane.by_menu[i] >= 0) {
                widget = arrange();
                ASSERT_NE(widget, nullptr);
                SEEN before = seen(widget);
                emit edit->aboutToShow();
                action(items[i])->trigger();
                settle();
                SEEN after = seen(widget);
                int changed = changes(before, after);
                EXPECT_EQ(changed & ~pane.unchecked, pane.by_menu[i])
                    << pane.name << ", from the menu: " << describe(before, after);
                undo(widget, changed);

                // Reached however the item's state was left, the command acts as the menu does.
                widget = arrange();
                ASSERT_NE(widget, nullptr);
                before = seen(widget);
                commands[i]();
                settle();
                after = seen(widget);
                changed = changes(before, after);
                EXPECT_EQ(changed & ~pane.unchecked, pane.by_menu[i])
                    << pane.name << ", the command: " << describe(before, after);
                undo(widget, changed);
            }
        }
    }
}

// In table-scroll mode the Data tab's title strip stays put: what a click there hits is
// where it is painted, and the node rows' cells move with the scroll as they are painted.
TEST_F(WindowStates, ScrolledTableHitsRowsWhereTheyArePainted)
{
    capture();
    view->resize(160, 300);
    view->resizeEvent(nullptr);
    ASSERT_TRUE(view->is_table_scroll_mode());
    ASSERT_GT(view->m_hscroll->maximum(), 20);
    const QString title = QString::fromLocal8Bit(manager->get_data_log()->get_name());
    ASSERT_FALSE(title.isEmpty());
    for (int scroll : {0, 20}) {
        SCOPED_TRACE(scroll);
        view->m_hscroll->setValue(scroll);
        KARV_RECORDING_PAINT_DEVICE device(view->width(), view->height(), view->logicalDpiY());
        QPainter painter(&device);
        painter.setFont(view->font());
        view->paint(&painter, view->rect());
        painter.end();
        QRectF painted_title;
        QRectF painted_node;
        for (const KARV_PAINT_RECORD& record : device.records()) {
            if (record.kind != KARV_PAINT_RECORD::TEXT) {
                continue;
            }
            if (record.text.trimmed() == title && painted_title.isNull()) {
                painted_title = record.rect;
            } else if (record.text.contains(QLatin1String("top|a")) && painted_node.isNull()) {
                painted_node = record.rect;
            }
        }
        ASSERT_FALSE(painted_title.isNull());
        ASSERT_FALSE(painted_node.isNull());
        QRect strip;
        ASSERT_TRUE(view->get_cell_rect(0, 0, &strip));
        EXPECT_EQ(static_cast<int>(painted_title.left()), strip.left());
        int row = -1;
        int column = -1;
        QRect hit;
        ASSERT_TRUE(view->hit_test(QPoint(strip.left() + 3, strip.center().y()), &row, &column, &hit));
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, 0);
        QRect name;
        ASSERT_TRUE(view->get_cell_rect(3, 2, &name));
        EXPECT_GE(painted_node.left(), name.left());
        EXPECT_LE(painted_node.left(), name.right());
        ASSERT_TRUE(view->hit_test(QPoint(static_cast<int>(painted_node.left()) + 1, name.center().y()), &row,
                                   &column, &hit));
        EXPECT_EQ(row, 3);
        EXPECT_EQ(column, 2);
    }
}
