// A test program's temporary folder (program_temp_folder.cpp) takes what it writes and its
// runtime folder when no session gives one, and is gone however the program ends.
#include "drop_override.h"
#include "suite_temp.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char* const CHILD_VARIABLE = "SUITE_TEMP_FOLDER_CHILD";

// Started by the test below as a program of its own: writes a file into its temporary folder
// and a program into its folder for programs, has Qt make its runtime folder, says where, and
// ends as the variable asks.
TEST(ProgramTempFolderChild, WritesAndEnds)
{
    const char* how = std::getenv(CHILD_VARIABLE);
    if (how == nullptr)
        GTEST_SKIP() << "started by ProgramTempFolder.IsGoneHoweverTheProgramEnds";
    const std::string file = suite_temp_dir() + "/written.txt";
    std::ofstream(file) << "written";
    const std::string runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    const std::string program = suite_run_dir() + "/tool";
    std::ofstream(program) << "#!/bin/sh\n";
    ::chmod(program.c_str(), 0755);
    std::printf("file %s\nruntime %s\nprogram %s\n", file.c_str(), runtime.c_str(), program.c_str());
    std::fflush(stdout);
    const std::string mode = how;
    if (mode == "fail")
        ADD_FAILURE() << "failing as asked";
    else if (mode == "abort")
        std::abort();
    else if (mode == "kill")
        std::raise(SIGKILL);
}

// What the child said after "key ".
std::string said(const std::string& output, const std::string& key)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + " ", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

TEST(ProgramTempFolder, IsGoneHoweverTheProgramEnds)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    struct CASE {
        const char* how;
        int status; // as a shell gives it: the exit code, or 128 and the signal
    };
    for (const CASE& c : {CASE{"pass", 0}, CASE{"fail", 1}, CASE{"abort", 128 + SIGABRT}, CASE{"kill", 128 + SIGKILL}}) {
        SCOPED_TRACE(c.how);
        std::string scratch = suite_temp_dir() + "/scratch.XXXXXX";
        ASSERT_NE(mkdtemp(scratch.data()), nullptr);
        // As a runner starts a test program: no session's runtime folder, no folder inherited.
        const std::string command = "env -u SUITE_TEST_PROGRAM_TMPDIR -u XDG_RUNTIME_DIR TMPDIR='" + scratch + "' " +
                                    CHILD_VARIABLE + "=" + c.how + " '" + self +
                                    "' --gtest_filter=ProgramTempFolderChild.WritesAndEnds 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        // Read to the end: the folder's keeper holds the output until the folder is gone.
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        const int status = pclose(pipe);
        EXPECT_EQ(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status), c.status) << output;

        // It wrote into a folder of its own below the TMPDIR it was given, its runtime folder too.
        for (const char* key : {"file", "runtime"})
            EXPECT_EQ(said(output, key).rfind(scratch + "/suite-test.", 0), 0u) << key << " in:\n" << output;
        // Its folder for programs, in the build tree, went with it.
        const std::filesystem::path program = said(output, "program");
        EXPECT_TRUE(program.is_absolute() && program.string().rfind(scratch, 0) != 0)
            << "not below the build tree:\n" << output;
        EXPECT_FALSE(std::filesystem::exists(program.parent_path())) << "left by a program that ended by " << c.how;
        std::string left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch))
            left += entry.path().string() + "\n";
        EXPECT_EQ(left, "") << "left by a program that ended by " << c.how;
        std::filesystem::remove_all(scratch);
    }
}
// What a command prints (standard error with it), and its status as a shell gives it.
std::pair<std::string, int> run(const std::string& command)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return {"popen failed", -1};
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int status = pclose(pipe);
    return {output, WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status)};
}

// A test program, or the starter of its virtual display, that cannot make its files' folder
// below TMPDIR fails before anything runs, naming TMPDIR and why, where it used to go on with
// the user's home.
TEST(ProgramTempFolder, FailsAtOnceWithoutItsFolder)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string scratch = suite_temp_dir() + "/scratch.XXXXXX";
    ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    const std::string file = scratch + "/a-file";
    std::ofstream(file) << "";
    const std::string shut = scratch + "/read-only";
    ASSERT_EQ(mkdir(shut.c_str(), 0555), 0);
    // The home the program is given, where it would write (Qt's settings) had it gone on.
    const std::string home = scratch + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);

    struct CASE {
        const char* name;
        std::string tmpdir;
        int error;
        bool bound_by_modes; // started where root too meets the folders' modes
    };
    const CASE cases[] = {
        {"a missing folder", scratch + "/missing", ENOENT, false},
        {"a file", file, ENOTDIR, false},
        {"a folder it may not write into", shut, EACCES, true},
    };
    struct PROGRAM {
        std::string path, arguments;
    };
    const PROGRAM programs[] = {
        {self, "--gtest_filter=ProgramTempFolderChild.WritesAndEnds"},
        {SUITE_WITH_XVFB, "true"},
    };
    std::string skipped;
    for (const CASE& c : cases) {
        for (const PROGRAM& program : programs) {
            SCOPED_TRACE(std::string(c.name) + ": " + program.path);
            const std::string command = "env -u SUITE_TEST_PROGRAM_TMPDIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME "
                                        "-u XDG_CACHE_HOME " +
                                        std::string(CHILD_VARIABLE) + "=pass HOME='" + home + "' TMPDIR='" +
                                        c.tmpdir + "' '" + program.path + "' " + program.arguments;
            std::pair<std::string, int> ran;
            if (c.bound_by_modes) {
                // The program runs as the user running the test, without root's override. Root
                // in another user's checkout may not reach it so: the row is left out then.
                std::string why;
                DROP_OVERRIDE::in_own_thread([&](const DROP_OVERRIDE& drop) {
                    if (!drop.reaches_programs())
                        why = "a program started from the test cannot be made to give up root's permission override";
                    else if (!drop.reaches(program.path))
                        why = "without root's permission override the program cannot be reached (a folder on the "
                              "way is closed to root as a user)";
                    else
                        ran = run(command);
                });
                if (!why.empty()) {
                    skipped += std::string("\n") + c.name + ", " + program.path + ": running as root, and " + why;
                    continue;
                }
            } else {
                ran = run(command);
            }
            const auto& [output, status] = ran;
            EXPECT_EQ(status, 1) << output;
            EXPECT_NE(output.find("TMPDIR (" + c.tmpdir + "): " + std::strerror(c.error)), std::string::npos)
                << output;
            EXPECT_EQ(output.find("[ RUN"), std::string::npos) << "a test ran:\n" << output;
            std::string written;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
                written += entry.path().string() + "\n";
            EXPECT_EQ(written, "") << "written into the home it was given";
        }
    }
    std::filesystem::remove_all(scratch);
    if (!skipped.empty())
        GTEST_SKIP() << "rows left out:" << skipped;
}
// The capabilities, as /proc/self/status gives them, of a program this thread starts, and a
// line saying whether it may write into FOLDER.
std::string started_program_sees(const std::string& folder)
{
    return run("grep -E '^Cap(Eff|Bnd)' /proc/self/status; touch '" + folder + "/f' && echo wrote; rm -f '" + folder +
               "/f'")
        .first;
}

// Giving up the override, on this thread or one of its own, keeps the programs it starts to the
// folders' modes while it lasts, and leaves the thread's as it was afterwards: later cases of a
// program keep root's powers.
TEST(DropOverride, HoldsForProgramsWhileItLastsAndLeavesTheThreadAsItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "root's override: running as a user";
    std::string shut = suite_temp_dir() + "/shut.XXXXXX";
    ASSERT_NE(mkdtemp(shut.data()), nullptr);
    ASSERT_EQ(::chmod(shut.c_str(), 0555), 0);
    const std::string before = started_program_sees(shut);
    ASSERT_NE(before.find("wrote"), std::string::npos) << before;
    std::string during;
    bool reaches = false;
    {
        const DROP_OVERRIDE drop;
        reaches = drop.reaches_programs();
        during = started_program_sees(shut);
    }
    EXPECT_EQ(started_program_sees(shut), before) << "after giving it up on this thread";
    DROP_OVERRIDE::in_own_thread([&](const DROP_OVERRIDE&) {
        EXPECT_EQ(started_program_sees(shut), during) << "in a thread of its own";
    });
    EXPECT_EQ(started_program_sees(shut), before) << "after a thread of its own gave it up";
    std::filesystem::remove_all(shut);
    if (!reaches)
        GTEST_SKIP() << "programs started from the test cannot be made to give up root's override";
    EXPECT_EQ(during.find("wrote"), std::string::npos) << "a program wrote into a read-only folder:\n" << during;
}
} // namespace
