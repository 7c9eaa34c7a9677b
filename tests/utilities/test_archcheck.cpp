// archcheck over archives written here byte by byte, plus two made by zip.

#include "../suite/fio/fio_test_hostile.h"
#include "suite_ci.h"
#include "suite_refusal_quote.h"
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "utility_test_support.h"

namespace {

// Runs archcheck as a separate process on archives put together in memory, and compares its exit
// code and output with exact texts. Entry values go through make_zip, which lays them out with
// put16 and put32; the resulting bytes are saved in a temporary folder whose path is handed to the
// program. Refusals are expected as exit code 255, which is how the -1 of the help text reaches a
// parent process. The test of the huge entry writes its header by hand instead, since make_zip
// would have to hold the data in memory.
const std::string kProgram = ARCHCHECK_PATH;
const std::string kNotValid = "Error this is not a valid zip file\n";
const std::string kCompressed = "Error this zip file is compressed\n";
const std::string kUsage = "archcheck\nUsage: archcheck name_of_zip_file\n";

// The defaults describe an entry the program accepts, so a case has to state only the field that
// should get it refused.
struct Entry {
    std::string name;
    std::string data;
    uint16_t version = 10;
    uint16_t flags = 0;
    uint16_t method = 0;
};

// Appends the low byte first, the order zip uses: 0x031e becomes 1e 03. Bits above the lowest 16
// are dropped, so a longer length would be cut without notice.
void put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}

// The low half goes first, which makes 0x04034b50 the bytes 50 4b 03 04, "PK" followed by 3 and 4.
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// A minimal archive: local headers with their data, central directory, end record.
std::string make_zip(const std::vector<Entry>& entries)
{
    std::string local, central;
    for (const Entry& e : entries) {
        // Taken before the entry is appended, so it is where the entry's local header starts. For
        // a.txt holding "hello" followed by a second entry, the offsets are 0 and 30 + 5 + 5 = 40.
        const uint32_t offset = static_cast<uint32_t>(local.size());
        // These 26 bytes stand in the same order in the local header and in the central record, so
        // they are built once. With the signature in front, the local header is 30 bytes long.
        std::string common;
        put16(common, e.version);
        put16(common, e.flags);
        put16(common, e.method);
        put32(common, 0x21000000);  // time and date
        put32(common, 0);            // CRC, not checked
        // Compressed size, then uncompressed size. Both are the length of the data as given,
        // because nothing is compressed here: an entry with method 8 only claims to be.
        put32(common, static_cast<uint32_t>(e.data.size()));
        put32(common, static_cast<uint32_t>(e.data.size()));
        put16(common, static_cast<uint32_t>(e.name.size()));
        put16(common, 0);

        put32(local, 0x04034b50);
        local += common + e.name + e.data;

        put32(central, 0x02014b50);
        // The central record has this one extra field between its signature and the shared ones.
        put16(central, 0x031e);
        central += common;
        put16(central, 0);  // comment length
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        put32(central, 0);  // external attributes
        put32(central, offset);
        central += e.name;
    }
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    // The number of entries on this disk and in total, equal as there is only one disk.
    put16(end, static_cast<uint32_t>(entries.size()));
    put16(end, static_cast<uint32_t>(entries.size()));
    put32(end, static_cast<uint32_t>(central.size()));
    // The directory's offset is the length of the local part, which holds only as long as the
    // parts are joined in the order of the return below.
    put32(end, static_cast<uint32_t>(local.size()));
    put16(end, 0);
    return local + central + end;
}

Entry stored(const std::string& name, const std::string& data) { return Entry{name, data}; }

// Takes its entry by value, so the a and b that several cases share stay as they are.
Entry with(Entry e, uint16_t version, uint16_t flags, uint16_t method)
{
    e.version = version;
    e.flags = flags;
    e.method = method;
    return e;
}

TEST(Archcheck, ArchivesAndTheirVerdicts)
{
    const Entry a = stored("a.txt", "hello");
    // The length has to be given: the text starts with a zero byte, at which a plain literal would
    // end and leave the data empty.
    const Entry b = stored("dir/b.bin", std::string("\0\1PK\3\4", 6));  // a signature inside data is skipped
    const std::string good = make_zip({a, b});
    // Keeps the first entry (40 bytes), the second's header and name (39) and 3 of its 6 data
    // bytes, 82 in all. The next header would start at 85, past the end.
    std::string truncated = make_zip({a, b}).substr(0, 30 + 5 + 5 + 30 + 9 + 3);

    const struct {
        const char* what;
        std::string bytes;
        int exit_code;
        std::string err;
    } cases[] = {
        {"stored entries at version 1.0", good, 0, ""},
        {"stored empty entry", make_zip({stored("empty", "")}), 0, ""},
        {"deflated entry", make_zip({a, with(b, 10, 0, 8)}), 255, kCompressed},
        {"data descriptor flag", make_zip({with(a, 10, 0x8, 0)}), 255, kCompressed},
        {"encrypted flag", make_zip({with(a, 10, 0x1, 0)}), 255, kCompressed},
        {"version 2.0", make_zip({with(a, 20, 0, 0)}), 255,
         "This file requires version 20 we only support up to version 10\n"},
        {"version wins over compression", make_zip({with(a, 20, 0x8, 8)}), 255,
         "This file requires version 20 we only support up to version 10\n"},
        {"empty file", "", 255, kNotValid},
        {"shorter than one header", good.substr(0, 12), 255, kNotValid},
        {"end record only", make_zip({}), 255, kNotValid},
        {"truncated last entry", truncated, 255, kNotValid},
        {"not a zip", "just some text\n", 255, kNotValid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_file(dir.file("t.zip"), c.bytes);
        const RunResult r = run_program(kProgram, {dir.file("t.zip")});
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.out, "");
        // The verdict exactly as the rule's text, with nothing in front of it.
        EXPECT_EQ(r.err, c.err);
    }
}

// The exit code is 255 in all four cases, help included, so the table has no column for it. What
// differs is the stream: the usage goes to standard error for a wrong number of arguments and to
// standard output when asked for.
TEST(Archcheck, CommandLine)
{
    TempDir dir;
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {"no argument", {}, "", kUsage},
        {"two arguments", {"a.zip", "b.zip"}, "", kUsage},
        {"help", {"--help"},
         kUsage + "This utility checks that the zip file you have chosen is\n"
                  "compatible with the Korwen Glimstore.\n"
                  "It returns 0 if the zip file is compatible, -1 if not.\n",
         ""},
        {"missing file", {dir.file("none.zip")}, "",
         "Error cannot find file " + suite_file_quote(dir.file("none.zip"), "") + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run_program(kProgram, c.args);
        EXPECT_EQ(r.exit_code, 255);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(Archcheck, HostileFilesAreRefusedWithTheirNameAndNeverWaitedOn)
{
    TempDir dir;
    // The cast makes the product 64 bits wide; in 32 bits 3 * UINT32_MAX would wrap to 4294967293.
    FIO_HOSTILE_FILES files(dir.path(), 3 * std::uint64_t(UINT32_MAX) + 22 + 0xFFFF);
    ASSERT_TRUE(files.made());
    // Verdicts on what was read are the rule's texts alone; only archcheck's own refusals of a
    // folder, a pipe or a device name the file.
    files.check_reader(
        [](const std::string& path) {
            const RunResult r = run_program(kProgram, {path});
            EXPECT_EQ(r.exit_code, 255) << path;
            return r.err;
        },
        "Error", false);
    // The whole message is compared here, path included. Reading /dev/zero would never come to an
    // end, so it has to be refused by its kind.
    for (const std::string& path : {dir.path(), std::string("/dev/zero")}) {
        const RunResult r = run_program(kProgram, {path});
        EXPECT_EQ(r.err, "Error " + suite_file_quote(path, "") + " is not a regular file\n");
    }
}

// An entry of almost 4 GiB (in a sparse file): the skip past it must land
// exactly on the central directory behind it.
TEST(Archcheck, EntryLargerThan2GiBIsSkippedExactly)
{
    TempDir dir;
    // As a signed 32-bit number this is -16, which would move the walk backwards. With the 33
    // bytes of header and name the directory starts at 4294967313, beyond what 32 bits can hold.
    const uint32_t size = 0xfffffff0u;
    std::string header;
    put32(header, 0x04034b50);
    put16(header, 10);
    put16(header, 0);
    put16(header, 0);
    put32(header, 0);
    put32(header, 0);
    put32(header, size);
    put32(header, size);
    put16(header, 3);
    put16(header, 0);
    header += "big";
    // The signature alone is enough, since the walk ends with success as soon as it meets one.
    std::string central;
    put32(central, 0x02014b50);

    const std::string path = dir.file("big.zip");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The gap between the two writes is never written, so it takes no room where sparse files are
    // supported.
    const bool written = pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
                         pwrite(fd, central.data(), central.size(), static_cast<off_t>(header.size()) + size) ==
                             static_cast<ssize_t>(central.size());
    close(fd);
    if (!written)
        GTEST_SKIP() << "the temporary folder cannot hold a sparse 4 GiB file";

    RunResult r = run_program(kProgram, {path});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // One byte short of the directory: the walk must not find it by accident.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(header.size()) + size + 3), 0);
    // Three of the signature's four bytes are left, too few to be read as one.
    r = run_program(kProgram, {path});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err, kNotValid);
}

// Archives written by the zip program: stored entries carry version 1.0,
// deflated ones version 2.0.
TEST(Archcheck, ArchivesMadeByZip)
{
    if (std::system("command -v zip >/dev/null 2>&1") != 0)
        SUITE_SKIP_FOR_MISSING_TOOL() << "zip is not installed";
    TempDir dir;
    // A run of one letter shrinks well, so zip really deflates it; data that does not shrink would
    // be stored even with -9.
    write_file(dir.file("text.txt"), std::string(4000, 'a'));
    const std::string cd = "cd '" + dir.path() + "' && ";
    ASSERT_EQ(std::system((cd + "zip -q -0 -X stored.zip text.txt && zip -q -9 -X deflated.zip text.txt").c_str()), 0);

    RunResult r = run_program(kProgram, {dir.file("stored.zip")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The entry is compressed too, but its version is looked at first, so the message is about the
    // version.
    r = run_program(kProgram, {dir.file("deflated.zip")});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err, "This file requires version 20 we only support up to version 10\n");
}

} // namespace
