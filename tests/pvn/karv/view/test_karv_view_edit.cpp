// The grid's node-list commands (delete, group, ungroup, aliases, rename) and the states
// that offer them.
#include <QClipboard>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <vector>

#include "support/karv_view_test_support.h"
#include "view/karv_edit.h"
#include "wend_data_instance.h"
#include "wend_data_node_info.h"

namespace {
// Drives the grid's edit commands on small lists of rows and checks the rows, the selection, the
// aliases and the hints that other views would receive. A test adds rows through the fixture,
// selects some of them, asks a state by slot name with ask, and then runs the command with run or
// calls the view directly. HINT_RECORDER collects hints from its construction on, and take hands
// over those since the last take, so one recorder can check several commands in turn. The tests
// start with the grid focused, because delete and the edit menu act for the grid only while it has
// the focus.
class ViewEditTest : public KARV_VIEW_TEST {
protected:
    // The base SetUp goes first, since the steps after it use frame and view. The closing
    // assertion is fatal, so without the focus the test body does not run at all, instead of
    // failing later on a delete that did nothing.
    void SetUp() override
    {
        KARV_VIEW_TEST::SetUp();
        // The grid with the focus, as a user who clicked into it has it.
        frame->show();
        QApplication::setActiveWindow(frame.get());
        view->setFocus();
        // Activation and focus changes can arrive as events, so they are processed before the
        // focus is checked.
        QApplication::processEvents();
        ASSERT_TRUE(view->hasFocus());
    }
    QAction* action(int id) { return manager->get_action(static_cast<MALQ_ACTION_ENUM>(id)); }
    // The text starts as a null QString and the call's result is not looked at. The tests compare
    // with QString() for a row without an alias, and Qt treats null and empty text as equal there.
    QString alias(int row)
    {
        QString text;
        manager->get_node_alias(row, &text);
        return text;
    }
    void data_tab()
    {
        frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
        // The handler is called by hand so that the grid lays itself out for the new tab at once.
        // It gets no event object, so it must not read one.
        view->resizeEvent(nullptr);
    }
};
}  // namespace

TEST_F(ViewEditTest, DeleteReselectsAndUndoRestoresTheRows)
{
    struct CASE {
        std::vector<int> selected;
        int rows_left;
        std::vector<int> selected_after;
    };
    // With rows a, b, c, d, deleting row 1 leaves a, c, d and selects row 1 again, which is now c.
    // Deleting row 3 leaves no row 3, so the selection falls back to row 2. Deleting rows 0 to 2
    // leaves only d, unselected.
    const CASE cases[] = {
        {{3}, 3, {2}},     // the last row: the new last row
        {{1}, 3, {1}},     // a middle row: the row that moved up into its place
        {{0, 1, 2}, 1, {}},  // several: none
    };
    // The cases share one grid, and the expected counts assume four rows at the start, so each
    // pass has to end with an empty list.
    for (const CASE& c : cases) {
        add({"top|a", "top|b", "top|c", "top|d"});
        select({});
        for (int row : c.selected) {
            // Each call adds to the selection, which is why it is emptied first.
            view->select_node(row, true);
        }
        HINT_RECORDER recorder(manager);
        view->on_edit_delete();
        EXPECT_EQ(view->get_node_row_count(), c.rows_left);
        EXPECT_EQ(selected(), c.selected_after);
        EXPECT_EQ(without_modified(recorder.take()), (HINTS{0x4000010, 0x20000007}));
        // Cleared just before the undo, so that a true value afterwards can only come from the
        // undo and not from the delete.
        view->m_resized_by_undo = false;
        ASSERT_TRUE(manager->get_tx_instance()->undo());
        EXPECT_EQ(view->get_node_row_count(), 4);
        EXPECT_TRUE(view->m_resized_by_undo);
        // Back to an empty list for the next case.
        view->select_all_nodes(true);
        view->on_edit_delete();
        ASSERT_EQ(view->get_node_row_count(), 0);
    }
}

TEST_F(ViewEditTest, DeleteNeedsTheFocusAndItsState)
{
    add({"top|a", "top|b", "top|c"});
    select({0});
    // Chosen from a menu while another pane has the focus, it leaves the grid alone.
    view->clearFocus();
    view->on_edit_delete();
    EXPECT_EQ(view->get_node_row_count(), 3);
    view->setFocus();
    view->on_edit_delete();
    EXPECT_EQ(view->get_node_row_count(), 2);
    // A row is selected again so that the count staying at 2 shows the lock refusing the delete,
    // not an empty selection. The command is called directly, so it has to check the state itself
    // and not rely on a disabled menu entry.
    select({0});
    manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, false);
    ASSERT_FALSE(ask("on_update_edit_delete"));
    view->on_edit_delete();
    EXPECT_EQ(view->get_node_row_count(), 2);
}

TEST_F(ViewEditTest, EnablingRules)
{
    // 0 a (aliased), 1 bus { 2 b0, 3 b1 }, 4 c
    add({"top|a", "top|b0", "top|b1", "top|c"});
    // The new head takes row 1 and pushes b0 and b1 to rows 2 and 3 and c to row 4. The selections
    // in the table use these numbers.
    group(1, 2);
    ASSERT_TRUE(view->is_group_head(1));
    ASSERT_TRUE(manager->set_node_alias(0, "a_alias"));
    // The names, the expected values and the got array all follow this order, and the loop below
    // counts from DELETE to RENAME. A new entry needs its place in all of them.
    enum SLOT { DELETE, SELECT_ALL, SET_ALIAS, REMOVE_ALIAS, GROUP, UNGROUP, NESTED, RENAME };
    const char* names[] = {"delete", "select all", "set alias", "remove alias", "group", "ungroup", "nested",
                           "rename"};
    struct CASE {
        const char* what;
        KARV_LOCK_MODE lock;
        bool forgemill;
        std::vector<int> selection;
        std::vector<bool> expected;  // in SLOT order
    };
    const auto A = KARV_LOCK_MODE_ALL;
    const auto I = KARV_LOCK_MODE_INCREMENTAL;
    const auto T = KARV_LOCK_MODE_TRIGGER;
    // Set alias and rename want exactly one selected row. Remove alias wants at least one aliased
    // row: only row 0 has an alias, so the bus alone gives false while rows 0 and 1 together give
    // true. Select all goes off once all five rows are selected. Nested stays false throughout, as
    // the list holds a single flat group.
    const CASE cases[] = {
        {"nothing selected", A, false, {}, {true, true, false, false, false, false, false, false}},
        {"a row and the bus", A, false, {0, 1}, {true, true, false, true, true, true, false, false}},
        {"the bus alone", A, false, {1}, {true, true, true, false, true, true, false, true}},
        {"lock 1, the bus with its members", I, false, {1}, {false, true, true, false, false, false, false, true}},
        {"lock 1, a pre-synthesis row", I, false, {0}, {true, true, true, true, false, false, false, true}},
        {"lock 2, a plain row", T, false, {0}, {false, true, true, true, false, false, false, true}},
        {"lock 2, a wizard-made instance", T, true, {0, 1}, {false, true, false, true, true, true, false, false}},
        {"wizard-made: no rename", A, true, {1}, {true, true, true, false, true, true, false, false}},
        {"everything selected", A, false, {0, 1, 2, 3, 4}, {true, false, false, true, true, true, false, false}},
    };
    WEND_DATA_NODE_INFO* info = manager->get_tx_instance()->get_data_instance()->get_node_info();
    // Kept because set_kind changes the shared instance: a case with forgemill set switches to 2,
    // and the next one without it needs the first value back.
    const int kind = info->get_kind();
    for (const CASE& c : cases) {
        manager->set_lock_mode(c.lock, false);
        info->set_kind(c.forgemill ? 2 : kind);
        ASSERT_EQ(manager->is_forgemill_generated(), c.forgemill);
        view->select_all_nodes(false);
        for (int row : c.selection) {
            view->select_node(row, true);
        }
        const bool got[] = {ask("on_update_edit_delete"),        ask("on_update_edit_select_all"),
                            ask("on_update_node_set_alias"),     ask("on_update_node_remove_alias"),
                            ask("on_update_node_group"),         ask("on_update_node_ungroup"),
                            ask("on_update_node_ungroup_nested_groups"), ask("on_update_node_rename")};
        for (int slot = DELETE; slot <= RENAME; ++slot) {
            EXPECT_EQ(got[slot], c.expected[static_cast<size_t>(slot)]) << c.what << ": " << names[slot];
        }
    }
    // On the Data tab the lock mode does not decide: the list's own answer does.
    info->set_kind(kind);
    data_tab();
    select({0});
    for (KARV_LOCK_MODE lock : {A, T}) {
        manager->set_lock_mode(lock, false);
        // The expected value is read after the lock is set, so this checks that both answers agree
        // under either lock, not one fixed result.
        EXPECT_EQ(ask("on_update_edit_delete"), manager->is_node_deletable(0)) << lock;
    }
}

TEST_F(ViewEditTest, GroupUngroupAndNestedGroups)
{
    // 0 outer { 1 inner { 2 a, 3 b }, 4 c }, 5 d
    add({"top|a", "top|b", "top|c", "top|d"});
    // The first call makes a head at row 0 with a and b at 1 and 2, and moves c to 3. The second
    // wraps rows 0 to 3 under a new head, which gives the layout above.
    group(0, 1);
    group(0, 3);
    ASSERT_TRUE(manager->has_nested_groups());
    // This command works on the whole list, so it must be offered and must run with nothing
    // selected.
    select({});
    HINT_RECORDER recorder(manager);
    ASSERT_TRUE(ask("on_update_node_ungroup_nested_groups"));
    run("on_node_ungroup_nested_groups");
    EXPECT_FALSE(manager->has_nested_groups());
    EXPECT_EQ(without_modified(recorder.take()), HINTS{0x20000001});
    // Nothing nested left: the walk changes nothing and tells nobody.
    run("on_node_ungroup_nested_groups");
    EXPECT_TRUE(without_modified(recorder.take()).empty());

    const int rows = view->get_node_row_count();
    int head = -1;
    // Takes the first group head left after the nesting is gone, without assuming its row. The
    // loop ends as soon as head is no longer -1.
    for (int row = 0; row < rows && head < 0; ++row) {
        head = view->is_group_head(row) ? row : -1;
    }
    ASSERT_GE(head, 0);
    select({head});
    run("on_node_ungroup");
    EXPECT_EQ(without_modified(recorder.take()), HINTS{0x20000001});
    EXPECT_TRUE(selected().empty());
    // The count is read afresh, because a group head is a row of its own and ungrouping changes
    // the list.
    for (int row = 0; row < view->get_node_row_count(); ++row) {
        EXPECT_FALSE(view->is_group_head(row)) << row;
    }

    select({0, 1});
    run("on_node_group");
    // The new head takes the place of the first selected row, and the command leaves nothing
    // selected.
    EXPECT_TRUE(view->is_group_head(0));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(without_modified(recorder.take()), HINTS{0x20000001});
    // Nothing selected: no edit at all.
    run("on_node_group");
    EXPECT_TRUE(without_modified(recorder.take()).empty());
}

TEST_F(ViewEditTest, PasteAliasMakesItUniqueAndAnEmptyClipboardDoesNothing)
{
    add({"top|a", "top|b"});
    ASSERT_TRUE(manager->set_node_alias(0, "clk"));
    WEND_TX_INSTANCE* instance = manager->get_tx_instance();
    // Setting the alias above may already have left an undo step, so the later check compares with
    // this value instead of expecting false.
    const bool undo_before = instance->is_undo_available();
    select({1});
    // The clipboard is shared by the whole application, so it is emptied here rather than assumed
    // empty.
    QApplication::clipboard()->clear();
    HINT_RECORDER recorder(manager);
    run("on_node_paste_alias");
    EXPECT_EQ(alias(1), QString());
    EXPECT_EQ(instance->is_undo_available(), undo_before);
    EXPECT_TRUE(without_modified(recorder.take()).empty());

    QApplication::clipboard()->setText("clk");
    run("on_node_paste_alias");
    // Row 0 already holds "clk", so row 1 gets the same text with a number added. One undo then
    // takes the alias off again.
    EXPECT_EQ(alias(1), QStringLiteral("clk (1)"));
    EXPECT_EQ(without_modified(recorder.take()), HINTS{0x20000001});
    ASSERT_TRUE(instance->undo());
    EXPECT_EQ(alias(1), QString());
}

TEST_F(ViewEditTest, PasteAliasWithoutASingleSelectionIsAnInternalError)
{
    add({"top|a", "top|b"});
    select({0, 1});
    // Text is put on the clipboard so that the command cannot end early for lack of it and does
    // reach the selection check. The death test runs the command in a child process and matches
    // the pattern against its error output, so this process goes on.
    QApplication::clipboard()->setText("x");
    EXPECT_DEATH(run("on_node_paste_alias"), "selected_item != -1");
}

TEST_F(ViewEditTest, RemoveAliasRepaintsWithoutBroadcast)
{
    add({"top|a", "top|b", "top|c"});
    ASSERT_TRUE(manager->set_node_alias(0, "x"));
    ASSERT_TRUE(manager->set_node_alias(2, "y"));
    // Row 1 has no alias, so the state is off for it alone. With all three rows selected the
    // aliased ones are enough, and the row without one does no harm.
    select({1});
    EXPECT_FALSE(ask("on_update_node_remove_alias"));
    select({0, 1, 2});
    ASSERT_TRUE(ask("on_update_node_remove_alias"));
    HINT_RECORDER recorder(manager);
    run("on_node_remove_alias");
    EXPECT_EQ(alias(0), QString());
    EXPECT_EQ(alias(2), QString());
    // The aliases are gone, yet no hint was sent, unlike pasting an alias, which sends 0x20000001.
    EXPECT_TRUE(without_modified(recorder.take()).empty());
    ASSERT_TRUE(manager->get_tx_instance()->undo());
    EXPECT_EQ(alias(0), QStringLiteral("x"));
}

TEST_F(ViewEditTest, RenameAndSetAliasOpenTheEditorOverTheirCell)
{
    add({"top|a", "top|b"});
    select({1});
    ASSERT_TRUE(ask("on_update_node_rename"));
    run("on_node_rename");
    ASSERT_NE(view->m_edit, nullptr);
    EXPECT_EQ(view->m_edit->text(), QStringLiteral("top|b"));
    EXPECT_EQ(view->m_edit_column, 2);
    ASSERT_TRUE(manager->set_node_alias(0, "first"));
    select({0});
    ASSERT_TRUE(ask("on_update_node_set_alias"));
    // The target row is already known here, after the state was asked and before the command runs.
    EXPECT_EQ(view->m_edit_target_node, 0);
    run("on_node_set_alias");
    // The rename editor was never closed, so m_edit must now stand for the alias editor: column 1
    // with the alias text, where rename used column 2 with the node name.
    ASSERT_NE(view->m_edit, nullptr);
    EXPECT_EQ(view->m_edit->text(), QStringLiteral("first"));
    EXPECT_EQ(view->m_edit_column, 1);
    // Two rows: no rename target, no editor.
    delete view->m_edit;
    select({0, 1});
    run("on_node_rename");
    // The editor was deleted from outside, so this holds only if m_edit becomes null when its
    // widget is destroyed.
    EXPECT_EQ(view->m_edit, nullptr);
    EXPECT_EQ(view->m_edit_target_node, -1);
}

TEST_F(ViewEditTest, EditMenuFollowsTheStates)
{
    add({"top|a", "top|b"});
    select({0});
    for (int id : {120, 513, 363, 357, 352, 377, 362, 355}) {
        // Each action starts in the opposite of its expected state: only 377 is on, and it should
        // end off. An action the menu update failed to touch would therefore fail its check.
        action(id)->setEnabled(id == 377);
    }
    view->on_update_edit_menu();
    EXPECT_TRUE(action(120)->isEnabled());
    EXPECT_TRUE(action(513)->isEnabled());
    EXPECT_TRUE(action(363)->isEnabled());
    EXPECT_TRUE(action(357)->isEnabled());
    EXPECT_TRUE(action(352)->isEnabled());
    EXPECT_FALSE(action(377)->isEnabled());
    EXPECT_TRUE(action(362)->isEnabled());
    EXPECT_TRUE(action(355)->isEnabled());
    // Without a project: nothing to add nodes from.
    EXPECT_FALSE(action(326)->isEnabled());
    EXPECT_FALSE(frame->get_plugin_menu()->isEnabled());
    // Another widget has the focus: the commands are that pane's, and the grid does not
    // enable them though a row is selected.
    action(120)->setEnabled(false);
    view->clearFocus();
    view->on_update_edit_menu();
    EXPECT_FALSE(action(120)->isEnabled());
}
