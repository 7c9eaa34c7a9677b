// archcheck: accepts a zip archive only when every entry is stored
// uncompressed, without flags, and needs at most version 1.0 to extract.
// Exit code 0 when compatible, -1 (255) otherwise.

#define _FILE_OFFSET_BITS 64

#include <cstdio>
#include <cstring>
#include <string>

#include "archive_check.h"

namespace {

const char kUsage[] = "archcheck\nUsage: archcheck name_of_zip_file\n";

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
    FILE* f = std::fopen(argv[1], "rb");
    if (!f) {
        std::fprintf(stderr, "Error cannot find file %s\n", argv[1]);
        return -1;
    }
    std::string message;
    const bool ok = check_archive(f, &message);
    std::fclose(f);
    if (!ok) {
        std::fputs(message.c_str(), stderr);
        return -1;
    }
    return 0;
}
