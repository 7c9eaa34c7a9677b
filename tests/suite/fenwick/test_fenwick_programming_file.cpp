// Programming files: what the writer writes the reader and the export read back.

#include "fenw_programming_file.h"
#include "../fio/fio_test_hostile.h"

#include <gtest/gtest.h>

#include "write_rule_cases.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// Joined without a slash because TempDir() ends in one. The names are fixed, so each test below
// takes a name of its own and removes the file at its end.
std::string temp(const char* name)
{
    return ::testing::TempDir() + name;
}

// Reads a file the reader must refuse, with no keys found; its reason.
std::string refusal(const std::string& path)
{
    // Starts true, so the check below fails if the reader leaves it alone instead of clearing it.
    bool found = true;
    std::vector<FENW_INSTANCE_KEY> keys;
    std::string error;
    EXPECT_FALSE(fenw_read_instance_keys(FIO_PATH(path), &found, &keys, &error)) << path;
    EXPECT_FALSE(found);
    EXPECT_TRUE(keys.empty());
    return error;
}

TEST(FenwickTest, TheExportGivesTheWrittenKeysInUpperCaseHex)
{
    const std::string path = temp("fenwick.glm");
    ASSERT_TRUE(fenw_write_programming_file(FIO_PATH(path), "demo_top", {{0x1A2B, 0xdeadbeef}, {0, 7}}));
    bool found = false;
    std::string info = "untouched";
    ASSERT_TRUE(fenw_export_pvn_data(FIO_PATH(path), &found, &info));
    EXPECT_TRUE(found);
    // Each half is padded to eight digits, a comma parts the halves and a semicolon the keys, in
    // the order given: {0, 7} becomes 00000000,00000007.
    EXPECT_EQ(info, "00001A2B,DEADBEEF;00000000,00000007");
    // No instances: the information is there, and empty.
    ASSERT_TRUE(fenw_write_programming_file(FIO_PATH(path), "demo_top", {}));
    // info still holds the two keys of the first export, so the empty text shows that it was
    // overwritten.
    ASSERT_TRUE(fenw_export_pvn_data(FIO_PATH(path), &found, &info));
    EXPECT_TRUE(found);
    EXPECT_EQ(info, "");
    std::remove(path.c_str());
}

TEST(FenwickTest, FilesWithoutInformationOrNotOursAreTold)
{
    // The bad key has seven digits in its first half, 0001A2B, where a key needs eight. A file
    // without an instance line is still a good file: it is read, with found false.
    struct CASE
    {
        const char* what;
        const char* text; // null: no file
        bool read;
        bool found;
    } cases[] = {
        {"no instance line", "GLEAMFILE-SIM 1\ndesign d\n", true, false},
        {"another file", "PK\x03\x04 binary", false, false},
        {"a bad key", "GLEAMFILE-SIM 1\ninstances 0001A2B,DEADBEEF\n", false, false},
        {"a key without its CRC", "GLEAMFILE-SIM 1\ninstances 00001A2B\n", false, false},
        {"no file", nullptr, false, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp("fenwick_case.glm");
        // A file left by an aborted run would turn the "no file" case into another one.
        std::remove(path.c_str());
        if (c.text)
            std::ofstream(path, std::ios::binary) << c.text;
        bool found = true;
        std::string info = "untouched";
        EXPECT_EQ(fenw_export_pvn_data(FIO_PATH(path), &found, &info), c.read);
        // found is compared for accepted files only; for a refused one this test asks nothing of
        // it.
        if (c.read) {
            EXPECT_EQ(found, c.found);
        }
        // Holds for every case: the export leaves info alone both when it refuses the file and
        // when there is no instance line.
        EXPECT_EQ(info, "untouched");
        std::remove(path.c_str());
    }
}

TEST(FenwickTest, ARefusedFileGivesNoKeysOfAnEarlierLine)
{
    const std::string path = temp("fenwick_bad_second_line.glm");
    // The first instance line is well formed and the second has a space inside its second half, so
    // a good key comes before the error. refusal() checks that none of it is handed out.
    std::ofstream(path, std::ios::binary) << "GLEAMFILE-SIM 1\ninstances 0001A000,1234ABCD\ninstances 00000002,40 d0003\n";
    const std::string error = refusal(path);
    EXPECT_NE(error.find("bad instance key"), std::string::npos) << error;
    std::remove(path.c_str());
}

TEST(FenwickTest, AFileWithoutEndOrTooLargeIsRefusedUnread)
{
    // A device is refused before a byte is read; a file past the limit after one byte more.
    bool found = true;
    std::string error;
    std::vector<FENW_INSTANCE_KEY> keys;
    // /dev/zero never reports an end, so a reader that reads to the end of the file would not
    // return.
    EXPECT_FALSE(fenw_read_instance_keys(FIO_PATH("/dev/zero"), &found, &keys, &error));
    EXPECT_FALSE(found);
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    const std::string large = temp("fenwick_large.glm");
    // One byte over the limit of 1048576. The content also lacks the magic first line, so the
    // reason asked for below shows that the size is judged before the content.
    std::ofstream(large) << std::string((1 << 20) + 1, '#');
    EXPECT_FALSE(fenw_read_instance_keys(FIO_PATH(large), &found, &keys, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    std::remove(large.c_str());
}

TEST(FenwickTest, HostileFilesAreRefusedWithTheirNameAndNeverWaitedOn)
{
    {
        // Takes the reader's own limit, so the sparse file is just one byte too long. The block
        // ends before the fork below, which joins the pipe's helper thread first; a child forked
        // beside a running thread could inherit a lock that nobody releases.
        FIO_HOSTILE_FILES files(1 << 20);
        ASSERT_TRUE(files.made());
        // The empty text is found in every message: the reasons differ from file to file, so only
        // a refusal that names the file is asked for.
        files.check_reader(refusal, "");
        files.check_writer(
            [](const std::string& path) {
                std::string error;
                // An empty answer means to check_writer that the target was taken, so success
                // gives one and failure gives the message.
                return fenw_write_programming_file(FIO_PATH(path), "demo", {{0x1A000, 0x1234ABCD}}, &error)
                           ? std::string()
                           : error;
            },
            "is not a regular file");
    }
    // A disk that fills up while the file is written.
    const std::string path = temp("fenwick_full.glm");
    std::string error;
    // The size limit is set in a child because it holds for the whole process and a lowered hard
    // limit cannot be raised again without privilege.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal ends the process at the limit; ignored, it lets the write fail
        // with EFBIG, which the writer can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        // Eight bytes do not hold even the first line, which takes 16 with its newline.
        limit.rlim_cur = limit.rlim_max = 8;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(3);
        const bool written = fenw_write_programming_file(FIO_PATH(path), "demo", {{1, 2}}, &error);
        // _exit keeps the child from running the test program's exit handlers and flushing its
        // copied buffers. The code is 0 only for a refusal with exactly this text, 1 for another
        // outcome and 3 when the limit could not be set.
        _exit(!written && error == suite_file_quote(path, "") + ": " + std::strerror(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::remove(path.c_str());
}

// The writer meets the cases every writer of a user's file meets.
TEST(FenwickTest, TheWriterReplacesItsTargetWholeOrNotAtAll)
{
    // mkdtemp replaces the six X in place, so the string must be writable and afterwards names the
    // folder.
    std::string pattern = ::testing::TempDir() + "fenwick_rule_XXXXXX";
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    write_rule::run_cases(pattern, ".glm", [](const std::string& target, std::string* message) {
        return fenw_write_programming_file(FIO_PATH(target), "demo_top", {{0x1A2B, 0xdeadbeef}, {0, 7}, {5, 6}},
                                           message);
    });
    std::filesystem::remove_all(pattern);
}

} // namespace

TEST(FenwickTest, BytesAreReadAsTheFileWouldBeUnderTheGivenName)
{
    struct CASE
    {
        std::string bytes;
        bool read, found;
        // The exported keys when found is true, the whole message when the bytes are refused, and
        // empty when there is no instance line.
        std::string keys_or_error;
    } cases[] = {
        {"GLEAMFILE-SIM 1\r\ndesign d\r\ninstances 0001a000,1234ABCD;00000001,0000BEEF\r\n", true, true,
         "0001A000,1234ABCD;00000001,0000BEEF"},
        {"GLEAMFILE-SIM 1\ndesign d\n", true, false, ""},
        {"GLEAMFILE-SIM 2\n", false, false, "mem.glm: not a programming file"},
        {"GLEAMFILE-SIM 1\ninstances 1,2\n", false, false, "mem.glm: bad instance key \"1,2\""},
        {"GLEAMFILE-SIM 1\n" + std::string(1 << 20, '#'), false, false, "mem.glm: too large for a programming file"},
    };
    for (const CASE& c : cases) {
        // Starts as the opposite of the expected answer, so the reader has to set it in each case.
        bool found = !c.found;
        std::vector<FENW_INSTANCE_KEY> keys{{3, 4}};
        std::string error, info = "unset";
        EXPECT_EQ(fenw_read_instance_keys_bytes(c.bytes, "mem.glm", &found, &keys, &error), c.read) << c.keys_or_error;
        EXPECT_EQ(found, c.found) << c.keys_or_error;
        EXPECT_EQ(fenw_export_pvn_data_bytes(c.bytes, "mem.glm", &found, &info), c.read) << c.keys_or_error;
        // A refusal is compared by its error, an accepted file by info, which stays "unset"
        // without an instance line. The first case also shows that CRLF line ends and lower-case
        // digits are taken: 0001a000 comes out as 0001A000.
        EXPECT_EQ(c.read ? info : error, c.read && !c.found ? "unset" : c.keys_or_error);
    }
    std::string text;
    // The design name is written on a line of its own, so a newline in it would start another line
    // of the file.
    EXPECT_FALSE(fenw_programming_file_text("a\nb", {}, &text));
    ASSERT_TRUE(fenw_programming_file_text("demo", {{0x1A000, 0xBEEF}}, &text));
    EXPECT_EQ(text, "GLEAMFILE-SIM 1\ndesign demo\ninstances 0001A000,0000BEEF\n");
}
