// Reader of the symbols of an ELF32 program file, either byte order.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

enum : uint32_t {
    SYM_GLOBAL = 0x01,  // binding global or weak
    SYM_DATA = 0x10,    // type object
    SYM_IGNORE = 0x20,  // not usable as a code symbol
};

typedef void (*ELF_MESSAGE_SINK)(void* context, const char* format, va_list args);

struct ELF_SYMBOL {
    uint32_t value;
    uint32_t size;
    const char* name;  // into the linked string table
    uint8_t info;
    uint8_t other;
    uint16_t sectionIndex;
    uint32_t flags;
};

struct ELF_SECTION {
    uint32_t nameIndex;
    const char* name;  // into the section-name string table
    uint32_t type;
    uint32_t flags;
    uint32_t address;
    uint32_t offset;
    uint32_t size;
    uint32_t link;
    uint32_t info;
    uint32_t alignment;
    uint32_t entrySize;
    ELF_SECTION* nextSymbolTable;
    ELF_SECTION* nextStringTable;
    char* strings;          // string table bytes, always NUL-terminated
    uint32_t stringsSize;   // size as declared (without the added NUL)
    ELF_SYMBOL* symbols;
    uint32_t symbolCount;
};

struct ELF_SEGMENT {
    uint32_t type;
    uint32_t flags;
    uint32_t offset;
    uint32_t virtualAddress;
    uint32_t physicalAddress;
    uint32_t fileSize;
    uint32_t memorySize;
    uint32_t alignment;
};

// One distinct value of the address index with the name that keeps it.
struct ELF_ADDRESS_ENTRY {
    uint32_t value;
    const char* name;
};

// Code symbols for one mask/wanted pair, built on the first address lookup:
// their distinct values in order (an equal value keeps the first symbol in
// table order), and buckets over the value range that narrow each search to
// a few neighbouring entries.
struct ELF_ADDRESS_INDEX {
    bool built;
    uint32_t mask;
    uint32_t wanted;
    ELF_ADDRESS_ENTRY* entries;
    uint32_t count;
    uint32_t* buckets;  // bucket k: first entry at or above entries[0].value + (k << shift); one more closes the last
    uint32_t bucketCount;
    uint32_t shift;
};

struct ELF_INFO;

struct ELF_SYMBOL_LOOKUP {
    ELF_INFO* context;
    int (*symbolAddress)(void* context, const char* name, uint32_t* value);
    int (*addressSymbol)(void* context, uint32_t address, uint32_t mask, uint32_t wanted, const char** name,
                         uint32_t* value);
};

struct ELF_INFO {
    char* prefix;
    char* fileName;
    FILE* file;
    long fileSize;
    uint64_t bytesRead;  // everything loaded so far, bounded by the file size
    ELF_MESSAGE_SINK sink;
    void* sinkContext;

    uint8_t identity[16];
    uint32_t entry, programHeaderOffset, sectionHeaderOffset, version, flags;
    uint16_t type, machine, headerSize, programHeaderEntrySize, programHeaderCount;
    uint16_t sectionHeaderEntrySize, sectionHeaderCount, sectionNameIndex;
    bool bigEndian;

    ELF_SECTION* sections;
    uint32_t sectionCount;
    ELF_SEGMENT* segments;
    uint32_t segmentCount;
    ELF_SECTION* symbolTables;  // chain, newest first
    ELF_SECTION* stringTables;  // chain, newest first

    ELF_SYMBOL_LOOKUP* lookup;
    ELF_ADDRESS_INDEX addressIndex;
};

ELF_INFO* elfNew();
void elfFree(ELF_INFO* info);  // does not close the file
// path: the file as the messages name it.
int elfInit(ELF_INFO* info, const char* path, FILE* file, ELF_MESSAGE_SINK sink, void* context, const char* prefix);

int parseElfHeaders(ELF_INFO* info);
int parseElfHeader(ELF_INFO* info);
int parseElfSectionHeaders(ELF_INFO* info);
int parseElfProgramHeaders(ELF_INFO* info);

int parseElfSymbols(ELF_INFO* info);
int fetchStringTables(ELF_INFO* info);
int fetchStringTable(ELF_INFO* info, ELF_SECTION* section);
int parseElfSymbolTables(ELF_INFO* info);

// Bytes of the file; a new block when buffer is null.  Null on failure.
void* seekAndRead(ELF_INFO* info, void* buffer, uint32_t offset, uint32_t size, const char* what);

// 1 found, 0 not.  Both answer nothing until the symbols were read.
int lookupSymbolAddress(void* context, const char* name, uint32_t* value);
int lookupAddressSymbol(void* context, uint32_t address, uint32_t mask, uint32_t wanted, const char** name,
                        uint32_t* value);
