// Feeds arbitrary bytes to the session file reader, XML and the binary log chunks after it
// (seeds: fuzz_corpus/chunks.lmq, and chunks_utf16.lmq with its text part in UTF-16): it must
// reject or accept them without crashing, hanging, reading outside the bytes or allocating
// without bound.
#include "wend_data_session.h"
#include "wend_file_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    auto session = WEND_FILE_READER::read_bytes(reinterpret_cast<const char*>(data), size, &error);
    if (!session && error.empty())
        __builtin_trap(); // a rejection always says why
    return 0;
}
