/*
 * Turns a script's words into a location object and leaves a handle to it as the Tcl interpreter's
 * result. The second word picks the generic or the file form. Each refusal that has an interpreter
 * to write to goes through one helper, which sets the message and yields TCL_ERROR.
 */
#include "pellow_location.h"
#include "pellow_location_handle.h"

#include <tcl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
int location_error(Tcl_Interp* interp, const char* text)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text, -1));
    return TCL_ERROR;
}
}  // namespace

int MSG_LOCATION_SCHEMA::from_tcl_string(void*, Tcl_Interp* interp, int count, const char** words)
{
    if (!interp) {
        return TCL_ERROR;
    }
    // Three words are enough for the generic form, which then holds a source and no objects.
    if (count < 3 || !words) {
        return location_error(interp, "a location needs a kind and a source: generic <source> <label>... or file <source> <line>");
    }
    const char* kind = words[1];
    if (std::strcmp(kind, "generic") == 0) {
        auto* location = new MSG_GEN_LOCATION_SCHEMA;
        location->set_source(words[2]);
        for (int i = 3; i < count; ++i) {
            auto* object = new MSG_GEN_LOC_INSTANCE;
            object->set_instance_name(words[i]);
            location->add_object(object);
        }
        tesl_set_ptr_result(interp, new MSG_LOCATION_HANDLE(location), MSG_LOCATION_HANDLE_TYPE);
        return TCL_OK;
    }
    if (std::strcmp(kind, "file") == 0) {
        if (count != 4) {
            return location_error(interp, "a file location is: file <source> <line>");
        }
        char* end = nullptr;
        errno = 0;
        const long line = std::strtol(words[3], &end, 10);
        // A word such as "12x" stops strtol at the x and an empty word leaves end at its start;
        // both are refused. The upper bound keeps the cast to int exact; 0 passes.
        if (errno != 0 || end == words[3] || *end != '\0' || line < 0 || line > 0x7fffffff) {
            return location_error(interp, "the line of a file location must be a number");
        }
        auto* location = new MSG_LOCATION_SCHEMA(words[2], static_cast<int>(line));
        tesl_set_ptr_result(interp, new MSG_LOCATION_HANDLE(location), MSG_LOCATION_HANDLE_TYPE);
        return TCL_OK;
    }
    return location_error(interp, "unknown kind of location: the first word must be generic or file");
}
