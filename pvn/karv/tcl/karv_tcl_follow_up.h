// The text of a follow-up command queued for the next modal dialog, and the location
// commands' helpers.
#pragma once

#include <tcl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class MSG_GEN_LOCATION_SCHEMA;

// "<command> -<option> \"<value>\" ..." in the order given. A value stays one word and
// runs nothing: a backslash goes before each \ " $ [ and ] in it.
std::string karv_follow_up_text(const char* command, const std::vector<std::pair<std::string, std::string>>& options);

// The generic location a schema text ("generic <source> <label>...") describes; null for
// a text that is no Tcl list, that the message library refuses, or of another kind.
std::unique_ptr<MSG_GEN_LOCATION_SCHEMA> karv_location_schema_from_text(Tcl_Interp* interp, const char* text);

// Adds the labels of the schema's generic location to the analyzer window of its source
// ("New Lumascope File": the last one opened). TCL_ERROR for a schema with no generic
// location; TCL_OK when no window matches.
int karv_do_locate(Tcl_Interp* interp, const char* schema);
