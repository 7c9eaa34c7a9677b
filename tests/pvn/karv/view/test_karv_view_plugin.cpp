// The grid's plug-in commands with the real disassembler plug-in (found beside the editor
// library) on the example design: the "Add Nodes with Plug-In" submenu, starting the
// plug-in, the options of plug-in buses and the plug-in entries of the format menu.
#include <QActionGroup>
#include <QApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "support/karv_plugin_test_support.h"
#include "data/karv_plugin_hierarchy_dlg.h"
#include "data/karv_plugin_option_dlg.h"
#include "glnd_project.h"
#include "malq_message_box.h"
#include "pellow_test_seam.h"
#include "support/karv_view_test_support.h"
#include "malq_action.h"
#include "wend_data_node_types.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_undo_action_atomic.h"

namespace {
// The key the tests look up in plugin_map and pass to make_plugin_struct_list, and also the exact
// text they expect on the submenu entry.
const QString PLUGIN = QStringLiteral("Ulva II");

// An undo step that does nothing: taken only while an action is open.
struct PROBE_STEP : WEND_TX_UNDO_ACTION_ATOMIC {
    bool undo() override { return true; }
    bool redo() override { return true; }
};
// The question has a side effect: on a true answer the probe stays in the open action as one more
// step. It does nothing on undo or redo, so the tests can ask from inside a dialog without
// changing what the action does.
bool action_open(KARV_TX_MANAGER* manager)
{
    return manager->get_tx_instance()->append_atomic_action(new PROBE_STEP);
}

// Runs fn on each modal dialog that opens while it lives.
class MODAL_ANSWERER {
public:
    // A modal dialog's own event loop keeps timers running, so fn is reached while trigger() is
    // still blocked in the test. A dialog that stays open is handed to fn again at the next tick,
    // so fn should close it.
    explicit MODAL_ANSWERER(std::function<void(QWidget*)> fn) : m_fn(std::move(fn))
    {
        // The connection has no context object and holds this, but it ends with m_timer, which is
        // a member. QTimer cannot be copied, so neither can this class, and the captured pointer
        // stays right.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_fn(modal);
            }
        });
        m_timer.start(10);
    }

private:
    std::function<void(QWidget*)> m_fn;
    // Declared after m_fn and therefore destroyed before it, so no tick can call a function that
    // is already gone.
    QTimer m_timer;
};

// An editor window on a new session with the plug-ins beside the library loaded and the
// example design's project open.
class ViewPluginTest : public KARV_PLUGIN_PROJECT_TEST {
protected:
    void SetUp() override
    {
        KARV_PLUGIN_PROJECT_TEST::SetUp();
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        // A fatal failure here ends SetUp and skips the test body, so no test runs on with view
        // still null. TearDown runs all the same.
        ASSERT_TRUE(KARV_TX_MANAGER::plugin_map.contains(PLUGIN)) << "the plug-in is not beside the library";
        open_new_session(manager);
        // Tab 0 is the Data tab and tab 1 the Setup tab, both in this stored position and in the
        // tab widget's index. Each test therefore starts on the Setup tab.
        manager->get_tx_instance()->set_position_data("active tab", 1);
        frame->get_layout_widget()->on_update(nullptr, 0x10000040);
        view = frame->get_layout_widget()->get_view();
        ASSERT_NE(view, nullptr);
        view->resize(1400, 600);
        QFocusEvent focus(QEvent::FocusIn);
        // Delivered directly, so the view handles a focus-in whether or not the window system
        // gives the test window the focus. sendEvent returns after the event is handled, which is
        // why it can live on the stack.
        QApplication::sendEvent(view, &focus);
    }
    void TearDown() override
    {
        // The window goes before the base fixture tears down. manager and view were obtained from
        // it and must not be used after this line.
        frame.reset();
        KARV_PLUGIN_PROJECT_TEST::TearDown();
    }

    QMenu* plugin_menu() { return frame->get_plugin_menu(); }
    QActionGroup* plugin_group()
    {
        // The menu carries its group as a QObject pointer in a dynamic property. Without that
        // property, or with an object of another type, the cast gives null.
        return qobject_cast<QActionGroup*>(plugin_menu()->property("action group").value<QObject*>());
    }
    QTabWidget* tabs() { return frame->get_layout_widget()->get_data_setup_tab_widget(-1); }
    // The slot is found by its name at run time, so a renamed slot still compiles and fails here
    // instead. The ASSERT leaves only this helper; the calling test continues.
    void call(const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(view, slot, Qt::DirectConnection)); }
    bool plugin_options_offered()
    {
        bool offered = false;
        // A direct call is required, because a queued one cannot deliver a return value. If the
        // slot is not found, the test fails and offered stays false.
        EXPECT_TRUE(QMetaObject::invokeMethod(view, "on_update_plugin_options", Qt::DirectConnection,
                                              Q_RETURN_ARG(bool, offered)));
        return offered;
    }
    // The plug-in's groups below "cpu", built without its dialogs.
    void build_groups()
    {
        QStringList names;
        KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST tables;
        ASSERT_TRUE(manager->get_plugin_discovered_node_list(&names, QStringLiteral("cpu")));
        ASSERT_TRUE(manager->make_plugin_struct_list(PLUGIN, names, &tables));
        // The prefix ends with the hierarchy separator, so a table named "Ulva II Disassembly"
        // becomes the row "cpu|Ulva II Disassembly" that find_row looks for.
        ASSERT_TRUE(manager->add_plugin_tables(tables, QStringLiteral("cpu|")));
        // The structures remain the caller's to delete after add_plugin_tables has used them.
        KARV_TX_MANAGER::delete_plugin_struct_list(&tables);
        // The groups went in through the manager and not through a command of the view, so the
        // view is told directly to lay out its rows again.
        view->resizeEvent(nullptr);
    }
    // Searches the list of the tab that is current at the time of the call, so switch tabs first
    // and look rows up afterwards. A missing name records a failure without stopping the test and
    // gives -1.
    int find_row(const char* name)
    {
        WEND_TX_SIGNAL_NODES* list = manager->get_nodes(-1);
        for (int row = 0; row < list->get_node_count(); ++row) {
            if (QString::fromLocal8Bit(list->get_node_name(row)) == QLatin1String(name)) {
                return row;
            }
        }
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    void select(std::initializer_list<int> rows)
    {
        // Earlier selections are dropped first, so select({}) leaves nothing selected.
        view->select_all_nodes(false);
        for (int row : rows) {
            view->select_node(row, true);
        }
    }

    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_VIEW* view = nullptr;
};
}  // namespace

TEST_F(ViewPluginTest, TheSubmenuListsEachPluginOnceAndEnablesItWithAProject)
{
    // Each showing rebuilds the entries. If the old ones were not removed, three showings would
    // leave three entries where one is expected.
    for (int showing = 0; showing < 3; ++showing) {
        call("on_update_plugin_menu");
        QApplication::processEvents();
    }
    ASSERT_EQ(plugin_menu()->actions().size(), 1);
    QAction* entry = plugin_menu()->actions().first();
    EXPECT_EQ(entry->text(), PLUGIN);
    EXPECT_TRUE(entry->isEnabled());
    // The entries of earlier showings left the group too.
    EXPECT_EQ(plugin_group()->actions(), QList<QAction*>{entry});

    // Closing the project must only disable the entry: the listing follows the loaded plug-ins,
    // the enabling follows the project. The entry is fetched anew below because the menu has been
    // rebuilt since.
    glnd_close_project();
    call("on_update_plugin_menu");
    ASSERT_EQ(plugin_menu()->actions().size(), 1);
    EXPECT_EQ(plugin_menu()->actions().first()->text(), PLUGIN);
    EXPECT_FALSE(plugin_menu()->actions().first()->isEnabled());
}

TEST_F(ViewPluginTest, ChoosingThePluginOnTheDataTabShowsTheSetupTabFirstThenAddsItsGroups)
{
    tabs()->setCurrentIndex(0);
    manager->get_tx_instance()->set_position_data("active tab", 0);
    call("on_update_plugin_menu");
    HINT_RECORDER hints(manager);
    HINTS before_dialog;
    int tab_at_dialog = -1;
    bool recording = false;
    QStringList shown;
    // The lambda writes to the locals above by reference. The answerer is declared after them and
    // so stops before they go out of scope.
    MODAL_ANSWERER answerer([&](QWidget* modal) {
        if (auto* tree = qobject_cast<KARV_PLUGIN_HIERARCHY_DLG*>(modal)) {
            shown << QStringLiteral("hierarchy");
            before_dialog = hints.hints;
            tab_at_dialog = manager->get_tx_instance()->get_position_data("active tab");
            recording = action_open(manager);
            const QList<QListWidgetItem*> items = tree->get_list()->findItems("cpu", Qt::MatchExactly);
            if (!items.isEmpty()) {
                items.first()->setSelected(true);
            }
            // Clicked even when "cpu" was not found, so that the dialog closes and the test fails
            // on its expectations instead of hanging in trigger().
            tree->get_ok_button()->click();
        } else if (auto* options = qobject_cast<KARV_PLUGIN_OPTION_DLG*>(modal)) {
            shown << QStringLiteral("options");
            options->accept();
        }
    });
    plugin_menu()->actions().first()->trigger();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("hierarchy"), QStringLiteral("options")}));
    // Exactly one hint had been sent when the hierarchy dialog came up, which shows that the
    // change of tab came before the dialog and not after it.
    EXPECT_EQ(before_dialog, HINTS{0x20000040});
    EXPECT_EQ(tab_at_dialog, 1);
    EXPECT_TRUE(recording);
    EXPECT_FALSE(action_open(manager));
    const HINTS seen = hints.take();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0x20000040u);
    EXPECT_EQ(seen.back(), 0x20000001u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0x4000010u), seen.end());

    QApplication::processEvents();
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(manager->is_setup_mode());
    EXPECT_GE(find_row("cpu|Ulva II Instruction"), 0);
    EXPECT_GT(view->get_node_row_count(), 0);
    // One undo step takes the plug-in's groups away again.
    ASSERT_TRUE(manager->get_tx_instance()->undo());
    // The design started with no rows, so undoing the single step must leave none.
    EXPECT_EQ(manager->get_nodes(-1)->get_node_count(), 0);
}

// The plug-in sets capture types on its own; the edit still brings the Data tab along, so a
// change of tab afterwards changes no row: the undo history stays, and the plug-in's wires
// stand in the Data tab only inside its buses, not once more as loose rows.
TEST_F(ViewPluginTest, AChangeOfTabAfterAddingThePluginsGroupsKeepsUndoAndAddsNoCopies)
{
    // uart_tx gets an action of its own, so the one undo at the end removes the plug-in's rows and
    // leaves this one.
    manager->begin_action(-1);
    ASSERT_TRUE(manager->insert_node(QStringLiteral("uart_tx"), WEND_TAP_POST_FITTING));
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    call("on_update_plugin_menu");
    MODAL_ANSWERER answerer([&](QWidget* modal) {
        if (auto* tree = qobject_cast<KARV_PLUGIN_HIERARCHY_DLG*>(modal)) {
            const QList<QListWidgetItem*> items = tree->get_list()->findItems("cpu", Qt::MatchExactly);
            if (!items.isEmpty()) {
                items.first()->setSelected(true);
            }
            tree->get_ok_button()->click();
        } else if (auto* options = qobject_cast<KARV_PLUGIN_OPTION_DLG*>(modal)) {
            options->accept();
        }
    });
    plugin_menu()->actions().first()->trigger();
    QApplication::processEvents();
    QAction* undo = manager->get_action(MALQ_ACTION_UNDO);
    ASSERT_TRUE(manager->get_tx_instance()->is_undo_available());
    const int trigger_rows = manager->get_trigger_object()->get_node_count();
    ASSERT_GT(trigger_rows, 1);

    tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    // Compares pointers: on the Data tab the current list is the signal set itself, not a copy.
    ASSERT_EQ(manager->get_nodes(-1), manager->get_signals());
    EXPECT_TRUE(manager->get_tx_instance()->is_undo_available());
    EXPECT_TRUE(undo->isEnabled());
    // uart_tx, then "PC" (14 address bits and valid) and "DIS" (address, 32 word bits, valid).
    WEND_TX_SIGNAL_SET* data = manager->get_signals();
    // Each bus counts its head row and its wires: 1 + 14 + 1 = 16 for "PC" and 1 + 14 + 32 + 1 =
    // 48 for "DIS". With uart_tx that makes 65; loose copies of the wires would raise it.
    EXPECT_EQ(data->get_node_count(), 1 + 16 + 48);
    for (int row = 0; row < data->get_node_count(); ++row) {
        const QString name = QString::fromLocal8Bit(data->get_node_name(row));
        if (data->get_node_display_type(row) == WEND_NTYPE_STANDALONE) {
            EXPECT_EQ(name, QStringLiteral("uart_tx")) << "loose row " << row;
        }
    }

    // Back to the Setup tab and one undo: the plug-in's rows go from both tabs.
    tabs()->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(manager->get_trigger_object()->get_node_count(), 1);
    EXPECT_EQ(manager->get_signals()->get_node_count(), 1);
}

TEST_F(ViewPluginTest, OptionsAreOfferedForPluginBusesAndListThemOnly)
{
    build_groups();
    // The Data tab shows the signal set: two plug-in buses, then an ordinary one beside them.
    tabs()->setCurrentIndex(0);
    WEND_TX_SIGNAL_SET* signals_list = manager->get_signals();
    // The row the next wire will take. If the set holds 64 rows, the three wires become rows 64 to
    // 66, and grouping them puts the new bus's head at row 64, so first then names the bus.
    const int first = signals_list->get_node_count();
    for (const char* name : {"x[0]", "x[1]", "x[2]"}) {
        ASSERT_TRUE(manager->get_trigger_object()->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    }
    ASSERT_TRUE(signals_list->group_node(first, first + 2, false));
    view->resizeEvent(nullptr);
    const int pc = find_row("cpu|Ulva II Inst Address");
    const int dis = find_row("cpu|Ulva II Disassembly");

    select({first});
    EXPECT_FALSE(plugin_options_offered());
    select({});
    EXPECT_FALSE(plugin_options_offered());
    // A mixed selection: one plug-in bus is enough for the offer, and the ordinary bus between the
    // two must be left out of the dialog's tables.
    select({pc, first, dis});
    EXPECT_TRUE(plugin_options_offered());

    QStringList listed;
    bool recording = false;
    HINT_RECORDER hints(manager);
    const int steps = manager->get_tx_instance()->get_history().size();
    MODAL_ANSWERER answerer([&](QWidget* modal) {
        if (auto* options = qobject_cast<KARV_PLUGIN_OPTION_DLG*>(modal)) {
            for (const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* table : *options->get_tables()) {
                listed << table->table_name;
            }
            recording = action_open(manager);
            options->reject();
        }
    });
    manager->get_action(static_cast<MALQ_ACTION_ENUM>(358))->trigger();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Ulva II Inst Address"), QStringLiteral("Ulva II Disassembly")}));
    // Cancelled, the command still opened and closed its action, which changed nothing.
    EXPECT_TRUE(recording);
    EXPECT_FALSE(action_open(manager));
    // take() also empties the recorder, so the check at the end of the test sees only what the
    // second trigger sends.
    EXPECT_EQ(hints.take(), HINTS{0x4000010});
    EXPECT_EQ(manager->get_tx_instance()->get_history().size(), steps);

    // Only ordinary buses: no dialog and no action.
    listed.clear();
    select({first});
    manager->get_action(static_cast<MALQ_ACTION_ENUM>(358))->trigger();
    // The answerer is still running here, so a dialog opened by mistake would have filled the list
    // again.
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_TRUE(hints.take().empty());
}

TEST_F(ViewPluginTest, PluginTablesShowInTheFormatMenuDisabled)
{
    build_groups();
    tabs()->setCurrentIndex(0);
    const int pc = find_row("cpu|Ulva II Inst Address");
    const int dis = find_row("cpu|Ulva II Disassembly");
    QMenu* formats = frame->get_bus_display_format_menu();
    // Skips the menu's fixed entries and reads the rest afresh at each call, as every update
    // rebuilds them.
    auto dynamic = [&] { return formats->actions().mid(frame->m_bus_display_format_fixed_count); };

    select({pc});
    view->on_update_bus_display_format_menu();
    QList<QAction*> entries = dynamic();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0]->isSeparator());
    // The width counts the wires without the head row: 14 address bits and valid make 15. For the
    // disassembly below, 14 + 32 + 1 make 47.
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Ulva II Inst Address : width = 15"));
    EXPECT_EQ(entries[1]->data(), QVariant(12));
    EXPECT_FALSE(entries[1]->isEnabled());
    // Checked though disabled: the entry shows which table the bus uses but cannot be chosen.
    EXPECT_TRUE(entries[1]->isChecked());

    select({pc, dis});
    view->on_update_bus_display_format_menu();
    entries = dynamic();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[2]->text(), QStringLiteral("Ulva II Disassembly : width = 47"));
    // Two buses with different tables share no format, so neither entry is checked.
    EXPECT_FALSE(entries[1]->isChecked());
    EXPECT_FALSE(entries[2]->isChecked());
}

// Without plug-ins (the window tests' settings) the submenu stays empty.
class ViewNoPluginTest : public KARV_VIEW_TEST {};

TEST_F(ViewNoPluginTest, WithoutPluginsTheSubmenuIsEmpty)
{
    // plugin_map is static and thus shared by the whole process. Were it already filled, the empty
    // submenu expected below would prove nothing, so this is asserted first.
    ASSERT_TRUE(KARV_TX_MANAGER::plugin_map.isEmpty());
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "on_update_plugin_menu", Qt::DirectConnection));
    EXPECT_TRUE(frame->get_plugin_menu()->actions().isEmpty());
}
