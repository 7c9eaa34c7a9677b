#pragma once

#include "wend_data_node_types.h"

// Texts of the trigger conditions. The comparison operators read as the tokens a user
// types ("==", ">=", ...); names of the group conditions are this library's own.
class WEND_DATA_GLOBAL_ENUM
{
public:
    // "" for a value that has no text.
    static const char* convert_enum_to_string(WEND_DATA_TRIGGER_CONDITION condition);
    // 24 (no condition) for a text that names none.
    static WEND_DATA_TRIGGER_CONDITION convert_string_to_enum(const char* text);
};
