// A package library that registers itself as a static package when it is
// loaded, the way the suite's libraries do. The tests load it with Tcl's own
// "load" command, which holds Tcl's package lock while the library starts.
#include "tesl.h"

namespace {

bool g_registered_statically = false;

int demo_cmd(ClientData, Tcl_Interp* interp, int, const char**)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj("static demo", -1));
    return TCL_OK;
}

} // namespace

extern "C" int Staticdemo_Init(Tcl_Interp* interp)
{
    Tcl_CreateCommand(interp, "static_demo_cmd", demo_cmd, nullptr, nullptr);
    return Tcl_PkgProvideEx(interp, "staticdemo", "1.0", nullptr);
}

extern "C" bool static_demo_registered_statically()
{
    return g_registered_statically;
}

namespace {

struct STATIC_REGISTRATION {
    STATIC_REGISTRATION()
    {
        if (!tesl_is_dynamically_loading()) {
            Tcl_StaticPackage(nullptr, "Staticdemo", Staticdemo_Init, nullptr);
            g_registered_statically = true;
        }
    }
};
const STATIC_REGISTRATION g_static_registration;

} // namespace
