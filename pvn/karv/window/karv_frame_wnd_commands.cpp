// The editor window's commands beyond opening and saving: a new document, detaching and
// attaching the window, the shell's notifications, compiling, export and list file, the
// edit commands handed to the pane that should get them, and the states of the window's
// actions and of its File, Edit and View menus.
#include "window/karv_frame_wnd.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "advanced/karv_object_widget.h"
#include "core/karv_edit_item.h"
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "data/karv_export_dlg.h"
#include "malq_action.h"
#include "rilt_menu.h"
#include "rilt_processing_menu.h"
#include "trigger/karv_state_text_edit.h"
#include "view/karv_view.h"
#include "wend_data_log.h"
#include "wend_tx_instance.h"
#include "window/karv_layout_widget.h"

namespace {
enum : int {
    HINT_NODE_VALIDITY = 0x20000031,
    HINT_USER_SETTINGS = 0x20000039,
};

// Flows of the shell: a full compilation and a fast recompilation.
enum : int {
    FLOW_COMPILE = 15,
    FLOW_FAST_RECOMPILE = 80,
};

// The Data tab's index in an instance's data/setup tabs, as stored under "active tab".
const int DATA_TAB = 0;

// The items other than the Edit menu's routed ones a detached window gives shortcuts to, and
// takes them from again.
const struct {
    MALQ_ACTION_ENUM id;
    QKeySequence::StandardKey key;
} SHORTCUT_ITEMS[] = {
    {MALQ_ACTION_UNDO, QKeySequence::Undo}, {MALQ_ACTION_REDO, QKeySequence::Redo},
    {MALQ_ACTION_NEW, QKeySequence::New},   {MALQ_ACTION_SAVE, QKeySequence::Save},
    {MALQ_ACTION_PRINT, QKeySequence::Print},
};

// A routed item's key in a detached window: find next has the user's own shortcut.
QKeySequence window_key_of(const KARV_EDIT_ITEM& entry)
{
    return entry.command == KARV_EDIT_FIND_NEXT
               ? QKeySequence(malq_get_custom_shortcut(entry.action), QKeySequence::PortableText)
               : QKeySequence(entry.key);
}

// The line of a text field: a line edit, an editable combo's or a spin box's.
QLineEdit* line_edit_of(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        return line;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->lineEdit();
    }
    return qobject_cast<QAbstractSpinBox*>(widget) != nullptr ? widget->findChild<QLineEdit*>() : nullptr;
}

// What a text field or editor holds, as its own keys see it.
class TEXT_FIELD {
public:
    explicit TEXT_FIELD(QWidget* widget)
        : m_line(line_edit_of(widget)), m_text(qobject_cast<QTextEdit*>(widget)),
          m_plain(qobject_cast<QPlainTextEdit*>(widget))
    {
    }
    bool is_text() const { return m_line != nullptr || m_text != nullptr || m_plain != nullptr; }
    bool is_editable() const
    {
        return m_line != nullptr ? !m_line->isReadOnly()
               : m_text != nullptr ? !m_text->isReadOnly()
                                   : m_plain != nullptr && !m_plain->isReadOnly();
    }
    bool has_text() const
    {
        return m_line != nullptr ? !m_line->text().isEmpty()
               : m_text != nullptr ? !m_text->document()->isEmpty()
                                   : m_plain != nullptr && !m_plain->document()->isEmpty();
    }
    bool has_selection() const { return m_line != nullptr ? m_line->hasSelectedText() : cursor().hasSelection(); }
    // Del takes the selection or the character after the cursor.
    bool can_delete() const
    {
        if (!is_editable()) {
            return false;
        }
        return m_line != nullptr ? m_line->hasSelectedText() || m_line->cursorPosition() < m_line->text().size()
                                 : cursor().hasSelection() || !cursor().atEnd();
    }

private:
    QTextCursor cursor() const
    {
        return m_text != nullptr ? m_text->textCursor() : m_plain != nullptr ? m_plain->textCursor() : QTextCursor();
    }
    QLineEdit* m_line;
    QTextEdit* m_text;
    QPlainTextEdit* m_plain;
};

// What one kind of pane does for one command: the command (null: none there, the item is
// greyed), whether it would do anything now (the item is enabled), and whether the item shows
// its key (where the pane takes the key, and no item of the pane's own shows it already).
struct EDIT_ROUTE {
    KARV_EDIT_COMMAND command;
    void (*run)(const KARV_EDIT_PANE&);
    bool (*can)(const KARV_EDIT_PANE&);
    bool (*shows_key)(const KARV_EDIT_PANE&);
};

KARV_OBJECT_WIDGET* canvas_of(const KARV_EDIT_PANE& pane)
{
    return static_cast<KARV_OBJECT_WIDGET*>(pane.widget);
}

KARV_VIEW* grid_of(const KARV_EDIT_PANE& pane)
{
    return static_cast<KARV_VIEW*>(pane.widget);
}

bool always(const KARV_EDIT_PANE&)
{
    return true;
}

bool never(const KARV_EDIT_PANE&)
{
    return false;
}

// A pane's function for an Edit command, by the command's name: a route names its command
// alone, so it cannot run another command's function.
template <class PANE, KARV_EDIT_COMMAND C>
constexpr auto edit_function()
{
    if constexpr (C == KARV_EDIT_CUT) {
        return &PANE::on_edit_cut;
    } else if constexpr (C == KARV_EDIT_COPY) {
        return &PANE::on_edit_copy;
    } else if constexpr (C == KARV_EDIT_PASTE) {
        return &PANE::on_edit_paste;
    } else if constexpr (C == KARV_EDIT_DELETE) {
        return &PANE::on_edit_delete;
    } else if constexpr (C == KARV_EDIT_SELECT_ALL) {
        return &PANE::on_edit_select_all;
    } else if constexpr (C == KARV_EDIT_FIND) {
        return &PANE::on_edit_find;
    } else {
        static_assert(C == KARV_EDIT_FIND_NEXT, "an Edit command without a function name");
        return &PANE::on_edit_find_next;
    }
}

template <KARV_EDIT_COMMAND C>
constexpr EDIT_ROUTE canvas_route()
{
    return {C, [](const KARV_EDIT_PANE& pane) { (canvas_of(pane)->*edit_function<KARV_OBJECT_WIDGET, C>())(); },
            [](const KARV_EDIT_PANE& pane) { return canvas_of(pane)->can_edit(karv_edit_item(C).action); }, always};
}

template <KARV_EDIT_COMMAND C>
constexpr EDIT_ROUTE grid_route(bool (*shows_key)(const KARV_EDIT_PANE&))
{
    return {C, [](const KARV_EDIT_PANE& pane) { (grid_of(pane)->*edit_function<KARV_VIEW, C>())(); },
            [](const KARV_EDIT_PANE& pane) { return grid_of(pane)->can_edit(karv_edit_item(C).action); }, shows_key};
}

template <KARV_EDIT_COMMAND C>
constexpr EDIT_ROUTE flow_editor_route()
{
    return {C,
            [](const KARV_EDIT_PANE& pane) {
                (static_cast<KARV_STATE_TEXT_EDIT*>(pane.widget)->*edit_function<KARV_STATE_TEXT_EDIT, C>())();
            },
            always, always};
}

constexpr EDIT_ROUTE none_there(KARV_EDIT_COMMAND command)
{
    return {command, nullptr, never, never};
}

// A text field's commands are its own keys, pressed on it: whatever kind of field, each acts
// on its text exactly as the user's key does.
template <KARV_EDIT_COMMAND C>
void text_key(const KARV_EDIT_PANE& pane)
{
    const int key = QKeySequence(karv_edit_item(C).key)[0];
    const auto code = static_cast<Qt::Key>(key & ~Qt::KeyboardModifierMask);
    const auto modifiers = static_cast<Qt::KeyboardModifiers>(key & Qt::KeyboardModifierMask);
    QKeyEvent press(QEvent::KeyPress, code, modifiers);
    QCoreApplication::sendEvent(pane.widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers);
    QCoreApplication::sendEvent(pane.widget, &release);
}

// The keys that change the text are the field's only while it is editable.
bool text_editable(const KARV_EDIT_PANE& pane)
{
    return TEXT_FIELD(pane.widget).is_editable();
}

// Whether the field's key for the command acts now, by the command's name.
template <KARV_EDIT_COMMAND C>
bool text_can(const KARV_EDIT_PANE& pane)
{
    const TEXT_FIELD field(pane.widget);
    if constexpr (C == KARV_EDIT_CUT) {
        return text_editable(pane) && field.has_selection();
    } else if constexpr (C == KARV_EDIT_COPY) {
        return field.has_selection();
    } else if constexpr (C == KARV_EDIT_PASTE) {
        return text_editable(pane) && !QApplication::clipboard()->text().isEmpty();
    } else if constexpr (C == KARV_EDIT_DELETE) {
        return field.can_delete();
    } else {
        static_assert(C == KARV_EDIT_SELECT_ALL, "a text field's Edit commands are its clipboard keys and Select All");
        return field.has_text();
    }
}

// Copy and Select All show their keys on any field; the keys that change the text only on one
// that can be edited.
template <KARV_EDIT_COMMAND C>
bool text_shows_key(const KARV_EDIT_PANE& pane)
{
    return C == KARV_EDIT_COPY || C == KARV_EDIT_SELECT_ALL || text_editable(pane);
}

template <KARV_EDIT_COMMAND C>
constexpr EDIT_ROUTE text_route()
{
    return {C, text_key<C>, text_can<C>, text_shows_key<C>};
}

// A list's own Delete and Select All, whose items show their keys, or the rows it lets the
// user pick.
void list_delete(const KARV_EDIT_PANE& pane)
{
    if (pane.own_delete != nullptr) {
        pane.own_delete->trigger();
    }
}

bool list_can_delete(const KARV_EDIT_PANE& pane)
{
    return pane.own_delete != nullptr && pane.own_delete->isEnabled();
}

void list_select_all(const KARV_EDIT_PANE& pane)
{
    if (pane.own_select_all != nullptr) {
        pane.own_select_all->trigger();
    } else if (pane.several_rows) {
        static_cast<QAbstractItemView*>(pane.widget)->selectAll();
    }
}

bool list_can_select_all(const KARV_EDIT_PANE& pane)
{
    return pane.own_select_all != nullptr
               ? pane.own_select_all->isEnabled()
               : pane.several_rows && static_cast<QAbstractItemView*>(pane.widget)->model()->rowCount() > 0;
}

bool list_shows_select_all_key(const KARV_EDIT_PANE& pane)
{
    return pane.own_select_all == nullptr && pane.several_rows;
}

// A list's route, by the command's name: only Delete and Select All are a list's.
template <KARV_EDIT_COMMAND C>
constexpr EDIT_ROUTE list_route()
{
    if constexpr (C == KARV_EDIT_DELETE) {
        return {C, list_delete, list_can_delete, never};
    } else {
        static_assert(C == KARV_EDIT_SELECT_ALL, "a list has its own Delete and Select All only");
        return {C, list_select_all, list_can_select_all, list_shows_select_all_key};
    }
}

// What each kind of pane does for each Edit command.
struct PANE_ROUTES {
    KARV_EDIT_PANE::KIND kind;
    EDIT_ROUTE routes[KARV_EDIT_COMMAND_COUNT];
};

// The one table: for each kind of pane, what each Edit command does there. The menu's states,
// the keys its items show and the commands all read it. Each row names its pane and each
// entry its command; the check below refuses a table that does not follow the enums.
constexpr PANE_ROUTES EDIT_ROUTES[] = {
    {KARV_EDIT_PANE::NONE,
     {none_there(KARV_EDIT_CUT), none_there(KARV_EDIT_COPY), none_there(KARV_EDIT_PASTE), none_there(KARV_EDIT_DELETE),
      none_there(KARV_EDIT_SELECT_ALL), none_there(KARV_EDIT_FIND), none_there(KARV_EDIT_FIND_NEXT)}},
    {KARV_EDIT_PANE::CANVAS,
     {canvas_route<KARV_EDIT_CUT>(), canvas_route<KARV_EDIT_COPY>(), canvas_route<KARV_EDIT_PASTE>(),
      canvas_route<KARV_EDIT_DELETE>(), canvas_route<KARV_EDIT_SELECT_ALL>(), canvas_route<KARV_EDIT_FIND>(),
      canvas_route<KARV_EDIT_FIND_NEXT>()}},
    // Node rows have no clipboard; Ctrl+A stays the grid's own.
    {KARV_EDIT_PANE::GRID,
     {none_there(KARV_EDIT_CUT), none_there(KARV_EDIT_COPY), none_there(KARV_EDIT_PASTE),
      grid_route<KARV_EDIT_DELETE>(always), grid_route<KARV_EDIT_SELECT_ALL>(never), grid_route<KARV_EDIT_FIND>(always),
      grid_route<KARV_EDIT_FIND_NEXT>(always)}},
    // A text field that finds.
    {KARV_EDIT_PANE::FLOW_EDITOR,
     {text_route<KARV_EDIT_CUT>(), text_route<KARV_EDIT_COPY>(), text_route<KARV_EDIT_PASTE>(),
      text_route<KARV_EDIT_DELETE>(), text_route<KARV_EDIT_SELECT_ALL>(), flow_editor_route<KARV_EDIT_FIND>(),
      flow_editor_route<KARV_EDIT_FIND_NEXT>()}},
    {KARV_EDIT_PANE::TEXT,
     {text_route<KARV_EDIT_CUT>(), text_route<KARV_EDIT_COPY>(), text_route<KARV_EDIT_PASTE>(),
      text_route<KARV_EDIT_DELETE>(), text_route<KARV_EDIT_SELECT_ALL>(), none_there(KARV_EDIT_FIND),
      none_there(KARV_EDIT_FIND_NEXT)}},
    {KARV_EDIT_PANE::LIST,
     {none_there(KARV_EDIT_CUT),
      none_there(KARV_EDIT_COPY),
      none_there(KARV_EDIT_PASTE),
      list_route<KARV_EDIT_DELETE>(),
      list_route<KARV_EDIT_SELECT_ALL>(),
      none_there(KARV_EDIT_FIND),
      none_there(KARV_EDIT_FIND_NEXT)}},
};

constexpr bool routes_follow_the_enums()
{
    int kind = 0;
    for (const PANE_ROUTES& row : EDIT_ROUTES) {
        if (row.kind != kind++) {
            return false;
        }
        for (int command = 0; command < KARV_EDIT_COMMAND_COUNT; ++command) {
            if (row.routes[command].command != command) {
                return false;
            }
        }
    }
    return kind == KARV_EDIT_PANE::KIND_COUNT;
}
static_assert(routes_follow_the_enums(),
              "one row per kind of pane and one entry per Edit command, in the enums' order");

const EDIT_ROUTE& route_of(const KARV_EDIT_PANE& pane, KARV_EDIT_COMMAND command)
{
    return EDIT_ROUTES[pane.kind].routes[command];
}

// Keeps a text field's selection while the menu bar takes the keyboard from it: the field
// is told of a popup, as when one of its window's menus opens, rather than of a focus it lost.
class SELECTION_KEEPER : public QObject {
public:
    explicit SELECTION_KEEPER(QWidget* window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }
    ~SELECTION_KEEPER() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut ||
            static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason || !object->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(object);
        if (widget->window() != m_window || !TEXT_FIELD(widget).is_text()) {
            return false;
        }
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(widget, &popup);
        return true;
    }

private:
    QWidget* m_window;
};
}  // namespace

bool KARV_FRAME_WND::new_file()
{
    if (!RILT_FRAME_WND::new_file()) {
        return false;
    }
    // The title as shown: without the placeholder of the modified mark.
    QString title = windowTitle();
    title.remove(QStringLiteral("[*]"));
    if (!m_tx_manager->new_document(title.toLocal8Bit().constData())) {
        return false;
    }
    // The new document is unmodified, whatever the one it replaced was.
    m_tx_manager->update_modified_flag();
    return true;
}

void KARV_FRAME_WND::set_standard_shortcuts(bool set)
{
    RILT_MENU* menu = get_menu();
    auto give = [menu, set](MALQ_ACTION_ENUM id, const QKeySequence& key) {
        if (QAction* item = menu->get_action(id)) {
            item->setShortcut(set ? key : QKeySequence());
            item->setShortcutContext(Qt::WindowShortcut);
        }
    };
    for (const auto& entry : SHORTCUT_ITEMS) {
        give(entry.id, QKeySequence(entry.key));
    }
    for (const KARV_EDIT_ITEM& entry : KARV_EDIT_ITEMS) {
        if (entry.window_key) {
            give(entry.action, set ? window_key_of(entry) : QKeySequence());
        }
    }
    m_standard_shortcuts = set;
    update_edit_command_keys();
}

void KARV_FRAME_WND::detach_window()
{
    if (QMenu* processing = get_menu()->get_processing_menu()) {
        // Appended again, so the menu ends with the fast recompile and then the compile.
        for (MALQ_ACTION_ENUM id : {MALQ_ACTION_START_FAST_RECOMPILATION, MALQ_ACTION_START_COMPILATION}) {
            QAction* item = m_tx_manager->get_action(id);
            processing->removeAction(item);
            processing->addAction(item);
        }
    }
    RILT_FRAME_WND::detach_window();
    set_standard_shortcuts(true);
}

void KARV_FRAME_WND::attach_window()
{
    if (QMenu* processing = get_menu()->get_processing_menu()) {
        for (MALQ_ACTION_ENUM id : {MALQ_ACTION_START_FAST_RECOMPILATION, MALQ_ACTION_START_COMPILATION}) {
            processing->removeAction(m_tx_manager->get_action(id));
        }
    }
    RILT_FRAME_WND::attach_window();
    set_standard_shortcuts(false);
}

bool KARV_FRAME_WND::refresh_node_validity(std::uint64_t, bool)
{
    KARV_ASSERT(this->m_tx_manager != NULL);
    m_tx_manager->check_node_validity(-1);
    m_tx_manager->update_all_views(nullptr, HINT_NODE_VALIDITY);
    return true;
}

bool KARV_FRAME_WND::refresh_user_settings(std::uint64_t, bool)
{
    KARV_ASSERT(this->m_tx_manager != NULL);
    m_tx_manager->cfg_initialize_user_registry_settings();
    m_tx_manager->update_all_views(nullptr, HINT_USER_SETTINGS);
    return true;
}

// ------------------------------------------------------------------------------------
// Compiling

void KARV_FRAME_WND::on_compile()
{
    // The stand-alone program has no compiler; its compile action stays disabled.
    KARV_ASSERT(!this->is_main_window());
    start_flow(FLOW_COMPILE, QString(), true, false, true);
}

void KARV_FRAME_WND::on_recompile()
{
    KARV_ASSERT(!this->is_main_window());
    start_flow(FLOW_FAST_RECOMPILE, QString(), true, false, true);
}

void KARV_FRAME_WND::on_zr_changed()
{
    on_update(nullptr, 0);
}

// ------------------------------------------------------------------------------------
// Export and list file

void KARV_FRAME_WND::export_action()
{
    KARV_EXPORT_DLG dialog(m_tx_manager->get_data_log(), this, this, m_tx_manager);
    dialog.exec();
}

bool KARV_FRAME_WND::enable_export_action()
{
    return !m_tx_manager->is_setup_mode() && m_tx_manager->get_data_log() != nullptr;
}

void KARV_FRAME_WND::create_list_file()
{
    KARV_VIEW* view = get_view();
    if (view != nullptr) {
        KARV_VIEW::write_list_file(view, QString());
    }
}

// ------------------------------------------------------------------------------------
// Edit commands: each acts on the pane that has the keyboard focus (the canvas, the grid, a
// text field or the state-flow editor, a pane's own Delete or Select All), or does nothing

KARV_VIEW* KARV_FRAME_WND::get_view() const
{
    return m_layout_widget != nullptr ? m_layout_widget->get_view() : nullptr;
}

QWidget* KARV_FRAME_WND::get_edit_focus_widget() const
{
    QWidget* focused = focusWidget();
    return qobject_cast<QMenuBar*>(focused) != nullptr ? m_focus_before_menu_bar.data() : focused;
}

KARV_EDIT_PANE KARV_FRAME_WND::get_edit_pane() const
{
    KARV_EDIT_PANE pane;
    QWidget* focused = get_edit_focus_widget();
    KARV_VIEW* view = get_view();
    // The grid's own context menu is about the grid, wherever the focus is.
    if (view != nullptr && view->isVisible() && (focused == view || view->is_context_menu_open())) {
        pane.kind = KARV_EDIT_PANE::GRID;
        pane.widget = view;
        return pane;
    }
    // Leaving its tab hides a pane but may leave it the window's focus widget.
    if (focused == nullptr || !focused->isVisible()) {
        return pane;
    }
    pane.widget = focused;
    if (m_layout_widget != nullptr && focused == m_layout_widget->get_object_widget()) {
        pane.kind = KARV_EDIT_PANE::CANVAS;
    } else if (qobject_cast<KARV_STATE_TEXT_EDIT*>(focused) != nullptr) {
        pane.kind = KARV_EDIT_PANE::FLOW_EDITOR;
    } else if (TEXT_FIELD(focused).is_text()) {
        pane.kind = KARV_EDIT_PANE::TEXT;
    } else {
        pane.kind = KARV_EDIT_PANE::LIST;
        auto own = [focused](QKeySequence::StandardKey key) -> QAction* {
            const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
            for (QAction* action : focused->actions()) {
                if (action->shortcutContext() == Qt::WidgetShortcut && bindings.contains(action->shortcut())) {
                    return action;
                }
            }
            return nullptr;
        };
        pane.own_delete = own(QKeySequence::Delete);
        pane.own_select_all = own(QKeySequence::SelectAll);
        auto* rows = qobject_cast<QAbstractItemView*>(focused);
        pane.several_rows = rows != nullptr && rows->model() != nullptr &&
                            (rows->selectionMode() == QAbstractItemView::ExtendedSelection ||
                             rows->selectionMode() == QAbstractItemView::MultiSelection);
    }
    return pane;
}

QWidget* KARV_FRAME_WND::get_edit_pane_widget() const
{
    return get_edit_pane().widget;
}

KARV_OBJECT_WIDGET* KARV_FRAME_WND::get_focused_canvas() const
{
    const KARV_EDIT_PANE pane = get_edit_pane();
    return pane.kind == KARV_EDIT_PANE::CANVAS ? static_cast<KARV_OBJECT_WIDGET*>(pane.widget) : nullptr;
}

bool KARV_FRAME_WND::route_to_canvas(void (KARV_OBJECT_WIDGET::*command)())
{
    KARV_OBJECT_WIDGET* canvas = get_focused_canvas();
    if (canvas == nullptr) {
        return false;
    }
    (canvas->*command)();
    // The window's items follow what the command did (a copy enables Paste), also while the
    // menu bar holds the keyboard and the canvas's own key hook does not run.
    canvas->update_edit_command_states();
    return true;
}

void KARV_FRAME_WND::update_undo_redo_states()
{
    if (KARV_OBJECT_WIDGET* canvas = get_focused_canvas()) {
        // The canvas's own steps: no instance holds them back.
        m_tx_manager->clear_replay_reasons();
        canvas->on_update_edit_undo();
        canvas->on_update_edit_redo();
    } else if (m_tx_manager->is_empty()) {
        m_tx_manager->clear_replay_reasons();
        m_tx_manager->get_action(MALQ_ACTION_UNDO)->setEnabled(false);
        m_tx_manager->get_action(MALQ_ACTION_REDO)->setEnabled(false);
    } else {
        m_tx_manager->on_update_edit_undo();
        m_tx_manager->on_update_edit_redo();
    }
}

void KARV_FRAME_WND::update_edit_command_states()
{
    const KARV_EDIT_PANE pane = get_edit_pane();
    for (const KARV_EDIT_ITEM& entry : KARV_EDIT_ITEMS) {
        const EDIT_ROUTE& route = route_of(pane, entry.command);
        m_tx_manager->get_action(entry.action)->setEnabled(route.run != nullptr && route.can(pane));
    }
    // The clipboard items show where the pane has a clipboard: the canvas and text fields.
    for (KARV_EDIT_COMMAND command : {KARV_EDIT_CUT, KARV_EDIT_COPY, KARV_EDIT_PASTE}) {
        m_tx_manager->get_action(karv_edit_item(command).action)->setVisible(route_of(pane, command).run != nullptr);
    }
}

void KARV_FRAME_WND::update_edit_command_keys()
{
    const KARV_EDIT_PANE pane = get_edit_pane();
    for (const KARV_EDIT_ITEM& entry : KARV_EDIT_ITEMS) {
        QAction* item = m_tx_manager->get_action(entry.action);
        if (m_standard_shortcuts && entry.window_key) {
            // A detached window's own shortcuts stay, but for a key the pane's own item shows
            // (Delete Instance's Del): two items would show it, and the key answer neither.
            const bool own = (entry.command == KARV_EDIT_DELETE && pane.own_delete != nullptr) ||
                             (entry.command == KARV_EDIT_SELECT_ALL && pane.own_select_all != nullptr);
            if (own) {
                item->setShortcut(QKeySequence());
            } else if (item->shortcut().isEmpty() && entry.pane_key) {
                item->setShortcut(QKeySequence(entry.key));
            }
            continue;
        }
        // Find and Find Next show no key in an attached window.
        if (!entry.pane_key) {
            continue;
        }
        const EDIT_ROUTE& route = route_of(pane, entry.command);
        // As a widget's shortcut the key still reaches the pane itself, and reaches the item
        // only while the menu bar holds the keyboard.
        item->setShortcutContext(Qt::WidgetShortcut);
        item->setShortcut(route.run != nullptr && route.shows_key(pane) ? QKeySequence(entry.key) : QKeySequence());
    }
}

void KARV_FRAME_WND::suspend_other_panes_keys()
{
    for (const auto& [item, key] : m_suspended_keys) {
        if (item != nullptr) {
            item->setShortcut(key);
        }
    }
    m_suspended_keys.clear();
    RILT_MENU* menu = get_menu();
    QMenu* edit = menu != nullptr ? menu->get_edit_menu() : nullptr;
    if (edit == nullptr) {
        return;
    }
    QWidget* pane = get_edit_pane_widget();
    for (QAction* item : edit->actions()) {
        // The window's own items show the pane's keys themselves.
        const bool routed = std::any_of(std::begin(KARV_EDIT_ITEMS), std::end(KARV_EDIT_ITEMS), [&](const auto& entry) {
            return m_tx_manager->get_action(entry.action) == item;
        });
        if (routed || item->shortcutContext() != Qt::WidgetShortcut || item->shortcut().isEmpty()) {
            continue;
        }
        if (pane == nullptr || !item->associatedWidgets().contains(pane)) {
            m_suspended_keys.append({item, item->shortcut()});
            item->setShortcut(QKeySequence());
        }
    }
}

void KARV_FRAME_WND::keep_text_selections()
{
    new SELECTION_KEEPER(this);
}

void KARV_FRAME_WND::run_edit_command(KARV_EDIT_COMMAND command)
{
    const KARV_EDIT_PANE pane = get_edit_pane();
    const EDIT_ROUTE& route = route_of(pane, command);
    if (route.run == nullptr) {
        return;
    }
    route.run(pane);
    // The items follow what the command did (a copy enables Paste), also while the menu bar
    // holds the keyboard and the pane's own key hook does not run.
    if (get_edit_pane().widget == pane.widget) {
        update_edit_command_states();
    }
}

void KARV_FRAME_WND::on_undo_action()
{
    if (!route_to_canvas(&KARV_OBJECT_WIDGET::on_edit_undo)) {
        m_tx_manager->on_edit_undo();
    }
}

void KARV_FRAME_WND::on_redo_action()
{
    if (!route_to_canvas(&KARV_OBJECT_WIDGET::on_edit_redo)) {
        m_tx_manager->on_edit_redo();
    }
}

void KARV_FRAME_WND::on_cut_action()
{
    run_edit_command(KARV_EDIT_CUT);
}

void KARV_FRAME_WND::on_copy_action()
{
    run_edit_command(KARV_EDIT_COPY);
}

void KARV_FRAME_WND::on_paste_action()
{
    run_edit_command(KARV_EDIT_PASTE);
}

void KARV_FRAME_WND::on_delete_action()
{
    run_edit_command(KARV_EDIT_DELETE);
}

void KARV_FRAME_WND::on_select_all_action()
{
    run_edit_command(KARV_EDIT_SELECT_ALL);
}

void KARV_FRAME_WND::on_find_action()
{
    run_edit_command(KARV_EDIT_FIND);
}

void KARV_FRAME_WND::on_find_next_action()
{
    run_edit_command(KARV_EDIT_FIND_NEXT);
}

void KARV_FRAME_WND::on_center_on_trigger()
{
    KARV_VIEW* view = get_view();
    if (view == nullptr || get_focused_canvas() != nullptr) {
        return;
    }
    const WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    const int position = log != nullptr ? log->get_data_trigger_position(-1) : 0;
    // No trigger captured: the start of the data.
    view->center_on_sample(position < 0 ? 0 : position, true);
}

// ------------------------------------------------------------------------------------
// States of the window's actions and menus

void KARV_FRAME_WND::on_update(QObject*, int)
{
    // A tab change is broadcast without moving the focus.
    update_undo_redo_states();
    const bool instance = !m_tx_manager->is_empty();
    // Without a layout (still being built) no node list can be shown.
    const int nodes = instance && m_layout_widget != nullptr ? m_tx_manager->get_node_count(-1) : 0;
    bool data_tab = false;
    if (instance && m_tx_manager->get_tx_instance() != nullptr) {
        // A tab never stored counts as the Setup tab.
        data_tab = m_tx_manager->get_tx_instance()->get_position_data("active tab") == DATA_TAB;
    }
    const bool segmented = m_tx_manager->get_data_segment_size() > 1;
    m_tx_manager->get_action(MALQ_ACTION_TOOLBAR_CENTER_ON_TRIGGER)
        ->setEnabled(instance && nodes > 0 && !segmented && data_tab);
    m_tx_manager->get_action(MALQ_ACTION_START_FAST_RECOMPILATION)
        ->setEnabled(instance && m_main_recompile_action != nullptr && m_main_recompile_action->isEnabled());
    m_tx_manager->get_action(MALQ_ACTION_START_COMPILATION)
        ->setEnabled(instance && !is_main_window() && can_start_flow());
    m_tx_manager->get_action(MALQ_ACTION_TOOLBAR_FIND)->setEnabled(instance && nodes > 0);
}

void KARV_FRAME_WND::on_update_file_menu()
{
    m_tx_manager->get_action(MALQ_ACTION_EXPORT)->setEnabled(enable_export_action());

    const WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    const bool has_data = log != nullptr && log->is_data_available(false);
    const bool printable = has_data && !m_tx_manager->is_instance_acquiring(-1);
    RILT_MENU* menu = get_menu();
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_PRINT_PREVIEW, MALQ_ACTION_PRINT}) {
        if (QAction* item = menu != nullptr ? menu->get_action(id) : nullptr) {
            item->setEnabled(printable);
        }
    }

    const char* trigger = m_tx_manager->is_empty() ? nullptr : m_tx_manager->get_trigger();
    const bool named_trigger = trigger != nullptr && trigger[0] != '\0';
    m_tx_manager->get_action(MALQ_ACTION_LIST_FILE)
        ->setEnabled(named_trigger && has_data && m_tx_manager->is_data_mode(-1));
}

void KARV_FRAME_WND::on_update_edit_menu()
{
    auto enable = [this](std::initializer_list<MALQ_ACTION_ENUM> ids, bool enabled) {
        for (MALQ_ACTION_ENUM id : ids) {
            m_tx_manager->get_action(id)->setEnabled(enabled);
        }
    };
    update_edit_command_keys();
    if (m_tx_manager->is_empty()) {
        enable({MALQ_ACTION_UNDO, MALQ_ACTION_REDO, MALQ_ACTION_MNEMONIC_TABLE_SETUP, MALQ_ACTION_SAVE_TO_LOG,
                MALQ_ACTION_AUTO_LOGGING, MALQ_ACTION_NODE_INSERT, MALQ_ACTION_NODE_ADD_STATE_MACHINE,
                MALQ_ACTION_RECREATE_STATE_MACHINE_MNEMONICS},
               false);
        get_plugin_menu()->menuAction()->setEnabled(false);
        update_edit_command_states();
        return;
    }
    update_undo_redo_states();
    enable({MALQ_ACTION_MNEMONIC_TABLE_SETUP}, !m_tx_manager->is_advanced_mode(nullptr));
    // The grid's node commands, in every mode (it ends with the focused pane's commands).
    if (KARV_VIEW* view = get_view()) {
        view->on_update_edit_menu();
    } else {
        update_edit_command_states();
    }
    enable({MALQ_ACTION_SAVE_TO_LOG, MALQ_ACTION_AUTO_LOGGING, MALQ_ACTION_LOCK_MODE_ALL,
            MALQ_ACTION_LOCK_MODE_INCREMENTAL, MALQ_ACTION_LOCK_MODE_TRIGGER},
           true);
    // Read each time the menu opens, so a mode set elsewhere shows.
    const MALQ_ACTION_ENUM lock_items[] = {MALQ_ACTION_LOCK_MODE_ALL, MALQ_ACTION_LOCK_MODE_INCREMENTAL,
                                           MALQ_ACTION_LOCK_MODE_TRIGGER};
    const int mode = m_tx_manager->get_lock_mode(false);
    for (int i = 0; i < 3; ++i) {
        m_tx_manager->get_action(lock_items[i])->setChecked(i == mode);
    }
}

void KARV_FRAME_WND::on_update_view_menu()
{
    QTabWidget* tabs = m_layout_widget != nullptr && m_tx_manager->get_frame_wnd() != nullptr
                           ? m_layout_widget->get_data_setup_tab_widget(-1)
                           : nullptr;
    KARV_VIEW* view = get_view();
    if (tabs != nullptr && tabs->currentIndex() == DATA_TAB && view != nullptr) {
        view->on_update_waveform_menu();
        return;
    }
    KARV_OBJECT_WIDGET* canvas = m_layout_widget != nullptr ? m_layout_widget->get_object_widget() : nullptr;
    if (canvas != nullptr && m_tx_manager->is_advanced_mode(nullptr)) {
        canvas->on_update_zoom_in();
        canvas->on_update_zoom_out();
        canvas->on_update_fit_in_window();
        m_tx_manager->get_action(MALQ_ACTION_CENTER_ON_TRIGGER)->setEnabled(false);
        return;
    }
    for (MALQ_ACTION_ENUM id :
         {MALQ_ACTION_FIT_IN_WINDOW, MALQ_ACTION_ZOOM_IN, MALQ_ACTION_ZOOM_OUT, MALQ_ACTION_CENTER_ON_TRIGGER}) {
        m_tx_manager->get_action(id)->setEnabled(false);
    }
}
