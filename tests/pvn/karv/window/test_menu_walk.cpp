// Every enabled item of the window's menus, of its tool bars and of the node grid's context
// menus does what it says whichever pane has the focus: it opens its dialog or window, asks
// its question, or changes what the window shows or the session holds. An item that cannot
// act is disabled.
#include <QComboBox>
#include <QFile>
#include <QTreeView>
#include <gtest/gtest.h>
#include <string>

#include "data/karv_log_widget.h"
#include "nodes/karv_config_widget.h"
#include "nodes/karv_hierarchy_widget.h"
#include "support/karv_menu_walk_test_support.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"

namespace {

class MenuWalk : public KARV_MENU_WALK_TEST, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KARV_MENU_WALK_TEST::SetUp());
        ASSERT_NO_FATAL_FAILURE(open_example());
    }
    // The example in the window the program opens on a 1366x768 screen, the first
    // instance's Setup tab showing, its first node selected.
    void open_example()
    {
        close_window();
        const QSize size = rilt_first_window_size(QSize(1366, 768));
        // A copy: files the items write (the list file) go beside the session.
        const QString session = dir.filePath(QStringLiteral("demo.lmq"));
        QFile::remove(session);
        ASSERT_TRUE(QFile::copy(QStringLiteral(EXAMPLE_SESSION), session));
        QFile::setPermissions(session, QFile::ReadOwner | QFile::WriteOwner);
        std::unique_ptr<KARV_FRAME_WND> window =
            karv_open_standalone_window(session.toLocal8Bit().constData(), size.width(), size.height());
        ASSERT_NE(window, nullptr);
        adopt(std::move(window));
        // The Setup tab of the first instance, its first node selected.
        layout->get_data_setup_tab_widget(-1)->setCurrentIndex(1);
        karv_settle();
        view->select_all_nodes(false);
        view->select_node(0, true);
    }

    QWidget* focus_target() override
    {
        const std::string pane = GetParam();
        if (pane == "grid") {
            return view;
        }
        if (pane == "instances") {
            return frame->findChild<KARV_INSTANCE_WIDGET*>()->get_table();
        }
        if (pane == "jtag") {
            return frame->findChild<KARV_JTAG_WIDGET*>()->get_hardware_list();
        }
        if (pane == "hierarchy") {
            return layout->get_hierarchy_widget()->findChild<QTreeView*>();
        }
        if (pane == "data_log") {
            for (KARV_LOG_WIDGET* log : frame->findChildren<KARV_LOG_WIDGET*>()) {
                if (log->isVisible()) {
                    return log->get_tree_view();
                }
            }
            return nullptr;
        }
        for (KARV_CONFIG_WIDGET* config : frame->findChildren<KARV_CONFIG_WIDGET*>()) {
            if (config->isVisible()) {
                for (QComboBox* combo : config->findChildren<QComboBox*>()) {
                    if (combo->isVisible() && combo->isEnabled()) {
                        return combo;
                    }
                }
            }
        }
        return nullptr;
    }
    void visit(QAction* item, const QString& where) override
    {
        if (where.contains(QLatin1String("> Locate >"))) {
            ++located;
        }
        const QString effect = run(item).text();
        EXPECT_FALSE(effect.isEmpty()) << GetParam() << ": " << where.toStdString() << " is enabled and did nothing";
    }

    int located = 0;  // Locate items walked
};

TEST_P(MenuWalk, EveryEnabledItemActsWhereverTheFocusIs)
{
    ASSERT_NO_FATAL_FAILURE(walk_menu_bar_and_tool_bars());
    // The grid's context menus, each opened over a cell of its column on the first node row,
    // in the example as it opened.
    ASSERT_NO_FATAL_FAILURE(open_example());
    ASSERT_NO_FATAL_FAILURE(walk_grid_menus());
    EXPECT_GT(walked, 60) << "items walked";
    // The grid's Locate targets and its design file, each over a node the design knows.
    EXPECT_GE(located, 7) << "Locate items walked";
    EXPECT_GT(focused, walked / 2) << "items walked with the focus in the pane";
}

INSTANTIATE_TEST_SUITE_P(Panes, MenuWalk,
                         ::testing::Values("grid", "instances", "jtag", "hierarchy", "data_log", "signal_configuration"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}  // namespace
