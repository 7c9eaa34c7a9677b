/*
 * Turns trigger conditions into texts and back through one table indexed by the condition's value,
 * so both directions agree.
 */
#include "wend_data_global_enum.h"

#include <cstring>

namespace {
// Entries follow the enum's numeric order: value 18 reads ">", 19 reads ">=". A shifted entry
// would change both conversions.
const char* const CONDITION_TEXTS[WEND_CTYPE_LAST + 1] = {
    "Disabled",        "Active High",      "Active Low",        "High",           "Low",
    "Rising Edge",     "Falling Edge",     "Either Edge",       "Don't Care",     "Any Change",
    "All High",        "All Low",          "Any High",          "Any Low",        "Any Rising Edge",
    "Any Falling Edge", "Any Edge",        "Group Don't Care",  ">",              ">=",
    "==",              "<=",               "<",                 "Always",
};
} // namespace

const char* WEND_DATA_GLOBAL_ENUM::convert_enum_to_string(WEND_DATA_TRIGGER_CONDITION condition)
{
    if (condition < 0 || condition > WEND_CTYPE_LAST)
        return "";
    return CONDITION_TEXTS[condition];
}

WEND_DATA_TRIGGER_CONDITION WEND_DATA_GLOBAL_ENUM::convert_string_to_enum(const char* text)
{
    // The match is exact, case included, so "high" finds nothing; null skips the search and gets
    // the same answer.
    if (text != nullptr)
        for (int c = 0; c <= WEND_CTYPE_LAST; ++c)
            if (std::strcmp(CONDITION_TEXTS[c], text) == 0)
                return static_cast<WEND_DATA_TRIGGER_CONDITION>(c);
    return static_cast<WEND_DATA_TRIGGER_CONDITION>(WEND_CTYPE_NONE_AT_LEVEL);
}
