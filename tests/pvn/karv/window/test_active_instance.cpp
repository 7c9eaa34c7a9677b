// Which instance is active, as the stand-alone window shows it: a click on an instance's
// tab or a double click on its row makes it active, its tab and its row then show it, and
// nothing else (menus opened, the focus moved, the wheel over the tabs, the lock mode
// changed) changes it.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

#include "core/karv_tx_manager.h"
#include "malq_action.h"
#include "malq_message_box.h"
#include "support/karv_standalone_window_test_support.h"
#include "support/karv_test_support.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_layout_widget.h"

namespace {
// Drives a stand-alone window on the example session with mouse, menu, focus and wheel events, and
// checks that the current tab, the manager's instance index and the selected table row agree. The
// fixture opens the window and keeps pointers into it, click() and row_point() act on it, and
// expect_shown() compares the three. Tabs are addressed by position and instances by index, so
// instance_of_tab() translates through a property of the tab's page.
constexpr int INDEX_ROLE = Qt::UserRole + 1;

// Sends the events straight to the widget and lets the window settle, so callers can check at
// once. With `twice` the order is press, release, double click, release, as Qt reports a real
// double click, so the widget also handles the plain click that comes first.
void click(QWidget* widget, const QPoint& at, bool twice = false)
{
    const QPoint global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The buttons argument is the state after the event: LeftButton for a press, NoButton for a
    // release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    if (twice) {
        QMouseEvent again(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &again);
        QApplication::sendEvent(widget, &release);
    }
    karv_settle();
}

class ActiveInstance : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        // Installed before the window opens, so messages raised while the session loads already
        // reach this empty hook.
        previous_hook = malq_set_message_box_hook([](const QString&, int) {});
        frame = karv_open_standalone_window(EXAMPLE_SESSION, 1200, 675);
        // A failure here skips the test body, but TearDown() still runs.
        ASSERT_NE(frame, nullptr);
        manager = frame->get_tx_manager();
        layout = frame->get_layout_widget();
        tabs = layout->get_instance_tab_widget();
        table = frame->findChild<KARV_INSTANCE_WIDGET*>()->get_table();
        ASSERT_GE(tabs->count(), 4) << "the example's four instances";
    }
    void TearDown() override
    {
        // The window goes while the empty hook is still in place; the old hook returns only
        // afterwards.
        frame.reset();
        malq_set_message_box_hook(previous_hook);
        KARV_SETTINGS_TEST::TearDown();
    }
    // The instance that the page of instance tab `tab` stands for.
    int instance_of_tab(int tab) const { return tabs->widget(tab)->property("instance index").toInt(); }
    // The instances of the selected rows.
    std::vector<int> selected_instances() const
    {
        std::vector<int> out;
        // One index per selected row, taken in column 0, where the instance index is read. No
        // selection gives an empty vector.
        for (const QModelIndex& index : table->selectionModel()->selectedRows(0)) {
            out.push_back(index.data(INDEX_ROLE).toInt());
        }
        return out;
    }
    // Tab, active instance and selected row agree on the instance of tab `tab`.
    void expect_shown(int tab, const std::string& after)
    {
        EXPECT_EQ(tabs->currentIndex(), tab) << after;
        EXPECT_EQ(manager->get_current_instance_index(), instance_of_tab(tab)) << after;
        // Comparing with a one-element vector also fails when an earlier row stays selected beside
        // the new one.
        EXPECT_EQ(selected_instances(), std::vector<int>{instance_of_tab(tab)}) << after;
    }
    // Scrolls first, since visualRect() depends on the scroll position. The point is in viewport
    // coordinates, so clicks go to table->viewport().
    QPoint row_point(int row) const
    {
        table->scrollTo(table->model()->index(row, 0));
        return table->visualRect(table->model()->index(row, 0)).center();
    }

    MALQ_MESSAGE_BOX_HOOK previous_hook;
    // Owns the window; the pointers below are borrowed from it and dangle once TearDown() resets
    // it.
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_LAYOUT_WIDGET* layout = nullptr;
    QTabWidget* tabs = nullptr;
    QTreeView* table = nullptr;
};

TEST_F(ActiveInstance, OpeningShowsTheActiveInstanceInTabAndRow)
{
    // Takes whichever tab is current, so this checks agreement and not a particular instance.
    expect_shown(tabs->currentIndex(), "after opening");
}

TEST_F(ActiveInstance, AClickedTabIsActiveAndSelectedAndStaysThroughMenusFocusWheelAndLockModes)
{
    QList<QMenu*> menus;
    for (QAction* action : frame->findChildren<QAction*>()) {
        // A menu reachable through several actions is kept once, so it is opened once per tab.
        if (action->menu() != nullptr && !menus.contains(action->menu())) {
            menus << action->menu();
        }
    }
    ASSERT_FALSE(menus.isEmpty());
    for (int tab = 0; tab < tabs->count(); ++tab) {
        QTabBar* bar = tabs->tabBar();
        click(bar, bar->tabRect(tab).center());
        const std::string name = tabs->tabText(tab).toStdString();
        expect_shown(tab, "a click on " + name + "'s tab");

        for (QMenu* menu : menus) {
            // popup() returns at once, where exec() would block the test until the menu closes.
            menu->popup(frame->mapToGlobal(QPoint(20, 20)));
            karv_settle();
            menu->hide();
            karv_settle();
            expect_shown(tab, name + ", menu \"" + menu->title().toStdString() + "\" opened and closed");
        }
        for (QWidget* widget : frame->findChildren<QWidget*>()) {
            // A bit test: StrongFocus contains TabFocus and passes, ClickFocus alone does not.
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
                widget->setFocus(Qt::TabFocusReason);
                karv_settle();
            }
        }
        expect_shown(tab, name + ", the focus moved through the window");
        for (MALQ_ACTION_ENUM mode :
             {MALQ_ACTION_LOCK_MODE_TRIGGER, MALQ_ACTION_LOCK_MODE_INCREMENTAL, MALQ_ACTION_LOCK_MODE_ALL}) {
            manager->get_action(mode)->trigger();
            karv_settle();
            expect_shown(tab, name + ", a lock mode chosen");
        }
        // The wheel over the tab bars is no choice of a tab.
        karv_wheel_down(bar);
        expect_shown(tab, name + ", the wheel over the instance tabs");
        QTabWidget* wheeled = layout->get_data_setup_tab_widget(-1);
        const int page_tab = wheeled->currentIndex();
        karv_wheel_down(wheeled->tabBar());
        karv_settle();
        // Asks the layout again instead of reading the pointer taken before the wheel moved.
        EXPECT_EQ(layout->get_data_setup_tab_widget(-1)->currentIndex(), page_tab) << name;
        // Choosing the Data tab and back to Setup keeps the instance.
        QTabWidget* page_tabs = layout->get_data_setup_tab_widget(-1);
        page_tabs->setCurrentIndex(0);
        karv_settle();
        page_tabs->setCurrentIndex(1);
        karv_settle();
        expect_shown(tab, name + ", Data and Setup chosen");
    }
}

TEST_F(ActiveInstance, AClickOnARowSelectsItADoubleClickMakesItActive)
{
    QTabBar* bar = tabs->tabBar();
    click(bar, bar->tabRect(0).center());
    expect_shown(0, "the first tab clicked");

    // A single click picks rows for the acquisition commands only.
    click(table->viewport(), row_point(2));
    // The three part here: the tab and the manager stay with tab 0 while the selection moves to
    // the third row, so expect_shown() does not fit.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(manager->get_current_instance_index(), instance_of_tab(0));
    EXPECT_EQ(selected_instances(), std::vector<int>{instance_of_tab(2)});

    click(table->viewport(), row_point(2), true);
    // Row 2 is matched with tab 2, which relies on the rows standing in tab order.
    expect_shown(2, "a double click on the third row");
}
}  // namespace
