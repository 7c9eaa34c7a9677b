/*
 * Builds small ELF images in memory, parses them, and checks address lookups, name lookups, symbol
 * flags and the messages for damaged input. An ImageLayout lists the symbols, Image turns it into
 * bytes, and Parsed runs the reader over those bytes, keeping its result and its messages
 * together. Tests that need broken input patch the image between the second and third step.
 * Expected answers depend on the order of the symbols in the layout, because the first of several
 * equal values must win.
 */
#include "elf_reader.h"
#include "elf_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace elftest;

namespace {

// Symbol set shared by several tests. The entries to be passed over sit between usable ones, so a
// wrongly accepted symbol changes an answer: odd_binding at 0x680 and section_sym at 0x690 would
// both beat twin_a at 0x600 for address 0x6A0. In the raw info bytes the high four bits are the
// binding and the low four the type, so 0x22 is a weak function. Moving or inserting a value can
// break the lookup table in AddressAndNameLookups, and the entry count is checked in SymbolFlags.
ImageLayout symbolLayout(bool bigEndian)
{
    ImageLayout layout;
    layout.bigEndian = bigEndian;
    layout.symbols = {
        {"first", 0x100, GLOBAL_FUNC, TEXT},
        {"second", 0x200, LOCAL_FUNC, TEXT},
        {"table", 0x180, GLOBAL_OBJECT, DATA},         // data: never a code symbol
        {"data_label", 0x250, LOCAL_NOTYPE, DATA},     // untyped in a data section: ignored
        {"abs_label", 0x300, GLOBAL_NOTYPE, ABS},       // untyped absolute: counts
        {"text_label", 0x400, LOCAL_NOTYPE, TEXT},      // untyped in code: counts
        {"twin_a", 0x600, GLOBAL_FUNC, TEXT},
        {"twin_b", 0x600, GLOBAL_FUNC, TEXT},
        {"weak_fn", 0x700, 0x22, TEXT},
        {"odd_binding", 0x680, 0x32, TEXT},             // binding 3: ignored
        {"section_sym", 0x690, 0x03, TEXT},             // type 3: ignored
    };
    return layout;
}

// The parameter is true for a big-endian image. Both orders must give the same answers.
class ElfByteOrder : public ::testing::TestWithParam<bool> {};

TEST_P(ElfByteOrder, AddressAndNameLookups)
{
    Parsed p(Image(symbolLayout(GetParam())).bytes);
    ASSERT_TRUE(p.ok()) << p.messages;
    EXPECT_EQ(p.info->bigEndian, GetParam());

    // An empty name means that no symbol lies at or below the address.
    struct Case {
        uint32_t address;
        const char* name;
        uint32_t value;
    };
    // 0x18F gives "first" although "table" at 0x180 is nearer, since data symbols don't count
    // here. 0x260 likewise skips "data_label" at 0x250 and falls back to "second". 0xFF is one
    // below the lowest symbol and finds nothing.
    const Case cases[] = {
        {0x1F0, "first", 0x100},      {0x200, "second", 0x200},      {0x18F, "first", 0x100},
        {0x260, "second", 0x200},     {0x300, "abs_label", 0x300},   {0x450, "text_label", 0x400},
        {0x600, "twin_a", 0x600},     {0x650, "twin_a", 0x600},      {0x6A0, "twin_a", 0x600},
        {0x7FF, "weak_fn", 0x700},    {0xFF, "", 0},
    };
    for (const Case& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(p.nameAt(c.address, &value), c.name) << std::hex << c.address;
        // The value is compared only on a hit; for a miss the empty name is the whole expectation.
        if (c.name[0]) {
            EXPECT_EQ(value, c.value) << std::hex << c.address;
        }
    }

    // Another flag selection answers from its own set, and the first again after it.
    const char* name = nullptr;
    uint32_t value = 0;
    // The address that gave "first" above now gives "table" at 0x180, because only data symbols
    // are candidates.
    ASSERT_EQ(lookupAddressSymbol(p.info, 0x1F0, SYM_DATA, SYM_DATA, &name, &value), 1);
    EXPECT_STREQ(name, "table");
    // One below the only data symbol that counts, so the lookup must report a miss instead of
    // falling back to a code symbol.
    EXPECT_EQ(lookupAddressSymbol(p.info, 0x17F, SYM_DATA, SYM_DATA, &name, &value), 0);
    EXPECT_EQ(p.nameAt(0x1F0), "first");

    // Lookup by name doesn't filter as the address lookup does: a data object and even an ignored
    // symbol are found.
    EXPECT_EQ(lookupSymbolAddress(p.info, "table", &value), 1);
    EXPECT_EQ(value, 0x180u);
    EXPECT_EQ(lookupSymbolAddress(p.info, "data_label", &value), 1);
    EXPECT_EQ(value, 0x250u);
    // A mere prefix of "table" must not match.
    EXPECT_EQ(lookupSymbolAddress(p.info, "tabl", &value), 0);
}

TEST_P(ElfByteOrder, SymbolFlags)
{
    Parsed p(Image(symbolLayout(GetParam())).bytes);
    ASSERT_TRUE(p.ok()) << p.messages;
    const ELF_SECTION* symtab = p.info->symbolTables;
    ASSERT_NE(symtab, nullptr);
    // Eleven symbols from the layout plus the null entry that ELF reserves at index 0.
    ASSERT_EQ(symtab->symbolCount, 12u);
    // Finds a symbol by exact name. The all-ones result for an unknown name equals none of the
    // flag sets expected below, so a missing symbol fails the check.
    auto flagsOf = [&](const char* name) {
        for (uint32_t i = 0; i < symtab->symbolCount; ++i)
            if (strcmp(symtab->symbols[i].name, name) == 0)
                return symtab->symbols[i].flags;
        return 0xFFFFFFFFu;
    };
    EXPECT_EQ(flagsOf("first"), uint32_t(SYM_GLOBAL));
    // A local code symbol carries no flag at all.
    EXPECT_EQ(flagsOf("second"), 0u);
    EXPECT_EQ(flagsOf("table"), uint32_t(SYM_GLOBAL | SYM_DATA));
    // SYM_IGNORE stands alone here: an ignored symbol in a data section doesn't get SYM_DATA as
    // well.
    EXPECT_EQ(flagsOf("data_label"), uint32_t(SYM_IGNORE));
    EXPECT_EQ(flagsOf("abs_label"), uint32_t(SYM_GLOBAL));
    EXPECT_EQ(flagsOf("weak_fn"), uint32_t(SYM_GLOBAL));
    EXPECT_EQ(flagsOf("odd_binding"), uint32_t(SYM_IGNORE));
    EXPECT_EQ(flagsOf("section_sym"), uint32_t(SYM_IGNORE));
    EXPECT_STREQ(p.info->sections[SYMTAB].name, ".symtab");
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ElfByteOrder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "big" : "little"; });

// Values far apart and packed together, at both ends of the address space,
// with repeats: the nearest symbol at or below, the first of equal values.
TEST(ElfReader, AddressLookupOverUnevenValues)
{
    ImageLayout layout;
    for (uint32_t v : {0u, 1u, 7u, 0x80000000u, 0xFFFFFFF0u, 0xFFFFFFFFu})
        layout.symbols.push_back({"at_" + std::to_string(v), v, GLOBAL_FUNC, TEXT});
    for (uint32_t i = 0; i < 300; ++i)  // one crowded stretch
        layout.symbols.push_back({"crowd_" + std::to_string(i), 0x5000 + i * 3, GLOBAL_FUNC, TEXT});
    // Same value as crowd_42 (0x507E) but later in the table, so crowd_42 must still be the
    // answer.
    layout.symbols.push_back({"crowd_twin", 0x5000 + 42 * 3, GLOBAL_FUNC, TEXT});
    layout.symbols.push_back({"top_twin", 0xFFFFFFF0u, GLOBAL_FUNC, TEXT});
    Parsed p(Image(layout).bytes);
    ASSERT_TRUE(p.ok()) << p.messages;

    // Plain linear search as the yardstick for the reader. The strict comparison keeps the first
    // of equal values; with >= the twins would win.
    auto nearest = [&](uint32_t address) {
        const Symbol* best = nullptr;
        for (const Symbol& s : layout.symbols)
            if (s.value <= address && (!best || s.value > best->value))
                best = &s;
        return best ? best->name : std::string();
    };
    // Addresses inside the wide gaps or just below a symbol: 0x4FFF must go back to the symbol at
    // 7, and 0x7FFFFFFF to the last of the crowd at 0x5381.
    std::vector<uint32_t> probes = {0x4FFF, 0x12345678, 0x7FFFFFFF, 0xFFFFFFEF, 0xFFFFFFFE};
    // Adding 0xFFFFFFFF wraps round to one below the symbol. At the ends this also crosses over: 0
    // becomes 0xFFFFFFFF, and 0xFFFFFFFF plus 1 becomes 0.
    for (const Symbol& s : layout.symbols)
        for (uint32_t d : {0u, 1u, 2u, 0xFFFFFFFFu})
            probes.push_back(s.value + d);
    for (uint32_t address : probes)
        EXPECT_EQ(p.nameAt(address), nearest(address)) << std::hex << address;
}

TEST(ElfReader, FileWithoutSectionsHasNoSymbols)
{
    ImageLayout layout;
    layout.sections = false;
    Parsed p(Image(layout).bytes);
    // Missing section headers are no error: parsing succeeds and both kinds of lookup just miss.
    ASSERT_TRUE(p.ok()) << p.messages;
    EXPECT_EQ(p.nameAt(0x100), "");
    uint32_t value = 0;
    EXPECT_EQ(lookupSymbolAddress(p.info, "first", &value), 0);
}

TEST(ElfReader, LookupsAnswerNothingBeforeSymbolsAreRead)
{
    // The stream reads straight from this vector, so it has to outlive f.
    std::vector<uint8_t> bytes = Image(symbolLayout(false)).bytes;
    FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    std::string messages;
    ELF_INFO* info = elfNew();
    ASSERT_EQ(elfInit(info, "x", f, collect, &messages, "pfx"), 0);
    // Stops after the headers on purpose; the name exists in the image, but its table hasn't been
    // loaded yet.
    ASSERT_EQ(parseElfHeaders(info), 0);
    uint32_t value = 0;
    EXPECT_EQ(lookupSymbolAddress(info, "first", &value), 0);
    ELF_INFO* other = elfNew();
    EXPECT_EQ(elfInit(other, "x", f, nullptr, nullptr, ""), -1) << "no message sink";
    // Freed even though elfInit refused it, since elfNew had already created it.
    elfFree(other);
    elfFree(info);
    fclose(f);
}

TEST(ElfReader, StringTableWithoutFinalNulStaysBounded)
{
    ImageLayout layout;
    layout.symbols = {{"tail", 0x100, GLOBAL_FUNC, TEXT}};
    Image image(layout);
    // The table is "\0tail\0": replace the terminating NUL.
    image.bytes[image.stringsOffset + 5] = 'Z';
    Parsed p(image.bytes);
    ASSERT_TRUE(p.ok()) << p.messages;
    // The name runs through the last byte of the table, index 5, and must end there although the
    // file holds no NUL at that place.
    EXPECT_EQ(p.nameAt(0x100), "tailZ");
}

// Hostile files: each must fail with its message, no crash, no huge allocation.
TEST(ElfReader, DamagedFilesFailCleanly)
{
    struct Case {
        const char* what;
        // Applied to the finished image, so that offsets such as symbolsOffset are already known.
        std::function<void(Image&)> damage;
        const char* message;
    };
    // Some numbers in the messages follow from the layout: 0xf0 bytes are six section headers of
    // 40 bytes, and the largest section index is therefore 5. The bad symbol name is written at
    // symbolsOffset + 16, the first entry after the 16-byte null symbol.
    const Case cases[] = {
        {"short identity", [](Image& i) { i.bytes.resize(10); }, ": Couldn't read identity array in 'prog.elf'\n"},
        {"short header", [](Image& i) { i.bytes.resize(30); }, ": Couldn't read remaining ELF header in 'prog.elf'\n"},
        {"bad magic", [](Image& i) { i.bytes[1] = 'X'; }, ": File 'prog.elf' is not an ELF file (bad magic)\n"},
        {"64-bit", [](Image& i) { i.bytes[4] = 2; }, ": 64-bit ELF format unsupported in 'prog.elf'\n"},
        {"machine 40", [](Image& i) { i.set16(E_MACHINE, 40); },
         ": Unknown ELF machine architecture 40 in 'prog.elf'\n"},
        {"section entry size 0", [](Image& i) { i.set16(E_SHENTSIZE, 0); }, "section header entry size 0"},
        {"section entry size 20", [](Image& i) { i.set16(E_SHENTSIZE, 20); }, "section header entry size 20"},
        {"program entry size 0", [](Image& i) { i.set16(E_PHENTSIZE, 0); }, "program header entry size 0"},
        {"name table index", [](Image& i) { i.set16(E_SHSTRNDX, 9); }, "section name string table index 9"},
        {"section headers past the end", [](Image& i) { i.set32(E_SHOFF, 0x7FFFFF00); },
         ": Unable to read 0xf0 bytes for section headers in 'prog.elf'\n"},
        {"section name index", [](Image& i) { i.set32(i.sectionField(DATA, SH_NAME), 0x7FFF); },
         ": section 2 section name index of 32767 exceeds maximum of 39 for 'prog.elf'\n"},
        {"symbol link out of range", [](Image& i) { i.set32(i.sectionField(SYMTAB, SH_LINK), 9); },
         ": Corrupt ELF: string section index 9 is larger than maximum of 5 for 'prog.elf'.\n"},
        {"symbol link to code", [](Image& i) { i.set32(i.sectionField(SYMTAB, SH_LINK), TEXT); },
         "links to section 1, which is not a string table"},
        {"symbol link special", [](Image& i) { i.set32(i.sectionField(SYMTAB, SH_LINK), 0xFF10); },
         "links to section 0, which is not a string table"},
        {"symbol entry size 0", [](Image& i) { i.set32(i.sectionField(SYMTAB, SH_ENTSIZE), 0); },
         "symbol entry size 0"},
        {"symbols past the end", [](Image& i) { i.set32(i.sectionField(SYMTAB, SH_SIZE), 0xFFFFFF00); },
         ": Unable to read 0xffffff00 bytes for symbols in 'prog.elf'\n"},
        {"strings past the end", [](Image& i) { i.set32(i.sectionField(STRTAB, SH_SIZE), 0x7FFFFFFF); },
         ": Unable to read 0x7fffffff bytes for string table in 'prog.elf'\n"},
        {"empty string table", [](Image& i) { i.set32(i.sectionField(STRTAB, SH_SIZE), 0); },
         ": seekAndRead called with zero size for string table in 'prog.elf'\n"},
        {"symbol name index", [](Image& i) { i.set32(i.symbolsOffset + 16, 0x10000); },
         ": Corrupt ELF 'prog.elf': symbol name index 0x10000 out of bounds.\n"},
        {"tables overlapping many times",
         [](Image& i) {
             // Every section claims the whole file as its string table.
             for (int s = 0; s < 6; ++s) {
                 // Type 3 is a string table. Each range on its own lies within the file, so a
                 // check of single tables against the file size passes; it is the overlap between
                 // them that has to be refused.
                 i.set32(i.sectionField(s, SH_TYPE), 3);
                 i.set32(i.sectionField(s, SH_OFFSET), 0);
                 i.set32(i.sectionField(s, SH_SIZE), uint32_t(i.bytes.size()));
             }
         },
         "overlap other tables"},
    };
    // Every case starts from a fresh image, so damage doesn't add up.
    for (const Case& c : cases) {
        ImageLayout layout = symbolLayout(false);
        Image image(layout);
        c.damage(image);
        Parsed p(image.bytes);
        EXPECT_FALSE(p.ok()) << c.what;
        // Searched as a substring, because some cases give the full message and others only its
        // telling part.
        EXPECT_NE(p.messages.find(c.message), std::string::npos) << c.what << ": " << p.messages;
    }
}

TEST(ElfReader, SeekAndReadChecksTheRange)
{
    std::vector<uint8_t> bytes = Image(symbolLayout(false)).bytes;
    Parsed p(bytes);
    uint8_t buffer[4];
    EXPECT_NE(seekAndRead(p.info, buffer, 0, 4, "magic"), nullptr);
    EXPECT_EQ(memcmp(buffer, "\x7f" "ELF", 4), 0);
    // Drops earlier output so that the search below sees only the failing read.
    p.messages.clear();
    // Starts two bytes before the end and asks for four: a partly available range gives null, not
    // a short read.
    EXPECT_EQ(seekAndRead(p.info, buffer, uint32_t(bytes.size()) - 2, 4, "tail"), nullptr);
    EXPECT_NE(p.messages.find("Unable to read 0x4 bytes for tail"), std::string::npos) << p.messages;
}

}  // namespace
