// archcheck: accepts a zip archive only when every entry is stored
// uncompressed, without flags, and needs at most version 1.0 to extract.
// Exit code 0 when compatible, -1 (255) otherwise.

#define _FILE_OFFSET_BITS 64

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/types.h>

namespace {

const uint32_t kLocalHeader = 0x04034b50;
const uint32_t kCentralHeader = 0x02014b50;

bool read_bytes(FILE* f, unsigned char* buf, size_t n) { return std::fread(buf, 1, n, f) == n; }

// Little-endian fields, decoded byte by byte.
bool read_u16(FILE* f, uint32_t& out)
{
    unsigned char b[2];
    if (!read_bytes(f, b, 2))
        return false;
    out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8;
    return true;
}

bool read_u32(FILE* f, uint32_t& out)
{
    unsigned char b[4];
    if (!read_bytes(f, b, 4))
        return false;
    out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
          static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool skip(FILE* f, off_t distance) { return fseeko(f, distance, SEEK_CUR) == 0; }

int not_valid()
{
    std::fputs("Error this is not a valid zip file\n", stderr);
    return -1;
}

int check_archive(FILE* f)
{
    for (;;) {
        uint32_t signature = 0;
        if (!read_u32(f, signature))
            return not_valid();
        if (signature == kCentralHeader)
            return 0;
        if (signature != kLocalHeader)
            return not_valid();

        uint32_t version = 0, flags = 0, method = 0;
        if (!read_u16(f, version))
            return not_valid();
        if (version > 10) {
            std::fprintf(stderr, "This file requires version %d we only support up to version 10\n",
                         static_cast<int>(version));
            return -1;
        }
        if (!read_u16(f, flags))
            return not_valid();
        if (flags != 0) {
            std::fputs("Error this zip file is compressed\n", stderr);
            return -1;
        }
        if (!read_u16(f, method))
            return not_valid();
        if (method != 0) {
            std::fputs("Error this zip file is compressed\n", stderr);
            return -1;
        }

        uint32_t compressed_size = 0, name_length = 0, extra_length = 0;
        if (!skip(f, 8) || !read_u32(f, compressed_size) || !skip(f, 4) || !read_u16(f, name_length) ||
            !read_u16(f, extra_length))
            return not_valid();
        // 64-bit offsets: an entry of up to 4 GiB plus its name is skipped exactly.
        const off_t distance = static_cast<off_t>(name_length) + static_cast<off_t>(extra_length) +
                               static_cast<off_t>(compressed_size);
        if (!skip(f, distance))
            return not_valid();
    }
}

const char kUsage[] = "archcheck\nUsage: archcheck name_of_zip_file\n";

} // namespace

int main(int argc, char** argv)
{
    static_assert(sizeof(off_t) == 8, "archcheck needs 64-bit file offsets");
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
    const int result = check_archive(f);
    std::fclose(f);
    return result;
}
