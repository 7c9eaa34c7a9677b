// The manager's side of its frame window: construction with the window's finder dialog,
// the action table that fills the View menu, and the window's modified mark.
#include <QAction>
#include <QMenu>

#include "core/karv_tx_manager.h"
#include "larq_dialog.h"
#include "malq_connect.h"
#include "window/karv_frame_wnd.h"

namespace {
const int NOT_RUNNING = KARV_HINT_ACQ_NOT_RUNNING;

bool is_pane_action(MALQ_ACTION_ENUM id)
{
    switch (id) {
        case MALQ_ACTION_DATA_LOG_PANE:
        case MALQ_ACTION_HIERARCHY_PANE:
        case MALQ_ACTION_INSTANCE_PANE:
        case MALQ_ACTION_JTAG_PANE:
        case MALQ_ACTION_CONFIG_PANE:
            return true;
        default:
            return false;
    }
}

}  // namespace

// ------------------------------------------------------------------------------------
// Construction

KARV_TX_MANAGER::KARV_TX_MANAGER(KARV_FRAME_WND* frame) : QObject(nullptr), m_frame_wnd(frame)
{
    cfg_initialize_user_registry_settings();
    if (m_frame_wnd && m_frame_wnd->is_main_window()) {
        m_lock_mode = KARV_LOCK_MODE_TRIGGER;
    }
    if (m_manager_count++ == 0) {
        discover_plugins();
    }
    if (m_frame_wnd) {
        connect(get_action(MALQ_ACTION_AUTO_LOGGING), SIGNAL(toggled(bool)), this, SLOT(set_logging(bool)));
        connect(get_action(MALQ_ACTION_SAVE_TO_LOG), SIGNAL(triggered(bool)), this, SLOT(save_to_log()));
        m_node_finder = new LARQ_DIALOG(m_frame_wnd, true);
        malq_safe_connect(m_node_finder, SIGNAL(on_selected_list(const MALQ_INSTANCE_NAME_LIST&)), this,
                          SLOT(on_node_insert_to_view(const MALQ_INSTANCE_NAME_LIST&)));
    }
}

QAction* KARV_TX_MANAGER::get_action(MALQ_ACTION_ENUM id, const QVariant& data)
{
    auto found = m_actions.constFind(id);
    if (found != m_actions.constEnd()) {
        return found.value();
    }
    QAction* action = malq_create_action(id, nullptr);
    m_owned_actions << action;
    // A window that re-parents an action may delete it before the manager goes: forget
    // it then, so the table never hands out a deleted action.
    connect(action, &QObject::destroyed, this, [this](QObject* gone) {
        for (int i = m_owned_actions.size() - 1; i >= 0; --i) {
            if (static_cast<QObject*>(m_owned_actions[i]) == gone) {
                m_owned_actions.removeAt(i);
            }
        }
        for (auto it = m_actions.begin(); it != m_actions.end();) {
            it = static_cast<QObject*>(it.value()) == gone ? m_actions.erase(it) : std::next(it);
        }
    });
    if (is_pane_action(id)) {
        action->setChecked(true);
        // A frameless manager has no View menu; its pane switches stay menu-less.
        if (m_frame_wnd && m_frame_wnd->get_view_menu()) {
            m_frame_wnd->get_view_menu()->addAction(action);
        }
    } else {
        action->setEnabled(false);
    }
    action->setData(data);
    m_actions.insert(id, action);
    return action;
}

void KARV_TX_MANAGER::set_modified_flag(bool modified)
{
    // Every change says modified; only one a save would write marks the window. The text is
    // compared only when a change says so, and again only once the session or file changed;
    // the shown instance, where edits are made, first. While a run is in flight its log is the
    // device thread's to fill and is not read: the run's change stands.
    if (m_frame_wnd && modified && m_tx_session && !is_any_instance_acquiring()) {
        modified = m_saved_text.differs(m_tx_session, m_frame_wnd->get_qstring_filepath(), m_current_instance_index);
    }
    if (m_frame_wnd && modified != m_modified) {
        m_modified = modified;
        m_frame_wnd->setWindowModified(modified);
        m_frame_wnd->modified();
    }
}
