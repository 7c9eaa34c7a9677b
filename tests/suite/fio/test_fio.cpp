/*
 * Checks the file layer against real files, links, pipes and devices: listing by wildcard,
 * resolving and comparing paths, and reading and writing limited to regular files. Most tests run
 * a table of inputs beside the expected answers, and those that need files build them under the
 * temporary folder and remove them at the end. A listing is opened by a first find, continued by
 * handle and closed once. Reads and writes answer success or failure with a short reason and no
 * file name, so the hostile-file helpers get small adapters that turn each outcome into a message,
 * empty when the file was taken.
 */
#include "fio.h"
#include "fio_test_fifo.h"
#include "fio_test_hostile.h"

#include <gtest/gtest.h>
#include "suite_refusal_quote.h"
#include "suite_temp.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs a whole listing and returns its names in the order found. On the way it checks the life of
// a handle: asking past the end keeps answering -1, the first close succeeds and a second close of
// the same handle fails.
std::vector<std::string> find_all(const std::string& pattern)
{
    std::vector<std::string> names;
    FIO_FIND_DATA data;
    const std::intptr_t handle = FIO_FILE_SYSTEM::findfirst(pattern.c_str(), &data);
    // A failed first find gives no handle, so there is nothing to close.
    if (handle == -1)
        return names;
    // The first find has already filled data, so the name is taken before the next one is asked
    // for.
    do
        names.push_back(data.name);
    while (FIO_FILE_SYSTEM::findnext(handle, &data) == 0);
    EXPECT_EQ(FIO_FILE_SYSTEM::findnext(handle, &data), -1);
    EXPECT_EQ(FIO_FILE_SYSTEM::findclose(handle), 0);
    EXPECT_EQ(FIO_FILE_SYSTEM::findclose(handle), -1);
    return names;
}

// Gives each test a fresh folder with names that nearly match: pvn_karx.so lacks the underscore,
// pvn_kar_c.so.txt goes on after .so and PVN_KAR_D.so differs in case. One matching name is a
// folder, and the files are created out of order so that the listing's order is put to the test.
class FioFindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name holds wildcard characters: they must stand for themselves.
        m_dir = ::testing::TempDir() + "fio [*?] test/";
        // Clears what an aborted run may have left, since extra names would change the listings.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir + "pvn_kar_dir.so");
        for (const char* name : {"pvn_kar_b.so", "pvn_kar_a.so", "pvn_kar_[1].so", "pvn_karx.so", "other.so",
                                 "pvn_kar_c.so.txt", "PVN_KAR_D.so"})
            std::ofstream(m_dir + name) << "x";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string m_dir;
};

TEST_F(FioFindTest, FindsMatchingNamesOfTheFolderInByteOrder)
{
    // Byte order puts "[" (0x5B) before "a" (0x61), so pvn_kar_[1].so comes first. The folder is
    // listed like a file.
    EXPECT_EQ(find_all(m_dir + "pvn_kar_*.so"),
              (std::vector<std::string>{"pvn_kar_[1].so", "pvn_kar_a.so", "pvn_kar_b.so", "pvn_kar_dir.so"}));
    // "?" takes exactly one character, which leaves out "[1]" and "dir".
    EXPECT_EQ(find_all(m_dir + "pvn_kar_?.so"), (std::vector<std::string>{"pvn_kar_a.so", "pvn_kar_b.so"}));
    // Brackets stand for themselves; read as a character set, the pattern would ask for
    // pvn_kar_1.so instead.
    EXPECT_EQ(find_all(m_dir + "pvn_kar_[1].so"), (std::vector<std::string>{"pvn_kar_[1].so"}));

    FIO_FIND_DATA data;
    // Only the folder has "dir" in its name; the "dir" pattern is matched against names, not the
    // path before them.
    const std::intptr_t handle = FIO_FILE_SYSTEM::findfirst((m_dir + "*dir*").c_str(), &data);
    ASSERT_NE(handle, -1);
    EXPECT_EQ(data.name, "pvn_kar_dir.so");
    EXPECT_TRUE(data.is_directory);
    FIO_FILE_SYSTEM::findclose(handle);
}

TEST_F(FioFindTest, NothingFoundAnswersMinusOne)
{
    FIO_FIND_DATA data;
    EXPECT_EQ(FIO_FILE_SYSTEM::findfirst((m_dir + "*.dll").c_str(), &data), -1);
    EXPECT_EQ(FIO_FILE_SYSTEM::findfirst((m_dir + "missing/*").c_str(), &data), -1);
    EXPECT_EQ(FIO_FILE_SYSTEM::findfirst(m_dir.c_str(), &data), -1);  // no name part
    EXPECT_EQ(FIO_FILE_SYSTEM::findfirst(nullptr, &data), -1);
    // -1 is what a failed first find answers, so passing it on gives the same result as the end of
    // a listing.
    EXPECT_EQ(FIO_FILE_SYSTEM::findnext(-1, &data), -1);
    EXPECT_EQ(FIO_FILE_SYSTEM::findclose(123456), -1);
}

TEST_F(FioFindTest, ExistsForFilesAndFoldersOnly)
{
    EXPECT_TRUE(FIO_FILE_SYSTEM::exists((m_dir + "other.so").c_str()));
    EXPECT_TRUE(FIO_FILE_SYSTEM::exists((m_dir + "pvn_kar_dir.so").c_str()));
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists((m_dir + "pvn_kar_*.so").c_str()));  // no wildcards here
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists((m_dir + "missing.so").c_str()));
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(""));
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(nullptr));
}

TEST(FioMatch, WildcardsStandForRunsAndSingleCharacters)
{
    // A pattern must cover the whole name: "*.so" does not take "a.so.1", and "a*b*c" does not
    // take "aXbYc_" because of the last character. "*" also stands for nothing, so it takes the
    // empty name, while "?" needs a character.
    const struct {
        const char* pattern;
        const char* name;
        bool expected;
    } cases[] = {
        {"*", "", true},         {"*", "abc", true},        {"?", "", false},
        {"a?c", "abc", true},    {"a?c", "ac", false},      {"*.so", ".so", true},
        {"*.so", "a.so.1", false}, {"a*b*c", "aXbYbZc", true}, {"a*b*c", "aXbYc_", false},
        {"[ab]", "a", false},    {"[ab]", "[ab]", true},    {"ABC", "abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FIO_FILE_SYSTEM::matches(c.pattern, c.name), c.expected) << c.pattern << " / " << c.name;
}

TEST(FioPath, ComparesAndRelatesFullPaths)
{
    // Relative paths are resolved against the working directory, so their expected values are
    // built from it at run time.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string here = cwd;

    EXPECT_EQ(FIO_PATH("/p/proj/./sub//a.lmq").get_full_path(), "/p/proj/sub/a.lmq");
    EXPECT_EQ(FIO_PATH("/p/proj/x/../a.lmq").get_full_path(), "/p/proj/a.lmq");
    EXPECT_EQ(FIO_PATH("/p/proj/").get_full_path(), "/p/proj");
    EXPECT_EQ(FIO_PATH("a.lmq").get_full_path(), (fs::path(here) / "a.lmq").lexically_normal().string());
    // An empty path stays empty and does not become the working directory; a null pointer gives an
    // empty path too.
    EXPECT_EQ(FIO_PATH("").get_full_path(), "");
    EXPECT_TRUE(FIO_PATH(std::string()).is_empty());
    EXPECT_EQ(FIO_PATH(static_cast<const char*>(nullptr)).get_string(), "");

    // Equality goes by the resolved paths, so a detour through ".." or a relative spelling makes
    // no difference, but upper and lower case do.
    EXPECT_TRUE(FIO_PATH("/p/proj/a.lmq") == FIO_PATH("/p/proj/sub/../a.lmq"));
    EXPECT_TRUE(FIO_PATH("a.lmq") == FIO_PATH(here + "/a.lmq"));
    EXPECT_FALSE(FIO_PATH("/p/proj/a.lmq") == FIO_PATH("/p/proj/A.lmq"));
    EXPECT_TRUE(FIO_PATH("/p/a") != FIO_PATH("/p/b"));

    // The base counts as a folder with or without its last slash. A path outside it climbs first,
    // so /p/other/a.lmq seen from /p/proj is ../other/a.lmq; the base itself is "."; an empty base
    // leaves the path as it is.
    const struct {
        const char* path;
        const char* base;
        const char* expected;
    } cases[] = {
        {"/p/proj/a.lmq", "/p/proj", "a.lmq"},
        {"/p/proj/captures/a.lmq", "/p/proj/", "captures/a.lmq"},
        {"/p/other/a.lmq", "/p/proj", "../other/a.lmq"},
        {"/p/proj", "/p/proj", "."},
        {"/p/proj/a.lmq", "", "/p/proj/a.lmq"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FIO_PATH(c.path).get_relative_to(FIO_PATH(c.base)), c.expected) << c.path << " / " << c.base;
}

// The full path is the file the system opens: a link of a folder is followed before a ".."
// goes up (the system's order, not the text's), a file not written yet keeps its name in its
// real folder, and a link the user named keeps its name (a save writes through it).
TEST(FioPath, TheFullPathIsTheFileTheSystemFinds)
{
    std::string folder = suite_temp_dir() + "/fio_full_XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    // The temporary folder may itself be reached through a link; the expected paths start with its
    // real name, as the resolved ones do.
    folder = fs::canonical(folder).string();
    fs::create_directories(folder + "/real/inner");
    // Two files named demo.lmq tell the two orders apart: linkdir leads to real/inner, so
    // linkdir/../demo.lmq is real/demo.lmq to the system, while shortening the text alone would
    // give the one in the outer folder.
    std::ofstream(folder + "/real/demo.lmq") << "the file the system finds";
    std::ofstream(folder + "/demo.lmq") << "the file the text names";
    fs::create_directory_symlink("real/inner", folder + "/linkdir");
    fs::create_symlink("real/demo.lmq", folder + "/named.lmq");
    // In the third case "missing" does not exist and cannot be followed, so the ".." after it just
    // takes it away and real/new.lmq remains.
    const struct {
        std::string path;
        std::string full;
    } cases[] = {
        {folder + "/linkdir/../demo.lmq", folder + "/real/demo.lmq"},
        {folder + "/linkdir/../new.lmq", folder + "/real/new.lmq"},
        {folder + "/linkdir/../missing/../new.lmq", folder + "/real/new.lmq"},
        {folder + "/linkdir/..", folder + "/real"},
        {folder + "/linkdir/./", folder + "/real/inner"},
        {folder + "/named.lmq", folder + "/named.lmq"},
        {folder + "//real/./demo.lmq", folder + "/real/demo.lmq"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FIO_PATH(c.path).get_full_path(), c.full) << c.path;
        // What the system opens by the text given is the file the full path names.
        if (fs::exists(c.path)) {
            // Compares the files on disk and not their names, an independent check of the table.
            // The new.lmq cases are left out because there is no file to compare.
            EXPECT_TRUE(fs::equivalent(c.path, c.full)) << c.path;
        }
    }
    fs::remove_all(folder);
}

// One file however spelled: through "./" and "../", relative, or a link; a file not written
// yet by its real folder and its name; never two files, nor a file and a name of nothing.
TEST(FioPath, SameFileIsTheFileTheFileSystemFindsHoweverSpelled)
{
    std::string folder = suite_temp_dir() + "/fio_same_XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    fs::create_directory(folder + "/sub");
    // Both files hold the same text, so a comparison by content would wrongly call them one file.
    std::ofstream(folder + "/sub/a.lmq") << "a";
    std::ofstream(folder + "/sub/b.lmq") << "a";
    fs::create_symlink(folder + "/sub/a.lmq", folder + "/link.lmq");
    fs::create_directory_symlink(folder + "/sub", folder + "/linked_sub");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string a = folder + "/sub/a.lmq";
    // The unwritten new.lmq is the same file through sub and linked_sub, as both lead to one
    // folder. Two empty paths are not the same file, since neither names one.
    const struct {
        std::string one;
        std::string other;
        bool same;
    } cases[] = {
        {a, a, true},
        {a, folder + "/sub/./a.lmq", true},
        {a, folder + "/sub/../sub//a.lmq", true},
        {a, fs::path(a).lexically_relative(cwd).string(), true},
        {a, folder + "/link.lmq", true},
        {a, folder + "/linked_sub/a.lmq", true},
        {a, folder + "/sub/b.lmq", false},
        {a, folder + "/sub/new.lmq", false},
        {folder + "/sub/new.lmq", folder + "/linked_sub/./new.lmq", true},
        {folder + "/sub/new.lmq", folder + "/sub/other.lmq", false},
        {a, "", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FIO_PATH(c.one).is_same_file(FIO_PATH(c.other)), c.same) << c.one << " / " << c.other;
    fs::remove_all(folder);
}

TEST(FioReadRegularFile, ReadsFilesUpToTheLimitAndRefusesEverythingElse)
{
    const std::string path = ::testing::TempDir() + "fio_regular.txt";
    std::ofstream(path) << "0123456789";
    std::string text, reason;
    ASSERT_TRUE(fio_read_regular_file(path, 100, &text, &reason)) << reason;
    EXPECT_EQ(text, "0123456789");
    // The file has ten bytes, one more than this limit. text still holds them from the read
    // before, so the check for "" shows that a refusal clears it.
    EXPECT_FALSE(fio_read_regular_file(path, 9, &text, &reason));
    EXPECT_EQ(reason, "is too large");
    EXPECT_EQ(text, "");
    EXPECT_TRUE(fio_is_regular_file(path));
    std::remove(path.c_str());

    // The file was removed just above, so the same path now stands for a missing one.
    EXPECT_FALSE(fio_read_regular_file(path, 100, &text, &reason));
    EXPECT_EQ(reason, "cannot be read");
    for (const std::string& other : {std::string("/dev/zero"), ::testing::TempDir()}) {
        EXPECT_FALSE(fio_read_regular_file(other, 100, &text, &reason)) << other;
        EXPECT_EQ(reason, "is not a regular file") << other;
        EXPECT_FALSE(fio_is_regular_file(other)) << other;
    }
    // Opening a pipe for reading normally waits for a writer. Should that happen here, the helper
    // opens the other end after about three seconds and blocked() turns true, so the test fails
    // instead of hanging.
    FIO_TEST_FIFO fifo(::testing::TempDir() + "fio_fifo");
    ASSERT_TRUE(fifo.made());
    EXPECT_FALSE(fio_read_regular_file(fifo.path(), 100, &text, &reason));
    EXPECT_EQ(reason, "is not a regular file");
    EXPECT_FALSE(fio_is_regular_file(fifo.path()));
    EXPECT_FALSE(fifo.blocked());
}

TEST(FioReadRegularFile, AnswersEachHostileFileWithItsReasonAndNeverWaits)
{
    {
        // The same limit as in the read below, which makes the sparse file 1001 bytes long.
        FIO_HOSTILE_FILES files(1000);
        ASSERT_TRUE(files.made());
        files.check_reader(
            [](const std::string& path) {
                std::string text, reason;
                // An empty message tells the helper that the file was taken, which it counts as a
                // failure.
                if (fio_read_regular_file(path, 1000, &text, &reason))
                    return std::string();
                EXPECT_EQ(text, "");
                return reason;
            },
            "", false);  // the reason alone: a caller names the file
    }
}

TEST(FioOpenWriteTarget, WritesRegularFilesAndRefusesEveryOtherTargetBeforeWriting)
{
    std::string folder = suite_temp_dir() + "/fio_target_XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const char* pattern = folder.c_str();
    const std::string path = std::string(pattern) + "/out.txt";
    // Longer than the new text on purpose: written over without being cut, the file would read
    // "newolder and longer text".
    std::ofstream(path) << "an older and longer text";
    std::string reason;
    int fd = fio_open_write_target(path, &reason);
    ASSERT_GE(fd, 0) << reason;
    EXPECT_TRUE(fio_write_all(fd, "new", 3));
    // Closed before the file is read back, and the close must succeed too, since a write error may
    // show only there.
    EXPECT_TRUE(fio_close_written(fd));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    EXPECT_TRUE(fio_is_write_target(path, &reason));
    // A file that does not exist yet is a fair target, so a first save is not refused.
    EXPECT_TRUE(fio_is_write_target(std::string(pattern) + "/not_yet.txt", &reason));

    {
        // The helper works in this test's folder and removes only what it made there; the folder
        // itself goes at the end. The bound of 0 just sizes the sparse file, which the writer
        // check does not use.
        FIO_HOSTILE_FILES files(pattern, 0);
        ASSERT_TRUE(files.made());
        files.check_writer(
            [](const std::string& target) {
                std::string why;
                const int out = fio_open_write_target(target, &why);
                if (out >= 0) {
                    // A target wrongly taken is still closed, so that the failing case leaks no
                    // descriptor into the next ones.
                    fio_close_written(out);
                    return std::string();
                }
                EXPECT_EQ(why, FIO_NOT_REGULAR) << target;
                // Named as a caller names the file.
                return suite_file_quote(target, "") + " " + why;
            },
            "is not a regular file");
        // The check without an open must give the same reason as the open does. /dev/null is added
        // here because the helper does not try it.
        for (const char* device : {"/dev/full", "/dev/null"}) {
            EXPECT_FALSE(fio_is_write_target(device, &reason));
            EXPECT_EQ(reason, "is not a regular file");
        }
    }
    // A device that takes no more bytes, as a full disk does: the failure is answered.
    fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    // Opened directly, because fio_open_write_target refuses devices. Each write to /dev/full
    // fails with ENOSPC, so even one byte must be answered with false.
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(fio_write_all(fd, "x", 1));
    ::close(fd);
    fs::remove_all(pattern);
}

}  // namespace
