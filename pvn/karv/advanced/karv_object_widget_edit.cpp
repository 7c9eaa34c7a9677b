// Editing commands of the canvas: the selection queries, insert, append, remove, detach,
// collapse, expand, move up and down, copy, cut, paste, delete, select all, default names,
// the action states, the context menu and the pointer shape.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_edit_item.h"
#include "core/karv_frame_services.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "malq_action.h"

namespace {
int param(const KARV_OBJECT* object, int id)
{
    return object->m_property.get_parameter(id);
}

bool selected(const KARV_OBJECT* object)
{
    return param(object, KARV_INT_SELECTED) == 1;
}

// Result and Condition for Incrementally Routed Nodes objects are never deleted, removed,
// cut or copied.
bool fixed(const KARV_OBJECT* object)
{
    const int type = param(object, KARV_INT_TYPE);
    return type == KARV_TYPE_CONDITION || type == KARV_TYPE_RESULT;
}

QString name_of(const KARV_OBJECT* object)
{
    QString name;
    object->m_property.get_string_value_text(KARV_STRING_NAME, name, KARV_PROPERTY_CURRENT);
    return name;
}

void set_name(KARV_OBJECT* object, const QString& name)
{
    object->m_property.set_string_value(KARV_STRING_NAME, name, KARV_PROPERTY_CURRENT);
}
}  // namespace

// Collapsing goes from the inside out with this test. For a selected chain A over B, both expanded
// and with inputs, A answers true and waits while B collapses; B is then no longer expanded, so
// the next Collapse reaches A. Direct inputs alone are looked at, not deeper ones.
bool KARV_OBJECT::has_selected_expanded_input()
{
    for (KARV_OBJECT* input : m_inputs) {
        if (selected(input) && !input->m_inputs.isEmpty() && param(input, KARV_INT_EXPANDED) == 1) {
            return true;
        }
    }
    return false;
}

// Prepares an object for deletion by handing its inputs one level up. With parent inputs X, Y and
// Y holding a and b, the parent's list becomes X, Y, a, b: this object keeps its own place there
// until it goes. A root has nowhere to pass its inputs, so they stay with it.
void KARV_OBJECT::reattach_inputs_to_parent()
{
    if (!m_parent) {
        return;
    }
    // In their own order, so the parent's pins keep the inputs' sequence.
    for (KARV_OBJECT* input : m_inputs) {
        m_parent->m_inputs.append(input);
        input->m_parent = m_parent;
    }
    // Each input must stand in one list alone; on_remove deletes this object right after the call.
    m_inputs.clear();
}

// ------------------------------------------------------------------------------------
// Selection queries

KARV_OBJECT* KARV_OBJECT_WIDGET::get_first_selected_object()
{
    if (m_objects) {
        for (KARV_OBJECT* object : *m_objects) {
            if (selected(object)) {
                return object;
            }
        }
    }
    return nullptr;
}

int KARV_OBJECT_WIDGET::get_selected_count()
{
    return m_objects ? static_cast<int>(std::count_if(m_objects->begin(), m_objects->end(), selected)) : 0;
}

bool KARV_OBJECT_WIDGET::has_selection()
{
    return get_first_selected_object() != nullptr;
}

bool KARV_OBJECT_WIDGET::any_selected_has_inputs()
{
    return m_objects && std::any_of(m_objects->begin(), m_objects->end(), [](KARV_OBJECT* object) {
               return selected(object) && !object->m_inputs.isEmpty();
           });
}

bool KARV_OBJECT_WIDGET::any_selected_has_parent()
{
    return m_objects && std::any_of(m_objects->begin(), m_objects->end(), [](KARV_OBJECT* object) {
               return selected(object) && object->m_parent;
           });
}

// True when commands must leave the whole selection alone: the canvas is read-only, or something
// is selected and all of it is fixed. A mixed selection gives false, so commands that delete still
// have to skip fixed objects one by one. An empty selection gives false too, which is why callers
// also ask has_selection.
bool KARV_OBJECT_WIDGET::is_selection_fixed()
{
    if (is_read_only()) {
        return true;
    }
    bool any = false;
    if (m_objects) {
        for (KARV_OBJECT* object : *m_objects) {
            if (selected(object)) {
                if (!fixed(object)) {
                    return false;
                }
                any = true;
            }
        }
    }
    return any;
}

// Gives the parent that the selection hangs from. Null means either that no parent was found or
// that two differ, and callers treat both alike.
KARV_OBJECT* KARV_OBJECT_WIDGET::get_common_parent()
{
    KARV_OBJECT* common = nullptr;
    if (!m_objects) {
        return nullptr;
    }
    for (KARV_OBJECT* object : *m_objects) {
        // Roots do not count, and neither do objects whose parent is selected as well: of a
        // selected chain the topmost object decides. The result is therefore never itself
        // selected, so on_remove can still use it after deleting the selection.
        if (!selected(object) || !object->m_parent || selected(object->m_parent)) {
            continue;
        }
        if (common && common != object->m_parent) {
            return nullptr;
        }
        common = object->m_parent;
    }
    return common;
}

bool KARV_OBJECT_WIDGET::is_name_unused(const QString& name)
{
    return !m_objects || std::none_of(m_objects->begin(), m_objects->end(),
                                      [&name](KARV_OBJECT* object) { return name_of(object) == name; });
}

// Reorders the level list, so it must not be called from inside a loop over that list. With null
// it clears the selection and returns before touching the order or the action states.
void KARV_OBJECT_WIDGET::select_only(KARV_OBJECT* object)
{
    if (!m_objects) {
        return;
    }
    for (KARV_OBJECT* other : *m_objects) {
        if (other != object) {
            other->set_selected(false, false, false);
        }
    }
    if (!object) {
        return;
    }
    object->set_selected(true, false, false);
    // An object that is not in the level list is not added to it; the order changes just for one
    // that was already there.
    if (m_objects->removeOne(object)) {
        m_objects->append(object);
    }
    update_edit_command_states();
    on_update_edit_undo();
    on_update_edit_redo();
}

// ------------------------------------------------------------------------------------
// Structure commands

void KARV_OBJECT_WIDGET::on_insert()
{
    if (!m_objects) {
        return;
    }
    if (!has_selection()) {
        KARV_OBJECT* object = make_object(to_model(mapFromGlobal(QCursor::pos())));
        object->set_selected(true, false, false);
        object->set_expanded(true);
        update();
        if (!run_properties_dialog(true)) {
            // No snapshot was added on this path, so cancelling takes the object out by hand:
            // first from the list, so that no dangling pointer stays there, then from memory.
            m_objects->removeOne(object);
            delete object;
            update();
        }
        return;
    }
    // Must be read before the loop below detaches the selection, since the links to the parent are
    // gone afterwards.
    KARV_OBJECT* parent = get_common_parent();
    int left = 0;
    int centres = 0;
    int count = 0;
    for (KARV_OBJECT* object : *m_objects) {
        if (selected(object)) {
            // The new object goes right of the rightmost selected one and level with the average
            // of their centres. For objects at left 40 and 90, tops 0 and 200, both 100 high, left
            // becomes 190 and the centres add up to 300, so it is made at (220, 100).
            left = std::max(left, param(object, KARV_INT_LEFT) + 100);
            centres += param(object, KARV_INT_TOP) + object->get_height() / 2;
            ++count;
        }
    }
    // Saved before the change because the command can still be cancelled. The result tells
    // abandon_command whether there is an extra snapshot to take away again.
    const bool taken = save_snapshot(true);
    // The copy is made before the new object joins the level, so the loop meets just the objects
    // the command began with, whatever happens to the level list meanwhile. The division below
    // cannot be by zero, as has_selection held above.
    const QList<KARV_OBJECT*> objects = *m_objects;
    KARV_OBJECT* inserted = make_object(QPoint(left + 30, centres / count - 50));
    inserted->set_expanded(true);
    for (KARV_OBJECT* object : objects) {
        if (selected(object)) {
            object->detach();
            inserted->attach_child(object, true);
        }
    }
    // Without a common parent, for example when the selected objects hung from two different ones,
    // the new object stays a root.
    if (parent) {
        parent->attach_child(inserted, true);
    }
    // The dialog works on the selection, so the new object has to be the one selected before it
    // opens.
    select_only(inserted);
    arrange_objects();
    update();
    // Half an insertion would leave the selection cut off its parent: none is made.
    if (m_nesting_refused) {
        abandon_command(taken);
        report_nesting_refused();
        return;
    }
    if (!run_properties_dialog(true)) {
        // Back to the state the command began with, whatever came after the last snapshot.
        abandon_command(taken);
    }
}

// Gives each selected object one new input and then opens the properties dialog for all the new
// inputs together. A refused attachment or a cancelled dialog takes back the whole command, not
// just the input concerned.
void KARV_OBJECT_WIDGET::on_append()
{
    if (!m_objects) {
        return;
    }
    const bool taken = save_snapshot(true);
    for (int i = m_objects->size() - 1; i >= 0; --i) {
        KARV_OBJECT* object = m_objects->at(i);
        if (!selected(object)) {
            continue;
        }
        KARV_OBJECT* input = make_object(QPoint(0, 0));
        // The selection moves from the object to its new input, so the dialog edits the inputs and
        // not the objects they were added to.
        input->set_selected(true, false, false);
        object->set_selected(false, false, false);
        object->attach_child(input, false);
        object->set_expanded(true);
    }
    arrange_objects();
    update();
    if (m_nesting_refused) {
        abandon_command(taken);
        report_nesting_refused();
        return;
    }
    if (!run_properties_dialog(true)) {
        // Back to the state the command began with, whatever came after the last snapshot.
        abandon_command(taken);
    }
}

// Takes the selected objects out but keeps what fed them: their inputs move up to the parent. For
// a selected chain P over C with input i, either order of removal works, as i passes through P or
// straight to P's parent.
void KARV_OBJECT_WIDGET::on_remove()
{
    if (!has_selection()) {
        return;
    }
    KARV_OBJECT* parent = get_common_parent();
    for (int i = m_objects->size() - 1; i >= 0; --i) {
        KARV_OBJECT* object = m_objects->at(i);
        if (!selected(object) || fixed(object)) {
            continue;
        }
        m_objects->removeAt(i);
        object->reattach_inputs_to_parent();
        // The error object is a plain pointer into the level, so it is cleared before its object
        // is deleted.
        if (object == m_error_object) {
            m_error_object = nullptr;
        }
        delete object;
    }
    select_only(parent);
    arrange_objects();
    update();
    save_snapshot(true);
}

// Detached objects keep their places, since no arranging follows here. The snapshot is saved after
// the change because nothing in this command can be cancelled, unlike insert and append.
void KARV_OBJECT_WIDGET::on_detach()
{
    if (!m_objects) {
        return;
    }
    for (int i = m_objects->size() - 1; i >= 0; --i) {
        KARV_OBJECT* object = m_objects->at(i);
        if (selected(object) && object->m_parent) {
            object->detach();
        }
    }
    update();
    save_snapshot(true);
}

void KARV_OBJECT_WIDGET::on_collapse()
{
    if (!m_objects) {
        return;
    }
    // Of a selected chain only the innermost expandable objects collapse per command.
    QList<KARV_OBJECT*> kept;
    // The choice is finished before anything collapses. In a single loop, an input collapsed first
    // would make its parent pass the test too, and the result would depend on the order of the
    // list.
    for (KARV_OBJECT* object : *m_objects) {
        if (selected(object) && object->has_selected_expanded_input()) {
            kept.append(object);
        }
    }
    for (KARV_OBJECT* object : *m_objects) {
        if (selected(object) && !kept.contains(object)) {
            object->set_expanded(false);
        }
    }
    arrange_objects();
    update();
    save_snapshot(false);
}

// The reverse of collapsing, from the outside in: a selected object still hidden waits for a later
// command. Hidden objects are gathered first because expanding a parent during the same loop could
// reveal its inputs and expand them as well.
void KARV_OBJECT_WIDGET::on_expand()
{
    if (!m_objects) {
        return;
    }
    QList<KARV_OBJECT*> kept;
    for (KARV_OBJECT* object : *m_objects) {
        if (selected(object) && object->is_hidden()) {
            kept.append(object);
        }
    }
    for (KARV_OBJECT* object : *m_objects) {
        if (selected(object) && !kept.contains(object)) {
            object->set_expanded(true);
        }
    }
    arrange_objects();
    update();
    save_snapshot(false);
}

// Each object reorders the selected ones among its own inputs, so selected roots do not move. The
// same holds for moving down.
void KARV_OBJECT_WIDGET::on_move_up()
{
    if (!m_objects) {
        return;
    }
    for (KARV_OBJECT* object : *m_objects) {
        object->move_selected_inputs_up();
    }
    arrange_objects();
    update();
    save_snapshot(true);
}

void KARV_OBJECT_WIDGET::on_move_down()
{
    if (!m_objects) {
        return;
    }
    for (KARV_OBJECT* object : *m_objects) {
        object->move_selected_inputs_down();
    }
    arrange_objects();
    update();
    save_snapshot(true);
}

// ------------------------------------------------------------------------------------
// Clipboard commands

void KARV_OBJECT_WIDGET::copy_selected_objects(const QPoint* anchor)
{
    delete_objects(m_clipboard);
    if (!m_objects) {
        return;
    }
    clone_objects(m_clipboard, *m_objects);
    drop_unselected_objects(m_clipboard);
    const QPoint grab = anchor ? *anchor : to_model(mapFromGlobal(QCursor::pos()));
    for (KARV_OBJECT* object : m_clipboard) {
        object->start_drag(grab);
    }
}

void KARV_OBJECT_WIDGET::drop_unselected_objects(QList<KARV_OBJECT*>& list)
{
    // Parents come after their inputs: a dropped parent leaves its hidden inputs as roots,
    // which are then judged on their own.
    for (int i = list.size() - 1; i >= 0; --i) {
        KARV_OBJECT* object = list.at(i);
        // A hidden object stays although it is not selected, because it belongs to a collapsed
        // object that was kept. Fixed objects go even when selected.
        if ((!selected(object) && !object->is_hidden()) || fixed(object)) {
            list.removeAt(i);
            delete object;
        }
    }
}

// Saves no snapshot; cut and delete do so after the call. With a list given, neither the display
// nor the action states are refreshed.
void KARV_OBJECT_WIDGET::delete_selected_objects(QList<KARV_OBJECT*>* list)
{
    QList<KARV_OBJECT*>* objects = list ? list : m_objects;
    if (!objects) {
        return;
    }
    for (KARV_OBJECT* object : *objects) {
        // What a collapsed object hides is deleted with it. This pass must end before the deletion
        // starts; otherwise the hidden inputs would be left behind in the level.
        if (selected(object) && param(object, KARV_INT_EXPANDED) != 1) {
            object->select_descendants();
        }
    }
    for (int i = objects->size() - 1; i >= 0; --i) {
        KARV_OBJECT* object = objects->at(i);
        if (selected(object) && !fixed(object)) {
            objects->removeAt(i);
            if (object == m_error_object) {
                m_error_object = nullptr;
            }
            delete object;
        }
    }
    if (list || !m_manager) {
        if (!list) {
            update();
        }
        return;
    }
    update();
    update_all_action_states();
}

void KARV_OBJECT_WIDGET::paste_at(const QPoint& point)
{
    if (!m_objects) {
        return;
    }
    // Looked up before the copies are added, so that a copy lying at the same point cannot be
    // taken for the target.
    KARV_OBJECT* target = find_object_at(point);
    select_only(nullptr);
    for (KARV_OBJECT* object : m_clipboard) {
        if (!object->m_parent) {
            // Keeps the grabbed spot under the paste point: pasting at (200, 100) with a grab
            // offset of (30, 10) puts the corner at (170, 90). The clipboard's roots are moved,
            // not the copies, and the next paste simply sets them again.
            const QPoint corner = point - object->m_grab_offset;
            object->set_position(corner.x(), corner.y());
        }
    }
    // The count has to be taken before cloning, as it marks where the copies start. Clashing names
    // are then cleared first, so that assign_default_names finds them empty and fills them.
    const int existing = m_objects->size();
    clone_objects(*m_objects, m_clipboard, target);
    clear_duplicate_names(m_objects->mid(existing), existing);
    assign_default_names();
    arrange_objects();
    update();
    save_snapshot(true);
    update_scroll_ranges();
    // What could not be connected stays on the canvas unconnected.
    report_nesting_refused();
}

// Expects the snapshot the command began with to be the current one. Without a valid position
// there is nothing to go back to, and the level is left as it is.
void KARV_OBJECT_WIDGET::abandon_command(bool taken)
{
    if (!m_snapshots || m_snapshot_position < 0 || m_snapshot_position >= m_snapshots->size()) {
        return;
    }
    restore_snapshot(false);
    if (!taken) {
        // The command began where the current snapshot stands.
        return;
    }
    // The snapshot the command began with is the last one: it came back and goes.
    QList<KARV_OBJECT*>* saved = m_snapshots->takeLast();
    delete_objects(*saved);
    delete saved;
    // After the removal the list's size equals the index of the snapshot just taken away. With
    // four snapshots, index 3 goes, its mark 3 is dropped and the position becomes 2, here and in
    // the level root.
    m_level_root->m_snapshot_marks.remove(m_snapshots->size());
    m_snapshot_position = m_snapshots->size() - 1;
    m_level_root->m_snapshot_position = m_snapshot_position;
    // The document is again as before the command, modified mark included.
    if (put_back_mark() && m_manager) {
        m_manager->update_modified_flag();
    }
    keep_reached_mark();
    on_update_edit_undo();
    on_update_edit_redo();
}

void KARV_OBJECT_WIDGET::report_nesting_refused()
{
    if (!m_nesting_refused) {
        return;
    }
    // Reset before the message is shown, so one command reports once however many attachments were
    // refused, and the next command starts with a clear flag.
    m_nesting_refused = false;
    MSG_O message;
    message.set_id(OKARV_OBJECTS_NESTED_TOO_DEEP_ID);
    message.fill_args(OKARV_OBJECTS_NESTED_TOO_DEEP_TEXT, KARV_OBJECT::MAX_NESTING);
    message.prompt();
}

void KARV_OBJECT_WIDGET::clear_duplicate_names(const QList<KARV_OBJECT*>& copies, int existing_count)
{
    // The copies lose the name, not the clipboard: a second paste is judged afresh.
    for (int i = copies.size() - 1; i >= 0; --i) {
        const QString name = name_of(copies.at(i));
        // Compares with the objects that stood before the paste, not with the other copies. It
        // relies on the copies having been appended after them.
        for (int j = 0; j < existing_count; ++j) {
            KARV_OBJECT* other = m_objects->at(j);
            if (param(other, KARV_INT_TYPE) != KARV_TYPE_NODE && name_of(other) == name) {
                set_name(copies.at(i), QString());
                break;
            }
        }
    }
}

// Names every unnamed object except the Result with its type keyword and the lowest free number.
// If the names ending in _0 and _2 are taken, the next two objects get _1 and _3. Each name is set
// at once, so the following search already sees it.
void KARV_OBJECT_WIDGET::assign_default_names()
{
    if (!m_objects) {
        return;
    }
    for (int i = m_objects->size() - 1; i >= 0; --i) {
        KARV_OBJECT* object = m_objects->at(i);
        const int type = param(object, KARV_INT_TYPE);
        if (type == KARV_TYPE_RESULT || !name_of(object).isEmpty()) {
            continue;
        }
        const QString stem = QString::fromLatin1(karv_type_keyword(type)) + QLatin1Char('_');
        for (int n = 0;; ++n) {
            const QString name = stem + QString::number(n);
            if (is_name_unused(name)) {
                set_name(object, name);
                break;
            }
        }
    }
}

void KARV_OBJECT_WIDGET::on_edit_copy()
{
    // Copy grabs at the last press position, the same point that on_edit_paste pastes at; cut
    // passes no anchor and grabs at the cursor.
    const QPoint anchor = to_model(m_press_position);
    copy_selected_objects(&anchor);
}

void KARV_OBJECT_WIDGET::on_edit_cut()
{
    copy_selected_objects();
    delete_selected_objects();
    save_snapshot(true);
}

void KARV_OBJECT_WIDGET::on_edit_paste()
{
    paste_at(to_model(m_press_position));
}

void KARV_OBJECT_WIDGET::on_edit_delete()
{
    delete_selected_objects();
    save_snapshot(true);
}

void KARV_OBJECT_WIDGET::on_edit_select_all()
{
    if (!m_objects) {
        return;
    }
    for (KARV_OBJECT* object : *m_objects) {
        // Hidden objects need no selecting: copying keeps them with their collapsed parent, and
        // deleting selects them itself.
        if (!object->is_hidden()) {
            object->set_selected(true, false, false);
        }
    }
    update();
    update_edit_command_states();
}

// ------------------------------------------------------------------------------------
// Action states

void KARV_OBJECT_WIDGET::set_action_enabled(MALQ_ACTION_ENUM id, bool enabled)
{
    if (m_manager) {
        m_manager->get_action(id)->setEnabled(enabled);
    }
}

void KARV_OBJECT_WIDGET::on_update_append()
{
    set_action_enabled(MALQ_ACTION_APPEND_OBJECT, has_selection() && !is_read_only() && is_structure_editing_allowed());
}

void KARV_OBJECT_WIDGET::on_update_collapse()
{
    set_action_enabled(MALQ_ACTION_COLLAPSE_OBJECT, any_selected_has_inputs() && !is_read_only());
}

void KARV_OBJECT_WIDGET::on_update_detach()
{
    set_action_enabled(MALQ_ACTION_DETACH_OBJECT,
                       any_selected_has_parent() && !is_read_only() && is_structure_editing_allowed());
}

void KARV_OBJECT_WIDGET::on_update_expand()
{
    set_action_enabled(MALQ_ACTION_EXPAND_OBJECT, any_selected_has_inputs() && !is_read_only());
}

void KARV_OBJECT_WIDGET::on_update_insert()
{
    set_action_enabled(MALQ_ACTION_INSERT_OBJECT, has_selection() && !is_read_only() && is_structure_editing_allowed());
}

void KARV_OBJECT_WIDGET::on_update_move_down()
{
    set_action_enabled(MALQ_ACTION_MOVE_OBJECT_DOWN,
                       any_selected_has_parent() && !is_read_only() && is_structure_editing_allowed());
}

void KARV_OBJECT_WIDGET::on_update_move_up()
{
    set_action_enabled(MALQ_ACTION_MOVE_OBJECT_UP,
                       any_selected_has_parent() && !is_read_only() && is_structure_editing_allowed());
}

void KARV_OBJECT_WIDGET::on_update_properties()
{
    set_action_enabled(MALQ_ACTION_OBJECT_PROPERTIES, has_selection() && !is_read_only());
}

void KARV_OBJECT_WIDGET::on_update_remove()
{
    // Both selection tests are needed, since is_selection_fixed is false when nothing is selected.
    set_action_enabled(MALQ_ACTION_REMOVE_OBJECT, has_selection() && !is_read_only() && !is_selection_fixed() &&
                                                      is_structure_editing_allowed());
}

void KARV_OBJECT_WIDGET::on_update_rename()
{
    set_action_enabled(MALQ_ACTION_RENAME_OBJECT, get_selected_count() == 1 && !is_read_only());
}

bool KARV_OBJECT_WIDGET::can_edit(MALQ_ACTION_ENUM id)
{
    // A read-only canvas counts as fixed, so this one value also rules out Copy, Cut and Delete
    // there. Paste does not depend on the selection and tests for read-only itself.
    const bool selection = has_selection() && !is_selection_fixed();
    switch (id) {
    case MALQ_ACTION_COPY:
        return selection;
    case MALQ_ACTION_CUT:
    case MALQ_ACTION_DELETE:
        return selection && is_structure_editing_allowed();
    case MALQ_ACTION_PASTE:
        return !m_clipboard.isEmpty() && !is_read_only() && is_structure_editing_allowed();
    case MALQ_ACTION_SELECT_ALL:
        return m_objects && !m_objects->isEmpty() && !is_read_only();
    case MALQ_ACTION_FIND:
        return !is_read_only();
    case MALQ_ACTION_FIND_NEXT:
        return !m_find_settings.text.isEmpty() && !is_read_only();
    default:
        return false;
    }
}

void KARV_OBJECT_WIDGET::update_edit_command_states()
{
    // Inside its window, the window's routing sets the items for the pane that has the focus.
    KARV_FRAME_SERVICES* frame = karv_frame_services(m_frame);
    if (frame != nullptr && frame->get_frame_widget()->isAncestorOf(this)) {
        frame->update_edit_command_states();
        // Stopping here keeps the canvas from overwriting states that the window has just set for
        // another pane.
        return;
    }
    // Outside one (the wizard's canvas) the canvas is the only pane the items act for.
    for (const KARV_EDIT_ITEM& entry : KARV_EDIT_ITEMS) {
        set_action_enabled(entry.action, can_edit(entry.action));
    }
}

void KARV_OBJECT_WIDGET::update_object_action_states()
{
    update_edit_command_states();
    on_update_properties();
    on_update_edit_undo();
    on_update_edit_redo();
    on_update_remove();
    on_update_move_up();
    on_update_move_down();
    on_update_collapse();
    on_update_expand();
    on_update_rename();
    on_update_detach();
    on_update_insert();
    on_update_append();
}

void KARV_OBJECT_WIDGET::update_all_action_states()
{
    on_update_zoom_in();
    on_update_zoom_out();
    on_update_fit_in_window();
    update_object_action_states();
}

void KARV_OBJECT_WIDGET::context_menu(const QPoint& point)
{
    if (!m_manager) {
        return;
    }
    update_object_action_states();
    // Arrange all objects has no state of its own: the menu always offers it.
    m_manager->get_action(MALQ_ACTION_ARRANGE_ALL_OBJECTS)->setEnabled(true);
    // The menu opens without waiting for a choice, so all states have to be up to date before this
    // call.
    m_context_menu->popup(mapToGlobal(point));
}

// ------------------------------------------------------------------------------------
// Pointer shape

void KARV_OBJECT_WIDGET::update_cursor(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton) {
        return;
    }
    const QPoint p = to_model(event->pos());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool hand = (modifiers & Qt::AltModifier) || (event->buttons() & Qt::MiddleButton);
    // On a read-only canvas no object is looked up, so the pointer behaves as over empty ground.
    KARV_OBJECT* object = m_objects && !is_read_only() ? find_object_at(p) : nullptr;
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!object) {
        shape = hand ? Qt::OpenHandCursor : Qt::ArrowCursor;
    } else {
        QRect box;
        object->get_expand_box_rect(box);
        QRect pin;
        object->get_output_pin_rect(pin);
        if (box.contains(p) || m_dragging) {
            shape = Qt::ArrowCursor;
        } else if (!is_structure_editing_allowed()) {
            shape = Qt::OpenHandCursor;
        } else if (karv_kind_info(object->get_kind()).output_signal != KARV_SIGNAL_NONE && pin.contains(p)) {
            shape = Qt::CrossCursor;
        } else if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
            shape = Qt::ArrowCursor;
        } else if (hand || !object->m_parent) {
            shape = Qt::OpenHandCursor;
        } else {
            shape = Qt::SizeAllCursor;
        }
    }
    set_pointer_shape(shape);
}
