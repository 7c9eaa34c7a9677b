/*
 * Collects the names one trigger instance offers to a flow into a single value. The condition
 * names are read level by level from the trigger nodes, the other lists come from the manager.
 */
#include "trigger/karv_state_flow_names.h"

#include "core/karv_tx_manager.h"
#include "wend_tx_trigger.h"

QStringList karv_state_flow_condition_names(const KARV_TX_MANAGER* manager, int instance)
{
    QStringList names;
    // Comes before the lookup because the trigger is asserted below.
    if (manager->is_empty()) {
        return names;
    }
    const WEND_TX_TRIGGER* trigger = manager->get_trigger_nodes(instance);
    KARV_ASSERT_TEXT(trigger, "return_value");
    for (int level = 0; level < trigger->get_trigger_level_count(); ++level) {
        const char* name = trigger->get_trigger_level_name(level);
        // A null name still adds an entry, keeping list position equal to level number.
        names.append(QString::fromUtf8(name ? name : ""));
    }
    return names;
}

KARV_STATE_FLOW_NAMES karv_get_state_flow_names(const KARV_TX_MANAGER* manager, int instance)
{
    KARV_STATE_FLOW_NAMES names;
    names.states = manager->get_state_names(instance);
    names.conditions = karv_state_flow_condition_names(manager, instance);
    names.counters = manager->get_counter_names(instance);
    names.flags = manager->get_flag_names(instance);
    return names;
}
