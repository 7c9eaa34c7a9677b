// The editor window's commands beyond opening and saving: a new document, detaching and
// attaching the window, the shell's notifications, compiling, export and list file, the
// edit commands handed to the pane that should get them, and the states of the window's
// actions and of its File, Edit and View menus.
#include "window/karv_frame_wnd.h"

#include <algorithm>

#include <QAbstractItemView>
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

// The standard items a detached window gives shortcuts to, and takes them from again;
// find next has the user's own shortcut.
const struct {
    MALQ_ACTION_ENUM id;
    QKeySequence::StandardKey key;
} SHORTCUT_ITEMS[] = {
    {MALQ_ACTION_UNDO, QKeySequence::Undo},           {MALQ_ACTION_REDO, QKeySequence::Redo},
    {MALQ_ACTION_DELETE, QKeySequence::Delete},       {MALQ_ACTION_SELECT_ALL, QKeySequence::SelectAll},
    {MALQ_ACTION_FIND, QKeySequence::Find},           {MALQ_ACTION_FIND_NEXT, QKeySequence::UnknownKey},
    {MALQ_ACTION_NEW, QKeySequence::New},             {MALQ_ACTION_SAVE, QKeySequence::Save},
    {MALQ_ACTION_PRINT, QKeySequence::Print},
};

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

// A list or tree where the user picks several rows takes Select All itself.
QAbstractItemView* multi_selection_view(QWidget* widget)
{
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    const bool several = view != nullptr && (view->selectionMode() == QAbstractItemView::ExtendedSelection ||
                                             view->selectionMode() == QAbstractItemView::MultiSelection);
    return several && view->model() != nullptr ? view : nullptr;
}

// What Delete and Select All do in a text field or editor, as its own keys do: Delete takes
// the selection or the character after the cursor.
class TEXT_TARGET {
public:
    explicit TEXT_TARGET(QWidget* widget)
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
    bool can_delete() const
    {
        if (!is_editable()) {
            return false;
        }
        if (m_line != nullptr) {
            return m_line->hasSelectedText() || m_line->cursorPosition() < m_line->text().size();
        }
        const QTextCursor cursor = m_text != nullptr ? m_text->textCursor() : m_plain->textCursor();
        return cursor.hasSelection() || !cursor.atEnd();
    }
    void remove() const
    {
        if (!can_delete()) {
            return;
        }
        if (m_line != nullptr) {
            m_line->del();
            return;
        }
        QTextCursor cursor = m_text != nullptr ? m_text->textCursor() : m_plain->textCursor();
        cursor.deleteChar();
        if (m_text != nullptr) {
            m_text->setTextCursor(cursor);
        } else {
            m_plain->setTextCursor(cursor);
        }
    }
    void select_all() const
    {
        if (m_line != nullptr) {
            m_line->selectAll();
        } else if (m_text != nullptr) {
            m_text->selectAll();
        } else if (m_plain != nullptr) {
            m_plain->selectAll();
        }
    }

private:
    QLineEdit* m_line;
    QTextEdit* m_text;
    QPlainTextEdit* m_plain;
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
    for (const auto& entry : SHORTCUT_ITEMS) {
        QAction* item = menu->get_action(entry.id);
        if (!item) {
            continue;
        }
        QKeySequence shortcut;
        if (set) {
            shortcut = entry.id == MALQ_ACTION_FIND_NEXT
                           ? QKeySequence(malq_get_custom_shortcut(entry.id), QKeySequence::PortableText)
                           : QKeySequence(entry.key);
        }
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WindowShortcut);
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

KARV_OBJECT_WIDGET* KARV_FRAME_WND::get_focused_canvas() const
{
    KARV_OBJECT_WIDGET* canvas = m_layout_widget != nullptr ? m_layout_widget->get_object_widget() : nullptr;
    // Leaving its tab hides the canvas but may leave it the window's focus widget.
    return canvas != nullptr && get_edit_focus_widget() == canvas && canvas->isVisible() ? canvas : nullptr;
}

KARV_VIEW* KARV_FRAME_WND::get_focused_view() const
{
    KARV_VIEW* view = get_view();
    return view != nullptr && view->has_edit_focus() && view->isVisible() ? view : nullptr;
}

KARV_STATE_TEXT_EDIT* KARV_FRAME_WND::get_focused_text_edit() const
{
    auto* edit = qobject_cast<KARV_STATE_TEXT_EDIT*>(get_edit_focus_widget());
    return edit != nullptr && edit->isVisible() ? edit : nullptr;
}

QAction* KARV_FRAME_WND::get_focused_pane_action(QKeySequence::StandardKey key) const
{
    QWidget* focused = get_edit_focus_widget();
    if (focused == nullptr || !focused->isVisible()) {
        return nullptr;
    }
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    for (QAction* action : focused->actions()) {
        if (action->shortcutContext() == Qt::WidgetShortcut && bindings.contains(action->shortcut())) {
            return action;
        }
    }
    return nullptr;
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
        m_tx_manager->show_undo_held_back({});
        canvas->on_update_edit_undo();
        canvas->on_update_edit_redo();
    } else if (m_tx_manager->is_empty()) {
        m_tx_manager->show_undo_held_back({});
        m_tx_manager->get_action(MALQ_ACTION_UNDO)->setEnabled(false);
        m_tx_manager->get_action(MALQ_ACTION_REDO)->setEnabled(false);
    } else {
        m_tx_manager->on_update_edit_undo();
        m_tx_manager->on_update_edit_redo();
    }
}

void KARV_FRAME_WND::update_edit_command_states()
{
    auto enable = [this](MALQ_ACTION_ENUM id, bool enabled) { m_tx_manager->get_action(id)->setEnabled(enabled); };
    if (KARV_OBJECT_WIDGET* canvas = get_focused_canvas()) {
        enable(MALQ_ACTION_FIND, !canvas->is_read_only());
        canvas->on_update_edit_find_next();
        // Its clipboard items shown, and Delete and Select All, with its states.
        canvas->update_edit_command_states();
        return;
    }
    // Node rows and the other panes have no clipboard of the window's.
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_COPY, MALQ_ACTION_CUT, MALQ_ACTION_PASTE}) {
        QAction* item = m_tx_manager->get_action(id);
        item->setVisible(false);
        item->setEnabled(false);
    }
    if (KARV_VIEW* view = get_focused_view()) {
        view->update_edit_command_states();
        return;
    }
    QWidget* focused = get_edit_focus_widget();
    const TEXT_TARGET text(focused);
    if (text.is_text()) {
        enable(MALQ_ACTION_DELETE, text.can_delete());
        enable(MALQ_ACTION_SELECT_ALL, text.has_text());
    } else {
        const QAction* own_delete = get_focused_pane_action(QKeySequence::Delete);
        const QAction* own_select_all = get_focused_pane_action(QKeySequence::SelectAll);
        const QAbstractItemView* rows = multi_selection_view(focused);
        enable(MALQ_ACTION_DELETE, own_delete != nullptr && own_delete->isEnabled());
        enable(MALQ_ACTION_SELECT_ALL, own_select_all != nullptr ? own_select_all->isEnabled()
                                                                 : rows != nullptr && rows->model()->rowCount() > 0);
    }
    const bool flow_editor = get_focused_text_edit() != nullptr;
    enable(MALQ_ACTION_FIND, flow_editor);
    enable(MALQ_ACTION_FIND_NEXT, flow_editor);
}

void KARV_FRAME_WND::update_edit_command_keys()
{
    if (m_standard_shortcuts) {
        return;
    }
    bool takes_delete = false;
    bool takes_select_all = false;
    if (get_focused_canvas() != nullptr) {
        takes_delete = true;
        takes_select_all = true;
    } else if (get_focused_view() != nullptr) {
        takes_delete = true;
    } else {
        QWidget* focused = get_edit_focus_widget();
        const TEXT_TARGET text(focused);
        // A pane's own item bound to the key keeps it (Delete Instance shows Del): given to
        // Delete too, the key would answer neither while the menu bar holds the keyboard.
        takes_delete = text.is_text() && text.is_editable();
        takes_select_all = text.is_text() || (get_focused_pane_action(QKeySequence::SelectAll) == nullptr &&
                                              multi_selection_view(focused) != nullptr);
    }
    // Shown beside the items; as a widget's shortcut the key still reaches the pane itself,
    // and reaches the item only while the menu bar holds the keyboard.
    const std::pair<MALQ_ACTION_ENUM, QKeySequence> keys[] = {
        {MALQ_ACTION_DELETE, takes_delete ? QKeySequence(QKeySequence::Delete) : QKeySequence()},
        {MALQ_ACTION_SELECT_ALL, takes_select_all ? QKeySequence(QKeySequence::SelectAll) : QKeySequence()}};
    for (const auto& [id, key] : keys) {
        QAction* item = m_tx_manager->get_action(id);
        item->setShortcutContext(Qt::WidgetShortcut);
        item->setShortcut(key);
    }
}

void KARV_FRAME_WND::suspend_other_panes_keys(bool suspend)
{
    for (const auto& [item, key] : m_suspended_keys) {
        if (item != nullptr) {
            item->setShortcut(key);
        }
    }
    m_suspended_keys.clear();
    RILT_MENU* menu = get_menu();
    QMenu* edit = menu != nullptr ? menu->get_edit_menu() : nullptr;
    if (!suspend || edit == nullptr) {
        return;
    }
    // The window's own items route by the focus themselves.
    const MALQ_ACTION_ENUM routed[] = {MALQ_ACTION_CUT, MALQ_ACTION_COPY, MALQ_ACTION_PASTE, MALQ_ACTION_DELETE,
                                       MALQ_ACTION_SELECT_ALL};
    QWidget* pane = m_focus_before_menu_bar.data();
    for (QAction* item : edit->actions()) {
        if (item->shortcutContext() != Qt::WidgetShortcut || item->shortcut().isEmpty() ||
            std::any_of(std::begin(routed), std::end(routed),
                        [&](MALQ_ACTION_ENUM id) { return m_tx_manager->get_action(id) == item; })) {
            continue;
        }
        if (pane == nullptr || !item->associatedWidgets().contains(pane)) {
            m_suspended_keys.append({item, item->shortcut()});
            item->setShortcut(QKeySequence());
        }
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

// Node rows have no clipboard: outside the canvas cut, copy and paste do nothing.
void KARV_FRAME_WND::on_cut_action()
{
    route_to_canvas(&KARV_OBJECT_WIDGET::on_edit_cut);
}

void KARV_FRAME_WND::on_copy_action()
{
    route_to_canvas(&KARV_OBJECT_WIDGET::on_edit_copy);
}

void KARV_FRAME_WND::on_paste_action()
{
    route_to_canvas(&KARV_OBJECT_WIDGET::on_edit_paste);
}

void KARV_FRAME_WND::on_delete_action()
{
    if (route_to_canvas(&KARV_OBJECT_WIDGET::on_edit_delete)) {
        return;
    }
    if (KARV_VIEW* view = get_focused_view()) {
        view->on_edit_delete();
        return;
    }
    const TEXT_TARGET text(get_edit_focus_widget());
    if (text.is_text()) {
        text.remove();
    } else if (QAction* own = get_focused_pane_action(QKeySequence::Delete)) {
        own->trigger();
    }
}

void KARV_FRAME_WND::on_select_all_action()
{
    if (route_to_canvas(&KARV_OBJECT_WIDGET::on_edit_select_all)) {
        return;
    }
    if (KARV_VIEW* view = get_focused_view()) {
        view->on_edit_select_all();
        return;
    }
    QWidget* focused = get_edit_focus_widget();
    const TEXT_TARGET text(focused);
    if (text.is_text()) {
        text.select_all();
    } else if (QAction* own = get_focused_pane_action(QKeySequence::SelectAll)) {
        own->trigger();
    } else if (QAbstractItemView* rows = multi_selection_view(focused)) {
        rows->selectAll();
    }
}

void KARV_FRAME_WND::on_find_action()
{
    if (KARV_STATE_TEXT_EDIT* edit = get_focused_text_edit()) {
        edit->on_edit_find();
    } else if (!route_to_canvas(&KARV_OBJECT_WIDGET::on_edit_find)) {
        if (KARV_VIEW* view = get_focused_view()) {
            view->on_edit_find();
        }
    }
}

void KARV_FRAME_WND::on_find_next_action()
{
    if (KARV_STATE_TEXT_EDIT* edit = get_focused_text_edit()) {
        edit->on_edit_find_next();
    } else if (!route_to_canvas(&KARV_OBJECT_WIDGET::on_edit_find_next)) {
        if (KARV_VIEW* view = get_focused_view()) {
            view->on_edit_find_next();
        }
    }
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
        update_edit_command_states();
        enable({MALQ_ACTION_UNDO, MALQ_ACTION_REDO, MALQ_ACTION_MNEMONIC_TABLE_SETUP, MALQ_ACTION_SAVE_TO_LOG,
                MALQ_ACTION_AUTO_LOGGING, MALQ_ACTION_NODE_INSERT, MALQ_ACTION_NODE_ADD_STATE_MACHINE,
                MALQ_ACTION_RECREATE_STATE_MACHINE_MNEMONICS},
               false);
        get_plugin_menu()->menuAction()->setEnabled(false);
        return;
    }
    update_undo_redo_states();
    if (m_tx_manager->is_advanced_mode(nullptr)) {
        enable({MALQ_ACTION_MNEMONIC_TABLE_SETUP}, false);
    } else {
        enable({MALQ_ACTION_MNEMONIC_TABLE_SETUP}, true);
        if (KARV_VIEW* view = get_view()) {
            view->on_update_edit_menu();
        }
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
    // Last: the focused pane's commands, whatever the grid set above.
    update_edit_command_states();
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
