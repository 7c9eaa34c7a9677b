// A program killed while it exports over an earlier export, or saves over an earlier
// session, leaves the earlier file or the new one whole, and the file opens.
#include "wend_data_manager.h"
#include "wend_data_session.h"
#include "write_rule_cases.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

// Both tests hand one routine a mode, a file extension and a check that the result opens. The
// routine first lets a separate program finish undisturbed, which gives it reference bytes and a
// duration. It then starts the program twenty times over a planted earlier file, kills it at a
// moment drawn from that duration, and compares the target with both sets of bytes. A last full
// run must leave just the reference and the target in the folder.
extern char** environ;

namespace {

// Gives -1 when the spawn fails, which the callers' check for a pid above 0 turns into a test
// failure. The caller must reap the child with waitpid.
pid_t start(const std::string& mode, const std::string& target)
{
    std::string program = WRITE_ONCE_PATH;
    std::vector<char*> argv{&program[0], const_cast<char*>(mode.c_str()), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void kill_at_random_moments(const std::string& mode, const std::string& extension,
                            const std::function<bool(const std::string&)>& opens)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string reference_path = folder + "/reference" + extension;
    const auto begin = std::chrono::steady_clock::now();
    const pid_t whole = start(mode, reference_path);
    ASSERT_GT(whole, 0);
    int status = 0;
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The time includes process start and exit, so for a 2 s run the kills fall anywhere from 0 up
    // to 2 s, also before writing begins.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const std::string reference = write_rule::read_bytes(reference_path);
    ASSERT_TRUE(opens(reference_path));

    const std::string earlier = write_rule::earlier_bytes();
    const std::string target = folder + "/target" + extension;
    std::mt19937 random(7600);
    std::uniform_real_distribution<double> moment(0.0, seconds);
    int old_seen = 0, new_seen = 0;
    for (int run = 0; run < 20; ++run) {
        // Putting the earlier bytes back each time lets an unchanged target mean that this run
        // replaced nothing.
        write_rule::write_bytes(target, earlier);
        const double at = moment(random);
        SCOPED_TRACE("killed after " + std::to_string(at) + " s of " + std::to_string(seconds));
        const pid_t child = start(mode, target);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::duration<double>(at));
        ::kill(child, SIGKILL);
        // A child that ended before the kill keeps its pid until this wait, so the signal cannot
        // reach another process. Its status is not checked, since finishing early is also valid.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = write_rule::read_bytes(target);
        if (now == earlier) {
            ++old_seen;
        } else {
            ++new_seen;
            EXPECT_EQ(now.size(), reference.size()) << "neither the earlier file nor the new one whole";
            // Comparing inside EXPECT_TRUE keeps the bytes of a large file out of the failure
            // message.
            EXPECT_TRUE(now == reference) << "neither the earlier file nor the new one whole";
            EXPECT_TRUE(opens(target));
        }
    }
    std::cout << "[ note ] " << mode << ": " << old_seen << " runs left the earlier file, " << new_seen
              << " the new one (whole run " << seconds << " s)\n";
    // The next write that ends removes what the killed ones left beside the target.
    const pid_t last = start(mode, target);
    ASSERT_GT(last, 0);
    ASSERT_EQ(waitpid(last, &status, 0), last);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(write_rule::names_in(folder),
              (std::set<std::string>{"reference" + extension, "target" + extension}));
}

TEST(KillDuringWrite, AnExportOverAnEarlierExport)
{
    kill_at_random_moments("export", ".vcd", [](const std::string& path) {
        const std::string text = write_rule::read_bytes(path);
        // The header opens with the note on reading its time units, then the timescale.
        const std::size_t scale = text.find("\n$timescale");
        // Searching onward from the timescale also requires the header's end to come after it.
        return text.compare(0, 9, "$comment ") == 0 && scale != std::string::npos &&
               text.find("$enddefinitions", scale) != std::string::npos;
    });
}

TEST(KillDuringWrite, ASaveOverAnEarlierSession)
{
    kill_at_random_moments("save", ".lmq", [](const std::string& path) {
        WEND_DATA_SESSION* session = WEND_DATA_MANAGER::get_data_repository_manager()->open_session(path.c_str());
        // The program saves a session with exactly one instance; the count is read before the
        // session is closed.
        const bool opened = session != nullptr && session->get_num_instances() == 1;
        if (session != nullptr)
            WEND_DATA_MANAGER::get_data_repository_manager()->close_session(session);
        return opened;
    });
}

}  // namespace
