// The names a state flow may use, gathered once from the manager for the completion, the
// highlighting and the check.
#pragma once

#include <QStringList>

class KARV_TX_MANAGER;

struct KARV_STATE_FLOW_NAMES {
    QStringList states;      // default names filled in
    QStringList conditions;  // the trigger-level names
    QStringList counters;
    QStringList flags;
    bool operator==(const KARV_STATE_FLOW_NAMES& o) const
    {
        return states == o.states && conditions == o.conditions && counters == o.counters && flags == o.flags;
    }
};

// The names of the instance's trigger (-1 the current one); only the state defaults without
// a current instance.
KARV_STATE_FLOW_NAMES karv_get_state_flow_names(const KARV_TX_MANAGER* manager, int instance);
// The trigger-level names as a flow names them; empty without a current instance.
QStringList karv_state_flow_condition_names(const KARV_TX_MANAGER* manager, int instance);
