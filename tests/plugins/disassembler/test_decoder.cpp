/*
 * Checks how 32-bit instruction words are decoded and printed, how trigger text is turned into an
 * address, and how output is cut at the end of a buffer. Small encoders build the words from their
 * fields, so that a table row can be read next to the text it must give. Symbols come from a tiny
 * ELF image that is written and parsed in memory, and a null lookup stands for a program without
 * symbols. Printing goes through displayInstWord, mostly by way of show(), which collects the line
 * in a local buffer.
 */
#include "decoder.h"
#include "elf_reader.h"
#include "elf_writer.h"

#include <gtest/gtest.h>

#include <string>

using namespace elftest;

namespace {

// Fields from the top: a in bits 31-27, b in 26-22, the immediate in 21-6, op in 5-0. The mask
// keeps a wider immediate from spilling into b.
uint32_t itype(unsigned a, unsigned b, uint32_t imm16, unsigned op)
{
    return a << 27 | b << 22 | (imm16 & 0xFFFF) << 6 | op;
}
// The low six bits are always 0x3A, and opx in bits 16-11 selects the operation. The constant
// 0x0001883a used below is this form with opx 49 and all registers 0, an add into r0 that prints
// as nop.
uint32_t rtype(unsigned a, unsigned b, unsigned c, unsigned opx, unsigned imm5 = 0)
{
    return a << 27 | b << 22 | c << 17 | opx << 11 | imm5 << 6 | 0x3A;
}
// The field holds a word address, so callers divide by four: 0x2000 goes in as 0x800.
uint32_t jtype(uint32_t imm26, unsigned op) { return imm26 << 6 | op; }
// Each flag tells whether its operand is an ordinary register (printed r) or a custom one (printed
// c). The operands print in the order c, a, b, so a = 3, b = 4, c = 2 with ra false gives "r2, c3,
// r4".
uint32_t custom(unsigned a, unsigned b, unsigned c, bool ra, bool rb, bool rc, unsigned n)
{
    return a << 27 | b << 22 | c << 17 | unsigned(ra) << 16 | unsigned(rb) << 15 | unsigned(rc) << 14 | n << 6 | 0x32;
}

// Program symbols: main at 0x1000, printf at 0x2000, a data object at 0x1800.
ImageLayout programLayout()
{
    ImageLayout layout;
    layout.symbols = {{"main", 0x1000, GLOBAL_FUNC, TEXT},
                    {"printf", 0x2000, GLOBAL_FUNC, TEXT},
                    {"buffer", 0x1800, GLOBAL_OBJECT, DATA}};
    return layout;
}

// Owns the parsed file behind the lookup, so it must live as long as the pointer is used. A failed
// parse gives null, the same value as having no symbols.
class Symbols {
public:
    const ELF_SYMBOL_LOOKUP* lookup() const { return parsed_.ok() ? parsed_.info->lookup : nullptr; }

private:
    Parsed parsed_{Image(programLayout()).bytes};
};

// Returns the printed line and, on request, the result of displayInstWord.
std::string show(const ELF_SYMBOL_LOOKUP* symbols, uint32_t pc, uint32_t iw, bool compact, int* result = nullptr,
                 unsigned index = 0)
{
    char text[512] = "";
    TEXT_BUFFER out = {text, sizeof text, 0};
    const int r = displayInstWord(symbols, pc, iw, index, true, compact, appendToBufferV, &out);
    if (result)
        *result = r;
    return text;
}

TEST(Decoder, CompactLayout)
{
    Symbols symbols;
    // Without this check a failed parse would show up only as wrong text in the rows that use
    // symbols.
    ASSERT_NE(symbols.lookup(), nullptr);
    struct Case {
        uint32_t iw;
        // Branches count from the next instruction: 0x1000 + 4 + 0x230 = 0x1234, and 0xFFFC is -4,
        // leading back to 0x1000. Calls and jmpi keep the top four bits of the pc: 0x100 * 4 with
        // pc 0x10000000 gives 0x10000400.
        uint32_t pc;
        bool withSymbols;
        const char* text;
    };
    // Some rows differ only in one rule. 0xFFFF prints as -1 for addi but as 65535 for andi. An
    // add with r0 as second source prints as mov, unless the destination is r0 too. A symbol is
    // used up to 9999 bytes before the target: 0x4000 + 4 + 0x70B is 0x470F, which is 0x270F past
    // printf.
    const Case cases[] = {
        {rtype(3, 4, 2, 49), 0, false, "add r2, r3, r4"},
        {itype(27, 2, 16, 23), 0, false, "ldw r2, 16(sp)"},
        {itype(27, 31, 4, 21), 0, false, "stw ra, 4(sp)"},
        {itype(0, 2, 16, 23), 0, false, "ldw r2, 16"},
        {itype(2, 3, 0x0C, 38), 0x1000, true, "beq r2, r3, main+0x10"},
        {jtype(0x2000 >> 2, 0), 0x1000, true, "call printf"},
        {itype(0, 0, 0x230, 6), 0x1000, false, "br 0x1234"},
        {itype(0, 2, 0xFFFF, 4), 0, false, "movi r2, -1"},
        {rtype(4, 0, 3, 18, 2), 0, false, "slli r3, r4, 2"},
        {rtype(0, 0, 2, 38, 0), 0, false, "rdctl r2, status"},
        {rtype(3, 0, 0, 46, 0), 0, false, "wrctl status, r3"},
        {custom(3, 4, 2, false, true, true, 5), 0, false, "custom 5, r2, c3, r4"},
        {0x0001883a, 0, false, "nop"},
        {rtype(31, 0, 0, 5), 0, false, "ret"},
        {rtype(3, 0, 2, 49), 0, false, "mov r2, r3"},
        {rtype(0, 0, 2, 49), 0, false, "mov r2, r0"},
        {rtype(3, 0, 0, 49), 0, false, "add r0, r3, r0"},
        {itype(0, 2, 0xFFFF, 52), 0, false, "movhi r2, 65535"},
        {itype(0, 2, 0x8000, 20), 0, false, "movui r2, 32768"},
        {itype(3, 2, 0xFFFF, 44), 0, false, "andhi r2, r3, 65535"},
        {itype(3, 2, 0xFFFF, 12), 0, false, "andi r2, r3, 65535"},
        {itype(3, 2, 0xFFFF, 4), 0, false, "addi r2, r3, -1"},
        {itype(0, 0, 0xFFFC, 6), 0x1000, false, "br 0x1000"},
        {jtype(0x100, 0), 0x10000000, false, "call 0x10000400"},
        {jtype(0x100, 1), 0x10000000, false, "jmpi 0x10000400"},
        {itype(0, 0, 0x70B, 6), 0x4000, true, "br printf+0x270f"},  // 9999 past printf
        {itype(0, 0, 0x70C, 6), 0x4000, true, "br 0x4710"},         // 10000 past printf
        {itype(0, 0, 0x7FC, 6), 0x1000, true, "br main+0x800"},      // the data object at 0x1800 never counts
        {rtype(0, 0, 2, 38, 11), 0, false, "rdctl r2, ctl11"},
        {rtype(5, 0, 0, 13), 0, false, "jmp r5"},
        {rtype(5, 0, 31, 29), 0, false, "callr r5"},
        {rtype(1, 24, 25, 57), 0, false, "sub bt, at, et"},
        {itype(26, 28, 0xFFF8, 55), 0, false, "ldwio fp, -8(gp)"},
        {itype(5, 6, 0x20, 51), 0, false, "initd 32(r5)"},
        {custom(1, 2, 3, true, false, false, 255), 0, false, "custom 255, c3, at, c2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.withSymbols ? symbols.lookup() : nullptr, c.pc, c.iw, true), c.text)
            << std::hex << "iw 0x" << c.iw;
}

TEST(Decoder, ReservedCodesAreIllegal)
{
    struct Case {
        uint32_t iw;
        const char* mnemonic;
    };
    const Case cases[] = {{itype(1, 2, 3, 2), "rsv02"}, {itype(1, 2, 3, 63), "rsv63"}, {rtype(1, 2, 3, 0), "rsvx00"},
                          {rtype(1, 2, 3, 63), "rsvx63"}};
    for (const Case& c : cases) {
        // Starts at a value other than the 0 expected for a reserved code and the 1 of a valid
        // one, so a result that was never stored is noticed.
        int result = -2;
        EXPECT_EQ(show(nullptr, 0, c.iw, true, &result), c.mnemonic);
        EXPECT_EQ(result, 0);
    }
}

TEST(Decoder, DecodedFields)
{
    // No field of a call names a register, yet it reports 31 (ra) as destination because it stores
    // the return address there.
    const DECODED_INST call = decodeInstWord(jtype(0x100, 0), 0x10000000);
    EXPECT_FALSE(call.hasSrcA);
    EXPECT_TRUE(call.hasDst);
    EXPECT_EQ(call.dst, 31u);
    EXPECT_EQ(call.target, 0x10000400u);

    // The b field of a store names the register being saved, and it counts neither as destination
    // nor as second source. The offset 0xFFFC is sign-extended to 0xFFFFFFFC, which is -4.
    const DECODED_INST store = decodeInstWord(itype(27, 31, 0xFFFC, 21), 0);
    EXPECT_FALSE(store.hasDst);
    EXPECT_FALSE(store.hasSrcB);
    EXPECT_TRUE(store.hasImm);
    EXPECT_EQ(store.imm, 0xFFFFFFFCu);

    // The decoded immediate is already shifted up by 16 bits, whereas the printed text shows the
    // unshifted field.
    const DECODED_INST high = decodeInstWord(itype(0, 2, 0x1234, 52), 0);
    EXPECT_EQ(high.imm, 0x12340000u);

    // The b field is filled with 4 on purpose: this operation must not report it as a source.
    const DECODED_INST wrprs = decodeInstWord(rtype(3, 4, 2, 20), 0);
    EXPECT_FALSE(wrprs.hasSrcB);
    EXPECT_TRUE(wrprs.hasDst);
}

TEST(Decoder, FullLayoutShowsAddressWordAndBothTargetForms)
{
    Symbols symbols;
    // The word is 2 << 27 | 3 << 22 | 0x0C << 6 | 38 = 0x10c00326, which the full layout prints
    // before the mnemonic.
    const uint32_t iw = itype(2, 3, 0x0C, 38);
    const std::string text = show(symbols.lookup(), 0x1000, iw, false);
    EXPECT_EQ(text.rfind("0x00001000 <main>:", 0), 0u) << text;
    EXPECT_NE(text.find("\t0x10c00326  beq r2, r3, 0x1010 <main+0x10>"), std::string::npos) << text;
}

TEST(Decoder, RegisterNames)
{
    char t[16];
    const std::pair<unsigned, const char*> on[] = {{0, "r0"},  {1, "at"},  {2, "r2"},  {23, "r23"}, {24, "et"},
                                                   {25, "bt"}, {26, "gp"}, {27, "sp"}, {28, "fp"},  {29, "ea"},
                                                   {30, "ba"}, {31, "ra"}};
    for (const auto& c : on)
        EXPECT_STREQ(regName(c.first, true, t, sizeof t), c.second);
    // With the flag off, special registers lose their names and show the plain number.
    EXPECT_STREQ(regName(31, false, t, sizeof t), "r31");
    // Numbers without a name of their own, such as 11 and 16, fall back to ctl and the number.
    const std::pair<unsigned, const char*> ctl[] = {{0, "status"},   {5, "cpuid"},   {7, "exception"}, {10, "tlbmisc"},
                                                    {11, "ctl11"},   {12, "badaddr"}, {15, "mpuacc"},   {16, "ctl16"}};
    for (const auto& c : ctl)
        EXPECT_STREQ(ctlRegName(c.first, true, t, sizeof t), c.second);
    EXPECT_STREQ(ctlRegName(0, false, t, sizeof t), "ctl0");
}

TEST(Decoder, TriggerTextToAddress)
{
    Symbols symbols;
    const std::string longName(1100, 'a');
    struct Case {
        std::string text;
        bool withSymbols;
        bool ok;
        uint32_t address;
    };
    // Numbers follow C notation, so main+010 adds 8 and 040 is 32. The whole text must be used up,
    // which refuses 0x1g, and the value must fit 32 bits. Plain numbers work without symbols, and
    // a data object such as buffer is accepted here although branch targets ignore it.
    const Case cases[] = {
        {"main+0x10", true, true, 0x1010}, {"main+16", true, true, 0x1010},   {"main+010", true, true, 0x1008},
        {"0x20", true, true, 0x20},        {"0x20", false, true, 0x20},       {"32", false, true, 32},
        {"040", false, true, 32},          {"main", true, true, 0x1000},      {"buffer", true, true, 0x1800},
        {"main+", true, false, 0},         {"main+0x1g", true, false, 0},     {"+4", true, false, 0},
        {"main+4", false, false, 0},       {"nosuch", true, false, 0},        {"main", false, false, 0},
        {"", true, false, 0},              {"-1", true, false, 0},            {"0x1FFFFFFFF", true, false, 0},
        {"0x", true, false, 0},            {longName + "+1", true, false, 0},
    };
    for (const Case& c : cases) {
        // The output is compared only after success; what it holds after a refusal is left open.
        uint32_t address = 0xDEAD;
        EXPECT_EQ(parseTriggerAddress(c.withSymbols ? symbols.lookup() : nullptr, c.text.c_str(), &address), c.ok)
            << c.text.substr(0, 40);
        if (c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
        }
    }
    uint32_t address = 0;
    EXPECT_FALSE(parseTriggerAddress(symbols.lookup(), nullptr, &address));
}

TEST(Decoder, LongSymbolNamesAreCut)
{
    const std::string longName(600, 'f');
    ImageLayout layout;
    layout.symbols = {{longName, 0x1000, GLOBAL_FUNC, TEXT}};
    Parsed parsed(Image(layout).bytes);
    ASSERT_TRUE(parsed.ok()) << parsed.messages;
    // The target lies 4 bytes past the symbol, so the uncut text would end in an offset. The cut
    // leaves DISASM_TEXT_SIZE - 1 characters of the name and drops that offset; "call " is not
    // part of this limit.
    const std::string text = show(parsed.info->lookup, 0x1000, jtype(0x1004 >> 2, 0), true);
    EXPECT_EQ(text, "call " + longName.substr(0, DISASM_TEXT_SIZE - 1));
}

// appendToBufferV takes a va_list, so this wrapper is needed to call it with plain arguments.
int appendText(TEXT_BUFFER* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int r = appendToBufferV(buffer, format, args);
    va_end(args);
    return r;
}

TEST(Decoder, BufferOutputIsCutAndTerminated)
{
    // Eight bytes hold seven characters and the terminator. After "abc" only "defg" still fits,
    // and the return value counts the characters stored, so a full buffer gives 0.
    char text[8];
    TEXT_BUFFER out = {text, sizeof text, 0};
    EXPECT_EQ(appendText(&out, "%s", "abc"), 3);
    EXPECT_EQ(appendText(&out, "%s", "defghij"), 4);
    EXPECT_STREQ(text, "abcdefg");
    EXPECT_EQ(appendText(&out, "%s", "more"), 0);
    EXPECT_STREQ(text, "abcdefg");
}

// The line lands after what the buffer holds, cut at its end; another print
// function gets the same line.
TEST(Decoder, DisassemblyContinuesTheBufferAndReachesOtherPrintFunctions)
{
    const uint32_t add = rtype(3, 4, 2, 49);
    struct Case {
        size_t size;
        size_t position;
        const char* text;
        size_t positionAfter;
    };
    // The instruction text has 14 characters, so position 3 moves to 17 when there is room. With
    // size 10 the position stops at 9, the place of the terminator. With size 1 only the
    // terminator fits and the old text is gone.
    const Case cases[] = {
        {32, 3, "xyzadd r2, r3, r4", 17},
        {10, 3, "xyzadd r2", 9},
        {10, 50, "xyz", 9},  // a position past the end is pulled back to the last byte
        {1, 0, "", 0},
    };
    for (const Case& c : cases) {
        char text[32] = "xyz";
        TEXT_BUFFER out = {text, c.size, c.position};
        // The result is 1 even where the line is cut, since it depends on the instruction and not
        // on the room left.
        EXPECT_EQ(displayInstWord(nullptr, 0, add, 0, true, true, appendToBufferV, &out), 1);
        EXPECT_STREQ(text, c.text) << c.size << " " << c.position;
        EXPECT_EQ(out.position, c.positionAfter) << c.size << " " << c.position;
    }
    // A buffer of size 0 has no place even for a terminator, so nothing may be written through its
    // null pointer.
    TEXT_BUFFER none = {nullptr, 0, 0};
    EXPECT_EQ(displayInstWord(nullptr, 0, add, 0, true, true, appendToBufferV, &none), 1);

    Symbols symbols;
    // One word for each kind of line: plain registers, a branch with a target, a custom
    // instruction and a reserved code.
    const uint32_t words[] = {add, itype(2, 3, 0x0C, 38), custom(3, 4, 2, false, true, true, 5), itype(1, 2, 3, 2)};
    for (bool compact : {true, false})
        for (uint32_t iw : words) {
            std::string printed;
            // Wraps collect(), which returns nothing, to fit the print function type. Its constant
            // 0 must not change the result compared below.
            const DISASM_PRINT_FN collectText = [](void* context, const char* format, va_list args) {
                collect(context, format, args);
                return 0;
            };
            const int result = displayInstWord(symbols.lookup(), 0x1000, iw, 7, true, compact, collectText, &printed);
            int bufferResult = -2;
            EXPECT_EQ(printed, show(symbols.lookup(), 0x1000, iw, compact, &bufferResult, 7)) << iw;
            EXPECT_EQ(result, bufferResult) << iw;
        }
}

}  // namespace
