// The editor window's commands beyond opening and saving: a new document, detaching and
// attaching the window, and the shell's notifications.
#include "window/karv_frame_wnd.h"

#include <QKeySequence>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "malq_action.h"
#include "rilt_menu.h"
#include "rilt_processing_menu.h"

namespace {
enum : int {
    HINT_NODE_VALIDITY = 0x20000031,
    HINT_USER_SETTINGS = 0x20000039,
};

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
}  // namespace

bool KARV_FRAME_WND::new_file()
{
    if (!RILT_FRAME_WND::new_file()) {
        return false;
    }
    // The title as shown: without the placeholder of the modified mark.
    QString title = windowTitle();
    title.remove(QStringLiteral("[*]"));
    return m_tx_manager->new_document(title.toLocal8Bit().constData());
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
    }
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
