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

// The standard items a detached window gives shortcuts to, and takes them from again.
const MALQ_ACTION_ENUM SHORTCUT_ITEMS[] = {
    MALQ_ACTION_UNDO, MALQ_ACTION_REDO, MALQ_ACTION_DELETE, MALQ_ACTION_SELECT_ALL, MALQ_ACTION_FIND,
    MALQ_ACTION_FIND_NEXT, MALQ_ACTION_NEW, MALQ_ACTION_SAVE, MALQ_ACTION_PRINT,
};

QKeySequence standard_shortcut(MALQ_ACTION_ENUM id)
{
    switch (id) {
    case MALQ_ACTION_UNDO:
        return QKeySequence(QKeySequence::Undo);
    case MALQ_ACTION_REDO:
        return QKeySequence(QKeySequence::Redo);
    case MALQ_ACTION_DELETE:
        return QKeySequence(QKeySequence::Delete);
    case MALQ_ACTION_SELECT_ALL:
        return QKeySequence(QKeySequence::SelectAll);
    case MALQ_ACTION_FIND:
        return QKeySequence(QKeySequence::Find);
    case MALQ_ACTION_FIND_NEXT:
        return QKeySequence(malq_get_custom_shortcut(MALQ_ACTION_FIND_NEXT), QKeySequence::PortableText);
    case MALQ_ACTION_NEW:
        return QKeySequence(QKeySequence::New);
    case MALQ_ACTION_SAVE:
        return QKeySequence(QKeySequence::Save);
    case MALQ_ACTION_PRINT:
        return QKeySequence(QKeySequence::Print);
    default:
        return QKeySequence();
    }
}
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
    for (MALQ_ACTION_ENUM id : SHORTCUT_ITEMS) {
        if (QAction* item = menu->get_action(id)) {
            item->setShortcut(set ? standard_shortcut(id) : QKeySequence());
        }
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
