// Checks of the editor's invariants. A failed check is reported with its condition text,
// the module tag "KARV", the source file and the line; the program does not go on.
#pragma once

#include <cstring>

#include "pellow.h"

inline const char* karv_source_name(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

#define KARV_ASSERT_TEXT(cond, text)                                                              \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            MSG_INTERNAL_ERROR::report(text, "KARV", karv_source_name(__FILE__), __LINE__);       \
        }                                                                                         \
    } while (0)

#define KARV_ASSERT(cond) KARV_ASSERT_TEXT(cond, #cond)
