/*
 * Tests the layer that connects the suite's commands to Tcl, in four parts: parsing a command's
 * arguments, registering and unregistering packages, recognising a library that Tcl itself is
 * loading, and handles that stand for C++ objects in scripts. Each test gets a new interpreter
 * from the fixture and mostly judges a call by its status and the text left as that interpreter's
 * result. The host interpreter, the open package set-up and the static packages belong to the
 * whole process, so tests that touch them must open and close them in order.
 */
#include "tesl.h"
#include "suite_temp.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

// A small command: -name (text), -count (integer), -mask (unsigned);
// names are matched whole, plus the three help options.
enum { OPT_NAME = 4, OPT_COUNT = 5, OPT_MASK = 6 };
// Indexed by option id: 1 to 3 are the help options, 4 to 6 the command's own. Slot 0 only keeps
// the places aligned, since no option has id 0.
const char* const k_names[] = {"", "h", "help", "long_help", "name", "count", "mask"};

// Ids outside 1 to 6 answer null, which also keeps the index inside k_names.
const char* id_to_name(int id)
{
    return id >= 1 && id <= 6 ? k_names[id] : nullptr;
}

// The comparison is exact, case included, so "Name" finds nothing. An unknown name gives 0 and an
// empty one 29; that difference lets a bare "-" be reported as a missing option name instead of an
// unknown option.
int name_to_id(const char* name)
{
    for (int id = 1; id <= 6; ++id) {
        if (std::strcmp(name, k_names[id]) == 0)
            return id;
    }
    return *name ? 0 : 29;
}

// The row with id 0 ends the table. The help options have no rows, yet the parser accepts them for
// this command.
const TESL_OPTION k_options[] = {
    {OPT_NAME, TESL_ARG_STRING, 0, nullptr},
    {OPT_COUNT, TESL_ARG_INT, 0x100, nullptr},
    {OPT_MASK, TESL_ARG_UINT, 0, nullptr},
    {0, 0, 0, nullptr},
};
const TESL_CMD_DEFINITION k_definition = {"demo", "demo_cmd", id_to_name, name_to_id, k_options,
                                          nullptr, nullptr};

// Gives each test its own interpreter. The aliases Parse and Package below are this same class
// under other names, used only to group the tests.
class Interp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tcl wants this call before the first interpreter is created, as it sets up the library's
        // own state.
        Tcl_FindExecutable(nullptr);
        interp = Tcl_CreateInterp();
    }
    void TearDown() override
    {
        // The host interpreter is process-wide state. Withdrawing it before the deletion keeps one
        // test's host from reaching the next test; a host that some test set to another
        // interpreter is left alone.
        if (tesl_get_interpreter() == interp)
            tesl_set_interpreter(nullptr);
        Tcl_DeleteInterp(interp);
    }
    std::string result() const { return Tcl_GetStringResult(interp); }
    bool command_exists(const char* name)
    {
        Tcl_CmdInfo info;
        return Tcl_GetCommandInfo(interp, name, &info) != 0;
    }
    // Owned by the fixture and deleted in TearDown. A test may put another interpreter here if it
    // deletes the old one itself.
    Tcl_Interp* interp = nullptr;
};

// --- argument parsing ------------------------------------------------------

using Parse = Interp;

struct PARSE_CASE {
    std::vector<const char*> words; // after the command name
    int status;
    // True when the call asked for help and was answered by the parser, so the command has no work
    // left.
    bool handled;
    const char* error_part; // in the result when status is TCL_ERROR
};

TEST_F(Parse, AcceptsValidCallsAndRejectsMalformedOnes)
{
    // The numbers sit on the edges of the 32-bit types: 4294967295 is the largest unsigned value
    // and passes, 4294967296 does not, and 2147483648 is one above the largest int. Help ends the
    // parse with success, so the "-bogus" that follows "-help" is no error, while "-bogus" at the
    // front is.
    const PARSE_CASE cases[] = {
        {{}, TCL_OK, false, nullptr},
        {{"-name", "x", "-count", "-5", "-mask", "4294967295"}, TCL_OK, false, nullptr},
        {{"-h"}, TCL_OK, true, nullptr},
        {{"-name", "x", "-help", "-bogus"}, TCL_OK, true, nullptr},
        {{"-bogus", "1"}, TCL_ERROR, false, "unknown or ambiguous option \"-bogus\""},
        {{"-"}, TCL_ERROR, false, "missing option name"},
        {{"name", "x"}, TCL_ERROR, false, "expected an option but got \"name\""},
        {{"-name"}, TCL_ERROR, false, "option \"-name\" needs a value"},
        {{"-count", "abc"}, TCL_ERROR, false, "option \"-count\" expects an integer but got \"abc\""},
        {{"-count", "2147483648"}, TCL_ERROR, false, "option \"-count\" expects an integer"},
        {{"-mask", "-1"}, TCL_ERROR, false, "option \"-mask\" expects an unsigned integer"},
        {{"-mask", "4294967296"}, TCL_ERROR, false, "option \"-mask\" expects an unsigned integer"},
        {{"-Name", "x"}, TCL_ERROR, false, "unknown or ambiguous option \"-Name\""},
    };
    // One command object serves all the cases, because the values of a call are kept in its
    // TESL_ARGS.
    TESL_CMD cmd(k_definition);
    for (const PARSE_CASE& c : cases) {
        std::vector<const char*> argv{"demo_cmd"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        std::string label;
        for (const char* w : c.words)
            label += std::string(w) + " ";
        SCOPED_TRACE(label);
        // A result stays in the interpreter until it is replaced; without the reset, a message
        // from the case before could satisfy this one.
        Tcl_ResetResult(interp);
        TESL_ARGS args(interp);
        // Starts as true so that the cases expecting false prove that the parser writes the flag,
        // on failure too.
        bool handled = true;
        EXPECT_EQ(args.process_tcl_command_arguments(&cmd, &handled, static_cast<int>(argv.size()),
                                                     argv.data()),
                  c.status);
        EXPECT_EQ(handled, c.handled);
        if (c.status == TCL_ERROR) {
            EXPECT_NE(result().find(std::string("demo_cmd: ") + c.error_part), std::string::npos)
                << result();
            EXPECT_NE(result().find("Usage: demo_cmd"), std::string::npos);
        }
    }
}

// An integer of a million digits is refused, quoted short, before Tcl reads the big number (its
// reading takes minutes); a long text that still spells an integer the option holds is taken.
TEST_F(Parse, AnIntegerOfAMillionDigitsIsRefusedAtOnce)
{
    const std::string million(1000000, '7');
    // A million zeros and then a 5 still spell 5, so length alone must not be the ground for
    // refusal.
    const std::string zeros = std::string(1000000, '0') + "5";
    // Spaces on both sides are allowed, and -0xFFFFFFF is -268435455, well within an int.
    const std::string spaced = std::string(100000, ' ') + "-0x" + std::string(7, 'F') + std::string(100000, ' ');
    // 32 ones are 4294967295, the largest value the unsigned option holds.
    const std::string binary = "0b" + std::string(32, '1');
    // A one and 64 zeros make 2 to the power of 64, the first value that no longer fits in 64
    // bits, although the text is short.
    const std::string wide_binary = "0b1" + std::string(64, '0');
    const struct {
        const char* option;
        std::string value;
        int status;
        long long number;
        // The message after the command name, compared as a prefix. The quoted value is cut at 40
        // characters, sign included, hence "-" and 39 sevens for the negative number, whose full
        // length is 1000001.
        std::string error;
    } cases[] = {
        {"-count", million, TCL_ERROR, 0,
         "option \"-count\" expects an integer but got \"" + std::string(40, '7') + "\u2026\" (1000000 characters)"},
        {"-mask", "-" + million, TCL_ERROR, 0,
         "option \"-mask\" expects an unsigned integer but got \"-" + std::string(39, '7') +
             "\u2026\" (1000001 characters)"},
        {"-count", zeros, TCL_OK, 5, ""},
        {"-count", spaced, TCL_OK, -0xFFFFFFF, ""},
        {"-mask", binary, TCL_OK, 4294967295LL, ""},
        {"-mask", wide_binary, TCL_ERROR, 0, "option \"-mask\" expects an unsigned integer but got \"0b1"},
    };
    TESL_CMD cmd(k_definition);
    for (const auto& c : cases) {
        // The label is cut as well, or a failure would print the million digits.
        SCOPED_TRACE(c.value.substr(0, 60));
        const char* argv[] = {"demo_cmd", c.option, c.value.c_str()};
        Tcl_ResetResult(interp);
        TESL_ARGS args(interp);
        // The handled flag is optional: null is accepted, and no case here asks for help.
        EXPECT_EQ(args.process_tcl_command_arguments(&cmd, nullptr, 3, argv), c.status);
        if (c.status == TCL_OK) {
            // The cast makes both branches long long, so 4294967295 is compared as a positive
            // number and not as an int.
            EXPECT_EQ(std::string(c.option) == "-count" ? args.get_int_arg_option(OPT_COUNT, nullptr)
                                                        : static_cast<long long>(args.get_uint_arg_option(OPT_MASK, nullptr)),
                      c.number);
        } else {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(result().rfind("demo_cmd: " + c.error, 0), 0u) << result().substr(0, 300);
            // The first line break separates the message from the usage; finding it early shows
            // that the long value was not echoed in full.
            EXPECT_LT(result().find('\n'), 300u);
        }
    }
}

TEST_F(Parse, ValuesAreReadByIdAndTheLastOfARepeatedOptionCounts)
{
    TESL_CMD cmd(k_definition);
    // -count comes twice: 0x10 would be 16, but the later -7 replaces it. 3000000000 lies above
    // the largest int, so it comes back intact only if the value is kept as unsigned.
    const char* argv[] = {"demo_cmd", "-count", "0x10", "-name", "a b", "-count", "-7", "-mask", "3000000000"};
    TESL_ARGS args(interp);
    bool handled = true;
    ASSERT_EQ(args.process_tcl_command_arguments(&cmd, &handled, 9, argv), TCL_OK);
    EXPECT_FALSE(handled);
    EXPECT_STREQ(args.get_one_arg_option(OPT_NAME), "a b");
    bool given = false;
    EXPECT_EQ(args.get_int_arg_option(OPT_COUNT, &given), -7);
    EXPECT_TRUE(given);
    EXPECT_EQ(args.get_uint_arg_option(OPT_MASK, &given), 3000000000u);
    EXPECT_TRUE(given);

    TESL_ARGS empty(interp);
    const char* bare[] = {"demo_cmd"};
    ASSERT_EQ(empty.process_tcl_command_arguments(&cmd, &handled, 1, bare), TCL_OK);
    EXPECT_EQ(empty.get_one_arg_option(OPT_NAME), nullptr);
    // Set to true first, so that false shows the getter wrote it. The flag is needed because an
    // option that was not given reads as 0, just like one given as 0.
    given = true;
    EXPECT_EQ(empty.get_int_arg_option(OPT_COUNT, &given), 0);
    EXPECT_FALSE(given);
}

// An option with choices: Tcl's matching and message, the full choice handed on, the
// choices in the usage; without an interpreter a refusal still refuses.
TEST_F(Parse, ChoicesAreMatchedAsTclMatchesThem)
{
    const char* const colours[] = {"red", "green", "grey", nullptr};
    const TESL_OPTION options[] = {
        {OPT_NAME, TESL_ARG_STRING, 0, colours},
        {0, 0, 0, nullptr},
    };
    const TESL_CMD_DEFINITION definition = {"demo", "demo_cmd", id_to_name, name_to_id, options, nullptr, nullptr};
    TESL_CMD cmd(definition);
    EXPECT_EQ(cmd.get_usage(), "Usage: demo_cmd ?-name <red|green|grey>?");
    // "gree" begins only "green" and is taken for it, while "gre" begins both "green" and "grey"
    // and is ambiguous. Case counts, so "Red" is a bad name. The empty text is refused as
    // ambiguous, not taken for the first choice.
    const struct {
        const char* value;
        // Null runs the parser with nowhere to put a message; only the status is checked then.
        Tcl_Interp* interp;
        const char* chosen;  // null: refused
        const char* error_part;
        // Stays at -1 in the refused cases, where it is not compared.
        int index = -1;      // of the chosen value in the choices
    } cases[] = {
        {"red", interp, "red", nullptr, 0},
        {"gree", interp, "green", nullptr, 1},
        {"grey", interp, "grey", nullptr, 2},
        {"gre", interp, nullptr, "demo_cmd: ambiguous name \"gre\": must be red, green, or grey\nUsage: demo_cmd"},
        {"Red", interp, nullptr, "demo_cmd: bad name \"Red\": must be red, green, or grey"},
        {"", interp, nullptr, "ambiguous name \"\""},
        {"blue", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Tcl_ResetResult(interp);
        const char* argv[] = {"demo_cmd", "-name", c.value};
        TESL_ARGS args(c.interp);
        bool handled = true;
        EXPECT_EQ(args.process_tcl_command_arguments(&cmd, &handled, 3, argv), c.chosen ? TCL_OK : TCL_ERROR);
        if (c.chosen) {
            EXPECT_STREQ(args.get_one_arg_option(OPT_NAME), c.chosen);
            EXPECT_EQ(args.get_choice_index(OPT_NAME), c.index);
        }
        if (c.error_part) {
            EXPECT_NE(result().find(c.error_part), std::string::npos) << result();
        }
    }
    TESL_ARGS none(interp);
    const char* argv[] = {"demo_cmd"};
    ASSERT_EQ(none.process_tcl_command_arguments(&cmd, nullptr, 1, argv), TCL_OK);
    // -1 tells an option that was not given from one set to the first choice, whose index is 0.
    EXPECT_EQ(none.get_choice_index(OPT_NAME), -1);
}

TEST_F(Parse, HelpListsTheOptionsWithTheirKinds)
{
    TESL_CMD cmd(k_definition);
    EXPECT_EQ(cmd.get_usage(),
              "Usage: demo_cmd ?-name <text>? ?-count <integer>? ?-mask <unsigned integer>?");
    const char* argv[] = {"demo_cmd", "-long_help"};
    TESL_ARGS args(interp);
    bool handled = false;
    ASSERT_EQ(args.process_tcl_command_arguments(&cmd, &handled, 2, argv), TCL_OK);
    EXPECT_TRUE(handled);
    // The parser itself leaves the help text as the interpreter's result; the command's own work
    // is not needed for it.
    EXPECT_EQ(result(), cmd.get_long_help());
    EXPECT_NE(result().find("(package demo)"), std::string::npos);
    EXPECT_NE(result().find("-count <integer>"), std::string::npos);
    EXPECT_NE(result().find("-long_help"), std::string::npos);
}

// --- packages ----------------------------------------------------------------

int g_calls = 0;
// Answers its argument count, which includes the command name: "demo_one a b" gives 3. The tests
// use that number to see that the call came through with its arguments.
int demo_proc(ClientData, Tcl_Interp* interp, int argc, const char**)
{
    ++g_calls;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(argc));
    return TCL_OK;
}

// Both names share one procedure. The row of nulls ends the table.
const TESL_CALLBACK k_table[] = {
    {demo_proc, "demo_one", nullptr},
    {demo_proc, "demo_two", nullptr},
    {nullptr, nullptr, nullptr},
};

// Opens a set-up that lasts until tesl_end_package_setup. The flag fixes its direction: commands
// are registered in one kind and removed in the other, and only the removing kind is given the two
// library names.
void setup(bool unregister)
{
    tesl_begin_package_setup("::suite::demo", "2.5", unregister ? "demo_lib" : nullptr,
                             unregister ? "demo_demo" : nullptr, unregister);
}

using Package = Interp;

TEST_F(Package, RegisteredCommandsRunInTheHostAndUnregisteringRemovesOnlyThem)
{
    tesl_set_interpreter(interp);
    setup(false);
    ASSERT_EQ(tesl_register_callbacks(k_table), TCL_OK);
    ASSERT_EQ(tesl_end_package_setup(), TCL_OK);
    // Tcl looks in ::other first and then in the global namespace, so the call works from there
    // although the command was not created in ::other.
    ASSERT_EQ(Tcl_Eval(interp, "namespace eval ::other { demo_one a b }"), TCL_OK) << result();
    EXPECT_EQ(result(), "3");
    EXPECT_FALSE(command_exists("::other::demo_one"));

    // A script's own command under one of the names is not ours to delete.
    ASSERT_EQ(Tcl_Eval(interp, "proc demo_two {} { return mine }; package provide ::suite::demo 2.5"),
              TCL_OK);
    setup(true);
    EXPECT_EQ(tesl_unregister_package(interp), TCL_OK);
    EXPECT_EQ(tesl_end_package_setup(), TCL_OK);
    EXPECT_FALSE(command_exists("demo_one"));
    ASSERT_EQ(Tcl_Eval(interp, "demo_two"), TCL_OK);
    EXPECT_EQ(result(), "mine");
    // The script above provided the package by hand, so a failure here shows that unregistering
    // also made Tcl forget it.
    EXPECT_NE(Tcl_Eval(interp, "package present ::suite::demo"), TCL_OK);
}

TEST_F(Package, ASetUpMayNameTheInterpreterItsCommandsGoTo)
{
    Tcl_Interp* host = Tcl_CreateInterp();
    tesl_set_interpreter(host);
    for (Tcl_Interp* target : {host, interp}) {
        // Ending a set-up closes it, so each interpreter needs one of its own.
        setup(false);
        ASSERT_EQ(tesl_register_callbacks(k_table), TCL_OK);
        // The explicit target decides where the commands go; the host stays the same throughout
        // the loop.
        ASSERT_EQ(tesl_end_package_setup(target), TCL_OK);
    }
    EXPECT_TRUE(command_exists("demo_one"));

    // Unregistering in one interpreter leaves the other's commands alone.
    setup(true);
    EXPECT_EQ(tesl_unregister_package(interp), TCL_OK);
    EXPECT_EQ(tesl_end_package_setup(), TCL_OK);
    EXPECT_FALSE(command_exists("demo_one"));
    Tcl_CmdInfo info;
    EXPECT_NE(Tcl_GetCommandInfo(host, "demo_two", &info), 0);
    ASSERT_EQ(Tcl_Eval(host, "demo_two x"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(host), "2");
    // TearDown withdraws only the fixture's interpreter, so this test must withdraw and delete its
    // own host.
    tesl_set_interpreter(nullptr);
    Tcl_DeleteInterp(host);

    setup(false);
    ASSERT_EQ(tesl_register_callbacks(k_table), TCL_OK);
    // The target is null and the host was withdrawn above, so the commands have nowhere to go.
    EXPECT_EQ(tesl_end_package_setup(nullptr), TCL_ERROR);
}

TEST_F(Package, MisuseIsRefused)
{
    // No set-up open.
    EXPECT_EQ(tesl_register_callbacks(k_table), TCL_ERROR);
    EXPECT_EQ(tesl_end_package_setup(), TCL_ERROR);
    setup(false);
    // This set-up was opened for registering, and removal is refused in it.
    EXPECT_EQ(tesl_unregister_package(interp), TCL_ERROR);
    // A row with a name but no procedure is an error, not the end of the table, which has a null
    // name as well.
    const TESL_CALLBACK broken[] = {{nullptr, "demo_broken", nullptr}, {nullptr, nullptr, nullptr}};
    EXPECT_EQ(tesl_register_callbacks(broken), TCL_ERROR);
    // The good table is still taken after the broken one, so a refusal does not close the set-up.
    ASSERT_EQ(tesl_register_callbacks(k_table), TCL_OK);
    // No host interpreter: nothing can be created.
    tesl_set_interpreter(nullptr);
    EXPECT_EQ(tesl_end_package_setup(), TCL_ERROR);
    EXPECT_FALSE(command_exists("demo_one"));
}

TEST_F(Package, TheHostInterpreterIsForgottenWhenDeleted)
{
    Tcl_Interp* other = Tcl_CreateInterp();
    tesl_set_interpreter(other);
    EXPECT_EQ(tesl_get_interpreter(), other);
    Tcl_DeleteInterp(other);
    // The fixture's interpreter is alive but holds no package commands, so it does not take over
    // as host.
    EXPECT_EQ(tesl_get_interpreter(), nullptr);
}

// A deleted host passes its part to an interpreter that still holds a package's commands,
// and the part is forgotten only with the last of them.
TEST_F(Package, TheHostsPartPassesToAnInterpreterHoldingAPackage)
{
    Tcl_Interp* first = Tcl_CreateInterp();
    // Alive throughout but never given commands, so it must not be chosen as host at any point.
    Tcl_Interp* bare = Tcl_CreateInterp();
    tesl_set_interpreter(first);
    for (Tcl_Interp* target : {first, interp}) {
        setup(false);
        ASSERT_EQ(tesl_register_callbacks(k_table), TCL_OK);
        ASSERT_EQ(tesl_end_package_setup(target), TCL_OK);
    }
    Tcl_DeleteInterp(first);
    // Both interpreters had the commands; with the first one gone, the other is the only holder
    // left and becomes the host.
    EXPECT_EQ(tesl_get_interpreter(), interp);
    ASSERT_EQ(Tcl_Eval(interp, "demo_one x"), TCL_OK) << result();

    setup(true);
    EXPECT_EQ(tesl_unregister_package(interp), TCL_OK);
    EXPECT_EQ(tesl_end_package_setup(), TCL_OK);
    // The fixture gets a new interpreter so that the old one can be deleted here, under the test's
    // eyes, and TearDown still has one to delete.
    Tcl_Interp* host = interp;
    interp = Tcl_CreateInterp();
    Tcl_DeleteInterp(host);
    // No interpreter holds a command now: the bare one does not become the host.
    EXPECT_EQ(tesl_get_interpreter(), nullptr);
    Tcl_DeleteInterp(bare);
}

// The initialiser Tcl calls when the static package is loaded. The set-up is ended without a
// target, so the commands go to the host interpreter, while the version is provided in the
// interpreter passed in; the test below makes the two the same.
int Demo_Init(Tcl_Interp* interp)
{
    setup(false);
    tesl_register_callbacks(k_table);
    tesl_end_package_setup();
    return Tcl_PkgProvideEx(interp, "::suite::demo", "2.5", nullptr);
}

TEST_F(Package, RequireResolvesAShortNameThroughTheStaticPackage)
{
    tesl_set_interpreter(interp);
    // The null interpreter makes the package known to the process without marking it as loaded
    // anywhere, so a later load still runs Demo_Init.
    Tcl_StaticPackage(nullptr, "Demo", Demo_Init, nullptr);
    // The last argument permits loading. With false, a package that is not yet present is an error
    // and Demo_Init does not run.
    EXPECT_EQ(tesl_package_require(interp, "demo", nullptr, true, false), TCL_ERROR);
    EXPECT_FALSE(command_exists("demo_one"));
    ASSERT_EQ(tesl_package_require(interp, "demo", nullptr, true, true), TCL_OK) << result();
    EXPECT_TRUE(command_exists("demo_one"));
    ASSERT_EQ(Tcl_Eval(interp, "package present ::suite::demo"), TCL_OK);
    EXPECT_EQ(result(), "2.5");
    // Known now: no second load needed, and the version is checked.
    EXPECT_EQ(tesl_package_require(interp, "demo", "2.5", true, false), TCL_OK);
    // Version 2.5 is present and cannot satisfy a request for 3.0; permission to load does not
    // change that.
    EXPECT_EQ(tesl_package_require(interp, "demo", "3.0", true, true), TCL_ERROR);
    EXPECT_EQ(tesl_package_require(interp, "no_such_package", nullptr, true, true), TCL_ERROR);
    EXPECT_EQ(tesl_package_require(nullptr, "demo", nullptr, true, true), TCL_ERROR);
}

// A library that Tcl's "load" brings in starts while Tcl holds its package
// lock; registering a static package then would wait for that lock forever.

// A private copy of the demo library, so that it starts afresh when loaded;
// stripped of its symbol table on request. (Below the build tree: TMPDIR may be noexec.)
std::string demo_copy(bool stripped)
{
    // The process id and this counter give each copy a path of its own, so the loader maps a new
    // library and runs its initialisers again instead of handing back one already loaded.
    static int copies = 0;
    const std::string path = suite_run_dir() + "/tessel_demo_" + std::to_string(getpid()) + "_" +
                             std::to_string(++copies) + ".so";
    const std::string command = stripped
        ? std::string(SUITE_STRIP) + " -o '" + path + "' '" + TESSEL_STATIC_DEMO_PATH + "'"
        : "cp '" + std::string(TESSEL_STATIC_DEMO_PATH) + "' '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// Looks for the section's name in the raw bytes of the file. The length 8 takes in the closing
// NUL, so a longer name such as ".symtab_shndx" does not count.
bool has_symbol_table(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return bytes.find(std::string(".symtab", 8)) != std::string::npos;
}

// Whether the library at path, already loaded, registered itself statically.
bool registered_statically(const std::string& path)
{
    // RTLD_NOLOAD gives a handle only to a library that is already loaded. A plain dlopen could
    // load it here and run the very registration being asked about.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr) << path;
    if (!handle)
        return true;
    // dlsym uses the dynamic symbols, which stripping keeps, so this works on the stripped copy
    // too.
    auto registered = reinterpret_cast<bool (*)()>(dlsym(handle, "static_demo_registered_statically"));
    EXPECT_NE(registered, nullptr);
    const bool answer = registered && registered();
    // Drops only the reference taken above; the library stays loaded through the one its loader
    // holds.
    dlclose(handle);
    return answer;
}

TEST_F(Package, ALibraryLoadedByTclSkipsItsStaticRegistration)
{
    // Outside a load the answer is false, so true during one comes from the load itself.
    EXPECT_FALSE(tesl_is_dynamically_loading());
    const std::string path = TESSEL_STATIC_DEMO_PATH;
    // The braces keep the path one word in Tcl, and the name Staticdemo leads Tcl to
    // Staticdemo_Init.
    ASSERT_EQ(Tcl_Eval(interp, ("load {" + path + "} Staticdemo").c_str()), TCL_OK) << result();
    ASSERT_EQ(Tcl_Eval(interp, "static_demo_cmd"), TCL_OK) << result();
    EXPECT_EQ(result(), "static demo");
    EXPECT_FALSE(registered_statically(path));

    // Another interpreter still finds the package by its name alone.
    Tcl_Interp* other = Tcl_CreateInterp();
    // An empty file name asks for a package the process already knows. Tcl recorded this one when
    // it loaded the file, so nothing is lost by skipping the static registration.
    EXPECT_EQ(Tcl_Eval(other, "load {} Staticdemo; static_demo_cmd"), TCL_OK) << Tcl_GetStringResult(other);
    Tcl_DeleteInterp(other);
}

TEST_F(Package, AStrippedLibraryLoadedByTclSkipsItsStaticRegistration)
{
    const std::string path = demo_copy(true);
    // Makes sure the copy really lost its table; otherwise this test would only repeat the one
    // before it.
    ASSERT_FALSE(has_symbol_table(path));
    ASSERT_EQ(Tcl_Eval(interp, ("load {" + path + "} Staticdemo").c_str()), TCL_OK) << result();
    ASSERT_EQ(Tcl_Eval(interp, "static_demo_cmd"), TCL_OK) << result();
    EXPECT_FALSE(registered_statically(path));
    std::remove(path.c_str());
}

// Loads a library with the C library's dlopen: no Tcl code asks for it,
// however much Tcl runs further out.
int dlopen_cmd(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    if (argc != 2 || !dlopen(argv[1], RTLD_NOW | RTLD_LOCAL)) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(dlerror(), -1));
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Tcl is running further up the call stack, but the load is not made by its own "load" command, so
// the package lock is free and the registration must go ahead. A test that merely asked whether
// Tcl was active would wrongly skip it.
TEST_F(Package, ALibraryThatATclCommandLoadsItselfRegistersStatically)
{
    const std::string path = demo_copy(false);
    ASSERT_TRUE(has_symbol_table(path));
    Tcl_CreateCommand(interp, "dlopen_cmd", dlopen_cmd, nullptr, nullptr);
    ASSERT_EQ(Tcl_Eval(interp, ("dlopen_cmd {" + path + "}").c_str()), TCL_OK) << result();
    EXPECT_TRUE(registered_statically(path));
    // The copy stays loaded (Tcl now holds its initialiser); only its file goes.
    std::remove(path.c_str());
}

// --- handles -----------------------------------------------------------------

struct DEMO_OBJECT : TESL_HANDLE_TARGET {
    // Tells the tests which object a handle led to.
    int value = 0;
};

// A handle belongs to one object under one type name: asking again gives the same text, and
// another type gives another handle. It is looked up among those issued, so text that only looks
// right finds nothing.
TEST_F(Interp, HandlesResolveOnlyWhatWasIssuedAndIsAlive)
{
    DEMO_OBJECT object;
    tesl_set_ptr_result(interp, &object, "demo");
    // Copied, because the next call replaces the interpreter's result.
    const std::string handle = result();
    EXPECT_EQ(tesl_get_ptr(interp, handle.c_str(), "demo"), &object);
    tesl_set_ptr_result(interp, &object, "demo");
    EXPECT_EQ(result(), handle) << "one object, one handle per type";
    tesl_set_ptr_result(interp, &object, "other");
    const std::string other = result();
    EXPECT_NE(other, handle);
    EXPECT_EQ(tesl_get_ptr(interp, other.c_str(), "other"), &object);

    struct CASE {
        std::string text;
        const char* type;
        const char* message;
    };
    // The object's true address, here in the %p form and below in decimal, must not be accepted as
    // a handle even though the object is alive.
    char address[64];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(&object));
    const std::string number =
        std::to_string(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&object)));
    // The first two rows are live handles asked for under the wrong type, and get a message of
    // their own. The others were not issued: two are addresses, one carries a number far too high,
    // one has a leading zero, and one is empty.
    const CASE cases[] = {
        {handle, "other", " is not a other handle"},
        {other, "demo", " is not a demo handle"},
        {address, "demo", "invalid handle"},
        {number, "demo", "invalid handle"},
        {"tesl_demo_99999999999", "demo", "invalid handle"},
        {"tesl_demo_01", "demo", "invalid handle"},
        {"", "demo", "invalid handle"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        Tcl_ResetResult(interp);
        EXPECT_EQ(tesl_get_ptr(interp, c.text.c_str(), c.type), nullptr);
        EXPECT_NE(result().find(c.message), std::string::npos) << result();
    }
    // With neither an interpreter nor a handle the answer is still null, and there is nowhere to
    // leave a message.
    EXPECT_EQ(tesl_get_ptr(nullptr, nullptr, "demo"), nullptr);

    // Release ends the object's handles of both types at once, although the object itself lives on
    // and can be given a new one.
    tesl_release_ptr(&object);
    EXPECT_EQ(tesl_get_ptr(interp, handle.c_str(), "demo"), nullptr);
    EXPECT_EQ(tesl_get_ptr(interp, other.c_str(), "other"), nullptr);
    tesl_set_ptr_result(interp, &object, "demo");
    EXPECT_NE(result(), handle) << "handles are not reused";
}

// A script command that reads its object through a handle.
int demo_value_cmd(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    // When the handle is refused, tesl_get_ptr has already left its message in the interpreter, so
    // the command only needs to return the error.
    auto* object = static_cast<DEMO_OBJECT*>(tesl_get_ptr(interp, argc == 2 ? argv[1] : nullptr, "demo"));
    if (!object)
        return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(object->value));
    return TCL_OK;
}

TEST_F(Interp, AHandleOfAGoneObjectIsAnErrorEvenWhenAnotherTakesItsPlace)
{
    Tcl_CreateCommand(interp, "demo_value", demo_value_cmd, nullptr, nullptr);
    // Both objects are built in this one buffer, so the second has exactly the address of the
    // first. A handle that merely stood for an address would reach the wrong object and answer 2.
    alignas(DEMO_OBJECT) unsigned char storage[sizeof(DEMO_OBJECT)];
    auto* first = new (storage) DEMO_OBJECT;
    first->value = 1;
    tesl_set_ptr_result(interp, first, "demo");
    const std::string handle = result();
    ASSERT_EQ(Tcl_Eval(interp, ("demo_value " + handle).c_str()), TCL_OK) << result();
    EXPECT_EQ(result(), "1");
    // An object built in place must be destroyed by hand. Its destruction alone ends its handles;
    // tesl_release_ptr is not called.
    first->~DEMO_OBJECT();

    auto* second = new (storage) DEMO_OBJECT;
    second->value = 2;
    EXPECT_EQ(Tcl_Eval(interp, ("demo_value " + handle).c_str()), TCL_ERROR);
    EXPECT_EQ(result(), "handle \"" + handle + "\" refers to an object that no longer exists");
    tesl_set_ptr_result(interp, second, "demo");
    const std::string fresh = result();
    EXPECT_NE(fresh, handle);
    ASSERT_EQ(Tcl_Eval(interp, ("demo_value " + fresh).c_str()), TCL_OK) << result();
    EXPECT_EQ(result(), "2");

    // A copy is an object of its own.
    DEMO_OBJECT copy(*second);
    tesl_set_ptr_result(interp, &copy, "demo");
    EXPECT_NE(result(), fresh);
    second->~DEMO_OBJECT();
    // The copy is still alive here, so it does not keep the handles of its source valid.
    EXPECT_EQ(Tcl_Eval(interp, ("demo_value " + fresh).c_str()), TCL_ERROR);
}

} // namespace
