// Registration, definitions and option maps of the Tcl package "::morvane::karv".
// The tables below have the form of generated code: one option list, one
// prefix table and one lookup function per command, in command order.
#include "tcl/karv_tcl_args_auto.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/karv_internal_error.h"
#include "tcl/karv_tcl.h"
#include "sorrel.h"
#include "yelmo.h"

namespace {

// Defines the package's Tcl commands as tables and turns option words into ids. One macro table of
// commands is expanded several times, giving option lists, definitions and callbacks that share
// one index, the command number. A lookup tries the full names in a map common to all commands,
// then the command's own map of abbreviations; both are built at first use and then only read.
// Command objects are made on demand and kept until exit. Registration hands the callback table to
// the Tcl layer and then announces the package to the interpreter.
const char* const k_package_name = "::morvane::karv";
const char* const k_package_version = "1.0";
// Enough for the 28 option names without growing: reserve asks for more than 61 buckets from 52
// entries on.
const unsigned k_initial_bucket_count = 61;

// Index 0 and 29 are no option names.
const char* const karv_option_names[KARV_ARG_EMPTY + 1] = {
    "",
    "h",
    "help",
    "long_help",
    "action",
    "combobox_type",
    "direction",
    "entry_mnemonic",
    "entry_radix",
    "entry_row",
    "entry_value",
    "filename",
    "find_string",
    "import_filename",
    "keyboard_key",
    "keyboard_modifier",
    "log_name",
    "nodename",
    "sample_number",
    "schema",
    "signal_set_name",
    "table_name",
    "table_width",
    "time",
    "time_unit_index",
    "trigger_name",
    "type",
    "x_coord",
    "y_coord",
    nullptr,
};

// The values of the options that take one of a fixed set, in the order their usage lists them.
#define KARV_MNEMONIC_ACTION_TEXT(NAME, text) text,
// The closing null ends the list, as no count goes with it.
const char* const karv_mnemonic_actions[] = {KARV_MNEMONIC_ACTIONS(KARV_MNEMONIC_ACTION_TEXT) nullptr};
#undef KARV_MNEMONIC_ACTION_TEXT
// The storage qualifier types by code, as the manager names them; this file stands alone, so
// it spells them out.
const char* const karv_storage_qualifier_types[] = {"Continuous",   "Conditional", "Start/Stop",
                                                    "Transitional", "State-based", "Input port",
                                                    nullptr};

// Each list ends with a row of id 0, at which the loops over options stop. The name after
// karv_options_ must be the command's name in the macro table, because the tables below paste it
// together.
const TESL_OPTION karv_options_do_locate[] = {
    {KARV_ARG_SCHEMA, TESL_ARG_STRING, 0, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_show_list_view[] = {
    {KARV_ARG_FILENAME, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_open_file[] = {
    {KARV_ARG_FILENAME, TESL_ARG_STRING, 0, nullptr},
    {0, 0, 0, nullptr},
};

// A list with just the end row: the command accepts the help options and no others.
const TESL_OPTION karv_options_on_print_file[] = {
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_add_node[] = {
    {KARV_ARG_FILENAME, TESL_ARG_STRING, 0, nullptr},
    {KARV_ARG_NODENAME, TESL_ARG_STRING, 0, nullptr},
    {0, 0, 0, nullptr},
};

// Four names share "entry_", so an abbreviation must go further: "entry_m" and "entry_v" are
// enough, while "entry_r" fits both radix and row and is refused.
const TESL_OPTION karv_options_on_mnemonic_dialog[] = {
    {KARV_ARG_ACTION, TESL_ARG_STRING, 0, karv_mnemonic_actions},
    {KARV_ARG_ENTRY_MNEMONIC, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_ENTRY_RADIX, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_ENTRY_ROW, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_ENTRY_VALUE, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_IMPORT_FILENAME, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_TABLE_NAME, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_TABLE_WIDTH, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_add_table_dialog[] = {
    {KARV_ARG_TABLE_NAME, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_TABLE_WIDTH, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

// Repeats the rows of the dialog command above, yet each command has its own list because the
// macros look it up by name.
const TESL_OPTION karv_options_dlg_trigger_add_table_dialog_accept[] = {
    {KARV_ARG_TABLE_NAME, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_TABLE_WIDTH, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_add_entry_dialog[] = {
    {KARV_ARG_ENTRY_MNEMONIC, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_ENTRY_RADIX, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_ENTRY_VALUE, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_add_entry_dialog_accept[] = {
    {KARV_ARG_ENTRY_MNEMONIC, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_ENTRY_RADIX, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_ENTRY_VALUE, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_file_dialog[] = {
    {KARV_ARG_IMPORT_FILENAME, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_file_dialog_accept[] = {
    {KARV_ARG_IMPORT_FILENAME, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_import_dialog_accept[] = {
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_delete_table[] = {
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_delete_entry[] = {
    {KARV_ARG_ENTRY_ROW, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_switch_to_advanced_view[] = {
    {KARV_ARG_COMBOBOX_TYPE, TESL_ARG_INT, 0, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_on_property_dialog[] = {
    {KARV_ARG_X_COORD, TESL_ARG_INT, 0, nullptr},
    {KARV_ARG_Y_COORD, TESL_ARG_INT, 0, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_property_dialog[] = {
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_property_dialog_accept[] = {
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_test_advanced_menu_actions[] = {
    {KARV_ARG_ACTION, TESL_ARG_STRING, 0, nullptr},
    {KARV_ARG_X_COORD, TESL_ARG_INT, 0, nullptr},
    {KARV_ARG_Y_COORD, TESL_ARG_INT, 0, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_test_advanced_focus_in[] = {
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_property_dialog_insert[] = {
    {0, 0, 0, nullptr},
};

// "time" is a full name and also begins time_unit_index. The full name wins, "time_" is the
// shortest abbreviation of the longer one, and "tim" fits both and is refused.
const TESL_OPTION karv_options_on_time_units_dialog[] = {
    {KARV_ARG_TIME, TESL_ARG_STRING, 0, nullptr},
    {KARV_ARG_TIME_UNIT_INDEX, TESL_ARG_STRING, 0, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_time_units_dialog[] = {
    {KARV_ARG_TIME, TESL_ARG_STRING, 0, nullptr},
    {KARV_ARG_TIME_UNIT_INDEX, TESL_ARG_STRING, 0, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_on_insert_time_bar_dialog[] = {
    {KARV_ARG_SAMPLE_NUMBER, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_TIME, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_TIME_UNIT_INDEX, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_insert_time_bar_dialog[] = {
    {KARV_ARG_SAMPLE_NUMBER, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_TIME, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_TIME_UNIT_INDEX, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_on_advanced_key_press[] = {
    {KARV_ARG_KEYBOARD_KEY, TESL_ARG_STRING, 0, nullptr},
    {KARV_ARG_KEYBOARD_MODIFIER, TESL_ARG_UINT, 0, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_find[] = {
    {KARV_ARG_DIRECTION, TESL_ARG_UINT, 0, nullptr},
    {KARV_ARG_FIND_STRING, TESL_ARG_STRING, 0, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_dlg_trigger_find_dialog[] = {
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_check_locate_enable[] = {
    {0, 0, 0, nullptr},
};

// The only option here that starts with "t", so "-t" is enough; its value comes from the fixed
// list of types.
const TESL_OPTION karv_options_set_storage_qualifier[] = {
    {KARV_ARG_TYPE, TESL_ARG_STRING, 0x100, karv_storage_qualifier_types},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_undo_view[] = {
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_redo_view[] = {
    {0, 0, 0, nullptr},
};

// Here "l" and "lo" fit both log_name and long_help and are refused; "log" and "lon" are the
// shortest that work.
const TESL_OPTION karv_options_set_active[] = {
    {KARV_ARG_LOG_NAME, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_SIGNAL_SET_NAME, TESL_ARG_STRING, 0x100, nullptr},
    {KARV_ARG_TRIGGER_NAME, TESL_ARG_STRING, 0x100, nullptr},
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_delete_all_node_in_view[] = {
    {0, 0, 0, nullptr},
};

const TESL_OPTION karv_options_test_update_waveform_menu[] = {
    {0, 0, 0, nullptr},
};

#define KARV_TCL_OPTION_ROW(name, NAME) karv_options_##name,
// Indexed by command number, so the macro table must list the commands in the order of their
// KARV_TCL_ numbers.
const TESL_OPTION* const karv_option_lists[KARV_TCL_COMMAND_COUNT] = {
    KARV_TCL_COMMANDS(KARV_TCL_OPTION_ROW)
};
#undef KARV_TCL_OPTION_ROW

// A local static, built at the first call, so the map is ready whichever function asks first.
const KARV_OPTION_NAME_MAP& karv_common_map()
{
    struct COMMON {
        KARV_OPTION_NAME_MAP map;
        COMMON()
        {
            map.reserve(0);
            // Inserts ids 1 to 28. The empty name at 0 and the null at 29 stay out.
            map.insert_names(karv_option_names, KARV_ARG_Y_COORD);
        }
    };
    static const COMMON common;
    return common.map;
}

// The abbreviations of a command's option names and of "h", "help" and "long_help": every
// proper prefix of one of these names that begins no other of them (Tcl's own rule for
// unique abbreviations). The map's keys are the prefixes kept here.
struct KARV_PREFIX_MAP {
    // Owns the text that the map's keys point to, so it must live as long as the map and must not
    // change once the map is filled.
    std::vector<std::string> prefixes;
    std::vector<int> ids;
    KARV_OPTION_NAME_MAP map;
    explicit KARV_PREFIX_MAP(const TESL_OPTION* options)
    {
        // The help names take part in each command's count, so an option that shares a beginning
        // with one of them needs a longer abbreviation.
        std::vector<int> named = {KARV_ARG_H, KARV_ARG_HELP, KARV_ARG_LONG_HELP};
        for (const TESL_OPTION* row = options; row->id != 0; ++row)
            named.push_back(row->id);
        for (int id : named) {
            const std::string name = karv_option_names[id];
            // Stops one short of the full name, which the common map answers. "h" has no proper
            // prefix and adds nothing.
            for (std::size_t length = 1; length < name.size(); ++length) {
                const std::string prefix = name.substr(0, length);
                int starts = 0;
                for (int other : named)
                    starts += std::string(karv_option_names[other]).compare(0, length, prefix) == 0 ? 1 : 0;
                // The name itself always counts once, so 1 means that no other name begins this
                // way. For "help", "h" counts 2 and is dropped, while "he" and "hel" are kept.
                if (starts == 1) {
                    prefixes.push_back(prefix);
                    ids.push_back(id);
                }
            }
        }
        // Twice the entry count first, so filling never grows the map.
        map.reserve(2 * static_cast<int>(prefixes.size()));
        // A separate loop after all prefixes are collected: while the vector still grows its
        // strings can move, and keys taken earlier would point to freed or moved text.
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            map.value_for(prefixes[i].c_str()) = ids[i];
    }
};

// Each command number makes its own instance of this function and so its own static map, built
// when that command first needs it.
template <int COMMAND>
const KARV_OPTION_NAME_MAP& karv_prefix_map()
{
    static const KARV_PREFIX_MAP prefixes(karv_option_lists[COMMAND]);
    return prefixes.map;
}

int karv_value_or_none(const KARV_OPTION_NAME_MAP& map, const char* name)
{
    const int* value = map.find(name);
    return value ? *value : KARV_ARG_NONE;
}

bool karv_is_option_of(const TESL_OPTION* options, int id)
{
    for (const TESL_OPTION* row = options; row->id != 0; ++row) {
        if (row->id == id)
            return true;
    }
    return false;
}

// A full name counts only when it is a help option or the command's own; a
// full name of another command's option answers KARV_ARG_NONE. Lookups only
// read the maps: nothing is allocated once both maps exist.
int karv_lookup(const char* name, const TESL_OPTION* options,
                const KARV_OPTION_NAME_MAP& (*prefix_map)())
{
    // A null and an empty name are treated alike.
    const bool empty = !name || !*name;
    const int id = empty ? KARV_ARG_EMPTY : karv_value_or_none(karv_common_map(), name);
    if (id == KARV_ARG_H || id == KARV_ARG_HELP || id == KARV_ARG_LONG_HELP)
        return id;
    // "schema" given to the find command is found in the common map, but it is not in that
    // command's list, so it goes on to the abbreviations, is not there either and ends as
    // KARV_ARG_NONE.
    if (id != KARV_ARG_NONE && id != KARV_ARG_EMPTY && karv_is_option_of(options, id))
        return id;
    // Fetched before the test for an empty name, so that a lookup with null still builds the
    // command's abbreviation map. karv_command_object relies on this.
    const KARV_OPTION_NAME_MAP& prefixes = prefix_map();
    if (empty)
        return KARV_ARG_EMPTY;
    return karv_value_or_none(prefixes, name);
}

// The definition table stores a function that takes the name alone, so the command number has to
// be part of the function's type.
template <int COMMAND>
int karv_lookup_option_id(const char* name)
{
    return karv_lookup(name, karv_option_lists[COMMAND], &karv_prefix_map<COMMAND>);
}

// Turns the numbers 0 to N-1 into an array of function pointers, one per command, so that a number
// known only at run time can pick a template instance.
template <std::size_t... COMMAND>
constexpr std::array<const KARV_OPTION_NAME_MAP& (*)(), sizeof...(COMMAND)>
karv_prefix_map_getters(std::index_sequence<COMMAND...>)
{
    return {{&karv_prefix_map<COMMAND>...}};
}

// The script's name is made from the table's: undo_view becomes "karv_undo_view".
#define KARV_TCL_DEFINITION_ROW(name, NAME)                                                     \
    {"karv", "karv_" #name, karv_option_id_to_name, karv_lookup_option_id<KARV_TCL_##NAME>,        \
     karv_options_##name, nullptr, nullptr},
const TESL_CMD_DEFINITION karv_tcl_definitions[KARV_TCL_COMMAND_COUNT] = {
    KARV_TCL_COMMANDS(KARV_TCL_DEFINITION_ROW)
};
#undef KARV_TCL_DEFINITION_ROW

#define KARV_TCL_CALLBACK_ROW(name, NAME) {karv_tcl_cmd_##name, "karv_" #name, nullptr},
// One row more than there are commands: the table is handed over without a count, so a null row
// marks its end.
const TESL_CALLBACK karv_tcl_callback_table[KARV_TCL_COMMAND_COUNT + 1] = {
    KARV_TCL_COMMANDS(KARV_TCL_CALLBACK_ROW)
    {nullptr, nullptr, nullptr},
};
#undef KARV_TCL_CALLBACK_ROW

// Owns the command objects, one slot per command number. A slot stays null until its command is
// first asked for, and what was made is deleted when the process ends.
struct KARV_COMMAND_CACHE {
    TESL_CMD* objects[KARV_TCL_COMMAND_COUNT] = {};
    KARV_COMMAND_CACHE() = default;
    // A copy would delete the same objects a second time.
    KARV_COMMAND_CACHE(const KARV_COMMAND_CACHE&) = delete;
    KARV_COMMAND_CACHE& operator=(const KARV_COMMAND_CACHE&) = delete;
    ~KARV_COMMAND_CACHE()
    {
        for (TESL_CMD*& slot : objects) {
            delete slot;
            slot = nullptr;
        }
    }
};

KARV_COMMAND_CACHE& karv_command_cache()
{
    static KARV_COMMAND_CACHE cache;
    return cache;
}

// At exit under the Qt user interface the package is unregistered, unless
// its interpreter is already gone.
void karv_tcl_at_exit()
{
    // The interpreter is tested here because the unregister call asserts that there is one.
    if (gen_get_is_qt() && tesl_get_interpreter())
        karv_karv_unregister_tcl();
}

// Its constructor runs while the program or library is being initialised. In a linked-in build it
// tells Tcl about the package without loading it into an interpreter; the exit handler is
// installed in both cases.
struct KARV_TCL_STATIC_REGISTRATION {
    KARV_TCL_STATIC_REGISTRATION()
    {
        if (!tesl_is_dynamically_loading())
            Tcl_StaticPackage(nullptr, "Karv", Karv_Init, nullptr);
        std::atexit(karv_tcl_at_exit);
    }
};
const KARV_TCL_STATIC_REGISTRATION karv_tcl_static_registration;

} // namespace

// ---------------------------------------------------------------------------
// KARV_OPTION_NAME_MAP

KARV_OPTION_NAME_MAP::KARV_OPTION_NAME_MAP()
    : m_bucket_count(k_initial_bucket_count), m_count(0),
      m_buckets(new NODE*[k_initial_bucket_count]()), m_growths(0)
{
}

// Frees the buckets and nodes but not the key texts, which belong to others.
KARV_OPTION_NAME_MAP::~KARV_OPTION_NAME_MAP()
{
    clear();
}

// The detour through signed char gives bytes above 127 the same hash whether plain char is signed
// or not. A null key hashes to 0, as the empty text does. For "h" (104) the hash is 104, which
// lands in bucket 43 of 61.
unsigned KARV_OPTION_NAME_MAP::hash(const char* key)
{
    unsigned h = 0;
    for (const char* c = key; c && *c; ++c)
        h ^= (h << 5) + (h >> 2) + static_cast<unsigned>(static_cast<signed char>(*c));
    return h;
}

// Puts the node at the head of its chain and overwrites both of its links, so it serves new nodes
// and those moved by reserve. It does not look for duplicates; value_for does that first.
void KARV_OPTION_NAME_MAP::link(NODE* node)
{
    // A reference to the bucket itself, so that the assignment at the end changes the table.
    NODE*& head = m_buckets[hash(node->key) % m_bucket_count];
    node->prev = nullptr;
    node->next = head;
    if (head)
        head->prev = node;
    head = node;
}

// Finds the key's value or inserts it with 0. The key's pointer is stored and not its text, so the
// caller must keep the text alive and unchanged while the map is in use.
int& KARV_OPTION_NAME_MAP::value_for(const char* key)
{
    // After clear there is no table; the first insertion makes a new one of the initial size.
    if (!m_buckets) {
        m_bucket_count = k_initial_bucket_count;
        m_buckets = new NODE*[m_bucket_count]();
    }
    for (NODE* node = m_buckets[hash(key) % m_bucket_count]; node; node = node->next) {
        if (gen_strcmp(node->key, key) == 0)
            return node->value;
    }
    NODE* node = new NODE{key, 0, nullptr, nullptr};
    link(node);
    ++m_count;
    // Growing relinks the nodes but does not move them, so the reference returned next stays
    // valid.
    reserve(m_count);
    return node->value;
}

// Unlike value_for this inserts nothing. A null key or a cleared map gives null, and a returned
// pointer holds until the map is cleared.
const int* KARV_OPTION_NAME_MAP::find(const char* key) const
{
    if (!m_buckets || !key)
        return nullptr;
    for (const NODE* node = m_buckets[hash(key) % m_bucket_count]; node; node = node->next) {
        if (gen_strcmp(node->key, key) == 0)
            return &node->value;
    }
    return nullptr;
}

// Keeps about five buckets for every four entries. The division comes first, so the target moves
// in steps: 28 entries ask for 35, 51 for 60 and 52 for 65, the first above the initial 61. Below
// 4 the target is 0 and nothing happens. The table does not shrink.
void KARV_OPTION_NAME_MAP::reserve(int n)
{
    const int target = (n / 4) * 5;
    if (target <= 0 || (m_buckets && m_bucket_count >= static_cast<unsigned>(target)))
        return;
    NODE** old = m_buckets;
    const unsigned old_count = m_bucket_count;
    // Set before the nodes are moved, because link computes the bucket from the new count.
    m_bucket_count = static_cast<unsigned>(sorl_hash_50_percent_increase_size(static_cast<std::size_t>(target)));
    m_buckets = new NODE*[m_bucket_count]();
    ++m_growths;
    for (unsigned b = 0; old && b < old_count; ++b) {
        for (NODE* node = old[b]; node;) {
            // Read before link overwrites the node's next pointer.
            NODE* next = node->next;
            link(node);
            node = next;
        }
    }
    delete[] old;
}

// The index becomes the id. It starts at 1 because index 0 holds no option name.
void KARV_OPTION_NAME_MAP::insert_names(const char* const* names, int n)
{
    for (int i = 1; i <= n; ++i)
        value_for(names[i]) = i;
}

// Leaves the map empty but usable, since value_for makes a new table when needed. A second call
// finds no buckets and does nothing.
void KARV_OPTION_NAME_MAP::clear()
{
    for (unsigned b = 0; m_buckets && b < m_bucket_count; ++b) {
        for (NODE* node = m_buckets[b]; node;) {
            NODE* next = node->next;
            delete node;
            node = next;
        }
    }
    delete[] m_buckets;
    m_buckets = nullptr;
    m_count = 0;
}

// ---------------------------------------------------------------------------
// Lookups and tables

const char* karv_option_id_to_name(int id)
{
    // The result is not used: the call is there so that the common map exists once a name has been
    // asked for.
    karv_common_map();
    // Both ends are inclusive, which keeps out the placeholder entries at either end of the name
    // table.
    KARV_ASSERT_TEXT(id >= KARV_ARG_H && id <= KARV_ARG_Y_COORD,
                     "The calling function has passed an illegal KARV_AUTO_ARGUMENT_ENUM");
    return karv_option_names[id];
}

const KARV_OPTION_NAME_MAP& karv_common_option_map()
{
    return karv_common_map();
}

const KARV_OPTION_NAME_MAP& karv_command_option_map(int command)
{
    // Built at compile time with one getter per command; a map itself is built only when its
    // getter is first called.
    static constexpr auto getters =
        karv_prefix_map_getters(std::make_index_sequence<KARV_TCL_COMMAND_COUNT>());
    KARV_ASSERT(command >= 0 && command < KARV_TCL_COMMAND_COUNT);
    return getters[static_cast<std::size_t>(command)]();
}

const TESL_CALLBACK* karv_tcl_callbacks()
{
    return karv_tcl_callback_table;
}

// The definitions are static, so the reference stays valid for the whole run.
const TESL_CMD_DEFINITION& karv_tcl_definition(int command)
{
    KARV_ASSERT(command >= 0 && command < KARV_TCL_COMMAND_COUNT);
    return karv_tcl_definitions[command];
}

// The cache keeps ownership, so callers must not delete the object; later calls for the same
// command return the same one.
TESL_CMD* karv_command_object(int command)
{
    KARV_ASSERT(command >= 0 && command < KARV_TCL_COMMAND_COUNT);
    // A reference to the slot, so that the new object is stored in the cache.
    TESL_CMD*& slot = karv_command_cache().objects[command];
    if (!slot) {
        slot = new TESL_CMD(karv_tcl_definitions[command]);
        // Build both option maps now, so that no later call allocates for a lookup.
        karv_tcl_definitions[command].name_to_id(nullptr);
    }
    return slot;
}

// ---------------------------------------------------------------------------
// Registration

int karv_karv_register_tcl()
{
    return karv_karv_register_tcl(tesl_get_interpreter());
}

int karv_karv_register_tcl(Tcl_Interp* interp)
{
    tesl_begin_package_setup(k_package_name, k_package_version, nullptr, nullptr, false);
    // The callbacks go in between the begin and end calls, which frame the setup of one package.
    tesl_register_callbacks(karv_tcl_callback_table);
    tesl_end_package_setup(interp);
    KARV_ASSERT_TEXT(interp != nullptr, "A Tcl interpreter must exist before registering ::morvane::karv!");
    // Makes "package require" succeed in this interpreter. Tcl's status is handed back, so a
    // failure here reaches the caller of the initialiser.
    return Tcl_PkgProvideEx(interp, k_package_name, k_package_version, nullptr);
}

void karv_karv_unregister_tcl()
{
    karv_karv_unregister_tcl(tesl_get_interpreter());
}

// Uses the same begin and end frame as registering, but with the last argument of the begin call
// true and the package removed in between.
void karv_karv_unregister_tcl(Tcl_Interp* interp)
{
    KARV_ASSERT(interp != NULL);
    tesl_begin_package_setup(k_package_name, k_package_version, "pvn_karv", "karv_karv", true);
    tesl_unregister_package(interp);
    tesl_end_package_setup();
}

// Tcl hands the initialiser and the unload procedure the interpreter the
// package goes into or leaves; every other interpreter keeps its own state.
int Karv_Init(Tcl_Interp* interp)
{
    // A Tcl shell that loads the library has set no host interpreter: the
    // loading interpreter becomes the host for the editor's own requests.
    if (!tesl_get_interpreter() && interp)
        tesl_set_interpreter(interp);
    // Returned to Tcl as the outcome of the load; anything but TCL_OK makes the load fail.
    return karv_karv_register_tcl(interp);
}

// The flags argument is ignored, so Tcl's two cases, leaving one interpreter and unloading the
// library, are treated alike. Without an interpreter there is nothing to remove and the answer is
// still TCL_OK.
int Karv_Unload(Tcl_Interp* interp, int)
{
    if (interp)
        karv_karv_unregister_tcl(interp);
    return TCL_OK;
}
