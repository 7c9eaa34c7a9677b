// Command procedures of the Tcl package "::morvane::karv". Each parses its
// arguments with the wrapper and does its work only for a call that is
// neither wrong nor a request for help.
#include "tcl/karv_tcl.h"

#include "tcl/karv_tcl_args_auto.h"

namespace {

using KARV_TCL_RUN = int (*)(Tcl_Interp*, const TESL_ARGS&);

int karv_tcl_command(int command, KARV_TCL_RUN run, Tcl_Interp* interp, int argc, const char** argv)
{
    TESL_ARGS args(interp);
    TESL_CMD* cmd = karv_command_object(command);
    bool handled = false;
    int status = args.process_tcl_command_arguments(cmd, &handled, argc, argv);
    if (status == TCL_OK && !handled)
        status = run(interp, args);
    return status;
}

} // namespace

#define KARV_TCL_COMMAND_PROC(name, NAME)                                                       \
    int karv_tcl_cmd_##name(ClientData, Tcl_Interp* interp, int argc, const char** argv)        \
    {                                                                                           \
        return karv_tcl_command(KARV_TCL_##NAME, karv_tcl_run_##name, interp, argc, argv);      \
    }

KARV_TCL_COMMANDS(KARV_TCL_COMMAND_PROC)

#undef KARV_TCL_COMMAND_PROC
