// The tree-object calls that only one kind of the editor's objects answers. Every other
// kind reports the misplaced call as an internal error with the same text.
#pragma once

#include "core/karv_internal_error.h"

inline bool karv_get_equation_misplaced()
{
    KARV_ASSERT_TEXT(false, "get_equation() should only be called on a KARV_TRIGGER_OBJECT");
    return false;
}

inline bool karv_duplicate_trigger_misplaced()
{
    KARV_ASSERT_TEXT(false, "duplicate_trigger() should only be called on a KARV_TRIGGER_OBJECT");
    return false;
}

inline bool karv_delete_child_object_misplaced()
{
    KARV_ASSERT_TEXT(false, "delete_child_object() should only be called on a KARV_SESSION_OBJECT");
    return false;
}
