// Command procedures of the Tcl package "::morvane::karv". Each refuses a call from a
// thread other than the window's, parses its arguments with the wrapper and does its work
// only for a call that is neither wrong nor a request for help.
#include "tcl/karv_tcl.h"

#include "tcl/karv_tcl_args_auto.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace {

using KARV_TCL_RUN = int (*)(Tcl_Interp*, const TESL_ARGS&);

// How deep the package's commands nest: a follow-up runs inside its opener's dialog.
int g_command_depth = 0;

// The window's widgets, its dialogs and its event loop belong to the thread that made the
// application: a command from another thread would wait for ever in a dialog or work on
// widgets it must not touch. Before any application there is no window to protect.
bool karv_tcl_in_window_thread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || app->thread() == QThread::currentThread();
}

// A plain Tcl shell runs no event loop: what a command posts (the window's updates, zero
// timers, deferred deletions) would stay queued for good, call after call. The outermost
// command ends as the window's loop would leave it; with a loop running (a host's, a
// dialog's) that loop does it. What is handled here may reach the interpreter: the
// command's status, result and error state come back as the command left them.
int karv_tcl_settle_window(Tcl_Interp* interp, int status)
{
    if (QCoreApplication::instance() == nullptr || QThread::currentThread()->loopLevel() != 0)
        return status;
    Tcl_InterpState saved = Tcl_SaveInterpState(interp, status);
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
    return Tcl_RestoreInterpState(interp, saved);
}

int karv_tcl_command(int command, KARV_TCL_RUN run, Tcl_Interp* interp, int argc, const char** argv)
{
    if (!karv_tcl_in_window_thread()) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s: called from a thread other than the window's: the package's "
                                               "commands run only in the thread that made the window",
                                               karv_tcl_definition(command).name));
        return TCL_ERROR;
    }
    TESL_ARGS args(interp);
    TESL_CMD* cmd = karv_command_object(command);
    bool handled = false;
    int status = args.process_tcl_command_arguments(cmd, &handled, argc, argv);
    if (status == TCL_OK && !handled) {
        ++g_command_depth;
        status = run(interp, args);
        --g_command_depth;
        if (g_command_depth == 0)
            status = karv_tcl_settle_window(interp, status);
    }
    return status;
}

} // namespace

bool karv_tcl_is_outermost_command()
{
    return g_command_depth == 1;
}

#define KARV_TCL_COMMAND_PROC(name, NAME)                                                       \
    int karv_tcl_cmd_##name(ClientData, Tcl_Interp* interp, int argc, const char** argv)        \
    {                                                                                           \
        return karv_tcl_command(KARV_TCL_##NAME, karv_tcl_run_##name, interp, argc, argv);      \
    }

KARV_TCL_COMMANDS(KARV_TCL_COMMAND_PROC)

#undef KARV_TCL_COMMAND_PROC
