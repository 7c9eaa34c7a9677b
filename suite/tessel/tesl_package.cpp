// Package set-up, command creation and the host interpreter.
// Everything here runs on the interpreter's thread.
#include "tesl.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unwind.h>

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PACKAGE {
    std::string name;
    std::string short_name;
    std::string version;
    std::string library;
    std::string prefix;
    std::vector<std::pair<std::string, Tcl_CmdProc*>> commands;
};

// A command this wrapper created; its address is the command's client data
// and the record is dropped when Tcl deletes the command.
struct CREATED {
    Tcl_Interp* interp;
    std::string package;
    std::string command;
    Tcl_Command token;
};

struct SETUP {
    bool open = false;
    bool unregister = false;
    PACKAGE package;
};

struct STATE {
    std::map<std::string, PACKAGE> packages; // by full name
    std::list<CREATED> created;
    SETUP setup;
    Tcl_Interp* host = nullptr;
    bool exit_handler = false;
};

// Never destroyed: Tcl may delete commands (and call back here) while the
// process exits, after static destructors have run.
STATE& state()
{
    static STATE* s = new STATE;
    return *s;
}

std::string short_name_of(const std::string& name)
{
    const std::string::size_type colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

void on_command_deleted(ClientData data)
{
    STATE& s = state();
    for (auto it = s.created.begin(); it != s.created.end(); ++it) {
        if (&*it == data) {
            s.created.erase(it);
            return;
        }
    }
}

// The host's part passes to another interpreter that holds commands of a package, while
// one does: the editor's requests and scripted dialogs go on there.
void on_host_deleted(ClientData, Tcl_Interp* interp)
{
    STATE& s = state();
    if (s.host != interp)
        return;
    s.host = nullptr;
    for (const CREATED& record : s.created) {
        if (record.interp != interp && !Tcl_InterpDeleted(record.interp)) {
            tesl_set_interpreter(record.interp);
            return;
        }
    }
}

void on_tcl_exit(ClientData)
{
    state().host = nullptr;
}

void create_commands(Tcl_Interp* interp, const PACKAGE& package)
{
    STATE& s = state();
    for (const auto& command : package.commands) {
        s.created.push_back(CREATED{interp, package.name, command.first, nullptr});
        CREATED& record = s.created.back();
        // Replacing an existing command of that name deletes its record first.
        record.token = Tcl_CreateCommand(interp, ("::" + command.first).c_str(), command.second,
                                         &record, on_command_deleted);
    }
}

int eval_words(Tcl_Interp* interp, std::initializer_list<const char*> words)
{
    std::vector<Tcl_Obj*> objv;
    for (const char* w : words) {
        objv.push_back(Tcl_NewStringObj(w, -1));
        Tcl_IncrRefCount(objv.back());
    }
    const int status = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj* o : objv)
        Tcl_DecrRefCount(o);
    return status;
}

// The full name of a registered package known by name or short name.
const PACKAGE* find_package(const char* name)
{
    STATE& s = state();
    auto it = s.packages.find(name);
    if (it != s.packages.end())
        return &it->second;
    for (const auto& entry : s.packages) {
        if (entry.second.short_name == name)
            return &entry.second;
    }
    return nullptr;
}

} // namespace

void tesl_begin_package_setup(const char* package, const char* version, const char* library,
                              const char* prefix, bool unregister)
{
    SETUP& setup = state().setup;
    setup = SETUP();
    setup.open = true;
    setup.unregister = unregister;
    setup.package.name = package ? package : "";
    setup.package.short_name = short_name_of(setup.package.name);
    setup.package.version = version ? version : "";
    setup.package.library = library ? library : "";
    setup.package.prefix = prefix ? prefix : "";
}

int tesl_register_callbacks(const TESL_CALLBACK* table)
{
    SETUP& setup = state().setup;
    if (!setup.open || setup.unregister || !table)
        return TCL_ERROR;
    std::vector<std::pair<std::string, Tcl_CmdProc*>> commands;
    for (const TESL_CALLBACK* row = table; row->name || row->proc; ++row) {
        if (!row->name || !row->proc || !*row->name)
            return TCL_ERROR;
        commands.emplace_back(row->name, row->proc);
    }
    setup.package.commands.insert(setup.package.commands.end(), commands.begin(), commands.end());
    return TCL_OK;
}

int tesl_unregister_package(Tcl_Interp* interp)
{
    STATE& s = state();
    if (!s.setup.open || !s.setup.unregister || !interp)
        return TCL_ERROR;
    std::vector<Tcl_Command> tokens;
    for (const CREATED& record : s.created) {
        if (record.interp == interp && record.package == s.setup.package.name)
            tokens.push_back(record.token);
    }
    // Deleting by token leaves alone whatever a script has put under the same names.
    for (Tcl_Command token : tokens)
        Tcl_DeleteCommandFromToken(interp, token);
    Tcl_Obj* saved = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(saved);
    const int status = eval_words(interp, {"package", "forget", s.setup.package.name.c_str()});
    Tcl_SetObjResult(interp, saved);
    Tcl_DecrRefCount(saved);
    return status;
}

int tesl_end_package_setup()
{
    return tesl_end_package_setup(state().host);
}

int tesl_end_package_setup(Tcl_Interp* interp)
{
    STATE& s = state();
    if (!s.setup.open)
        return TCL_ERROR;
    SETUP setup = std::move(s.setup);
    s.setup = SETUP();
    if (setup.unregister)
        return TCL_OK;
    PACKAGE& package = s.packages[setup.package.name];
    package = std::move(setup.package);
    if (!interp)
        return TCL_ERROR;
    create_commands(interp, package);
    return TCL_OK;
}

Tcl_Interp* tesl_get_interpreter()
{
    return state().host;
}

void tesl_set_interpreter(Tcl_Interp* interp)
{
    STATE& s = state();
    if (s.host == interp)
        return;
    if (s.host)
        Tcl_DontCallWhenDeleted(s.host, on_host_deleted, nullptr);
    s.host = interp;
    if (!interp)
        return;
    Tcl_CallWhenDeleted(interp, on_host_deleted, nullptr);
    if (!s.exit_handler) {
        Tcl_CreateExitHandler(on_tcl_exit, nullptr);
        s.exit_handler = true;
    }
}

namespace {

// The start of the loaded object holding address, null when none does.
const void* module_of(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

// Walks this thread's stack out from a library's start-up code, past the
// dynamic loader, to the code that asked for the library. Objects are told
// apart by address only.
struct LOADER_WALK {
    const void* own[2] = {};       // this wrapper and the library asking
    const void* loader = nullptr;  // the dynamic loader
    const void* dlopen[2] = {};    // the C library and whatever stands in for its dlopen
    bool in_loader = false;        // past the library's own start-up frames
    const void* last = nullptr;    // the object of the last frame seen
    const void* caller = nullptr;  // the object that asked for the library
    int frames = 0;
};

_Unwind_Reason_Code find_load_caller(_Unwind_Context* context, void* data)
{
    auto* walk = static_cast<LOADER_WALK*>(data);
    const _Unwind_Ptr ip = _Unwind_GetIP(context);
    if (ip == 0 || ++walk->frames > 512)
        return _URC_END_OF_STACK;
    // ip - 1 lies inside the calling instruction, so inside the caller.
    const void* module = module_of(reinterpret_cast<const void*>(ip - 1));
    walk->last = module;
    if (!walk->in_loader) {
        // Without the loader's address (a program started through the loader
        // by name), the first frame past the asking library's is the loader's.
        if (!walk->loader && module != walk->own[0] && module != walk->own[1])
            walk->loader = module;
        walk->in_loader = module == walk->loader;
        return _URC_NO_REASON;
    }
    if (module == walk->loader || module == walk->dlopen[0] || module == walk->dlopen[1])
        return _URC_NO_REASON;
    walk->caller = module;
    return _URC_END_OF_STACK;
}

} // namespace

bool tesl_is_dynamically_loading()
{
    // Tcl's "load" holds Tcl's package lock while the library file comes in,
    // so a static package registered from the library's start-up would wait
    // for that lock forever. Tcl calls the package's initialiser itself right
    // after, and "load {} Name" finds a package loaded that way too.
    // Whether Tcl asked for the library is told by the object its calling
    // code lies in, so stripped or rebuilt libraries make no difference.
    const void* tcl = module_of(reinterpret_cast<const void*>(&Tcl_StaticPackage));
    LOADER_WALK walk;
    walk.own[0] = module_of(reinterpret_cast<const void*>(&tesl_is_dynamically_loading));
    walk.own[1] = module_of(__builtin_return_address(0));
    walk.loader = reinterpret_cast<const void*>(getauxval(AT_BASE));
    // dlopen as this library sees it may be a sanitizer's stand-in; getauxval
    // lies in the C library itself.
    walk.dlopen[0] = module_of(reinterpret_cast<const void*>(&dlopen));
    walk.dlopen[1] = module_of(reinterpret_cast<const void*>(&getauxval));
    if (!tcl)
        return false;
    _Unwind_Backtrace(find_load_caller, &walk);
    if (!walk.in_loader)
        return false;
    if (walk.caller)
        return walk.caller == tcl;
    // No caller: program start-up when the walk ended in the loader; else
    // the walk lost its way inside dlopen, and waiting on Tcl is the worse risk.
    return walk.last != walk.loader;
}

int tesl_package_require(Tcl_Interp* interp, const char* name, const char* version, bool exact,
                         bool load_static)
{
    if (!interp)
        return TCL_ERROR;
    if (!name || !*name) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("no package name given", -1));
        return TCL_ERROR;
    }
    const PACKAGE* package = find_package(name);
    std::string full = package ? package->name : name;
    if (Tcl_PkgRequireEx(interp, full.c_str(), version, exact, nullptr))
        return TCL_OK;
    if (!load_static)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    const std::string static_name = short_name_of(name);
    if (eval_words(interp, {"load", "", static_name.c_str()}) != TCL_OK)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    package = find_package(name);
    full = package ? package->name : name;
    return Tcl_PkgRequireEx(interp, full.c_str(), version, exact, nullptr) ? TCL_OK : TCL_ERROR;
}
