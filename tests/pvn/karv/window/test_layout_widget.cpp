// The window layout: instance tabs and their Data/Setup/trigger tabs built from a session,
// the mode queries, the reactions to the manager's hints, the power-up tint, the event
// filter over pane splitters, the splitter groups and the shared grid's containers.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QFrame>
#include <QMouseEvent>
#include <QSplitterHandle>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <QMetaMethod>
#include <gtest/gtest.h>
#include <QSplitter>
#include <memory>
#include <vector>

#include "nodes/karv_config_widget.h"
#include "view/karv_container_widget.h"
#include "window/karv_frame_wnd.h"
#include "nodes/karv_hierarchy_widget.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"
#include "window/karv_layout_widget.h"
#include "data/karv_log_widget.h"
#include "window/karv_splitter.h"
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "malq_resources.h"
#include "pellow_test_seam.h"
#include "wend_data_acquisition.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Hint masks handed straight to the layout's on_update. REBUILD, DATA_READY and UNLOCK carry the
// 0x40 bit, without which the layout ignores data arrival. POWER_UP lacks it and is ORed onto
// DATA_READY. ACQUIRING is no hint but a state for set_instance_acq_state.
constexpr int REBUILD = 0x10000040;
constexpr int DATA_READY = 0x400040;
constexpr int POWER_UP = 0x2000000;
constexpr int UNLOCK = 0x4000040;
constexpr int ACQUIRING = 0x800000;

// QIcon has no equality operator, so icons are compared by cacheKey. This relies on malq_get_icon
// giving copies of the same icon for the same id.
qint64 icon_key(int id)
{
    return malq_get_icon(static_cast<MALQ_ICON_ENUM>(id)).cacheKey();
}

QStringList tab_texts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) {
        texts << tabs->tabText(i);
    }
    return texts;
}

std::vector<qint64> tab_icons(const QTabWidget* tabs)
{
    std::vector<qint64> keys;
    for (int i = 0; i < tabs->count(); ++i) {
        keys.push_back(tabs->tabIcon(i).cacheKey());
    }
    return keys;
}

// Keeps the order of the ids, so the result compares element by element with tab_icons.
std::vector<qint64> keys(const std::vector<int>& ids)
{
    std::vector<qint64> result;
    for (int id : ids) {
        result.push_back(icon_key(id));
    }
    return result;
}

// True only when the hint was sent exactly once. A hint sent twice counts as a failure, just like
// one not sent.
bool has_hint(const HINTS& hints, unsigned hint)
{
    return std::count(hints.begin(), hints.end(), hint) == 1;
}

// Owns one window per test and borrows the manager and the layout from it. Tests mostly change the
// session through the manager, call on_update with a mask as the manager would, and then read the
// tabs back. Whoever replaces the frame must fetch both pointers again.
class Layout : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        new_window();
    }
    void new_window()
    {
        // The old window goes before the new one is built. Without the reset, make_unique would
        // build the second window while the first still lived, because assignment destroys the old
        // object last.
        frame.reset();
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        layout = frame->get_layout_widget();
    }
    void TearDown() override
    {
        // The window goes before the base class tears down what it set up, the reverse of SetUp.
        frame.reset();
        KARV_SETTINGS_TEST::TearDown();
    }

    // A session of the named instances, the first one active.
    void open(std::initializer_list<const char*> more = {})
    {
        open_new_session(manager);
        for (const char* name : more) {
            // A failed ASSERT returns from this helper only. The calling test goes on unless it
            // wraps the call in ASSERT_NO_FATAL_FAILURE.
            ASSERT_GE(session()->create_lumascope_instance(name), 0);
        }
        // Selects entry 0 whatever the creation of further instances left active.
        manager->set_instance(0);
    }
    // The stand-alone program's window (the main window, its message window shown) on the
    // example session, shown at the size.
    void open_example_in_main_window(int width, int height)
    {
        // The window state is a constructor argument, so the window made by SetUp cannot be reused
        // and is replaced.
        frame.reset();
        frame = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        manager = frame->get_tx_manager();
        layout = frame->get_layout_widget();
        ASSERT_TRUE(manager->open_document(EXAMPLE_SESSION, nullptr, nullptr));
        frame->resize(width, height);
        frame->show();
        // Lets the pending show and layout events run, so that callers read settled sizes.
        QCoreApplication::processEvents();
    }
    WEND_TX_SESSION* session() const { return manager->get_tx_session(); }
    WEND_TX_TRIGGER* trigger(int entry) const { return session()->get_trigger_at(entry, false); }
    QTabWidget* instance_tabs() const { return layout->get_instance_tab_widget(); }
    // An instance of -1 means the current one. The result is null when there is no document.
    QTabWidget* tabs(int instance = -1) const { return layout->get_data_setup_tab_widget(instance); }
    // The selected tab is kept per instance in the session under the key "active tab", so it
    // outlives the widgets that a rebuild replaces. A value of -1 stands for nothing stored.
    int stored_tab(int entry) const { return session()->get_instance_at(entry, false)->get_position_data("active tab"); }
    void store_tab(int entry, int tab) { session()->get_instance_at(entry, false)->set_position_data("active tab", tab); }

    // Owner of the window. The two raw pointers below dangle once it is reset.
    std::unique_ptr<KARV_FRAME_WND> frame;
    KARV_TX_MANAGER* manager = nullptr;
    KARV_LAYOUT_WIDGET* layout = nullptr;
};

TEST_F(Layout, AWindowWithoutADocumentHasNoTabsAndShowsSetup)
{
    EXPECT_EQ(instance_tabs()->count(), 0);
    EXPECT_EQ(instance_tabs()->tabPosition(), QTabWidget::South);
    EXPECT_EQ(tabs(), nullptr);
    // With no tabs to ask, the mode falls back to Setup, and asking for the current tab widget
    // gives null instead of an internal error.
    EXPECT_TRUE(manager->is_setup_mode());
    EXPECT_FALSE(manager->is_data_mode(-1));
    EXPECT_EQ(layout->get_hierarchy_widget(), nullptr);
    EXPECT_EQ(manager->get_layout_widget(), layout);
    // The panes of the top area and the shared grid exist from the start.
    EXPECT_NE(layout->findChild<KARV_INSTANCE_WIDGET*>(), nullptr);
    EXPECT_NE(layout->findChild<KARV_JTAG_WIDGET*>(), nullptr);
    EXPECT_NE(layout->get_view(), nullptr);
    // The grid has no parent until a container in a page takes it in.
    EXPECT_EQ(layout->get_view()->parent(), nullptr);
}

TEST_F(Layout, TheTriggerTabsFollowTheLevelTypesAndTheFlow)
{
    // One trigger configuration and the tabs it must give. The entries in levels belong to the
    // tabs from index 2 on.
    struct Case {
        const char* name;
        std::function<void(WEND_TX_TRIGGER*)> setup;
        QStringList titles;
        std::vector<int> icons;
        std::vector<int> levels;  // "trigger level" of the tabs after Setup
    };
    const Case cases[] = {
        {"sequential basic levels", [](WEND_TX_TRIGGER* t) { t->set_trigger_level_count(2); },
         {"Data", "Setup"}, {639, 641}, {}},
        {"advanced levels count from 1",
         [](WEND_TX_TRIGGER* t) {
             t->set_trigger_level_count(3);
             t->set_advanced_trigger(0, WEND_LTYPE_ADVANCED);
             // Level 1 stays basic and gets no tab. The titles count from 1 while the property
             // keeps the index, so levels 0 and 2 give "Advanced Trigger 1" and "Advanced Trigger
             // 3" with the values 0 and 2.
             t->set_advanced_trigger(2, WEND_LTYPE_ADVANCED);
         },
         {"Data", "Setup", "Advanced Trigger 1", "Advanced Trigger 3"}, {639, 641, 637, 637}, {0, 2}},
        {"conditional storage qualifier",
         [](WEND_TX_TRIGGER* t) {
             t->set_storage_qualifier_type(WEND_SQ_CONDITIONAL);
             // Storage qualifier tabs use negative levels, the qualifier's index minus 3: index 0
             // gives -3 here, and indices 1 and 2 give -2 and -1 for Start and Stop below.
             t->set_storage_qualifier_advanced_trigger(0, WEND_LTYPE_ADVANCED);
         },
         {"Data", "Setup", "Storage Qualifier"}, {639, 641, 637}, {-3}},
        {"start/stop storage qualifier, no levels",
         [](WEND_TX_TRIGGER* t) {
             t->set_trigger_level_count(0);
             t->set_storage_qualifier_type(WEND_SQ_START_STOP);
             t->set_storage_qualifier_advanced_trigger(1, WEND_LTYPE_ADVANCED);
             t->set_storage_qualifier_advanced_trigger(2, WEND_LTYPE_ADVANCED);
         },
         {"Data", "Setup", "Start", "Stop"}, {639, 641, 637, 637}, {-2, -1}},
        {"state-based flow",
         [](WEND_TX_TRIGGER* t) {
             t->set_advanced_trigger(0, WEND_LTYPE_ADVANCED);
             // The flow tab comes after the advanced trigger tabs and has its own icon. Only the
             // advanced tab's level is listed, so the flow tab's property is not checked.
             t->set_state_based_flow(true);
         },
         {"Data", "Setup", "Advanced Trigger 1", "State-Based Trigger Flow"}, {639, 641, 637, 642}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window and session, so no trigger setting or tab of the case
        // before can leak in.
        new_window();
        open();
        c.setup(trigger(0));
        // The trigger was changed directly in the session, so the rebuild is what brings the tabs
        // into line with it.
        layout->on_update(nullptr, REBUILD);
        QTabWidget* t = tabs(0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(tab_texts(t), c.titles);
        EXPECT_EQ(tab_icons(t), keys(c.icons));
        EXPECT_EQ(t->tabPosition(), QTabWidget::South);
        for (size_t i = 0; i < c.levels.size(); ++i) {
            // Skips Data and Setup at 0 and 1, so levels[0] belongs to the tab at index 2.
            EXPECT_EQ(t->widget(2 + static_cast<int>(i))->property("trigger level").toInt(), c.levels[i]);
        }
    }
}

TEST_F(Layout, OneInstanceTabPerInstanceWithTheCurrentOnesIcon)
{
    open({"beta", "gamma"});
    manager->set_instance(1);
    layout->on_update(nullptr, REBUILD);
    ASSERT_EQ(instance_tabs()->count(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        names << QString::fromLocal8Bit(session()->get_instance_at(i, false)->get_name());
        // The property ties a tab to its session entry. The two numbers agree here only because no
        // instance has a power-up view.
        EXPECT_EQ(instance_tabs()->widget(i)->property("instance index").toInt(), i);
    }
    EXPECT_EQ(tab_texts(instance_tabs()), names);
    EXPECT_EQ(instance_tabs()->currentIndex(), 1);
    // Icon 275 marks the current instance and 274 the others.
    EXPECT_EQ(tab_icons(instance_tabs()), keys({274, 275, 274}));
    EXPECT_EQ(tabs(), tabs(1));
    // Only the shown page holds panes; the others get theirs when shown.
    EXPECT_EQ(qobject_cast<QSplitter*>(instance_tabs()->widget(0))->count(), 0);
    EXPECT_EQ(qobject_cast<QSplitter*>(instance_tabs()->widget(1))->count(), 2);
    EXPECT_EQ(qobject_cast<QSplitter*>(instance_tabs()->widget(2))->count(), 0);

    // The user picks the last tab: that instance becomes the active one.
    HINT_RECORDER hints(manager);
    instance_tabs()->setCurrentIndex(2);
    EXPECT_EQ(manager->get_current_instance_index(), 2);
    EXPECT_EQ(tab_icons(instance_tabs()), keys({274, 274, 275}));
    EXPECT_TRUE(has_hint(hints.take(), 0x60000017));
    // The page left behind gives up its panes when the next one is shown, so pointers to its Data
    // and Setup tabs must not be kept across a switch.
    EXPECT_EQ(qobject_cast<QSplitter*>(instance_tabs()->widget(1))->count(), 0);
    EXPECT_EQ(qobject_cast<QSplitter*>(instance_tabs()->widget(2))->count(), 2);
    EXPECT_EQ(tabs(), tabs(2));
}

TEST_F(Layout, ModeQueriesFollowTheSelectedTab)
{
    open();
    trigger(0)->set_advanced_trigger(0, WEND_LTYPE_ADVANCED);
    layout->on_update(nullptr, REBUILD);
    QTabWidget* t = tabs();
    // Data, Setup and one tab for the advanced level 0.
    ASSERT_EQ(t->count(), 3);
    ASSERT_EQ(t->currentIndex(), 1);  // nothing stored: Setup
    EXPECT_TRUE(manager->is_setup_mode());
    EXPECT_FALSE(manager->is_data_mode(-1));
    EXPECT_TRUE(manager->is_instance_setup_mode());

    // A config_hint of 0 means that no such hint is checked. It does not claim that none is sent.
    struct Case {
        int tab;
        bool data, setup, advanced;
        unsigned config_hint;
    };
    // The selection starts at 1 and runs 0, 1, 2, 0. Each step differs from the tab before it,
    // which matters because QTabWidget signals nothing when the index stays the same.
    const Case cases[] = {
        {0, true, false, false, 0},
        {1, false, true, false, 0x24000004},
        {2, false, false, true, 0},
        {0, true, false, false, 0},
    };
    HINT_RECORDER hints(manager);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        t->setCurrentIndex(c.tab);
        // The index -1 and the current instance's own index 0 must give the same answer.
        EXPECT_EQ(manager->is_data_mode(-1), c.data);
        EXPECT_EQ(manager->is_data_mode(0), c.data);
        EXPECT_EQ(manager->is_setup_mode(), c.setup);
        EXPECT_EQ(manager->is_advanced_mode(nullptr), c.advanced);
        EXPECT_EQ(stored_tab(0), c.tab);
        // On an advanced trigger tab both instance queries are false, so being out of Data mode
        // does not imply Setup mode.
        EXPECT_EQ(manager->is_instance_data_mode(), c.tab == 0);
        EXPECT_EQ(manager->is_instance_setup_mode(), c.tab == 1);
        const HINTS sent = hints.take();
        // Guards the access to the last but one hint below.
        ASSERT_GE(sent.size(), 2u);
        // The order matters here: a tab change ends with 0x60000002 followed by 0x60000009, after
        // any hint that depends on the tab.
        EXPECT_EQ(sent[sent.size() - 2], 0x60000002u);
        EXPECT_EQ(sent.back(), 0x60000009u);
        EXPECT_EQ(has_hint(sent, 0x20000100), c.advanced);
        if (c.config_hint) {
            EXPECT_TRUE(has_hint(sent, c.config_hint));
        }
    }
}

TEST_F(Layout, ARebuildSelectsTheStoredTabOrSetupBeyondTheCount)
{
    open();
    HINT_RECORDER hints(manager);
    // The hint 0x60000009 closes the handling of a tab change, so its count tells whether a
    // rebuild selected the tab silently or through that handling.
    struct Case {
        int stored;
        int shown;
        int stored_after;
        bool slot_ran;
    };
    // With two tabs the valid indices are 0 and 1. The values 5 and 2 are too large, so Setup is
    // shown and 1 overwrites them. The value -1 also shows Setup but stays stored, so an instance
    // without a choice remains without one.
    const Case cases[] = {
        {5, 1, 1, false},   // beyond the two tabs: Setup, and 1 is stored
        {2, 1, 1, false},   // one past the last tab
        {-1, 1, -1, false}, // nothing stored
        {1, 1, 1, false},
        {0, 0, 0, true},    // Setup silently, then Data with the tab-change handling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store_tab(0, c.stored);
        // Drops whatever storing the tab may have sent, so only the rebuild's hints are counted.
        hints.take();
        layout->on_update(nullptr, REBUILD);
        EXPECT_EQ(tabs()->currentIndex(), c.shown);
        EXPECT_EQ(stored_tab(0), c.stored_after);
        const HINTS sent = hints.take();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x60000009u), c.slot_ran ? 1 : 0);
    }
}

// Walks through the hold on the tab: data arrival normally selects Data, a choice made during an
// acquisition stops that, and an unlock lifts the hold only when the acquisition is over. The
// steps build on each other, so their order cannot change.
TEST_F(Layout, DataArrivalShowsTheDataTabUnlessTheUserChoseATabDuringTheAcquisition)
{
    open();
    layout->on_update(nullptr, REBUILD);
    ASSERT_EQ(tabs()->currentIndex(), 1);
    HINT_RECORDER hints(manager);

    // Nothing holds the tab: it switches, silently, and Data is stored.
    layout->on_update(nullptr, DATA_READY);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(stored_tab(0), 0);
    EXPECT_TRUE(hints.take().empty());

    // The user picks Setup while the instance acquires.
    manager->set_instance_acq_state(0, ACQUIRING);
    // Only a choice made in the acquiring state holds the tab, so the state must be set before the
    // tab is changed.
    tabs()->setCurrentIndex(1);
    // While acquiring, the change to Setup sends 0x28000004, not the 0x24000004 expected in
    // ModeQueriesFollowTheSelectedTab.
    EXPECT_TRUE(has_hint(hints.take(), 0x28000004));
    layout->on_update(nullptr, DATA_READY);
    EXPECT_EQ(tabs()->currentIndex(), 1);

    // An unlock while still acquiring keeps the choice; once idle it ends it.
    layout->on_update(nullptr, UNLOCK);
    layout->on_update(nullptr, DATA_READY);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    // The state change alone is not what is tested. The unlock that follows it ends the hold, and
    // the next data arrival then switches.
    manager->set_instance_acq_state(0, KARV_HINT_ACQ_NOT_RUNNING);
    layout->on_update(nullptr, UNLOCK);
    layout->on_update(nullptr, DATA_READY);
    EXPECT_EQ(tabs()->currentIndex(), 0);

    // Without the layout bit nothing happens.
    tabs()->setCurrentIndex(1);
    // Leaves 0x400000, the data bit alone.
    layout->on_update(nullptr, DATA_READY & ~0x40);
    EXPECT_EQ(tabs()->currentIndex(), 1);
}

TEST_F(Layout, PowerUpDataMovesToThePowerUpViewWhichSharesAndTintsItsInstancesTab)
{
    open({"beta"});
    // The power-up view becomes an entry of its own right after its instance, so beta moves from
    // entry 1 to entry 2. The session then holds instance 0, its view at 1, and beta at 2.
    ASSERT_TRUE(session()->set_power_up_trigger_mode(0, true));
    ASSERT_TRUE(session()->is_power_up_view(1));
    manager->set_instance(0);
    layout->on_update(nullptr, REBUILD);
    ASSERT_EQ(instance_tabs()->count(), 2);  // three entries, two instances
    // Tab index and entry index part ways here: tab 1 stands for entry 2. Code that goes from a
    // tab to an instance must read the property, not the tab's position.
    EXPECT_EQ(instance_tabs()->widget(1)->property("instance index").toInt(), 2);
    QWidget* page = instance_tabs()->widget(0);
    EXPECT_NE(page->palette().color(QPalette::Window), QColor(153, 204, 255));

    HINT_RECORDER hints(manager);
    // The combined mask is 0x2400040. The power-up bit sends the layout from entry 0 to the view
    // at entry 1.
    layout->on_update(nullptr, DATA_READY | POWER_UP);
    EXPECT_EQ(manager->get_current_instance_index(), 1);
    EXPECT_TRUE(has_hint(hints.take(), 0x60000010));
    EXPECT_EQ(tabs()->currentIndex(), 0);

    // The next rebuild: the instance's tab is current, carries the current icon and is tinted.
    layout->on_update(nullptr, REBUILD);
    ASSERT_EQ(instance_tabs()->count(), 2);
    // Entry 1 has no tab of its own, so its instance's tab 0 is the current one.
    EXPECT_EQ(instance_tabs()->currentIndex(), 0);
    EXPECT_EQ(tab_icons(instance_tabs()), keys({275, 274}));
    // Fetched again because the rebuild replaced the page.
    page = instance_tabs()->widget(0);
    // A palette keeps a separate brush for each group, so a tint set for the active group alone
    // would vanish when the window loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(page->palette().brush(group, QPalette::Window).color(), QColor(153, 204, 255));
        // A brush without a pattern still reports its color but paints nothing, so the style is
        // checked as well.
        EXPECT_EQ(page->palette().brush(group, QPalette::Window).style(), Qt::SolidPattern);
    }
    EXPECT_EQ(instance_tabs()->widget(1)->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));
    // The layout must hand out the hierarchy of the shown page, although the active entry is the
    // power-up view and not the instance.
    EXPECT_EQ(layout->get_hierarchy_widget(), page->findChild<KARV_HIERARCHY_WIDGET*>());
    EXPECT_NE(layout->get_hierarchy_widget(), nullptr);

    // Normal data moves back to the instance; the next rebuild drops the tint.
    layout->on_update(nullptr, DATA_READY);
    EXPECT_EQ(manager->get_current_instance_index(), 0);
    layout->on_update(nullptr, REBUILD);
    EXPECT_NE(instance_tabs()->widget(0)->palette().color(QPalette::Window), QColor(153, 204, 255));

    // Power-up data for an instance without a power-up view does not reach the next instance.
    manager->set_instance(2);
    layout->on_update(nullptr, REBUILD);
    layout->on_update(nullptr, DATA_READY | POWER_UP);
    EXPECT_EQ(manager->get_current_instance_index(), 2);
}

TEST_F(Layout, ChoosingTheTabOfAPowerUpViewMakesTheInstanceActive)
{
    open({"beta"});
    ASSERT_TRUE(session()->set_power_up_trigger_mode(0, true));
    manager->set_instance(2);
    layout->on_update(nullptr, REBUILD);
    // Beta is entry 2 but tab 1, since the power-up view adds no tab.
    ASSERT_EQ(instance_tabs()->currentIndex(), 1);
    // No rebuild follows, so tab 1 stays selected. Choosing tab 0 is then a real change that is
    // signalled, and it must lead to entry 0, not to the view at entry 1.
    manager->set_instance(1);  // the power-up view, active without its tab shown
    instance_tabs()->setCurrentIndex(0);
    EXPECT_EQ(manager->get_current_instance_index(), 0);
}

TEST_F(Layout, TheEventFilterHidesASplitterWhosePanesAreAllHiddenAndShowsItAgain)
{
    // Both panes are switched on before the page is built, so the test does not depend on the
    // actions' initial state.
    manager->get_action(MALQ_ACTION_HIERARCHY_PANE)->setChecked(true);
    manager->get_action(MALQ_ACTION_DATA_LOG_PANE)->setChecked(true);
    open();
    layout->on_update(nullptr, REBUILD);
    // isVisible is true only when all ancestors are shown too, so the window has to be on screen.
    frame->show();
    auto* hierarchy = layout->get_hierarchy_widget();
    auto* log = instance_tabs()->widget(0)->findChild<KARV_LOG_WIDGET*>();
    ASSERT_NE(hierarchy, nullptr);
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(hierarchy->isVisible());
    QWidget* panes = hierarchy->parentWidget();
    // Both panes share one splitter, which is the widget the filter hides and shows.
    ASSERT_EQ(panes, log->parentWidget());

    hierarchy->hide();
    // isHidden tells whether the splitter itself was hidden, whatever the state of its ancestors.
    // One pane left is enough to keep it.
    EXPECT_FALSE(panes->isHidden());
    log->hide();
    EXPECT_TRUE(panes->isHidden());
    // Showing a pane inside a hidden splitter does not make it visible by itself. The filter must
    // show the splitter as well.
    log->show();
    EXPECT_FALSE(panes->isHidden());
    EXPECT_TRUE(log->isVisible());

    // The pane actions drive the panes; both off hides the splitter.
    manager->get_action(MALQ_ACTION_DATA_LOG_PANE)->setChecked(false);
    EXPECT_TRUE(panes->isHidden());
    // setChecked signals nothing when the action is already checked, so it may not bring back a
    // pane that was hidden directly. The two toggles end at checked again but are sure to signal
    // on the way.
    manager->get_action(MALQ_ACTION_HIERARCHY_PANE)->setChecked(true);
    manager->get_action(MALQ_ACTION_HIERARCHY_PANE)->toggle();
    manager->get_action(MALQ_ACTION_HIERARCHY_PANE)->toggle();
    EXPECT_FALSE(panes->isHidden());

    // The top area: instance manager and JTAG chain pane.
    auto* instances = layout->findChild<KARV_INSTANCE_WIDGET*>();
    auto* jtag = layout->findChild<KARV_JTAG_WIDGET*>();
    QWidget* top = instances->parentWidget();
    jtag->hide();
    EXPECT_FALSE(top->isHidden());
    instances->hide();
    EXPECT_TRUE(top->isHidden());
    jtag->show();
    EXPECT_FALSE(top->isHidden());
    frame->hide();
}

TEST_F(Layout, APageBuiltWithBothSidePanesOffShowsNoEmptySplitter)
{
    // Both panes are off before the page exists, so the empty splitter must come out hidden from
    // the build itself and not only after a later change to a pane.
    manager->get_action(MALQ_ACTION_HIERARCHY_PANE)->setChecked(false);
    manager->get_action(MALQ_ACTION_DATA_LOG_PANE)->setChecked(false);
    open();
    layout->on_update(nullptr, REBUILD);
    frame->show();
    QWidget* panes = layout->get_hierarchy_widget()->parentWidget();
    EXPECT_TRUE(panes->isHidden());
    // Switching on one pane is enough to bring the splitter back.
    manager->get_action(MALQ_ACTION_DATA_LOG_PANE)->setChecked(true);
    EXPECT_FALSE(panes->isHidden());
    frame->hide();
}

TEST_F(Layout, ASplitterHoldingANonWidgetChildIsReportedAndLeftShown)
{
    manager->get_action(MALQ_ACTION_HIERARCHY_PANE)->setChecked(true);
    manager->get_action(MALQ_ACTION_DATA_LOG_PANE)->setChecked(true);
    open();
    layout->on_update(nullptr, REBUILD);
    frame->show();
    QWidget* hierarchy = layout->get_hierarchy_widget();
    QWidget* panes = hierarchy->parentWidget();
    // The splitter owns this child and deletes it. It is no widget, so the filter's walk over the
    // children meets something it cannot ask for visibility.
    new QObject(panes);
    // While the seam exists, internal errors are collected and the test can go on and read them.
    MSG_TEST_SEAM seam;
    // The direct QFrame children are the panes. Splitter handles are plain widgets and are left
    // out.
    for (QWidget* pane : panes->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        pane->hide();
    }
    // With every pane hidden the splitter would normally go too. The odd child stops that, and the
    // splitter stays.
    EXPECT_FALSE(panes->isHidden());
    EXPECT_FALSE(seam.get_internal_errors().empty());
    for (const std::string& error : seam.get_internal_errors()) {
        EXPECT_EQ(error, "widget != NULL");
    }
    frame->hide();
}

TEST_F(Layout, BrokenLookupsAreInternalErrors)
{
    open({"beta"});
    layout->on_update(nullptr, REBUILD);
    // EXPECT_DEATH runs its statement in a child process, so the window here survives. The pattern
    // is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(layout->get_data_setup_tab_widget(7), "this->m_data_setup_tab_widget_map.contains\\(instance_index\\)");
    // Leaves no instance current, so the instance queries have no entry to look up.
    manager->set_instance(-1);
    EXPECT_DEATH(manager->is_instance_data_mode(), "return_value != NULL");
    EXPECT_DEATH(manager->is_instance_setup_mode(), "return_value != NULL");
    manager->set_layout_widget(nullptr);
    EXPECT_DEATH(manager->get_layout_widget(), "this->m_layout_widget != NULL");
    EXPECT_DEATH(manager->is_data_mode(-1), "this->m_layout_widget != NULL");
    // Puts the link back so the window is torn down with the layout it was built with.
    manager->set_layout_widget(layout);
}

// There is one grid for all pages, and it moves to the container that is shown. A widget deletes
// its children, so a grid left in a page during a rebuild would be destroyed with it.
TEST_F(Layout, TheSharedGridSitsInTheShownTabAndOutlivesEveryRebuild)
{
    open({"beta"});
    layout->on_update(nullptr, REBUILD);
    frame->resize(900, 700);
    frame->show();
    KARV_VIEW* view = layout->get_view();
    // Asks for the parent on each call, because the host changes with every tab change. The result
    // is null when the grid has no parent or sits in another kind of widget.
    auto host = [view]() { return qobject_cast<KARV_CONTAINER_WIDGET*>(view->parentWidget()); };
    ASSERT_NE(host(), nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(tabs(0)->widget(1)->isAncestorOf(view));  // Setup of the first instance

    tabs(0)->setCurrentIndex(0);
    // On the Data tab the container is the tab's page itself, while on Setup it sits deeper, so
    // there only the ancestry is checked.
    EXPECT_EQ(host(), tabs(0)->widget(0));
    EXPECT_TRUE(view->isVisible());

    instance_tabs()->setCurrentIndex(1);
    EXPECT_TRUE(tabs(1)->widget(1)->isAncestorOf(view));
    EXPECT_TRUE(view->isVisible());

    // Several rounds show that the grid comes back from each rebuild in a state from which the
    // next one works too.
    for (int round = 0; round < 3; ++round) {
        layout->on_update(nullptr, REBUILD);
        ASSERT_NE(host(), nullptr);
        EXPECT_TRUE(tabs(1)->isAncestorOf(view));
        EXPECT_TRUE(view->isVisible());
    }
    frame->hide();
}

TEST_F(Layout, ClosingTheWindowHandsOutNoPaneOfAGonePage)
{
    open({"beta"});
    layout->on_update(nullptr, REBUILD);
    // Panes that ask the layout while they go, as panes do on losing focus.
    std::vector<QObject*> gone;
    auto asks = [this, &gone](QObject* widget) {
        gone.push_back(widget);
        for (QObject* answer : {static_cast<QObject*>(layout->get_data_setup_tab_widget(-1)),
                                static_cast<QObject*>(layout->get_data_setup_tab_widget(0)),
                                static_cast<QObject*>(layout->get_hierarchy_widget())}) {
            // A null answer passes, since null is not in the list. What fails is a pointer to a
            // widget that has already announced its end.
            EXPECT_EQ(std::count(gone.begin(), gone.end(), answer), 0);
        }
    };
    // Only the shown page holds panes.
    QObject::connect(tabs(0), &QObject::destroyed, asks);
    QObject::connect(instance_tabs()->widget(0)->findChild<KARV_HIERARCHY_WIDGET*>(), &QObject::destroyed, asks);
    frame.reset();
    // Proves that both slots ran. Without this the test would pass even if the checks inside them
    // were skipped.
    EXPECT_EQ(gone.size(), 2u);
}

TEST_F(Layout, AStoredTabBeyondTheCountShowsSetupInEveryInstance)
{
    open({"beta"});
    // Entry 1 gets a value past its tabs while entry 0 gets a valid one, so a correction for one
    // instance must not spill over to the other.
    store_tab(1, 5);
    store_tab(0, 0);
    layout->on_update(nullptr, REBUILD);
    EXPECT_EQ(tabs(0)->currentIndex(), 0);
    EXPECT_EQ(layout->get_data_setup_tab(1), 5) << "a page not shown answers with its stored tab";
    // Showing the page builds its tabs, and only then is the stored 5 measured against the count
    // and replaced by Setup.
    instance_tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs(1)->currentIndex(), 1);
    // Selecting the same tab again signals nothing, and the mode must stay Setup.
    instance_tabs()->setCurrentIndex(1);
    EXPECT_TRUE(manager->is_setup_mode());
    EXPECT_FALSE(manager->is_data_mode(-1));
}

TEST_F(Layout, AContainerLeavesAGridItNoLongerHosts)
{
    QWidget shared;
    QWidget first_parent, second_parent;
    // Both containers are given the same widget. Showing a container makes it take the widget
    // over, so the last one shown is the host.
    auto* first = new KARV_CONTAINER_WIDGET(&shared, &first_parent);
    auto* second = new KARV_CONTAINER_WIDGET(&shared, &second_parent);
    EXPECT_EQ(first->frameStyle(), 50);
    first_parent.show();
    EXPECT_EQ(shared.parentWidget(), first);
    second_parent.show();
    EXPECT_EQ(shared.parentWidget(), second);
    delete first;  // hosts nothing now: the shown widget stays where it is
    EXPECT_EQ(shared.parentWidget(), second);
    EXPECT_TRUE(shared.isVisible());
    // The shared widget lives on the stack, so a container that deleted it as its child would free
    // memory it does not own. The host must let it go, without a parent and hidden.
    delete second;
    EXPECT_EQ(shared.parentWidget(), nullptr);
    EXPECT_TRUE(shared.isHidden());
}

TEST(Splitter, OneHubPerGroupRelaysAMoveToTheOthersOnly)
{
    // The splitters register here: the first of a group adds the hub and later ones find it. Three
    // splitters with the ids 711, 711 and 783 therefore leave two entries.
    QMap<int, KARV_SPLITTER*> groups;
    // Declared before the splitters, so they are destroyed first. In the other order the window
    // would delete its children, which are stack objects.
    QWidget window;
    window.resize(400, 400);
    KARV_SPLITTER a(&groups, 711, Qt::Horizontal, &window);
    KARV_SPLITTER b(&groups, 711, Qt::Horizontal, &window);
    KARV_SPLITTER other(&groups, 783, Qt::Horizontal, &window);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(a.get_group_hub(), b.get_group_hub());
    EXPECT_NE(a.get_group_hub(), other.get_group_hub());
    // The hub belongs to no splitter or window, so whoever holds the map has to delete it.
    EXPECT_EQ(a.get_group_hub()->parent(), nullptr);
    for (KARV_SPLITTER* s : {&a, &b, &other}) {
        s->addWidget(new QWidget);
        s->addWidget(new QWidget);
        // The window has no layout, so each splitter gets its 300 pixels by hand before the sizes
        // are set.
        s->setGeometry(0, 0, 300, 100);
        s->setSizes({150, 150});
    }
    window.show();
    // Read after the window is shown, when the sizes have settled, so any later difference comes
    // from the relay.
    const QList<int> other_sizes = other.sizes();

    int relayed = 0;
    int b_moves = 0;
    QObject::connect(a.get_group_hub(), &KARV_SPLITTER::splitterMoved, [&relayed](KARV_SPLITTER*, int, int) { ++relayed; });
    QObject::connect(&b, &QSplitter::splitterMoved, [&b_moves](int, int) { ++b_moves; });
    // The user drags a's handle: QSplitter reports it, the group follows.
    emit a.QSplitter::splitterMoved(100, 1);
    EXPECT_EQ(relayed, 1);
    // The relayed move must not make b emit its own signal, or b could report it to the hub again
    // and the group would echo.
    EXPECT_EQ(b_moves, 0);
    EXPECT_EQ(b.sizes().first(), 100);
    EXPECT_EQ(other.sizes(), other_sizes);
    // Frees the hubs, which have no parent.
    qDeleteAll(groups);
}

TEST(Splitter, MetaMethodsInOrderAndThePointerTypeIsKnown)
{
    const QMetaObject& meta = KARV_SPLITTER::staticMetaObject;
    // Subtracting the offset leaves out inherited methods, so only those KARV_SPLITTER declares
    // are counted.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 3);
    const QMetaMethod first = meta.method(meta.methodOffset());
    EXPECT_EQ(first.methodType(), QMetaMethod::Signal);
    EXPECT_EQ(first.methodSignature(), QByteArray("splitterMoved(KARV_SPLITTER*,int,int)"));
    EXPECT_EQ(meta.method(meta.methodOffset() + 1).methodSignature(), QByteArray("moveSplitter(KARV_SPLITTER*,int,int)"));
    EXPECT_EQ(meta.method(meta.methodOffset() + 2).methodSignature(), QByteArray("onSplitterMoved(int,int)"));
    // The name as written in the signatures must resolve to the same id as the C++ type.
    EXPECT_EQ(QMetaType::type("KARV_SPLITTER*"), qMetaTypeId<KARV_SPLITTER*>());
}

// A choice in the configuration pane's trigger settings rebuilds the pages; the pane stays
// scrolled where the user left it, so the next click lands on the control under it.
TEST_F(Layout, AChoiceInTheConfigurationPaneKeepsThePaneWhereItIs)
{
    frame.reset();
    frame = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    manager = frame->get_tx_manager();
    layout = frame->get_layout_widget();
    ASSERT_TRUE(manager->open_document(EXAMPLE_SESSION, nullptr, nullptr));
    // The combos must be enabled to take a choice, which is asserted below.
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    frame->resize(1366, 768);
    frame->show();
    QCoreApplication::processEvents();
    // Finds the pane anew on each call, since a rebuild replaces it. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    const auto pane = [&] {
        tabs()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        KARV_CONFIG_WIDGET* config = tabs()->currentWidget()->findChild<KARV_CONFIG_WIDGET*>();
        EXPECT_NE(config, nullptr);
        return config;
    };
    const auto bar = [](KARV_CONFIG_WIDGET* config) {
        return config->findChild<QScrollArea*>()->verticalScrollBar();
    };
    struct Case {
        const char* what;
        // A function and not a pointer, because the combo belongs to a pane that does not outlive
        // the rebuild.
        std::function<QComboBox*(KARV_CONFIG_WIDGET*)> combo;
    };
    const std::vector<Case> cases = {
        {"trigger conditions", [](KARV_CONFIG_WIDGET* c) { return c->m_trigger_conditions_combo; }},
        {"trigger flow control", [](KARV_CONFIG_WIDGET* c) { return c->m_flow_control_combo; }},
        {"trigger position", [](KARV_CONFIG_WIDGET* c) { return c->m_trigger_position_combo; }},
    };
    for (const Case& c : cases) {
        KARV_CONFIG_WIDGET* config = pane();
        ASSERT_GT(bar(config)->maximum(), 40) << "the pane must scroll at this size";
        // Lies 20 short of the end and, with a maximum above 40, more than 20 from the top. A pane
        // reset to the top or pushed to the end would therefore be noticed.
        const int where = bar(config)->maximum() - 20;
        bar(config)->setValue(where);
        QComboBox* combo = c.combo(config);
        ASSERT_TRUE(combo->isEnabled()) << c.what;
        // Takes the next entry and wraps at the end: with 3 entries, index 2 goes to 0. With two
        // or more entries this is a real change and is signalled.
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
        QCoreApplication::processEvents();
        // The second round picks up work that was queued during the first.
        QCoreApplication::processEvents();
        // The pane from before may be gone by now, so only the freshly found one is read.
        KARV_CONFIG_WIDGET* after = pane();
        EXPECT_EQ(bar(after)->value(), where) << c.what;
    }
}

TEST_F(Layout, AtTheFirstLayoutTheInstanceTabsGetHalfTheWindowAndTheSplittersMove)
{
    ASSERT_NO_FATAL_FAILURE(open_example_in_main_window(1200, 750));
    QTabWidget* page_tabs = tabs(0);
    ASSERT_NE(page_tabs, nullptr);
    page_tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();

    // Half of the window height of 750.
    EXPECT_GE(instance_tabs()->height(), 375);
    // The Data and Setup tabs get more of the instance's page than the panes below them.
    auto* page = qobject_cast<QSplitter*>(instance_tabs()->currentWidget());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->count(), 2);
    EXPECT_GT(page->sizes()[0], page->sizes()[1]);
    EXPECT_GE(page_tabs->currentWidget()->height(), 180);

    // The splitter under the Data and Setup tabs, and the one under the top panes, go a long way.
    for (QSplitter* splitter : {page, static_cast<QSplitter*>(layout)}) {
        // The sum leaves out the handle. With a total of 600, the first call asks for 150 and 450
        // and accepts up to 160, the second asks for 450 and 150 and accepts from 440. Minimum
        // sizes that are too large would stop the splitter short of these limits.
        const int total = splitter->sizes()[0] + splitter->sizes()[1];
        splitter->setSizes({total / 4, total - total / 4});
        EXPECT_LE(splitter->sizes()[0], total / 4 + 10);
        splitter->setSizes({total - total / 4, total / 4});
        EXPECT_GE(splitter->sizes()[0], total - total / 4 - 10);
    }
}


// Drags the splitter's handle by dy (or dx) pixels as a user does, with the left button.
void drag_handle(QSplitter* splitter, int index, int delta)
{
    // Handle i lies before the widget at index i. Handle 0 is hidden in every QSplitter, so the
    // first one that can be dragged is 1.
    QSplitterHandle* handle = splitter->handle(index);
    ASSERT_NE(handle, nullptr);
    const QPoint from = handle->rect().center();
    const QPoint to = splitter->orientation() == Qt::Vertical ? from + QPoint(0, delta) : from + QPoint(delta, 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    // The global position is worked out before the handle moves, so delta counts once. In a move
    // event the pressed button is given in the button state, not as the button that caused the
    // event.
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    QCoreApplication::processEvents();
}

// A page not shown while the window's top area grew or shrank still follows the handle the
// user drags on another page: every page then shows its lower panes as tall.
TEST_F(Layout, EveryPageOfASplitterGroupFollowsTheOneDragged)
{
    ASSERT_NO_FATAL_FAILURE(open_example_in_main_window(1366, 768));
    ASSERT_GE(instance_tabs()->count(), 3);
    auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    };
    // Each page's lower panes, as the user sees them with the page shown.
    auto lower_heights = [&] {
        // Each page must be selected before it is measured, since only the shown page holds panes
        // and widget(1) would be null on the others.
        std::vector<int> heights;
        for (int i = 0; i < instance_tabs()->count(); ++i) {
            instance_tabs()->setCurrentIndex(i);
            settle();
            heights.push_back(qobject_cast<QSplitter*>(instance_tabs()->widget(i))->widget(1)->height());
        }
        // Goes back to the first page, the one that was dragged.
        instance_tabs()->setCurrentIndex(0);
        settle();
        return heights;
    };
    // Shows page 1 once before the top area changes, so that it has been laid out at the old
    // height and is then out of view during both drags.
    instance_tabs()->setCurrentIndex(1);
    settle();
    instance_tabs()->setCurrentIndex(0);
    settle();
    // Moves the handle under the top area down by 40, which takes height from the pages.
    ASSERT_NO_FATAL_FAILURE(drag_handle(layout, 1, 40));
    auto* page = qobject_cast<QSplitter*>(instance_tabs()->widget(0));
    ASSERT_NE(page, nullptr);
    // Measured after the first drag, so that the comparison below sees only the second one.
    const int before = page->widget(1)->height();
    ASSERT_NO_FATAL_FAILURE(drag_handle(page, 1, -30));
    const int dragged = page->widget(1)->height();
    // Makes sure that the drag had an effect. Otherwise equal heights on all pages would prove
    // nothing.
    ASSERT_NE(dragged, before);
    EXPECT_EQ(lower_heights(), std::vector<int>(static_cast<size_t>(instance_tabs()->count()), dragged));
}
}  // namespace
