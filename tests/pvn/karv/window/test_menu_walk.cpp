// Every enabled item of the window's menus, of its tool bars and of the node grid's context
// menus does what it says whichever pane has the focus: it opens its dialog or window, asks
// its question, or changes what the window shows or the session holds. An item that cannot
// act is disabled.
#include <QComboBox>
#include <QFile>
#include <QTreeView>
#include <set>
#include <vector>
#include <gtest/gtest.h>
#include <string>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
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
        // The canvas walks the menu bar on adv_tap's advanced level; the grid's menus after it
        // are walked in the example as it opens.
        if (std::string(GetParam()) == "canvas") {
            ASSERT_NO_FATAL_FAILURE(show_advanced_level());
        }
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
    // adv_tap's "Advanced Trigger 1" tab.
    void show_advanced_level()
    {
        QTabWidget* instances = layout->get_instance_tab_widget();
        for (int tab = 0; tab < instances->count(); ++tab) {
            if (instances->tabText(tab) == QLatin1String("adv_tap")) {
                instances->setCurrentIndex(tab);
            }
        }
        karv_settle();
        QTabWidget* tabs = layout->get_data_setup_tab_widget(-1);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->tabText(tab) == QLatin1String("Advanced Trigger 1")) {
                tabs->setCurrentIndex(tab);
            }
        }
        karv_settle();
        ASSERT_TRUE(manager->is_advanced_mode(nullptr));
        ASSERT_TRUE(layout->get_object_widget()->isVisible());
    }
    // With the canvas focused each item finds the example's condition, the Result's sub-tree
    // selected: an item that took it away (Cut, Delete) is undone first. When the clipboard
    // already holds that many objects only the sub-tree's root is selected, so that a Copy
    // after a Cut shows.
    void before_item() override
    {
        KARV_OBJECT_WIDGET* canvas = layout->get_object_widget();
        if (std::string(GetParam()) != "canvas" || canvas == nullptr || !canvas->isVisible() ||
            canvas->get_objects() == nullptr) {
            return;
        }
        auto result = [canvas]() -> KARV_OBJECT* {
            const int index = karv_find_object_index_by_type(canvas->get_objects(), KARV_TYPE_RESULT);
            return index < 0 ? nullptr : canvas->get_objects()->at(index);
        };
        while (result() != nullptr && result()->m_inputs.isEmpty() && canvas->get_snapshot_position() > 0) {
            canvas->on_edit_undo();
        }
        if (result() == nullptr || result()->m_inputs.isEmpty()) {
            return;
        }
        KARV_OBJECT* root = result()->m_inputs.first();
        std::vector<KARV_OBJECT*> sub_tree{root};
        for (size_t i = 0; i < sub_tree.size(); ++i) {
            sub_tree.insert(sub_tree.end(), sub_tree[i]->m_inputs.begin(), sub_tree[i]->m_inputs.end());
        }
        canvas->select_only(root);
        if (static_cast<size_t>(canvas->get_clipboard().size()) != sub_tree.size()) {
            for (KARV_OBJECT* object : sub_tree) {
                object->set_selected(true, false, false);
            }
        }
    }

    QWidget* focus_target() override
    {
        const std::string pane = GetParam();
        if (pane == "grid") {
            return view;
        }
        if (pane == "canvas") {
            return layout->get_object_widget();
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
        const bool canvas_focused = QApplication::focusWidget() == layout->get_object_widget();
        const QString effect = run(item).text();
        EXPECT_FALSE(effect.isEmpty()) << GetParam() << ": " << where.toStdString() << " is enabled and did nothing";
        if (canvas_focused && !effect.isEmpty()) {
            on_canvas.insert(where.toStdString());
        }
    }

    int located = 0;  // Locate items walked
    std::set<std::string> on_canvas;  // items that acted with the canvas focused
};

TEST_P(MenuWalk, EveryEnabledItemActsWhereverTheFocusIs)
{
    ASSERT_NO_FATAL_FAILURE(walk_menu_bar_and_tool_bars());
    if (std::string(GetParam()) == "canvas") {
        // The grid's menus show with the grid, not with the canvas: the other panes walk them.
        EXPECT_GT(walked, 30) << "items walked";
        EXPECT_GT(focused, walked / 2) << "items walked with the focus on the canvas";
        for (const char* item : {"Edit > Cut", "Edit > Copy", "Edit > Paste", "Edit > Delete", "Edit > Select All"}) {
            EXPECT_EQ(on_canvas.count(item), 1u) << item << " did not act on the focused canvas";
        }
        return;
    }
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
                         ::testing::Values("grid", "instances", "jtag", "hierarchy", "data_log", "signal_configuration",
                                           "canvas"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}  // namespace
