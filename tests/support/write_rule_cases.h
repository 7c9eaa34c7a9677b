// The cases every writer of a file the user names goes through: a full disk (a file-size
// limit at half the output), a sync that fails, a read-only folder, a read-only file (refused
// for root too), links to a file and to a missing file, names with blanks and non-ASCII
// letters, and the temporary a killed write left. After each, the earlier file is there byte
// for byte or the new one whole, a failure's message names the file (quoted as every refusal
// quotes a value) and the system's reason, and no file but the target's is left in the folder.
#pragma once

#include "drop_override.h"
#include "fio_replacing_file.h"
#include "suite_refusal_quote.h"

#include <gtest/gtest.h>

#include <iostream>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace write_rule {

// Writes the file target as the user would; answers whether it says it succeeded, and in
// message what the user is told (on failure).
using WRITER = std::function<bool(const std::string& target, std::string* message)>;
// True for the bytes of a whole new file; by default they equal a first clean write's.
using WHOLE = std::function<bool(const std::string& bytes)>;

inline std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

inline std::string make_folder(const std::string& parent, const std::string& name)
{
    const std::string folder = parent + "/" + name;
    ::mkdir(folder.c_str(), 0755);
    return folder;
}

// The earlier file at each target: 7,000 bytes no writer makes.
inline std::string earlier_bytes()
{
    std::string text;
    while (text.size() < 7000)
        text += "an earlier file, kept whole\n";
    text.resize(7000);
    return text;
}

// True while the case whose sync fails runs; a writer that runs a program preloads
// SUITE_FAILING_SYNC_LIBRARY into it then.
inline bool& sync_failing()
{
    static bool failing = false;
    return failing;
}

inline int failing_sync(int)
{
    errno = ENOSPC;
    return -1;
}

struct CASE {
    const char* name;
    // What the user is told names this reason; empty when the write succeeds.
    std::string reason;
};

// Runs every case against writer in fresh folders under root; extension names the file kind.
// A writer that names its file itself (from an identifier) meets the odd names as folders.
// PROGRAM: the program the writer starts, if it starts one.
inline void run_cases(const std::string& root, const std::string& extension, const WRITER& writer,
                      WHOLE whole = nullptr, bool odd_names_as_folders = false, const std::string& program = {})
{
    const std::string clean = make_folder(root, "clean");
    std::string message;
    ASSERT_TRUE(writer(clean + "/out" + extension, &message)) << message;
    const std::string reference = read_bytes(clean + "/out" + extension);
    ASSERT_FALSE(reference.empty());
    if (!whole)
        whole = [reference](const std::string& bytes) { return bytes == reference; };
    const std::string earlier = earlier_bytes();

    const CASE cases[] = {
        {"full disk", std::strerror(EFBIG)},   {"failed sync", std::strerror(ENOSPC)},
        {"read-only folder", std::strerror(EACCES)}, {"read-only file", std::strerror(EACCES)},
        {"link to a file", ""},           {"link to a missing file", ""},
        {"blanks in the name", ""},       {"non-ASCII name", ""},
        {"temporary of a killed write", ""},
    };
    int index = 0;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        std::string odd;
        if (std::strcmp(c.name, "blanks in the name") == 0)
            odd = "my export file";
        if (std::strcmp(c.name, "non-ASCII name") == 0)
            odd = "M\xC3\xBCller \xE6\xB3\xA2\xE5\xBD\xA2";
        const std::string number = "case" + std::to_string(index++);
        const std::string folder = make_folder(root, odd_names_as_folders && !odd.empty() ? number + " " + odd : number);
        const std::string name = (odd.empty() || odd_names_as_folders ? std::string("out") : odd) + extension;
        const std::string target = folder + "/" + name;
        std::string named = target;  // the file that is replaced
        if (std::strcmp(c.name, "link to a file") == 0 || std::strcmp(c.name, "link to a missing file") == 0) {
            const std::string sub = make_folder(folder, "real");
            named = sub + "/named" + extension;
            ASSERT_EQ(::symlink(("real/named" + extension).c_str(), target.c_str()), 0);
        }
        const bool missing = std::strcmp(c.name, "link to a missing file") == 0;
        if (!missing)
            write_bytes(named, earlier);
        const std::set<std::string> before = names_in(folder);
        // Named as the writer names its temporaries; nobody holds it any more.
        const std::string leftover = folder + "/." + name + ".0123456789ab.part";
        if (std::strcmp(c.name, "temporary of a killed write") == 0)
            write_bytes(leftover, earlier.substr(0, 100));
        // Mode 444: what the user may not change, for root as for anyone.
        const bool read_only_file = std::strcmp(c.name, "read-only file") == 0;
        if (read_only_file)
            ::chmod(named.c_str(), 0444);

        bool ok = false;
        message.clear();
        bool ran = true;
        std::string skipped_for;
        if (std::strcmp(c.name, "full disk") == 0) {
            rlimit old{};
            ::getrlimit(RLIMIT_FSIZE, &old);
            rlimit half = old;
            half.rlim_cur = reference.size() / 2;
            auto previous = std::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &half);
            ok = writer(target, &message);
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, previous);
        } else if (std::strcmp(c.name, "failed sync") == 0) {
            fio_set_sync_hook(failing_sync);
            sync_failing() = true;
            ok = writer(target, &message);
            sync_failing() = false;
            fio_set_sync_hook(nullptr);
        } else if (std::strcmp(c.name, "read-only folder") == 0) {
            ::chmod(folder.c_str(), 0555);
            {
                // On this thread, where a writer's widgets live, for the write alone.
                DROP_OVERRIDE drop;
                if (!drop.meaningful())
                    ran = false;
                else if (!program.empty() && !drop.reaches(program))
                    skipped_for = "running as root, and without its override root cannot start " + program +
                                  " (a folder on its way is closed to it)";
                else
                    ok = writer(target, &message);
            }
            ::chmod(folder.c_str(), 0755);
            if (!ran) {
                std::cout << "[ note ] read-only folder case skipped: running as root and the thread cannot "
                             "give up its permission override\n";
                continue;
            }
            if (!skipped_for.empty()) {
                std::cout << "[ note ] read-only folder case skipped: " << skipped_for << "\n";
                continue;
            }
        } else {
            ok = writer(target, &message);
        }
        struct stat mode {};
        ::stat(named.c_str(), &mode);
        if (read_only_file) {
            EXPECT_EQ(mode.st_mode & 0777, 0444u) << "the file's protection was lost";
            ::chmod(named.c_str(), 0644);
        }

        const std::string now = read_bytes(named);
        if (!c.reason.empty()) {
            EXPECT_FALSE(ok) << "a failure reported as success";
            EXPECT_EQ(now, earlier) << "the earlier file was changed";
            EXPECT_NE(message.find(c.reason), std::string::npos) << "message: " << message;
            EXPECT_TRUE(suite_names_file(message, target)) << "the file is not named: " << message;
        } else {
            EXPECT_TRUE(ok) << message;
            EXPECT_TRUE(whole(now)) << "the new file is not whole (" << now.size() << " bytes)";
        }
        if (named != target) {
            struct stat info {};
            EXPECT_EQ(::lstat(target.c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
            EXPECT_EQ(names_in(folder + "/real"), std::set<std::string>{"named" + extension}) << "a file was left";
        }
        EXPECT_EQ(names_in(folder), before) << "a file was left in the folder";
    }
}

}  // namespace write_rule
