// Pending: the state flow is kept as one text until the state-flow editing splits it into
// states with their names, bodies and types and rebuilds the canonical layout.
#include "karv_state_machine_object.h"

QString KARV_STATE_MACHINE_OBJECT::get_unified_text() const
{
    return m_unified_text;
}

void KARV_STATE_MACHINE_OBJECT::set_unified_text(const QString& text)
{
    m_unified_text = text;
}
