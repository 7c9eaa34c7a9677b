/*
 * Draws together the canvas for one level's tree of trigger objects: its actions, zoom, scrolling
 * and undo history. on_update borrows the object and snapshot lists of the current level root, so
 * both outlive a change of level, and the other methods work through those pointers and check them
 * for null. An edit ends in save_snapshot, which stores a deep copy; undo and redo move the
 * position and let restore_snapshot replace the live objects with fresh copies. The session's
 * modified mark is kept beside each snapshot position. Pixels become model units through the zoom
 * level and the root's view offset, which the scroll bars set.
 */
#include "advanced/karv_object_widget.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMetaObject>
#include <QScrollBar>
#include <utility>

#include "advanced/karv_object.h"
#include "advanced/karv_property.h"
#include "advanced/karv_trigger_object.h"
#include "core/karv_acq_status.h"
#include "core/karv_enum.h"
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "malq_action.h"
#include "malq_connect.h"
#include "malq_locate_menu.h"
#include "core/karv_edit_item.h"
#include "core/karv_frame_services.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

namespace {
// A level is tenths of a model unit per pixel, so a smaller level shows objects larger: level 1
// gives 0.1 unit per pixel, level 10 one unit and level 40 four units.
const int MIN_ZOOM = 1;
const int MAX_ZOOM = 40;
const int FIT_ZOOM = 10;
const int TITLE_MARGIN = 25;
// Added to a rectangle already converted to model units, so unlike TITLE_MARGIN, which is in
// pixels, its size on screen changes with the zoom.
const int VIEW_TOP = 22;
const char ZOOM_POSITION_KEY[] = "advanced trigger zoom level";

// The context menu's actions before and after the window's Locate submenu.
const MALQ_ACTION_ENUM CONTEXT_MENU_ITEMS_BEFORE_LOCATE[] = {MALQ_ACTION_UNDO,
                                                             MALQ_ACTION_REDO,
                                                             MALQ_ACTION_SEPARATOR,
                                                             MALQ_ACTION_CUT,
                                                             MALQ_ACTION_COPY,
                                                             MALQ_ACTION_PASTE,
                                                             MALQ_ACTION_DELETE,
                                                             MALQ_ACTION_SEPARATOR,
                                                             MALQ_ACTION_SELECT_ALL,
                                                             MALQ_ACTION_SEPARATOR,
                                                             MALQ_ACTION_ARRANGE_ALL_OBJECTS,
                                                             MALQ_ACTION_SEPARATOR};
const MALQ_ACTION_ENUM CONTEXT_MENU_ITEMS_AFTER_LOCATE[] = {
    MALQ_ACTION_RENAME_OBJECT,    MALQ_ACTION_DETACH_OBJECT,    MALQ_ACTION_SEPARATOR,     MALQ_ACTION_INSERT_OBJECT,
    MALQ_ACTION_REMOVE_OBJECT,    MALQ_ACTION_APPEND_OBJECT,    MALQ_ACTION_SEPARATOR,     MALQ_ACTION_MOVE_OBJECT_UP,
    MALQ_ACTION_MOVE_OBJECT_DOWN, MALQ_ACTION_SEPARATOR,        MALQ_ACTION_EXPAND_OBJECT, MALQ_ACTION_COLLAPSE_OBJECT,
    MALQ_ACTION_SEPARATOR,        MALQ_ACTION_OBJECT_PROPERTIES};

bool is_hidden_object(KARV_OBJECT* object)
{
    return object->is_hidden();
}

// A slot of the receiver's meta-object by its normalised signature, or -1.
int find_slot(const QObject* receiver, const QByteArray& signature)
{
    return receiver ? receiver->metaObject()->indexOfSlot(signature.constData()) : -1;
}
}  // namespace

// Gives the first match in list order; a null list and a list without that type both give -1.
int karv_find_object_index_by_type(const QList<KARV_OBJECT*>* list, int type)
{
    if (!list) {
        return -1;
    }
    for (int i = 0; i < list->size(); ++i) {
        if (list->at(i)->m_property.get_parameter(KARV_INT_TYPE) == type) {
            return i;
        }
    }
    return -1;
}

// Without a manager the constructor stops after the bars and an empty context menu: no action is
// added, connected or given a shortcut.
KARV_OBJECT_WIDGET::KARV_OBJECT_WIDGET(QWidget* parent, KARV_TX_MANAGER* manager)
    : QWidget(parent), m_manager(manager)
{
    m_frame = manager ? manager->get_frame_wnd() : nullptr;
    setFocusPolicy(Qt::ClickFocus);
    m_vertical_scroll_bar = new QScrollBar(Qt::Vertical, this);
    m_horizontal_scroll_bar = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {m_vertical_scroll_bar, m_horizontal_scroll_bar}) {
        // A child widget without a cursor of its own shows its parent's, so the bars would
        // otherwise take on the shapes that set_pointer_shape gives the canvas.
        bar->setCursor(Qt::ArrowCursor);
        bar->setTracking(true);
        connect(bar, SIGNAL(valueChanged(int)), this, SLOT(on_scroll()));
    }

    auto* grid = new QGridLayout(this);
    // The top rows stay free for the title strip.
    grid->setContentsMargins(0, TITLE_MARGIN, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_horizontal_scroll_bar, 1, 0);
    grid->addWidget(m_vertical_scroll_bar, 0, 1);
    // Fills the square where the two bars meet; its own background hides whatever the canvas
    // paints there.
    auto* corner = new QWidget(this);
    corner->setAutoFillBackground(true);
    grid->addWidget(corner, 1, 1);
    // Cell 0,0 holds no widget: it is the area the canvas paints itself. Giving it all the stretch
    // keeps the bars at the right and bottom edges.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    // Move events then arrive with no button pressed as well.
    setMouseTracking(true);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, SIGNAL(customContextMenuRequested(const QPoint&)), this, SLOT(context_menu(const QPoint&)));

    m_context_menu = new QMenu(this);
    if (!m_manager) {
        return;
    }
    auto add_items = [this](const auto& ids) {
        for (MALQ_ACTION_ENUM id : ids) {
            // The separator is a marker within the tables and is not looked up as an action of the
            // manager.
            if (id == MALQ_ACTION_SEPARATOR) {
                m_context_menu->addSeparator();
            } else {
                m_context_menu->addAction(m_manager->get_action(id));
            }
        }
    };
    add_items(CONTEXT_MENU_ITEMS_BEFORE_LOCATE);
    if (m_frame) {
        MALQ_LOCATE_MENU* locate = karv_frame_services(m_frame)->get_locate_menu();
        malq_safe_connect(locate, SIGNAL(aboutToShow()), this, SLOT(on_update_locate()));
        malq_safe_connect(locate, SIGNAL(locate_triggered(CLSID)), this, SLOT(on_locate_triggered(CLSID)));
        malq_safe_connect(locate->get_design_file_action(), SIGNAL(triggered()), this, SLOT(on_locate_design_file()));
        m_context_menu->addMenu(locate);
        m_context_menu->addSeparator();
    }
    add_items(CONTEXT_MENU_ITEMS_AFTER_LOCATE);

    const struct {
        MALQ_ACTION_ENUM id;
        QKeySequence key;
    } shortcuts[] = {
        {MALQ_ACTION_RENAME_OBJECT, QKeySequence(Qt::Key_F2)},
        {MALQ_ACTION_MOVE_OBJECT_UP, QKeySequence(Qt::SHIFT + Qt::Key_Up)},
        {MALQ_ACTION_MOVE_OBJECT_DOWN, QKeySequence(Qt::SHIFT + Qt::Key_Down)},
        {MALQ_ACTION_EXPAND_OBJECT, QKeySequence(Qt::SHIFT + Qt::Key_Left)},
        {MALQ_ACTION_COLLAPSE_OBJECT, QKeySequence(Qt::SHIFT + Qt::Key_Right)},
        {MALQ_ACTION_OBJECT_PROPERTIES, QKeySequence(Qt::ALT + Qt::KeypadModifier + Qt::Key_Enter)},
    };
    // The keys are set on the manager's own action objects, so they hold wherever those actions
    // are used, not just in this menu.
    for (const auto& entry : shortcuts) {
        m_manager->get_action(entry.id)->setShortcut(entry.key);
    }
    // The window's clipboard items take the usual keys only while the canvas has the focus:
    // every other pane keeps its own Ctrl+X, Ctrl+C and Ctrl+V.
    for (KARV_EDIT_COMMAND command : {KARV_EDIT_CUT, KARV_EDIT_COPY, KARV_EDIT_PASTE}) {
        const KARV_EDIT_ITEM& entry = karv_edit_item(command);
        QAction* action = m_manager->get_action(entry.action);
        action->setShortcut(entry.key);
        // A widget-context shortcut fires only while a widget that holds the action has the focus,
        // so both this line and the addAction below are needed for the keys to work here.
        action->setShortcutContext(Qt::WidgetShortcut);
        addAction(action);
    }

    // Routed once, like the grid's: the zoom commands reach the canvas while its level's page
    // is the active one, wherever the focus is. Find and Find Next come through the window.
    const struct {
        MALQ_ACTION_ENUM id;
        void (KARV_OBJECT_WIDGET::*command)();
    } zoom[] = {{MALQ_ACTION_FIT_IN_WINDOW, &KARV_OBJECT_WIDGET::on_fit_in_window},
                {MALQ_ACTION_ZOOM_IN, &KARV_OBJECT_WIDGET::on_zoom_in},
                {MALQ_ACTION_ZOOM_OUT, &KARV_OBJECT_WIDGET::on_zoom_out}};
    for (const auto& entry : zoom) {
        // The lambda keeps its own copy of the member pointer, because the local table is gone by
        // the time an action is triggered.
        const auto command = entry.command;
        // The mode is tested at the moment of the trigger, not at connection time. Passing the
        // canvas as context object ends the connection when the canvas is destroyed.
        connect(m_manager->get_action(entry.id), &QAction::triggered, this, [this, command] {
            if (m_manager->is_advanced_mode(nullptr)) {
                (this->*command)();
            }
        });
    }

    const struct {
        MALQ_ACTION_ENUM id;
        const char* slot;
    } permanent[] = {
        {MALQ_ACTION_ARRANGE_ALL_OBJECTS, SLOT(on_edit_arrange_all_objects())},
        {MALQ_ACTION_RENAME_OBJECT, SLOT(on_rename())},
        {MALQ_ACTION_DETACH_OBJECT, SLOT(on_detach())},
        {MALQ_ACTION_INSERT_OBJECT, SLOT(on_insert())},
        {MALQ_ACTION_REMOVE_OBJECT, SLOT(on_remove())},
        {MALQ_ACTION_APPEND_OBJECT, SLOT(on_append())},
        {MALQ_ACTION_MOVE_OBJECT_UP, SLOT(on_move_up())},
        {MALQ_ACTION_MOVE_OBJECT_DOWN, SLOT(on_move_down())},
        {MALQ_ACTION_EXPAND_OBJECT, SLOT(on_expand())},
        {MALQ_ACTION_COLLAPSE_OBJECT, SLOT(on_collapse())},
        {MALQ_ACTION_OBJECT_PROPERTIES, SLOT(on_properties())},
    };
    // connect_action leaves each action it connects disabled, so these stay grey until a state
    // update enables them.
    for (const auto& entry : permanent) {
        connect_action(entry.id, entry.slot);
    }
}

// Frees the clipboard and the drag backup. The live objects and the snapshots are reached through
// pointers into the level root and must not be freed here.
KARV_OBJECT_WIDGET::~KARV_OBJECT_WIDGET()
{
    delete_objects(m_clipboard);
    delete_objects(m_drag_backup);
}

// Empties the list but does not free the list itself, so save_snapshot deletes its heap-allocated
// lists separately. The list has to hold whole trees: a relative left out of it would keep a link
// to a freed object.
void KARV_OBJECT_WIDGET::delete_objects(QList<KARV_OBJECT*>& list)
{
    // Inputs first would leave parents pointing at freed inputs: clear the links, then free.
    for (KARV_OBJECT* object : list) {
        object->m_parent = nullptr;
        object->m_inputs.clear();
    }
    qDeleteAll(list);
    list.clear();
}

// ------------------------------------------------------------------------------------
// Model units

int KARV_OBJECT_WIDGET::to_model(int pixels) const
{
    // Converts a length, without the view offset, and cuts the fraction off towards zero: 25
    // pixels at level 15 give 37.5, so 37.
    return static_cast<int>(pixels * m_zoom_level / 10.0);
}

QPoint KARV_OBJECT_WIDGET::to_model(const QPoint& pixels) const
{
    // The offset is already in model units and is therefore added after the scaling. Use this
    // overload for positions and the int one for distances.
    return QPoint(to_model(pixels.x()), to_model(pixels.y())) + view_offset();
}

QPoint KARV_OBJECT_WIDGET::view_offset() const
{
    return m_level_root ? m_level_root->m_view_offset : QPoint();
}

QRect KARV_OBJECT_WIDGET::to_model(const QRect& pixels) const
{
    // Converts the two corners rather than the size. QRect's right edge is inclusive, so 400
    // pixels at level 20 without an offset run from 0 to 798, a width of 799 and not 800.
    return QRect(to_model(pixels.topLeft()), to_model(pixels.bottomRight()));
}

// ------------------------------------------------------------------------------------
// Actions

void KARV_OBJECT_WIDGET::connect_action(MALQ_ACTION_ENUM id, const char* slot)
{
    // Looks for the slot on the canvas first and then on the manager. If neither has it, nothing
    // is connected and the enabled state stays as it was.
    if (!m_manager) {
        return;
    }
    QAction* action = m_manager->get_action(id);
    // SLOT() texts carry a leading code digit.
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    QObject* receiver = nullptr;
    if (find_slot(this, signature) >= 0) {
        receiver = this;
    } else if (find_slot(m_manager, signature) >= 0) {
        receiver = m_manager;
    }
    // A slot that takes the QAction serves a whole group: it is connected once to the group's
    // signal, which tells it the chosen member, and every member is disabled rather than the one
    // action.
    if (signature.contains("(QAction*)")) {
        QActionGroup* group = action->actionGroup();
        KARV_ASSERT_TEXT(group != nullptr, "group != NULL");
        if (!receiver) {
            return;
        }
        connect(group, SIGNAL(triggered(QAction*)), receiver, slot);
        for (QAction* member : group->actions()) {
            member->setEnabled(false);
        }
        return;
    }
    if (!receiver) {
        return;
    }
    // A slot may take fewer arguments than the signal, so slots without parameters connect to
    // triggered(bool) too.
    connect(action, SIGNAL(triggered(bool)), receiver, slot);
    action->setEnabled(false);
}

// Tells whether the contents may change at all; undo and redo depend on it.
// is_structure_editing_allowed is a separate test with conditions of its own. A canvas without a
// manager counts as editable.
bool KARV_OBJECT_WIDGET::is_read_only()
{
    if (!m_manager) {
        return false;
    }
    // Filled in by is_advanced_mode, which has to run before is_pattern_enabled reads it; the
    // order of the two operands below matters.
    int level = 0;
    // Without a current advanced level there is nothing the canvas may edit.
    if (!m_manager->is_advanced_mode(&level) || !m_manager->is_pattern_enabled(level)) {
        return true;
    }
    if (!m_manager->is_empty()) {
        // Just these three states leave the canvas editable and every other value locks it. An
        // empty manager has no instance to ask, so the test is skipped.
        const int status = m_manager->get_instance_acq_state(m_manager->get_current_instance_index());
        if (status != 0 && status != 0x40000 && status != 0x80000) {
            return true;
        }
    }
    return false;
}

bool KARV_OBJECT_WIDGET::is_structure_editing_allowed()
{
    if (!m_manager) {
        return true;
    }
    // The lock mode counts only when there is a frame window; any mode other than
    // KARV_LOCK_MODE_ALL then forbids changes to the structure.
    if (m_manager->get_frame_wnd() && m_manager->get_lock_mode(false) != KARV_LOCK_MODE_ALL) {
        return false;
    }
    if (m_manager->is_empty() || !m_manager->get_session()) {
        return true;
    }
    // The power-up view of the current instance refuses structural changes even when the lock mode
    // permits them.
    return !m_manager->get_session()->is_power_up_view(m_manager->get_current_instance_index());
}

void KARV_OBJECT_WIDGET::on_update_edit_undo()
{
    // Position 0 is the oldest state and has nothing before it, so undo needs a position of at
    // least 1.
    if (m_manager) {
        m_manager->get_action(MALQ_ACTION_UNDO)
            ->setEnabled(m_snapshots && m_snapshot_position > 0 && !is_read_only());
    }
}

void KARV_OBJECT_WIDGET::on_update_edit_redo()
{
    // Redo needs a snapshot after the current one: with 3 snapshots, position 2 gives 3 against 3
    // and disables it, while position 1 enables it. An empty history at position -1 compares 0
    // with 0 and is disabled as well.
    if (m_manager) {
        m_manager->get_action(MALQ_ACTION_REDO)
            ->setEnabled(m_snapshots && m_snapshots->size() != m_snapshot_position + 1 && !is_read_only());
    }
}

void KARV_OBJECT_WIDGET::on_update_fit_in_window()
{
    if (m_manager) {
        m_manager->get_action(MALQ_ACTION_FIT_IN_WINDOW)->setEnabled(m_zoom_level != FIT_ZOOM);
    }
}

void KARV_OBJECT_WIDGET::on_update_zoom_in()
{
    if (m_manager) {
        m_manager->get_action(MALQ_ACTION_ZOOM_IN)->setEnabled(m_zoom_level > MIN_ZOOM);
    }
}

void KARV_OBJECT_WIDGET::on_update_zoom_out()
{
    if (m_manager) {
        m_manager->get_action(MALQ_ACTION_ZOOM_OUT)->setEnabled(m_zoom_level < MAX_ZOOM);
    }
}

void KARV_OBJECT_WIDGET::on_update_edit_find_next()
{
    // Find Next is set with the other Edit items, by the one rule that sets them.
    update_edit_command_states();
}

// ------------------------------------------------------------------------------------
// Reload

void KARV_OBJECT_WIDGET::on_update(QObject*, int hint)
{
    // The hint is a set of bits; an update without the advanced-trigger bit leaves the canvas
    // untouched.
    if (!(hint & KARV_HINT_ADVANCED_TRIGGER)) {
        return;
    }
    // Drops every borrowed pointer together, so no method goes on using the lists of the previous
    // level root.
    if ((hint & KARV_HINT_RESET) || !m_manager) {
        m_objects = nullptr;
        m_snapshots = nullptr;
        m_snapshot_position = -1;
        m_level_root = nullptr;
        update();
        return;
    }
    m_level_root = m_manager->get_advanced_trigger_root();
    m_objects = m_level_root ? &m_level_root->m_objects : nullptr;
    m_snapshots = m_level_root ? &m_level_root->m_snapshots : nullptr;
    m_snapshot_position = m_level_root ? m_level_root->m_snapshot_position : -1;
    if (m_objects) {
        // The objects belong to the level root and may have been bound to no canvas or another
        // one, so each is pointed at this one on every reload.
        for (KARV_OBJECT* object : *m_objects) {
            object->m_canvas = this;
        }
        // Every loaded level must have a result object; one that lacks it gets a new one near the
        // middle of the canvas, 10 model units above the centre.
        if (karv_find_object_index_by_type(m_objects, KARV_TYPE_RESULT) < 0) {
            const QPoint centre = to_model(rect()).center();
            KARV_OBJECT* result = make_object(QPoint(centre.x(), centre.y() - 10));
            result->set_type(KARV_TYPE_RESULT);
        }
        int level = 0;
        // The first snapshot is the state that undo can go back to at the earliest. Position -1
        // makes save_snapshot skip the comparison and the mark of a previous position, and a
        // history of one entry does not flag the document as modified.
        if (m_manager->is_advanced_mode(&level) && m_snapshots->isEmpty()) {
            m_snapshot_position = -1;
            save_snapshot(false);
        }
        update_scroll_ranges();
    }
    update();
}

KARV_OBJECT* KARV_OBJECT_WIDGET::make_object(const QPoint& position)
{
    // Needs a loaded level. The new object is handed to the level root, so the caller must not
    // delete it.
    KARV_ASSERT_TEXT(m_level_root != nullptr, "m_level_root != NULL");
    auto* object = new KARV_OBJECT(this, position, m_level_root);
    m_level_root->append_object(object);
    return object;
}

// ------------------------------------------------------------------------------------
// Snapshots

void KARV_OBJECT_WIDGET::clone_objects(QList<KARV_OBJECT*>& target, const QList<KARV_OBJECT*>& source,
                                       KARV_OBJECT* target_object)
{
    // Copies whole trees: the loop starts at objects without a parent and copy_subtree brings in
    // everything below them. An object with a parent is skipped, so it is copied only if its root
    // is in the source too. With a target object, each copied root is also offered to it as an
    // input.
    KARV_ASSERT_TEXT(m_level_root != nullptr, "m_level_root != NULL");
    KARV_OBJECT* adapter = nullptr;
    // The source may be the target list itself: walk a copy of it.
    const QList<KARV_OBJECT*> roots = source;
    for (KARV_OBJECT* root : roots) {
        if (root->m_parent) {
            continue;
        }
        auto* copy = new KARV_OBJECT(this, QPoint(0, 0), m_level_root);
        copy->copy_subtree(root, target, nullptr);
        // The root goes in after its inputs, which copy_subtree has already appended.
        target.append(copy);
        // A copy that would nest too deep stays where it was dropped, unconnected.
        if (target_object && target_object->attach_child(copy, true)) {
            target_object->set_expanded(true);
            // The adapter returned for one root is passed on with the next, so the roots of one
            // paste or drop are handled as a series.
            adapter = insert_width_adapter(target_object, copy, adapter);
        }
    }
}

// Call this after an edit. It returns true when a new snapshot was stored, and false when no level
// is loaded or the objects equal the current snapshot.
bool KARV_OBJECT_WIDGET::save_snapshot(bool edit)
{
    if (!m_objects || !m_snapshots) {
        return false;
    }
    auto* snapshot = new QList<KARV_OBJECT*>;
    clone_objects(*snapshot, *m_objects);
    // A command that changed nothing leaves the document and its history as they were.
    if (m_snapshot_position >= 0 && m_snapshot_position < m_snapshots->size() &&
        same_objects(*snapshot, *m_snapshots->at(m_snapshot_position))) {
        delete_objects(*snapshot);
        delete snapshot;
        return false;
    }
    // Must come before the position moves and before the modified flag is updated, since it files
    // the session's present mark under the position being left.
    keep_leaving_mark();
    if (m_snapshot_position != -1) {
        // A new edit discards the states that redo could have reached: with 5 snapshots at
        // position 2, those at 4 and 3 are dropped.
        while (m_snapshots->size() > m_snapshot_position + 1) {
            QList<KARV_OBJECT*>* dropped = m_snapshots->takeLast();
            // After takeLast the size equals the index just removed, so this erases exactly that
            // snapshot's mark. A mark left behind would later be taken for that of a new snapshot
            // at the same position.
            m_level_root->m_snapshot_marks.remove(m_snapshots->size());
            delete_objects(*dropped);
            delete dropped;
        }
    }
    m_snapshots->append(snapshot);
    m_snapshot_position = m_snapshots->size() - 1;
    // A reload after a tab switch resumes here.
    m_level_root->m_snapshot_position = m_snapshot_position;
    if (m_snapshots->size() != 1 && m_manager) {
        m_manager->update_advanced_modified_flag(edit, true);
    }
    // Comes after the flag update, so that the mark stored for the new position already includes
    // this edit.
    keep_reached_mark();
    return true;
}

// A non-null result also guarantees a level root and a valid position to file under; the three
// mark methods rely on that and do not test them again.
WEND_TX_SESSION* KARV_OBJECT_WIDGET::marked_session() const
{
    WEND_TX_SESSION* session = m_manager ? m_manager->get_tx_session() : nullptr;
    return m_level_root && m_snapshot_position >= 0 ? session : nullptr;
}

void KARV_OBJECT_WIDGET::keep_leaving_mark()
{
    WEND_TX_SESSION* session = marked_session();
    if (!session) {
        return;
    }
    const WEND_TX_SESSION::MODIFIED_MARK mark = session->get_modified_mark();
    // A change made elsewhere since the canvas last moved: the marks kept before it no longer
    // tell the document's state.
    if (mark.changes != m_level_root->m_marks_changes) {
        m_level_root->m_snapshot_marks.clear();
    }
    m_level_root->m_snapshot_marks.insert(m_snapshot_position, mark);
}

// Expects the position to have moved already. False means that the mark of this position is
// missing or outdated, and restore_snapshot then reports the document as modified.
bool KARV_OBJECT_WIDGET::put_back_mark()
{
    WEND_TX_SESSION* session = marked_session();
    if (!session || session->get_modified_mark().changes != m_level_root->m_marks_changes ||
        !m_level_root->m_snapshot_marks.contains(m_snapshot_position)) {
        return false;
    }
    WEND_TX_SESSION::MODIFIED_MARK mark = m_level_root->m_snapshot_marks.value(m_snapshot_position);
    // Moving back is a change too: the count goes on, as others compare it.
    mark.changes = session->get_modified_mark().changes + 1;
    session->set_modified_mark(mark);
    return true;
}

void KARV_OBJECT_WIDGET::keep_reached_mark()
{
    if (WEND_TX_SESSION* session = marked_session()) {
        const WEND_TX_SESSION::MODIFIED_MARK mark = session->get_modified_mark();
        m_level_root->m_snapshot_marks.insert(m_snapshot_position, mark);
        // The next call of keep_leaving_mark compares the session's count with this value to
        // notice changes made outside the canvas.
        m_level_root->m_marks_changes = mark.changes;
    }
}

namespace {
bool same_entries(const KARV_PROPERTY& a, const KARV_PROPERTY& b)
{
    const KARV_INT_ENTRY* a_ints[] = {a.m_power_up_ints, a.m_ints};
    const KARV_INT_ENTRY* b_ints[] = {b.m_power_up_ints, b.m_ints};
    const KARV_STRING_ENTRY* a_strings[] = {a.m_power_up_strings, a.m_strings};
    const KARV_STRING_ENTRY* b_strings[] = {b.m_power_up_strings, b.m_strings};
    // Goes through the power-up entries first and then the others; a difference in either set
    // makes the objects differ.
    for (int set = 0; set < 2; ++set) {
        for (int id = 0; id < KARV_INT_PARAMETER_COUNT; ++id) {
            const KARV_INT_ENTRY& x = a_ints[set][id];
            const KARV_INT_ENTRY& y = b_ints[set][id];
            // The selection is where the user looks, not what the document holds.
            if (id != KARV_INT_SELECTED && (x.value != y.value || x.blank != y.blank || x.valid != y.valid)) {
                return false;
            }
        }
        for (int id = 0; id < KARV_STRING_PARAMETER_COUNT; ++id) {
            const KARV_STRING_ENTRY& x = a_strings[set][id];
            const KARV_STRING_ENTRY& y = b_strings[set][id];
            if (x.is_set != y.is_set || x.text != y.text) {
                return false;
            }
        }
    }
    return true;
}
}  // namespace

// Both lists must come from clone_objects, whose order depends only on the tree and the order of
// its roots. That is why save_snapshot clones the live list before comparing instead of passing it
// in directly.
bool KARV_OBJECT_WIDGET::same_objects(const QList<KARV_OBJECT*>& a, const QList<KARV_OBJECT*>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    // Copies of one tree list their objects in one order: parents and inputs compare by place.
    QHash<const KARV_OBJECT*, int> place_a;
    QHash<const KARV_OBJECT*, int> place_b;
    for (int i = 0; i < a.size(); ++i) {
        place_a.insert(a.at(i), i);
        place_b.insert(b.at(i), i);
    }
    auto same_place = [&](const KARV_OBJECT* x, const KARV_OBJECT* y) {
        // A null link and an object outside its list both give -1, so two roots without parents
        // compare as equal.
        return place_a.value(x, -1) == place_b.value(y, -1);
    };
    for (int i = 0; i < a.size(); ++i) {
        const KARV_OBJECT* x = a.at(i);
        const KARV_OBJECT* y = b.at(i);
        if (!same_entries(x->m_property, y->m_property) || !same_place(x->m_parent, y->m_parent) ||
            x->m_inputs.size() != y->m_inputs.size()) {
            return false;
        }
        for (int k = 0; k < x->m_inputs.size(); ++k) {
            if (!same_place(x->m_inputs.at(k), y->m_inputs.at(k))) {
                return false;
            }
        }
    }
    return true;
}

// Puts copies in place of the live objects, so the snapshot stays intact for later moves. Any
// pointer to an earlier live object is invalid afterwards. The callers have checked the lists and
// set the position before the call.
void KARV_OBJECT_WIDGET::restore_snapshot(bool moved)
{
    // A snapshot whose mark is not known may differ from the saved file: it marks modified.
    // Back on the snapshot it stood on, the document is as the mark already tells.
    const bool known = !moved || put_back_mark();
    for (KARV_OBJECT* object : *m_objects) {
        object->m_parent = nullptr;
        object->m_inputs.clear();
    }
    qDeleteAll(*m_objects);
    m_objects->clear();
    // It could point at one of the objects just deleted.
    m_error_object = nullptr;
    clone_objects(*m_objects, *m_snapshots->at(m_snapshot_position));
    m_level_root->m_snapshot_position = m_snapshot_position;
    update();
    if (m_manager) {
        // The second argument is false when put_back_mark has already given the session the right
        // state, so that state is kept.
        m_manager->update_advanced_modified_flag(true, !known);
    }
    // Has to follow the flag update, or the stored mark and count would describe the state before
    // it.
    keep_reached_mark();
    on_update_edit_undo();
    on_update_edit_redo();
}

void KARV_OBJECT_WIDGET::on_edit_undo()
{
    // The slot is public: the window and insert call it too, so it keeps its own bounds.
    if (!m_objects || !m_snapshots || m_snapshot_position <= 0) {
        return;
    }
    // The mark belongs to the position being left, so it is kept before the step: from position 3
    // it is filed under 3 and then the position becomes 2.
    keep_leaving_mark();
    --m_snapshot_position;
    restore_snapshot();
}

void KARV_OBJECT_WIDGET::on_edit_redo()
{
    // With 4 snapshots the last position is 3, and 3 + 1 >= 4 ends the call there.
    if (!m_objects || !m_snapshots || m_snapshot_position + 1 >= m_snapshots->size()) {
        return;
    }
    keep_leaving_mark();
    ++m_snapshot_position;
    restore_snapshot();
}

// ------------------------------------------------------------------------------------
// Zoom and scrolling

void KARV_OBJECT_WIDGET::set_zoom_level(int level)
{
    // Out-of-range requests, such as a level of 60, end at the nearest limit.
    level = qBound(MIN_ZOOM, level, MAX_ZOOM);
    const int old_level = m_zoom_level;
    // Moves one level at a time and carries the scroll proportion over at each step. The ratio is
    // maximum over value: a bar at 50 of 200 gives 4, and a new maximum of 240 puts it at 60.
    while (m_zoom_level != level) {
        // A zero position keeps the bar at 0 rather than dividing by it.
        const double vertical_position = m_vertical_scroll_bar->value();
        const double horizontal_position = m_horizontal_scroll_bar->value();
        const double vertical_ratio = vertical_position ? m_vertical_scroll_bar->maximum() / vertical_position : 0;
        const double horizontal_ratio =
            horizontal_position ? m_horizontal_scroll_bar->maximum() / horizontal_position : 0;
        m_zoom_level += m_zoom_level < level ? 1 : -1;
        // Sets the new ranges with the bars' signals blocked, so the view does not move yet; the
        // setValue calls below do that through on_scroll.
        update_scroll_ranges();
        // The bars' moves scroll the objects to the same proportion of the new range.
        m_vertical_scroll_bar->setValue(vertical_ratio ? static_cast<int>(m_vertical_scroll_bar->maximum() / vertical_ratio)
                                                       : 0);
        m_horizontal_scroll_bar->setValue(
            horizontal_ratio ? static_cast<int>(m_horizontal_scroll_bar->maximum() / horizontal_ratio) : 0);
    }
    // The level is stored with the instance only if it really changed.
    if (m_zoom_level != old_level && m_manager && m_manager->get_tx_instance()) {
        m_manager->get_tx_instance()->set_position_data(ZOOM_POSITION_KEY, m_zoom_level);
    }
}

void KARV_OBJECT_WIDGET::on_fit_in_window()
{
    // Goes to the fixed level 10, one model unit per pixel; the size of the objects plays no part.
    set_zoom_level(FIT_ZOOM);
    update();
    on_update_zoom_in();
    on_update_zoom_out();
    on_update_fit_in_window();
}

void KARV_OBJECT_WIDGET::on_zoom_in()
{
    if (m_zoom_level > MIN_ZOOM) {
        // Zooming in lowers the level: from 10 to 9 a pixel covers 0.9 units instead of 1.
        set_zoom_level(m_zoom_level - 1);
    }
    update();
    on_update_zoom_in();
    on_update_zoom_out();
    on_update_fit_in_window();
}

void KARV_OBJECT_WIDGET::on_zoom_out()
{
    if (m_zoom_level < MAX_ZOOM) {
        set_zoom_level(m_zoom_level + 1);
    }
    update();
    on_update_zoom_in();
    on_update_zoom_out();
    on_update_fit_in_window();
}

QRect KARV_OBJECT_WIDGET::viewport_rect(bool hidden_bars_take_room) const
{
    // With true, a hidden bar still takes its width off, so the result does not depend on whether
    // the bars are shown; with false, only visible bars count. The result is in model units and
    // includes the view offset: 400 pixels at level 20 with no offset end at 798, and a 16-pixel
    // bar brings that down to 766.
    const int bar_width = hidden_bars_take_room || m_vertical_scroll_bar->isVisible() ? m_vertical_scroll_bar->width() : 0;
    const int bar_height =
        hidden_bars_take_room || m_horizontal_scroll_bar->isVisible() ? m_horizontal_scroll_bar->height() : 0;
    QRect view = to_model(rect());
    view.setTop(view.top() + VIEW_TOP);
    view.setRight(view.right() - to_model(bar_width));
    view.setBottom(view.bottom() - to_model(bar_height));
    return view;
}

QRect KARV_OBJECT_WIDGET::visible_bounds()
{
    // Starts as a null rectangle, which united ignores, so the first shown object sets the bounds.
    // If all objects are hidden the result stays null. The callers make sure that m_objects is
    // set.
    QRect bounds;
    for (KARV_OBJECT* object : *m_objects) {
        if (!is_hidden_object(object)) {
            bounds = bounds.united(object->get_rect());
        }
    }
    return bounds;
}

void KARV_OBJECT_WIDGET::update_scroll_ranges()
{
    if (!m_objects) {
        return;
    }
    // The ranges let the objects leave the view except for a strip of 99 units across and 19 down.
    // With objects from 100 to 300 and a view from 0 to 500, the horizontal maximum is 200 + 500 -
    // 198 = 502 and the value is 500 - 100 - 99 = 301.
    const QRect b = visible_bounds();
    const QRect v = viewport_rect(true);
    {
        // Without the blocker, each change of range or value could call on_scroll and shift the
        // view while the bars are only half set.
        const QSignalBlocker blocker(m_horizontal_scroll_bar);
        m_horizontal_scroll_bar->setMinimum(0);
        m_horizontal_scroll_bar->setMaximum(b.right() - b.left() + v.right() - v.left() - 198);
        m_horizontal_scroll_bar->setPageStep(v.right() - v.left() + 1);
        m_horizontal_scroll_bar->setValue(v.right() - b.left() - 99);
    }
    {
        const QSignalBlocker blocker(m_vertical_scroll_bar);
        m_vertical_scroll_bar->setMinimum(0);
        m_vertical_scroll_bar->setMaximum(b.bottom() - b.top() + v.bottom() - v.top() - 38);
        m_vertical_scroll_bar->setPageStep(v.bottom() - v.top() + 1);
        m_vertical_scroll_bar->setValue(v.bottom() - b.top() - 19);
    }
}

void KARV_OBJECT_WIDGET::resizeEvent(QResizeEvent* event)
{
    // The ranges depend on the size of the viewport, so they are worked out again for each new
    // size.
    update_scroll_ranges();
    QWidget::resizeEvent(event);
}

void KARV_OBJECT_WIDGET::on_scroll()
{
    if (!m_objects) {
        return;
    }
    // Takes both bars' values, whichever of them moved, since both are connected to this slot.
    scroll_view(m_horizontal_scroll_bar->value(), m_vertical_scroll_bar->value());
}

void KARV_OBJECT_WIDGET::on_hscroll(int value)
{
    if (!m_objects) {
        return;
    }
    // Without a vertical value, scroll_view leaves the vertical offset as it is.
    scroll_view(value, std::nullopt);
}

// The shown objects' bounds come to the place the bars' values give them in the view.
void KARV_OBJECT_WIDGET::scroll_view(int horizontal, std::optional<int> vertical)
{
    const QRect b = visible_bounds();
    // viewport_rect includes the current offset; taking it out again makes the new offset depend
    // on the bar values alone, so repeated calls do not add up.
    const QRect v = viewport_rect(false).translated(-view_offset());
    QPoint& offset = m_level_root->m_view_offset;
    // The inverse of the value set in update_scroll_ranges: with bounds starting at 100, a view
    // ending at 500 and a bar at 301, the offset is 100 - 500 + 301 + 99 = 0.
    offset.setX(b.left() - v.right() + horizontal + 99);
    if (vertical) {
        offset.setY(b.top() - v.bottom() + *vertical + 19);
    }
    update();
}

void KARV_OBJECT_WIDGET::on_vscroll(int) {}

// ------------------------------------------------------------------------------------
// Focus

bool KARV_OBJECT_WIDGET::event(QEvent* e)
{
    // Qt sends this event before it matches the key to a shortcut, so an action enabled here can
    // still react to the same key press.
    if (e->type() == QEvent::ShortcutOverride) {
        // A drag or an undo may have changed the selection since the states were last set.
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
            update_edit_command_states();
        }
    }
    return QWidget::event(e);
}

// The focus only changes how the canvas is drawn: its commands stay routed to it.
void KARV_OBJECT_WIDGET::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void KARV_OBJECT_WIDGET::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool KARV_OBJECT_WIDGET::is_moving_objects() const
{
    // The pointer shape doubles as the state of the drag: either of these two shapes means that
    // objects are being moved.
    return m_pointer_shape == Qt::SizeAllCursor || m_pointer_shape == Qt::OpenHandCursor;
}

void KARV_OBJECT_WIDGET::set_pointer_shape(Qt::CursorShape shape)
{
    // Shape and cursor change together here; calling setCursor directly would leave
    // is_moving_objects with an outdated answer.
    m_pointer_shape = shape;
    setCursor(shape);
}

// ------------------------------------------------------------------------------------
// Deep copy

void KARV_OBJECT::copy_subtree(KARV_OBJECT* source, QList<KARV_OBJECT*>& list, KARV_OBJECT* parent)
{
    // Fills this object from the source and adds copies of everything below it to the list, but
    // not itself: the caller appends it. Inputs therefore come before their parent: a root A with
    // inputs B and C, where B has input D, ends up as D, B, C, A.
    m_property.copy_set_values(source->m_property);
    m_unknown_kind = source->m_unknown_kind;
    if (parent) {
        // Removes any earlier link first, so that the object is not an input of two parents.
        // Appending then keeps the inputs in the order of the source.
        detach();
        parent->m_inputs.append(this);
        m_parent = parent;
    }
    for (KARV_OBJECT* input : source->m_inputs) {
        // The copies take the canvas and trigger object of this object, not those of the source,
        // so a tree copied from elsewhere belongs to the target.
        auto* copy = new KARV_OBJECT(m_canvas, QPoint(0, 0), m_trigger_object);
        copy->copy_subtree(input, list, this);
        list.append(copy);
    }
}

#include "moc_karv_object_widget.cpp"
