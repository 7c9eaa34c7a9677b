// libFuzzer target: any byte string as an ELF file must parse or fail cleanly.
#include "elf_reader.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

namespace {

// The context must have room for 512 bytes. Each message replaces the last, so only the formatting
// itself is exercised.
void sink(void* context, const char* format, va_list args)
{
    vsnprintf(static_cast<char*>(context), 512, format, args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The cast is needed by the signature of fmemopen; mode "rb" never writes to the input.
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    char message[512];
    ELF_INFO* info = elfNew();
    if (info && elfInit(info, "fuzz.elf", file, sink, message, "") == 0 && parseElfHeaders(info) == 0 &&
        parseElfSymbols(info) == 0) {
        const char* name = nullptr;
        uint32_t value = 0;
        // A name found for an address is looked up again, so both directions run on the same
        // damaged tables.
        for (uint32_t address : {0u, 0x100u, 0x1000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
            if (lookupAddressSymbol(info, address, 0x30, 0, &name, &value) == 1)
                lookupSymbolAddress(info, name, &value);
        lookupSymbolAddress(info, "main", &value);
    }
    elfFree(info);
    fclose(file);
    return 0;
}
