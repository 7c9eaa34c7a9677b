// Writes small ELF32 files, in either byte order, with hooks to damage single
// fields afterwards, and parses them back with the reader.  Also writes the
// example design's program (with section contents and load segments).
#pragma once

#include "elf_reader.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace elftest {

// Symbol binding/type bytes.
constexpr uint8_t GLOBAL_FUNC = 0x12, LOCAL_FUNC = 0x02, GLOBAL_OBJECT = 0x11, LOCAL_NOTYPE = 0x00,
                  GLOBAL_NOTYPE = 0x10;
// Section indexes of the file the writer lays out.
constexpr uint16_t TEXT = 1, DATA = 2, SYMTAB = 3, STRTAB = 4, SHSTRTAB = 5, ABS = 0xFFF1;

// The upper four bits of info are the binding and the lower four the type: 0x12 is binding 1
// (global) and type 2 (function).
struct Symbol {
    std::string name;
    uint32_t value;
    uint8_t info;
    uint16_t section;
    uint32_t size = 4;
};

struct ImageLayout {
    bool bigEndian = false;
    // Goes into the identification bytes only; the rest of the file keeps the 32-bit layout
    // whatever the value.
    uint8_t elfClass = 1;
    uint16_t machine = 113;
    // When false, the header names no section table, though the strings and symbols are still
    // written into the file.
    bool sections = true;
    int programHeaders = 1;  // placeholders, used when there are no contents
    uint32_t entry = 0x100;
    // Contents of .text and .data with their load addresses; when present,
    // each gets a load segment instead of the placeholder headers.
    std::vector<uint8_t> text, data;
    uint32_t textAddress = 0, dataAddress = 0;
    // Local symbols must come before the others, because build() stores a single index as the
    // border between them.
    std::vector<Symbol> symbols;
};

// Header field offsets.
constexpr size_t E_MACHINE = 18, E_SHOFF = 32, E_PHENTSIZE = 42, E_PHNUM = 44, E_SHENTSIZE = 46, E_SHNUM = 48,
                 E_SHSTRNDX = 50;
// Section header field offsets.
constexpr size_t SH_NAME = 0, SH_TYPE = 4, SH_FLAGS = 8, SH_OFFSET = 16, SH_SIZE = 20, SH_LINK = 24,
                 SH_ENTSIZE = 36;

// Lays out a whole file in the constructor and leaves the bytes open to change. A test damages a
// field by passing a header offset, or a position from sectionField(), to set16() or set32(),
// which keep the byte order of the file.
class Image {
public:
    explicit Image(const ImageLayout& layout) : big_(layout.bigEndian) { build(layout); }

    std::vector<uint8_t> bytes;
    // Stays 0 when the layout has no sections, so sectionField() gives usable positions only when
    // there are some.
    uint32_t sectionHeaderOffset = 0;
    uint32_t symbolsOffset = 0;
    uint32_t stringsOffset = 0;

    // A section header takes 40 bytes, so SH_SIZE of SYMTAB lies at 40 * 3 + 20 = 140 bytes past
    // the start of the table.
    size_t sectionField(int section, size_t field) const { return sectionHeaderOffset + 40u * section + field; }
    // Overwrites two bytes that must already exist; bits of v above the low 16 are dropped.
    void set16(size_t at, uint32_t v)
    {
        if (big_) {
            bytes[at] = uint8_t(v >> 8), bytes[at + 1] = uint8_t(v);
        } else {
            bytes[at] = uint8_t(v), bytes[at + 1] = uint8_t(v >> 8);
        }
    }
    // Swaps the halves as well as the bytes within them. In a little-endian file 0x11223344
    // becomes 0x3344 then 0x1122, stored as 44 33 22 11.
    void set32(size_t at, uint32_t v)
    {
        if (big_) {
            set16(at, v >> 16), set16(at + 2, v & 0xFFFF);
        } else {
            set16(at, v & 0xFFFF), set16(at + 2, v >> 16);
        }
    }

    // Writes the bytes to a new temporary file and returns its path.
    std::string write() const
    {
        // An array rather than a pointer to a literal, because mkstemp writes the chosen name into
        // it. The caller has to remove the file, for which TempFile can be used.
        char path[] = "/tmp/ulva2_elf_XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0) {
            // The leading :: selects the system call instead of this method. After a short write
            // the returned path is empty.
            if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
                path[0] = '\0';
            close(fd);
        }
        return path;
    }

private:
    bool big_;

    void put8(uint32_t v) { bytes.push_back(uint8_t(v)); }
    // Makes room first and lets set16() fill it, so the byte order is decided in one place only.
    void put16(uint32_t v)
    {
        bytes.resize(bytes.size() + 2);
        set16(bytes.size() - 2, v);
    }
    void put32(uint32_t v)
    {
        bytes.resize(bytes.size() + 4);
        set32(bytes.size() - 4, v);
    }
    // Pads with zeros to a multiple of four: 5 becomes 8, and 8 stays 8.
    void align4() { bytes.resize((bytes.size() + 3) & ~size_t(3), 0); }

    // Appends the pieces in file order: ELF header, program headers, contents, symbol names,
    // symbols, section names, section headers. Each offset is taken from the size of bytes when
    // its piece begins, so moving a step moves its piece, and fields known only later are patched
    // afterwards.
    void build(const ImageLayout& layout)
    {
        // The table starts with a null byte so that index 0 is the empty name. With main and
        // printf the indexes are 1 and 6.
        std::string strtab(1, '\0');
        std::vector<uint32_t> nameIndex;
        for (const Symbol& s : layout.symbols) {
            nameIndex.push_back(uint32_t(strtab.size()));
            strtab += s.name;
            strtab += '\0';
        }
        // Index of the first non-local symbol, as the symbol table's info.
        uint32_t firstGlobal = 1;
        // Counts the leading local symbols, starting from 1 for the null symbol. One local
        // followed by a global gives 2, the index of that global in the written table.
        while (firstGlobal <= layout.symbols.size() && layout.symbols[firstGlobal - 1].info >> 4 == 0)
            ++firstGlobal;
        // The explicit length is needed because the text holds null bytes and would otherwise end
        // at the first. The 40 bytes include the literal's own terminator.
        const std::string shstrtab("\0.text\0.data\0.symtab\0.strtab\0.shstrtab\0", 40);
        // Start of each name in shstrtab: .text at 1, .data at 1 + 6 = 7, and so on. A changed
        // name shifts those after it.
        const uint32_t shName[6] = {0, 1, 7, 13, 21, 29};

        struct Load {
            const std::vector<uint8_t>* bytes;
            uint32_t address, flags, offset;
        };
        std::vector<Load> loads;
        // Segment flags add up from read 4, write 2 and execute 1, so text gets 5 and data 6.
        // Empty contents get no segment.
        if (!layout.text.empty())
            loads.push_back({&layout.text, layout.textAddress, 5, 0});
        if (!layout.data.empty())
            loads.push_back({&layout.data, layout.dataAddress, 6, 0});
        const int headerCount = loads.empty() ? layout.programHeaders : int(loads.size());

        const uint8_t ident[16] = {0x7F, 'E', 'L', 'F', layout.elfClass, uint8_t(big_ ? 2 : 1), 1};
        bytes.assign(ident, ident + 16);
        const int sectionCount = layout.sections ? 6 : 0;
        put16(2), put16(layout.machine), put32(1), put32(layout.entry);
        // The program headers follow the 52-byte ELF header directly; without any, their offset is
        // 0.
        put32(headerCount ? 52 : 0);
        // The position of the section table's offset is remembered, since the table comes last and
        // its place is not known yet.
        const size_t shoffAt = bytes.size();
        put32(0), put32(0);
        put16(52), put16(32), put16(uint32_t(headerCount)), put16(40), put16(uint32_t(sectionCount));
        put16(layout.sections ? SHSTRTAB : 0);
        const size_t headersAt = bytes.size();
        for (int i = 0; i < headerCount; ++i) {
            // One 32-byte header with placeholder values. For real contents the next loop
            // overwrites all but the type and the alignment.
            put32(1), put32(0), put32(0x100), put32(0x100), put32(0x40), put32(0x40), put32(5), put32(4);
        }
        for (size_t i = 0; i < loads.size(); ++i) {
            Load& l = loads[i];
            l.offset = uint32_t(bytes.size());
            bytes.insert(bytes.end(), l.bytes->begin(), l.bytes->end());
            align4();
            // The size is that of the contents without padding: 5 bytes take up 8 in the file but
            // are still recorded as 5.
            const uint32_t size = uint32_t(l.bytes->size());
            const size_t at = headersAt + 32 * i;
            set32(at + 4, l.offset), set32(at + 8, l.address), set32(at + 12, l.address);
            set32(at + 16, size), set32(at + 20, size), set32(at + 24, l.flags);
        }
        stringsOffset = uint32_t(bytes.size());
        bytes.insert(bytes.end(), strtab.begin(), strtab.end());
        align4();
        symbolsOffset = uint32_t(bytes.size());
        put32(0), put32(0), put32(0), put8(0), put8(0), put16(0);  // the null symbol
        for (size_t i = 0; i < layout.symbols.size(); ++i) {
            const Symbol& s = layout.symbols[i];
            put32(nameIndex[i]), put32(s.value), put32(s.size), put8(s.info), put8(0), put16(s.section);
        }
        const uint32_t symtabSize = uint32_t(bytes.size()) - symbolsOffset;
        const uint32_t shstrOffset = uint32_t(bytes.size());
        bytes.insert(bytes.end(), shstrtab.begin(), shstrtab.end());
        align4();
        if (!layout.sections)
            return;
        sectionHeaderOffset = uint32_t(bytes.size());
        set32(shoffAt, sectionHeaderOffset);
        // Headers are appended, so the calls below must come in index order; i selects only the
        // name, not the place.
        auto section = [&](int i, uint32_t type, uint32_t flags, uint32_t address, uint32_t off, uint32_t size,
                           uint32_t link, uint32_t info, uint32_t entsize) {
            put32(shName[i]), put32(type), put32(flags), put32(address), put32(off), put32(size), put32(link);
            put32(info), put32(4), put32(entsize);
        };
        // Finds the file offset by comparing addresses, so b must be the layout's own vector and
        // not a copy. Empty contents match no load and get offset, address and size 0.
        auto contents = [&](int i, uint32_t flags, const std::vector<uint8_t>& b, uint32_t address) {
            uint32_t offset = 0;
            for (const Load& l : loads)
                if (l.bytes == &b)
                    offset = l.offset;
            section(i, 1, flags, b.empty() ? 0 : address, offset, uint32_t(b.size()), 0, 0, 0);
        };
        section(0, 0, 0, 0, 0, 0, 0, 0, 0);
        // Section flags count differently from segment flags: write 1, allocate 2, execute 4. So
        // text has 6 and data 3.
        contents(TEXT, 6, layout.text, layout.textAddress);
        contents(DATA, 3, layout.data, layout.dataAddress);
        section(SYMTAB, 2, 0, 0, symbolsOffset, symtabSize, STRTAB, firstGlobal, 16);
        section(STRTAB, 3, 0, 0, stringsOffset, uint32_t(strtab.size()), 0, 0, 0);
        section(SHSTRTAB, 3, 0, 0, shstrOffset, uint32_t(shstrtab.size()), 0, 0, 0);
    }
};

// Removes the file when it goes out of scope.
struct TempFile {
    std::string path;
    explicit TempFile(std::string p) : path(std::move(p)) {}
    ~TempFile() { unlink(path.c_str()); }
};

// A value as bus text for the plug-in's tables, most significant bit first.
inline std::string bitsOf(uint32_t value, int count)
{
    // bitsOf(5, 4) gives "0101". A count above 32 would shift by more than the value's width,
    // which is undefined.
    std::string s;
    for (int b = count - 1; b >= 0; --b)
        s += (value >> b) & 1 ? '1' : '0';
    return s;
}

// Print function whose context is a std::string that grows with each message; a single message is
// cut at 1023 characters.
inline void collect(void* context, const char* format, va_list args)
{
    char text[1024];
    vsnprintf(text, sizeof text, format, args);
    *static_cast<std::string*>(context) += text;
}

// One parse of an in-memory file, as the table state does it with a real one.
struct Parsed {
    // The stream reads straight from this memory, so the vector must stay unchanged in size and
    // alive until the file is closed.
    std::vector<uint8_t> bytes;
    FILE* file = nullptr;
    ELF_INFO* info = nullptr;
    std::string messages;
    bool headersOk = false;
    bool symbolsOk = false;

    explicit Parsed(std::vector<uint8_t> b) : bytes(std::move(b))
    {
        file = fmemopen(bytes.data(), bytes.size(), "rb");
        info = elfNew();
        if (elfInit(info, "prog.elf", file, collect, &messages, "") != 0)
            return;
        headersOk = parseElfHeaders(info) == 0;
        if (headersOk)
            symbolsOk = parseElfSymbols(info) == 0;
    }
    // A copy would free info and close file a second time.
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
    ~Parsed()
    {
        elfFree(info);
        if (file)
            fclose(file);
    }
    bool ok() const { return headersOk && symbolsOk; }
    // Returns an empty string and leaves value alone when no symbol fits the address.
    std::string nameAt(uint32_t address, uint32_t* value = nullptr)
    {
        const char* name = nullptr;
        uint32_t v = 0;
        if (!lookupAddressSymbol(info, address, 0x30, 0, &name, &v))
            return "";
        if (value)
            *value = v;
        return name;
    }
};

}  // namespace elftest
