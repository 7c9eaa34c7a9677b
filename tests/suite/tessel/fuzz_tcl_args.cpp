// Feeds arbitrary argument vectors to the commands of the editor's Tcl package, in an
// interpreter without a window: the first byte picks one of the commands, the rest are its
// arguments, split at NUL bytes. A call answers TCL_OK or a Tcl error whose message names
// the command, never an internal error or a stop. Every option word resolves as the option
// tables promise (a full name, else the one name it is a prefix of), and an accepted call
// keeps the last value given for each option; a value from a fixed set is kept as the whole
// entry Tcl matches it to.
#include "pellow.h"
#include "tcl/karv_tcl_args_auto.h"

#include <tcl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An internal error stops the program; here it is the finding.
void MSG_INTERNAL_ERROR::report(const char*, const char*, const char*, int)
{
    __builtin_trap();
}

void MSG_INTERNAL_ERROR::report_and_continue(const char*, const char*, const char*, int)
{
    __builtin_trap();
}

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The id a name must resolve to: a full name of the command's options or of the help
// options, else the only one of these names it is a proper prefix of, else none.
int expected_id(const TESL_CMD_DEFINITION& definition, const std::string& name)
{
    if (name.empty())
        return KARV_ARG_EMPTY;
    std::vector<int> ids{KARV_ARG_H, KARV_ARG_HELP, KARV_ARG_LONG_HELP};
    for (const TESL_OPTION* row = definition.options; row->id != 0; ++row)
        ids.push_back(row->id);
    int prefix_of = KARV_ARG_NONE, count = 0;
    for (int id : ids) {
        const std::string full = karv_option_id_to_name(id);
        if (full == name)
            return id;
        if (starts_with(full, name)) {
            prefix_of = id;
            ++count;
        }
    }
    return count == 1 ? prefix_of : KARV_ARG_NONE;
}

const char* const* choices_of(const TESL_CMD_DEFINITION& definition, int id)
{
    for (const TESL_OPTION* row = definition.options; row->id != 0; ++row)
        if (row->id == id)
            return row->choices;
    return nullptr;
}

// The entry of the table that Tcl takes a value for: the one it equals, else the only one
// it is a prefix of (an empty value is no prefix); null when there is none.
const char* matched_choice(const char* const* choices, const std::string& value)
{
    const char* prefix_of = nullptr;
    int count = 0;
    for (const char* const* choice = choices; *choice != nullptr; ++choice) {
        if (value == *choice)
            return *choice;
        if (!value.empty() && starts_with(*choice, value)) {
            prefix_of = *choice;
            ++count;
        }
    }
    return count == 1 ? prefix_of : nullptr;
}

Tcl_Interp* interpreter()
{
    Tcl_FindExecutable(nullptr);
    Tcl_Interp* interp = Tcl_CreateInterp();
    check(Karv_Init(interp) == TCL_OK);
    return interp;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Tcl_Interp* const interp = interpreter();
    if (size == 0)
        return 0;
    const int command = data[0] % KARV_TCL_COMMAND_COUNT;
    const TESL_CMD_DEFINITION& definition = karv_tcl_definition(command);
    std::vector<std::string> words{definition.name};
    if (size > 1) {
        const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
        size_t at = 0;
        for (;;) {
            const size_t end = rest.find('\0', at);
            words.push_back(rest.substr(at, end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
    }

    // The parser itself, against the tables' promise.
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    TESL_ARGS args(nullptr);
    bool handled = false;
    const int parsed = args.process_tcl_command_arguments(karv_command_object(command), &handled,
                                                          static_cast<int>(argv.size()), argv.data());
    std::vector<const char*> last(KARV_ARG_EMPTY + 1, nullptr);
    bool well_formed = true, help = false;
    for (size_t i = 1; i < words.size() && well_formed && !help; ++i) {
        const std::string& w = words[i];
        const int id = w.empty() || w[0] != '-' ? -1 : expected_id(definition, w.substr(1));
        if (id >= 0)
            check(definition.name_to_id(w.c_str() + 1) == id);
        help = id == KARV_ARG_H || id == KARV_ARG_HELP || id == KARV_ARG_LONG_HELP;
        const bool option = id > KARV_ARG_LONG_HELP && id < KARV_ARG_EMPTY;
        well_formed = help || (option && i + 1 < words.size());
        if (well_formed && !help) {
            const char* const* choices = choices_of(definition, id);
            last[static_cast<size_t>(id)] = choices ? matched_choice(choices, words[i + 1]) : argv[i + 1];
            // A value that is none of the choices, nor a prefix of just one, is refused.
            well_formed = last[static_cast<size_t>(id)] != nullptr;
            ++i;
        }
    }
    check(handled == (parsed == TCL_OK && help));
    if (!well_formed)
        check(parsed == TCL_ERROR);
    if (parsed == TCL_OK && !handled) {
        for (const TESL_OPTION* row = definition.options; row->id != 0; ++row) {
            if (row->kind == TESL_ARG_STRING)
                check(args.get_one_arg_option(row->id) == last[static_cast<size_t>(row->id)]);
            bool given = false;
            args.get_int_arg_option(row->id, &given);
            check(given == (last[static_cast<size_t>(row->id)] != nullptr));
        }
    }

    // The same call through the interpreter.
    std::vector<Tcl_Obj*> objv;
    for (const std::string& w : words) {
        objv.push_back(Tcl_NewStringObj(w.data(), static_cast<int>(w.size())));
        Tcl_IncrRefCount(objv.back());
    }
    const int status = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj* o : objv)
        Tcl_DecrRefCount(o);
    const std::string result = Tcl_GetStringResult(interp);
    check(status == TCL_OK || status == TCL_ERROR);
    if (parsed == TCL_ERROR || status == TCL_ERROR)
        check(status == TCL_ERROR && starts_with(result, words[0] + ": "));
    if (handled)
        check(status == TCL_OK && (starts_with(result, "Usage: " + words[0]) || starts_with(result, words[0] + " (package")));
    Tcl_ResetResult(interp);
    return 0;
}
