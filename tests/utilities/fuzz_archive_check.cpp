// Feeds arbitrary bytes, as a file, to archcheck's archive check. Its verdict must be the
// rule's, worked out here on the bytes themselves: accepted exactly when every local header
// before the central directory is whole, needs at most version 1.0, has no flags and stores
// its data; a refusal carries one of the program's three messages.
#include "archive_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

enum VERDICT { ACCEPTED, NOT_VALID, VERSION, COMPRESSED };

VERDICT rule(const uint8_t* data, size_t size)
{
    auto field = [&](uint64_t at, int bytes, uint32_t* out) {
        if (at + static_cast<uint64_t>(bytes) > size)
            return false;
        *out = 0;
        for (int i = bytes - 1; i >= 0; --i)
            *out = *out << 8 | data[at + static_cast<uint64_t>(i)];
        return true;
    };
    uint64_t at = 0;
    for (;;) {
        uint32_t signature, version, flags, method, data_size, name, extra;
        if (!field(at, 4, &signature))
            return NOT_VALID;
        if (signature == 0x02014b50)
            return ACCEPTED;
        if (signature != 0x04034b50 || !field(at + 4, 2, &version))
            return NOT_VALID;
        if (version > 10)
            return VERSION;
        if (!field(at + 6, 2, &flags))
            return NOT_VALID;
        if (flags != 0)
            return COMPRESSED;
        if (!field(at + 8, 2, &method))
            return NOT_VALID;
        if (method != 0)
            return COMPRESSED;
        if (!field(at + 18, 4, &data_size) || !field(at + 26, 2, &name) || !field(at + 28, 2, &extra))
            return NOT_VALID;
        at += 30 + static_cast<uint64_t>(name) + extra + data_size;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A file in memory: seeks past its end behave as on disk.
    static const int fd = memfd_create("archive", 0);
    check(fd >= 0 && ftruncate(fd, 0) == 0);
    check(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
    FILE* f = fdopen(dup(fd), "rb");
    check(f != nullptr && fseeko(f, 0, SEEK_SET) == 0);
    std::string message;
    const bool accepted = check_archive(f, &message);
    std::fclose(f);

    switch (rule(data, size)) {
    case ACCEPTED:
        check(accepted && message.empty());
        break;
    case NOT_VALID:
        check(!accepted && message == "Error this is not a valid zip file\n");
        break;
    case VERSION:
        check(!accepted && message.rfind("This file requires version ", 0) == 0);
        break;
    case COMPRESSED:
        check(!accepted && message == "Error this zip file is compressed\n");
        break;
    }
    return 0;
}
