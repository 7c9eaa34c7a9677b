// The command procedures of the Tcl package "::morvane::karv".
#pragma once

#include <tcl.h>

#include "tcl/karv_tcl_commands.h"
#include "tesl.h"

// Command procedures and their work once the arguments are parsed (the work's status is
// the command's), one of each per command of the table.
#define KARV_TCL_DECLARE(name, NAME)                                                            \
    int karv_tcl_cmd_##name(ClientData, Tcl_Interp* interp, int argc, const char** argv);       \
    int karv_tcl_run_##name(Tcl_Interp* interp, const TESL_ARGS& args);
KARV_TCL_COMMANDS(KARV_TCL_DECLARE)
#undef KARV_TCL_DECLARE

// True while the running command is the one the script called, not a follow-up run inside
// its dialog.
bool karv_tcl_is_outermost_command();
