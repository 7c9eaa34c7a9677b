// Mouse, keyboard and drag and drop on the canvas: selecting, moving, connecting and
// disconnecting objects, the keys and the wheel, drops of the selection, of node rows and
// of object-library items, the automatic width adapters and scrolling to an object.
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWheelEvent>

#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_operator_widget.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "wend_data_node_types.h"

namespace {
const char NODE_FORMAT[] = "KARV_NODE_CLIPBOARD_FORMAT";
// wheelEvent keeps the zoom level from this value up to MAX_ZOOM, both included.
const int MIN_ZOOM = 1;
const int MAX_ZOOM = 40;
const int WHEEL_STEP = 30;
// Vertical distance between the top-level objects made from node rows: three of them start at y 0,
// 30 and 60.
const int NODE_SPACING = 30;

int param(const KARV_OBJECT* object, int id)
{
    return object->m_property.get_parameter(id);
}

bool selected(const KARV_OBJECT* object)
{
    return param(object, KARV_INT_SELECTED) == 1;
}

bool expanded(const KARV_OBJECT* object)
{
    return param(object, KARV_INT_EXPANDED) == 1;
}

const KARV_KIND_INFO& kind_of(const KARV_OBJECT* object)
{
    return karv_kind_info(object->get_kind());
}

bool has_free_input(const KARV_OBJECT* object)
{
    return object->m_inputs.size() < kind_of(object).inputs;
}

// The walk starts at the parent of other, so an object is not its own ancestor. The connecting
// drag relies on this test to keep an object from becoming an input of something beneath it.
bool is_ancestor_of(const KARV_OBJECT* object, const KARV_OBJECT* other)
{
    for (const KARV_OBJECT* a = other->m_parent; a; a = a->m_parent) {
        if (a == object) {
            return true;
        }
    }
    return false;
}

// Input pin numbers of a kind: two pins for two inputs, else the middle one.
QList<int> pins_of(const KARV_OBJECT* object)
{
    return kind_of(object).inputs == 2 ? QList<int>{1, 3} : QList<int>{2};
}

// The anchor pin and the stack count of the layout of an object's inputs.
void stack_of(const KARV_OBJECT* object, int* anchor, int* stacked)
{
    const int n = object->m_inputs.size();
    *anchor = 2;
    *stacked = n;
    // With two input pins, an empty first port puts the anchor at pin 3 and a lone input otherwise
    // puts it at pin 1. Two inputs keep the middle anchor, 2, unless the first port is marked
    // empty. Kinds without two pins keep anchor 2 and their full input count.
    if (kind_of(object).inputs == 2) {
        if (param(object, KARV_INT_FIRST_PORT_EMPTY) == 1) {
            *anchor = 3;
        } else if (n == 1) {
            *anchor = 1;
        }
        if (n > 2) {
            *stacked = 2;
        }
    }
}

// A moved input stays with its parent while it lies within the band of the parent's inputs.
bool stays_in_input_band(KARV_OBJECT* input, KARV_OBJECT* parent)
{
    // The band is centred on the anchor pin, and the input has to overlap it rather than lie
    // inside it. Take an expanded parent with two inputs 40 high, one of them dragged: 40 + 80 for
    // the dragged one, then 40 + 10, gives 170. Half is 85, and with the margin of 20 the band
    // reaches 105 above and below the pin.
    int anchor = 2;
    int stacked = 0;
    stack_of(parent, &anchor, &stacked);
    int height = 0;
    int dragged = 0;
    for (int i = 0; i < stacked && i < parent->m_inputs.size(); ++i) {
        KARV_OBJECT* other = parent->m_inputs.at(i);
        if (expanded(parent)) {
            height += other->get_height() + (i > 0 ? 10 : 0);
        }
        // A dragged input adds twice its height on top of its own share, which leaves it room to
        // be moved past its neighbours without being disconnected. Under a collapsed parent the
        // dragged inputs alone make up the height.
        if (other->m_dragged) {
            height += 2 * other->get_height() + (dragged > 0 ? 20 : 0);
            ++dragged;
        }
    }
    QPoint pin;
    const int y = parent->get_input_pin_point(pin, anchor).y();
    const int half = static_cast<int>(height * 0.5);
    return param(input, KARV_INT_TOP) <= y + half + 20 && input->get_bottom() >= y - half - 20;
}
}  // namespace

// ------------------------------------------------------------------------------------
// Tree operations

bool KARV_OBJECT::hits_input_pin(KARV_OBJECT* target)
{
    // Hidden targets, kinds without an input signal, sources without an output signal and targets
    // with all inputs taken are refused before any geometry is worked out.
    const KARV_KIND_INFO& info = kind_of(target);
    if (target->is_hidden() || info.input_signal == KARV_SIGNAL_NONE || kind_of(this).output_signal == KARV_SIGNAL_NONE ||
        !has_free_input(target)) {
        return false;
    }
    QRect output;
    get_output_pin_rect(output);
    const int left = param(target, KARV_INT_LEFT);
    // The catch area of a pin ends at the target's left edge and is wider once the target has
    // inputs. With the edge at x 200 it starts at 182 for an empty target and at 173 for one with
    // inputs; vertically it covers 5 units either side of the pin.
    const int widen = target->m_inputs.isEmpty() ? 0 : 9;
    for (int pin : pins_of(target)) {
        QPoint point;
        const int y = target->get_input_pin_point(point, pin).y();
        if (output.intersects(QRect(QPoint(left - 18 - widen, y - 5), QPoint(left, y + 5)))) {
            return true;
        }
    }
    return false;
}

// Puts an object between target and source when one side carries a bus and the other a bit;
// matching signals change nothing. The result is the Bus that the caller may pass back for the
// next source of the same target, or null when there is none to share.
KARV_OBJECT* KARV_OBJECT_WIDGET::insert_width_adapter(KARV_OBJECT* target, KARV_OBJECT* source, KARV_OBJECT* adapter)
{
    const KARV_KIND_INFO& taken = kind_of(target);
    const KARV_SIGNAL_TYPE given = kind_of(source).output_signal;
    if (given == KARV_SIGNAL_BUS && taken.input_signal == KARV_SIGNAL_BIT) {
        KARV_OBJECT* reduction = make_object(QPoint(0, 0));
        reduction->set_expanded(true);
        reduction->set_type(KARV_TYPE_REDUCTION);
        reduction->m_property.set_int_value(KARV_INT_REDUCTION, 1, KARV_PROPERTY_CURRENT);
        // The source leaves the target before the reduction joins it, so the input it occupied is
        // free for the reduction.
        target->detach(source);
        target->attach_child(reduction, true);
        if (!reduction->attach_child(source, true)) {
            drop_empty_adapter(reduction);
        }
        assign_default_names();
        return adapter;
    }
    // A target whose kind has KARV_MAX as its input limit gets no Bus here, and the bits stay
    // connected to it directly.
    if (given == KARV_SIGNAL_BIT && taken.input_signal == KARV_SIGNAL_BUS && taken.inputs != KARV_MAX) {
        // Several bits connected to one object at once are gathered by one Bus.
        if (!adapter) {
            adapter = make_object(QPoint(0, 0));
            adapter->set_expanded(true);
            adapter->set_type(KARV_TYPE_BUS);
            target->attach_child(adapter, true);
        }
        target->detach(source);
        // When the Bus refuses the source and is deleted for being empty, the pointer is cleared
        // so that the caller does not pass a deleted object back in. A Bus that already gathered
        // earlier bits survives the refusal.
        if (!adapter->attach_child(source, true) && drop_empty_adapter(adapter)) {
            adapter = nullptr;
        }
        assign_default_names();
    }
    return adapter;
}

// Returns true when the adapter was deleted, after which the caller's pointer is no longer valid.
bool KARV_OBJECT_WIDGET::drop_empty_adapter(KARV_OBJECT* adapter)
{
    // The source would nest too deep behind the adapter: it stays unconnected, and an
    // adapter with nothing to adapt goes.
    if (!adapter->m_inputs.isEmpty()) {
        return false;
    }
    // The list has to give up the pointer before the object is deleted, since the event handlers
    // walk m_objects and use each entry.
    m_objects->removeOne(adapter);
    delete adapter;
    return true;
}

// ------------------------------------------------------------------------------------
// Mouse

void KARV_OBJECT_WIDGET::mousePressEvent(QMouseEvent* event)
{
    m_press_position = event->pos();
    const QPoint p = to_model(event->pos());
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        KARV_OBJECT* object = find_object_at(p);
        // A right press on a selected object keeps the whole selection; on any other object it
        // selects that one alone, and on empty canvas it passes null.
        if (!object || !selected(object)) {
            select_only(object);
        }
        update();
        QWidget::mousePressEvent(event);
        return;
    }
    // Cleared at the start of a press, then set by whatever edits the level; mouseReleaseEvent
    // saves a snapshot if it finds the flag set.
    m_changed = false;
    if ((event->buttons() & Qt::MiddleButton) || (event->modifiers() & Qt::AltModifier)) {
        set_pointer_shape(Qt::OpenHandCursor);
    }
    if (!m_objects || is_read_only()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    KARV_OBJECT* object = find_object_at(p);
    // With the arrow pointer, a press on an object either toggles its expand box or starts a
    // drag-and-drop operation. The other pointer shapes go on to the code below, where the objects
    // are moved or connected directly by mouseMoveEvent.
    if (object && m_pointer_shape == Qt::ArrowCursor) {
        QRect box;
        object->get_expand_box_rect(box);
        if (box.contains(p)) {
            object->set_expanded(!expanded(object));
            m_changed = true;
            update_scroll_ranges();
        } else {
            if (!selected(object)) {
                if (control || shift) {
                    object->set_selected(true, false, false);
                    update();
                } else {
                    select_only(object);
                }
            }
            start_selection_drag(p);
        }
        QWidget::mousePressEvent(event);
        return;
    }
    // Records the selection as it stood at the press, before select_only below can change it.
    for (KARV_OBJECT* each : *m_objects) {
        each->m_press_selected = selected(each);
    }
    // The top left corner stays at the press point while moves shift the bottom right one, which
    // lets the release compare the two to recognise a plain click.
    m_band = QRect(p, p);
    if (!object) {
        if (!shift) {
            select_only(nullptr);
        }
        update();
    } else if (!selected(object)) {
        select_only(object);
    }
    if (object || m_pointer_shape == Qt::OpenHandCursor) {
        m_dragging = true;
        for (KARV_OBJECT* each : *m_objects) {
            // A press on an object takes the visible selected objects along. With the open hand on
            // empty canvas object is null, so the visible objects are all taken.
            if (each->is_hidden() || (object && !selected(each))) {
                continue;
            }
            // The open hand starts the drag at the root of each object's tree, while the size-all
            // pointer starts it at the object itself. The cross pointer just marks the objects,
            // because connecting them does not drag them to a new position.
            if (m_pointer_shape == Qt::OpenHandCursor) {
                each->get_root()->start_drag(p);
                each->m_dragged = true;
            } else if (m_pointer_shape == Qt::SizeAllCursor) {
                each->start_drag(p);
            } else if (m_pointer_shape == Qt::CrossCursor) {
                each->m_dragged = true;
            }
        }
    }
    QWidget::mousePressEvent(event);
}

// Prepares both outcomes of the drag before it starts. The backup becomes a clone of the level
// without the selected objects, which is what a move leaves behind, while m_objects keeps
// everything until a drop replaces it. Cancelling therefore needs no restoring of the level.
void KARV_OBJECT_WIDGET::start_selection_drag(const QPoint& p)
{
    delete_objects(m_drag_backup);
    clone_objects(m_drag_backup, *m_objects);
    delete_selected_objects(&m_drag_backup);
    copy_selected_objects(&p);
    // Running the drag blocks until it ends, and this canvas's drag events arrive meanwhile. The
    // flag tells evaluate_drag that the backup is current; it is reset afterwards, also when the
    // drag is cancelled.
    m_dragging = true;
    // evaluate_drag recognises this drag by its source widget and the filled clipboard, so the
    // mime data carries no objects.
    auto* data = new QMimeData;
    data->setData(QString(), QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    run_drag(drag);
    m_dragging = false;
}

Qt::DropAction KARV_OBJECT_WIDGET::run_drag(QDrag* drag)
{
    return drag->exec(Qt::CopyAction | Qt::MoveAction);
}

QObject* KARV_OBJECT_WIDGET::drag_source(const QDropEvent* event) const
{
    // Qt gives null for a drag that comes from another application, so callers have to allow for
    // that.
    return event->source();
}

void KARV_OBJECT_WIDGET::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_objects) {
        return;
    }
    update_cursor(event);
    const QPoint p = to_model(event->pos());
    if (!is_read_only() && hasFocus() && (event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        auto_scroll(p);
        if (m_dragging) {
            move_dragged_objects(p, event);
            update();
            update_scroll_ranges();
        } else {
            m_band.setBottomRight(p);
            update();
            // Dragging up or left gives the band a negative size, so it is normalized before the
            // intersection test.
            const QRect band = m_band.normalized();
            const bool shift = event->modifiers() & Qt::ShiftModifier;
            const bool control = event->modifiers() & Qt::ControlModifier;
            for (KARV_OBJECT* object : *m_objects) {
                if (!object->is_hidden()) {
                    object->set_selected(band.intersects(object->get_rect()), shift, control);
                }
            }
        }
    }
    setToolTip(tool_tip_at(event->pos()));
    QWidget::mouseMoveEvent(event);
}

// Scrolls by at most one step per mouse move, and vertical scrolling goes first. With the pointer
// beyond the bottom right corner the canvas scrolls down until that bar is at its maximum, and
// after that to the right.
void KARV_OBJECT_WIDGET::auto_scroll(const QPoint& p)
{
    const QRect view = to_model(rect());
    QScrollBar* v = m_vertical_scroll_bar;
    QScrollBar* h = m_horizontal_scroll_bar;
    if (p.y() > view.bottom() && v->value() < v->maximum()) {
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else if (p.y() < view.top() && v->value() > 0) {
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (p.x() > view.right() && h->value() < h->maximum()) {
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else if (p.x() < view.left() && h->value() > 0) {
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    }
}

void KARV_OBJECT_WIDGET::move_dragged_objects(const QPoint& p, QMouseEvent*)
{
    const bool structure = is_structure_editing_allowed();
    if (m_pointer_shape == Qt::SizeAllCursor || m_pointer_shape == Qt::OpenHandCursor) {
        m_band.setBottomRight(p);
        // Walking a copy keeps both loops valid should connecting or disconnecting alter
        // m_objects.
        const QList<KARV_OBJECT*> objects = *m_objects;
        for (KARV_OBJECT* object : objects) {
            if (object->m_dragged) {
                object->drag_to(p);
                m_changed = true;
            }
            // Without the right to edit the structure the objects still move, but their
            // connections stay as they are.
            if (!structure) {
                continue;
            }
            KARV_OBJECT* parent = object->m_parent;
            if (!parent) {
                for (KARV_OBJECT* other : objects) {
                    // A pair counts when exactly one of the two is being dragged, so a source can
                    // be brought to a resting target and a target to a resting source. The resting
                    // partner is selected to show the new connection.
                    if (other->m_dragged != object->m_dragged && object->hits_input_pin(other)) {
                        other->attach_child(object, true);
                        (object->m_dragged ? other : object)->set_selected(true, false, false);
                        break;
                    }
                }
            } else if (parent->m_dragged != object->m_dragged) {
                // The object's right edge is taken as its left plus 100, and a link is cut when
                // that edge is over 60 left of the parent or over 37 inside it. For a parent at x
                // 300 the object keeps its link with its left between 140 and 237. Pairs that move
                // together are not tested.
                const int gap = param(parent, KARV_INT_LEFT) - (param(object, KARV_INT_LEFT) + 100);
                if (gap > 60 || param(object, KARV_INT_LEFT) + 100 - param(parent, KARV_INT_LEFT) > 37) {
                    (object->m_dragged ? parent : object)->set_selected(false, false, false);
                    object->detach();
                } else if (!stays_in_input_band(object, parent)) {
                    parent->set_selected(false, false, false);
                    object->detach();
                }
            }
        }
        return;
    }
    if (m_pointer_shape != Qt::CrossCursor) {
        return;
    }
    // With the cross pointer the positions stay and the object under the pointer decides: none
    // disconnects the dragged objects, one with a free input receives them, and a full or dragged
    // one changes nothing.
    KARV_OBJECT* target = find_object_at(p);
    const bool accepts = target && !target->m_dragged && has_free_input(target);
    for (KARV_OBJECT* object : *m_objects) {
        if (!object->m_dragged) {
            continue;
        }
        if (!target) {
            if (object->m_parent) {
                object->m_parent->set_selected(false, false, false);
                object->detach();
                // A disconnection is an edit too: the release records it.
                m_changed = true;
            }
        } else if (accepts && object != target && !is_ancestor_of(object, target)) {
            // The object is placed at the pointer's height while it is attached, so that
            // attach_child sees it there, and is then put back. With the pointer at y 200 and a
            // height of 40 the temporary top is 180.
            const int top = param(object, KARV_INT_TOP);
            object->set_top(p.y() - object->get_height() / 2);
            target->attach_child(object, true);
            object->set_top(top);
            target->set_selected(true, false, false);
            m_changed = true;
        }
    }
}

void KARV_OBJECT_WIDGET::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_objects) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = to_model(event->pos());
    if (event->button() != Qt::RightButton) {
        // A release at the press point is a click: it selects what lies there, or passes null on
        // empty canvas, and skips the work on connections.
        if (p == m_band.topLeft()) {
            select_only(find_object_at(p));
        } else if (m_dragging) {
            for (KARV_OBJECT* object : *m_objects) {
                KARV_OBJECT* parent = object->m_parent;
                if (!parent) {
                    continue;
                }
                // A dragged input may have passed its siblings, so a resting expanded parent sorts
                // its children again. A collapsed parent with a selected input is expanded instead
                // when one of the two moved without the other.
                if (expanded(parent) && object->m_dragged && !parent->m_dragged) {
                    parent->sort_children();
                } else if (!expanded(parent) && selected(object) && object->m_dragged != parent->m_dragged) {
                    parent->set_expanded(true);
                }
            }
            // Connections made by this drag get their width adapters.
            KARV_OBJECT* adapter = nullptr;
            KARV_OBJECT* last_parent = nullptr;
            // A copy is needed because insert_width_adapter can remove a refused adapter from
            // m_objects during the loop.
            const QList<KARV_OBJECT*> objects = *m_objects;
            for (KARV_OBJECT* object : objects) {
                KARV_OBJECT* parent = object->m_parent;
                if (parent && parent->m_dragged != object->m_dragged) {
                    // The Bus is passed on while consecutive objects share a parent, and a change
                    // of parent starts without one. Two bits dropped together on a bus input thus
                    // end up in a single Bus.
                    adapter = insert_width_adapter(parent, object, parent == last_parent ? adapter : nullptr);
                    last_parent = parent;
                }
            }
        }
        m_band = QRect(0, 0, -1, -1);
        if (m_dragging) {
            // The drag marks are cleared here, after the two loops above have used them to tell
            // new connections apart. Objects that did not move lose the selection that showed them
            // as partners.
            for (KARV_OBJECT* object : *m_objects) {
                if (object->m_dragged) {
                    object->m_dragged = false;
                } else {
                    object->set_selected(false, false, false);
                }
            }
            m_dragging = false;
        }
        // Arranging comes before the snapshot, so the saved state holds the final layout.
        arrange_objects();
        if (m_changed) {
            save_snapshot(true);
            // One press, one snapshot: a later release of another button takes none.
            m_changed = false;
        }
        report_nesting_refused();
    }
    QWidget::mouseReleaseEvent(event);
}

void KARV_OBJECT_WIDGET::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On an object the double click opens the properties when is_moving_objects() allows it; on
    // empty canvas it inserts one, subject to the structure right.
    if (!m_objects || is_read_only()) {
        return;
    }
    KARV_OBJECT* object = find_object_at(to_model(event->pos()));
    if (!object) {
        // Inserting is a structure edit: the lock modes and the power-up view forbid it.
        if (is_structure_editing_allowed()) {
            on_insert();
        }
    } else if (is_moving_objects()) {
        on_properties();
    }
}

void KARV_OBJECT_WIDGET::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // A wheel turned sideways reports zero for y, so x stands in for it.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (event->modifiers() & Qt::ControlModifier) {
        // A negative turn raises the zoom level, and at either limit the level is left alone.
        if (delta < 0) {
            if (m_zoom_level < MAX_ZOOM) {
                set_zoom_level(m_zoom_level + 1);
            }
        } else if (m_zoom_level > MIN_ZOOM) {
            set_zoom_level(m_zoom_level - 1);
        }
        update();
        // These actions are updated again because the level may have just reached or left a limit.
        on_update_zoom_in();
        on_update_zoom_out();
        on_update_fit_in_window();
    } else {
        QScrollBar* bar = (event->modifiers() & Qt::ShiftModifier) ? m_horizontal_scroll_bar : m_vertical_scroll_bar;
        // The step is 30 per event whatever the angle: from 100, a negative turn leads to 130. Qt
        // keeps the value within the bar's range.
        bar->setValue(bar->value() + (delta >= 0 ? -WHEEL_STEP : WHEEL_STEP));
    }
    QWidget::wheelEvent(event);
}

// ------------------------------------------------------------------------------------
// Keys

void KARV_OBJECT_WIDGET::keyPressEvent(QKeyEvent* event)
{
    if (m_objects && !is_read_only()) {
        // Modifiers outside these four are dropped, above all the keypad one, which would
        // otherwise make Alt with the keypad's Enter fail the exact comparison below.
        const Qt::KeyboardModifiers modifiers =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool structure = is_structure_editing_allowed();
        const int key = event->key();
        if (modifiers == Qt::NoModifier) {
            if (key == Qt::Key_A && has_selection() && structure) {
                on_append();
            } else if (key == Qt::Key_D && any_selected_has_parent() && structure) {
                on_detach();
            } else if (key == Qt::Key_I && has_selection() && structure) {
                on_insert();
            } else if (key == Qt::Key_R && has_selection() && !is_selection_fixed() && structure) {
                on_remove();
            } else if (key == Qt::Key_Delete && structure) {
                // As the delete action: never under a lock mode or in the power-up view.
                delete_selected_objects();
                save_snapshot(true);
            } else if (key == Qt::Key_F2 && get_selected_count() == 1) {
                get_first_selected_object()->start_alias_edit(this);
            }
        } else if (modifiers == Qt::ShiftModifier) {
            // Moving up or down asks for the structure right, while expanding and collapsing ask
            // just for a selected object with inputs.
            if ((key == Qt::Key_Up || key == Qt::Key_Down) && any_selected_has_parent() && structure) {
                key == Qt::Key_Up ? on_move_up() : on_move_down();
            } else if ((key == Qt::Key_Left || key == Qt::Key_Right) && any_selected_has_inputs()) {
                key == Qt::Key_Left ? on_expand() : on_collapse();
            }
        } else if (modifiers == Qt::AltModifier && (key == Qt::Key_Return || key == Qt::Key_Enter) && has_selection()) {
            on_properties();
        } else if (event->matches(QKeySequence::SelectAll)) {
            on_edit_select_all();
        }
    }
    QWidget::keyPressEvent(event);
}

// ------------------------------------------------------------------------------------
// Drag and drop

Qt::DropAction KARV_OBJECT_WIDGET::evaluate_drag(QDropEvent* event, bool* repaint)
{
    *repaint = true;
    // Judges a drag without editing the level; it changes nothing but the selection used as
    // highlight. The drag events and the drop share it, so both apply the same conditions.
    const QPoint p = to_model(event->pos());
    KARV_OBJECT* target = m_objects ? find_object_at(p) : nullptr;
    if (event->proposedAction() == Qt::IgnoreAction || !m_objects || !m_level_root || is_read_only() ||
        (target && !has_free_input(target)) || !is_structure_editing_allowed()) {
        select_only(nullptr);
        return Qt::IgnoreAction;
    }
    QObject* source = drag_source(event);
    const QMimeData* data = event->mimeData();
    // Node rows need both the format and a KARV_VIEW as source, so the format alone is not enough.
    // Library items are recognised by the parent of the source widget.
    const bool nodes = data && data->hasFormat(QLatin1String(NODE_FORMAT)) && qobject_cast<KARV_VIEW*>(source);
    const bool library = source && source->parent() && qobject_cast<KARV_OPERATOR_WIDGET*>(source->parent());
    // Only this canvas's own drag pastes its clipboard; a drag from anywhere else is refused.
    const bool own = source == this && !m_clipboard.isEmpty();
    if (own && m_dragging) {
        if (event->keyboardModifiers() & Qt::ControlModifier) {
            select_only(target);
            return Qt::CopyAction;
        }
        // Without Ctrl the drag is a move, so the backup is searched: it shows what would remain.
        // An object found there can be linked to. If only the level has an object at this point,
        // it is one of those being dragged and the spot is refused; an empty spot gives a move.
        if (KARV_OBJECT* kept = find_object_at(p, &m_drag_backup)) {
            // Selected inside the backup only: the level list must not take it in.
            for (KARV_OBJECT* object : m_drag_backup) {
                object->set_selected(object == kept, false, false);
            }
            return Qt::LinkAction;
        }
        select_only(nullptr);
        return target ? Qt::IgnoreAction : Qt::MoveAction;
    }
    // dropEvent clears m_dragging before it asks, so at the drop an own drag is judged here and
    // not by the branch above.
    if (own || nodes || library) {
        select_only(target);
        return target ? Qt::LinkAction : Qt::CopyAction;
    }
    *repaint = false;
    return Qt::IgnoreAction;
}

void KARV_OBJECT_WIDGET::dragEnterEvent(QDragEnterEvent* event)
{
    decide_drag(event);
}

void KARV_OBJECT_WIDGET::decide_drag(QDragMoveEvent* event)
{
    bool repaint = true;
    const Qt::DropAction action = evaluate_drag(event, &repaint);
    if (repaint) {
        update();
    }
    // The action is set first and then accepted with accept(); acceptProposedAction() would put
    // the proposed action back in its place.
    event->setDropAction(action);
    if (action == Qt::IgnoreAction) {
        event->ignore();
    } else {
        event->accept();
    }
}

void KARV_OBJECT_WIDGET::dragMoveEvent(QDragMoveEvent* event)
{
    decide_drag(event);
    const QRect view = viewport_rect(false);
    QRect inner = view;
    QScrollBar* v = m_vertical_scroll_bar;
    QScrollBar* h = m_horizontal_scroll_bar;
    // A side gets a scrolling margin of 10 while its bar can still move that way. With the
    // horizontal bar at 0 the left side has none, so the pointer can rest there without asking for
    // a scroll.
    inner.adjust(h->value() > 0 ? 10 : 0, v->value() > 0 ? 10 : 0, h->value() < h->maximum() ? -10 : 0,
                 v->value() < v->maximum() ? -10 : 0);
    const QPoint p = to_model(event->pos());
    if (view.contains(p) && !inner.contains(p)) {
        if (p.y() < inner.top()) {
            v->setValue(v->value() - 1);
        } else if (p.y() > inner.bottom()) {
            v->setValue(v->value() + 1);
        }
        // Tested apart from the vertical direction, so a pointer in a corner scrolls both bars by
        // one.
        if (p.x() < inner.left()) {
            h->setValue(h->value() - 1);
        } else if (p.x() > inner.right()) {
            h->setValue(h->value() + 1);
        }
    } else if (!view.contains(p) && event->dropAction() != Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void KARV_OBJECT_WIDGET::dropEvent(QDropEvent* event)
{
    m_dragging = false;
    setFocus(Qt::OtherFocusReason);
    bool repaint = true;
    // The drop is judged again: a platform may deliver it without a drag enter we accepted.
    if (evaluate_drag(event, &repaint) == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    QObject* source = drag_source(event);
    auto* view = qobject_cast<KARV_VIEW*>(source);
    if (view && event->mimeData()->hasFormat(QLatin1String(NODE_FORMAT))) {
        // New objects replace the clipboard's content, so node rows, library items and the
        // canvas's own selection all reach the level through the same paste_at call.
        delete_objects(m_clipboard);
        create_objects_from_nodes(m_clipboard, view);
    } else if (source && source->parent() && qobject_cast<KARV_OPERATOR_WIDGET*>(source->parent())) {
        delete_objects(m_clipboard);
        create_objects_from_library(m_clipboard, qobject_cast<QTreeView*>(source));
    } else if (event->proposedAction() != Qt::CopyAction && (event->keyboardModifiers() & Qt::ShiftModifier)) {
        // A move: the level becomes the backup, which lacks the dragged objects.
        for (KARV_OBJECT* object : *m_objects) {
            // Cutting the links first keeps any destructor from following one to an object that is
            // already deleted.
            object->m_parent = nullptr;
            object->m_inputs.clear();
        }
        qDeleteAll(*m_objects);
        m_objects->clear();
        // It may point at one of the objects just deleted.
        m_error_object = nullptr;
        // The level is filled with clones, so the backup's own objects can be deleted right after.
        clone_objects(*m_objects, m_drag_backup);
        delete_objects(m_drag_backup);
    }
    paste_at(to_model(event->pos()));
    event->acceptProposedAction();
}

void KARV_OBJECT_WIDGET::create_objects_from_nodes(QList<KARV_OBJECT*>& list, KARV_VIEW* source)
{
    // Without a source view the canvas's own manager supplies the rows. The new objects go into
    // the given list and not into m_objects.
    KARV_TX_MANAGER* manager = source ? source->m_tx_manager : m_manager;
    if (!manager || !m_level_root) {
        return;
    }
    auto make_node = [&](int row, int y, bool is_selected) {
        QString name;
        manager->get_node(row, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        auto* node = new KARV_OBJECT(this, QPoint(0, y), m_level_root);
        node->set_type(KARV_TYPE_NODE);
        node->m_property.set_string_value(KARV_STRING_NAME, name, KARV_PROPERTY_CURRENT);
        node->set_selected(is_selected, false, false);
        node->start_drag(QPoint(0, 0));
        list.append(node);
        return node;
    };
    const int count = manager->get_node_count();
    int y = 0;
    for (int row = 0; row < count; ++row) {
        if (!manager->get_node_selection_status(row)) {
            continue;
        }
        WEND_DATA_NODE_DISPLAY_TYPE display = WEND_DATA_NODE_DISPLAY_TYPE(0);
        QString name;
        manager->get_node(row, &display, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        if (display == 0 || display == 3 || display == 4) {
            make_node(row, y, true);
            y += NODE_SPACING;
            continue;
        }
        // Such a row yields no object, but the loop goes on to the next row, so selected rows
        // beneath it are still judged by themselves.
        if ((display != 1 && display != 2) || manager->is_grandparent(row)) {
            continue;
        }
        auto* bus = new KARV_OBJECT(this, QPoint(0, y), m_level_root);
        bus->set_type(KARV_TYPE_BUS);
        bus->set_selected(true, false, false);
        bus->m_property.set_string_value(KARV_STRING_BUS_NAME, name, KARV_PROPERTY_CURRENT);
        bool lsb_first = false;
        manager->get_node_lsb_to_msb(row, &lsb_first);
        bus->m_property.set_int_value(KARV_INT_BIT_ORDER, lsb_first ? 1 : 0, KARV_PROPERTY_CURRENT);
        bus->start_drag(QPoint(0, 0));
        list.append(bus);
        // The members are the unbroken run of rows at the depth of the row after the bus. With the
        // bus at row 4, rows 5 to 7 at that depth and row 8 at another, last becomes 7.
        int last = row;
        if (row + 1 < count) {
            const int depth = manager->get_node_depth(row + 1);
            while (last + 1 < count && manager->get_node_depth(last + 1) == depth) {
                ++last;
            }
        }
        bool any = false;
        // Selected members narrow the bus down to themselves, for display type 1 alone.
        if (display == 1) {
            for (int member = row + 1; member <= last; ++member) {
                if (manager->get_node_selection_status(member)) {
                    bus->attach_child(make_node(member, y, true), false);
                    any = true;
                }
            }
        }
        // With no member picked, the bus takes its members except those hidden in advanced mode,
        // and they stay unselected. It is then left collapsed, whereas a bus with picked members
        // is expanded to show them.
        if (!any) {
            for (int member = row + 1; member <= last; ++member) {
                if (!manager->is_node_hidden_in_advanced_mode(member)) {
                    bus->attach_child(make_node(member, y, false), false);
                }
            }
        }
        bus->set_expanded(any);
        y += NODE_SPACING;
        // Skips the members, which would otherwise be made a second time as separate nodes if they
        // are selected.
        row = last;
    }
}

void KARV_OBJECT_WIDGET::create_objects_from_library(QList<KARV_OBJECT*>& list, QTreeView* source)
{
    // The source is null when the dragged widget is no tree view; the list then stays as it was
    // passed in.
    if (!source || !source->model() || !source->selectionModel() || !m_level_root) {
        return;
    }
    QAbstractItemModel* model = source->model();
    QItemSelectionModel* selection = source->selectionModel();
    int y = 0;
    auto make = [&](const QModelIndex& index) {
        auto* object = new KARV_OBJECT(this, QPoint(0, y), m_level_root);
        object->set_kind(index.data().toString());
        object->start_drag(QPoint(0, 0));
        list.append(object);
        // Objects are stacked with a gap of 10: heights of 40 and 60 put the first three at y 0,
        // 50 and 120.
        y += object->get_height() + 10;
    };
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex item = model->index(row, 0);
        const int children = model->rowCount(item);
        const bool item_selected = selection->isSelected(item);
        if (item_selected && children == 0) {
            make(item);
            continue;
        }
        // A group makes no object for itself. Selected children are taken whether or not their
        // group is selected, and a selected group without any selected child stands for all its
        // children.
        bool any = false;
        for (int child = 0; child < children; ++child) {
            const QModelIndex index = model->index(child, 0, item);
            if (selection->isSelected(index)) {
                make(index);
                any = true;
            }
        }
        if (item_selected && !any) {
            for (int child = 0; child < children; ++child) {
                make(model->index(child, 0, item));
            }
        }
    }
}

void KARV_OBJECT_WIDGET::scroll_to_object(KARV_OBJECT* object)
{
    if (!object) {
        return;
    }
    // A hidden object's ancestors are expanded first, before its rectangle is read for the scroll
    // position.
    if (object->is_hidden()) {
        object->expand_ancestors();
    }
    select_only(object);
    const QPoint c1 = object->get_rect().center();
    const QPoint c2 = to_model(rect()).center();
    if (c1.x() != c2.x()) {
        // The bar moves by the distance between the two centres: an object centred at 500 in a
        // view centred at 300 adds 200. Near the edge of the range Qt limits the value, and the
        // object then ends up off centre.
        m_horizontal_scroll_bar->setValue(m_horizontal_scroll_bar->value() + c1.x() - c2.x());
    }
    if (c1.y() != c2.y()) {
        m_vertical_scroll_bar->setValue(m_vertical_scroll_bar->value() + c1.y() - c2.y());
    }
    update();
}
