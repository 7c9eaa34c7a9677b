// Command procedures of the Tcl package "::morvane::karv". Each parses its
// arguments with the wrapper and does its work only for a call that is
// neither wrong nor a request for help.
#include "tcl/karv_tcl.h"

#include "tcl/karv_tcl_args_auto.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace {

using KARV_TCL_RUN = int (*)(Tcl_Interp*, const TESL_ARGS&);

// A plain Tcl shell runs no event loop: what a command posts (the window's updates, zero
// timers, deferred deletions) would stay queued for good, call after call. Each command ends
// as the window's loop would leave it. With a loop running (a host's, a dialog's) that loop
// does it; a command run inside a dialog leaves it alone.
void karv_tcl_settle_window(Tcl_Interp* interp)
{
    if (QCoreApplication::instance() == nullptr || QThread::currentThread()->loopLevel() != 0)
        return;
    // What is handled here could reach the interpreter: the command's answer is kept.
    Tcl_Obj* answer = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(answer);
    // Until nothing is left: an update handled may post another. The bound stops a handler
    // that posts itself again and again; what it leaves goes with the next command.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; dispatcher != nullptr && pass < 64; ++pass) {
        const bool handled = dispatcher->processEvents(QEventLoop::AllEvents);
        // Deletions asked for outside any loop are sent only when asked for by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!handled)
            break;
    }
    Tcl_SetObjResult(interp, answer);
    Tcl_DecrRefCount(answer);
}

int karv_tcl_command(int command, KARV_TCL_RUN run, Tcl_Interp* interp, int argc, const char** argv)
{
    TESL_ARGS args(interp);
    TESL_CMD* cmd = karv_command_object(command);
    bool handled = false;
    int status = args.process_tcl_command_arguments(cmd, &handled, argc, argv);
    if (status == TCL_OK && !handled) {
        status = run(interp, args);
        karv_tcl_settle_window(interp);
    }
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
