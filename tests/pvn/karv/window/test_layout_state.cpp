// What a session remembers of the window's arrangement: defaults without keys, the pane
// visibility read back after opening, the frame's minimum size, the handles' stored
// positions, the active instance, and a save then reopen giving back what was left.
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

#include "core/karv_session_object.h"
#include "core/karv_tx_manager.h"
#include "harw_manager.h"
#include "nodes/karv_hierarchy_widget.h"
#include "support/karv_test_support.h"
#include "view/karv_view.h"
#include "wend_tx_instance.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_instance_widget.h"
#include "window/karv_jtag_widget.h"
#include "window/karv_layout_widget.h"
#include "data/karv_log_widget.h"
#include "malq_action.h"
#include "wend_data_trigger_level_type.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Compares the splitter sizes, pane visibility and pane actions of a real frame window with
// integers kept under named keys in the session. Some tests store keys, then rebuild or restore
// and measure the panes; others move handles and read the keys back, or save and reopen in a new
// window. The fixture holds one window at a time and takes its manager and layout pointers from
// it. Keys have to be stored before the rebuild or restore that reads them, and part of a restore
// takes effect only once queued events have run, so sizes are measured after settle().
constexpr int REBUILD = 0x10000040;

// A test starts with a window that has no session and opens one as it needs: the example's file, a
// plain new session, or one with an advanced trigger level.
class LayoutState : public KARV_SETTINGS_TEST {
protected:
    void SetUp() override
    {
        KARV_SETTINGS_TEST::SetUp();
        new_window();
    }
    void TearDown() override
    {
        // The window goes before the base class undoes its set-up, the reverse of the order in
        // SetUp().
        frame.reset();
        KARV_SETTINGS_TEST::TearDown();
    }
    void new_window()
    {
        // Destroys the old window before the next is built; make_unique alone would construct the
        // new one while the old still lived. From here until the assignments below, manager and
        // layout point into the destroyed window, as does any widget pointer a test kept.
        frame.reset();
        frame = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        manager = frame->get_tx_manager();
        layout = frame->get_layout_widget();
    }
    // A copy of the example with its first instance, opened in the shown window.
    void open_example_shown(const QTemporaryDir& dir)
    {
        ASSERT_TRUE(dir.isValid());
        const QByteArray path = karv_session_with_first_instances(EXAMPLE_SESSION, 1, dir);
        // Shown first, so the file's layout is applied to a window that already has its size on
        // the screen.
        show();
        ASSERT_TRUE(frame->open_file(QString::fromLocal8Bit(path)));
        settle();
    }
    void show()
    {
        frame->resize(1200, 750);
        frame->show();
        settle();
    }
    static void settle()
    {
        // One round is not enough to count on: handling an event can post another, such as a
        // layout request that follows a resize. Three rounds let such chains run out without
        // waiting on a clock.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    // A new session with one advanced level, so a level tab with its node column exists.
    void open_with_level_tab()
    {
        harw_create_manager();
        auto* created = new WEND_TX_SESSION(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(created->create_session("levels.lmq"));
        // Puts the session into the manager directly instead of opening a file, so no stored
        // layout comes with it. The instance must be selected next, because get_trigger_object()
        // is then asked for that instance's trigger.
        manager->m_tx_session = created;
        manager->set_instance(0);
        ASSERT_TRUE(manager->get_trigger_object()->set_advanced_trigger(0, WEND_LTYPE_ADVANCED));
        // The tabs were built before the level became advanced; the rebuild makes the level's tab,
        // which level_tab() expects at index 2.
        layout->on_update(nullptr, REBUILD);
    }
    void store_pair(const char* key, int a, int b)
    {
        // Both numbers go under one key as an array of two, width first and then height.
        const int values[2] = {a, b};
        session()->set_global_data(key, values, 2);
    }
    void restore()
    {
        // The restore does some of its work at once and some from the event loop. A test that
        // needs the state in between calls restore_layout_state() itself and leaves out settle().
        layout->restore_layout_state();
        settle();
    }
    WEND_TX_SESSION* session() const { return manager->get_tx_session(); }
    // Found through the JTAG pane's parent, so it holds only while that pane sits directly in the
    // splitter. Index 0 is the instance pane's side and index 1 the JTAG pane's.
    QSplitter* top() const { return qobject_cast<QSplitter*>(jtag()->parentWidget()); }
    KARV_JTAG_WIDGET* jtag() const { return layout->findChild<KARV_JTAG_WIDGET*>(); }
    KARV_INSTANCE_WIDGET* instances() const { return layout->findChild<KARV_INSTANCE_WIDGET*>(); }
    QAction* action(MALQ_ACTION_ENUM id) const { return manager->get_action(id); }
    // The shown instance's page: its upper part is index 0 and its lower part index 1. A rebuild
    // may replace it, so the tests ask again instead of keeping the pointer across one.
    QSplitter* page() const { return qobject_cast<QSplitter*>(layout->get_instance_tab_widget()->currentWidget()); }
    // Valid only after open_with_level_tab(): without an advanced level, index 2 need not be a
    // splitter, and the cast would then give null.
    QSplitter* level_tab() const { return qobject_cast<QSplitter*>(layout->get_data_setup_tab_widget(-1)->widget(2)); }

    std::unique_ptr<KARV_FRAME_WND> frame;
    // Borrowed from the frame, which owns them; new_window() must set both again whenever it
    // replaces the frame.
    KARV_TX_MANAGER* manager = nullptr;
    KARV_LAYOUT_WIDGET* layout = nullptr;
};

// Drags handle `index` of the splitter to `position`, as the user's mouse does.
void drag_handle(QSplitter* splitter, int index, int position)
{
    // Handle `index` lies before widget `index`, so handle 1 parts the first two widgets; Qt keeps
    // handle 0 hidden. The panes' minimum sizes can stop the drag short of `position`, so callers
    // read the resulting sizes back.
    QSplitterHandle* handle = splitter->handle(index);
    // Gripped at its very corner, the handle has no offset from the mouse, and `position` is where
    // its edge goes.
    const QPoint grip(0, 0);
    QMouseEvent press(QEvent::MouseButtonPress, grip, handle->mapToGlobal(grip), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    const QPoint to = splitter->orientation() == Qt::Horizontal ? QPoint(position, 0) : QPoint(0, position);
    // A move names no button of its own but must report the left one as held, or the handle
    // ignores it.
    QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(splitter->mapToGlobal(to)), splitter->mapToGlobal(to),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    // The local point is worked out again because the move has already shifted the handle under
    // the mouse.
    QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(splitter->mapToGlobal(to)),
                        splitter->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

// The defaults are 120 for the top area's height, 398 for the JTAG pane's width and 258 for the
// node column's width. The first two give way to a larger minimum: were the top area's minimum
// 150, 150 would be expected.
TEST_F(LayoutState, ASessionWithoutLayoutKeysShowsEveryPaneAtTheDefaultSizes)
{
    show();
    open_with_level_tab();
    restore();
    EXPECT_FALSE(jtag()->isHidden());
    EXPECT_FALSE(instances()->isHidden());
    // As near the defaults as the panes' own minimums let them come.
    EXPECT_EQ(layout->sizes()[0], std::max(120, top()->minimumSizeHint().height()));
    EXPECT_EQ(top()->sizes()[1], std::max(398, jtag()->minimumSizeHint().width()));
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_CONFIG_PANE, MALQ_ACTION_HIERARCHY_PANE, MALQ_ACTION_DATA_LOG_PANE}) {
        EXPECT_TRUE(action(id)->isChecked()) << id;
    }
    // A tab's page gets its real sizes only once it is shown, so the level tab is brought forward
    // before it is measured.
    layout->get_data_setup_tab_widget(-1)->setCurrentIndex(2);
    settle();
    EXPECT_EQ(level_tab()->sizes()[0], 258);
}

TEST_F(LayoutState, StoredHandlePositionsShapeTheTabsAsTheyAreBuilt)
{
    show();
    frame->resize(1200, 1200);  // room for the node column's view above its operators
    open_with_level_tab();
    session()->set_global_data("hierarchy widget width", 300);
    session()->set_global_data("hierarchy widget height", 200);
    session()->set_global_data("advanced trigger node widget width", 320);
    session()->set_global_data("advanced trigger node widget height", 150);
    // No restore here: the rebuild alone has to pick up the four keys, which is why they are
    // stored before it.
    layout->on_update(nullptr, REBUILD);
    layout->get_data_setup_tab_widget(-1)->setCurrentIndex(2);
    settle();
    auto* panes = qobject_cast<QSplitter*>(page()->widget(1));
    ASSERT_NE(panes, nullptr);
    EXPECT_EQ(panes->sizes()[0], 300);
    // The stored height is that of the lower part, not the handle's distance from the top.
    EXPECT_EQ(page()->sizes()[1], 200);
    EXPECT_EQ(level_tab()->sizes()[0], 320);
    auto* column = qobject_cast<QSplitter*>(level_tab()->widget(0));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->sizes()[0], 150);
}

TEST_F(LayoutState, StoredVisibilityAndTopSizesAreAppliedOnceTheWindowIsLaidOut)
{
    // For the two visibility values, -1 means that the key is left out of the session, which must
    // count as shown.
    struct Case {
        const char* name;
        int jtag_visible;
        int instance_visible;
        int width, height;  // "jtag widget size"; width -1: not stored
        bool jtag_hidden, instance_hidden, top_hidden;
        int top_height;  // -1: as before the restore
        int jtag_width;  // -1: not checked
    };
    const Case cases[] = {
        {"no keys", -1, -1, -1, 0, false, false, false, 120, 398},
        {"both panes hidden: sizes untouched", 0, 0, 300, 200, true, true, true, -1, -1},
        {"JTAG pane hidden alone", 0, -1, -1, 0, true, false, false, 120, -1},
        {"instance pane hidden alone", 1, 0, 500, 150, false, true, false, 150, -1},
        {"no width: JTAG pane hidden", -1, -1, 0, 200, true, false, false, 200, -1},
        {"no height: the top area keeps its height", -1, -1, 600, 0, false, false, false, -1, 600},
        {"any value other than 1 hides", 2, -1, -1, 0, true, false, false, 120, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A window for each case, so that no pane hidden or sized by the case before can carry
        // over.
        new_window();
        show();
        open_new_session(manager);
        layout->on_update(nullptr, REBUILD);
        // Gives the top area 170, unlike the default 120 and the stored 150 and 200, so a height
        // left alone can be told from one that was set. The second size takes the rest of the
        // total, so the splitter has nothing to scale.
        layout->setSizes({170, layout->sizes()[0] + layout->sizes()[1] - 170});
        // Read back rather than taken as 170, since a pane's minimum may have raised it.
        const int height_before = layout->sizes()[0];
        if (c.jtag_visible != -1) {
            session()->set_global_data("jtag widget visible", c.jtag_visible);
        }
        if (c.instance_visible != -1) {
            session()->set_global_data("instance widget visible", c.instance_visible);
        }
        if (c.width != -1) {
            store_pair("jtag widget size", c.width, c.height);
        }
        restore();
        EXPECT_EQ(jtag()->isHidden(), c.jtag_hidden);
        EXPECT_EQ(instances()->isHidden(), c.instance_hidden);
        EXPECT_EQ(top()->isHidden(), c.top_hidden);
        // The action follows the visibility key alone. In the "no width" case the pane is hidden
        // by its stored width of 0, yet with no visibility key the action stays checked.
        EXPECT_EQ(action(MALQ_ACTION_JTAG_PANE)->isChecked(), c.jtag_visible == -1 || c.jtag_visible == 1);
        EXPECT_EQ(action(MALQ_ACTION_INSTANCE_PANE)->isChecked(), c.instance_visible != 0);
        // A splitter reports size 0 for a hidden widget, so there is no height to compare.
        if (!c.top_hidden) {
            // The panes' own minimums hold against a stored size below them.
            const int minimum = top()->minimumSizeHint().height();
            EXPECT_EQ(layout->sizes()[0], c.top_height == -1 ? height_before : std::max(c.top_height, minimum));
        }
        if (c.jtag_width != -1) {
            EXPECT_EQ(top()->sizes()[1], std::max(c.jtag_width, jtag()->minimumSizeHint().width()));
        }
    }
}

TEST_F(LayoutState, ThePaneActionsFollowTheirStoredVisibility)
{
    open_new_session(manager);
    // Unchecked beforehand, so the check below passes only if the restore itself turns the action
    // back on.
    action(MALQ_ACTION_HIERARCHY_PANE)->setChecked(false);
    session()->set_global_data("config widget visible", 0);
    session()->set_global_data("data log widget visible", 1);
    restore();
    EXPECT_FALSE(action(MALQ_ACTION_CONFIG_PANE)->isChecked());
    EXPECT_TRUE(action(MALQ_ACTION_HIERARCHY_PANE)->isChecked());  // absent: shown
    EXPECT_TRUE(action(MALQ_ACTION_DATA_LOG_PANE)->isChecked());
}

TEST_F(LayoutState, TheStoredFrameSizeHoldsTheWindowUntilItIsLaidOut)
{
    struct Case {
        const char* name;
        // Here -1 is a value under test, so -2 marks the pair that is not stored.
        int width, height;  // width -2: not stored
        QSize pinned;
    };
    const Case cases[] = {
        {"a stored size", 500, 400, QSize(500, 400)},
        {"no pair", -2, 0, QSize(0, 0)},
        {"a negative value leaves it alone", -1, 600, QSize(30, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_window();
        open_new_session(manager);
        // An unusual starting minimum tells the outcomes apart: with no pair it becomes 0 by 0,
        // with a negative width it stays 30 by 20.
        frame->setMinimumSize(30, 20);
        if (c.width != -2) {
            store_pair("frame size", c.width, c.height);
        }
        // Called without settle(), because the minimum size is held only until the queued events
        // run; after them it is 0 by 0 in each case, even where the restore had left 30 by 20.
        layout->restore_layout_state();
        EXPECT_EQ(frame->minimumSize(), c.pinned);
        settle();
        EXPECT_EQ(frame->minimumSize(), QSize(0, 0));
    }
}

// A session saved in a window larger than this screen: the window is held no larger than
// the screen has room for, and the stored handle positions shrink with the window, so the
// JTAG pane's buttons stay inside it.
TEST_F(LayoutState, ALayoutStoredOnALargerScreenFitsThisOne)
{
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The window on this screen, and one twice as large the session was saved in.
    const QSize window(1366, 768);
    // The numbers: the saved frame is 2732 by 1536 and its JTAG pane 1366 + 683 = 2049 wide, three
    // quarters of it. Unscaled, 2049 would exceed the 1366 of this window; scaled by half it comes
    // to about 1024, and the check allows one more for rounding.
    open_new_session(manager);
    store_pair("frame size", 2 * window.width(), 2 * window.height());
    // The JTAG pane took most of the larger window's width: more than this whole window.
    store_pair("jtag widget size", window.width() + window.width() / 2, window.height() / 3);
    layout->restore_layout_state();
    EXPECT_LE(frame->minimumWidth(), room.width());
    EXPECT_LE(frame->minimumHeight(), room.height());
    frame->resize(window);
    frame->show();
    settle();
    EXPECT_EQ(frame->size(), window);
    ASSERT_FALSE(jtag()->isHidden());
    // Scaled as the window is: three quarters of its width, the rest for the instances.
    EXPECT_LE(top()->sizes().value(1), window.width() * 3 / 4 + 1);
    EXPECT_GT(top()->sizes().value(0), 0);
    QStringList outside;
    for (QAbstractButton* button : jtag()->findChildren<QAbstractButton*>()) {
        // A hidden button has no place on the screen to judge.
        if (!button->isVisible()) {
            continue;
        }
        // The button's rectangle in the frame's coordinates, so that nested parents do not matter.
        // Captions are gathered rather than checked one by one, and a failure names all the
        // buttons that fall outside.
        const QRect placed(button->mapTo(frame.get(), QPoint(0, 0)), button->size());
        if (!frame->rect().contains(placed)) {
            outside << button->text();
        }
    }
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QLatin1Char(',')).toStdString();
}

TEST_F(LayoutState, OnlyAStoredOneOpensTheProgrammingFileList)
{
    // -1 leaves the key out. The value 2 shows that the list does not open for just any non-zero
    // number.
    for (int value : {-1, 0, 1, 2}) {
        SCOPED_TRACE(value);
        new_window();
        open_new_session(manager);
        if (value != -1) {
            session()->set_global_data("glm manager visible", value);
        }
        restore();
        EXPECT_EQ(jtag()->get_glm_manager_view()->isHidden(), value != 1);
    }
}

TEST_F(LayoutState, MovedHandlesStoreTheirPositions)
{
    open_with_level_tab();
    QSplitter* instance_page = page();
    ASSERT_NE(instance_page, nullptr);
    instance_page->resize(900, 700);
    // Emits the signal without moving a handle, so only the arithmetic of the storing is tested.
    // With the page 700 high and the handle at 300, 400 remain below; the stored height is 394,
    // six less.
    emit instance_page->QSplitter::splitterMoved(300, 1);
    EXPECT_EQ(session()->get_global_data("hierarchy widget height"), 394);

    auto* panes = qobject_cast<QSplitter*>(instance_page->widget(1));
    ASSERT_NE(panes, nullptr);
    emit panes->QSplitter::splitterMoved(222, 1);
    EXPECT_EQ(session()->get_global_data("hierarchy widget width"), 222);

    QSplitter* tab = level_tab();
    ASSERT_NE(tab, nullptr);
    // This width is stored as one less than the handle's position, 259 giving 258, while the pane
    // width above and the column height below are stored as they come.
    emit tab->QSplitter::splitterMoved(259, 1);
    EXPECT_EQ(session()->get_global_data("advanced trigger node widget width"), 258);
    auto* column = qobject_cast<QSplitter*>(tab->widget(0));
    ASSERT_NE(column, nullptr);
    emit column->QSplitter::splitterMoved(140, 1);
    EXPECT_EQ(session()->get_global_data("advanced trigger node widget height"), 140);
}

TEST_F(LayoutState, WithoutASessionTheSlotsAreInternalErrors)
{
    // EXPECT_DEATH runs the call in a child process and matches the text it prints on dying, so
    // this window lives on for the checks that follow.
    EXPECT_DEATH(layout->on_hierarchy_log_splitter_moved(10, 1), "this->m_tx_session != NULL");
    EXPECT_DEATH(layout->restore_layout_state(), "this->m_tx_session != NULL");
    EXPECT_DEATH(manager->set_visible_state("x", true), "this->m_tx_session != NULL");
    // The top handles exist without a document: moving them stores nothing and goes on.
    layout->on_jtag_widget_resized();
}

TEST_F(LayoutState, TheActiveInstanceAndLockModeAreReadAsAtOpen)
{
    struct Case {
        int stored_instance;
        int stored_mode;
        int active;
        KARV_LOCK_MODE mode;
    };
    // With three instances the valid indices are 0 to 2: a stored 7 comes down to 2, and -5 up to
    // 0. A stored mode of 9 ends as KARV_LOCK_MODE_ALL. A -1 in either column means that the key
    // is not stored.
    const Case cases[] = {
        {7, -1, 2, KARV_LOCK_MODE_TRIGGER},
        {-1, 1, 0, static_cast<KARV_LOCK_MODE>(1)},
        {-5, 9, 0, KARV_LOCK_MODE_ALL},
        {1, 0, 1, KARV_LOCK_MODE_ALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored_instance);
        new_window();
        open_new_session(manager);
        ASSERT_GE(session()->create_lumascope_instance("beta"), 0);
        ASSERT_GE(session()->create_lumascope_instance("gamma"), 0);
        // A mode other than KARV_LOCK_MODE_ALL to begin with: the case without a stored mode must
        // keep it, and the cases expecting KARV_LOCK_MODE_ALL must really change it.
        manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, false);
        if (c.stored_instance != -1) {
            session()->set_global_data("active instance", c.stored_instance);
        }
        if (c.stored_mode != -1) {
            session()->set_global_data("lock mode", c.stored_mode);
        }
        EXPECT_TRUE(manager->load_active_instance_tab());
        EXPECT_EQ(manager->get_current_instance_index(), c.active);
        EXPECT_EQ(manager->get_lock_mode(false), c.mode);
    }
}

TEST_F(LayoutState, HostsStoreSizesAndVisibilityInTheSession)
{
    open_new_session(manager);
    manager->set_size_state("host pane", QSize(321, 123));
    manager->set_visible_state("host shown", false);
    int values[2] = {0, 0};
    // The call returns how many values it filled in, here both.
    EXPECT_EQ(session()->get_global_data("host pane", values, 2), 2);
    EXPECT_EQ(values[0], 321);
    EXPECT_EQ(values[1], 123);
    // QSize() is the invalid size, -1 by -1, so the expected 321 by 123 can only have come from
    // the session.
    EXPECT_EQ(manager->get_size_state("host pane", QSize()), QSize(321, 123));
    EXPECT_EQ(session()->get_global_data("host shown"), 0);
    manager->set_visible_state("host shown", true);
    EXPECT_EQ(session()->get_global_data("host shown"), 1);
}

TEST_F(LayoutState, ASavedWindowComesBackAsItWasLeft)
{
    QTemporaryDir dir;
    open_example_shown(dir);

    // Rearranged by the user: panes hidden, handles dragged.
    action(MALQ_ACTION_HIERARCHY_PANE)->setChecked(false);
    action(MALQ_ACTION_CONFIG_PANE)->setChecked(false);
    drag_handle(top(), 1, 700);
    // Comes before the page's own drag, because moving this handle changes the height of the page
    // below it.
    drag_handle(layout, 1, 160);
    settle();
    // The sizes actually reached are kept for comparison, not 700 and 160, since minimums may have
    // stopped the drags.
    const int jtag_width = top()->sizes()[1];
    const int top_height = layout->sizes()[0];
    QSplitter* instance_page = page();
    ASSERT_NE(instance_page, nullptr);
    drag_handle(instance_page, 1, instance_page->height() / 3);
    settle();
    const int lower_height = instance_page->sizes()[1];
    // Had the drags done nothing, the reopened window's defaults would match and the test would
    // prove nothing.
    EXPECT_NE(jtag_width, 398);
    EXPECT_NE(top_height, 120);
    const QString saved = dir.filePath(QStringLiteral("saved.lmq"));
    ASSERT_TRUE(manager->save_document(saved.toLocal8Bit().constData()));

    new_window();
    show();
    ASSERT_TRUE(frame->open_file(saved));
    settle();
    EXPECT_FALSE(action(MALQ_ACTION_HIERARCHY_PANE)->isChecked());
    EXPECT_FALSE(action(MALQ_ACTION_CONFIG_PANE)->isChecked());
    EXPECT_TRUE(action(MALQ_ACTION_DATA_LOG_PANE)->isChecked());
    EXPECT_EQ(top()->sizes()[1], jtag_width);
    EXPECT_EQ(layout->sizes()[0], top_height);
    ASSERT_NE(page(), nullptr);
    // The lower part may differ by up to two pixels after the reopening; the sizes of the top area
    // must match exactly.
    EXPECT_NEAR(page()->sizes()[1], lower_height, 2);

    // A hidden JTAG chain pane stays hidden, even saved from a window never shown.
    new_window();
    // Not shown before the save, so its splitters were never laid out on the screen. The last
    // check makes sure that such a save still keeps the top height from the first one.
    ASSERT_TRUE(frame->open_file(saved));
    jtag()->get_visibility_action()->setChecked(false);
    ASSERT_TRUE(manager->save_document(saved.toLocal8Bit().constData()));
    new_window();
    show();
    ASSERT_TRUE(frame->open_file(saved));
    settle();
    EXPECT_TRUE(jtag()->isHidden());
    EXPECT_FALSE(instances()->isHidden());
    EXPECT_EQ(layout->sizes()[0], top_height);
}

TEST_F(LayoutState, ASessionSavedZoomedOnTheDataTabOpensZoomed)
{
    QTemporaryDir dir;
    open_example_shown(dir);
    layout->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    KARV_VIEW* zoomed = layout->get_view();
    zoomed->m_zoom.set(256, 1);  // 512 of the 1024 samples
    zoomed->m_zoom_offset.set(0, 1);
    // The zoom was written straight into the view's fields, so it has to be stored explicitly
    // before the document is saved.
    ASSERT_TRUE(zoomed->save_scroll_position());
    const QString saved = dir.filePath(QStringLiteral("zoomed.lmq"));
    ASSERT_TRUE(manager->save_document(saved.toLocal8Bit().constData()));

    new_window();
    show();
    ASSERT_TRUE(frame->open_file(saved));
    settle();
    EXPECT_EQ(layout->get_data_setup_tab_widget(-1)->currentIndex(), 0);
    KARV_VIEW* view = layout->get_view();
    EXPECT_EQ(view->m_zoom.m_numerator, 256);
    EXPECT_EQ(view->m_zoom.m_denominator, 1);
    // The zoom must be back in the instance's stored position data as well as in the view.
    EXPECT_EQ(manager->get_tx_instance()->get_position_data("zoom level numerator"), 256);
}

}  // namespace
