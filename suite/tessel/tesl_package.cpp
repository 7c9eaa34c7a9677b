// Package set-up, command creation and the host interpreter.
// Everything here runs on the interpreter's thread.
#include "tesl.h"

#include <dlfcn.h>
#include <unwind.h>

#include <cstring>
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

void on_host_deleted(ClientData, Tcl_Interp* interp)
{
    if (state().host == interp)
        state().host = nullptr;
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
    STATE& s = state();
    if (!s.setup.open)
        return TCL_ERROR;
    SETUP setup = std::move(s.setup);
    s.setup = SETUP();
    if (setup.unregister)
        return TCL_OK;
    PACKAGE& package = s.packages[setup.package.name];
    package = std::move(setup.package);
    if (!s.host)
        return TCL_ERROR;
    create_commands(s.host, package);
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

struct LOAD_SEARCH {
    bool found = false;
    int frames = 0;
};

_Unwind_Reason_Code find_tcl_load_frame(_Unwind_Context* context, void* data)
{
    auto* search = static_cast<LOAD_SEARCH*>(data);
    const _Unwind_Ptr ip = _Unwind_GetIP(context);
    Dl_info info{};
    // ip - 1 lies inside the calling instruction, so inside the caller.
    if (ip != 0 && dladdr(reinterpret_cast<void*>(ip - 1), &info) != 0 && info.dli_sname &&
        std::strcmp(info.dli_sname, "Tcl_LoadFile") == 0) {
        search->found = true;
        return _URC_END_OF_STACK;
    }
    return ++search->frames < 512 ? _URC_NO_REASON : _URC_END_OF_STACK;
}

} // namespace

bool tesl_is_dynamically_loading()
{
    // A library that a script loads from its file starts inside Tcl's "load",
    // which holds Tcl's package lock until the library is in: registering a
    // static package from there would wait for that lock forever. Tcl calls
    // the package's initialiser itself right after, and "load {} Name" finds
    // a package loaded that way too.
    LOAD_SEARCH search;
    _Unwind_Backtrace(find_tcl_load_frame, &search);
    return search.found;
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
