// tessel: the suite's Tcl command wrapper.
//
// Packages are set up between tesl_begin_package_setup and
// tesl_end_package_setup; their commands are created under plain global
// names in the interpreter the set-up names (by default the host interpreter).
// Commands parse "-name value" arguments with TESL_ARGS against a TESL_CMD
// built from the command's definition row.
#ifndef TESL_H
#define TESL_H

#include <tcl.h>

#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Command table

// One row per command; a row of nulls ends the table.
struct TESL_CALLBACK {
    Tcl_CmdProc* proc;
    const char* name;
    const void* reserved;
};

// ---------------------------------------------------------------------------
// Package set-up and the host interpreter

// Opens a set-up. With unregister false the set-up registers the package:
// tesl_register_callbacks names its commands and tesl_end_package_setup
// creates them in the host interpreter. With unregister true the set-up
// removes it again through tesl_unregister_package. The library name and the
// prefix of its register functions are recorded with the package.
void tesl_begin_package_setup(const char* package, const char* version, const char* library,
                              const char* prefix, bool unregister);
// Adds the commands of the table to the open registering set-up.
// TCL_ERROR (and nothing added) without such a set-up or for a row with a
// name but no procedure.
int tesl_register_callbacks(const TESL_CALLBACK* table);
// Deletes in interp the commands this wrapper created there for the package
// of the open unregistering set-up and forgets the package in interp.
int tesl_unregister_package(Tcl_Interp* interp);
// Closes the set-up. A registering set-up creates its commands in interp
// (the first form: the host interpreter) here; TCL_ERROR when there is none.
int tesl_end_package_setup();
int tesl_end_package_setup(Tcl_Interp* interp);

// The interpreter of the program that embeds Tcl (null when none). When that
// interpreter is deleted, another that holds commands this wrapper created
// takes its place; with none left, or once Tcl is finalised, it is forgotten.
Tcl_Interp* tesl_get_interpreter();
void tesl_set_interpreter(Tcl_Interp* interp);

// True while Tcl's own "load" is bringing a library in from its file on this
// thread (the library's static initialisers run then): the dynamic loader was
// called from code of the Tcl library. This wrapper never loads packages by
// itself, so otherwise libraries register themselves as static packages.
bool tesl_is_dynamically_loading();

// Requires a package in interp. A name may be the short name of a package
// (the last "::" part of its full name, "karv" for "::morvane::karv").
// With load_static, a package not yet known is first loaded from the static
// package of that name (matched without regard to case, as Tcl's load does).
// Answers TCL_OK or TCL_ERROR with the message in interp's result.
int tesl_package_require(Tcl_Interp* interp, const char* name, const char* version, bool exact,
                         bool load_static);

// ---------------------------------------------------------------------------
// Handles: scripts see objects only as handle texts this wrapper issued.
// A handle names one object under one type; its text is never issued again,
// and destroying the object ends its handles, so a handle can never reach an
// object that later takes the same address.

// Base of the objects scripts may hold handles to.
class TESL_HANDLE_TARGET {
public:
    TESL_HANDLE_TARGET() = default;
    // A copy is another object: the handles stay with the original.
    TESL_HANDLE_TARGET(const TESL_HANDLE_TARGET&) {}
    TESL_HANDLE_TARGET& operator=(const TESL_HANDLE_TARGET&) { return *this; }

protected:
    ~TESL_HANDLE_TARGET();
};

// Makes the handle of object under type interp's result, issuing one when
// the object has none of that type. A null object gives the empty result.
void tesl_set_ptr_result(Tcl_Interp* interp, TESL_HANDLE_TARGET* object, const char* type);
// The object of a live handle of type. Anything else (a handle of another
// type, one whose object is gone, a text that is no handle) answers null and,
// with an interpreter, leaves a message in its result.
TESL_HANDLE_TARGET* tesl_get_ptr(Tcl_Interp* interp, const char* handle, const char* type);
// Ends the handles of object early; lookups of them then fail as for a gone object.
void tesl_release_ptr(TESL_HANDLE_TARGET* object);

// ---------------------------------------------------------------------------
// Command definitions and argument parsing

enum TESL_ARG_KIND {
    TESL_ARG_STRING = 1,
    TESL_ARG_INT = 3,
    TESL_ARG_UINT = 4,
};

// The ids a name-to-id function answers besides option ids.
enum {
    TESL_OPTION_NONE = 0,       // no option of this command, or ambiguous
    TESL_OPTION_HELP_SHORT = 1, // -h
    TESL_OPTION_HELP = 2,       // -help
    TESL_OPTION_LONG_HELP = 3,  // -long_help
};

// Option row; a row whose id is 0 ends the list.
struct TESL_OPTION {
    int id;
    int kind;           // TESL_ARG_KIND
    unsigned flags;
    // For a text option that takes one of a fixed set of values: the values, ended by a
    // null. A value is matched as Tcl matches (exact, or a unique prefix) and handed on as
    // the full value; null for free text.
    const char* const* choices;
};

typedef const char* (*TESL_ID_TO_NAME)(int id);
typedef int (*TESL_NAME_TO_ID)(const char* name);

struct TESL_CMD_DEFINITION {
    const char* package;        // the package's short name
    const char* name;           // the command name
    TESL_ID_TO_NAME id_to_name; // option id -> name without "-"
    TESL_NAME_TO_ID name_to_id; // name or prefix without "-" -> id (0 none)
    const TESL_OPTION* options;
    const void* reserved1;
    const void* reserved2;
};

// A command built from its definition row; the row must outlive it.
class TESL_CMD {
public:
    explicit TESL_CMD(const TESL_CMD_DEFINITION& definition);

    const TESL_CMD_DEFINITION& definition() const { return m_definition; }
    const char* get_name() const { return m_definition.name; }
    // The option row of id, null when the command has no such option.
    const TESL_OPTION* find_option(int id) const;
    const std::string& get_usage() const { return m_usage; }
    const std::string& get_long_help() const { return m_long_help; }

private:
    const TESL_CMD_DEFINITION& m_definition;
    std::vector<const TESL_OPTION*> m_options;
    std::string m_usage;
    std::string m_long_help;
};

// The arguments of one call of a command.
class TESL_ARGS {
public:
    explicit TESL_ARGS(Tcl_Interp* interp);
    TESL_ARGS(const TESL_ARGS&) = delete;
    TESL_ARGS& operator=(const TESL_ARGS&) = delete;

    // Parses argv[1..argc-1] as "-name value" pairs (the last of a repeated
    // option counts). A help option (-h, -help, -long_help) sets the usage as
    // the result, sets *handled and ends parsing. Errors (a word that is no
    // option, an unknown or ambiguous name, a missing or malformed value, a
    // value none of the option's choices) answer TCL_ERROR with a message
    // naming the command.
    int process_tcl_command_arguments(TESL_CMD* cmd, bool* handled, int argc, const char** argv);

    // The text of an option, null when it was not given.
    const char* get_one_arg_option(int id) const;
    // The value of a numeric option; 0 with *given false when not given.
    int get_int_arg_option(int id, bool* given) const;
    unsigned get_uint_arg_option(int id, bool* given) const;
    // The index in its option's choices of the value matched; -1 when not given.
    int get_choice_index(int id) const;

private:
    struct VALUE {
        int id;
        const char* text;
        long long number;
    };
    const VALUE* find(int id) const;

    Tcl_Interp* m_interp;
    std::vector<VALUE> m_values;
};

#endif
