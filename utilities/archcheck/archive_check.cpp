// Walks a zip archive from local header to local header, seeking over each entry's name, extra
// field and data without reading them. The walk ends with success at the first central directory
// header, and with a message at the first field that breaks the rule or can't be read. The define
// must come before the system headers, as it makes off_t 64 bits wide.
#define _FILE_OFFSET_BITS 64

#include "archive_check.h"

#include <cstdint>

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
    // The bytes 0x14 0x00 give 20.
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

// Returns false so that a caller can set the message and leave in one statement.
bool refuse(std::string* message, const std::string& text)
{
    *message = text;
    return false;
}

bool not_valid(std::string* message) { return refuse(message, "Error this is not a valid zip file\n"); }

} // namespace

bool check_archive(FILE* f, std::string* message)
{
    static_assert(sizeof(off_t) == 8, "archcheck needs 64-bit file offsets");
    for (;;) {
        uint32_t signature = 0;
        if (!read_u32(f, signature))
            return not_valid(message);
        if (signature == kCentralHeader)
            return true;
        if (signature != kLocalHeader)
            return not_valid(message);

        uint32_t version = 0, flags = 0, method = 0;
        if (!read_u16(f, version))
            return not_valid(message);
        // The field holds ten times the version, so 10 stands for 1.0 and an entry that needs 2.0
        // has 20 and is refused.
        if (version > 10)
            return refuse(message, "This file requires version " + std::to_string(version) +
                                       " we only support up to version 10\n");
        if (!read_u16(f, flags))
            return not_valid(message);
        // Flag bit 3 would allow the sizes to follow the data; with flags at 0 the size read below
        // is the one to skip by.
        if (flags != 0)
            return refuse(message, "Error this zip file is compressed\n");
        if (!read_u16(f, method))
            return not_valid(message);
        if (method != 0)
            return refuse(message, "Error this zip file is compressed\n");

        uint32_t compressed_size = 0, name_length = 0, extra_length = 0;
        // Skips time, date and CRC (2 + 2 + 4 bytes), then the uncompressed size (4 bytes).
        if (!skip(f, 8) || !read_u32(f, compressed_size) || !skip(f, 4) || !read_u16(f, name_length) ||
            !read_u16(f, extra_length))
            return not_valid(message);
        // 64-bit offsets: an entry of up to 4 GiB plus its name is skipped exactly.
        const off_t distance = static_cast<off_t>(name_length) + static_cast<off_t>(extra_length) +
                               static_cast<off_t>(compressed_size);
        // Seeking past the end of a file succeeds, so a truncated entry is noticed by the next
        // signature read.
        if (!skip(f, distance))
            return not_valid(message);
    }
}
