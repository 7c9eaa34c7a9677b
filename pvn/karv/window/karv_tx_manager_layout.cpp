// The manager's side of the window layout: the stored layout and the instance's stored tab.
#include <QTabWidget>

#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_msg_reason.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "window/karv_layout_widget.h"

namespace {
const char* const ACTIVE_TAB = "active tab";

// Broadcasts after a save.
constexpr int HINT_SAVED_BUSY = KARV_HINT_CONTENT | KARV_HINT_DATA_LOG | KARV_HINT_VIEW;  // 0x20000009
constexpr int HINT_SAVED = HINT_SAVED_BUSY | KARV_HINT_CONFIG;                            // 0x2000000d
}  // namespace

KARV_LAYOUT_WIDGET* KARV_TX_MANAGER::get_layout_widget() const
{
    KARV_ASSERT(this->m_layout_widget != NULL);
    return m_layout_widget;
}

bool KARV_TX_MANAGER::is_instance_data_mode() const
{
    WEND_TX_INSTANCE* return_value = m_tx_instance;
    KARV_ASSERT(return_value != NULL);
    return return_value->get_position_data(ACTIVE_TAB) == 0;
}

bool KARV_TX_MANAGER::is_instance_setup_mode() const
{
    WEND_TX_INSTANCE* return_value = m_tx_instance;
    KARV_ASSERT(return_value != NULL);
    const int tab = return_value->get_position_data(ACTIVE_TAB);
    return tab == 1 || tab == -1;
}

bool KARV_TX_MANAGER::is_data_mode(int instance) const
{
    if (!m_frame_wnd) {
        return false;
    }
    KARV_ASSERT(this->m_layout_widget != NULL);
    return m_layout_widget->get_data_setup_tab(instance) == 0;
}

bool KARV_TX_MANAGER::is_setup_mode() const
{
    if (!m_frame_wnd) {
        return false;
    }
    KARV_ASSERT(this->m_layout_widget != NULL);
    QTabWidget* tabs = m_layout_widget->get_data_setup_tab_widget(-1);
    return !tabs || tabs->currentIndex() == 1;
}

// ------------------------------------------------------------------------------------
// Saving: the stored layout and scroll positions go with the session.

bool KARV_TX_MANAGER::save_document(const char* path)
{
    if (!is_empty()) {
        check_nodes_allocated(-1);
    }
    if (!save_modified()) {
        return false;
    }
    save_scroll_position();

    WEND_DATA_SESSION* open_under_path =
        WEND_DATA_MANAGER::get_data_repository_manager()->get_session_opened(path ? path : "");
    if (open_under_path && (!m_tx_session || open_under_path != m_tx_session->get_data_session())) {
        karv_prompt_and_delete(new_OKARV_SAVE_TO_OPEN_FILE());
        return false;
    }

    warn_before_save();

    if (!register_with_project(path ? path : "")) {
        return false;
    }

    save_active_tabs();
    if (m_layout_widget) {
        m_layout_widget->save_layout_state();
    }

    bool result = false;
    // Relative file options follow the session into its new folder, and come back if it stays.
    const WEND_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
    const QByteArray old_name = data ? QByteArray(data->get_name()) : QByteArray();
    rebase_plugin_file_options(old_name.constData(), path);
    // The file's expressions are those of the drawings it holds, not of the last Run.
    for (int i = 0; m_tx_session && i < m_tx_session->get_num_instances(); ++i) {
        store_advanced_expressions(i);
    }
    if (m_tx_session && m_tx_session->save_session(path)) {
        // The file holds the session's text now: the mark compares only what changes after.
        m_saved_text.saved(m_tx_session, QString::fromLocal8Bit(path));
        set_modified_flag(false);
        result = true;
    } else {
        rebase_plugin_file_options(path, old_name.constData());
        karv_prompt_and_delete(new_OKARV_CANNOT_SAVE(m_tx_session ? m_tx_session->get_last_error() : std::string()));
    }

    m_data_log = m_current_instance_index < 0 || !m_tx_session
                     ? nullptr
                     : m_tx_session->get_log_at(m_current_instance_index, false);

    if (is_empty()) {
        return result;
    }
    const bool busy = karv_acq_status_is_busy(get_instance_acq_state(m_current_instance_index));
    update_all_views(nullptr, busy ? HINT_SAVED_BUSY : HINT_SAVED);
    return result;
}

// The grid keeps the scroll positions; a window without layout or grid has none to store.
void KARV_TX_MANAGER::save_scroll_position()
{
    if (m_layout_widget != nullptr && m_layout_widget->get_view() != nullptr && m_tx_instance != nullptr) {
        m_layout_widget->get_view()->save_scroll_position();
    }
}
