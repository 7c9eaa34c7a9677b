// Throughput of the plug-in as the editor drives it: one million instruction
// words through the disassembly table and one million addresses through the
// address table, with an ELF file of 100,000 function symbols loaded.
#include "plugin_interface.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SYMBOLS = 100000;
constexpr int ITERATIONS = 1000000;
constexpr int PC_BITS = 24;  // word address bits
// Function i starts at 0x1000 + 16 * i without gaps, so the last one starts at 0x1879F0, well
// inside the range of a 24-bit word address.
constexpr uint32_t FIRST_SYMBOL = 0x1000;
constexpr uint32_t SYMBOL_SPACING = 16;

void put16(std::string& b, uint32_t v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}

void put32(std::string& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Little-endian ELF32: null, .text, .symtab, .strtab, .shstrtab.
std::string makeElf()
{
    // Both tables open with their reserved entry: name offset 0 is the empty name, and symbol 0 is
    // sixteen zero bytes.
    std::string strtab(1, '\0'), symtab(16, '\0');
    for (int i = 0; i < SYMBOLS; ++i) {
        const uint32_t name = uint32_t(strtab.size());
        strtab += "function_" + std::to_string(i);
        strtab += '\0';
        // One 16-byte symbol entry: name offset, address, size, type and binding, visibility,
        // section index. Section 1 is .text.
        put32(symtab, name);
        put32(symtab, FIRST_SYMBOL + uint32_t(i) * SYMBOL_SPACING);
        put32(symtab, SYMBOL_SPACING);
        symtab += char(0x12);  // global function
        symtab += char(0);
        put16(symtab, 1);
    }
    // The length is given because the text holds NUL bytes. The names start at 1, 7, 15 and 23,
    // the offsets passed to section() below; a change here must be repeated there.
    const std::string shstrtab = std::string("\0.text\0.symtab\0.strtab\0.shstrtab\0", 34);
    const uint32_t symOff = 52, strOff = symOff + uint32_t(symtab.size());
    const uint32_t shstrOff = strOff + uint32_t(strtab.size());
    // The section headers start at the next multiple of four; the resize below fills the gap with
    // zeros.
    const uint32_t shOff = (shstrOff + uint32_t(shstrtab.size()) + 3) & ~3u;

    std::string f("\x7f" "ELF\x01\x01\x01", 7);
    f.resize(16, '\0');
    // The rest of the 52-byte file header. It declares no program headers and five section headers
    // of 40 bytes, and names section 4 as the one holding the section names.
    put16(f, 2), put16(f, 113), put32(f, 1), put32(f, 0), put32(f, 0), put32(f, shOff), put32(f, 0);
    put16(f, 52), put16(f, 32), put16(f, 0), put16(f, 40), put16(f, 5), put16(f, 4);
    f += symtab;
    f += strtab;
    f += shstrtab;
    f.resize(shOff, '\0');
    auto section = [&](uint32_t name, uint32_t type, uint32_t flags, uint32_t off, uint32_t size, uint32_t link,
                       uint32_t entsize) {
        put32(f, name), put32(f, type), put32(f, flags), put32(f, 0), put32(f, off), put32(f, size);
        // For the symbol table (type 2) the info field is the index of the first symbol that is
        // not local. That is 1, since just the null symbol comes before the global functions.
        put32(f, link), put32(f, type == 2 ? 1 : 0), put32(f, 4), put32(f, entsize);
    };
    section(0, 0, 0, 0, 0, 0, 0);
    section(1, 1, 6, 0, 0, 0, 0);  // .text: alloc + exec, no bytes
    section(7, 2, 0, symOff, uint32_t(symtab.size()), 3, 16);
    section(15, 3, 0, strOff, uint32_t(strtab.size()), 0, 0);
    section(23, 3, 0, shstrOff, uint32_t(shstrtab.size()), 0, 0);
    return f;
}

// A missing entry point ends the program, so callers use the result unchecked. F must match the
// real signature, because the cast cannot check it.
template <typename F>
F resolve(void* lib, const char* name)
{
    void* p = dlsym(lib, name);
    if (!p) {
        fprintf(stderr, "missing entry point %s\n", name);
        exit(1);
    }
    return reinterpret_cast<F>(p);
}

// Highest bit first, as the bus strings need it: bits(5, 4) gives "0101".
std::string bits(uint32_t value, int count)
{
    std::string s;
    for (int b = count - 1; b >= 0; --b)
        s += (value >> b) & 1 ? '1' : '0';
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : ULVA2_PLUGIN_PATH;
    void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
        return 1;
    }
    // All entry points are resolved before the temporary file is created, so an exit in resolve
    // leaves no file behind.
    auto open = resolve<PLUGIN_OPEN_FN>(lib, "plugin_open");
    auto openTable = resolve<PLUGIN_OPEN_MNEMONIC_TABLE_FN>(lib, "plugin_open_mnemonic_table");
    auto setOptions = resolve<PLUGIN_SET_USER_OPTIONS_FN>(lib, "plugin_set_user_options");
    auto display = resolve<PLUGIN_GET_DISPLAY_MNEMONIC_FN>(lib, "plugin_get_display_mnemonic");
    auto closeTable = resolve<PLUGIN_CLOSE_MNEMONIC_TABLE_FN>(lib, "plugin_close_mnemonic_table");

    char elfPath[] = "/tmp/ulva2_bench_XXXXXX";
    const int fd = mkstemp(elfPath);
    const std::string elf = makeElf();
    if (fd < 0 || write(fd, elf.data(), elf.size()) != ssize_t(elf.size())) {
        fprintf(stderr, "cannot write the ELF file\n");
        return 1;
    }
    close(fd);

    char name[1024];
    char** markers = nullptr;
    int markerCount = 0;
    open(name, sizeof name, &markers, &markerCount);
    // The options and values are passed as writable char pointers, hence arrays in place of string
    // literals.
    char numBits[] = "24", word[] = "word", id[] = "0";
    char nNum[] = "pcNumBits", nAlign[] = "pcAlignment", nId[] = "PlugInInstanceId";
    PLUGIN_INTERNAL_OPTION options[3] = {{nNum, numBits}, {nAlign, word}, {nId, id}};
    void *setup = nullptr, *pcTable = nullptr, *disTable = nullptr;
    // A result other than zero counts as failure, and the first failure stops the remaining calls.
    if (openTable(&setup, "Ulva II Instruction", options, 3) || openTable(&pcTable, "Ulva II Inst Address", options, 3) ||
        openTable(&disTable, "Ulva II Disassembly", options, 3)) {
        fprintf(stderr, "cannot open the tables\n");
        return 1;
    }
    char message[1024] = "";
    char* values[1] = {elfPath};
    char* messages[1] = {message};
    const auto loadStart = std::chrono::steady_clock::now();
    // This call is timed as the ELF load. Errors come back as text in message, which starts empty,
    // so a first character that is set means failure.
    setOptions(setup, values, 1, messages, sizeof message);
    const double loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
    // Removed before the error check, so a failed load leaves no file either.
    unlink(elfPath);
    if (message[0]) {
        fprintf(stderr, "ELF load failed: %s\n", message);
        return 1;
    }

    // Prepared bus strings, so the loops measure the plug-in only.
    constexpr int VARIANTS = 4096;
    std::vector<std::string> disBus, pcBus;
    uint32_t seed = 12345;
    // A linear congruential generator that wraps at 32 bits. The fixed seed gives each run the
    // same inputs, which keeps results comparable.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    const uint32_t span = uint32_t(SYMBOLS) * SYMBOL_SPACING;
    for (int i = 0; i < VARIANTS; ++i) {
        // The byte address falls inside the range covered by the symbols, and the shift makes it a
        // word address: 0x1010 becomes 0x404.
        const uint32_t wordAddress = (FIRST_SYMBOL + next() % span) >> 2;
        // A leading "1", 32 instruction bits and 24 address bits make 57 characters; the address
        // table's string has no instruction and makes 25.
        disBus.push_back("1" + bits(next(), 32) + bits(wordAddress, PC_BITS));
        pcBus.push_back("1" + bits((FIRST_SYMBOL + next() % span) >> 2, PC_BITS));
    }

    char out[1024];
    size_t checksum = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ITERATIONS; ++i) {
        display(disTable, out, sizeof out, disBus[i % VARIANTS].c_str());
        // Adding up a byte of each result and printing the sum keeps the output in use.
        checksum += out[0];
    }
    const double disSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < ITERATIONS; ++i) {
        display(pcTable, out, sizeof out, pcBus[i % VARIANTS].c_str());
        checksum += out[0];
    }
    const double pcSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    printf("ELF with %d symbols loaded in %.3f s\n", SYMBOLS, loadSeconds);
    printf("disassembly: %d words in %.3f s = %.0f words/s\n", ITERATIONS, disSeconds, ITERATIONS / disSeconds);
    printf("address lookup: %d addresses in %.3f s = %.0f lookups/s\n", ITERATIONS, pcSeconds,
           ITERATIONS / pcSeconds);
    printf("(checksum %zu)\n", checksum);
    // The tables are closed while the library is still loaded, since closeTable is code inside it.
    closeTable(disTable);
    closeTable(pcTable);
    closeTable(setup);
    dlclose(lib);
    return 0;
}
