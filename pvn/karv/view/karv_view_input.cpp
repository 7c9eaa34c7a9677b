// Mouse and keyboard of the grid. The grid has no item widgets: a press is read by its row
// band and column and by the cursor the last move chose, then acts on the model through
// the manager, opens an in-place editor, or selects and drags rows.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/karv_tx_manager.h"
#include "malq_resources.h"
#include "nodes/karv_node.h"
#include "trigger/karv_comparison_edit.h"
#include "view/karv_edit.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"
#include "wend_tx_session.h"

namespace {
// Rows 0 to 2 are headers, so a node's index is its row less 3: row 5 holds node 2.
constexpr int k_node_row_base = 3;
constexpr int k_alias_column = 1;
constexpr int k_name_column = 2;
constexpr int k_first_condition_column = 9;
// A trigger level is its column less 12, so columns 12 to 21 are levels 0 to 9. The same
// subtraction turns condition columns 9 to 11 into levels -3 to -1.
constexpr int k_first_level_column = 12;
constexpr int k_last_level_column = 21;
constexpr int k_waveform_column = 23;
// The drag scroll's band at either end of the node rows.
constexpr int k_scroll_band = 31;
const char k_node_format[] = "KARV_NODE_CLIPBOARD_FORMAT";

// Covers the three columns before the first level too, so code that runs after this test must
// expect a level as low as -3.
bool is_condition_column(int column)
{
    return column >= k_first_condition_column && column <= k_last_level_column;
}

// Rows the drag scroll moves for a pointer d pixels into the band: faster towards the edge.
int drag_scroll_step(int d)
{
    // The cast drops the fraction, so the step grows in whole rows: d from 0 to 9 gives 1, d = 10
    // gives 2, d = 20 gives 3, and the far edge, d = 31, gives 4 (1.4 * 3.37 = 4.72).
    return static_cast<int>(std::pow(1.04, d) * 1.4);
}
}  // namespace

// Tells whether a point lies on the small active box inside a cell rather than just in the cell. A
// miss makes press_node_cell report the press as unused, and the press then selects the row. Cells
// without such a box give false.
bool KARV_VIEW::hit_cell_target(int row, int column, const QPoint& point, const QRect& cell)
{
    if (row > 2) {
        const int node = row - k_node_row_base;
        if (column == k_name_column) {
            // The box moves 30 pixels right for each level of depth: at depth 2 it starts 65
            // pixels from the cell's left edge. Both ends count, so it is 11 pixels wide and high.
            const int left = cell.left() + m_tx_manager->get_node_depth(node) * 30 + 5;
            const int y = cell.center().y();
            return point.x() >= left && point.x() <= left + 10 && point.y() >= y - 5 && point.y() <= y + 5;
        }
        if (column == 3 || (column >= 5 && column <= 8)) {
            const QPoint c = cell.center();
            // Reaches 6 pixels before the centre and 5 after it, which makes a square of 12 by 12
            // pixels.
            return point.x() >= c.x() - 6 && point.x() <= c.x() + 5 && point.y() >= c.y() - 6 &&
                   point.y() <= c.y() + 5;
        }
        return false;
    }
    if (row == 2 && column >= k_first_level_column && column <= k_last_level_column) {
        // The box the header painter draws, worked out on the cell's content rectangle.
        QRect box = cell.adjusted(2, 2, -2, -2);
        paint_level_header(column - k_first_level_column, box, nullptr, true, false, false);
        // QRect::contains also accepts points in a rectangle whose sides are swapped, so the
        // validity test is what makes a cell too small for the box count as a miss.
        return box.isValid() && box.contains(point);
    }
    return false;
}

// Decides whether one enable box of a node may be flipped. current_state is the state before the
// flip, so false means the press would switch the box on. Without a frame window only can_edit
// counts; with one, the lock mode comes first.
bool KARV_VIEW::can_toggle_enable(int node, bool data_column, bool current_state)
{
    if (m_frame_wnd == nullptr) {
        return can_edit();
    }
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    const int instance = m_tx_manager->get_current_instance_index();
    const bool power_up = session != nullptr && instance >= 0 && session->is_power_up_view(instance);
    // A power-up view is treated as trigger lock whatever the manager's own mode is, so its boxes
    // are refused below.
    const KARV_LOCK_MODE mode = power_up ? KARV_LOCK_MODE_TRIGGER : m_tx_manager->get_lock_mode(false);
    if (mode == KARV_LOCK_MODE_ALL) {
        return can_edit();
    }
    // Past this point only the incremental lock remains, where single nodes may change within the
    // room already allocated. Node -1 stands for no node and is refused.
    if (mode != KARV_LOCK_MODE_INCREMENTAL || node == -1) {
        return false;
    }
    KARV_NODE cursor(m_tx_manager, m_tx_manager->get_nodes(-1), node);
    // Under the incremental lock a pre-synthesis tap keeps its boxes as they are.
    if (cursor.get_tap_mode() == WEND_TAP_PRE_SYNTHESIS) {
        return false;
    }
    // Free means strictly more allocated than used: with 64 allocated and 64 used, nothing more
    // can be switched on.
    const bool data_free = m_tx_manager->get_data_nodes_allocated(-1) > m_tx_manager->get_data_nodes_used(-1);
    const bool trigger_free =
        m_tx_manager->get_trigger_nodes_allocated(-1) > m_tx_manager->get_trigger_nodes_used(-1);
    bool allowed = false;
    // Switching on needs a free place of the same kind. Switching off needs the node's other use
    // to be on already, or a free place of that other kind. With data and trigger both on, either
    // can go off even when everything is full; with data alone on, it can go off only while a
    // trigger place is free.
    if (data_column) {
        allowed = !current_state ? data_free : (cursor.is_trigger_enabled(nullptr, -4) || trigger_free);
    } else {
        allowed = !current_state ? trigger_free : (cursor.is_data_enabled(nullptr) || data_free);
    }
    return allowed && can_edit();
}

// Most press branches that acted on a cell end here, so a click that toggles or edits leaves no
// row selected behind it.
void KARV_VIEW::clear_selection_and_repaint()
{
    select_all_nodes(false);
    update();
}

// The kind is more than a shape: the next press and release read m_cursor_kind to decide what the
// button does. Change the cursor through this method, or the shape shown and the action taken
// drift apart.
void KARV_VIEW::set_cursor_kind(CURSOR_KIND kind)
{
    m_cursor_kind = kind;
    switch (kind) {
    case CURSOR_IBEAM: setCursor(Qt::IBeamCursor); break;
    case CURSOR_TIME_BAR: setCursor(Qt::SizeHorCursor); break;
    case CURSOR_SPLIT: setCursor(Qt::SplitHCursor); break;
    case CURSOR_HAND: setCursor(Qt::PointingHandCursor); break;
    case CURSOR_ZOOM_IN: setCursor(malq_get_cursor(MALQ_CURSOR_ZOOM_IN)); break;
    case CURSOR_ZOOM_OUT: setCursor(malq_get_cursor(MALQ_CURSOR_ZOOM_OUT)); break;
    default: setCursor(Qt::ArrowCursor); break;
    }
}

// The node must take part in the trigger at this level and the level's pattern must be on. A level
// with an advanced trigger stays closed unless its pattern is enabled as well. Both the move that
// shows the I-beam and the press that opens the editor ask here.
bool KARV_VIEW::can_edit_bus_pattern(int node, int column)
{
    const int level = column - k_first_level_column;
    KARV_NODE cursor(m_tx_manager, m_tx_manager->get_nodes(-1), node);
    return cursor.is_trigger_enabled(nullptr, level) && m_tx_manager->is_pattern_enabled(level) &&
           (!m_tx_manager->is_advanced_trigger(level, -1) ||
            m_tx_manager->is_advanced_trigger_pattern_enabled(level, -1)) &&
           can_edit();
}

// ---- press ----------------------------------------------------------------------------

void KARV_VIEW::mousePressEvent(QMouseEvent* event)
{
    // The flag stays set for the whole press, including a row drag, because drag_selected_nodes
    // returns only when the drag has ended.
    m_in_press = true;
    m_press_modifiers = event->modifiers();
    press(event);
    m_in_press = false;
}

void KARV_VIEW::press(QMouseEvent* event)
{
    m_press_pos = event->pos();
    m_press_pos_saved = event->pos();
    // The context menu has the right button.
    if (event->buttons() & Qt::RightButton) {
        // buttons() is the whole set held down, so a left press made while the right button is
        // down is dropped too.
        return;
    }
    int row = -1;
    int column = -1;
    QRect cell;
    if (!hit_test(event->pos(), &row, &column, &cell)) {
        clear_selection_and_repaint();
        return;
    }
    // On a column border the move resizes; the press only selects.
    if ((row == 1 || row == 2) && m_cursor_kind == CURSOR_SPLIT) {
        press_select(event, row, column);
        return;
    }
    if (is_condition_column(column)) {
        // False means the press found nothing to edit in the cell, so it falls back to selecting
        // the row.
        if (!press_condition_column(event, row, column, cell)) {
            press_select(event, row, column);
        }
        return;
    }
    if (column == k_waveform_column) {
        if (event->button() == Qt::LeftButton) {
            press_waveform(event, row);
        }
        clear_selection_and_repaint();
        return;
    }
    // Header presses stop here, so press_node_cell gets node rows only and its node index cannot
    // be negative.
    if (row < k_node_row_base) {
        clear_selection_and_repaint();
        return;
    }
    if (!press_node_cell(event->pos(), row, column, cell)) {
        press_select(event, row, column);
    }
}

// Returns true when the press is used up. Row 2 is used up even when nothing toggles, so a press
// there never selects; elsewhere only a left press under the I-beam is taken.
bool KARV_VIEW::press_condition_column(QMouseEvent* event, int row, int column, const QRect& cell)
{
    const int level = column - k_first_level_column;
    if (row == 2) {
        if (m_tx_manager->is_sequential_mode(-1) && !m_tx_manager->is_segmented_acquisition_trigger(level) &&
            hit_cell_target(row, column, event->pos(), cell) && can_edit()) {
            // The toggle sits between begin_action and end_action, and the views are told only
            // once the action is closed.
            m_tx_manager->begin_action(-1);
            m_tx_manager->toggle_pattern(level);
            m_tx_manager->end_action(KARV_CHECK_COMPILATION_POWER_UP, -1);
            m_tx_manager->update_all_views(nullptr, 0x20000001);
        }
        clear_selection_and_repaint();
        return true;
    }
    // The I-beam was set by the last move over an editable cell. The conditions are still tested
    // again below, because the model can change between the move and the press.
    if (m_cursor_kind != CURSOR_IBEAM || event->button() != Qt::LeftButton) {
        return false;
    }
    if (m_edit != nullptr) {
        // One editor at a time: the open one commits first.
        m_edit->clearFocus();
    }
    const int node = row - k_node_row_base;
    // Row 1 belongs to the level and not to a node, hence node -1 for the editor.
    if (row == 1 && column >= k_first_level_column) {
        if (!m_tx_manager->is_sequential_mode(-1) && can_edit_conditions(true)) {
            m_edit = new KARV_EDIT(this, m_tx_manager, -1, column);
        } else {
            set_cursor_kind(CURSOR_ARROW);
        }
    } else if (row >= k_node_row_base && is_group_head(node)) {
        if (can_edit_bus_pattern(node, column)) {
            // The comparison editor opens only if the level is a comparison and this node takes
            // part in it; other cells get the plain editor.
            if (is_level_comparison(level) && m_tx_manager->is_comparison_enabled(node, level, -1)) {
                m_comparison_edit = new KARV_COMPARISON_EDIT(this, m_tx_manager, node, column);
            } else {
                m_edit = new KARV_EDIT(this, m_tx_manager, node, column);
            }
        } else {
            // A refused cell loses its I-beam, so another press without a move in between selects
            // the row instead of trying again.
            set_cursor_kind(CURSOR_ARROW);
        }
    } else {
        set_cursor_kind(CURSOR_ARROW);
    }
    clear_selection_and_repaint();
    return true;
}

void KARV_VIEW::toggle_enable(int node, int column)
{
    KARV_NODE cursor(m_tx_manager, m_tx_manager->get_nodes(-1), node);
    m_tx_manager->begin_action(-1);
    switch (column) {
    case 5: cursor.toggle_data(); break;
    case 6: cursor.toggle_trigger(); break;
    case 7: cursor.toggle_storage(); break;
    // Stands for column 8: press_node_cell calls this for columns 5 to 8 only.
    default: cursor.toggle_transition(); break;
    }
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    m_tx_manager->update_all_views(nullptr, 0x20000005);
    clear_selection_and_repaint();
}

// Returns true when the cell used the press. For columns 5 to 8 it first works out whether the
// model allows the flip, then whether the pointer is on the box; if either fails, the caller
// selects the row.
bool KARV_VIEW::press_node_cell(const QPoint& pos, int row, int column, const QRect& cell)
{
    const int node = row - k_node_row_base;
    KARV_NODE cursor(m_tx_manager, m_tx_manager->get_nodes(-1), node);
    int level = 0;
    bool toggle = false;
    switch (column) {
    case k_alias_column:
        m_edit_target_node = node;
        open_editor(node, 1);
        clear_selection_and_repaint();
        return true;
    case k_name_column:
        // A node that toggle_expand refuses is treated like a press beside the box and gets
        // selected.
        if (hit_cell_target(row, column, pos, cell) && toggle_expand(node, true)) {
            update();
            clear_selection_and_repaint();
            return true;
        }
        return false;
    case 5:
        toggle = can_toggle_enable(node, true, cursor.is_data_enabled(nullptr));
        break;
    case 6:
        // A comparison member's trigger belongs to its comparison.
        toggle = !find_condition_level(node, &level, 0, m_tx_manager->get_last_trigger_level()) &&
                 can_toggle_enable(node, false, cursor.is_trigger_enabled(nullptr, -4));
        break;
    case 7:
        // The search starts at -3 here, the level of the first condition column, where the trigger
        // box above starts at level 0.
        toggle = !find_condition_level(node, &level, -3, 0) &&
                 can_toggle_enable(node, false, cursor.is_storage_enabled(nullptr));
        break;
    case 8:
        // This box skips can_toggle_enable, so neither the lock mode's node budget nor the tap
        // mode is asked. It needs the node's storage to be on already.
        toggle = can_edit() && !m_tx_manager->is_disable_storage_qualifier_enabled(-1) &&
                 cursor.is_storage_enabled(nullptr);
        break;
    default:
        return false;
    }
    if (!toggle || !hit_cell_target(row, column, pos, cell)) {
        return false;
    }
    toggle_enable(node, column);
    return true;
}

// A press on a row that is already selected must not clear the selection at once, since the user
// may be about to drag all of it. drag_selected_nodes takes over and sorts out a plain click
// afterwards. Ctrl keeps the other rows selected, and Shift skips both the drag and the clearing.
void KARV_VIEW::press_select(QMouseEvent* event, int row, int column)
{
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        const int node = row - k_node_row_base;
        if (row >= k_node_row_base && node < get_node_row_count() && m_tx_manager->get_node_selection_status(node)) {
            drag_selected_nodes(event->pos(), column, event->modifiers() & Qt::ControlModifier);
            return;
        }
        if (!(event->modifiers() & Qt::ControlModifier)) {
            select_all_nodes(false);
        }
    }
    select_at_point(event->pos());
}

Qt::DropAction KARV_VIEW::exec_node_drag(QDrag* drag, Qt::DropActions actions)
{
    return drag->exec(actions);
}

void KARV_VIEW::drag_selected_nodes(const QPoint& pos, int column, bool ctrl)
{
    // The rows travel as the list's selection, not in the data.
    auto* data = new QMimeData;
    data->setData(k_node_format, QByteArray());
    // These flags are judged after the drag returns, so leftovers of an earlier drag have to go
    // before it starts.
    m_drop_accepted = false;
    m_drag_moved = false;
    m_drag_left_on_origin = false;
    m_drag_origin_pending = true;
    // Qt owns the drag object and, through setMimeData, the data, so neither is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &KARV_VIEW::on_drag_scroll);
    // QDrag::exec keeps events running, so the timer fires ten times a second during the drag and
    // scrolls the grid.
    timer->start(100);
    const Qt::DropActions actions =
        m_tx_manager->is_data_mode(-1) ? Qt::CopyAction | Qt::MoveAction : Qt::DropActions(Qt::MoveAction);
    const Qt::DropAction result = exec_node_drag(drag, actions);
    // Deleting the timer stops it; left alive, it would go on scrolling after the drop.
    delete timer;
    m_drag_origin_pending = false;
    if (result != Qt::IgnoreAction) {
        return;
    }
    m_drop_row = -1;
    m_drop_before = false;
    // An ignored result alone does not prove a click: a drop may have been accepted through the
    // flag, or the rows may have been dragged and let go elsewhere. Only what remains is handled
    // as a click.
    if (m_drop_accepted || (m_drag_moved && !m_drag_left_on_origin)) {
        return;
    }
    if (ctrl) {
        // The other rows stay selected, as with a Ctrl press on a row that was not selected.
        select_at_point(pos);
        return;
    }
    // No drag after all: a click on a selected row, which may rename it.
    const int selected_before = count_selected_nodes();
    select_all_nodes(false);
    const int node = select_at_point(pos);
    // The index is checked against the row count before the manager is asked about it.
    if (node >= 0 && node < get_node_row_count() && m_tx_manager->get_node_selection_status(node) &&
        column == k_name_column && selected_before == 1 && m_tx_manager->get_frame_wnd() != nullptr &&
        !m_tx_manager->is_advanced_mode(nullptr) && !m_tx_manager->is_forgemill_generated()) {
        m_edit_target_node = node;
        on_node_rename();
    }
}

// Adds up the header height in pixels, the upper limit of the drag scroll's area. With a 20 pixel
// row 1, in setup mode and with several segments, it is 23 + 20 + 20 = 63.
int KARV_VIEW::drag_scroll_top()
{
    int top = !m_tx_manager->is_setup_mode() && get_row_height(1) > 0 && get_row_height(2) > 0 && m_timebar_count > 0
                  ? 38
                  : 23;
    top += get_row_height(1);
    const bool one_segment = m_tx_manager->is_data_mode(-1) && m_tx_manager->get_data_segment_size() == 1;
    // The whole && expression is the condition: the 20 pixels are left out only for a single
    // segment with row 1 shown.
    top += one_segment && get_row_height(1) > 0 ? 0 : 20;
    return top;
}

void KARV_VIEW::on_drag_scroll()
{
    if (m_vscroll->isHidden()) {
        return;
    }
    // A timer tick brings no mouse event, so the global pointer is mapped into the widget.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    const bool can_go_up = m_vscroll->value() > m_vscroll->minimum();
    const bool can_go_down = m_vscroll->value() < m_vscroll->maximum();
    const QRect area = rect();
    // A band exists only on a side that can still scroll. With a header of 63 the upper band
    // covers y 63 to 93: y = 90 is 4 pixels in and moves one row, y = 63 is 31 in and moves four.
    const int top = area.top() + drag_scroll_top() + (can_go_up ? k_scroll_band : 0);
    const int bottom = area.bottom() - (can_go_down ? k_scroll_band : 0);
    // The inner edges belong to the bands: one row per tick there.
    if (pointer.x() >= area.left() && pointer.x() <= area.right() && pointer.y() >= top && pointer.y() < bottom) {
        return;
    }
    const int y = pointer.y();
    if (can_go_up && y < top && y >= top - k_scroll_band) {
        m_vscroll->setValue(std::max(m_vscroll->minimum(), m_vscroll->value() - drag_scroll_step(top - y)));
    } else if (can_go_down && y >= bottom && y <= bottom + k_scroll_band) {
        m_vscroll->setValue(std::min(m_vscroll->maximum(), m_vscroll->value() + drag_scroll_step(y - bottom)));
    }
    // The rows may have moved under the pointer, so a drop row remembered from before could name
    // the wrong place.
    m_drop_row = -1;
    m_drop_before = false;
    save_scroll_position();
    update();
}

// ---- move, release, double click ----------------------------------------------------------

void KARV_VIEW::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    if (event->buttons() & Qt::LeftButton) {
        // A column resize or time-bar drag uses up the move. A rubber band does not, so the cursor
        // is still chosen below.
        if (move_gesture(event)) {
            return;
        }
    }
    int row = -1;
    int column = -1;
    QRect cell;
    if (!hit_test(pos, &row, &column, &cell)) {
        if (event->buttons() == Qt::NoButton) {
            m_resize_column = -1;
        }
        set_cursor_kind(CURSOR_ARROW);
        return;
    }
    const int depth = get_sample_depth();
    if (row == 0 && column == k_waveform_column && depth > 0) {
        set_cursor_kind(time_bar_cursor_at(pos));
        return;
    }
    // Borders are looked for only with no button down, so a drag under way cannot switch to
    // another column.
    if ((row == 1 || row == 2) && event->buttons() == Qt::NoButton) {
        int border = -1;
        // The grip is 3 pixels on either side of a border: in a cell from x 100 to 149, these are
        // 100 to 102 and 147 to 149.
        if (pos.x() < cell.left() + 3 && column > 0) {
            // The left border belongs to the shown column before this one.
            border = column - 1;
            // Hidden columns have no width and are stepped over: with 7 and 8 hidden, the left
            // border of column 9 resizes column 6.
            while (border > 0 && get_column_width(border) <= 0) {
                --border;
            }
        } else if (pos.x() > cell.right() - 3 && column < k_waveform_column) {
            border = column;
        }
        if (border >= 0) {
            m_resize_column = border;
            set_cursor_kind(CURSOR_SPLIT);
            return;
        }
    }
    if (event->buttons() == Qt::NoButton) {
        // Off the border the column is forgotten; otherwise the next left drag would still resize
        // it, since move_gesture looks only at this field.
        m_resize_column = -1;
    }
    const int node = row - k_node_row_base;
    CURSOR_KIND kind = CURSOR_ARROW;
    if (column == k_waveform_column && row > 0 && depth > 0) {
        // Shift is read on each move, so the cursor follows the key only once the mouse moves.
        kind = (event->modifiers() & Qt::ShiftModifier) ? CURSOR_ZOOM_OUT : CURSOR_ZOOM_IN;
    } else if (column == k_alias_column && row >= k_node_row_base) {
        kind = CURSOR_IBEAM;
    } else if (is_condition_column(column) && row >= k_node_row_base && is_group_head(node) &&
               !m_tx_manager->is_grandparent(node) && can_edit_bus_pattern(node, column)) {
        kind = CURSOR_IBEAM;
    } else if (row == 1 && column >= k_first_level_column && column <= k_last_level_column &&
               !m_tx_manager->is_sequential_mode(-1) && can_edit_conditions(true)) {
        kind = CURSOR_IBEAM;
    }
    set_cursor_kind(kind);
}

void KARV_VIEW::mouseReleaseEvent(QMouseEvent* event)
{
    // On a release, buttons() leaves out the button just let go, so this means the right button is
    // still down: the band is dropped unused.
    if (event->buttons() & Qt::RightButton) {
        m_rubber_band.hide();
        return;
    }
    release_gesture(event);
    if (m_frame_wnd != nullptr) {
        karv_frame_services(m_frame_wnd)->on_update_view_menu();
        karv_frame_services(m_frame_wnd)->on_update_edit_menu();
    }
}

void KARV_VIEW::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press, so without this call every second
    // quick click would be lost.
    mousePressEvent(event);
    // Below the last row the empty grid invites a double click to add nodes; the stand-alone
    // analyzer has no node finder to add them from.
    if (m_frame_wnd == nullptr || karv_frame_services(m_frame_wnd)->is_main_window() ||
        !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    int row = -1;
    int column = -1;
    QRect cell;
    if (hit_test(event->pos(), &row, &column, &cell)) {
        return;
    }
    if (QAction* action = m_tx_manager->get_action(MALQ_ACTION_NODE_INSERT, QVariant())) {
        action->activate(QAction::Trigger);
    }
}

// ---- wheel and keys -----------------------------------------------------------------------

void KARV_VIEW::wheelEvent(QWheelEvent* event)
{
    // A wheel turn a scroll bar did not take comes back here: only the window system's own.
    if (!event->spontaneous()) {
        // Handing the turn to the bar again would only bring it back here, without end.
        event->ignore();
        return;
    }
    QScrollBar* bar = (event->modifiers() & Qt::ControlModifier) ? m_hscroll : m_vscroll;
    // The bar takes a copy of its own, so the turn is not routed round the widgets again.
    QWheelEvent turn(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                     event->buttons(), event->modifiers(), event->phase(), event->inverted(), event->source());
    // Events start out accepted; clearing that first makes isAccepted below mean that the bar
    // really took the turn.
    turn.ignore();
    QApplication::sendEvent(bar, &turn);
    if (!turn.isAccepted()) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    if (m_edit != nullptr) {
        // The cell moves away under the editor: it commits.
        m_edit->clearFocus();
    }
}

void KARV_VIEW::keyPressEvent(QKeyEvent* event)
{
    // Keys an open editor leaves unused come up to this widget. Without the focus test, Delete in
    // an editor could remove nodes.
    if (!hasFocus()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        // The menu's own update check guards the key as well. After the switch the key still goes
        // to the base class, whether or not anything was deleted.
        if (on_update_edit_delete()) {
            on_edit_delete();
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The arrow keys scroll and leave the selection where it is.
        QApplication::sendEvent(m_vscroll, event);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        QApplication::sendEvent(m_hscroll, event);
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QApplication::sendEvent(ctrl ? m_hscroll : m_vscroll, event);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// ---- waveform gestures --------------------------------------------------------------------

void KARV_VIEW::press_waveform(QMouseEvent* event, int row)
{
    // The cursor chosen by the last move decides the gesture. On row 0 the hand adds a time bar
    // and the time-bar cursor picks one up; on lower rows a zoom cursor starts a rubber band.
    const QPoint pos = event->pos();
    if (row == 0) {
        if (m_cursor_kind == CURSOR_HAND) {
            const int sample = x_to_sample(pos, true);
            if (sample != -1) {
                // A new bar is saved at once, while a dragged one is saved when it is released.
                add_time_bar(sample);
                save_time_bars();
                update();
            }
        } else if (m_cursor_kind == CURSOR_TIME_BAR) {
            const int bar = time_bar_at_point(pos);
            if (bar != -1) {
                m_dragged_timebar = bar;
            }
            m_move_all_timebars = event->modifiers() & Qt::ShiftModifier;
        }
        return;
    }
    if (m_cursor_kind == CURSOR_ZOOM_IN || m_cursor_kind == CURSOR_ZOOM_OUT) {
        select_all_nodes(false);
        start_rubber_band(pos);
    }
}

// Returns true when the move belongs to a resize or a time bar. The resize comes first and rests
// on the column the last free move left in m_resize_column.
bool KARV_VIEW::move_gesture(QMouseEvent* event)
{
    update_rubber_band(event->pos());
    if (m_resize_column >= 0) {
        set_column_width(m_resize_column, event->pos().x(), false);
        update();
        return true;
    }
    if (m_dragged_timebar >= 0) {
        move_time_bar(event->pos(), true);
        update();
        return true;
    }
    return false;
}

void KARV_VIEW::release_gesture(QMouseEvent* event)
{
    // A held time bar ends here whatever the cursor shows, and its index is cleared only after
    // drop_time_bar has run.
    if (m_dragged_timebar >= 0) {
        drop_time_bar(event->pos());
        m_dragged_timebar = -1;
        save_time_bars();
        save_scroll_position();
        return;
    }
    const bool zoom_out_cursor = m_cursor_kind == CURSOR_ZOOM_OUT;
    if (m_cursor_kind == CURSOR_ZOOM_IN || zoom_out_cursor) {
        // The right button zooms out around the point of release; another button closes the band
        // that the press began.
        if (event->button() == Qt::RightButton) {
            QPoint anchor = event->pos();
            zoom_out(&anchor);
        } else {
            finish_rubber_band(false, zoom_out_cursor);
        }
        return;
    }
    if (m_rubber_band.isVisible() && event->button() == Qt::LeftButton) {
        finish_rubber_band(true, false);
    }
}

KARV_VIEW::CURSOR_KIND KARV_VIEW::time_bar_cursor_at(const QPoint& pos)
{
    return time_bar_at_point(pos) != -1 ? CURSOR_TIME_BAR : CURSOR_HAND;
}
