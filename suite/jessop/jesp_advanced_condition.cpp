#include "jesp_condition.h"

std::unique_ptr<JESP_CONDITION> jesp_make_advanced_condition(WEND_DATA_TRIGGER*, int, bool, const JESP_RESOLVER&,
                                                             std::string* error)
{
    if (error)
        *error = "advanced levels are not evaluated yet";
    return nullptr;
}
