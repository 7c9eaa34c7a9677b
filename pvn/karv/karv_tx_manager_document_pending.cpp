// Pending: operations of the trigger conditions, plug-in tables and the grid that opening
// and saving a document call. Until those exist nothing is incrementally routed, and there
// is nothing to initialise, reopen or scroll.
#include "karv_tx_manager.h"

#include "wend_data_trigger_level_type.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

// The level type is already stored, so this answers as the trigger conditions will.
bool KARV_TX_MANAGER::is_advanced_trigger(int level, int instance) const
{
    WEND_TX_TRIGGER* trigger =
        instance == -1 ? m_tx_trigger : (m_tx_session ? m_tx_session->get_trigger_at(instance, false) : nullptr);
    if (!trigger || !trigger->get_data_trigger()) {
        return false;
    }
    if (level >= -3 && level <= -1) {
        return trigger->get_data_trigger()->get_storage_qualifier_level_type(level + 3) == WEND_LTYPE_ADVANCED;
    }
    return level >= 0 && trigger->get_trigger_level_type(level) == WEND_LTYPE_ADVANCED;
}

bool KARV_TX_MANAGER::is_advanced_trigger_pattern_enabled(int, int)
{
    return false;
}

void KARV_TX_MANAGER::initialize_group_conditions()
{
}

bool KARV_TX_MANAGER::open_plugin_mnemonic_tables()
{
    return true;
}

void KARV_TX_MANAGER::save_scroll_position()
{
}
