// Command table, option lookups and the option-name map of the Tcl package.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tcl/karv_tcl_args_auto.h"
#include "sorrel.h"

namespace {

// Goes through the name_to_id pointer stored in the command's definition, so each lookup test also
// exercises the wiring of that definition.
int lookup(int command, const char* name)
{
    return karv_tcl_definition(command).name_to_id(name);
}

// An unknown name records a failure without stopping the test and answers 0, which is still a
// valid index, so the caller carries on against the first command of the table.
int command_index(const char* name)
{
    for (int c = 0; c < KARV_TCL_COMMAND_COUNT; ++c) {
        if (std::strcmp(karv_tcl_definition(c).name, name) == 0)
            return c;
    }
    ADD_FAILURE() << "no command " << name;
    return 0;
}

// The commands with their options: name, kind letter (t text, i integer,
// u unsigned) and "!" for the flag 0x100.
struct COMMAND_ROW {
    const char* name;
    // Space-separated in the order of the definition's rows, because describe_options builds the
    // same text and the two are compared as whole strings. The help options have no entry here; an
    // empty string means no options of its own.
    const char* options;
};
// The position of a row is its command index: the first test compares row c with definition c and
// callback c. A new command needs its row at the same position.
const COMMAND_ROW k_commands[] = {
    {"karv_do_locate", "schema:t"},
    {"karv_show_list_view", "filename:t!"},
    {"karv_open_file", "filename:t"},
    {"karv_on_print_file", ""},
    {"karv_add_node", "filename:t nodename:t"},
    {"karv_on_mnemonic_dialog",
     "action:t entry_mnemonic:t! entry_radix:t! entry_row:t! entry_value:t! import_filename:t! "
     "table_name:t! table_width:t!"},
    {"karv_dlg_trigger_add_table_dialog", "table_name:t! table_width:t!"},
    {"karv_dlg_trigger_add_table_dialog_accept", "table_name:t! table_width:t!"},
    {"karv_dlg_trigger_add_entry_dialog", "entry_mnemonic:t! entry_radix:t! entry_value:t!"},
    {"karv_dlg_trigger_add_entry_dialog_accept", "entry_mnemonic:t! entry_radix:t! entry_value:t!"},
    {"karv_dlg_trigger_file_dialog", "import_filename:t!"},
    {"karv_dlg_trigger_file_dialog_accept", "import_filename:t!"},
    {"karv_dlg_trigger_import_dialog_accept", ""},
    {"karv_dlg_trigger_delete_table", ""},
    {"karv_dlg_trigger_delete_entry", "entry_row:t!"},
    {"karv_switch_to_advanced_view", "combobox_type:i"},
    {"karv_on_property_dialog", "x_coord:i y_coord:i"},
    {"karv_dlg_trigger_property_dialog", ""},
    {"karv_dlg_trigger_property_dialog_accept", ""},
    {"karv_test_advanced_menu_actions", "action:t x_coord:i y_coord:i"},
    {"karv_test_advanced_focus_in", ""},
    {"karv_dlg_trigger_property_dialog_insert", ""},
    {"karv_on_time_units_dialog", "time:t time_unit_index:t"},
    {"karv_dlg_trigger_time_units_dialog", "time:t time_unit_index:t"},
    {"karv_on_insert_time_bar_dialog", "sample_number:t! time:t! time_unit_index:t!"},
    {"karv_dlg_trigger_insert_time_bar_dialog", "sample_number:t! time:t! time_unit_index:t!"},
    {"karv_on_advanced_key_press", "keyboard_key:t keyboard_modifier:u"},
    {"karv_find", "direction:u find_string:t"},
    {"karv_dlg_trigger_find_dialog", ""},
    {"karv_check_locate_enable", ""},
    {"karv_set_storage_qualifier", "type:t!"},
    {"karv_undo_view", ""},
    {"karv_redo_view", ""},
    {"karv_set_active", "log_name:t! signal_set_name:t! trigger_name:t!"},
    {"karv_delete_all_node_in_view", ""},
    {"karv_test_update_waveform_menu", ""},
};

// Renders an option array in the notation of k_commands, so one string comparison covers names,
// kinds, flags and order. For karv_add_node the result is "filename:t nodename:t". The array must
// end with a row whose id is 0.
std::string describe_options(const TESL_CMD_DEFINITION& definition)
{
    std::string text;
    for (const TESL_OPTION* row = definition.options; row->id != 0; ++row) {
        if (!text.empty())
            text += " ";
        text += definition.id_to_name(row->id);
        // An unexpected kind becomes ":?", and an unexpected flag value "?flags" below. Neither
        // occurs in k_commands, so such a row fails the comparison and shows up in the message.
        text += row->kind == TESL_ARG_STRING ? ":t" : row->kind == TESL_ARG_INT ? ":i" : row->kind == TESL_ARG_UINT ? ":u" : ":?";
        if (row->flags == 0x100)
            text += "!";
        else if (row->flags != 0)
            text += "?flags";
    }
    return text;
}

TEST(KarvTclTable, DefinitionsAndCallbacksFollowTheCommandOrder)
{
    // Fatal on purpose: the loop indexes k_commands up to KARV_TCL_COMMAND_COUNT and would read
    // past its end if the array were shorter.
    ASSERT_EQ(std::size(k_commands), static_cast<size_t>(KARV_TCL_COMMAND_COUNT));
    const TESL_CALLBACK* callbacks = karv_tcl_callbacks();
    for (int c = 0; c < KARV_TCL_COMMAND_COUNT; ++c) {
        SCOPED_TRACE(k_commands[c].name);
        const TESL_CMD_DEFINITION& definition = karv_tcl_definition(c);
        EXPECT_STREQ(definition.package, "karv");
        EXPECT_STREQ(definition.name, k_commands[c].name);
        // All commands share one id-to-name function; only name_to_id depends on the command.
        EXPECT_EQ(definition.id_to_name, &karv_option_id_to_name);
        EXPECT_EQ(definition.reserved1, nullptr);
        EXPECT_EQ(definition.reserved2, nullptr);
        EXPECT_EQ(describe_options(definition), k_commands[c].options);
        EXPECT_STREQ(callbacks[c].name, k_commands[c].name);
        EXPECT_NE(callbacks[c].proc, nullptr);
        EXPECT_EQ(callbacks[c].reserved, nullptr);
    }
    // The callback array has one more element than there are commands, and its null proc and name
    // mark the end.
    EXPECT_EQ(callbacks[KARV_TCL_COMMAND_COUNT].proc, nullptr);
    EXPECT_EQ(callbacks[KARV_TCL_COMMAND_COUNT].name, nullptr);
}

TEST(KarvTclTable, IdsAndNamesCorrespond)
{
    // Ordered by id, with id 1 at index 0. The three help options come first, then the other names
    // alphabetically, so inserting a name shifts the ids after it.
    const char* const names[] = {"h", "help", "long_help", "action", "combobox_type", "direction",
                                 "entry_mnemonic", "entry_radix", "entry_row", "entry_value", "filename",
                                 "find_string", "import_filename", "keyboard_key", "keyboard_modifier",
                                 "log_name", "nodename", "sample_number", "schema", "signal_set_name",
                                 "table_name", "table_width", "time", "time_unit_index", "trigger_name",
                                 "type", "x_coord", "y_coord"};
    for (int id = 1; id <= 28; ++id)
        EXPECT_STREQ(karv_option_id_to_name(id), names[id - 1]);
}

// --- lookups ------------------------------------------------------------------

struct LOOKUP_CASE {
    const char* command;
    const char* name;
    // Expected answer: KARV_ARG_NONE for an unknown or ambiguous name, KARV_ARG_EMPTY for an empty
    // or null one.
    int id;
};

// Hand-picked cases that stay readable when the exhaustive tests below fail. The same word can
// answer differently per command: "entry_r" is ambiguous where both entry_radix and entry_row
// exist, but means entry_radix in the add-entry dialog.
TEST(KarvTclLookup, NamedCases)
{
    const LOOKUP_CASE cases[] = {
        // Help options of every command; "h" is exact, so help's prefixes start at "he".
        {"karv_undo_view", "h", KARV_ARG_H},
        {"karv_undo_view", "he", KARV_ARG_HELP},
        {"karv_undo_view", "hel", KARV_ARG_HELP},
        {"karv_undo_view", "help", KARV_ARG_HELP},
        {"karv_find", "l", KARV_ARG_LONG_HELP},
        {"karv_find", "long_help", KARV_ARG_LONG_HELP},
        {"karv_set_active", "l", KARV_ARG_NONE},
        {"karv_set_active", "lo", KARV_ARG_NONE},
        {"karv_set_active", "lon", KARV_ARG_LONG_HELP},
        {"karv_set_active", "log", KARV_ARG_LOG_NAME},
        {"karv_set_active", "log_nam", KARV_ARG_LOG_NAME},
        {"karv_set_active", "long_help", KARV_ARG_LONG_HELP},
        // Empty and absent names.
        {"karv_on_print_file", "", KARV_ARG_EMPTY},
        {"karv_on_mnemonic_dialog", nullptr, KARV_ARG_EMPTY},
        // Full names count only for their own commands.
        {"karv_open_file", "nodename", KARV_ARG_NONE},
        {"karv_add_node", "filename", KARV_ARG_FILENAME},
        {"karv_add_node", "f", KARV_ARG_FILENAME},
        {"karv_add_node", "nodenam", KARV_ARG_NODENAME},
        {"karv_on_print_file", "filename", KARV_ARG_NONE},
        // Time commands: "time" is whole, "tim" is ambiguous.
        {"karv_on_time_units_dialog", "time", KARV_ARG_TIME},
        {"karv_on_time_units_dialog", "tim", KARV_ARG_NONE},
        {"karv_on_time_units_dialog", "t", KARV_ARG_NONE},
        {"karv_on_time_units_dialog", "time_", KARV_ARG_TIME_UNIT_INDEX},
        {"karv_dlg_trigger_insert_time_bar_dialog", "time_unit_inde", KARV_ARG_TIME_UNIT_INDEX},
        {"karv_dlg_trigger_insert_time_bar_dialog", "s", KARV_ARG_SAMPLE_NUMBER},
        // Mnemonic dialog: the entry options share "entry_".
        {"karv_on_mnemonic_dialog", "e", KARV_ARG_NONE},
        {"karv_on_mnemonic_dialog", "entry_", KARV_ARG_NONE},
        {"karv_on_mnemonic_dialog", "entry_r", KARV_ARG_NONE},
        {"karv_on_mnemonic_dialog", "entry_ro", KARV_ARG_ENTRY_ROW},
        {"karv_on_mnemonic_dialog", "entry_ra", KARV_ARG_ENTRY_RADIX},
        {"karv_on_mnemonic_dialog", "entry_m", KARV_ARG_ENTRY_MNEMONIC},
        {"karv_on_mnemonic_dialog", "entry_valu", KARV_ARG_ENTRY_VALUE},
        {"karv_on_mnemonic_dialog", "table_", KARV_ARG_NONE},
        {"karv_on_mnemonic_dialog", "table_w", KARV_ARG_TABLE_WIDTH},
        {"karv_on_mnemonic_dialog", "a", KARV_ARG_ACTION},
        {"karv_on_mnemonic_dialog", "i", KARV_ARG_IMPORT_FILENAME},
        {"karv_dlg_trigger_add_entry_dialog", "entry_r", KARV_ARG_ENTRY_RADIX},
        {"karv_dlg_trigger_delete_entry", "e", KARV_ARG_ENTRY_ROW},
        {"karv_find", "f", KARV_ARG_FIND_STRING},
        {"karv_find", "directio", KARV_ARG_DIRECTION},
        {"karv_test_advanced_menu_actions", "x", KARV_ARG_X_COORD},
        {"karv_on_property_dialog", "y_coord", KARV_ARG_Y_COORD},
        // Case, unknown names and names longer than an option.
        {"karv_open_file", "Filename", KARV_ARG_NONE},
        {"karv_open_file", "H", KARV_ARG_NONE},
        {"karv_open_file", "filenames", KARV_ARG_NONE},
        {"karv_open_file", "bogus", KARV_ARG_NONE},
        {"karv_open_file", "-filename", KARV_ARG_NONE},
    };
    for (const LOOKUP_CASE& c : cases) {
        // Building a std::string from a null pointer is undefined, so the trace substitutes a
        // text; the lookup itself still receives the null.
        SCOPED_TRACE(std::string(c.command) + " " + (c.name ? c.name : "(null)"));
        EXPECT_EQ(lookup(command_index(c.command), c.name), c.id);
    }
}

// Every prefix of every option name, for every command, against the rule:
// a full name of the command or a help option answers its id; a proper
// prefix answers the id of the only name it begins; anything else 0.
TEST(KarvTclLookup, EveryPrefixFollowsTheUniquenessRule)
{
    // Names of all commands, not just the one under test, so that foreign options are probed too
    // and must answer KARV_ARG_NONE unless the probe also begins one of the command's own names.
    std::set<std::string> all_names;
    for (int id = 1; id <= 28; ++id)
        all_names.insert(karv_option_id_to_name(id));
    for (int c = 0; c < KARV_TCL_COMMAND_COUNT; ++c) {
        const TESL_CMD_DEFINITION& definition = karv_tcl_definition(c);
        SCOPED_TRACE(definition.name);
        // The names this command accepts: the help options, which no option array lists, followed
        // by its own rows.
        std::vector<std::pair<std::string, int>> own = {{"h", 1}, {"help", 2}, {"long_help", 3}};
        for (const TESL_OPTION* row = definition.options; row->id != 0; ++row)
            own.emplace_back(karv_option_id_to_name(row->id), row->id);
        for (const std::string& name : all_names) {
            for (size_t length = 1; length <= name.size(); ++length) {
                const std::string probe = name.substr(0, length);
                int expected = KARV_ARG_NONE;
                int owners = 0;
                for (const auto& o : own) {
                    // An exact name wins over longer names it begins: "time" is an option although
                    // time_unit_index starts with it. Setting owners to 1 discards prefix matches
                    // counted earlier, so the result doesn't depend on the order of own.
                    if (o.first == probe) {
                        expected = o.second;
                        owners = 1;
                        break;
                    }
                    // compare clamps to the length of the option name, so a probe longer than the
                    // name never matches: "time_" is compared with the whole of "time" and
                    // differs.
                    if (o.first.compare(0, probe.size(), probe) == 0) {
                        ++owners;
                        expected = o.second;
                    }
                }
                // With several owners, expected holds whichever came last and must be dropped. For
                // "entry_r" in the mnemonic dialog, entry_radix and entry_row both count, owners
                // is 2 and the answer is none.
                if (owners != 1)
                    expected = KARV_ARG_NONE;
                EXPECT_EQ(lookup(c, probe.c_str()), expected) << probe;
            }
        }
    }
}

// The same probes against Tcl's own matching of a word among the command's names (exact, or
// a unique abbreviation): the abbreviation rule of the package is Tcl's.
TEST(KarvTclLookup, AbbreviationsAreTheOnesTclAccepts)
{
    // Initialises the Tcl library, which has to happen before the first Tcl object is created in a
    // program that isn't started by a Tcl shell.
    Tcl_FindExecutable(nullptr);
    for (int c = 0; c < KARV_TCL_COMMAND_COUNT; ++c) {
        const TESL_CMD_DEFINITION& definition = karv_tcl_definition(c);
        SCOPED_TRACE(definition.name);
        // Kept parallel to table below: the index Tcl reports for a name selects the id at the
        // same position.
        std::vector<int> ids = {KARV_ARG_H, KARV_ARG_HELP, KARV_ARG_LONG_HELP};
        for (const TESL_OPTION* row = definition.options; row->id != 0; ++row)
            ids.push_back(row->id);
        std::vector<const char*> table;
        for (int id : ids)
            table.push_back(karv_option_id_to_name(id));
        // Tcl takes no length for the table and stops at the null entry.
        table.push_back(nullptr);
        for (int id = 1; id <= 28; ++id) {
            const std::string name = karv_option_id_to_name(id);
            for (size_t length = 1; length <= name.size(); ++length) {
                const std::string probe = name.substr(0, length);
                // A new object for each probe, because Tcl caches the matched table and index
                // inside the word. It starts with a reference count of zero, so the increment
                // takes ownership and the decrement after the match frees it.
                Tcl_Obj* word = Tcl_NewStringObj(probe.c_str(), -1);
                Tcl_IncrRefCount(word);
                int index = 0;
                // Flags of 0 allow unique abbreviations, and the null interpreter means no error
                // message is produced. index is meaningful only when the call returns TCL_OK,
                // hence the test of matched before it is used.
                const bool matched =
                    Tcl_GetIndexFromObjStruct(nullptr, word, table.data(), sizeof(char*), "option", 0, &index) == TCL_OK;
                Tcl_DecrRefCount(word);
                EXPECT_EQ(lookup(c, probe.c_str()), matched ? ids[static_cast<size_t>(index)] : KARV_ARG_NONE) << probe;
            }
        }
    }
}

// --- the option-name map --------------------------------------------------------

TEST(KarvOptionNameMap, CommandMapsHoldTheirPrefixesAndGrowOnlyBeforeFilling)
{
    const KARV_OPTION_NAME_MAP& common = karv_common_option_map();
    // One entry for each option name; 28 / 4 * 5 = 35 wanted buckets stay below the initial 61, so
    // no growth is expected.
    EXPECT_EQ(common.size(), 28);
    EXPECT_EQ(common.growth_count(), 0);
    EXPECT_EQ(common.bucket_count(), 61u);

    for (int c = 0; c < KARV_TCL_COMMAND_COUNT; ++c) {
        const KARV_OPTION_NAME_MAP& map = karv_command_option_map(c);
        SCOPED_TRACE(karv_tcl_definition(c).name);
        // Fillers reserve twice their entries: up to 25 fit the first 61 buckets.
        EXPECT_EQ(map.growth_count(), map.size() > 25 ? 1 : 0) << map.size();
        if (map.size() > 25) {
            EXPECT_EQ(map.bucket_count(),
                      sorl_hash_50_percent_increase_size(static_cast<size_t>(map.size() * 2 / 4 * 5)));
        }
    }
    // Only unambiguous proper prefixes are counted, not full names: "he" and "hel" make 2, "l" to
    // "long_hel" make 8.
    EXPECT_EQ(karv_command_option_map(KARV_TCL_UNDO_VIEW).size(), 10);
    // Those 10 plus 41 from the command's own options, for example 5 for action ("a" to "actio")
    // but just 1 for entry_row ("entry_ro"), since shorter ones are shared with entry_radix.
    EXPECT_EQ(karv_command_option_map(KARV_TCL_ON_MNEMONIC_DIALOG).size(), 51);
    // 51 entries alone would fit the initial buckets; the growth comes from reserving for 102.
    EXPECT_EQ(karv_command_option_map(KARV_TCL_ON_MNEMONIC_DIALOG).growth_count(), 1);

    // Lookups only read: unknown names leave the maps as they are.
    const KARV_OPTION_NAME_MAP& find_map = karv_command_option_map(KARV_TCL_FIND);
    const int size = find_map.size();
    const unsigned buckets = find_map.bucket_count();
    // The results are ignored, since only side effects matter here: a lookup that inserted missing
    // keys, as value_for does, would change the sizes checked afterwards.
    for (const char* name : {"zz", "", "nodename", "entry_", "q1", "q2", "q3"}) {
        lookup(KARV_TCL_FIND, name);
        std::string copy = std::string(name) + "x";
        lookup(KARV_TCL_FIND, copy.c_str());
    }
    EXPECT_EQ(find_map.size(), size);
    EXPECT_EQ(find_map.bucket_count(), buckets);
    EXPECT_EQ(common.size(), 28);
}

// The sign of a byte matters from 0x80 upwards, where plain char differs between platforms; these
// values pin the hash to one result everywhere.
TEST(KarvOptionNameMap, HashTreatsBytesAsSigned)
{
    EXPECT_EQ(KARV_OPTION_NAME_MAP::hash(""), 0u);
    EXPECT_EQ(KARV_OPTION_NAME_MAP::hash("h"), 104u);
    // One byte 0xff counts as -1.
    EXPECT_EQ(KARV_OPTION_NAME_MAP::hash("\xff"), 0xffffffffu);
    // "ab": 97, then 97 ^ ((97 << 5) + (97 >> 2) + 98).
    EXPECT_EQ(KARV_OPTION_NAME_MAP::hash("ab"), 97u ^ (3104u + 24u + 98u));
}

TEST(KarvOptionNameMap, GrowsAtFourEntriesPerFiveBucketsAndKeepsEveryEntry)
{
    // All strings exist before the first c_str() is taken, as a later push_back could move them
    // and invalidate the pointers given to the map. Declared before the map, they also outlive it.
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i)
        keys.push_back("key" + std::to_string(i));
    KARV_OPTION_NAME_MAP map;
    // Integer division lets the 51st entry in without growth: 51 / 4 * 5 = 60, still within 61.
    for (int i = 0; i < 51; ++i)
        map.value_for(keys[i].c_str()) = i;
    EXPECT_EQ(map.growth_count(), 0);
    EXPECT_EQ(map.bucket_count(), 61u);
    map.value_for(keys[51].c_str()) = 51; // 52 entries want 65 buckets
    EXPECT_EQ(map.growth_count(), 1);
    EXPECT_EQ(map.bucket_count(), sorl_hash_50_percent_increase_size(65));
    for (int i = 52; i < 200; ++i)
        map.value_for(keys[i].c_str()) = i;
    EXPECT_EQ(map.size(), 200);
    // A lower bound only, as the exact count depends on the steps in which the map grew.
    EXPECT_GE(map.bucket_count(), 250u); // (200 / 4) * 5
    for (int i = 0; i < 200; ++i) {
        // The copy has its own buffer, so the key is found only if the map compares characters
        // rather than addresses.
        const std::string probe = keys[i]; // another pointer, same bytes
        // Fatal, because the next line dereferences the result.
        ASSERT_NE(map.find(probe.c_str()), nullptr) << probe;
        EXPECT_EQ(*map.find(probe.c_str()), i);
    }
    // value_for finds an existing key instead of adding it again.
    map.value_for(keys[7].c_str()) += 100;
    EXPECT_EQ(map.size(), 200);
    // The value was 7 and became 107 through the reference value_for returned, so that reference
    // is the stored slot and not a copy.
    EXPECT_EQ(*map.find("key7"), 107);

    // Clearing must leave the map usable: old keys are gone and new ones can be added.
    map.clear();
    EXPECT_EQ(map.size(), 0);
    EXPECT_EQ(map.find("key7"), nullptr);
    map.value_for("again") = 1;
    EXPECT_EQ(*map.find("again"), 1);
}

// Valid ids run from 1 to 28, so 0 and 29 are the nearest values outside. Since 0 is also the
// answer for no match, callers must check a lookup result before asking for its name.
TEST(KarvOptionNameMapDeathTest, IdsOutsideTheOptionsAreInternalErrors)
{
    // This style runs the test binary afresh for the child process instead of continuing from a
    // plain fork, so threads already running in the parent cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(karv_option_id_to_name(0), "illegal KARV_AUTO_ARGUMENT_ENUM");
    EXPECT_DEATH(karv_option_id_to_name(29), "illegal KARV_AUTO_ARGUMENT_ENUM");
}

} // namespace
