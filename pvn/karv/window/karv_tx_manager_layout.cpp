// The manager's side of the window layout: the stored layout and the instance's stored tab.
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "wend_tx_instance.h"

namespace {
const char* const ACTIVE_TAB = "active tab";
}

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
