// The editor manager itself: user settings, the action table, stored window state, lock
// modes, acquisition status words and the small queries of the main window.
#include <QAction>
#include <QMenu>
#include <QMetaMethod>
#include <functional>
#include <limits>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/karv_acq_status.h"
#include "window/karv_frame_wnd.h"
#include "core/karv_globals.h"
#include "support/karv_test_support.h"
#include "core/karv_tx_manager.h"
#include "larq_dialog.h"
#include "moxn_partition_manager.h"
#include "rilt_prj_ui_mgr.h"
#include "tarrant.h"
#include "wend_data_instance.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "yelmo.h"

namespace {
// Exercises KARV_TX_MANAGER and the free helpers around it, partly with a manager built on a null
// window and partly with the one a KARV_FRAME_WND owns, because the two answer some queries
// differently. Settings travel through TARQ_REGISTRY_KEY into a manager constructed afterwards, so
// a value has to be stored before the construction or before an explicit re-read. Tests that need
// a session call open_new_session first, and the death tests expect an abort where a session,
// layout or project information is required. Some tests point process-wide managers at local
// objects and clear them again before those objects end.
class TxManager : public KARV_SETTINGS_TEST {};

using TxManagerDeathTest = TxManager;

// Runs first: the settings are process-wide and later tests store other values.
TEST_F(TxManager, FreshSettingsStoreKeepsTheDefaults)
{
    // Constructing the manager is what fills the settings, including those read through the class
    // name, so it has to exist before the first check even where the object itself is not asked.
    KARV_TX_MANAGER manager(nullptr);
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_show_duplicate_buttons());
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_link_groups());
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_link_properties());
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_link_order());
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_link_mnemonics());
    EXPECT_FALSE(KARV_TX_MANAGER::cfg_auto_recompile());
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_show_horz_grid());
    EXPECT_EQ(KARV_TX_MANAGER::cfg_inter_line_spacing(), 0);
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_msb_first());
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_show_leading_zeroes());
    EXPECT_FALSE(KARV_TX_MANAGER::cfg_show_vert_grid());
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_show_time_bars());
    EXPECT_FALSE(manager.cfg_align_left());
    EXPECT_FALSE(manager.get_state_display_mode());
    EXPECT_EQ(manager.get_row_pp(), 35);
    EXPECT_EQ(manager.get_column_pp(), 30);
    EXPECT_EQ(manager.get_pages_wide(), 1);
    EXPECT_EQ(manager.get_pages_tall(), 1);
    EXPECT_EQ(manager.get_page_fit_type(), 0);
    EXPECT_EQ(manager.get_name_width(), 20);
    EXPECT_TRUE(manager.get_show_alias());
    EXPECT_TRUE(manager.get_show_type());
    // A manager without a window answers KARV_LOCK_MODE_ALL whatever is set on it, so this default
    // holds for the null window passed above and not for each kind of window.
    EXPECT_EQ(manager.get_lock_mode(false), KARV_LOCK_MODE_ALL);
}

TEST_F(TxManager, StoredSettingsAreReadIntoTheManager)
{
    // One setting: the key it is stored under, the value stored, and how to read it back. The
    // reader takes the manager because some settings are asked of the object; those asked through
    // the class ignore the argument.
    struct CASE {
        const char* name;
        QVariant stored;
        std::function<QVariant(const KARV_TX_MANAGER&)> read;
    };
    // Each stored value differs from the default checked in FreshSettingsStoreKeepsTheDefaults,
    // for example 50 rows against 35 and 33 for the name width against 20. A key that the manager
    // failed to read would therefore show up as its default. A case added here needs a value other
    // than the default too.
    const std::vector<CASE> cases = {
        {TARQ_KARV_SHOW_DUPLICATE_BUTTONS_STR, false, [](auto&) { return KARV_TX_MANAGER::cfg_show_duplicate_buttons(); }},
        {TARQ_KARV_LINK_PROPERTIES_STR, false, [](auto&) { return KARV_TX_MANAGER::cfg_link_properties(); }},
        {TARQ_KARV_AUTO_RECOMPILE_STR, true, [](auto&) { return KARV_TX_MANAGER::cfg_auto_recompile(); }},
        {TARQ_KARV_SHOW_HORZ_GRID_STR, false, [](auto&) { return KARV_TX_MANAGER::cfg_show_horz_grid(); }},
        {TARQ_KARV_INTER_LINE_SPACING_STR, 4, [](auto&) { return KARV_TX_MANAGER::cfg_inter_line_spacing(); }},
        {TARQ_KARV_ALIGN_LEFT_STR, true, [](auto& m) { return m.cfg_align_left(); }},
        {TARQ_KARV_MSB_FIRST_STR, false, [](auto&) { return KARV_TX_MANAGER::cfg_msb_first(); }},
        {TARQ_KARV_SHOW_LEADING_ZEROES_STR, false, [](auto&) { return KARV_TX_MANAGER::cfg_show_leading_zeroes(); }},
        {TARQ_KARV_SHOW_VERT_GRID_STR, true, [](auto&) { return KARV_TX_MANAGER::cfg_show_vert_grid(); }},
        {TARQ_KARV_SHOW_TIME_BARS_STR, false, [](auto&) { return KARV_TX_MANAGER::cfg_show_time_bars(); }},
        {TARQ_KARV_FIT_DATA_STR, 2, [](auto& m) { return m.get_page_fit_type(); }},
        {TARQ_KARV_ROWPP_STR, 50, [](auto& m) { return m.get_row_pp(); }},
        {TARQ_KARV_COLUMNPP_STR, 40, [](auto& m) { return m.get_column_pp(); }},
        {TARQ_KARV_PAGES_WIDE_STR, 3, [](auto& m) { return m.get_pages_wide(); }},
        {TARQ_KARV_PAGES_TALL_STR, 5, [](auto& m) { return m.get_pages_tall(); }},
        {TARQ_KARV_NAME_WIDTH_STR, 33, [](auto& m) { return m.get_name_width(); }},
        {TARQ_KARV_SHOW_TYPE_STR, false, [](auto& m) { return m.get_show_type(); }},
        {TARQ_KARV_SHOW_ALIAS_STR, false, [](auto& m) { return m.get_show_alias(); }},
        {TARQ_KARV_DISPLAY_MODE_STR, true, [](auto& m) { return m.get_state_display_mode(); }},
    };
    TARQ_REGISTRY_KEY key(32);
    // The whole table is stored before the manager is constructed, since the constructor does the
    // reading; a value stored later would stay unseen until cfg_initialize_user_registry_settings
    // runs.
    for (const CASE& c : cases) {
        ASSERT_TRUE(key.set_value(c.name, c.stored));
    }
    KARV_TX_MANAGER manager(nullptr);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are compared as text, so a bool compares as "true" or "false" and a number as
        // its digits, and one table can hold both kinds.
        EXPECT_EQ(c.read(manager).toString(), c.stored.toString());
    }
}

TEST_F(TxManager, LinkGroupsOffForcesTheOtherLinkSettingsOff)
{
    // The three dependent settings are stored as true, so a false answer for them can come only
    // from the group setting being off and not from their own stored values.
    TARQ_REGISTRY_KEY key(32);
    key.set_value(TARQ_KARV_LINK_GROUPS_STR, false);
    key.set_value(TARQ_KARV_LINK_PROPERTIES_STR, true);
    key.set_value(TARQ_KARV_LINK_ORDER_STR, true);
    key.set_value(TARQ_KARV_LINK_MNEMONICS_STR, true);
    {
        KARV_TX_MANAGER manager(nullptr);
        EXPECT_FALSE(KARV_TX_MANAGER::cfg_link_groups());
        EXPECT_FALSE(KARV_TX_MANAGER::cfg_link_properties());
        EXPECT_FALSE(KARV_TX_MANAGER::cfg_link_order());
        EXPECT_FALSE(KARV_TX_MANAGER::cfg_link_mnemonics());
    }
    // With link groups on, each of the others is its own.
    key.set_value(TARQ_KARV_LINK_GROUPS_STR, true);
    key.set_value(TARQ_KARV_LINK_ORDER_STR, false);
    // A second manager reads the store anew. Properties and mnemonics come back as true without
    // being stored again, which shows that forcing them off changed the values in memory and left
    // the store alone. Order is false now by its own stored value.
    KARV_TX_MANAGER manager(nullptr);
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_link_groups());
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_link_properties());
    EXPECT_FALSE(KARV_TX_MANAGER::cfg_link_order());
    EXPECT_TRUE(KARV_TX_MANAGER::cfg_link_mnemonics());
}

TEST_F(TxManager, MissingSettingKeepsTheCurrentValue)
{
    KARV_TX_MANAGER manager(nullptr);
    // 77 is neither the default of 35 nor the 50 another test stores, so the check below would
    // notice a re-read that reset the row count. The name width is stored and does change, which
    // proves that the re-read took place.
    manager.set_row_pp(77);
    TARQ_REGISTRY_KEY(32).set_value(TARQ_KARV_NAME_WIDTH_STR, 12);
    manager.cfg_initialize_user_registry_settings();
    EXPECT_EQ(manager.get_row_pp(), 77);
    EXPECT_EQ(manager.get_name_width(), 12);
}

TEST_F(TxManager, OneActionPerIdWithItsFirstData)
{
    KARV_FRAME_WND frame;
    KARV_TX_MANAGER* manager = frame.get_tx_manager();
    // An id beyond the action table, so no pane of the window has made it already.
    const auto unused = static_cast<MALQ_ACTION_ENUM>(60000);
    // The first request for an id makes the action and attaches the data; the second returns the
    // same object and drops its own data, so 1 stays and 2 is lost. An action made this way starts
    // disabled until enable_action or its holder switches it on.
    QAction* first = manager->get_action(unused, QVariant(1));
    QAction* again = manager->get_action(unused, QVariant(2));
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->data().toInt(), 1);
    EXPECT_FALSE(first->isEnabled());

    // The pane switches start checked and sit in the window's View menu.
    const QList<QAction*> menu = frame.get_view_menu()->actions();
    for (int id : {698, 700, 701, 702, 705}) {
        SCOPED_TRACE(id);
        QAction* pane = manager->get_action(static_cast<MALQ_ACTION_ENUM>(id));
        EXPECT_TRUE(pane->isChecked());
        EXPECT_TRUE(pane->isEnabled());
        EXPECT_TRUE(frame.get_view_menu()->actions().contains(pane));
    }
    EXPECT_FALSE(menu.contains(first));

    manager->enable_action(unused, true);
    EXPECT_TRUE(first->isEnabled());

    QAction framework_redo(QStringLiteral("Redo"), nullptr);
    manager->insert_action(MALQ_ACTION_REDO, &framework_redo);
    EXPECT_EQ(manager->get_action(MALQ_ACTION_REDO), &framework_redo);
}

TEST_F(TxManager, ActionsLeaveWithTheManagerUnlessDeletedBefore)
{
    // Held by pointer so that the window, and the manager with it, can be destroyed inside the
    // test. The manager and pane pointers below dangle once the frame is reset.
    auto frame = std::make_unique<KARV_FRAME_WND>();
    KARV_TX_MANAGER* manager = frame->get_tx_manager();
    QAction* pane = manager->get_action(MALQ_ACTION_DATA_LOG_PANE);
    QAction* compile = manager->get_action(MALQ_ACTION_START_COMPILATION);
    compile->setParent(frame.get());  // as the window does with its own actions
    delete compile;
    EXPECT_TRUE(frame->get_view_menu()->actions().contains(pane));
    // The id was known before, but its action was deleted behind the manager's back, so the
    // request has to make a new one. Comparing addresses would prove nothing, as the allocator may
    // reuse the old one; the disabled start state of a new action is checked instead.
    QAction* remade = manager->get_action(MALQ_ACTION_START_COMPILATION);
    EXPECT_FALSE(remade->isEnabled());
    remade->setEnabled(true);  // a live action, not the deleted one
    frame.reset();  // deletes the manager: no action is deleted twice, none is left over
}

TEST_F(TxManager, PaneSwitchOfAFramelessManagerNeedsNoMenu)
{
    // With a window, a pane switch is also put into the View menu. Here there is no window to ask
    // for one, and the action must still be made and start checked.
    KARV_TX_MANAGER manager(nullptr);
    EXPECT_TRUE(manager.get_action(MALQ_ACTION_HIERARCHY_PANE)->isChecked());
}

TEST_F(TxManager, WindowManagerSetsUpItsFinderAndStatusWords)
{
    KARV_FRAME_WND document;
    KARV_TX_MANAGER* manager = document.get_tx_manager();
    EXPECT_EQ(manager->get_lock_mode(false), KARV_LOCK_MODE_ALL);
    // The finder is made for a manager with a window and is parented to that window, so Qt deletes
    // it along with the window. The manager at the end of this test has no window and keeps a null
    // finder, which callers have to check for.
    ASSERT_NE(manager->m_node_finder, nullptr);
    EXPECT_EQ(manager->m_node_finder->parent(), &document);
    // The connections made by signature text really exist: the finder's selection and
    // the save-to-log command reach the manager (disconnect answers whether they did).
    EXPECT_TRUE(QObject::disconnect(manager->m_node_finder, SIGNAL(on_selected_list(MALQ_INSTANCE_NAME_LIST)), manager,
                                    SLOT(on_node_insert_to_view(MALQ_INSTANCE_NAME_LIST))));
    EXPECT_TRUE(QObject::disconnect(manager->get_action(MALQ_ACTION_SAVE_TO_LOG), SIGNAL(triggered(bool)), manager,
                                    SLOT(save_to_log())));
    // The words are readable and hold 0x40000 even before a session is opened.
    // karv_acq_status_is_busy counts that value, standing alone, as not busy.
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(manager->get_instance_acq_state(i), 0x40000);
    }
    EXPECT_EQ(manager->get_help_prefix(), "KAR");

    // The stand-alone program's main window starts locked to trigger changes.
    KARV_FRAME_WND main_window(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    EXPECT_EQ(main_window.get_tx_manager()->get_lock_mode(false), KARV_LOCK_MODE_TRIGGER);
    KARV_TX_MANAGER wizard(nullptr);
    EXPECT_EQ(wizard.m_node_finder, nullptr);
}

TEST_F(TxManager, IntLengthCountsDigitsAndSign)
{
    // The length stops at five digits, and a minus sign adds one: 123456 gives 5, -12345 gives 6,
    // and the ten digits of the largest int still give 5. The smallest int gives 6 and is the
    // delicate case, because its negation does not fit into an int.
    const std::pair<int, int> cases[] = {{0, 1},     {9, 1},      {10, 2},      {99, 2},     {100, 3},
                                         {9999, 4},  {10000, 5},  {12345, 5},   {123456, 5}, {-1, 2},
                                         {-5, 2},    {-10, 3},    {-999, 4},    {-9999, 5},  {-10000, 6},
                                         {-12345, 6}, {std::numeric_limits<int>::min(), 6}, {std::numeric_limits<int>::max(), 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(KARV_TX_MANAGER::get_int_length(c.first), c.second) << c.first;
    }
}

TEST_F(TxManager, StoredWindowStateFallsBackToTheDefault)
{
    KARV_TX_MANAGER manager(nullptr);
    open_new_session(&manager);
    WEND_TX_SESSION* session = manager.get_session();
    // State is kept in two places: the session's global data, found by key alone, and an
    // instance's position data, found by index and key. The defaults passed below differ from the
    // stored values, so a wrong fallback cannot pass for a stored answer.
    session->set_global_data("hidden pane", 0);
    session->set_global_data("shown pane", 1);
    session->set_global_data("count", 7);
    const int size[2] = {640, 480};
    session->set_global_data("frame size", size, 2);
    session->set_global_data("one int", 5);
    manager.get_tx_instance()->set_position_data("active tab", 3);

    EXPECT_FALSE(manager.get_visible_state("hidden pane", true));
    EXPECT_TRUE(manager.get_visible_state("shown pane", false));
    EXPECT_TRUE(manager.get_visible_state("missing", true));
    EXPECT_EQ(manager.get_int_state("count", -5), 7);
    EXPECT_EQ(manager.get_int_state("missing", -5), -5);
    EXPECT_EQ(manager.get_size_state("frame size", QSize(1, 1)), QSize(640, 480));
    // A size needs two stored integers. The single 5 under this key is not taken as half a size;
    // the whole default is returned.
    EXPECT_EQ(manager.get_size_state("one int", QSize(1, 1)), QSize(1, 1));
    EXPECT_EQ(manager.get_size_state("missing", QSize(2, 3)), QSize(2, 3));
    // Index -1 stands for the current instance, the same one whose position data was set above
    // through get_tx_instance.
    EXPECT_EQ(manager.get_int_state(-1, "active tab", 1), 3);
    EXPECT_EQ(manager.get_int_state(0, "missing", 1), 1);
}

TEST_F(TxManagerDeathTest, StoredStateWithoutSessionIsAnInternalError)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // EXPECT_DEATH runs its statement in a child process, so this process survives and one manager
    // serves all three checks. The lookups by key fail on the missing session itself, the one by
    // index on the instance it could not find.
    KARV_TX_MANAGER manager(nullptr);
    EXPECT_DEATH(manager.get_int_state("key", 0), "this->m_tx_session != NULL");
    EXPECT_DEATH(manager.get_visible_state("key", true), "this->m_tx_session != NULL");
    EXPECT_DEATH(manager.get_int_state(-1, "key", 0), "return_value != NULL");
}

TEST_F(TxManager, CallsWithoutSessionAnswerSafely)
{
    KARV_TX_MANAGER manager(nullptr);
    EXPECT_EQ(manager.get_max_undo_steps(), 0);
    // Without a session this call and the next are made just to see that they return. The 5 is
    // given again once a session is open, so nothing here tells whether the earlier value would be
    // kept.
    manager.set_max_undo_steps(5);
    manager.set_logging(true);
    EXPECT_FALSE(manager.is_any_instance_acquiring());
    EXPECT_FALSE(manager.is_forgemill_generated());
    EXPECT_FALSE(manager.is_incremental_compile());
    manager.set_instance(0);  // an index without a session caches nothing
    EXPECT_TRUE(manager.is_empty());

    open_new_session(&manager);
    manager.set_max_undo_steps(5);
    EXPECT_EQ(manager.get_max_undo_steps(), 5);
}

TEST_F(TxManager, LockModeTextSetsTheModeAndBroadcastsTheEditingState)
{
    KARV_FRAME_WND frame;
    KARV_TX_MANAGER* manager = frame.get_tx_manager();
    open_new_session(manager);
    // The recorder is attached after the session is opened, so hints sent by the opening are not
    // in its list.
    HINT_RECORDER recorder(manager);

    manager->set_lock_mode(QStringLiteral("Allow incremental route changes only"));
    EXPECT_EQ(manager->get_lock_mode(false), KARV_LOCK_MODE_INCREMENTAL);
    manager->set_instance_acq_state(0, 0x8000);  // the active instance acquires
    manager->set_lock_mode(QStringLiteral("Allow trigger condition changes only"));
    EXPECT_EQ(manager->get_lock_mode(true), KARV_LOCK_MODE_TRIGGER);
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    EXPECT_EQ(manager->get_lock_mode(false), KARV_LOCK_MODE_ALL);
    // The list is compared as a whole and in order, so a surplus broadcast fails as well. The two
    // hints belong to the two calls by text: 0x24000015 while the instance is idle, 0x28000015
    // once its word is 0x8000. The call that passes false adds none.
    EXPECT_EQ(recorder.hints, (HINTS{0x24000015, 0x28000015}));

    // Without a window the lock mode does not apply.
    KARV_TX_MANAGER wizard(nullptr);
    wizard.set_lock_mode(KARV_LOCK_MODE_TRIGGER, false);
    EXPECT_EQ(wizard.get_lock_mode(false), KARV_LOCK_MODE_ALL);
}

TEST_F(TxManagerDeathTest, UnknownLockModeTextIsAnInternalError)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    KARV_TX_MANAGER manager(nullptr);
    // A text outside the map aborts instead of falling back to some mode. The expected message is
    // a regular expression, so its parentheses are escaped to match literally.
    EXPECT_DEATH(manager.set_lock_mode(QStringLiteral("Allow nothing")), "KARV_LOCK_MODE_MAP.contains\\(lock_mode\\)");
}

TEST(AcqStatus, StatusCodesMapToOneHintBit)
{
    // Codes 2 to 13 come in pairs: the even code gives a bit and the odd one after it the same bit
    // with 0x2000000 added, so 2 gives 0x8000 and 3 gives 0x2008000. Codes 16, 18 and -1 have no
    // hint and give 0.
    const std::pair<int, int> cases[] = {
        {0, 0x800000},              {1, 0x2000},
        {2, 0x8000},                {3, 0x8000 | 0x2000000},
        {4, 0x4000},                {5, 0x4000 | 0x2000000},
        {6, 0x10000},               {7, 0x10000 | 0x2000000},
        {8, 0x20000},               {9, 0x20000 | 0x2000000},
        {10, 0x400000},             {11, 0x400000 | 0x2000000},
        {12, 0x40000},              {13, 0x40000 | 0x2000000},
        {14, 0x200000},             {15, 0x1000000},
        {16, 0},                    {17, 0x80000},
        {18, 0},                    {-1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(karv_acq_status_code_to_hint(c.first), c.second) << "code " << c.first;
    }
}

TEST(AcqStatus, BusyUnlessNotRunningOrErrorAlone)
{
    // The word is judged as a whole and not by testing single bits: 0x40000 and 0x80000 are each
    // not busy alone, yet together, as 0xc0000, they are. Any other bit beside them makes it busy
    // too, as 0x48000 shows.
    const std::pair<int, bool> cases[] = {
        {0x40000, false}, {0x80000, false}, {0, false},      {0xc0000, true},
        {0x8000, true},   {0x48000, true},  {0x800000, true}, {0x1000000, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(karv_acq_status_is_busy(c.first), c.second) << std::hex << c.first;
    }
}

TEST_F(TxManager, StatusWordsKeepTheStatusBitsOfTheirInstancesOnly)
{
    KARV_TX_MANAGER manager(nullptr);
    EXPECT_FALSE(manager.is_any_instance_acquiring());  // no session
    open_new_session(&manager);

    // Of the three parts, 0x8000 alone is a status bit and is kept; 0x2000000 and 0x4000010 are
    // masked off before the word is stored. Without the masking, comparisons with a plain status
    // value would fail.
    manager.set_instance_acq_state(0, 0x2000000 | 0x8000 | 0x4000010);
    EXPECT_EQ(manager.get_instance_acq_state(0), 0x8000);
    EXPECT_TRUE(manager.is_any_instance_acquiring());

    // An index without an instance of the session has no word: it is ignored.
    manager.set_instance_acq_state(0, 0x40000);
    const int instances = manager.get_session()->get_num_instances();
    // The first index past the end, one far past it and a negative one. Reading such an index
    // gives 0x40000, the not busy word, and causes no error.
    for (int index : {instances, instances + 200, -1}) {
        manager.set_instance_acq_state(index, 0x8000);
        EXPECT_EQ(manager.get_instance_acq_state(index), 0x40000) << index;
    }
    EXPECT_FALSE(manager.is_any_instance_acquiring());
}

TEST_F(TxManager, IncrementalCompileFollowsTheDesignFlowAndPartitions)
{
    KARV_TX_MANAGER manager(nullptr);
    open_new_session(&manager);
    MOXN_PROJECT_INFO info;
    MOXN_PARTITION_MANAGER partitions;
    // The partition manager is handed a pointer to the project information, which is declared
    // before it and so outlives it.
    partitions.set_project_info(&info);

    EXPECT_TRUE(manager.is_incremental_compile());  // no partition manager
    // This installs a local object as the process-wide partition manager. It has to be cleared
    // before the test ends, or later tests would reach a destroyed object; the same goes for the
    // switch set by gen_set_is_glnd.
    MOXN_PARTITION_MANAGER::set_instance(&partitions);
    info.set_effective_incremental_compilation_mode(1);
    EXPECT_FALSE(manager.is_incremental_compile());
    info.set_effective_incremental_compilation_mode(2);
    EXPECT_TRUE(manager.is_incremental_compile());
    // Mode 0 is paired with the gen_set_is_glnd switch, which makes the answer true. Modes 1 and 2
    // were decided above with the switch untouched.
    info.set_effective_incremental_compilation_mode(0);
    gen_set_is_glnd(true);
    EXPECT_TRUE(manager.is_incremental_compile());
    gen_set_is_glnd(false);
    manager.set_instance(-1);
    EXPECT_FALSE(manager.is_incremental_compile());  // no node lists
    MOXN_PARTITION_MANAGER::set_instance(nullptr);
}

TEST_F(TxManagerDeathTest, PartitionsWithoutProjectInformationAreAnInternalError)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    KARV_TX_MANAGER manager(nullptr);
    open_new_session(&manager);
    MOXN_PARTITION_MANAGER partitions;
    MOXN_PARTITION_MANAGER::set_instance(&partitions);
    // No project information was given to this partition manager, and the query aborts instead of
    // assuming a mode. The abort happens in the child process, so the line below still runs here
    // and clears the global pointer.
    EXPECT_DEATH(manager.is_incremental_compile(), "moxn_info");
    MOXN_PARTITION_MANAGER::set_instance(nullptr);
}

TEST_F(TxManager, ModeQueriesOfTheWindow)
{
    // The two queries are not opposites: without a window both answer false, so code must not take
    // "not data mode" to mean setup mode.
    KARV_TX_MANAGER wizard(nullptr);
    EXPECT_FALSE(wizard.is_data_mode());
    EXPECT_FALSE(wizard.is_setup_mode());

    KARV_FRAME_WND frame;
    // No Data/Setup tabs yet: the window counts as being in setup mode.
    EXPECT_FALSE(frame.get_tx_manager()->is_data_mode());
    EXPECT_TRUE(frame.get_tx_manager()->is_setup_mode());
}

TEST_F(TxManagerDeathTest, ModeQueryWithoutLayoutIsAnInternalError)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    KARV_FRAME_WND frame;
    // A missing layout inside a window is an internal error, unlike a missing window, for which
    // the same query just answers false.
    frame.get_tx_manager()->set_layout_widget(nullptr);
    EXPECT_DEATH(frame.get_tx_manager()->is_setup_mode(), "this->m_layout_widget != NULL");
}

TEST_F(TxManager, ForgemillGeneratedFollowsTheNodeInformation)
{
    KARV_TX_MANAGER manager(nullptr);
    open_new_session(&manager);
    EXPECT_FALSE(manager.is_forgemill_generated());
    // A new session's instance is not counted as generated; changing the kind in its node
    // information is enough to turn the answer, with no reload or notification between.
    manager.get_tx_instance()->get_data_instance()->get_node_info()->set_kind(2);
    EXPECT_TRUE(manager.is_forgemill_generated());
}

TEST_F(TxManager, TopEntityFromTheSignalSetElseFromTheProject)
{
    KARV_TX_MANAGER manager(nullptr);
    RILT_PRJ_UI_MGR project;
    project.open_project(QStringLiteral("project_top"));
    RILT_PRJ_UI_MGR::set_prj_ui_mgr(&project);
    // The name starts with text of its own so that a call which leaves the argument untouched is
    // caught: with nothing to report, the result has to be cleared to an empty string.
    QString name = QStringLiteral("stale");

    manager.get_top_entity_name(&name);  // no node lists at all
    // The project is already set at this point and still not used: without node lists the name
    // stays empty. The project's name serves as a fallback once a session is open, and the signal
    // set's own name goes before it.
    EXPECT_EQ(name, "");
    open_new_session(&manager);
    manager.get_top_entity_name(&name);
    EXPECT_EQ(name, "project_top");
    manager.get_signals()->set_top_entity_name("set_top");
    manager.get_top_entity_name(&name);
    EXPECT_EQ(name, "set_top");

    // The project is local to the test, so the process-wide pointer to it is cleared here. With
    // the signal set's name removed as well, neither source is left and the result must be empty
    // instead of keeping "set_top".
    RILT_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
    manager.get_signals()->set_top_entity_name(nullptr);
    manager.get_top_entity_name(&name);
    EXPECT_EQ(name, "");
}

TEST(KarvTryConnect, ConnectsOnlyToSlotsTheReceiverHas)
{
    QAction sender(nullptr);
    QAction receiver(nullptr);
    receiver.setCheckable(true);
    EXPECT_TRUE(karv_try_connect(&sender, SIGNAL(triggered()), &receiver, SLOT(toggle())));
    // The slot name is mere text at compile time, so this builds, and the missing slot has to be
    // reported by the return value.
    EXPECT_FALSE(karv_try_connect(&sender, SIGNAL(triggered()), &receiver, SLOT(missing())));
    // Both actions live in one thread, so the connected slot runs inside trigger() and the result
    // can be checked without an event loop.
    sender.trigger();
    EXPECT_TRUE(receiver.isChecked());
}

TEST(KarvGlobals, LockModeTextsAndPaintResources)
{
    // The fallback of -1 matters: a missing key would otherwise give 0, which is also the value of
    // "Allow all changes". The size check further down catches a text added to the map but not
    // listed here.
    EXPECT_EQ(KARV_LOCK_MODE_MAP.value("Allow all changes", -1), 0);
    EXPECT_EQ(KARV_LOCK_MODE_MAP.value("Allow incremental route changes only", -1), 1);
    EXPECT_EQ(KARV_LOCK_MODE_MAP.value("Allow trigger condition changes only", -1), 2);
    EXPECT_EQ(KARV_LOCK_MODE_MAP.size(), 3);
    EXPECT_EQ(KARV_TINT_BRUSH.color(), QColor(153, 204, 255));
    EXPECT_EQ(KARV_DOTTED_PEN.dashPattern(), (QVector<qreal>{1, 1}));
    EXPECT_EQ(KARV_DOTTED_PEN.capStyle(), Qt::SquareCap);
    // The palettes are checked in the Inactive and Disabled groups, because a brush set for the
    // active group alone would make a widget change its look on losing focus or being disabled.
    EXPECT_EQ(KARV_TRANSPARENT_BASE_PALETTE.brush(QPalette::Inactive, QPalette::Base).style(), Qt::NoBrush);
    const QPalette red = make_base_palette(QPalette::Text, Qt::red);
    EXPECT_EQ(red.brush(QPalette::Disabled, QPalette::Text).color(), QColor(Qt::red));
}

TEST(KarvMetaObject, OneSignalThenTheSlotsInTheirOrder)
{
    // These are Qt's normalized signatures, in which a const reference shows as the plain type
    // while a const pointer keeps its const. Connections by SIGNAL and SLOT text are matched
    // against them. The short forms following some longer ones, such as set_clock(QString), are
    // methods with an index of their own.
    const char* const expected[] = {
        "updated(QObject*,int)",
        "set_lock_mode(QString)",
        "data_manual_input_changed(int)",
        "trigger_manual_input_changed(int)",
        "storage_qualifier_manual_input_changed(int)",
        "set_clock(QString,KARV_IS_POST_FITTING_TYPE)",
        "set_clock(QString)",
        "browse_clock()",
        "set_sample_depth(QString)",
        "set_ram_type(QString)",
        "set_segmented_acquisition_mode(bool)",
        "set_number_of_segments(QString)",
        "set_storage_qualifier_type(QString)",
        "set_storage_qualifier_input_port(QString,KARV_IS_POST_FITTING_TYPE)",
        "set_storage_qualifier_input_port(QString)",
        "browse_storage_qualifier_input_port()",
        "enable_data_discontinuities(bool)",
        "disable_storage_qualifier(bool)",
        "set_trigger_flow_control(QString)",
        "set_trigger_position(QString)",
        "set_trigger_level(QString)",
        "enable_trigger_in(bool)",
        "set_trigger_in_source(int)",
        "set_trigger_in_pin(QString)",
        "set_trigger_in_node(QString,KARV_IS_POST_FITTING_TYPE)",
        "set_trigger_in_node(QString)",
        "browse_trigger_in()",
        "set_trigger_in_instance(QString)",
        "set_trigger_in_condition(QString)",
        "enable_trigger_out(bool)",
        "set_trigger_out_condition(QString)",
        "set_trigger_out_pin(QString)",
        "set_trigger_out_instance(QString)",
        "set_trigger_out_vsk_event_index(QString)",
        "set_trigger_out_pin_selected(bool)",
        "set_trigger_out_instance_selected(bool)",
        "set_trigger_out_vsk_trigger_in_selected(bool)",
        "set_trigger_out_vsk_event_selected(bool)",
        "set_state_count(int)",
        "set_state_display_mode(bool)",
        "set_flag_count(int)",
        "set_counter_count(int)",
        "set_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION,bool)",
        "set_state_text(int,QString)",
        "set_unified_state_text(QString)",
        "set_flag_initial_value(int,int)",
        "set_flag_name(int,const QString*)",
        "set_counter_initial_value(int,UINT)",
        "set_counter_name(int,const QString*)",
        "set_counter_width(int,int)",
        "set_pipeline_level(QString)",
        "add_plugin_tables_using_tx_gen1(KARV_PLUGIN_STRUCT_LIST,QString)",
        "add_plugin_tables_using_tx_gen2(KARV_PLUGIN_STRUCT_LIST,QString)",
        "on_update_mnemonic(bool*)",
        "on_mnemonic()",
        "on_node_insert()",
        "on_node_insert_to_view(MALQ_INSTANCE_NAME_LIST)",
        "on_edit_undo()",
        "on_update_edit_undo()",
        "on_edit_redo()",
        "on_update_edit_redo()",
        "save_to_log()",
        "set_logging(bool)",
    };
    const QMetaObject& meta = KARV_TX_MANAGER::staticMetaObject;
    // Subtracting the offset leaves out the methods inherited from the base class. The 63 are one
    // signal and 62 slots, and a slot added, removed or moved in the class needs the same change
    // in the list above.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 63);
    for (int i = 0; i < 63; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodSignature().toStdString(), expected[i]) << "method " << i;
        EXPECT_EQ(method.methodType(), i == 0 ? QMetaMethod::Signal : QMetaMethod::Slot) << "method " << i;
    }
}

TEST_F(TxManager, UpdateMnemonicAnswersTrue)
{
    KARV_TX_MANAGER manager(nullptr);
    // Starts as false, so a true afterwards can come only from the call, which needs neither a
    // session nor a window.
    bool enable = false;
    manager.on_update_mnemonic(&enable);
    EXPECT_TRUE(enable);
}
}  // namespace
