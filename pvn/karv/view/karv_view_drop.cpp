// Drag and drop on the grid: moving and copying the selected rows, and nodes dropped from
// the node finder or as text.
#include <QDragEnterEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <memory>

#include "core/karv_internal_error.h"
#include "core/karv_insert_batch.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "malq_data_transfer_manager.h"
#include "view/karv_view.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Marks a drag that this grid started. It is tested together with the drag source, because a
// format name alone could also come from another KARV_VIEW.
const char k_node_format[] = "KARV_NODE_CLIPBOARD_FORMAT";

// Another program's actions are outside input: Link is taken as Copy.
bool settle_foreign_action(QDropEvent* event)
{
    // A proposal of IgnoreAction is refused here, so a caller that gets true has a real drop
    // action set on the event and can read it back with dropAction().
    if (event->proposedAction() == Qt::IgnoreAction) {
        event->ignore();
        return false;
    }
    event->setDropAction(event->proposedAction() == Qt::LinkAction ? Qt::CopyAction : event->proposedAction());
    return true;
}
}  // namespace

bool KARV_VIEW::is_own_drag(const QDropEvent* event) const
{
    // The internal format carries no rows: only this grid's own drag means its selection.
    return event->source() == this && event->mimeData() != nullptr && event->mimeData()->hasFormat(k_node_format);
}

// Own drags return early, before the lock, instance and power-up tests, which apply to foreign
// drags alone. A false result leaves the event for dragEnterEvent to ignore.
bool KARV_VIEW::accept_drag_enter(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const bool own = is_own_drag(event);
    if (own) {
        KARV_ASSERT_TEXT(event->proposedAction() != Qt::IgnoreAction, "action != Qt::IgnoreAction");
        event->acceptProposedAction();
        return true;
    }
    if (data == nullptr ||
        !(data->hasFormat(MALQ_DATA_TRANSFER_MANAGER::instance_name_list_format()) || data->hasText())) {
        return false;
    }
    if (m_frame_wnd == nullptr || m_tx_manager->get_tx_instance() == nullptr ||
        m_tx_manager->get_lock_mode(false) != KARV_LOCK_MODE_ALL) {
        return false;
    }
    WEND_TX_SESSION* session = m_tx_manager->get_tx_session();
    // An empty grid skips this test: the power-up refusal applies once at least one node row
    // exists.
    if (get_node_row_count() > 0 && session != nullptr &&
        session->is_power_up_view(m_tx_manager->get_current_instance_index())) {
        return false;
    }
    if (!settle_foreign_action(event)) {
        return false;
    }
    event->accept();
    // The tab change happens as soon as the drag enters, before any drop. It comes after every
    // refusal, so a rejected drag leaves the stored tab as it was.
    if (!m_tx_manager->is_setup_mode()) {
        m_tx_manager->get_tx_instance()->set_position_data("active tab", 1);
        m_tx_manager->update_all_views(nullptr, 0x20000041);
    }
    return true;
}

void KARV_VIEW::dragEnterEvent(QDragEnterEvent* event)
{
    if (!accept_drag_enter(event)) {
        event->ignore();
    }
}

// Turns a position into a node index plus a side. hit_test counts three more rows above the first
// node, hence the "- 3". With a cell from y 40 to 59, y 45 means before this row, y 50 means after
// it, and y 55 means before the next one.
int KARV_VIEW::drop_row_at(const QPoint& pos, bool* before)
{
    *before = false;
    int row = -1;
    int column = -1;
    QRect cell;
    int result = -1;
    if (hit_test(pos, &row, &column, &cell)) {
        if (cell.bottom() - pos.y() < 6) {
            // The lower edge: the boundary above the next row.
            int next_row = -1;
            QRect next;
            // A point at most 5 pixels above the bottom, moved down by 8, lands at least 3 pixels
            // below the cell. If nothing is hit there, result stays -1 and the drop goes to the
            // end.
            if (hit_test(pos + QPoint(0, 8), &next_row, &column, &next)) {
                result = next_row - 3;
                *before = true;
            }
        } else {
            result = row - 3;
            *before = pos.y() - cell.top() < 7;
        }
    }
    // Here -1 stands for "no row found" and becomes the row count, one past the last node. Lower
    // values pass through, and dragMoveEvent refuses negative indexes.
    if (result != -1) {
        return result;
    }
    *before = false;
    return get_node_row_count();
}

void KARV_VIEW::dragMoveEvent(QDragMoveEvent* event)
{
    if (!is_own_drag(event)) {
        // The decision taken at enter stands; no drop position is shown.
        if (settle_foreign_action(event)) {
            event->accept();
        }
        return;
    }
    KARV_ASSERT_TEXT(event->proposedAction() != Qt::IgnoreAction, "action != Qt::IgnoreAction");
    m_drag_moved = true;
    // Done once per pending flag: the first move records the row where the drag began, which
    // dragLeaveEvent later compares with the row under the cursor.
    if (m_drag_origin_pending) {
        int row = -1;
        int column = -1;
        QRect cell;
        hit_test(event->pos(), &row, &column, &cell);
        m_drag_origin = row - 3;
        m_drag_origin_pending = false;
    }
    bool before = false;
    const int index = drop_row_at(event->pos(), &before);
    // Stored before the checks below. Each refusal therefore has to go through refuse(), which
    // takes the stored position back and repaints, so that no drop mark stays on a forbidden row.
    m_drop_row = index;
    m_drop_before = before;
    const int count = get_node_row_count();
    auto refuse = [this, event]() {
        event->ignore();
        m_drop_row = -1;
        m_drop_before = false;
        update();
    };
    if (index < 0) {
        refuse();
        return;
    }
    m_node = index;
    // Rows at or past the end are neither selected nor members.
    if ((index < count && m_tx_manager->get_node_selection_status(index)) ||
        m_tx_manager->is_invalid_index_for_drop(index, false)) {
        refuse();
        return;
    }
    // The index the dropped rows would take. After row 4 gives 5, and before row 5 gives 5 as
    // well, so both sides of one boundary get the same check. At the end of the list it reaches
    // count or more, where there is no member to test.
    const int landing = before ? index : index + 1;
    if (landing < count && is_member_node(landing)) {
        // Rows never land inside a plug-in bus: its members come from the plug-in.
        for (int head = m_tx_manager->get_parent_index(landing, 1); head >= 0;
             head = m_tx_manager->get_parent_index(head, 1)) {
            WEND_DATA_GROUP_DISPLAY_TYPE type = WEND_GTYPE_INVALID;
            if (m_tx_manager->get_node_group_display_type(head, &type) && type == WEND_GTYPE_PLUGIN) {
                refuse();
                return;
            }
        }
    }
    event->acceptProposedAction();
    m_drop_accepted = true;
    update();
}

void KARV_VIEW::dragLeaveEvent(QDragLeaveEvent*)
{
    int row = -1;
    int column = -1;
    QRect cell;
    // A leave event carries no position, so the current cursor position is mapped into the widget
    // instead.
    hit_test(mapFromGlobal(QCursor::pos()), &row, &column, &cell);
    m_drop_row = -1;
    m_drop_before = false;
    m_drag_left_on_origin = row - 3 == m_drag_origin;
    update();
}

// Inserts each whitespace-separated word as a node name. Runs of blanks and line ends count as one
// separator, so "a  b\nc\n" gives three names. Validity and untappable messages are handled once
// after the loop, not per name.
void KARV_VIEW::drop_text(const QString& text)
{
    const WEND_DATA_WIRE_TAP_MODE tap = m_tx_manager->is_incremental_compile() ? WEND_TAP_POST_FITTING
                                                                                : WEND_TAP_PRE_SYNTHESIS;
    WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_nodes(-1);
    int left_out = 0;
    // A local object, so the batch lasts until the function returns and also spans the validity
    // check and the messages below.
    KARV_INSERT_BATCH batch(m_tx_manager);
    const QStringList names = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (int i = 0; i < names.size(); ++i) {
        // The same node limit as the node finder's insertion.
        if (trigger != nullptr && trigger->get_node_count() >= KARV_MAX_NODES) {
            left_out = names.size() - i;
            break;
        }
        m_tx_manager->insert_node(names[i], tap);
    }
    m_tx_manager->check_node_validity(-1);
    m_tx_manager->show_untappable_msg(nullptr);
    if (left_out > 0) {
        m_tx_manager->report_nodes_left_out(left_out, names.size());
    }
}

void KARV_VIEW::dropEvent(QDropEvent* event)
{
    const int count = get_node_row_count();
    // dragMoveEvent stores the row count for a drop below the last row. From here on -1 stands for
    // that case, and the own-drag branches turn it back into count.
    if (m_drop_row >= count) {
        m_drop_row = -1;
        m_drop_before = false;
    }
    const bool own = is_own_drag(event);
    const QMimeData* data = event->mimeData();
    const bool node_list = data != nullptr && data->hasFormat(MALQ_DATA_TRANSFER_MANAGER::instance_name_list_format());
    const bool text = data != nullptr && data->hasText();
    if (own) {
        KARV_ASSERT_TEXT(event->proposedAction() == Qt::MoveAction || event->proposedAction() == Qt::CopyAction,
                         "action == Qt::MoveAction || action == Qt::CopyAction");
    } else if ((!node_list && !text) || !settle_foreign_action(event) || m_tx_manager->get_tx_instance() == nullptr) {
        event->ignore();
        end_drop();
        return;
    }
    const Qt::DropAction action = own ? event->proposedAction() : event->dropAction();
    KARV_ASSERT_TEXT(m_tx_manager->get_tx_instance() != nullptr, "return_value != NULL");
    // Everything up to end_action belongs to one action, whichever of the three sources supplies
    // the nodes. The refusal above returns before it is opened.
    m_tx_manager->begin_action(-1);
    // A node list wins over text when the data offers both.
    if (!own && node_list) {
        MALQ_DATA_TRANSFER_MANAGER* data_transfer_manager = MALQ_DATA_TRANSFER_MANAGER::get_instance();
        KARV_ASSERT_TEXT(data_transfer_manager != nullptr, "data_transfer_manager != NULL");
        const QVariant list = data_transfer_manager->get_instance_name_list_transfer_data(data);
        m_tx_manager->insert_nodes(list.value<MALQ_INSTANCE_NAME_LIST>());
    } else if (!own) {
        drop_text(data->text());
    } else {
        warn_plugin_member_nodes();
        // The index in front of which the rows go, counted before anything moves. After row 4 and
        // before row 5 both give 5; join tells the two apart.
        int target = m_drop_row + (m_drop_before ? 0 : 1);
        bool join = false;
        if (action == Qt::MoveAction) {
            if (m_drop_row == -1) {
                target = count;
            } else {
                // Below the last member of a group, the rows could belong to the group or follow
                // it. Dropping on the member's lower half joins the group; dropping before the
                // next row stays outside.
                join = !m_drop_before && m_tx_manager->is_last_group_member(m_drop_row);
            }
            m_tx_manager->move_selected_before_node(target, join);
            if (m_tx_manager->has_at_least_one_basic_or_trigger_level()) {
                m_tx_manager->update_all_views(nullptr, 0x10);
            }
        } else {
            if (m_drop_row == -1 && !m_drop_before) {
                target = count;
            } else {
                // A copy joins when the row at target is itself a group member, or when it was
                // dropped after the last member. The range tests keep both lookups inside the
                // list, since target may equal count.
                join = (target < count && m_tx_manager->is_group_member(target)) ||
                       (!m_drop_before && target - 1 >= 0 && target - 1 < count &&
                        m_tx_manager->is_last_group_member(target - 1));
            }
            m_tx_manager->copy_selected_before_node(target, join);
        }
    }
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    event->setDropAction(action);
    event->accept();
    end_drop();
}

// Runs for completed and for refused drops alike: the position is forgotten, the selection cleared
// and listeners told. The selected rows must therefore have been used before this call.
void KARV_VIEW::end_drop()
{
    m_drop_row = -1;
    m_drop_before = false;
    select_all_nodes(false);
    emit m_tx_manager->updated(nullptr, 0x20000007);
}
