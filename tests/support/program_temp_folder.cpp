// Linked into every test program (suite_add_gtest): a temporary folder and a home of the
// program's own below TMPDIR, made before main and removed with all it holds when the program
// ends, however it ends (a failed test, an abort, a crash, a signal, a timeout's kill).
#include "suite_temp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The write end of the keeper's pipe (below), -1 without a keeper.
int keeper_pipe = -1;

// The folder's keeper: a process of its own, so that it outlives the program whatever ends
// it, and not the program's child, so that a timeout that ends the program's children spares
// it. It waits for the end of a pipe only the program (and children it forks without exec)
// holds, then removes the folder, and the folders the program named to it on the pipe, one a
// line. It keeps the program's standard output and error open until then, so that whoever
// reads them to their end (CTest) finds the folders gone.
void keep_folder(const std::string& path)
{
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (fork() == 0) {
            close(pipe_ends[1]);
            close(STDIN_FILENO);
            // Not in the program's process group: a signal to the group leaves it be.
            setsid();
            std::string named;
            char buffer[512];
            for (;;) {
                const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
                if (n > 0)
                    named.append(buffer, static_cast<size_t>(n));
                else if (n == 0 || errno != EINTR)
                    break;
            }
            std::error_code error;
            std::filesystem::remove_all(path, error);
            for (size_t at = 0, end; (end = named.find('\n', at)) != std::string::npos; at = end + 1)
                std::filesystem::remove_all(named.substr(at, end - at), error);
            _exit(0);
        }
        _exit(0);
    }
    close(pipe_ends[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
        // Open, unused but for the folders named later, until the program ends.
        keeper_pipe = pipe_ends[1];
    } else {
        close(pipe_ends[1]);
    }
}

// The folder of suite_run_dir, once made, and the process that made it.
std::mutex run_dir_lock;
std::string run_dir;
pid_t run_dir_owner = 0;

// A test program that went on without its folder would write into the user's home: it ends
// before any test runs, naming the folder and why.
[[noreturn]] void cannot_make(const std::string& what, int error)
{
    std::fprintf(stderr, "%s: cannot make %s: %s\n", program_invocation_short_name, what.c_str(), std::strerror(error));
    _exit(1);
}

class PROGRAM_TEMP_FOLDER {
public:
    PROGRAM_TEMP_FOLDER()
    {
        // A death test's child keeps to its parent's folder.
        if (const char* inherited = std::getenv(OWNER_VARIABLE); inherited != nullptr && *inherited != '\0') {
            return;
        }
        std::string pattern = suite_temp_dir() + "/suite-test.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            const int error = errno;
            cannot_make("a folder of its own in TMPDIR (" + suite_temp_dir() + ")", error);
        }
        m_path = pattern;
        m_owner = getpid();
        keep_folder(m_path);
        setenv(OWNER_VARIABLE, pattern.c_str(), 1);
        setenv("TMPDIR", pattern.c_str(), 1);
        setenv("TEST_TMPDIR", pattern.c_str(), 1);
        // Without a session's runtime folder Qt makes one below TMPDIR, and says so: one of
        // the program's own instead.
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime == nullptr || *runtime == '\0') {
            const std::string own = pattern + "/runtime";
            if (mkdir(own.c_str(), 0700) != 0) {
                const int error = errno;
                cannot_make("its runtime folder in " + pattern, error);
            }
            setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
        }
        // Qt keeps a file dialog's history and the settings in the home (or the XDG folders),
        // however the program is started: the user's must stay as it was.
        const std::string home = pattern + "/home";
        if (mkdir(home.c_str(), 0700) != 0) {
            const int error = errno;
            cannot_make("its home in " + pattern, error);
        }
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    }

    // A program that ends by returning from main finds its folder gone at once.
    ~PROGRAM_TEMP_FOLDER()
    {
        std::error_code ignored;
        if (!m_path.empty() && getpid() == m_owner) {
            std::filesystem::remove_all(m_path, ignored);
        }
        if (!run_dir.empty() && getpid() == run_dir_owner) {
            std::filesystem::remove_all(run_dir, ignored);
        }
    }

private:
    std::string m_path;
    pid_t m_owner = 0;
    static constexpr const char* OWNER_VARIABLE = "SUITE_TEST_PROGRAM_TMPDIR";
};
const PROGRAM_TEMP_FOLDER program_temp_folder;
}

std::string suite_run_dir()
{
    const std::lock_guard<std::mutex> hold(run_dir_lock);
    if (run_dir.empty() || getpid() != run_dir_owner) {
        std::string pattern = std::string(SUITE_RUN_BASE) + "/suite-run.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            const int error = errno;
            cannot_make("a folder for the programs its tests run in " SUITE_RUN_BASE, error);
        }
        run_dir = pattern;
        run_dir_owner = getpid();
        const std::string line = pattern + "\n";
        if (keeper_pipe >= 0) {
            // (One the keeper was not told of still goes at the end of main.)
            [[maybe_unused]] const ssize_t told = write(keeper_pipe, line.data(), line.size());
        }
    }
    return run_dir;
}
