#pragma once

// Kind of condition of one trigger level (and of a storage-qualifier condition).
enum WEND_DATA_TRIGGER_LEVEL_TYPE
{
    WEND_LTYPE_BASIC_AND = 0,
    WEND_LTYPE_BASIC_OR = 1,
    WEND_LTYPE_COMPARISON = 2,
    WEND_LTYPE_ADVANCED = 3
};
