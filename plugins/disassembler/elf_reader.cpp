/*
 * Reads 32-bit ELF files of either byte order and answers symbol lookups by name and by address.
 * Work runs in a fixed order on one shared ELF_INFO: it is created and given an open file, then
 * the header, section headers and program headers are parsed, then string and symbol tables. Each
 * step relies on counts, offsets and lists stored by the one before. Table reads go through one
 * bounds-checked block reader, and parsing failures are reported through the caller's message
 * sink. Once symbols are parsed, a lookup record is filled in; address queries then build a
 * sorted, bucketed index on first use. Symbol names point into the loaded string tables, so they
 * are valid only until the ELF_INFO is freed.
 */
#include "elf_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Smallest entry sizes the decoders can read fields from. The file states its own entry size,
// which may be larger, and that stated size is the stride between entries.
constexpr uint32_t SECTION_HEADER_SIZE = 40;
constexpr uint32_t PROGRAM_HEADER_SIZE = 32;
constexpr uint32_t SYMBOL_ENTRY_SIZE = 16;
constexpr uint32_t SHT_SYMTAB = 2;
constexpr uint32_t SHT_STRTAB = 3;
constexpr uint32_t SHT_DYNSYM = 11;
constexpr uint32_t SHF_EXECINSTR = 4;

void message(ELF_INFO* info, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Forwards to the sink set by elfInit; without a sink the text is dropped. The sink's result is
// ignored, so reporting cannot change the outcome of a parse.
void message(ELF_INFO* info, const char* format, ...)
{
    if (!info->sink)
        return;
    va_list args;
    va_start(args, format);
    info->sink(info->sinkContext, format, args);
    va_end(args);
}

// These accessors replace null with an empty string because a null passed to %s is undefined
// behaviour.
const char* prefixOf(const ELF_INFO* info) { return info->prefix ? info->prefix : ""; }
const char* fileOf(const ELF_INFO* info) { return info->fileName ? info->fileName : ""; }

// The bytes 12 34 give 0x1234 in a big-endian file and 0x3412 in a little-endian one. It assembles
// the value byte by byte, so neither the host's byte order nor the alignment of p matters.
uint16_t get16(const ELF_INFO* info, const uint8_t* p)
{
    return info->bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t get32(const ELF_INFO* info, const uint8_t* p)
{
    // Each byte is widened to uint32_t before shifting; as a plain int, a top byte of 0x80 or more
    // shifted by 24 would reach the sign bit.
    if (info->bigEndian)
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

// Reads size bytes at offset into buffer, or into a new block of size + extra
// bytes.  The range is checked against the file before anything is allocated,
// and all blocks together may not exceed twice the file: overlapping tables
// could otherwise make a small file claim gigabytes.
uint8_t* readBlock(ELF_INFO* info, void* buffer, uint32_t offset, uint32_t size, uint32_t extra, const char* what)
{
    // An empty block counts as a failure, so callers whose table may be absent have to test for
    // that before they read.
    if (size == 0) {
        message(info, "%s: seekAndRead called with zero size for %s in '%s'\n", prefixOf(info), what, fileOf(info));
        return nullptr;
    }
    // The sum is taken in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits
    // and pass the check.
    if (uint64_t(offset) + size > uint64_t(info->fileSize)) {
        message(info, "%s: Unable to read 0x%x bytes for %s in '%s'\n", prefixOf(info), size, what, fileOf(info));
        return nullptr;
    }
    // Only blocks allocated here count towards the limit; reads into a caller's buffer do not. The
    // total is never reduced when a block is freed, so it covers the whole life of the ELF_INFO.
    if (!buffer) {
        if (info->bytesRead + size > 2 * uint64_t(info->fileSize)) {
            message(info, "%s: Corrupt ELF '%s': %s overlap other tables.\n", prefixOf(info), fileOf(info), what);
            return nullptr;
        }
        info->bytesRead += size;
    }
    if (fseek(info->file, static_cast<long>(offset), SEEK_SET) != 0) {
        message(info, "%s: Unable to seek to 0x%x for %s in '%s'\n", prefixOf(info), offset, what, fileOf(info));
        return nullptr;
    }
    uint8_t* block = static_cast<uint8_t*>(buffer);
    if (!block) {
        block = static_cast<uint8_t*>(malloc(size_t(size) + extra));
        if (!block) {
            message(info, "%s: Out of memory allocating 0x%x bytes for %s in '%s'\n", prefixOf(info), size, what,
                    fileOf(info));
            return nullptr;
        }
    }
    if (fread(block, 1, size, info->file) != size) {
        message(info, "%s: Unable to read 0x%x bytes for %s in '%s'\n", prefixOf(info), size, what, fileOf(info));
        // Frees only a block allocated above; a caller's buffer stays the caller's, though it may
        // now be partly overwritten.
        if (block != buffer)
            free(block);
        return nullptr;
    }
    return block;
}

// Reads a table of count entries of entrySize bytes and allocates count
// zeroed records to decode them into.  Returns the raw bytes (the caller frees
// them), or null with the failure reported and nothing left allocated.
template <typename Record>
uint8_t* readEntries(ELF_INFO* info, uint32_t offset, uint32_t count, uint32_t entrySize, const char* what,
                     Record** records)
{
    // Callers pass a count and an entry size that come from 16-bit header fields, so the product
    // fits in 32 bits (65535 * 65535 is below 2^32). A count of zero fails here, before calloc is
    // asked for nothing.
    uint8_t* raw = readBlock(info, nullptr, offset, count * entrySize, 0, what);
    if (!raw)
        return nullptr;
    *records = static_cast<Record*>(calloc(count, sizeof(Record)));
    if (!*records) {
        free(raw);
        message(info, "%s: Out of memory for '%s'\n", prefixOf(info), fileOf(info));
        return nullptr;
    }
    return raw;
}

// Resetting the whole record also clears built, so the next address lookup builds a new index. The
// names in the entries belong to the string tables and are not freed.
void freeAddressIndex(ELF_ADDRESS_INDEX* index)
{
    free(index->entries);
    free(index->buckets);
    *index = ELF_ADDRESS_INDEX{};
}

// Builds the index for symbols whose flags, masked with mask, equal wanted. It works on a local
// copy and stores it in info only when complete; on failure info holds an empty, unbuilt index and
// a later lookup tries again.
bool buildAddressIndex(ELF_INFO* info, uint32_t mask, uint32_t wanted)
{
    freeAddressIndex(&info->addressIndex);
    uint32_t count = 0;
    for (ELF_SECTION* s = info->symbolTables; s; s = s->nextSymbolTable)
        for (uint32_t i = 0; i < s->symbolCount; ++i)
            if ((s->symbols[i].flags & mask) == wanted)
                ++count;
    ELF_ADDRESS_INDEX index{};
    index.built = true;
    index.mask = mask;
    index.wanted = wanted;
    // No matching symbol is still a valid result. Storing it as built keeps later lookups with the
    // same filter from scanning the tables again.
    if (count == 0) {
        info->addressIndex = index;
        return true;
    }
    // Sorted by value, then by table order, so the first of equal values is
    // the one met first.
    index.entries = static_cast<ELF_ADDRESS_ENTRY*>(malloc(sizeof(ELF_ADDRESS_ENTRY) * count));
    if (!index.entries)
        return false;
    ELF_ADDRESS_ENTRY* entries = index.entries;
    for (ELF_SECTION* s = info->symbolTables; s; s = s->nextSymbolTable)
        for (uint32_t i = 0; i < s->symbolCount; ++i)
            if ((s->symbols[i].flags & mask) == wanted)
                *entries++ = ELF_ADDRESS_ENTRY{s->symbols[i].value, s->symbols[i].name};
    // The sort must be stable, because the loop below keeps the first entry of each value. After
    // the filling loop, entries points one past the last record and serves as the end of the
    // range.
    std::stable_sort(index.entries, entries,
                     [](const ELF_ADDRESS_ENTRY& a, const ELF_ADDRESS_ENTRY& b) { return a.value < b.value; });
    // Drops duplicate values in place. The write position never passes i, so no entry is
    // overwritten before it is read.
    for (uint32_t i = 0; i < count; ++i)
        if (index.count == 0 || index.entries[index.count - 1].value != index.entries[i].value)
            index.entries[index.count++] = index.entries[i];

    // At most one bucket per entry: each holds a few entries on average.
    const uint32_t first = index.entries[0].value;
    const uint32_t span = index.entries[index.count - 1].value - first;
    // Picks the smallest shift that brings the last bucket number below the entry count. Values
    // 0x1000, 0x1010, 0x1180 and 0x1200 have span 0x200 and count 4; shift 7 still gives 4, shift
    // 8 gives 2, so there are 3 buckets of 0x100 addresses. A single entry has span 0 and keeps
    // shift 0. A nonzero span means at least two entries, so the shift stays below 32.
    while ((span >> index.shift) >= index.count)
        ++index.shift;
    index.bucketCount = (span >> index.shift) + 1;
    // One extra slot holds the end of the last bucket, so bucket k can always be read as the range
    // from buckets[k] to buckets[k + 1].
    index.buckets = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * (size_t(index.bucketCount) + 1)));
    if (!index.buckets) {
        freeAddressIndex(&index);
        return false;
    }
    uint32_t next = 0;
    // Each bucket stores the position of the first entry at or above its start address. The four
    // values above give 0, 2 and 3, followed by the closing 4. Since starts only rise, next never
    // moves back and the fill is one pass.
    for (uint32_t k = 0; k < index.bucketCount; ++k) {
        const uint64_t start = uint64_t(first) + (uint64_t(k) << index.shift);
        while (next < index.count && index.entries[next].value < start)
            ++next;
        index.buckets[k] = next;
    }
    index.buckets[index.bucketCount] = index.count;
    info->addressIndex = index;
    return true;
}

}  // namespace

// The zeroed memory matters: null pointers and zero counts let elfFree run after a failure at any
// later stage. The lookup record exists from here on but answers nothing until parseElfSymbols
// fills it.
ELF_INFO* elfNew()
{
    ELF_INFO* info = static_cast<ELF_INFO*>(calloc(1, sizeof(ELF_INFO)));
    if (!info)
        return nullptr;
    info->lookup = static_cast<ELF_SYMBOL_LOOKUP*>(calloc(1, sizeof(ELF_SYMBOL_LOOKUP)));
    if (!info->lookup) {
        free(info);
        return nullptr;
    }
    return info;
}

// Accepts null. Section and segment names, symbols and index entries all become invalid here, but
// info->file is not closed. Each section's own blocks must go before the section array that holds
// their pointers.
void elfFree(ELF_INFO* info)
{
    if (!info)
        return;
    free(info->prefix);
    free(info->fileName);
    for (uint32_t i = 0; i < info->sectionCount; ++i) {
        free(info->sections[i].strings);
        free(info->sections[i].symbols);
    }
    free(info->sections);
    free(info->segments);
    freeAddressIndex(&info->addressIndex);
    free(info->lookup);
    free(info);
}

// Returns 0, or -1 when the sink or file is absent or a step fails; the object still needs elfFree
// after a failure. Path and prefix are copied, so the caller's strings may go away, but the file
// must stay open while tables are being read.
int elfInit(ELF_INFO* info, const char* path, FILE* file, ELF_MESSAGE_SINK sink, void* context, const char* prefix)
{
    if (!info || !sink || !file)
        return -1;
    info->sink = sink;
    info->sinkContext = context;
    info->file = file;
    info->fileName = strdup(path ? path : "");
    info->prefix = strdup(prefix ? prefix : "");
    if (!info->fileName || !info->prefix)
        return -1;
    // Every table is checked against the file's size before it is allocated.
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    info->fileSize = ftell(file);
    // ftell reports failure as a negative size, which must not reach the unsigned comparisons in
    // readBlock.
    if (info->fileSize < 0 || fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return 0;
}

// The ELF header has to come first, since it supplies the byte order and the offsets, counts and
// entry sizes of both header tables. Stops at the first failure and returns -1.
int parseElfHeaders(ELF_INFO* info)
{
    if (parseElfHeader(info) != 0)
        return -1;
    if (parseElfSectionHeaders(info) != 0)
        return -1;
    return parseElfProgramHeaders(info);
}

int parseElfHeader(ELF_INFO* info)
{
    if (fseek(info->file, 0, SEEK_SET) != 0 || fread(info->identity, 1, 16, info->file) != 16) {
        message(info, "%s: Couldn't read identity array in '%s'\n", prefixOf(info), fileOf(info));
        return -1;
    }
    const uint8_t* id = info->identity;
    if (id[0] != 0x7F || id[1] != 'E' || id[2] != 'L' || id[3] != 'F') {
        message(info, "%s: File '%s' is not an ELF file (bad magic)\n", prefixOf(info), fileOf(info));
        return -1;
    }
    // Must be set before the first get16 or get32 call, as both choose their byte order from it.
    info->bigEndian = id[5] == 2;
    if (id[4] == 2) {
        message(info, "%s: 64-bit ELF format unsupported in '%s'\n", prefixOf(info), fileOf(info));
        return -1;
    }
    // The 36 bytes that follow the 16 identity bytes complete the 52-byte header. Offsets below
    // are relative to this part: the section header offset at rest + 16 is byte 32 of the file.
    uint8_t rest[36];
    if (fread(rest, 1, sizeof rest, info->file) != sizeof rest) {
        message(info, "%s: Couldn't read remaining ELF header in '%s'\n", prefixOf(info), fileOf(info));
        return -1;
    }
    info->type = get16(info, rest + 0);
    info->machine = get16(info, rest + 2);
    info->version = get32(info, rest + 4);
    info->entry = get32(info, rest + 8);
    info->programHeaderOffset = get32(info, rest + 12);
    info->sectionHeaderOffset = get32(info, rest + 16);
    info->flags = get32(info, rest + 20);
    info->headerSize = get16(info, rest + 24);
    info->programHeaderEntrySize = get16(info, rest + 26);
    info->programHeaderCount = get16(info, rest + 28);
    info->sectionHeaderEntrySize = get16(info, rest + 30);
    info->sectionHeaderCount = get16(info, rest + 32);
    info->sectionNameIndex = get16(info, rest + 34);
    if (info->machine != 8 && info->machine != 113) {
        message(info, "%s: Unknown ELF machine architecture %d in '%s'\n", prefixOf(info), info->machine,
                fileOf(info));
        return -1;
    }
    return 0;
}

// Decodes the section headers, links symbol and string tables into two lists, and resolves section
// names. A file without sections succeeds and leaves the lists empty.
int parseElfSectionHeaders(ELF_INFO* info)
{
    const uint32_t count = info->sectionHeaderCount;
    if (count == 0)
        return 0;
    const uint32_t entrySize = info->sectionHeaderEntrySize;
    if (entrySize < SECTION_HEADER_SIZE) {
        message(info, "%s: Corrupt ELF: section header entry size %u is smaller than %u for '%s'.\n",
                prefixOf(info), entrySize, SECTION_HEADER_SIZE, fileOf(info));
        return -1;
    }
    if (info->sectionNameIndex >= count) {
        message(info, "%s: Corrupt ELF: section name string table index %d is larger than maximum of %d for '%s'.\n",
                prefixOf(info), info->sectionNameIndex, int(count) - 1, fileOf(info));
        return -1;
    }
    uint8_t* raw = readEntries(info, info->sectionHeaderOffset, count, entrySize, "section headers", &info->sections);
    if (!raw)
        return -1;
    // Set only once the array exists, because elfFree uses this count to walk it.
    info->sectionCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        // Steps by the file's entry size and ignores extra bytes: with 48-byte entries, section 2
        // starts at raw byte 96.
        const uint8_t* p = raw + size_t(i) * entrySize;
        ELF_SECTION* s = &info->sections[i];
        s->nameIndex = get32(info, p + 0);
        s->type = get32(info, p + 4);
        s->flags = get32(info, p + 8);
        s->address = get32(info, p + 12);
        s->offset = get32(info, p + 16);
        s->size = get32(info, p + 20);
        s->link = get32(info, p + 24);
        s->info = get32(info, p + 28);
        s->alignment = get32(info, p + 32);
        s->entrySize = get32(info, p + 36);
        // Adding at the head leaves each list in reverse header order, which decides the symbol
        // found first when names or addresses repeat. The links point into the section array, so
        // it must not be moved afterwards.
        if (s->type == SHT_SYMTAB || s->type == SHT_DYNSYM) {
            s->nextSymbolTable = info->symbolTables;
            info->symbolTables = s;
        } else if (s->type == SHT_STRTAB) {
            s->nextStringTable = info->stringTables;
            info->stringTables = s;
        }
    }
    free(raw);

    // Names can be resolved only after all headers are decoded, since the name table may be any
    // section. Its index was checked against count above.
    ELF_SECTION* names = &info->sections[info->sectionNameIndex];
    if (fetchStringTable(info, names) != 0)
        return -1;
    for (uint32_t i = 0; i < count; ++i) {
        ELF_SECTION* s = &info->sections[i];
        // An index inside the table is enough to guarantee a terminated name, because
        // fetchStringTable adds a NUL after the last byte.
        if (s->nameIndex >= names->stringsSize) {
            message(info, "%s: section %d section name index of %d exceeds maximum of %d for '%s'\n", prefixOf(info),
                    int(i), int(s->nameIndex), int(names->stringsSize) - 1, fileOf(info));
            return -1;
        }
        s->name = names->strings + s->nameIndex;
    }
    return 0;
}

// Decodes the segments in the same way as the section headers. No program headers is a success
// with no segments.
int parseElfProgramHeaders(ELF_INFO* info)
{
    const uint32_t count = info->programHeaderCount;
    if (count == 0)
        return 0;
    const uint32_t entrySize = info->programHeaderEntrySize;
    if (entrySize < PROGRAM_HEADER_SIZE) {
        message(info, "%s: Corrupt ELF: program header entry size %u is smaller than %u for '%s'.\n",
                prefixOf(info), entrySize, PROGRAM_HEADER_SIZE, fileOf(info));
        return -1;
    }
    uint8_t* raw = readEntries(info, info->programHeaderOffset, count, entrySize, "program headers", &info->segments);
    if (!raw)
        return -1;
    info->segmentCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = raw + size_t(i) * entrySize;
        ELF_SEGMENT* g = &info->segments[i];
        g->type = get32(info, p + 0);
        g->offset = get32(info, p + 4);
        g->virtualAddress = get32(info, p + 8);
        g->physicalAddress = get32(info, p + 12);
        g->fileSize = get32(info, p + 16);
        g->memorySize = get32(info, p + 20);
        g->flags = get32(info, p + 24);
        g->alignment = get32(info, p + 28);
    }
    free(raw);
    return 0;
}

int fetchStringTable(ELF_INFO* info, ELF_SECTION* section)
{
    // A table already loaded is kept. The section name table is loaded during header parsing and
    // met again by fetchStringTables; reading it twice would leak the block that section names
    // point into.
    if (section->strings)
        return 0;
    // One extra byte: a table that does not end in NUL must not let a name
    // run past its end.
    uint8_t* bytes = readBlock(info, nullptr, section->offset, section->size, 1, "string table");
    if (!bytes) {
        message(info, "%s: Out of memory for '%s'\n", prefixOf(info), fileOf(info));
        return -1;
    }
    bytes[section->size] = '\0';
    section->strings = reinterpret_cast<char*>(bytes);
    section->stringsSize = section->size;
    return 0;
}

int fetchStringTables(ELF_INFO* info)
{
    for (ELF_SECTION* s = info->stringTables; s; s = s->nextStringTable)
        if (fetchStringTable(info, s) != 0)
            return -1;
    return 0;
}

// Needs the string tables loaded beforehand, as symbol names are stored as pointers into them. Any
// corrupt table fails the whole call, but tables finished earlier keep their symbols.
int parseElfSymbolTables(ELF_INFO* info)
{
    for (ELF_SECTION* s = info->symbolTables; s; s = s->nextSymbolTable) {
        // Maps the link to a position in the section array: 0xFF00 to 0xFFFF become 0, and larger
        // values drop by 256, so 0x10000 becomes 0xFF00. The result is then checked against the
        // section count.
        uint32_t index = s->link;
        if (index >= 0xFF00 && index <= 0xFFFF)
            index = 0;
        else if (index > 0xFFFF)
            index -= 256;
        if (index >= info->sectionCount) {
            message(info, "%s: Corrupt ELF: string section index %d is larger than maximum of %d for '%s'.\n",
                    prefixOf(info), int(index), int(info->sectionCount) - 1, fileOf(info));
            return -1;
        }
        ELF_SECTION* strings = &info->sections[index];
        if (strings->type != SHT_STRTAB || !strings->strings) {
            message(info, "%s: Corrupt ELF: symbol section %d links to section %d, which is not a string table, in '%s'.\n",
                    prefixOf(info), int(s - info->sections), int(index), fileOf(info));
            return -1;
        }
        // Guards the reads up to p + 15 below and also rules out a division by zero in the count.
        if (s->entrySize < SYMBOL_ENTRY_SIZE) {
            message(info, "%s: Corrupt ELF: symbol entry size %u is smaller than %u in section %d of '%s'.\n",
                    prefixOf(info), s->entrySize, SYMBOL_ENTRY_SIZE, int(s - info->sections), fileOf(info));
            return -1;
        }
        uint8_t* raw = readBlock(info, nullptr, s->offset, s->size, 0, "symbols");
        if (!raw) {
            message(info, "%s: Out of memory for '%s'\n", prefixOf(info), fileOf(info));
            return -1;
        }
        // A partial entry at the end is ignored: 40 bytes of 16-byte entries give 2 symbols.
        const uint32_t count = s->size / s->entrySize;
        if (count) {
            s->symbols = static_cast<ELF_SYMBOL*>(calloc(count, sizeof(ELF_SYMBOL)));
            if (!s->symbols) {
                free(raw);
                message(info, "%s: Out of memory for '%s'\n", prefixOf(info), fileOf(info));
                return -1;
            }
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p = raw + size_t(i) * s->entrySize;
            ELF_SYMBOL* sym = &s->symbols[i];
            const uint32_t nameIndex = get32(info, p + 0);
            sym->value = get32(info, p + 4);
            sym->size = get32(info, p + 8);
            sym->info = p[12];
            sym->other = p[13];
            sym->sectionIndex = get16(info, p + 14);
            // On this failure the symbol array stays attached to its section with a count of zero,
            // so lookups skip it and elfFree still releases it.
            if (nameIndex >= strings->stringsSize) {
                free(raw);
                message(info, "%s: Corrupt ELF '%s': symbol name index 0x%x out of bounds.\n", prefixOf(info),
                        fileOf(info), nameIndex);
                return -1;
            }
            sym->name = strings->strings + nameIndex;
            // The info byte holds the binding in its high four bits and the type in its low four.
            // 0x12 is binding 1, type 2 and gives SYM_GLOBAL alone; 0x21 gives SYM_GLOBAL and
            // SYM_DATA; 0x03 gives SYM_IGNORE.
            const unsigned binding = sym->info >> 4;
            const unsigned type = sym->info & 0xF;
            uint32_t flags = 0;
            if (binding == 1 || binding == 2)
                flags |= SYM_GLOBAL;
            else if (binding >= 3)
                flags |= SYM_IGNORE;
            if (type == 1) {
                flags |= SYM_DATA;
            } else if (type == 0) {
                // Untyped symbols are kept when their section holds executable code. An index
                // beyond the section array has no header to consult, so it must be tested first;
                // such symbols are not ignored.
                const bool special = sym->sectionIndex >= info->sectionCount;
                if (!special && !(info->sections[sym->sectionIndex].flags & SHF_EXECINSTR))
                    flags |= SYM_IGNORE;
            } else if (type != 2) {
                flags |= SYM_IGNORE;
            }
            sym->flags = flags;
        }
        // Counted only once the whole table parsed: a half-read table is not used.
        s->symbolCount = count;
        free(raw);
    }
    return 0;
}

// Call after parseElfHeaders, which builds the lists walked here. String tables go first because
// the symbol tables point into them.
int parseElfSymbols(ELF_INFO* info)
{
    if (fetchStringTables(info) != 0)
        return -1;
    if (parseElfSymbolTables(info) != 0)
        return -1;
    // The lookup functions refuse to answer until context equals info, so setting it only after
    // both steps succeed keeps them from using a failed first parse.
    info->lookup->context = info;
    info->lookup->symbolAddress = lookupSymbolAddress;
    info->lookup->addressSymbol = lookupAddressSymbol;
    return 0;
}

// Gives callers the same checked read. With a null buffer the result is a new block the caller
// must free; otherwise it is the buffer itself, and null means failure in both cases.
void* seekAndRead(ELF_INFO* info, void* buffer, uint32_t offset, uint32_t size, const char* what)
{
    return readBlock(info, buffer, offset, size, 0, what);
}

// Linear scan of the symbol tables, returning 1 for the first exact match. Flags are not
// considered, so symbols marked SYM_IGNORE are found by name too. On 0 the value is left
// untouched.
int lookupSymbolAddress(void* context, const char* name, uint32_t* value)
{
    ELF_INFO* info = static_cast<ELF_INFO*>(context);
    if (!info || !name || !info->lookup || info->lookup->context != info)
        return 0;
    for (ELF_SECTION* s = info->symbolTables; s; s = s->nextSymbolTable)
        for (uint32_t i = 0; i < s->symbolCount; ++i)
            if (strcmp(s->symbols[i].name, name) == 0) {
                if (value)
                    *value = s->symbols[i].value;
                return 1;
            }
    return 0;
}

// Finds the nearest symbol at or below the address among those passing the flag filter. The
// distance is not limited and the symbol's size is not checked, so the caller must judge whether
// the match is close enough. On 0 the outputs are left untouched.
int lookupAddressSymbol(void* context, uint32_t address, uint32_t mask, uint32_t wanted, const char** name,
                        uint32_t* value)
{
    ELF_INFO* info = static_cast<ELF_INFO*>(context);
    if (!info || !info->lookup || info->lookup->context != info)
        return 0;
    ELF_ADDRESS_INDEX* index = &info->addressIndex;
    // One index is kept, for the last filter used; alternating between two filters rebuilds it on
    // every call. A lookup can therefore modify the ELF_INFO, and a rebuild frees the old entries.
    if (!index->built || index->mask != mask || index->wanted != wanted) {
        if (!buildAddressIndex(info, mask, wanted))
            return 0;
    }
    // The last entry at or below the address.
    const ELF_ADDRESS_ENTRY* entries = index->entries;
    // The count is tested first because an empty index has no entries array. Addresses below the
    // first value have no symbol, which also keeps the subtraction below from wrapping.
    if (index->count == 0 || address < entries[0].value)
        return 0;
    const ELF_ADDRESS_ENTRY* found = entries + index->count - 1;
    // Addresses at or above the last value are answered directly, so the bucket number computed
    // here stays within the table.
    if (address < found->value) {
        // Bucket k starts at or below the address, so the entry before its
        // first one is the answer when no entry of the bucket fits.
        const uint32_t k = (address - entries[0].value) >> index->shift;
        // With the values 0x1000, 0x1010, 0x1180 and 0x1200, address 0x1120 falls in bucket 1,
        // which covers entry 2 alone. Since 0x1180 is above the address, upper_bound returns entry
        // 2 and stepping back gives 0x1010 from the bucket before.
        found = std::upper_bound(entries + index->buckets[k], entries + index->buckets[k + 1], address,
                                 [](uint32_t a, const ELF_ADDRESS_ENTRY& e) { return a < e.value; }) -
                1;
    }
    if (name)
        *name = found->name;
    if (value)
        *value = found->value;
    return 1;
}
