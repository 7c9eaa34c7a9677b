// Presses, moves, the wheel and keys on the grid, sent as the window system would send them:
// selection, enable boxes, the expander, the level box, the in-place editors, column
// borders, the row drag's click and auto-scroll, and the navigation keys.
#include <QAction>
#include <QCursor>
#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

#include "pellow_test_seam.h"
#include "nodes/karv_node.h"
#include "support/karv_input_test_support.h"
#include "support/karv_view_test_support.h"
#include "trigger/karv_comparison_edit.h"
#include "view/karv_edit.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {
constexpr unsigned REFILL = 0x20000001;
// The hint that a click on an enable box has to send.
constexpr unsigned ENABLES = 0x20000005;

// Sends mouse, wheel and key events to the grid and reads the outcome from the selection, the node
// states, the scroll bars or an open editor. Grid rows are node numbers plus 3, because three
// header rows come first, and trigger level columns begin at 12. Points are computed from the
// current layout, so a change made behind the view's back is followed by resizeEvent() before the
// next point is taken. Refused presses are tested as closely as accepted ones, since most of them
// fall through to row selection.
class ViewInputTest : public KARV_VIEW_TEST {
protected:
    void send(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers)
    {
        karv_mouse(target, type, at, button, buttons, modifiers);
    }
    // A move with no button down, which sets the cursor kind and the column ready for resizing but
    // presses nothing.
    void hover(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        karv_mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
    }
    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { karv_click(view, at, modifiers); }
    // spontaneous marks the event as coming from the window system, which the grid takes into
    // account.
    void wheel(QWidget* target, Qt::KeyboardModifiers modifiers, bool spontaneous)
    {
        karv_wheel(target, modifiers, spontaneous);
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { karv_key(view, code, modifiers); }
    // The grid in a window of its own with the keyboard focus.
    void give_focus()
    {
        // Without a parent the view becomes a window of its own. setParent() also hides it, so
        // show() has to follow.
        view->setParent(nullptr);
        view->resize(1400, 600);
        view->show();
        QApplication::setActiveWindow(view);
        view->setFocus(Qt::OtherFocusReason);
        // Activation and focus take effect through events, so they have to run before the focus is
        // checked.
        QApplication::processEvents();
        ASSERT_TRUE(view->hasFocus());
    }
    // The middle of an enable box (or the expander) of a node row.
    QPoint box(int node, int column)
    {
        QRect cell;
        int row = -1;
        int c = -1;
        EXPECT_TRUE(view->hit_test(in_cell(node + 3, column), &row, &c, &cell));
        if (column == 2) {
            // The expander moves right with the depth of the node, 30 pixels a level: 10 pixels
            // into the cell at depth 0, 40 at depth 1.
            return QPoint(cell.left() + manager->get_node_depth(node) * 30 + 10, cell.center().y());
        }
        return cell.center();
    }
    // A point of the cell away from its box.
    QPoint beside_box(int node, int column)
    {
        QRect cell;
        EXPECT_TRUE(view->get_cell_rect(node + 3, column, &cell));
        // Three pixels from the left edge, so that the press lands in the right cell but misses
        // its box.
        return QPoint(cell.left() + 3, cell.center().y());
    }
    // Built anew for each query, so the state read is that of the node list at that moment.
    KARV_NODE row_of(int node) { return KARV_NODE(manager, manager->get_nodes(-1), node); }
    bool data_enabled(int node) { return row_of(node).is_data_enabled(nullptr); }
    bool trigger_enabled(int node) { return row_of(node).is_trigger_enabled(nullptr, -4); }
    bool transition_enabled(int node) { return row_of(node).is_transition_enabled(nullptr); }
    // Sets the fixed end of a Shift selection without a click, which would change the selection
    // too.
    void set_anchor(int node) { view->m_anchor_node = node; }
    void undo() { manager->get_tx_instance()->undo(); }
    bool has_undo() { return manager->get_tx_instance()->is_undo_available(); }
    void add_post_fitting(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            // The post-fitting counterpart of add(), for the tests in which the lock mode treats
            // the two kinds differently.
            ASSERT_TRUE(trigger->insert_node(name, WEND_STYPE_REGISTERED, WEND_TAP_POST_FITTING, true));
        }
        view->resizeEvent(nullptr);
    }
    // a, a 4-bit bus of b3..b0 (rows 1-5), c; two levels.
    void add_bus()
    {
        add({"top|a", "top|b3", "top|b2", "top|b1", "top|b0", "top|c"});
        group(1, 4);
        // Two levels, so that columns 12 and 13 both exist: one for a pattern, the other for a
        // comparison.
        ASSERT_TRUE(trigger->set_trigger_level_count(2));
        // Passes the view the hint itself, followed by a new layout, so the rows and level columns
        // are up to date before a test takes a point.
        view->on_update(nullptr, 0x20000001);
        view->resizeEvent(nullptr);
    }
    void show_level_as_comparison(int level)
    {
        QComboBox& combo = view->m_level_combo[level + 3];
        // The entry has to be added before it can be chosen, as setCurrentText() on a box that is
        // not editable picks from existing entries only.
        combo.addItem(QStringLiteral("Comparison"));
        combo.setCurrentText(QStringLiteral("Comparison"));
    }
};
}  // namespace

TEST_F(ViewInputTest, PressesSelectRowsAndMoveTheAnchor)
{
    // Seven nodes, 0 to 6, shown in grid rows 3 to 9.
    add({"top|a", "top|b", "top|c", "top|d", "top|e", "top|f", "top|g"});
    struct CASE {
        const char* what;
        std::vector<int> before;
        int anchor_before;
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> after;
        int anchor_after;
    };
    QRect border;
    ASSERT_TRUE(view->get_cell_rect(1, 2, &border));
    // Grid row 4 is node 1. With Shift the range from the anchor replaces the old selection and
    // the anchor stays: from 5 to node 2 gives 2 to 5, and node 6 drops out. An anchor of 40
    // counts as the last node, so pressing node 5 gives 5 and 6. Ctrl moves the anchor to the
    // pressed row even when it takes that row out of the selection. Presses off the rows clear the
    // selection.
    const CASE cases[] = {
        {"plain click", {1, 3}, 0, in_cell(4, 0), Qt::NoModifier, {1}, 1},
        {"shift from anchor 5 up to row 2", {6}, 5, in_cell(5, 0), Qt::ShiftModifier, {2, 3, 4, 5}, 5},
        {"shift from anchor 1 down to row 3", {}, 1, in_cell(6, 0), Qt::ShiftModifier, {1, 2, 3}, 1},
        {"shift with an anchor past the end", {}, 40, in_cell(8, 0), Qt::ShiftModifier, {5, 6}, 40},
        {"ctrl on a selected row", {2, 4, 5}, 0, in_cell(7, 0), Qt::ControlModifier, {2, 5}, 4},
        {"ctrl on an unselected row", {2}, 0, in_cell(6, 0), Qt::ControlModifier, {2, 3}, 3},
        {"below the last row", {2, 3}, 3, QPoint(300, 590), Qt::NoModifier, {}, 3},
        {"header of a column outside the levels", {2, 3}, 3, in_cell(2, 2), Qt::NoModifier, {}, 3},
        {"title strip", {2}, 4, in_cell(0, 1), Qt::NoModifier, {}, 4},
        {"column border of a header row", {2, 3}, 3, QPoint(border.right() - 1, border.center().y()),
         Qt::NoModifier, {}, 0},
    };
    for (const CASE& c : cases) {
        // Each case starts from its own selection and anchor, so none depends on the one before.
        select({});
        for (int row : c.before) {
            manager->set_node_selection_status(row, true);
        }
        set_anchor(c.anchor_before);
        // A click is press and release, so what is compared is the state after both.
        click(c.at, c.modifiers);
        EXPECT_EQ(selected(), c.after) << c.what;
        EXPECT_EQ(view->m_anchor_node, c.anchor_after) << c.what;
    }
}

TEST_F(ViewInputTest, SelectAllWithOrWithoutTheFocus)
{
    add({"top|a", "top|b", "top|c"});
    // Chosen from a menu while another pane has the focus, it selects the grid's rows.
    view->on_edit_select_all();
    EXPECT_EQ(selected().size(), 3u);
    // Cleared so that the second round cannot pass on the first one's result.
    view->select_all_nodes(false);
    give_focus();
    // One row is selected beforehand, to show that the command extends a partial selection to the
    // whole list.
    select({1});
    view->on_edit_select_all();
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ViewInputTest, EnableBoxesToggleInOneUndoStep)
{
    add({"top|a", "top|b"});
    // Another row is selected, so that the toggle can be seen to clear the selection.
    select({1});
    HINT_RECORDER hints(manager);
    ASSERT_TRUE(data_enabled(0));
    click(box(0, 5));
    EXPECT_FALSE(data_enabled(0));
    EXPECT_TRUE(selected().empty()) << "a toggle clears the selection";
    // Gives hints that are posted and not sent at once the time to arrive.
    QApplication::processEvents();
    const HINTS seen = hints.take();
    // Looked for anywhere in the list, as a toggle may send other hints as well.
    EXPECT_NE(std::find(seen.begin(), seen.end(), ENABLES), seen.end());
    undo();
    EXPECT_TRUE(data_enabled(0));

    // Beside the box the press selects.
    click(beside_box(0, 5));
    EXPECT_TRUE(data_enabled(0));
    EXPECT_EQ(selected(), std::vector<int>{0});

    // The starting state is read and not assumed; the click has to invert it and one undo has to
    // restore it.
    const bool trigger_on = trigger_enabled(1);
    click(box(1, 6));
    EXPECT_NE(trigger_enabled(1), trigger_on);
    undo();
    EXPECT_EQ(trigger_enabled(1), trigger_on);
}

TEST_F(ViewInputTest, RefusedTogglesFallToSelection)
{
    // The post-fitting nodes go in first and take rows 0 and 1. The four others follow at 2 to 5,
    // and grouping them puts the bus at 2 and its members at 3 to 6.
    add_post_fitting({"top|p", "top|q"});
    add({"top|a", "top|b", "top|c", "top|d"});
    group(2, 5);  // rows: p, q, bus, a, b, c, d
    ASSERT_TRUE(trigger->set_trigger_level_count(2));
    view->resizeEvent(nullptr);

    // Incremental lock mode with Auto allocation: nothing can be switched on.
    WEND_TX_SIGNAL_SET* signal_set = manager->get_signals();
    ASSERT_EQ(signal_set->get_data_nodes_allocated(), 0) << "Auto allocation";
    // Switched off while no lock mode stands in the way, so that the press below is an attempt to
    // switch it on.
    click(box(1, 5));
    ASSERT_FALSE(data_enabled(1));
    manager->set_lock_mode(KARV_LOCK_MODE_INCREMENTAL, false);
    view->resizeEvent(nullptr);
    // Emptied so that the selection of row 1 can only come from the refused press.
    select({});
    click(box(1, 5));
    EXPECT_FALSE(data_enabled(1)) << "the data box stays off";
    EXPECT_EQ(selected(), std::vector<int>{1}) << "the refused press selects the row";
    EXPECT_FALSE(view->can_toggle_enable(1, true, false));
    // Only the allocation changes between the refusal above and the permission below, so it is
    // what decides.
    ASSERT_TRUE(signal_set->set_data_nodes_allocated(8));
    EXPECT_TRUE(view->can_toggle_enable(1, true, false)) << "a free data node lets it on";
    EXPECT_FALSE(view->can_toggle_enable(3, true, false)) << "pre-synthesis rows never change";
    manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, false);
    EXPECT_FALSE(view->can_toggle_enable(1, true, false));
    // Back to full editing, since the trigger and storage parts below would otherwise be refused
    // for the lock mode.
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
    view->resizeEvent(nullptr);

    // A comparison member's trigger enable belongs to the comparison.
    ASSERT_TRUE(trigger->set_comparison_trigger_enabled(2, 0, true, true));
    // The level has to show as a comparison in its box as well; the trigger setting alone does not
    // do that.
    show_level_as_comparison(0);
    const bool member_trigger = trigger_enabled(3);
    // Node 3 is the first member of the bus at row 2, whose comparison was just switched on.
    click(box(3, 6));
    EXPECT_EQ(trigger_enabled(3), member_trigger);
    EXPECT_EQ(selected(), std::vector<int>{3});

    // The transitional box while the storage qualifier is disabled.
    ASSERT_TRUE(trigger->set_storage_qualifier_type(WEND_SQ_TRANSITIONAL));
    view->resizeEvent(nullptr);
    // The column shows with the transitional qualifier; with no width there would be no box to
    // press.
    ASSERT_GT(view->get_column_width(8), 0);
    const bool transition = transition_enabled(0);
    ASSERT_TRUE(trigger->set_disable_storage_qualifier(true));
    click(box(0, 8));
    EXPECT_EQ(transition_enabled(0), transition);
    EXPECT_EQ(selected(), std::vector<int>{0});
    ASSERT_TRUE(trigger->set_disable_storage_qualifier(false));
    // The same press works once the qualifier is enabled again, so the refusal came from that
    // setting and not from a missed box.
    click(box(0, 8));
    EXPECT_NE(transition_enabled(0), transition);
}

TEST_F(ViewInputTest, TheExpanderOpensAndShutsAGroupInOneUndoStep)
{
    add({"top|a", "top|b0", "top|b1", "top|c"});
    group(1, 2);  // rows: a, bus, b0, b1, c
    ASSERT_TRUE(manager->is_node_expanded(1));
    click(box(1, 2));
    EXPECT_FALSE(manager->is_node_expanded(1));
    // Grid row 5 is node 2, the first member: closed groups keep their rows but give them no
    // height.
    EXPECT_EQ(view->get_row_height(3 + 2), 0) << "members hide";
    undo();
    // The rows need their heights back before the next cell is looked up.
    view->resizeEvent(nullptr);
    EXPECT_TRUE(manager->is_node_expanded(1));
    // The name beside the expander selects.
    QRect name;
    ASSERT_TRUE(view->get_cell_rect(4, 2, &name));
    // Near the right end of the name cell, far from the expander at its left.
    click(QPoint(name.right() - 5, name.center().y()));
    EXPECT_TRUE(manager->is_node_expanded(1));
    EXPECT_EQ(selected(), std::vector<int>{1});
}

TEST_F(ViewInputTest, TheLevelBoxTogglesALevelInSequentialFlow)
{
    add({"top|a"});
    ASSERT_TRUE(trigger->set_trigger_level_count(2));
    view->resizeEvent(nullptr);
    ASSERT_TRUE(manager->is_sequential_mode());
    QRect cell;
    int row = -1;
    int column = -1;
    // Row 2 of the header in column 13 belongs to level 1, the second of the two levels.
    ASSERT_TRUE(view->hit_test(in_cell(2, 13), &row, &column, &cell));
    QRect target = cell.adjusted(2, 2, -2, -2);
    // Called with no painter, for the sake of the rectangle: its centre then serves as the point
    // to press.
    view->paint_level_header(1, target, nullptr, true, true, false);
    ASSERT_TRUE(target.isValid());
    EXPECT_TRUE(view->hit_cell_target(2, 13, target.center(), cell));
    // One pixel from the cell's edge is still in the cell but outside the box.
    EXPECT_FALSE(view->hit_cell_target(2, 13, QPoint(cell.left() + 1, cell.center().y()), cell));

    const bool enabled = manager->is_pattern_enabled(1);
    // Row 0 is selected to show that a successful toggle clears the selection.
    select({0});
    click(target.center());
    EXPECT_NE(manager->is_pattern_enabled(1), enabled);
    EXPECT_TRUE(selected().empty());
    undo();
    EXPECT_EQ(manager->is_pattern_enabled(1), enabled);

    // Outside the box nothing changes; state-based flow has no level boxes to press.
    click(QPoint(cell.left() + 1, cell.center().y()));
    EXPECT_EQ(manager->is_pattern_enabled(1), enabled);
    ASSERT_TRUE(trigger->set_state_based_flow(true));
    // The same point that toggled the level before; only the kind of flow is different.
    click(target.center());
    EXPECT_EQ(manager->is_pattern_enabled(1), enabled);
}

TEST_F(ViewInputTest, EditorsOpenWhereTheIBeamShows)
{
    add_bus();
    // A bus pattern cell of a trigger-enabled bus at an enabled level.
    hover(in_cell(4, 12));
    EXPECT_EQ(view->get_cursor_kind(), KARV_VIEW::CURSOR_IBEAM);
    click(in_cell(4, 12));
    ASSERT_NE(view->m_edit, nullptr);
    EXPECT_EQ(view->m_edit->text(), view->m_edit->get_initial_text());
    // Deleting the editor must also clear the view's pointer to it, which the next line checks.
    delete view->m_edit;
    ASSERT_EQ(view->m_edit, nullptr);

    // A leaf's condition cell is no editor.
    hover(in_cell(5, 12));
    EXPECT_EQ(view->get_cursor_kind(), KARV_VIEW::CURSOR_ARROW);
    click(in_cell(5, 12));
    EXPECT_EQ(view->m_edit, nullptr);

    // A comparison level with the bus's comparison on opens the comparison editor.
    ASSERT_TRUE(trigger->set_comparison_trigger_enabled(1, 1, true, true));
    // Both are needed for the comparison editor: the bus's comparison at level 1 and the level's
    // box showing a comparison.
    show_level_as_comparison(1);
    click(in_cell(4, 13));
    EXPECT_EQ(view->m_edit, nullptr);
    ASSERT_NE(view->m_comparison_edit, nullptr);
    delete view->m_comparison_edit;
    // Unlike m_edit, this pointer is cleared by hand, so that the view does not keep the address
    // of a deleted editor.
    view->m_comparison_edit = nullptr;

    // The level name: only outside sequential flow.
    hover(in_cell(1, 12));
    EXPECT_EQ(view->get_cursor_kind(), KARV_VIEW::CURSOR_ARROW);
    // The same cell had the arrow before the switch, so the flow alone makes the name editable.
    ASSERT_TRUE(trigger->set_state_based_flow(true));
    view->resizeEvent(nullptr);
    hover(in_cell(1, 12));
    EXPECT_EQ(view->get_cursor_kind(), KARV_VIEW::CURSOR_IBEAM);
    click(in_cell(1, 12));
    ASSERT_NE(view->m_edit, nullptr);
    EXPECT_EQ(view->m_edit->get_initial_text(), QString::fromLocal8Bit(manager->get_trigger_level_name(0)));
    delete view->m_edit;

    // Under a lock mode the pattern is not editable.
    manager->set_lock_mode(KARV_LOCK_MODE_TRIGGER, false);
    hover(in_cell(1, 12));
    EXPECT_EQ(view->get_cursor_kind(), KARV_VIEW::CURSOR_ARROW);
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
}

TEST_F(ViewInputTest, AnAliasPressSetsTheEditTargetNode)
{
    add({"top|a", "top|b", "top|c"});
    // Row 0 is selected and node 2 pressed: the alias column must clear the selection and not pick
    // the pressed row.
    select({0});
    hover(in_cell(5, 1));
    EXPECT_EQ(view->get_cursor_kind(), KARV_VIEW::CURSOR_IBEAM);
    click(in_cell(5, 1));
    EXPECT_EQ(view->m_edit_target_node, 2);
    EXPECT_TRUE(selected().empty());
}

TEST_F(ViewInputTest, AColumnBorderDragResizesTheColumn)
{
    add({"top|a"});
    QRect name;
    ASSERT_TRUE(view->get_cell_rect(1, 2, &name));
    const int before = view->get_column_width(2);
    // One pixel inside the right edge, where a press takes the border and not the cell.
    const QPoint border(name.right() - 1, name.center().y());
    hover(border);
    EXPECT_EQ(view->get_cursor_kind(), KARV_VIEW::CURSOR_SPLIT);
    EXPECT_EQ(view->m_resize_column, 2);
    send(view, QEvent::MouseButtonPress, border, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A move has no button of its own; the held left button appears only in the set of buttons,
    // and that makes it a drag.
    send(view, QEvent::MouseMove, border + QPoint(40, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    send(view, QEvent::MouseButtonRelease, border + QPoint(40, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The border is grabbed slightly off its exact position, hence the tolerance of 2 pixels.
    EXPECT_NEAR(view->get_column_width(2), before + 40, 2);
    hover(in_cell(3, 0));
    // Leaving the border must reset the column, or a later press elsewhere could start resizing
    // it.
    EXPECT_EQ(view->m_resize_column, -1);

    // The left border of the Data Enable column (3 and 4 never show) is the name column's.
    QRect data;
    ASSERT_TRUE(view->get_cell_rect(1, 5, &data));
    // Columns 3 and 4 have no width, so the border left of column 5 is the visible end of column
    // 2.
    hover(QPoint(data.left() + 1, data.center().y()));
    EXPECT_EQ(view->m_resize_column, 2);
}

namespace {
// A grid whose drag ends at once as the test says, as a drag released in place would.
class DRAG_VIEW : public KARV_VIEW {
public:
    using KARV_VIEW::KARV_VIEW;
    // Stands in for the drag's own event loop: it notes what was offered, counts the call and
    // returns the result set by the test.
    Qt::DropAction exec_node_drag(QDrag* drag, Qt::DropActions actions) override
    {
        offered = actions;
        ++drags;
        // Deleted later and not at once, as the caller may still use the drag after this returns.
        drag->deleteLater();
        if (moved) {
            // Marks the pointer as having moved over the grid, which tells a real drag from a
            // click on a selected row.
            m_drag_moved = true;
        }
        return result;
    }
    // What the last drag offered, what it is to return, whether it counts as moved, and how many
    // were started.
    Qt::DropActions offered;
    Qt::DropAction result = Qt::IgnoreAction;
    bool moved = false;
    int drags = 0;
};
}  // namespace

TEST_F(ViewInputTest, APressOnASelectedRowDragsAndOtherwiseCountsAsAClick)
{
    add({"top|a", "top|b", "top|c"});
    // A second grid on the same manager. The selection is kept by the manager, so select() and
    // selected() work for this grid too.
    DRAG_VIEW grid(nullptr, manager);
    grid.resize(1400, 600);
    grid.resizeEvent(nullptr);
    QRect cell;
    ASSERT_TRUE(grid.get_cell_rect(4, 0, &cell));
    const QPoint row1 = cell.center();
    select({0, 1});
    // A press alone: the drag starts and ends inside it, so the selection is settled without a
    // release event.
    send(&grid, QEvent::MouseButtonPress, row1, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(grid.drags, 1);
    EXPECT_EQ(grid.offered, Qt::DropActions(Qt::MoveAction)) << "setup mode moves only";
    EXPECT_EQ(selected(), std::vector<int>{1}) << "released in place: only the row";
    EXPECT_EQ(grid.m_drop_row, -1);

    // A drag that moved over the grid and was dropped elsewhere keeps the selection.
    select({0, 1});
    // Same press and same ignored result as before; only the movement differs, and it keeps both
    // rows selected.
    grid.moved = true;
    send(&grid, QEvent::MouseButtonPress, row1, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1}));
    grid.moved = false;

    // An unselected row is no drag.
    send(&grid, QEvent::MouseButtonPress, row1 + QPoint(0, cell.height()), Qt::LeftButton, Qt::LeftButton,
         Qt::NoModifier);
    EXPECT_EQ(grid.drags, 2);
    EXPECT_EQ(selected(), std::vector<int>{2});

    // Ctrl on a selected row released in place toggles it.
    select({0, 1});
    send(&grid, QEvent::MouseButtonPress, row1, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    // Without Ctrl this would leave only row 1; with it row 1 is taken out and row 0 stays.
    EXPECT_EQ(selected(), std::vector<int>{0});
    send(&grid, QEvent::MouseButtonRelease, row1, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
}

TEST_F(ViewInputTest, DragScrollStepsGrowIntoTheBand)
{
    // Enough rows that the list cannot fit in the window, so the vertical scroll bar shows.
    for (int i = 0; i < 200; ++i) {
        const QByteArray name = "top|n" + QByteArray::number(i);
        ASSERT_TRUE(trigger->insert_node(name.constData(), WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    }
    give_focus();
    view->resizeEvent(nullptr);
    QScrollBar* bar = view->m_vscroll;
    ASSERT_FALSE(bar->isHidden());
    // Away from both ends, so that a step up or down is not cut short.
    bar->setValue(50);
    const int height = view->height();
    const int bottom = view->rect().bottom() - 31;  // the inner bottom while the bar can go down
    struct CASE {
        const char* what;
        int y;
        int step;
    };
    // The step grows with the distance into the band: 1 at the inner edge, 4 at 31 pixels.
    const CASE cases[] = {
        {"inside", height / 2, 0},
        {"at the inner edge", bottom, 1},
        {"31 px into the band", bottom + 31, 4},
    };
    for (const CASE& c : cases) {
        bar->setValue(50);
        // 7 is a marker: scrolling has to reset the drop row to -1, since other rows now lie under
        // the pointer, and without scrolling it must survive.
        view->m_drop_row = 7;
        // on_drag_scroll() takes no position, so the real pointer has to be put where the case
        // wants it.
        QCursor::setPos(view->mapToGlobal(QPoint(200, c.y)));
        view->on_drag_scroll();
        EXPECT_EQ(bar->value(), 50 + c.step) << c.what;
        EXPECT_EQ(view->m_drop_row, c.step == 0 ? 7 : -1) << c.what;
    }
    // Upwards by the same rule: the inner top lies below the header rows, the level header
    // and the band.
    const int top = 23 + view->get_row_height(1) + 20 + 31;
    // The limits differ from those below: the inner top itself does not scroll yet, one pixel
    // above it does, and 32 pixels above it the band has ended and nothing scrolls.
    const CASE up[] = {
        {"below the inner top", top, 0},
        {"just above the inner top", top - 1, 1},
        {"31 px into the upper band", top - 31, 4},
        {"above the band", top - 32, 0},
    };
    for (const CASE& c : up) {
        bar->setValue(50);
        QCursor::setPos(view->mapToGlobal(QPoint(200, c.y)));
        view->on_drag_scroll();
        // The steps are the same sizes, taken away from 50.
        EXPECT_EQ(bar->value(), 50 - c.step) << c.what;
    }
}

TEST_F(ViewInputTest, TheWheelAndTheNavigationKeysGoToTheScrollBars)
{
    for (int i = 0; i < 200; ++i) {
        const QByteArray name = "top|n" + QByteArray::number(i);
        ASSERT_TRUE(trigger->insert_node(name.constData(), WEND_STYPE_REGISTERED, WEND_TAP_PRE_SYNTHESIS, true));
    }
    give_focus();
    QScrollBar* v = view->m_vscroll;
    QScrollBar* h = view->m_hscroll;
    // No capture is loaded, so the horizontal bar is given a range by hand; otherwise its value
    // could not move.
    h->setRange(0, 1000);
    h->setValue(500);
    v->setValue(20);

    wheel(view, Qt::NoModifier, false);
    EXPECT_EQ(v->value(), 20) << "a wheel event of no window system is dropped";
    wheel(view, Qt::NoModifier, true);
    // Only the direction is fixed, as the distance depends on the scroll bar's step.
    EXPECT_GT(v->value(), 20);
    EXPECT_EQ(h->value(), 500);
    wheel(view, Qt::ControlModifier, true);
    EXPECT_NE(h->value(), 500) << "Ctrl turns the waveforms";

    struct CASE {
        int key;
        Qt::KeyboardModifiers modifiers;
        int v_after;
        int h_after;
    };
    // Both bars are checked in each case. Home and End move the vertical bar to its ends, and with
    // Ctrl the horizontal one, while the other bar has to keep its 20 or 500.
    const CASE cases[] = {
        {Qt::Key_Down, Qt::NoModifier, 21, 500},
        {Qt::Key_Up, Qt::NoModifier, 19, 500},
        {Qt::Key_Home, Qt::NoModifier, 0, 500},
        {Qt::Key_Home, Qt::ControlModifier, 20, 0},
        {Qt::Key_End, Qt::ControlModifier, 20, 1000},
        {Qt::Key_End, Qt::NoModifier, v->maximum(), 500},
    };
    v->setValue(20);
    h->setValue(500);
    key(Qt::Key_Right);
    EXPECT_NE(h->value(), 500);
    EXPECT_EQ(v->value(), 20);
    for (const CASE& c : cases) {
        // Put back before each key, so the expected values do not add up from case to case.
        v->setValue(20);
        h->setValue(500);
        key(c.key, c.modifiers);
        EXPECT_EQ(v->value(), c.v_after) << c.key << " " << c.modifiers;
        EXPECT_EQ(h->value(), c.h_after) << c.key << " " << c.modifiers;
    }
}

TEST_F(ViewInputTest, AWheelTurnCommitsTheOpenEditor)
{
    add({"top|a"});
    // The editor takes the keyboard focus, which it can get only in an active window.
    give_focus();
    hover(in_cell(3, 1));
    click(in_cell(3, 1));
    // The alias editor opens through the node commands; opened here as they open it.
    auto* edit = new KARV_EDIT(view, manager, 0, 1);
    // The view has to know the editor through this pointer, as that is how the wheel turn finds
    // one to close.
    view->m_edit = edit;
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    edit->setText(QStringLiteral("alpha"));
    // A single row needs no scroll bar, so one is given a range and shown for the wheel to act on.
    view->m_vscroll->setRange(0, 10);
    view->m_vscroll->show();
    wheel(view, Qt::NoModifier, true);
    // Closing the editor may finish through posted events, so they run before the pointer and the
    // alias are checked.
    QApplication::processEvents();
    EXPECT_EQ(view->m_edit, nullptr);
    QString alias;
    manager->get_node_alias(0, &alias);
    // The text must have been stored and not dropped with the editor.
    EXPECT_EQ(alias, QStringLiteral("alpha"));
}

TEST_F(ViewInputTest, ADoubleClickBelowTheRowsAddsNodesOutsideTheMainWindow)
{
    add({"top|a"});
    QAction* insert = manager->get_action(MALQ_ACTION_NODE_INSERT, QVariant());
    ASSERT_NE(insert, nullptr);
    // Enabled by hand, so that the count depends on where the double click falls and not on the
    // action's own state.
    insert->setEnabled(true);
    int triggered = 0;
    QObject::connect(insert, &QAction::triggered, [&triggered] { ++triggered; });
    // The view is 600 high and holds one node, so y = 590 lies below the last row.
    send(view, QEvent::MouseButtonDblClick, QPoint(300, 590), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(triggered, 1);
    send(view, QEvent::MouseButtonDblClick, in_cell(3, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(triggered, 1) << "on a row it is a press";

    // The old frame goes before the new one is made. The manager and actions fetched from it must
    // not be used afterwards, so they are fetched again below.
    frame.reset();
    frame = std::make_unique<KARV_FRAME_WND>(nullptr, RILT_FW_STATE_MAIN_WINDOW);
    manager = frame->get_tx_manager();
    open_new_session(manager);
    // Stored before on_update() below is called, so the value is in place when the layout handles
    // that hint; index 1 is the setup tab.
    manager->get_tx_instance()->set_position_data("active tab", 1);
    frame->get_layout_widget()->on_update(nullptr, 0x10000040);
    KARV_VIEW* main_view = frame->get_layout_widget()->get_view();
    main_view->resize(1400, 600);
    QAction* main_insert = manager->get_action(MALQ_ACTION_NODE_INSERT, QVariant());
    ASSERT_NE(main_insert, nullptr);
    main_insert->setEnabled(true);
    int main_triggered = 0;
    QObject::connect(main_insert, &QAction::triggered, [&main_triggered] { ++main_triggered; });
    // The same double click at the same place as before, with the action enabled too; only the
    // main window state differs, and nothing is inserted.
    send(main_view, QEvent::MouseButtonDblClick, QPoint(300, 590), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(main_triggered, 0);
}
