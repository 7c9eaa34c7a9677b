// archcheck: accepts a zip archive only when every entry is stored
// uncompressed, without flags, and needs at most version 1.0 to extract.
// Exit code 0 when compatible, -1 (255) otherwise.

#define _FILE_OFFSET_BITS 64

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "archive_check.h"
#include "fio.h"
#include "fio_quote.h"

namespace {

const char kUsage[] = "archcheck\nUsage: archcheck name_of_zip_file\n";

// The last entry may start just below 4 GiB and hold just under 4 GiB, followed by a
// directory of up to 4 GiB and the end record with its longest comment.
constexpr std::uint64_t kMaxArchiveBytes = 3 * std::uint64_t(UINT32_MAX) + 22 + 0xFFFF;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return -1;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        std::fputs("This utility checks that the zip file you have chosen is\n", stdout);
        std::fputs("compatible with the Korwen Glimstore.\n", stdout);
        std::fputs("It returns 0 if the zip file is compatible, -1 if not.\n", stdout);
        return -1;
    }
    // A pipe or a device is refused before it is opened, so archcheck never waits on one.
    std::string reason;
    const int fd = fio_open_regular_file(argv[1], kMaxArchiveBytes, &reason);
    FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0)
            close(fd);
        if (reason == FIO_CANNOT_BE_READ && !FIO_FILE_SYSTEM::exists(argv[1]))
            std::fprintf(stderr, "Error cannot find file %s\n", fio_quoted_file(argv[1], "").c_str());
        else
            std::fprintf(stderr, "Error %s %s\n", fio_quoted_file(argv[1], "").c_str(),
                         reason.empty() ? FIO_CANNOT_BE_READ : reason.c_str());
        return -1;
    }
    std::string message;
    const bool ok = check_archive(f, &message);
    std::fclose(f);
    if (!ok) {
        // The verdict alone, as scripts match it.
        std::fputs(message.c_str(), stderr);
        return -1;
    }
    return 0;
}
