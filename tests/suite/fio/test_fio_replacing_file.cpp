/*
 * Exercises a writer that builds the new file under a temporary name in the target's folder and
 * puts it in place on commit, both step by step (open, write, commit) and through the one-call
 * fio_replace_file. Each test works in a folder of its own, so comparing the folder's whole
 * listing exposes a stray temporary as well as a lost file. Refused or dropped writes have to
 * leave the old content as it was.
 */
#include "fio.h"
#include "fio_replacing_file.h"
#include "write_rule_cases.h"
#include "suite_refusal_quote.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string fresh_folder()
{
    // mkdtemp fills in the X's in place, so pattern itself becomes the folder's path. It creates
    // the folder with mode 0700, which is then widened to 0755.
    std::string pattern = ::testing::TempDir() + "fio_replace_XXXXXX";
    const char* made = ::mkdtemp(&pattern[0]);
    EXPECT_NE(made, nullptr);
    ::chmod(pattern.c_str(), 0755);
    return pattern;
}

TEST(FioReplacingFile, EveryCaseLeavesTheOldFileOrTheNewWhole)
{
    const std::string root = fresh_folder();
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "line " + std::to_string(i) + " of the new file\n";
    // The && chain stops at the first step that fails, so message() speaks for that step. The text
    // comes to 102,890 bytes, long enough for a half-written target to be told from a whole one.
    write_rule::run_cases(root, ".txt", [&](const std::string& target, std::string* message) {
        FIO_REPLACING_FILE out;
        const bool ok = out.open(target) && out.write(text) && out.commit();
        *message = ok ? std::string() : out.message();
        return ok;
    });
    std::filesystem::remove_all(root);
}

TEST(FioReplacingFile, RefusesFoldersAndPipesAndKeepsTheFileMode)
{
    const std::string root = fresh_folder();
    std::string reason;
    EXPECT_FALSE(fio_replace_file(root, "x", 1, &reason));
    EXPECT_EQ(reason, FIO_NOT_REGULAR);
    const std::string fifo = root + "/pipe";
    // Opening a pipe for writing normally waits for a reader, and there is none here, so the
    // refusal must come without such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(fio_replace_file(fifo, "x", 1, &reason));
    EXPECT_EQ(reason, FIO_NOT_REGULAR);
    const std::string file = root + "/mode.txt";
    write_rule::write_bytes(file, "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(fio_replace_file(file, "new", 3, &reason)) << reason;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The new content arrives in a new file, so 0640 survives only if the writer copies the old
    // mode over. The mask drops the file type bits.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(write_rule::read_bytes(file), "new");
    EXPECT_EQ(write_rule::names_in(root), (std::set<std::string>{"mode.txt", "pipe"}));

    // Dropped without a commit, nothing changes.
    {
        // The inner scope runs the destructor before the checks below, which is what discards the
        // temporary.
        FIO_REPLACING_FILE unfinished;
        ASSERT_TRUE(unfinished.open(file));
        EXPECT_TRUE(unfinished.write("half"));
    }
    EXPECT_EQ(write_rule::read_bytes(file), "new");
    EXPECT_EQ(write_rule::names_in(root), (std::set<std::string>{"mode.txt", "pipe"}));
    std::filesystem::remove_all(root);
}

TEST(FioReplacingFile, AFileWithoutWriteBitsIsRefusedEvenToRoot)
{
    const std::string root = fresh_folder();
    const std::string file = root + "/kept.lmq";
    const struct {
        unsigned mode;
        // Replacing a file by rename needs write permission on the folder only, so the writer has
        // to look at the file's own bits. 0200 is enough: being unreadable does not prevent
        // replacement.
        bool replaced;
    } cases[] = {{0444, false}, {0400, false}, {0000, false}, {0555, false}, {0644, true}, {0200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        write_rule::write_bytes(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        FIO_REPLACING_FILE out;
        const bool ok = out.open(file) && out.write("new") && out.commit();
        ::chmod(file.c_str(), 0600);
        // The mode is back to 0600 by now, since a file left at 0000 or 0200 could not be read
        // back by an ordinary user.
        EXPECT_EQ(ok, c.replaced) << out.message();
        EXPECT_EQ(write_rule::read_bytes(file), c.replaced ? "new" : "old");
        if (!c.replaced) {
            EXPECT_EQ(out.message(), "cannot write " + suite_file_quote(file, "'") + ": " + std::strerror(EACCES));
        }
        EXPECT_EQ(write_rule::names_in(root), std::set<std::string>{"kept.lmq"});
    }
    std::filesystem::remove_all(root);
}

TEST(FioReplacingFile, ACommitRemovesTheTemporariesOfKilledWritesOnly)
{
    const std::string root = fresh_folder();
    const std::string file = root + "/out.vcd";
    write_rule::write_bytes(file, "old");
    // Left by killed writes of this file, and names that only look alike.
    const std::set<std::string> others = {".out.vcd.0123456789ab.part.x", ".out.vcd.01234567.part",
                                          ".out.vcdx.0123456789ab.part", ".other.vcd.0123456789ab.part",
                                          "out.vcd.0123456789ab.part", ".out.vcd.0123456789AB.part"};
    for (const std::string& name : others)
        write_rule::write_bytes(root + "/" + name, "keep");
    write_rule::write_bytes(root + "/.out.vcd.0123456789ab.part", "half a file");
    write_rule::write_bytes(root + "/.out.vcd.fedcba987654.part", "another half");
    // A write of the same file still going on keeps its temporary.
    FIO_REPLACING_FILE running;
    ASSERT_TRUE(running.open(file));
    ASSERT_TRUE(running.write("second"));

    std::string reason;
    ASSERT_TRUE(fio_replace_file(file, "first", 5, &reason)) << reason;
    std::set<std::string> expected = others;
    expected.insert("out.vcd");
    expected.insert(running.temporary_path().substr(root.size() + 1));
    EXPECT_EQ(write_rule::names_in(root), expected);
    // The later commit wins: "second" replaces the "first" that was committed while this write was
    // open.
    ASSERT_TRUE(running.commit()) << running.reason();
    EXPECT_EQ(write_rule::read_bytes(file), "second");
    std::set<std::string> after = others;
    after.insert("out.vcd");
    EXPECT_EQ(write_rule::names_in(root), after);
    std::filesystem::remove_all(root);
}

}  // namespace
