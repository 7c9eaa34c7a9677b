#include "fio.h"
#include "fio_replacing_file.h"
#include "write_rule_cases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string fresh_folder()
{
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
    write_rule::run_cases(root, ".txt", [&](const std::string& target, std::string* message) {
        return fio_replace_file(target, text.data(), text.size(), message);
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
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(fio_replace_file(fifo, "x", 1, &reason));
    EXPECT_EQ(reason, FIO_NOT_REGULAR);
    const std::string file = root + "/mode.txt";
    write_rule::write_bytes(file, "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_TRUE(fio_replace_file(file, "new", 3, &reason)) << reason;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(write_rule::read_bytes(file), "new");
    EXPECT_EQ(write_rule::names_in(root), (std::set<std::string>{"mode.txt", "pipe"}));

    // Dropped without a commit, nothing changes.
    {
        FIO_REPLACING_FILE unfinished;
        ASSERT_TRUE(unfinished.open(file));
        EXPECT_TRUE(unfinished.write("half"));
    }
    EXPECT_EQ(write_rule::read_bytes(file), "new");
    EXPECT_EQ(write_rule::names_in(root), (std::set<std::string>{"mode.txt", "pipe"}));
    std::filesystem::remove_all(root);
}

}  // namespace
