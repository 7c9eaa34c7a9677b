// Pending: the trigger expression of a level is written by the advanced trigger editor.
// Until it exists, a level with objects answers the expression last stored for it, and a
// level without objects, or without stored expression, is incomplete.
#include "karv_trigger_object.h"

#include "wend_data_trigger.h"
#include "wend_tx_trigger.h"

bool KARV_TRIGGER_OBJECT::get_equation(std::string& text, WEND_DATA_MNEMONICS*, WEND_TX_TRIGGER* trigger,
                                       int level_number, bool power_up)
{
    text.clear();
    if (m_objects.isEmpty() || !trigger || !trigger->get_data_trigger()) {
        return false;
    }
    const char* stored = trigger->get_data_trigger()->get_advanced_trigger_expression(level_number - 1, power_up);
    if (!stored || !*stored) {
        return false;
    }
    text = stored;
    return true;
}
