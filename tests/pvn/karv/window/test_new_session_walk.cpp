// A new session made as a new user makes it: an instance added, nodes chosen in the node
// finder (Edit > Add Nodes...), one Run without automatic logging, so the capture sits in the
// instance's temporary log. Every enabled item of the menus, the tool bars, the grid's context
// menus and the context menus of the Data Log, Instance Manager and JTAG panes is triggered,
// then again after the instance and the kept log are renamed. No item stops the program or
// reports an internal error; an item whose window the user backs out of changes nothing of
// the session, and a changed session shows as modified.
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardItem>
#include <QTreeView>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "data/karv_log_widget.h"
#include "jesp_environment.h"
#include "larq_dialog.h"
#include "malq_action.h"
#include "support/karv_menu_walk_test_support.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_signal_set.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"

namespace {

bool wait_until(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 20000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class NewSessionWalk : public KARV_MENU_WALK_TEST, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(KARV_MENU_WALK_TEST::SetUp()); }
    void TearDown() override
    {
        end_runs();
        KARV_MENU_WALK_TEST::TearDown();
    }

    // The new session, captured once; with GetParam() its instance and its kept log renamed.
    void make_session()
    {
        end_runs();
        close_window();
        JESP_ENVIRONMENT::use_default();
        JESP_ENVIRONMENT::set_faults(JESP_ENVIRONMENT::FAULTS());
        auto window = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        window->new_file();
        const QSize size = rilt_first_window_size(QSize(1366, 768));
        window->resize(size);
        window->show();
        karv_settle();
        KARV_TX_MANAGER* m = window->get_tx_manager();
        ASSERT_FALSE(m->get_logging());
        m->set_lock_mode(KARV_LOCK_MODE_ALL, true);
        karv_settle();
        QAction* create = m->get_action(MALQ_ACTION_INSTANCE_ADD);
        ASSERT_TRUE(create->isEnabled());
        create->trigger();
        karv_settle();
        // Edit > Add Nodes...: a bus first, then a single node, chosen in the finder.
        m->get_action(MALQ_ACTION_NODE_INSERT)->trigger();
        karv_settle();
        LARQ_DIALOG* finder = m->m_node_finder;
        ASSERT_NE(finder, nullptr);
        ASSERT_TRUE(finder->isVisible());
        ASSERT_TRUE(finder->select_short_paths({QStringLiteral("timer|count"), QStringLiteral("uart_tx")}));
        finder->get_insert_button()->click();
        finder->hide();
        karv_settle();
        ASSERT_GT(m->get_node_count(-1), 2);
        // The simulated cable and its device chosen in the JTAG pane.
        auto* jtag = window->findChild<KARV_JTAG_WIDGET*>();
        ASSERT_NE(jtag, nullptr);
        for (QComboBox* list : {jtag->get_hardware_list(), jtag->get_device_list()}) {
            ASSERT_GT(list->count(), 0);
            list->setCurrentIndex(0);
            emit list->activated(0);
            karv_settle();
        }
        // One Run of the instance just made, the one the nodes went to and the tabs show.
        auto* instances = window->findChild<KARV_INSTANCE_WIDGET*>();
        ASSERT_NE(instances, nullptr);
        // Looked up each time: the pane rebuilds its rows as the session changes.
        auto active_row = [instances, m]() -> QStandardItem* {
            for (int row = 0; row < instances->get_model()->rowCount(); ++row) {
                QStandardItem* item = instances->get_model()->item(row, 0);
                if (item->data(KARV_INSTANCE_WIDGET::INSTANCE_INDEX_ROLE).toInt() == m->get_current_instance_index()) {
                    return item;
                }
            }
            return nullptr;
        };
        ASSERT_NE(active_row(), nullptr);
        instances->get_table()->selectionModel()->select(active_row()->index(),
                                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The user confirms the warning that the instance has no clock node.
        MSG_TEST_SEAM seam;
        QAction* run_action = m->get_action(MALQ_ACTION_RUN);
        ASSERT_TRUE(run_action->isEnabled());
        run_action->trigger();
        ASSERT_TRUE(m->is_any_instance_acquiring());
        ASSERT_TRUE(wait_until([m] { return !m->is_any_instance_acquiring(); }));
        karv_settle();
        if (GetParam()) {
            // The capture kept as a log, then the log and the instance renamed in their panes.
            m->get_action(MALQ_ACTION_SAVE_TO_LOG)->trigger();
            karv_settle();
            KARV_LOG_WIDGET* logs = visible_log_pane(window.get());
            ASSERT_NE(logs, nullptr);
            QStandardItem* kept = find_item(logs->get_model()->invisibleRootItem(), 4);
            ASSERT_NE(kept, nullptr);
            kept->setText(QStringLiteral("first capture"));
            karv_settle();
            ASSERT_STREQ(m->get_log(), "first capture");
            ASSERT_NE(active_row(), nullptr);
            active_row()->setText(QStringLiteral("renamed_tap"));
            karv_settle();
            ASSERT_STREQ(m->get_tx_instance()->get_name(), "renamed_tap");
        }
        adopt(std::move(window));
        view->select_all_nodes(false);
        view->select_node(0, true);
    }
    // Runs still going (Run Repeatedly) end before the window goes.
    void end_runs()
    {
        if (manager != nullptr && frame != nullptr && manager->is_any_instance_acquiring()) {
            manager->get_action(MALQ_ACTION_STOP)->trigger();
            EXPECT_TRUE(wait_until([this] { return !manager->is_any_instance_acquiring(); }));
        }
    }
    static KARV_LOG_WIDGET* visible_log_pane(KARV_FRAME_WND* window)
    {
        for (KARV_LOG_WIDGET* pane : window->findChildren<KARV_LOG_WIDGET*>()) {
            if (pane->isVisible()) {
                return pane;
            }
        }
        return nullptr;
    }
    // The first item of a path of `depth` items below `at`.
    static QStandardItem* find_item(QStandardItem* at, int depth)
    {
        if (depth == 0) {
            return at;
        }
        for (int row = 0; row < at->rowCount(); ++row) {
            if (QStandardItem* found = find_item(at->child(row), depth - 1)) {
                return found;
            }
        }
        return nullptr;
    }

    // What the session holds that a file would keep: instances, nodes and the log tree.
    QString document()
    {
        QStringList parts;
        WEND_TX_SESSION* session = manager->get_session();
        if (session == nullptr) {
            return QString();
        }
        for (int i = 0; i < session->get_num_instances(); ++i) {
            WEND_TX_INSTANCE* instance = session->get_instance_at(i);
            parts << QString::fromLocal8Bit(instance->get_name()) << QString::number(instance->is_enabled());
            // From the session: the manager's view of an instance follows the tabs, which a
            // queued broadcast has not built yet for an instance just made.
            if (WEND_TX_SIGNAL_NODES* nodes = session->get_signal_set_at(i)) {
                for (int row = 0; row < nodes->get_node_count(); ++row) {
                    parts << QString::fromLocal8Bit(nodes->get_node_name(row))
                          << QString::fromLocal8Bit(nodes->get_node_alias(row));
                }
            }
            WEND_DATA_INSTANCE* data = instance->get_data_instance();
            for (int s = 0; data != nullptr && s < data->get_num_signal_sets(); ++s) {
                const WEND_DATA_SIGNAL_SET* set = data->get_signal_set_at(s);
                parts << QStringLiteral("set ") + QString::fromLocal8Bit(set->get_name());
                for (int t = 0; t < set->get_num_triggers(); ++t) {
                    const WEND_DATA_TRIGGER* trigger = set->get_trigger_at(t);
                    parts << QStringLiteral("trigger ") + QString::fromLocal8Bit(trigger->get_name());
                    for (int l = 0; l < trigger->get_num_logs(); ++l) {
                        parts << QStringLiteral("log ") + QString::fromLocal8Bit(trigger->get_log_at(l)->get_name());
                    }
                }
            }
        }
        return parts.join(QLatin1Char('\n'));
    }

    QWidget* focus_target() override { return focus; }
    void visit(QAction* item, const QString& where) override
    {
        const QString before = document();
        const bool modified_before = frame->isWindowModified();
        // WALK_TRACE names each item before it runs: an item that stops the program is the last.
        if (qEnvironmentVariableIsSet("WALK_TRACE")) {
            std::fprintf(stderr, "walk: %s\n", where.toLocal8Bit().constData());
        }
        const KARV_ITEM_EFFECT effect = run(item);
        const std::string at = (GetParam() ? "renamed: " : "") + where.toStdString();
        EXPECT_TRUE(effect.internal_errors.empty()) << at << ": " << effect.internal_errors.front();
        const QString after = document();
        if (after == before) {
            return;
        }
        // A window backed out of is a command not given.
        EXPECT_TRUE(effect.windows.isEmpty()) << at << " changed the session though its window was cancelled ("
                                              << effect.windows.join(QStringLiteral(", ")).toStdString() << ")";
        EXPECT_TRUE(modified_before || frame->isWindowModified()) << at << " changed the session unmarked";
    }

    // Each action of a pane's context menu, with the focus in the pane and, when given, its
    // items chosen by `prepare` before each.
    void walk_pane_menu(QWidget* pane, const QString& name, const std::function<void()>& prepare)
    {
        focus = pane;
        for (int i = 0; i < pane->actions().size(); ++i) {
            if (prepare) {
                ASSERT_NO_FATAL_FAILURE(prepare());
            }
            ASSERT_NO_FATAL_FAILURE(focus_pane());
            QAction* item = pane->actions().value(i);
            if (item == nullptr || item->isSeparator() || !item->isVisible() || !item->isEnabled() ||
                skipped(item)) {
                continue;
            }
            ++walked;
            ASSERT_NO_FATAL_FAILURE(
                visit(item, name + QLatin1String(" menu > ") + QString(item->text()).remove(QLatin1Char('&'))));
        }
    }

    QWidget* focus = nullptr;
};

TEST_P(NewSessionWalk, EveryEnabledItemKeepsTheSessionWholeAndTheProgramRunning)
{
    ASSERT_NO_FATAL_FAILURE(make_session());
    focus = view;
    ASSERT_NO_FATAL_FAILURE(walk_menu_bar_and_tool_bars());
    const int bar_items = walked;
    EXPECT_GT(bar_items, 25) << "menu and tool bar items walked";

    ASSERT_NO_FATAL_FAILURE(make_session());
    focus = view;
    ASSERT_NO_FATAL_FAILURE(walk_grid_menus());
    // The Data Log pane with the deepest item on the current path chosen: the kept log, or
    // the trigger of the temporary one.
    ASSERT_NO_FATAL_FAILURE(make_session());
    KARV_LOG_WIDGET* logs = visible_log_pane(frame.get());
    ASSERT_NE(logs, nullptr);
    ASSERT_NO_FATAL_FAILURE(walk_pane_menu(logs->get_tree_view(), QStringLiteral("Data Log"), [&] {
        QStandardItem* deepest = nullptr;
        for (int depth = 4; depth >= 1 && deepest == nullptr; --depth) {
            deepest = find_item(logs->get_model()->invisibleRootItem(), depth);
        }
        ASSERT_NE(deepest, nullptr);
        logs->get_tree_view()->selectionModel()->select(deepest->index(), QItemSelectionModel::ClearAndSelect);
    }));
    auto* instances = frame->findChild<KARV_INSTANCE_WIDGET*>();
    ASSERT_NO_FATAL_FAILURE(walk_pane_menu(instances->get_table(), QStringLiteral("Instance Manager"), [&] {
        if (instances->get_model()->rowCount() > 0) {
            instances->get_table()->selectionModel()->select(
                instances->get_model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }));
    auto* jtag = frame->findChild<KARV_JTAG_WIDGET*>();
    ASSERT_NE(jtag, nullptr);
    ASSERT_NO_FATAL_FAILURE(walk_pane_menu(jtag->get_glm_manager_view(), QStringLiteral("JTAG"), nullptr));
    EXPECT_GT(walked - bar_items, 30) << "context menu items walked";
}

INSTANTIATE_TEST_SUITE_P(Sessions, NewSessionWalk, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Renamed" : "AsMade");
                         });
}  // namespace
