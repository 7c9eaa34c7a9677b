#include "jesp_condition.h"

std::unique_ptr<JESP_STATE_FLOW> JESP_STATE_FLOW::make(const WEND_DATA_TRIGGER*, bool, const LEVEL_MAKER&,
                                                       const JESP_RESOLVER&, std::string* error)
{
    if (error)
        *error = "state-based flows are not evaluated yet";
    return nullptr;
}
