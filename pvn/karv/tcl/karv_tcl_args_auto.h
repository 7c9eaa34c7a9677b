// The Tcl package "::morvane::karv": registration, the command table and
// definitions, the option ids and the option-name lookups.
#pragma once

#include <tcl.h>

#include "tcl/karv_tcl_commands.h"
#include "tesl.h"

// Option ids of the package's commands.
enum KARV_AUTO_ARGUMENT_ENUM {
    KARV_ARG_NONE = 0, // not an option of the command (unknown, ambiguous or another command's)
    KARV_ARG_H = 1,
    KARV_ARG_HELP = 2,
    KARV_ARG_LONG_HELP = 3,
    KARV_ARG_ACTION = 4,
    KARV_ARG_COMBOBOX_TYPE = 5,
    KARV_ARG_DIRECTION = 6,
    KARV_ARG_ENTRY_MNEMONIC = 7,
    KARV_ARG_ENTRY_RADIX = 8,
    KARV_ARG_ENTRY_ROW = 9,
    KARV_ARG_ENTRY_VALUE = 10,
    KARV_ARG_FILENAME = 11,
    KARV_ARG_FIND_STRING = 12,
    KARV_ARG_IMPORT_FILENAME = 13,
    KARV_ARG_KEYBOARD_KEY = 14,
    KARV_ARG_KEYBOARD_MODIFIER = 15,
    KARV_ARG_LOG_NAME = 16,
    KARV_ARG_NODENAME = 17,
    KARV_ARG_SAMPLE_NUMBER = 18,
    KARV_ARG_SCHEMA = 19,
    KARV_ARG_SIGNAL_SET_NAME = 20,
    KARV_ARG_TABLE_NAME = 21,
    KARV_ARG_TABLE_WIDTH = 22,
    KARV_ARG_TIME = 23,
    KARV_ARG_TIME_UNIT_INDEX = 24,
    KARV_ARG_TRIGGER_NAME = 25,
    KARV_ARG_TYPE = 26,
    KARV_ARG_X_COORD = 27,
    KARV_ARG_Y_COORD = 28,
    KARV_ARG_EMPTY = 29, // the name is empty or absent
};

// The actions of karv_on_mnemonic_dialog in the order its usage lists them: the option's
// choices and the command's work both come from this one list.
#define KARV_MNEMONIC_ACTIONS(X) \
    X(ADD_TABLE, "add table") \
    X(IMPORT_FILE, "import file") \
    X(DELETE_TABLE, "delete table") \
    X(ADD_ENTRY, "add entry") \
    X(DELETE_ENTRY, "delete entry")
#define KARV_MNEMONIC_ACTION_ROW(NAME, text) KARV_MNEMONIC_##NAME,
enum KARV_MNEMONIC_ACTION { KARV_MNEMONIC_ACTIONS(KARV_MNEMONIC_ACTION_ROW) KARV_MNEMONIC_ACTION_COUNT };
#undef KARV_MNEMONIC_ACTION_ROW

// The commands in table order.
#define KARV_TCL_ENUM_ROW(name, NAME) KARV_TCL_##NAME,
enum KARV_TCL_COMMAND { KARV_TCL_COMMANDS(KARV_TCL_ENUM_ROW) KARV_TCL_COMMAND_COUNT };
#undef KARV_TCL_ENUM_ROW

// Chained hash map from a constant C string of the library to an int.
// Keys are neither copied nor freed.
class KARV_OPTION_NAME_MAP {
public:
    KARV_OPTION_NAME_MAP();
    ~KARV_OPTION_NAME_MAP();
    KARV_OPTION_NAME_MAP(const KARV_OPTION_NAME_MAP&) = delete;
    KARV_OPTION_NAME_MAP& operator=(const KARV_OPTION_NAME_MAP&) = delete;

    static unsigned hash(const char* key);

    // The value slot of key, created with 0 when absent.
    int& value_for(const char* key);
    // The value of key, null when absent; never inserts.
    const int* find(const char* key) const;
    // Makes room for n entries at about four entries per five buckets.
    void reserve(int n);
    // names[i] gets value i for i from 1 to n.
    void insert_names(const char* const* names, int n);
    void clear();

    unsigned bucket_count() const { return m_bucket_count; }
    int size() const { return m_count; }
    // How often the bucket array was replaced by a larger one.
    int growth_count() const { return m_growths; }

private:
    struct NODE {
        const char* key;
        int value;
        NODE* next;
        NODE* prev;
    };
    void link(NODE* node);

    unsigned m_bucket_count;
    int m_count;
    NODE** m_buckets;
    int m_growths;
};

// The name of option ids 1 to 28; any other id is an internal error.
const char* karv_option_id_to_name(int id);

// The package's tables, in command order; the callback table ends with a row of nulls.
const TESL_CALLBACK* karv_tcl_callbacks();
const TESL_CMD_DEFINITION& karv_tcl_definition(int command);

// The command object of a command, built from its definition on first use
// and kept until process exit.
TESL_CMD* karv_command_object(int command);

// The maps behind the lookups, built on first use.
const KARV_OPTION_NAME_MAP& karv_common_option_map();
const KARV_OPTION_NAME_MAP& karv_command_option_map(int command);

// Registration in the host interpreter, or in the interpreter given.
int karv_karv_register_tcl();
int karv_karv_register_tcl(Tcl_Interp* interp);
void karv_karv_unregister_tcl();
void karv_karv_unregister_tcl(Tcl_Interp* interp);

extern "C" {
int Karv_Init(Tcl_Interp* interp);
int Karv_Unload(Tcl_Interp* interp, int flags);
}
