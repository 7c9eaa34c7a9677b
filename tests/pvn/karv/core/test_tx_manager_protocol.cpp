// The edit protocol of the editor manager: actions, the compile-status broadcast, the
// modified mark, undo and redo, the guards and the cache of the active instance.
#include <QAction>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

#include "window/karv_frame_wnd.h"
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "core/wend_tx_undo_action_check_node_validity.h"
#include "view/wend_tx_undo_action_resize_event.h"

namespace {
// A guarded setter written the way the manager's setters are: the instance's enable.
void set_instance_enabled(KARV_TX_MANAGER* manager, bool enabled)
{
    // Both tests come before the guard, so a value that is already set, or a call made while
    // g_updating is true, opens no action at all: no undo step and no broadcast.
    // UnchangedValueOrRefillChangesNothing depends on this early return.
    if (manager->get_tx_instance()->is_enabled() == enabled || g_updating) {
        return;
    }
    // The guard opens the action on the manager's active instance. If the code below throws before
    // finish() is reached, leaving the scope still closes the action, as
    // ThrowingSetterStillClosesItsAction checks.
    KARV_ACTION_GUARD guard(manager);
    // The model reports whether it changed anything, and the modified mark and the view refresh
    // are sent only if it did. The action is closed in either case.
    if (manager->get_tx_instance()->set_enabled(enabled)) {
        manager->update_modified_flag();
        manager->update_all_views(nullptr, 0x20000010);
    }
    // Closing comes last so that the compile recheck follows the two broadcasts above.
    // GuardedSetterChangesOnceAndClosesItsAction expects exactly that order.
    guard.finish();
}

// Gives each test a manager inside a window, with a fresh session whose instance 0 is active,
// enabled and without undo history. Tests that need a manager without a window build their own
// from a null frame.
class EditProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is a static setting, so it is set before the window and its manager exist,
        // and TearDown puts it back to an empty string so that it does not carry over into other
        // tests.
        KARV_TX_MANAGER::set_plugin_search_folder(QStringLiteral("/nonexistent/karv-plugins/"));
        frame = std::make_unique<KARV_FRAME_WND>();
        manager = frame->get_tx_manager();
        open_new_session(manager);
    }
    void TearDown() override
    {
        frame.reset();
        KARV_TX_MANAGER::set_plugin_search_folder(QString());
    }

    // One undoable change of the current instance, closed with the given status.
    void edit(KARV_CHECK_COMPILATION_STATUS status)
    {
        // The value is toggled rather than set to a fixed one, so repeated calls in one test are
        // each a real change. A fixed value would change nothing the second time, and an action
        // that changes nothing leaves no undo step.
        manager->begin_action();
        manager->get_tx_instance()->set_enabled(!manager->get_tx_instance()->is_enabled());
        manager->end_action(status);
    }

    std::unique_ptr<KARV_FRAME_WND> frame;
    // A plain pointer obtained from the frame, not owned here; it must not be used once TearDown
    // has reset the frame.
    KARV_TX_MANAGER* manager = nullptr;
};

TEST_F(EditProtocol, EndActionBroadcastsTheCompileRecheckAsItsStatusSays)
{
    struct CASE {
        // Held as an int so that the table can carry 7, which is not one of the named statuses; it
        // is cast only when handed to edit().
        int status;
        HINTS expected;
    };
    const CASE cases[] = {
        {KARV_CHECK_COMPILATION_ALWAYS, {0x4000010}},
        {KARV_CHECK_COMPILATION_NONE, {}},
        {KARV_CHECK_COMPILATION_POWER_UP, {}},  // not a power-up view
        {7, {}},                                // unknown statuses behave like 0
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.status);
        // Switched off by hand because, from the second case on, the history already holds an edit
        // and Undo would be enabled anyway. The check below then proves that this very end_action
        // enabled it.
        manager->get_action(MALQ_ACTION_UNDO)->setEnabled(false);
        HINT_RECORDER recorder(manager);
        edit(static_cast<KARV_CHECK_COMPILATION_STATUS>(c.status));
        EXPECT_EQ(recorder.take(), c.expected);
        // Whatever the status, the window's Undo and Redo follow the history.
        EXPECT_TRUE(manager->get_action(MALQ_ACTION_UNDO)->isEnabled());
        EXPECT_FALSE(manager->get_action(MALQ_ACTION_REDO)->isEnabled());
    }
}

// Instance 0 with its power-up view at entry 1, then a second instance at entry 2.
void add_power_up_view(KARV_TX_MANAGER* manager)
{
    WEND_TX_SESSION* session = manager->get_session();
    // The order matters. The second instance is created at entry 1, and switching on the power-up
    // mode of instance 0 then puts its view at entry 1 and pushes the second instance to entry 2.
    ASSERT_EQ(session->create_lumascope_instance("second"), 1);
    ASSERT_TRUE(session->set_power_up_trigger_mode(0, true));
    ASSERT_TRUE(session->is_power_up_view(1));
    ASSERT_FALSE(session->is_power_up_view(2));
}

TEST_F(EditProtocol, PowerUpStatusRechecksTheCompileStatusOnlyForAPowerUpView)
{
    // A failed ASSERT in the helper only returns from the helper. This wrapper stops the test as
    // well, so the cases below do not run on entries that are not laid out as they expect.
    ASSERT_NO_FATAL_FAILURE(add_power_up_view(manager));
    struct CASE {
        int active;    // the manager's active entry (-1: no node list)
        int instance;  // the entry the action is closed on (-1: the active one)
        HINTS expected;
    };
    const CASE cases[] = {
        {1, -1, {0x4000010}},  // edit in the active power-up view
        {0, 1, {0x4000010}},   // the view named explicitly
        {2, 1, {0x4000010}},
        {1, 0, {}},            // its instance is no power-up view
        {1, 2, {}},
        {0, -1, {}},
        {-1, 1, {}},           // no node list loaded
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(::testing::Message() << "active " << c.active << ", instance " << c.instance);
        manager->set_instance(c.active);
        // Picks the entry the action is closed on: the named one, or the active one for -1. The
        // case {2, 1} edits through entry 1 while entry 2 is active; {-1, 1} has no active entry,
        // but entry 1 still resolves.
        WEND_TX_INSTANCE* target = manager->get_session()->get_instance_at(c.instance == -1 ? c.active : c.instance);
        ASSERT_NE(target, nullptr);
        // Opened and closed with the same entry argument, so that the change lands in the history
        // of the instance that target points to.
        manager->begin_action(c.instance);
        target->set_enabled(!target->is_enabled());
        // Created after the change so that it records only what end_action sends.
        HINT_RECORDER recorder(manager);
        manager->end_action(KARV_CHECK_COMPILATION_POWER_UP, c.instance);
        EXPECT_EQ(recorder.take(), c.expected);
    }
    // The view shares its instance's history, so the window offers Undo there too.
    manager->set_instance(1);
    manager->on_update_edit_undo();
    EXPECT_TRUE(manager->get_action(MALQ_ACTION_UNDO)->isEnabled());
}

TEST_F(EditProtocol, PowerUpViewLocksToTriggerChangesWhenAskedFor)
{
    ASSERT_NO_FATAL_FAILURE(add_power_up_view(manager));
    manager->set_instance(1);
    // The cache shows the power-up trigger and tells it so.
    ASSERT_EQ(manager->get_trigger_object(), manager->get_session()->get_trigger_at(1, false));
    EXPECT_TRUE(manager->get_trigger_object()->is_power_up_view());

    // One stored mode is read in both ways. With entry 1 active and INCREMENTAL stored,
    // get_lock_mode(true) gives TRIGGER while get_lock_mode(false) still gives INCREMENTAL, so the
    // power-up view overrides the answer without overwriting the stored mode.
    struct CASE {
        int active;
        KARV_LOCK_MODE stored;
        KARV_LOCK_MODE aware;    // get_lock_mode(true)
        KARV_LOCK_MODE unaware;  // get_lock_mode(false)
    };
    const CASE cases[] = {
        {1, KARV_LOCK_MODE_ALL, KARV_LOCK_MODE_TRIGGER, KARV_LOCK_MODE_ALL},
        {1, KARV_LOCK_MODE_INCREMENTAL, KARV_LOCK_MODE_TRIGGER, KARV_LOCK_MODE_INCREMENTAL},
        {0, KARV_LOCK_MODE_ALL, KARV_LOCK_MODE_ALL, KARV_LOCK_MODE_ALL},
        {2, KARV_LOCK_MODE_INCREMENTAL, KARV_LOCK_MODE_INCREMENTAL, KARV_LOCK_MODE_INCREMENTAL},
        {-1, KARV_LOCK_MODE_ALL, KARV_LOCK_MODE_ALL, KARV_LOCK_MODE_ALL},  // no node list
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(::testing::Message() << "active " << c.active << ", stored " << c.stored);
        manager->set_instance(c.active);
        manager->set_lock_mode(c.stored, false);
        EXPECT_EQ(manager->get_lock_mode(true), c.aware);
        EXPECT_EQ(manager->get_lock_mode(false), c.unaware);
    }

    // Without a window nothing is locked, a power-up view included.
    KARV_TX_MANAGER wizard(nullptr);
    open_new_session(&wizard);
    ASSERT_NO_FATAL_FAILURE(add_power_up_view(&wizard));
    wizard.set_instance(1);
    wizard.set_lock_mode(KARV_LOCK_MODE_INCREMENTAL, false);
    // INCREMENTAL was stored and a power-up view is active, so a manager with a window would
    // answer TRIGGER here. Without one the answer is ALL.
    EXPECT_EQ(wizard.get_lock_mode(true), KARV_LOCK_MODE_ALL);
}

TEST_F(EditProtocol, UndoAndRedoReplayOneActionAndBroadcastInOrder)
{
    WEND_TX_INSTANCE* instance = manager->get_tx_instance();
    ASSERT_TRUE(instance->is_enabled());
    edit(KARV_CHECK_COMPILATION_ALWAYS);
    ASSERT_FALSE(instance->is_enabled());

    // Undo and redo must send the same four hints in the same order. The last, 0x4000010, is the
    // compile recheck that end_action sends for KARV_CHECK_COMPILATION_ALWAYS.
    const HINTS expected = {0x80000020, 0x2000004f, 0x60000010, 0x4000010};
    HINT_RECORDER recorder(manager);
    manager->on_edit_undo();
    EXPECT_TRUE(instance->is_enabled());
    // take() also empties the recorder, so the second comparison, after the redo, sees only the
    // hints of the redo.
    EXPECT_EQ(recorder.take(), expected);
    EXPECT_FALSE(manager->get_action(MALQ_ACTION_UNDO)->isEnabled());
    EXPECT_TRUE(manager->get_action(MALQ_ACTION_REDO)->isEnabled());

    manager->on_edit_redo();
    EXPECT_FALSE(instance->is_enabled());
    EXPECT_EQ(recorder.take(), expected);
    EXPECT_TRUE(manager->get_action(MALQ_ACTION_UNDO)->isEnabled());
    EXPECT_FALSE(manager->get_action(MALQ_ACTION_REDO)->isEnabled());
    EXPECT_FALSE(recorder.any_sender);
}

TEST_F(EditProtocol, UndoThatRemovesTheActiveInstanceMovesToTheNewLastOne)
{
    WEND_TX_SESSION* session = manager->get_session();
    // The action is opened while instance 0 is active, so the creation of the second instance is
    // recorded in the history of instance 0.
    manager->begin_action();
    ASSERT_EQ(session->create_lumascope_instance("second"), 1);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    // The layout moves the active index to the new instance while the first one's
    // history holds its creation.
    manager->m_current_instance_index = 1;

    HINT_RECORDER recorder(manager);
    manager->on_edit_undo();
    ASSERT_EQ(session->get_num_instances(), 1);
    // Undo leaves one instance, so index 1 points past the end; the manager steps back to the last
    // valid index, here 0, and refreshes its cached instance.
    EXPECT_EQ(manager->get_current_instance_index(), 0);
    EXPECT_EQ(manager->get_tx_instance(), session->get_instance_at(0, false));
    // The instances changed: the JTAG pane's programming-file columns are made anew last.
    EXPECT_EQ(recorder.take(), (HINTS{0x80000020, 0x2000004f, 0x60000010, 0x4000010, 0x10000020}));
}

TEST_F(EditProtocol, UndoThatShiftsTheInstancesRereadsTheActiveOne)
{
    WEND_TX_SESSION* session = manager->get_session();
    manager->begin_action();
    ASSERT_EQ(session->create_lumascope_instance("second"), 1);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    // From here on the second instance is the active one, so the removal below goes into its
    // history and survives the removal of the first.
    manager->set_instance(1);
    WEND_TX_INSTANCE* first = session->get_instance_at(0, false);

    // The second instance removes the first one, then takes its place at index 0.
    manager->begin_action();
    ASSERT_TRUE(session->remove_lumascope_instance(0));
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    manager->set_instance(0);

    // Undo brings the first one back at index 0: the cache follows the index, so no edit
    // goes to an instance the panes do not show.
    manager->on_edit_undo();
    ASSERT_EQ(session->get_num_instances(), 2);
    EXPECT_EQ(manager->get_current_instance_index(), 0);
    // The index was 0 before the undo and is 0 after it, yet the instance behind it changed from
    // the second to the first. Comparing indexes alone would miss that, so the cached instance,
    // signals and trigger are each checked.
    EXPECT_EQ(manager->get_tx_instance(), first);
    EXPECT_EQ(manager->get_signals(), session->get_signal_set_at(0, false));
    EXPECT_EQ(manager->get_trigger_object(), session->get_trigger_at(0, false));
}

TEST_F(EditProtocol, RemovalOfTheActiveInstanceInsideAnActionIsUndoneFromTheNextOne)
{
    WEND_TX_SESSION* session = manager->get_session();
    ASSERT_EQ(session->create_lumascope_instance("second"), 1);
    WEND_TX_INSTANCE* first = manager->get_tx_instance();

    manager->begin_action();
    ASSERT_TRUE(session->remove_lumascope_instance(0));
    // The active instance has just left the session, so the manager is pointed at index 0 again,
    // where the second instance now stands, before the action is closed.
    manager->set_instance(0);
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    ASSERT_NE(manager->get_tx_instance(), first);
    EXPECT_TRUE(manager->get_action(MALQ_ACTION_UNDO)->isEnabled());

    // The active instance is now the second one, so the removal has to be reachable from there
    // although the action was opened on the first. After the undo the first is active again and
    // has to offer the redo.
    manager->on_edit_undo();
    ASSERT_EQ(session->get_num_instances(), 2);
    EXPECT_EQ(manager->get_current_instance_index(), 0);
    EXPECT_EQ(manager->get_tx_instance(), first);
    EXPECT_TRUE(manager->get_action(MALQ_ACTION_REDO)->isEnabled());

    manager->on_edit_redo();
    ASSERT_EQ(session->get_num_instances(), 1);
    EXPECT_STREQ(manager->get_tx_instance()->get_name(), "second");
}

TEST_F(EditProtocol, UndoWithoutInstanceDoesNothing)
{
    manager->set_instance(-1);
    HINT_RECORDER recorder(manager);
    manager->on_edit_undo();
    manager->on_edit_redo();
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(EditProtocol, ModifiedFlagMirrorsIntoTheWindowOnlyOnChangeButAlwaysBroadcasts)
{
    HINT_RECORDER recorder(manager);
    // Opening the session may already have reached the window, so later counts are compared with
    // this starting value and not with zero.
    const int shell_calls = frame->get_modified_count();

    manager->update_modified_flag();  // fresh session: not modified, mirror already false
    EXPECT_EQ(frame->get_modified_count(), shell_calls);
    EXPECT_FALSE(frame->isWindowModified());

    // The NONE status sends no recheck, so the three hints taken below come from the three
    // update_modified_flag calls alone.
    edit(KARV_CHECK_COMPILATION_NONE);
    manager->update_modified_flag();
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_EQ(frame->get_modified_count(), shell_calls + 1);

    manager->update_modified_flag();  // unchanged: the shell is not told again
    EXPECT_EQ(frame->get_modified_count(), shell_calls + 1);
    EXPECT_EQ(recorder.take(), (HINTS{0x80000020, 0x80000020, 0x80000020}));

    // set_modified_flag mirrors without a broadcast.
    manager->set_modified_flag(false);
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(EditProtocol, WithoutSessionTheDocumentCountsAsModified)
{
    manager->close_document();
    manager->update_modified_flag();
    EXPECT_TRUE(manager->is_modified_mirror());
    EXPECT_TRUE(frame->isWindowModified());
}

TEST_F(EditProtocol, WizardManagerOnlyBroadcastsTheModifiedState)
{
    KARV_TX_MANAGER wizard(nullptr);
    open_new_session(&wizard);
    HINT_RECORDER recorder(&wizard);
    wizard.begin_action();
    wizard.get_tx_instance()->set_enabled(false);
    wizard.end_action(KARV_CHECK_COMPILATION_ALWAYS);
    wizard.update_modified_flag();
    // The action is closed before the modified state is updated, so the recheck comes first, the
    // reverse of the order in a guarded setter.
    EXPECT_EQ(recorder.take(), (HINTS{0x4000010, 0x80000020}));
    // With no window to mirror into, the mirror stays false although the session was edited.
    EXPECT_FALSE(wizard.is_modified_mirror());
}

TEST_F(EditProtocol, GuardedSetterChangesOnceAndClosesItsAction)
{
    HINT_RECORDER recorder(manager);
    set_instance_enabled(manager, false);
    EXPECT_FALSE(manager->get_tx_instance()->is_enabled());
    EXPECT_EQ(recorder.take(), (HINTS{0x80000020, 0x20000010, 0x4000010}));
    // The flag is static, so one open action counts for all managers, and a test that left it
    // false would disturb the ones after it.
    EXPECT_TRUE(KARV_TX_MANAGER::m_action_done);
    EXPECT_TRUE(manager->get_tx_instance()->is_undo_available());
}

TEST_F(EditProtocol, SetterWhoseModelReportsNoChangeStillClosesItsAction)
{
    WEND_TX_INSTANCE* instance = manager->get_tx_instance();
    HINT_RECORDER recorder(manager);
    {
        // Calls the model directly, without the early return of set_instance_enabled, to reach the
        // case where an action is open but nothing changes.
        KARV_ACTION_GUARD guard(manager);
        if (instance->set_enabled(true)) {  // already enabled: nothing set
            manager->update_modified_flag();
            manager->update_all_views(nullptr, 0x20000010);
        }
        guard.finish();
    }
    EXPECT_TRUE(KARV_TX_MANAGER::m_action_done);
    EXPECT_EQ(recorder.take(), (HINTS{0x4000010}));
    // Closing an action that holds no change adds no undo step, so Undo stays disabled even though
    // the recheck was sent.
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_FALSE(manager->get_action(MALQ_ACTION_UNDO)->isEnabled());
}

TEST_F(EditProtocol, UnchangedValueOrRefillChangesNothing)
{
    WEND_TX_INSTANCE* instance = manager->get_tx_instance();
    HINT_RECORDER recorder(manager);

    set_instance_enabled(manager, true);  // already enabled
    {
        // Stands for a pane being refilled: while the guard lives, the setter must ignore the
        // value changes that the refill causes.
        KARV_UPDATE_GUARD refill;
        {
            KARV_UPDATE_GUARD nested;
        }
        EXPECT_TRUE(g_updating);  // the inner guard leaves the flag to the outer one
        set_instance_enabled(manager, false);
    }
    EXPECT_FALSE(g_updating);
    EXPECT_TRUE(instance->is_enabled());
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(instance->is_undo_available());
    EXPECT_FALSE(manager->get_session()->is_modified());
}

TEST_F(EditProtocol, ThrowingSetterStillClosesItsAction)
{
    HINT_RECORDER recorder(manager);
    // The exception leaves the block before finish(), so only the guard's destructor can close the
    // action. The single hint expected below is the recheck from that close.
    EXPECT_THROW(
        {
            KARV_ACTION_GUARD guard(manager);
            manager->get_tx_instance()->set_enabled(false);
            throw std::runtime_error("model failure");
        },
        std::runtime_error);
    EXPECT_TRUE(KARV_TX_MANAGER::m_action_done);
    EXPECT_EQ(recorder.take(), (HINTS{0x4000010}));
    // The action was closed: the change is one undo step and a new edit can open.
    manager->on_edit_undo();
    EXPECT_TRUE(manager->get_tx_instance()->is_enabled());
    set_instance_enabled(manager, false);
    EXPECT_FALSE(manager->get_tx_instance()->is_enabled());
}

using EditProtocolDeathTest = EditProtocol;

TEST_F(EditProtocolDeathTest, OnlyOneEditCanBeOpen)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, so the action that the outer guard opens there does
    // not leave m_action_done false in this process.
    EXPECT_DEATH(
        {
            KARV_ACTION_GUARD outer(manager);
            KARV_ACTION_GUARD inner(manager);
        },
        "this->m_action_done");
}

TEST_F(EditProtocolDeathTest, EditWithoutInstanceIsAnInternalError)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    manager->set_instance(-1);
    EXPECT_DEATH(manager->begin_action(), "return_value != NULL");
    // Entry 5 does not exist, so the lookup fails on an explicitly named entry just as it does
    // above for a missing active one.
    EXPECT_DEATH(manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, 5), "return_value != NULL");
}

TEST_F(EditProtocol, AdvancedModifiedFlagGoesToTheEditedLevel)
{
    KARV_TX_MANAGER wizard(nullptr);  // a frameless manager edits its own level
    open_new_session(&wizard);
    WEND_TX_TRIGGER* trigger = wizard.get_trigger_object();
    ASSERT_NE(trigger, nullptr);

    struct CASE {
        int level;
        bool sq;
        int index;
    };
    // Level 1 sets the plain flag at index 1. Negative levels go to the storage qualifiers at
    // level + 3: -3 gives index 0 and -1 gives index 2.
    for (const CASE& c : {CASE{1, false, 1}, CASE{-3, true, 0}, CASE{-1, true, 2}}) {
        SCOPED_TRACE(c.level);
        HINT_RECORDER recorder(&wizard);
        wizard.set_trigger_level(c.level);
        wizard.update_advanced_modified_flag(true, true);
        EXPECT_TRUE(c.sq ? trigger->is_storage_qualifier_advanced_modified(c.index)
                         : trigger->is_advanced_modified(c.index));
        EXPECT_EQ(recorder.take(), (HINTS{0x80000020, 0x4000410}));
    }
}

TEST_F(EditProtocol, AdvancedModifiedFlagWithoutTriggerOnlyMirrors)
{
    manager->set_instance(-1);
    HINT_RECORDER recorder(manager);
    // Without a trigger there is no level to store the flag on. The window is still marked, but
    // unlike update_modified_flag this path sends no hint.
    manager->update_advanced_modified_flag(true, true);
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(EditProtocol, ClearedIndexClearsTheCache)
{
    ASSERT_NE(manager->get_tx_instance(), nullptr);
    ASSERT_FALSE(manager->is_empty());
    manager->set_instance(-1);
    EXPECT_EQ(manager->get_tx_instance(), nullptr);
    EXPECT_EQ(manager->get_signals(), nullptr);
    EXPECT_EQ(manager->get_trigger_object(), nullptr);
    EXPECT_EQ(manager->get_data_log(), nullptr);
    EXPECT_TRUE(manager->is_empty());
}

TEST_F(EditProtocol, IndexOutsideTheInstancesIsRefused)
{
    WEND_TX_INSTANCE* instance = manager->get_tx_instance();
    // With one instance only 0 and -1 are accepted. 1 is the first index past the end, and -2
    // shows that not every negative number means "no instance". A refused index keeps the old one
    // instead of clearing it.
    for (int bad : {1, 7, -2, -100}) {
        manager->set_instance(bad);
        EXPECT_EQ(manager->get_current_instance_index(), 0) << bad;
        EXPECT_EQ(manager->get_tx_instance(), instance) << bad;
    }
    // The next edit still has its instance.
    edit(KARV_CHECK_COMPILATION_ALWAYS);
    EXPECT_TRUE(instance->is_undo_available());

    // Index 1 was refused above and becomes valid once a second instance exists, so the limit
    // follows the session's present count.
    ASSERT_EQ(manager->get_session()->create_lumascope_instance(nullptr), 1);
    manager->set_instance(1);
    EXPECT_EQ(manager->get_tx_instance(), manager->get_session()->get_instance_at(1, false));
    manager->set_instance(-1);
    EXPECT_EQ(manager->get_current_instance_index(), -1);
    EXPECT_TRUE(manager->is_empty());
}

TEST_F(EditProtocol, ResizeStepsRunWhicheverWayTheActionIsReplayed)
{
    KARV_VIEW view(nullptr, manager);
    manager->begin_action();
    // One resize step stands before the change and one after it, so whichever way the action is
    // replayed, a resize runs on each side of the change.
    manager->get_tx_instance()->append_atomic_action(new WEND_TX_UNDO_ACTION_RESIZE_EVENT(&view));
    manager->get_tx_instance()->set_enabled(false);
    manager->get_tx_instance()->append_atomic_action(new WEND_TX_UNDO_ACTION_RESIZE_EVENT(&view));
    manager->get_tx_instance()->append_atomic_action(new WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY(nullptr));
    manager->end_action(KARV_CHECK_COMPILATION_ALWAYS);
    // Appending a step only records it; the view is first resized by a replay.
    EXPECT_EQ(view.m_resize_count, 0);

    manager->on_edit_undo();
    EXPECT_EQ(view.m_resize_count, 2);
    EXPECT_TRUE(view.m_resized_by_undo);
    manager->on_edit_redo();
    // The count adds up: two steps in the undo and two more in the redo.
    EXPECT_EQ(view.m_resize_count, 4);
}

TEST_F(EditProtocol, LoggingSwitchGoesToTheSessionAndRebroadcastsTheModifiedState)
{
    HINT_RECORDER recorder(manager);
    QAction* logging = manager->get_action(MALQ_ACTION_AUTO_LOGGING);
    ASSERT_TRUE(logging->isCheckable());
    // QAction signals a toggle only when the checked state really changes, so the test goes from
    // off to on here and back to off after the session is closed; repeating a value would
    // broadcast nothing.
    logging->setChecked(true);
    EXPECT_TRUE(manager->get_session()->is_gui_logging_enabled());
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_EQ(recorder.take(), (HINTS{0x80000020}));

    manager->close_document();  // without a session the switch only rebroadcasts
    logging->setChecked(false);
    EXPECT_EQ(recorder.take(), (HINTS{0x80000020}));
}
}  // namespace
