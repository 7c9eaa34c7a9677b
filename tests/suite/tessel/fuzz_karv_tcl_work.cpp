// The fuzzer drives argument parsing only: each command's work, which needs the editor's
// windows, does nothing here.
#include "tcl/karv_tcl.h"

#define KARV_TCL_NO_WORK(name, NAME)                                                            \
    int karv_tcl_run_##name(Tcl_Interp*, const TESL_ARGS&) { return TCL_OK; }
KARV_TCL_COMMANDS(KARV_TCL_NO_WORK)
#undef KARV_TCL_NO_WORK
