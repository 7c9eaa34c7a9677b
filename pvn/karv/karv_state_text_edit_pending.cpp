// Pending: the trigger value dialog comes with the trigger dialogs; until then a clicked
// number is left as it is.
#include "karv_state_text_edit.h"

bool karv_ask_state_flow_value(QWidget*, unsigned, unsigned*)
{
    return false;
}
