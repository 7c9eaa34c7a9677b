// The editor library as a Tcl package, loaded into a real interpreter.
#include <gtest/gtest.h>
#include "suite_ci.h"
#include "suite_temp.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "suite_refusal_quote.h"
#include "tcl/karv_tcl_args_auto.h"
#include "tesl.h"

namespace {

// Resolves the address of Karv_Init with dladdr, which names the file the address was mapped from,
// so the tests load the very library this program is already running with. An address that cannot
// be resolved gives an empty string, which the fixture's SetUp then rejects.
std::string library_path()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&Karv_Init), &info) || !info.dli_fname)
        return {};
    return info.dli_fname;
}

// A folder of a test's own below the program's temporary folder (or BASE), removed however the
// test ends.
struct SCRATCH_FOLDER {
    // The suffix _XXXXXX is the pattern mkdtemp requires at the end of the name. It overwrites
    // those six characters in place, so after construction path holds the real folder name and
    // must not be built a second time from name.
    explicit SCRATCH_FOLDER(const std::string& name, const std::string& base = suite_temp_dir())
        : path(base + "/" + name + "_XXXXXX")
    {
        made = mkdtemp(path.data()) != nullptr;
    }
    ~SCRATCH_FOLDER()
    {
        // The overload that takes an error code reports a failed removal through it instead of
        // throwing, which matters because an exception leaving a destructor ends the program.
        std::error_code ignored;
        if (made)
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
    // A constructor has no return value to report a failed mkdtemp, so the user of the folder has
    // to check this before writing below path. It also keeps the destructor from removing a folder
    // this object did not create.
    bool made = false;
};

// Gives each test a fresh interpreter and starts with no interpreter registered in tesl. That
// registration is shared by the whole process, so it is cleared both before and after a test;
// otherwise one test's interpreter would be seen as the host by the next.
class KarvTclPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tcl wants this call before the first interpreter is created, because it sets up the
        // library's own state, such as its encodings. A null argument is enough here, as no test
        // asks for the program's name.
        Tcl_FindExecutable(nullptr);
        tesl_set_interpreter(nullptr);
        interp = Tcl_CreateInterp();
        path = library_path();
        // The name shows that Karv_Init was found in the shared library. Had the code been linked
        // into the test program, dladdr would name that program, and the "load" scripts would be
        // pointed at an executable. A failure here keeps the test body from running.
        ASSERT_NE(path.find("pvn_karv.so"), std::string::npos) << path;
    }
    void TearDown() override
    {
        // The interpreter goes first and the shared registration after it, so that nothing left
        // for the next test points to a deleted interpreter.
        Tcl_DeleteInterp(interp);
        tesl_set_interpreter(nullptr);
    }
    int eval(const std::string& script) { return Tcl_Eval(interp, script.c_str()); }
    // Returns a copy, so the text outlives the next script. The interpreter itself keeps just the
    // latest result: eval followed by karv_commands leaves the command list there, not the answer
    // of the first script.
    std::string result() const { return Tcl_GetStringResult(interp); }
    // Asks the interpreter which commands it really has, for comparison with table_commands. The
    // query is itself a script and replaces the interpreter's result, so a test that still needs
    // an earlier result has to read it first.
    std::set<std::string> karv_commands()
    {
        EXPECT_EQ(eval("info commands ::karv_*"), TCL_OK);
        std::set<std::string> names;
        int count = 0;
        const char** words = nullptr;
        if (Tcl_SplitList(interp, result().c_str(), &count, &words) == TCL_OK) {
            // The pattern was given with its namespace, so Tcl answers with qualified names.
            // Dropping two characters turns "::karv_find" into "karv_find", the form the callback
            // table uses.
            for (int i = 0; i < count; ++i)
                names.insert(std::string(words[i]).substr(2));
            // Tcl_SplitList places the pointer array and the strings in one block, so a single
            // Tcl_Free releases both. The names were copied into the set before this, and after a
            // failed split there is no block to free.
            Tcl_Free(reinterpret_cast<char*>(words));
        }
        return names;
    }
    // Collects the names the library says it registers. The table has no length: a row with a null
    // name ends it. Since a set drops duplicates, a name listed twice would show up as a count
    // below the expected 36.
    static std::set<std::string> table_commands()
    {
        std::set<std::string> names;
        for (const TESL_CALLBACK* row = karv_tcl_callbacks(); row->name; ++row)
            names.insert(row->name);
        return names;
    }
    Tcl_Interp* interp = nullptr;
    std::string path;
};

// Walks the whole life of the package in one interpreter. The word Karv after the file tells Tcl
// which entry points to call, Karv_Init on load and Karv_Unload on unload. The braces around the
// path keep a folder name with spaces as one word.
TEST_F(KarvTclPackage, LoadingTheLibraryProvidesThePackageAndUnloadingRemovesIt)
{
    ASSERT_EQ(eval("load {" + path + "} Karv"), TCL_OK) << result();
    ASSERT_EQ(eval("package present ::morvane::karv"), TCL_OK) << result();
    EXPECT_EQ(result(), "1.0");
    // The fixed count guards the comparison below: if commands vanished from the table and the
    // interpreter alike, the two sets would still be equal. Adding or removing a command means
    // changing this number and the "36" in the other tests.
    EXPECT_EQ(table_commands().size(), 36u);
    EXPECT_EQ(karv_commands(), table_commands());
    // SetUp left no interpreter registered, so the loading one has taken that place. The test with
    // a host interpreter shows the other case, where an existing registration is kept.
    EXPECT_EQ(tesl_get_interpreter(), interp);

    ASSERT_EQ(eval("unload {" + path + "} Karv"), TCL_OK) << result();
    EXPECT_TRUE(karv_commands().empty());
    EXPECT_NE(eval("package present ::morvane::karv"), TCL_OK);
}

// An empty file name makes Tcl look for a package already known in the process under the given
// name, so no path is needed. The second half reaches the same package through
// tesl_package_require with the short name "karv", and then checks for it under the full name.
TEST_F(KarvTclPackage, TheStaticPackageAndTheShortNameReachTheSamePackage)
{
    ASSERT_EQ(eval("load {} Karv"), TCL_OK) << result();
    EXPECT_EQ(karv_commands(), table_commands());

    // A second interpreter is needed because the first already has the package, and a require
    // there would succeed without registering anything.
    Tcl_Interp* other = Tcl_CreateInterp();
    tesl_set_interpreter(other);
    EXPECT_EQ(tesl_package_require(other, "karv", nullptr, true, true), TCL_OK)
        << Tcl_GetStringResult(other);
    EXPECT_EQ(Tcl_Eval(other, "package present ::morvane::karv"), TCL_OK);
    EXPECT_EQ(Tcl_Eval(other, "llength [info commands ::karv_*]"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(other), "36");
    Tcl_DeleteInterp(other);
}

// Runs a script in an interpreter other than the fixture's and folds status and result into one
// string. The "error: " prefix makes a failed script differ from an expected value: a comparison
// with "0" fails on "error: ..." and shows the message.
std::string eval_in(Tcl_Interp* interp, const std::string& script)
{
    const int status = Tcl_Eval(interp, script.c_str());
    return (status == TCL_OK ? "" : "error: ") + std::string(Tcl_GetStringResult(interp));
}

// A program may have registered its own interpreter before someone loads the package into another
// one. Registration must follow the interpreter passed to the load: the host ends with 0 commands
// and no package, yet stays the registered interpreter.
TEST_F(KarvTclPackage, CommandsGoToTheLoadingInterpreterNotTheHost)
{
    Tcl_Interp* host = Tcl_CreateInterp();
    tesl_set_interpreter(host);
    ASSERT_EQ(eval("load {} Karv"), TCL_OK) << result();
    EXPECT_EQ(karv_commands(), table_commands());
    EXPECT_EQ(eval_in(host, "llength [info commands ::karv_*]"), "0");
    EXPECT_NE(Tcl_Eval(host, "package present ::morvane::karv"), TCL_OK);
    EXPECT_EQ(tesl_get_interpreter(), host);
    Tcl_DeleteInterp(host);
}

// Three interpreters hold the package at once: the parent and one child through the file, the
// other child through the empty name. After each removal the others are counted again, which would
// expose commands kept in one shared list instead of per interpreter.
TEST_F(KarvTclPackage, AChildInterpreterGetsItsOwnCommandsAndUnloadsOnlyThose)
{
    ASSERT_EQ(eval("load {" + path + "} Karv"), TCL_OK) << result();
    ASSERT_EQ(eval("interp create child; interp create static_child"), TCL_OK) << result();
    // The parent owns this interpreter. The pointer is good until "interp delete child" further
    // down, so the checks that use it come before that line, and nothing here deletes it by hand.
    Tcl_Interp* child = Tcl_GetSlave(interp, "child");
    ASSERT_NE(child, nullptr);

    ASSERT_EQ(eval("child eval {load {" + path + "} Karv}"), TCL_OK) << result();
    EXPECT_EQ(eval_in(child, "package present ::morvane::karv"), "1.0");
    EXPECT_EQ(eval_in(child, "llength [info commands ::karv_*]"), "36");
    EXPECT_EQ(eval_in(child, "karv_dlg_trigger_property_dialog_accept"), "1");
    ASSERT_EQ(eval("static_child eval {load {} Karv}"), TCL_OK) << result();
    EXPECT_EQ(eval("static_child eval {llength [info commands ::karv_*]}"), TCL_OK);
    EXPECT_EQ(result(), "36");

    // The third word of "unload" names the interpreter to take the package from. Without it, Tcl
    // would unload from the interpreter running the script, which here is the parent.
    ASSERT_EQ(eval("unload {" + path + "} Karv child"), TCL_OK) << result();
    EXPECT_EQ(eval_in(child, "llength [info commands ::karv_*]"), "0");
    EXPECT_NE(Tcl_Eval(child, "package present ::morvane::karv"), TCL_OK);
    EXPECT_EQ(karv_commands(), table_commands());
    EXPECT_EQ(eval("package present ::morvane::karv"), TCL_OK) << result();
    EXPECT_EQ(eval("static_child eval {llength [info commands ::karv_*]}"), TCL_OK);
    EXPECT_EQ(result(), "36");

    // Deleting the children takes only their commands.
    ASSERT_EQ(eval("interp delete child; interp delete static_child"), TCL_OK) << result();
    EXPECT_EQ(karv_commands(), table_commands());
    // Asking for help shows that the parent's command can still be called, not merely listed, once
    // the children are gone. The plain command would not do, as it fails in this program for lack
    // of a main window.
    ASSERT_EQ(eval("karv_undo_view -h"), TCL_OK) << result();
    ASSERT_EQ(eval("unload {" + path + "} Karv"), TCL_OK) << result();
    EXPECT_TRUE(karv_commands().empty());
}

// Providing version 2.0 beforehand makes the library's own version 1.0 clash, since Tcl accepts
// one version of a package per interpreter. The load has to pass that error on instead of
// reporting success with the package half set up.
TEST_F(KarvTclPackage, InitReportsAFailedRegistration)
{
    ASSERT_EQ(eval("package provide ::morvane::karv 2.0"), TCL_OK);
    EXPECT_EQ(eval("load {} Karv"), TCL_ERROR);
    EXPECT_NE(result().find("conflicting versions"), std::string::npos) << result();
}

// One script with the status it must return and a piece of text its result must contain. A piece
// is enough, so long usage texts need not be repeated in full.
struct COMMAND_CASE {
    const char* script;
    int status;
    const char* result_part;
};

TEST_F(KarvTclPackage, CommandsParseTheirArgumentsBeforeAnyWork)
{
    // The rows also pin down how options may be shortened. "-f" is enough for -filename. "-l" is
    // refused for karv_set_active, which has -log_name as well as a long help, while "-lon" no
    // longer fits -log_name and gets the help. "-direction -1" shows that a word with a leading
    // minus is taken as the option's value and then refused as a number.
    const COMMAND_CASE cases[] = {
        // Argument errors: the wrapper's message, no work.
        {"karv_open_file -nodename x.lmq", TCL_ERROR,
         "karv_open_file: unknown or ambiguous option \"-nodename\""},
        {"karv_set_active -l x", TCL_ERROR, "unknown or ambiguous option \"-l\""},
        {"karv_find -direction -1", TCL_ERROR, "expects an unsigned integer but got \"-1\""},
        {"karv_on_property_dialog -x_coord", TCL_ERROR, "option \"-x_coord\" needs a value"},
        {"karv_dlg_trigger_property_dialog_accept stray", TCL_ERROR, "expected an option"},
        // Help is answered and nothing else is done.
        {"karv_open_file -h", TCL_OK, "Usage: karv_open_file ?-filename <text>?"},
        {"karv_dlg_trigger_property_dialog_accept -help", TCL_OK,
         "Usage: karv_dlg_trigger_property_dialog_accept"},
        {"karv_set_active -lon", TCL_OK, "karv_set_active (package karv)"},
        {"karv_undo_view -he", TCL_OK, "Usage: karv_undo_view"},
        // Work: without a main window (a program with its own application makes no
        // headless one) the window commands fail cleanly.
        {"karv_open_file -f x.lmq", TCL_ERROR, "karv_open_file: frame != NULL: there is no main window"},
        {"karv_undo_view", TCL_ERROR, "karv_undo_view: frame != NULL: there is no main window"},
        {"karv_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 1", TCL_ERROR,
         "no main window"},
        {"karv_add_node -filename x.lmq -nodename n", TCL_ERROR,
         "karv_add_node: no open session is the file \"x.lmq\": nothing was added; no session is open"},
        {"karv_dlg_trigger_property_dialog_accept", TCL_OK, "1"},
    };
    ASSERT_EQ(eval("load {} Karv"), TCL_OK) << result();
    for (const COMMAND_CASE& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(eval(c.script), c.status) << result();
        // Searching for an empty string succeeds in every text, so an empty expectation is
        // compared directly; otherwise it would check nothing.
        if (*c.result_part == '\0')
            EXPECT_EQ(result(), "");
        else
            EXPECT_NE(result().find(c.result_part), std::string::npos) << result();
    }
    // Run for real, this command answers "1", as the last row of the table shows. Help text
    // without a "1" in it therefore shows that the request for help did not run the command as
    // well.
    EXPECT_EQ(eval("karv_dlg_trigger_property_dialog_accept -h"), TCL_OK);
    EXPECT_EQ(result().find("1"), std::string::npos) << "help only: " << result();
}

// The sanitizer runtimes this program runs with; a plain tclsh needs them
// preloaded to load the instrumented library.
std::string sanitizer_preload()
{
    // The memory map of this process lists the file behind each mapping, so it gives the exact
    // runtime files in use, wherever they are installed. Lines without a slash belong to no file
    // and are skipped.
    std::ifstream maps("/proc/self/maps");
    std::string line, asan, ubsan;
    while (std::getline(maps, line)) {
        const std::string::size_type slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string file = line.substr(slash);
        // A library is mapped in several pieces and so appears on several lines; the first match
        // is kept and the rest are ignored.
        if (asan.empty() && file.find("/libasan.so") != std::string::npos)
            asan = file;
        if (ubsan.empty() && file.find("/libubsan.so") != std::string::npos)
            ubsan = file;
    }
    // The address sanitizer has to come first among the loaded libraries, hence the order. With
    // both present the result is the two paths with a space between, which LD_PRELOAD accepts as a
    // separator. With neither it is empty, and preloading nothing is harmless.
    return asan.empty() ? ubsan : ubsan.empty() ? asan : asan + " " + ubsan;
}

// The dynamic loader of this program, to start a program through it by name.
std::string dynamic_loader()
{
    Dl_info info{};
    // The kernel passes each program the address at which its dynamic loader was mapped, and
    // dladdr turns that address into a file name. A program started without a loader has 0 here
    // and gets the empty string.
    const auto base = reinterpret_cast<const void*>(getauxval(AT_BASE));
    return base && dladdr(base, &info) && info.dli_fname ? info.dli_fname : "";
}

// A stand-alone Tcl shell loads the library from its file (the library is not
// in that process yet, so its start-up runs inside Tcl's "load"): as built,
// stripped of its symbol table, and with the shell started through the
// dynamic loader by name; a child interpreter loads and unloads it too.
TEST_F(KarvTclPackage, ATclShellLoadsAndUnloadsTheLibraryFile)
{
    const char* const shell = "/usr/bin/tclsh8.6";
    if (access(shell, X_OK) != 0)
        SUITE_SKIP_FOR_MISSING_TOOL() << "no " << shell;
    const std::string preload = sanitizer_preload();
    // An empty preload list has two causes: a build without sanitizers, where the test can go on,
    // or a sanitizer linked into the program itself, where there is no file to preload. Finding
    // __asan_init tells the second case from the first.
    if (preload.empty() && dlsym(RTLD_DEFAULT, "__asan_init"))
        GTEST_SKIP() << "the address sanitizer is linked into this program, a shell cannot load it";
    // (A library loaded from TMPDIR fails where TMPDIR is noexec.)
    const SCRATCH_FOLDER scratch("karv_tcl_load", suite_run_dir());
    ASSERT_TRUE(scratch.made) << scratch.path;
    const std::string& folder = scratch.path;
    const std::string script_path = std::string(folder) + "/load.tcl";
    const std::string stripped = std::string(folder) + "/pvn_karv.so";
    // With -o the stripped library is written as a new file and the built one stays untouched. The
    // copy keeps the name pvn_karv.so but lies in the scratch folder, so both variants can be
    // loaded by path.
    const std::string strip = std::string(SUITE_STRIP) + " -o '" + stripped + "' '" + path + "'";
    ASSERT_EQ(std::system(strip.c_str()), 0) << strip;
    for (const std::string& library : {path, stripped}) {
        // Read in blocks: the library with its debug sections is large, byte steps cost minutes.
        std::ifstream file(library, std::ios::binary);
        std::ostringstream read;
        read << file.rdbuf();
        const std::string bytes = read.str();
        // The length 8 takes in the seven characters of ".symtab" and the zero byte after them, so
        // a longer name that merely begins the same way does not match. The built library must
        // contain the name and the stripped one must not, which confirms that the two runs really
        // differ.
        EXPECT_EQ(bytes.find(std::string(".symtab", 8)) != std::string::npos, library == path) << library;
    }

    const std::string loader = dynamic_loader();
    ASSERT_FALSE(loader.empty());
    struct RUN {
        std::string library;
        std::string launcher;
    };
    // The launcher is put in front of the shell on the command line. When it is empty the shell
    // starts directly; with the loader's path the loader is the program started, and the shell is
    // its argument.
    for (const RUN& run : {RUN{path, ""}, RUN{stripped, ""}, RUN{path, loader}}) {
        const std::string& library = run.library;
        SCOPED_TRACE(library + " " + run.launcher);
        {
            // The inner block closes the stream before the shell starts. Without it the text could
            // still sit in the stream's buffer, and the shell would read an empty or cut-off
            // script.
            std::ofstream script(script_path);
            script << "load {" << library << "} Karv\n"
                   << "puts [package present ::morvane::karv]\n"
                   << "puts [llength [info commands ::karv_*]]\n"
                   // The shell has no application: the command makes the headless one.
                   << "puts [catch {karv_undo_view} message]\n"
                   << "interp create child\n"
                   << "child eval {load {} Karv}\n"
                   << "puts [child eval {llength [info commands ::karv_*]}]\n"
                   << "load {" << library << "} Karv child\n"
                   << "unload {" << library << "} Karv child\n"
                   << "puts [child eval {llength [info commands ::karv_*]}]\n"
                   << "puts [llength [info commands ::karv_*]]\n"
                   << "unload {" << library << "} Karv\n"
                   << "puts [llength [info commands ::karv_*]]\n";
        }
        // The time limit turns a hang into a failure, because timeout then exits with a status
        // other than 0. Error output is merged into standard output, so an unexpected warning from
        // the loader or a sanitizer breaks the exact comparison below and appears in the message.
        const std::string command = "timeout 30 env XDG_RUNTIME_DIR='" + std::string(folder) + "' LD_PRELOAD='" + preload +
                                    "' ASAN_OPTIONS=detect_leaks=0 " + run.launcher + " " + shell + " '" +
                                    script_path + "' 2>&1";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        const int status = pclose(pipe);
        EXPECT_EQ(status, 0) << output;
        // In order: the version, 36 commands in the shell, 0 as the catch code of karv_undo_view,
        // 36 in the child after loading by name, 0 in the child after its unload, 36 still in the
        // shell, and 0 once the shell has unloaded too.
        EXPECT_EQ(output, "1.0\n36\n0\n36\n0\n36\n0\n");
    }
}

using KarvTclPackageDeathTest = KarvTclPackage;

// GoogleTest runs suites whose name ends in DeathTest ahead of the others, which is the reason for
// the alias of the fixture. SetUp has cleared the registered interpreter and does not hand over
// the one it creates, so the call below finds none.
TEST_F(KarvTclPackageDeathTest, RegisteringWithoutAnInterpreterIsAnInternalError)
{
    // In this style the child process starts the test program afresh and runs up to the statement,
    // instead of going on from a bare fork. A fork copies just the calling thread, so locks held
    // by other threads would stay locked in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(karv_karv_register_tcl(),
                 "A Tcl interpreter must exist before registering ::morvane::karv!");
}

// Each statement runs in a child process that leaves through std::exit, so the library's exit
// routine runs there. The codes 3 and 4 are arbitrary but distinct from a normal end; a crash
// during exit ends the child by a signal and does not match. The empty pattern accepts whatever is
// written to the error stream.
TEST_F(KarvTclPackageDeathTest, ExitUnderTheUserInterfaceCopesWithAGoneInterpreter)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The test program runs a QApplication, so the exit routine unregisters.
    EXPECT_EXIT(
        {
            Tcl_Interp* gone = Tcl_CreateInterp();
            Tcl_Eval(gone, "load {} Karv");
            Tcl_DeleteInterp(gone);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    // The counterpart of the case above: here the interpreter is still alive at exit, so the exit
    // routine has a real registration to take back.
    EXPECT_EXIT(
        {
            Tcl_Interp* kept = Tcl_CreateInterp();
            Tcl_Eval(kept, "load {} Karv");
            std::exit(4);
        },
        ::testing::ExitedWithCode(4), "");
}

} // namespace

// Runs a script in a plain shell with no display, in folder; its standard output.
std::string run_headless_shell(const std::string& folder, const std::string& arguments, int* status,
                               const std::string& environment = "")
{
    // Starting in folder lets the scripts use [pwd] and relative names. The two variables are
    // removed so that the shell cannot pick up a display or Qt platform from the test run. The
    // environment argument stands among the words of env, so it must have the form NAME=value.
    // Quoting inside arguments is left to the caller. Error output is dropped, leaving just what
    // the script prints.
    const std::string command = "cd '" + folder + "' && timeout 60 env -u DISPLAY -u QT_QPA_PLATFORM " + environment +
                                " XDG_RUNTIME_DIR='" +
                                folder + "' LD_PRELOAD='" + sanitizer_preload() +
                                "' ASAN_OPTIONS=detect_leaks=0 /usr/bin/tclsh8.6 " + arguments + " 2>/dev/null";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return output;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    *status = pclose(pipe);
    return output;
}

// What a script's try procedure printed from offset on: one answer before each line "@@".
std::vector<std::string> tried_answers(const std::string& output, std::size_t offset)
{
    std::vector<std::string> answers;
    // The separator is four characters long, so the search goes on at end + 4. From "0 \n0\n@@\n1
    // x\n1\n@@\n" this yields "0 \n0" and "1 x\n1". Text after the last separator is dropped, so a
    // shell that dies inside a script gives fewer answers than scripts, which the callers check.
    for (std::size_t at = offset, end; (end = output.find("\n@@\n", at)) != std::string::npos; at = end + 4)
        answers.push_back(output.substr(at, end - at));
    return answers;
}

// For tests that run their scripts in a separate tclsh, where no application exists yet and the
// library makes its headless one. From the base fixture they mainly use path, the library file to
// load; the scripts, copies and output of a test lie in its own folder.
class KarvHeadlessShell : public KarvTclPackage {
protected:
    // Runs each script in a plain shell on a copy of the example; each answer is the catch
    // code and message, then a line "1" when the list file changed, else "0".
    std::vector<std::string> tried_on_example(const std::vector<std::string>& scripts)
    {
        const std::string dir(folder);
        std::filesystem::copy_file(std::string(DEMO_DIR) + "/demo.lmq", dir + "/demo.lmq",
                                   std::filesystem::copy_options::overwrite_existing);
        {
            // The generated script keeps the last listing in a global variable. After each tried
            // script, try writes the list file anew, compares it with that variable and then
            // stores it as the new baseline. The flag therefore tells what this one script
            // changed, not what has changed since the file was opened. The scripts share one
            // session, so their order counts.
            std::ofstream script(dir + "/tried.tcl");
            script << "lappend auto_path {" << std::filesystem::path(path).parent_path().string() << "}\n"
                   << "package require ::morvane::karv\n"
                   << "karv_open_file -filename [file join [pwd] demo.lmq]\n"
                   << "proc listing {} {\n"
                   << "  karv_show_list_view -filename [pwd]/list.txt\n"
                   << "  set f [open [pwd]/list.txt]; set text [read $f]; close $f; return $text\n"
                   << "}\n"
                   << "set before [listing]\n"
                   << "proc try {script} {\n"
                   << "  set code [catch {uplevel #0 $script} message]\n"
                   << "  set now [listing]\n"
                   << "  puts \"$code $message\\n[expr {$now ne $::before}]\\n@@\"\n"
                   << "  set ::before $now\n"
                   << "}\n";
            // Each script is wrapped in braces, so its own braces must balance. The braces also
            // delay substitution until try runs the text at the global level.
            for (const std::string& line : scripts)
                script << "try {" << line << "}\n";
        }
        int status = 0;
        const std::string output = run_headless_shell(folder, "tried.tcl", &status);
        EXPECT_EQ(status, 0) << output;
        const std::vector<std::string> answers = tried_answers(output, 0);
        // This has to be an EXPECT check, because the fatal ASSERT form returns without a value
        // and does not compile in a function that returns one. The callers assert the size again
        // before they index the answers.
        EXPECT_EQ(answers.size(), scripts.size()) << output;
        return answers;
    }

    void SetUp() override
    {
        // The base comes first because path is set there. A skip or failure below returns before
        // the folder is made, and TearDown still runs; removing a path that does not exist is no
        // error, so it needs no flag.
        KarvTclPackage::SetUp();
        if (access("/usr/bin/tclsh8.6", X_OK) != 0)
            SUITE_SKIP_FOR_MISSING_TOOL() << "no tclsh";
        if (sanitizer_preload().empty() && dlsym(RTLD_DEFAULT, "__asan_init"))
            GTEST_SKIP() << "the address sanitizer is linked into this program, a shell cannot load it";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        KarvTclPackage::TearDown();
    }
    // A template until mkdtemp in SetUp replaces the X characters in place; from then on it is the
    // name of the folder that exists.
    std::string folder = suite_temp_dir() + "/karv_headless_XXXXXX";
};

// The example script drives the example session headless in a plain shell; its output
// is the capture's list file.
TEST_F(KarvHeadlessShell, TheExampleScriptWritesTheCapturesListFile)
{
    int status = 0;
    // The script receives the library file and the name of the list file to write. That name is
    // relative, which works because the shell starts in folder; the same file is read back from
    // there below.
    const std::string output =
        run_headless_shell(folder, "'" + std::string(DEMO_DIR) + "/script_demo.tcl' '" + path + "' demo_tap.txt", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "opened demo.lmq\nactivated log_1\ntrigger level 0 advanced\nundone\n"
                      "added mnemonic table states\nwrote demo_tap.txt\nadded node timer|tick\n");
    std::ifstream file(std::string(folder) + "/demo_tap.txt");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.rfind("Signal Legend:", 0), 0u) << text.substr(0, 200);
    for (const char* name : {"= cpu|W_iw\n", "= cpu|W_pc\n", "= timer|count\n", "= uart_tx\n"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    // Every column is one the capture holds.
    EXPECT_EQ(text.find("[failed connection]"), std::string::npos) << text.substr(0, 600);
    // The capture's 1024 samples follow the legend.
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 1024) << text.size();
    // The timer's counter reads one more at each sample, in hexadecimal.
    std::istringstream lines(text);
    std::string line;
    // The number the legend gives the timer's counter, or -1 until its line is found. Together
    // with data it drives the loop: legend lines are examined first, then the line "sample" marks
    // the start of the rows.
    int key = -1;
    bool data = false;
    std::vector<long> counts;
    while (std::getline(lines, line)) {
        const std::string legend = " = timer|count";
        // A legend line has its number in front and the signal's name at the end, so the end of
        // the line is compared. From "3 = timer|count" std::stoi reads 3 and stops at the space.
        if (!data && key < 0 && line.size() > legend.size() &&
            line.compare(line.size() - legend.size(), legend.size(), legend) == 0) {
            key = std::stoi(line);
        } else if (line == "sample") {
            data = true;
        } else if (data && key >= 0 && !line.empty()) {
            std::istringstream fields(line);
            std::string field;
            // The empty loop leaves the wanted column in field. Counting starts at -1 to step over
            // the leading field of the row, so key + 2 fields are read: with key 2 these are the
            // leading field and columns 0, 1 and 2.
            for (int k = -1; k <= key && fields >> field; ++k) {
            }
            ASSERT_FALSE(field.empty()) << line;
            ASSERT_EQ(field.back(), 'h') << line;
            // The trailing h marks a hexadecimal value and is cut off before the conversion, so
            // "00ffh" becomes 255.
            counts.push_back(std::stol(field.substr(0, field.size() - 1), nullptr, 16));
        }
    }
    ASSERT_GE(key, 0) << text.substr(0, 400);
    ASSERT_EQ(counts.size(), 1024u);
    for (size_t s = 1; s < counts.size(); ++s) {
        // The mask lets the 16-bit counter wrap: after 0xFFFF the sum is 0x10000, and the expected
        // next value is 0. The capture may therefore begin at any count.
        ASSERT_EQ(counts[s], (counts[s - 1] + 1) & 0xFFFF) << "sample " << s;
    }
}

// In the headless host a follow-up without its dialog fails, and the shell goes on.
TEST_F(KarvHeadlessShell, AFollowUpWithoutItsDialogFailsAndTheShellGoesOn)
{
    {
        std::ofstream script(std::string(folder) + "/errors.tcl");
        script << "load {" << path << "} Karv\n"
               << "puts [catch {karv_dlg_trigger_delete_table} message]\n"
               << "puts $message\n"
               << "puts [catch {karv_dlg_trigger_time_units_dialog -time 1} message]\n"
               << "puts $message\n"
               << "puts [karv_dlg_trigger_property_dialog_accept]\n"
               << "puts [catch {karv_do_locate -schema {file x.v 3}} message]\n"
               << "puts $message\n"
               << "puts done\n";
    }
    int status = 0;
    const std::string output = run_headless_shell(folder, "errors.tcl", &status);
    EXPECT_EQ(status, 0) << output;
    // Three of the calls fail inside catch, and each gives a line "1" followed by its message. The
    // "1" standing alone between them is no catch code but the normal answer of
    // karv_dlg_trigger_property_dialog_accept. The last line, "done", shows that the shell
    // outlived the failures.
    EXPECT_EQ(output, "1\nkarv_dlg_trigger_delete_table: no mnemonic table dialog is open: call "
                      "karv_on_mnemonic_dialog first\n"
                      "1\nkarv_dlg_trigger_time_units_dialog: no time units dialog is open: call "
                      "karv_on_time_units_dialog first\n"
                      "1\n"
                      "1\nkarv_do_locate: the schema describes no generic location\n"
                      "done\n");
}

// Commands that change nothing fail: each catch gives 1 and the message the user sees.
TEST_F(KarvHeadlessShell, CommandsThatChangeNothingFailWithTheirMessage)
{
    const std::string session = std::string(DEMO_DIR) + "/demo.lmq";
    const std::string missing = std::string(folder) + "/missing.lmq";
    {
        std::ofstream script(std::string(folder) + "/failures.tcl");
        // The tries share one session and build on the file opened by the first. The storage type
        // is matched with its case: "continuous" is refused and "Continuous" accepted. The
        // successful calls between the failures show that a refusal does not spoil the next
        // correct call.
        script << "load {" << path << "} Karv\n"
               << "proc try {script} { puts \"[catch {uplevel 1 $script} message] $message\" }\n"
               << "try {karv_open_file -filename {" << session << "}}\n"
               << "try {karv_set_storage_qualifier -type continuous}\n"
               << "try {karv_set_storage_qualifier -type Bogus}\n"
               << "try {karv_set_storage_qualifier -type Continuous}\n"
               << "try {karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1 -log_name no_such_log}\n"
               << "try {karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1 -log_name log_1}\n"
               << "try {karv_on_print_file}\n"
               << "try {karv_on_mnemonic_dialog -action {add table} -table_name t -table_width abc}\n"
               << "try {karv_on_mnemonic_dialog -action {add table} -table_width 8}\n"
               << "try {karv_on_mnemonic_dialog -action Bogus}\n"
               << "try {karv_open_file -filename {" << missing << "}}\n"
               << "try {karv_open_file}\n"
               << "puts done\n";
    }
    int status = 0;
    const std::string output = run_headless_shell(folder, "failures.tcl", &status);
    EXPECT_EQ(status, 0) << output;
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    const std::string type_usage =
        "Usage: karv_set_storage_qualifier ?-type <Continuous|Conditional|Start/Stop|Transitional|State-based|Input "
        "port>?";
    const std::string types = "must be Continuous, Conditional, Start/Stop, Transitional, State-based, or Input port";
    // The expected output line by line, not call by call. A refused type or action is followed by
    // a usage line, so the 12 tries give 15 lines, and "done" makes 16.
    const std::vector<std::string> expected = {
        "0 ",
        "1 karv_set_storage_qualifier: bad type \"continuous\": " + types,
        type_usage,
        "1 karv_set_storage_qualifier: bad type \"Bogus\": " + types,
        type_usage,
        "0 ",
        "1 karv_set_active: The instance has no log of that name",
        "0 ",
        "1 karv_on_print_file: Cannot print: no file is chosen for the printout",
        "1 karv_on_mnemonic_dialog: Enter a value between 1 and 1024",
        "1 karv_on_mnemonic_dialog: Mnemonic table must have a name",
        "1 karv_on_mnemonic_dialog: bad action \"Bogus\": must be add table, import file, delete table, add entry, "
        "or delete entry",
        "Usage: karv_on_mnemonic_dialog ?-action <add table|import file|delete table|add entry|delete entry>? "
        "?-entry_mnemonic <text>? ?-entry_radix <text>? ?-entry_row <text>? ?-entry_value <text>? "
        "?-import_filename <text>? ?-table_name <text>? ?-table_width <text>?",
        "1 karv_open_file: The file " + suite_file_quote(missing) + " is not opened: ",  // then the reason
        "1 karv_open_file: Can't open file \"\"",
        "done",
    };
    ASSERT_EQ(lines.size(), expected.size()) << output;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Entry 13 is the attempt to open the missing file. Its message ends in a reason that is
        // not spelled out here, so just the beginning is compared. Inserting a line above it in
        // the list means moving this index.
        if (i == 13)
            EXPECT_EQ(lines[i].compare(0, expected[i].size(), expected[i]), 0) << lines[i];
        else
            EXPECT_EQ(lines[i], expected[i]);
    }
}

namespace {

// A shell requires the package by name from the library's folder, opens a copy of the
// example under a name outside the Basic Multilingual Plane, and meets each wrong call as
// an error that says what was expected, never an internal check.
TEST_F(KarvHeadlessShell, WrongCallsFailWithWhatWasExpected)
{
    const std::string smile = "\xF0\x9F\x98\x80\xC3\xBC";  // U+1F600 and u-umlaut, in UTF-8
    const std::string dir(folder);
    std::filesystem::copy_file(std::string(DEMO_DIR) + "/demo.lmq", dir + "/" + smile + ".lmq");
    // The example's design beside it: the window knows the design's nodes.
    std::filesystem::copy_file(std::string(DEMO_DIR) + "/demo_project.json", dir + "/demo_project.json");
    std::filesystem::copy(std::string(DEMO_DIR) + "/db", dir + "/db", std::filesystem::copy_options::recursive);
    // An ordinary file used further down as if it were a folder, in plain.txt/list.txt, to get the
    // system's "Not a directory" answer. It also serves as an import that is no session file.
    std::ofstream(dir + "/plain.txt") << "a file, no folder\n";
    // A copy whose first mnemonic pattern is wider than its table, found by the example's text.
    {
        std::ifstream in(std::string(DEMO_DIR) + "/demo.lmq", std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string pattern = "<entry name=\"IDLE\" pattern=\"0001\"/>";
        // If the example no longer holds this entry, the test stops here with a clear failure;
        // replace would otherwise be called with a position beyond the text and throw.
        ASSERT_NE(text.find(pattern), std::string::npos);
        text.replace(text.find(pattern), pattern.size(), "<entry name=\"IDLE\" pattern=\"00011\"/>");
        std::ofstream(dir + "/bad.lmq", std::ios::binary) << text;
    }
    const std::string types = "must be Continuous, Conditional, Start/Stop, Transitional, State-based, or Input port";
    // The cases run from top to bottom in one session, and several depend on what came before: the
    // first needs that no file is open yet, and the activations rely on the earlier switch of view
    // and on the file being opened again. Every listed word must occur in the answer; an empty
    // list checks the catch code alone.
    const struct {
        const char* script;
        int status;
        std::vector<std::string> words;
    } cases[] = {
        // Before a file is opened the window lists nothing.
        {"karv_show_list_view -filename [pwd]/early.txt", 1, {"Cannot create List File", "no file is open"}},
        {"karv_open_file -filename [file join [pwd] $smile.lmq]", 0, {}},
        // Another Tcl thread reaches no window: a dialog would wait there for ever.
        {"thread::send $worker {karv_on_time_units_dialog -time 1 -time_unit_index 3}", 1,
         {"karv_on_time_units_dialog: called from a thread other than the window's"}},
        {"thread::send $worker {karv_undo_view}", 1, {"karv_undo_view: called from a thread other than the window's"}},
        // A double click where the canvas has no object opens nothing, and says where.
        {"karv_on_property_dialog -x_coord 5000 -y_coord 5000", 1, {"no object at (5000, 5000)"}},
        {"karv_open_file -filename [file join [pwd] missing$smile.lmq]", 1,
         {"The file " + suite_file_quote(dir + "/missing" + smile + ".lmq") + " is not opened: "}},
        {"karv_switch_to_advanced_view -combobox_type -1", 1, {"no trigger level -1", "the trigger has 1 level"}},
        {"karv_switch_to_advanced_view -combobox_type 7", 1, {"no trigger level 7", "the trigger has 1 level"}},
        {"karv_find -direction 0 -find_string zzzz_nothing", 1, {"\"zzzz_nothing\" not found"}},
        {"karv_dlg_trigger_add_entry_dialog", 1,
         {"no mnemonic table dialog is open: call karv_on_mnemonic_dialog first"}},
        {"karv_dlg_trigger_add_table_dialog_accept", 1,
         {"no Add Table dialog is open: call karv_dlg_trigger_add_table_dialog first"}},
        {"karv_dlg_trigger_find_dialog", 1, {"no Find dialog is open: call karv_find first"}},
        {"karv_show_list_view -filename [pwd]", 1,
         {"Cannot create List File", suite_file_quote(dir, "'"), "not a regular file"}},
        {"karv_show_list_view -filename [pwd]/missing/list.txt", 1,
         {"Cannot create List File", suite_file_quote(dir + "/missing/list.txt", "'"), "No such file or directory"}},
        {"karv_show_list_view -filename [pwd]/plain.txt/list.txt", 1,
         {"Cannot create List File", suite_file_quote(dir + "/plain.txt/list.txt", "'"), "Not a directory"}},
        {"karv_set_storage_qualifier -type continuous", 1, {"bad type \"continuous\": " + types}},
        {"karv_set_storage_qualifier -type C", 1, {"ambiguous type \"C\": " + types}},
        {"karv_on_mnemonic_dialog -action bogus", 1,
         {"bad action \"bogus\": must be add table, import file, delete table, add entry, or delete entry"}},
        // An import the file stops fails at once, with the file and the reason.
        {"karv_on_mnemonic_dialog -action {import file} -import_filename [pwd]", 1,
         {"Cannot find Lumascope File " + suite_file_quote(dir), "not a regular file"}},
        {"karv_on_mnemonic_dialog -action {import file} -import_filename [pwd]/missing.lmq", 1,
         {"Cannot find Lumascope File " + suite_file_quote(dir + "/missing.lmq"), "No such file or directory"}},
        {"karv_on_mnemonic_dialog -action {import file} -import_filename [pwd]/missing/x.lmq", 1,
         {"Cannot find Lumascope File " + suite_file_quote(dir + "/missing/x.lmq"), "No such file or directory"}},
        {"karv_on_mnemonic_dialog -action {import file} -import_filename [pwd]/plain.txt", 1,
         {"Invalid Lumascope File \"plain.txt\"\nthe text part, line 1"}},
        {"karv_on_mnemonic_dialog -action {import file} -import_filename [pwd]/bad.lmq", 1,
         {"Invalid Lumascope File \"bad.lmq\"\nthe text part, line 8, column ", "\"IDLE\""}},
        // A value the dialog refuses fails with the dialog's text; a word that is no number
        // is refused before the dialog opens.
        {"karv_on_time_units_dialog -time -5 -time_unit_index 3", 1, {"Enter a value between 0 and "}},
        {"karv_on_time_units_dialog -time abc -time_unit_index 3", 1,
         {"option \"-time\" expects a number but got \"abc\""}},
        {"karv_on_insert_time_bar_dialog -time 1 -time_unit_index x -sample_number 1", 1,
         {"option \"-time_unit_index\" expects an integer but got \"x\""}},
        {"karv_on_time_units_dialog -time 0 -time_unit_index 3", 0, {}},
        {"karv_on_insert_time_bar_dialog -time 1 -time_unit_index 3 -sample_number 1", 1,
         {"Set a sample period greater than 0 in Time Units before inserting a time bar at a time."}},
        // An activation the window's question stopped names the question and the answer,
        // not the reason an earlier activation was refused.
        {"karv_set_active -signal_set_name no_such_set", 1, {"The instance has no signal set of that name"}},
        {"karv_switch_to_advanced_view -combobox_type 0", 0, {}},
        // Choosing what is shown changes nothing and asks nothing; leaving the log out is a
        // change the question guards.
        {"karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1 -log_name log_1", 0, {}},
        {"karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1", 1,
         {"cannot be undone", "Do you still want to continue?", "(268067) was answered No"}},
        // Undoing leaves the instance changed; the file opened again activates.
        {"karv_undo_view", 0, {}},
        {"karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1", 1,
         {"(268067) was answered No"}},
        {"karv_open_file -filename [file join [pwd] $smile.lmq]", 0, {}},
        {"karv_set_active -signal_set_name signal_set_1 -trigger_name trigger_1 -log_name log_1", 0, {}},
        // A node the design lacks is named, the file spelled either way; a file not open is named.
        {"karv_add_node -filename [file join [pwd] $smile.lmq] -nodename no_such_node_zz", 1,
         {"no node \"no_such_node_zz\""}},
        {"karv_add_node -filename ./$smile.lmq -nodename no_such_node_zz", 1, {"no node \"no_such_node_zz\""}},
        {"karv_add_node -filename other$smile.lmq -nodename timer|tick", 1,
         {"no open session is the file \"other", "nothing was added; the sessions open are"}},
        {"karv_test_advanced_menu_actions -action propertes", 1,
         {"bad action \"propertes\": must be arrange all objects, detach, insert, remove, append, move up, "
          "move down, expand, collapse, or properties"}},
        {"karv_set_storage_qualifier -h", 0,
         {"-type <Continuous|Conditional|Start/Stop|Transitional|State-based|Input port>"}},
    };
    {
        // The worker thread has an interpreter of its own, so it gets the search path and the
        // package separately before commands are sent to it. The file name is written as escaped
        // bytes and converted by Tcl, which keeps the script plain ASCII and independent of the
        // encoding the shell uses to read it.
        std::ofstream script(dir + "/wrong.tcl");
        script << "lappend auto_path {" << std::filesystem::path(path).parent_path().string() << "}\n"
               << "puts [package require ::morvane::karv]\n"
               << "puts [llength [info commands ::karv_*]]\n"
               << "package require Thread\n"
               << "set worker [thread::create]\n"
               << "thread::send $worker [list set auto_path $auto_path]\n"
               << "thread::send $worker {package require ::morvane::karv}\n"
               << "set smile [encoding convertfrom utf-8 \"\\xf0\\x9f\\x98\\x80\\xc3\\xbc\"]\n"
               << "proc try {script} { puts \"[catch {uplevel #0 $script} message] $message\\n@@\" }\n";
        for (const auto& c : cases)
            script << "try {" << c.script << "}\n";
    }
    int status = 0;
    // The UTF-8 locale makes Tcl write file names and output in UTF-8, so that the names it opens
    // and the messages it prints match the bytes held in smile.
    const std::string output = run_headless_shell(folder, "wrong.tcl", &status, "LC_ALL=C.UTF-8");
    EXPECT_EQ(status, 0) << output;
    // These seven characters are the version and the command count printed before the first try.
    // Checking them first makes the offset 7 in the next step right.
    ASSERT_EQ(output.compare(0, 7, "1.0\n36\n"), 0) << output;
    const std::vector<std::string> answers = tried_answers(output, 7);
    ASSERT_EQ(answers.size(), std::size(cases)) << output;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(cases[i].script);
        // The catch code and the space after it are the first two characters, so "1 " stands for
        // an error and "0 " for success.
        EXPECT_EQ(answers[i].substr(0, 2), std::to_string(cases[i].status) + " ") << answers[i];
        for (const std::string& word : cases[i].words)
            EXPECT_NE(answers[i].find(word), std::string::npos) << word << "\n" << answers[i];
        // An internal check quotes its condition, as in "frame != NULL" from the test without a
        // main window. Such text in an answer would mean that a wrong call got past the checks
        // meant for the user.
        EXPECT_EQ(answers[i].find("!= NULL"), std::string::npos) << answers[i];
    }
}

// An index outside the list its dialog offers is refused with the indices and what each
// stands for, and neither the view nor the list file changes; the first and last index
// are taken.
TEST_F(KarvHeadlessShell, AnIndexOutsideItsDialogsListIsRefusedAndChangesNothing)
{
    // The refusal text up to the rejected value. A row adds the value in quotes, so index 6 ends
    // in: but got "6".
    const std::string units = "option \"-time_unit_index\" expects an index from 0 to 5 (0 s, 1 ms, 2 us, 3 ns, 4 ps, "
                              "5 MHz) but got ";
    const std::string radixes =
        "option \"-entry_radix\" expects an index from 0 to 8 (0 Hexadecimal, 1 Unsigned Decimal, 2 Signed Decimal in "
        "Two's Complement, 3 Signed Decimal in Sign Magnitude, 4 IEEE754 Single (32-bit), 5 IEEE754 Double (64-bit), "
        "6 Octal, 7 Binary, 8 8-bit ASCII) but got ";
    // The rows try the first index beyond each end of a list as well as the first and last valid
    // one. The rows that call a follow-up command without its opener expect the index text, not
    // the complaint about a missing dialog, so the option is examined first.
    const struct {
        std::string script;
        int status;
        std::string message;  // after "<command>: "
        bool changes_list;
    } cases[] = {
        {"karv_on_time_units_dialog -time 20 -time_unit_index 6", 1, units + "\"6\"", false},
        {"karv_on_time_units_dialog -time 20 -time_unit_index 99", 1, units + "\"99\"", false},
        {"karv_on_time_units_dialog -time 20 -time_unit_index -1", 1, units + "\"-1\"", false},
        {"karv_on_time_units_dialog -time 20 -time_unit_index 5", 0, "", true},
        {"karv_on_time_units_dialog -time 20 -time_unit_index 0", 0, "", true},
        {"karv_dlg_trigger_time_units_dialog -time 20 -time_unit_index 6", 1, units + "\"6\"", false},
        {"karv_on_insert_time_bar_dialog -time 1 -time_unit_index 6", 1, units + "\"6\"", false},
        {"karv_on_insert_time_bar_dialog -time 1 -time_unit_index 0", 0, "", false},
        {"karv_dlg_trigger_insert_time_bar_dialog -time 1 -time_unit_index -1", 1, units + "\"-1\"", false},
        {"karv_on_mnemonic_dialog -action {add entry} -entry_value 2 -entry_radix 9 -entry_mnemonic A", 1,
         radixes + "\"9\"", false},
        {"karv_on_mnemonic_dialog -action {add entry} -entry_value 2 -entry_radix -1 -entry_mnemonic A", 1,
         radixes + "\"-1\"", false},
        // The last radix reaches the dialog, which finds "1" in 8-bit ASCII too wide for the table.
        {"karv_on_mnemonic_dialog -action {add entry} -entry_value 1 -entry_radix 8 -entry_mnemonic A", 1,
         "Value exceeds 4 bit(s) long when converted to binary", false},
        {"karv_on_mnemonic_dialog -action {add entry} -entry_value 2 -entry_radix 0 -entry_mnemonic A", 0, "", true},
        {"karv_dlg_trigger_add_entry_dialog -entry_radix 9", 1, radixes + "\"9\"", false},
        {"karv_dlg_trigger_add_entry_dialog_accept -entry_radix -1", 1, radixes + "\"-1\"", false},
    };
    std::vector<std::string> scripts;
    for (const auto& c : cases)
        scripts.push_back(c.script);
    const std::vector<std::string> answers = tried_on_example(scripts);
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.script);
        // The command's name is the script up to its first space, and an error message begins with
        // it. For the first row the whole answer is "1 karv_on_time_units_dialog: option ..." and
        // then a line "0". A successful call has an empty message, which leaves "0 " on the first
        // line.
        const std::string command = c.script.substr(0, c.script.find(' '));
        const std::string message = c.status == 0 ? "" : command + ": " + c.message;
        EXPECT_EQ(answers[i], std::to_string(c.status) + " " + message + "\n" + (c.changes_list ? "1" : "0"));
    }
}

// From a plain shell, as a new user tries them: an option left out is the dialog's own
// field, and a call answering an error leaves the list file as it was.
TEST_F(KarvHeadlessShell, OptionsLeftOutAreTheDialogsFieldsAndARefusedCallChangesNothing)
{
    // The answers are given whole, because some errors name two commands: the one called and the
    // follow-up it ran, which refused the value. The order matters here too: the table is said to
    // have 5 entries after the second row has added one. The time 0.000000000125 is a valid number
    // but has 14 characters where the field holds 10.
    const struct {
        std::string script;
        std::string answer;  // after the catch code
        bool changes_list;
    } cases[] = {
        {"karv_on_insert_time_bar_dialog -sample_number 100", "0 ", false},
        {"karv_on_mnemonic_dialog -action {add entry} -entry_value F -entry_mnemonic X", "0 ", false},
        {"karv_on_mnemonic_dialog -action {delete entry} -entry_row 99",
         "1 karv_on_mnemonic_dialog: karv_dlg_trigger_delete_entry: no entry row 99: table \"state_table\" has 5 "
         "entries (rows 0 to 4)",
         false},
        {"karv_on_time_units_dialog -time 0.000000000125 -time_unit_index 0",
         "1 karv_on_time_units_dialog: karv_dlg_trigger_time_units_dialog: option \"-time\" expects at most 10 "
         "characters, all its field holds, but got \"0.000000000125\" (14 characters)",
         false},
        {"karv_on_time_units_dialog -time 25", "0 ", true},
        {"karv_on_mnemonic_dialog -action {delete entry} -entry_row 0", "0 ", true},
    };
    std::vector<std::string> scripts;
    for (const auto& c : cases)
        scripts.push_back(c.script);
    const std::vector<std::string> answers = tried_on_example(scripts);
    ASSERT_EQ(answers.size(), std::size(cases));
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(cases[i].script);
        EXPECT_EQ(answers[i], cases[i].answer + "\n" + (cases[i].changes_list ? "1" : "0"));
    }
}

} // namespace

namespace {

// Two interpreters share the one window. When the one that loaded the package first is
// deleted, the dialog openers of the other keep working: their chains run their follow-ups.
TEST_F(KarvHeadlessShell, DialogOpenersOutliveTheInterpreterThatLoadedThePackageFirst)
{
    const std::string dir(folder);
    std::filesystem::copy_file(std::string(DEMO_DIR) + "/demo.lmq", dir + "/demo.lmq");
    {
        std::ofstream script(dir + "/two.tcl");
        // The scripts for the first interpreter are built with list, which fills in the library
        // path on the parent's side and quotes it as one word; the variable library does not exist
        // in the child. The session is opened there as well, so the second interpreter works on a
        // file it did not open itself.
        script << "set library {" << path << "}\n"
               << "interp create first\n"
               << "first eval [list load $library Karv]\n"
               << "first eval [list karv_open_file -filename [file join [pwd] demo.lmq]]\n"
               << "load $library Karv\n"
               << "interp delete first\n"
               << "puts \"[catch {karv_on_mnemonic_dialog -action {add table} -table_name t -table_width 8} m] $m\"\n"
               << "puts \"[catch {karv_on_time_units_dialog -time -5 -time_unit_index 3} m] $m\"\n"
               << "puts done\n";
    }
    int status = 0;
    const std::string output = run_headless_shell(folder, "two.tcl", &status);
    EXPECT_EQ(status, 0) << output;
    std::istringstream lines(output);
    // A line the shell did not print leaves its string empty, and the comparison below then fails
    // with the whole output shown.
    std::string added, refused, done;
    std::getline(lines, added);
    std::getline(lines, refused);
    std::getline(lines, done);
    // Each chain ran its follow-ups: the refusal is the dialog's own text.
    EXPECT_EQ(added, "0 ") << output;
    // Just the beginning is compared, because the upper limit that follows in the dialog's text is
    // not the point here. The name in front is that of the opener, although the refusal comes from
    // the dialog it opened.
    EXPECT_EQ(refused.rfind("1 karv_on_time_units_dialog: Enter a value between 0 and ", 0), 0u) << output;
    EXPECT_EQ(done, "done") << output;
}

} // namespace
