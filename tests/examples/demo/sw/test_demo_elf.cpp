// The example design's program: the committed ELF is what the assembler makes
// of its source, it fits the CPU's 14-bit word address, and the built plug-in
// shows its words as the source's instructions and its addresses as symbols.
#include "decoder.h"
#include "elf_writer.h"
#include "plugin_interface.h"
#include "ulva2_asm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

using namespace ulva2asm;

namespace {

constexpr int PC_BITS = 14;  // the CPU's W_pc[13..0], word-aligned

std::string readText(const char* path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint8_t> readBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Program demoProgram()
{
    Program program;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal check needs a function returning void. assemble
    // fills program only on success, so after a failure the caller gets a default-made Program.
    EXPECT_TRUE(assemble(readText(DEMO_SOURCE), &program, &error)) << error;
    return program;
}

// Gives the first match as a pointer into the table behind elf.info, not a copy, or null when no
// section has that name.
const ELF_SECTION* sectionNamed(const elftest::Parsed& elf, const char* name)
{
    for (uint32_t i = 0; i < elf.info->sectionCount; ++i)
        if (elf.info->sections[i].name && strcmp(elf.info->sections[i].name, name) == 0)
            return &elf.info->sections[i];
    return nullptr;
}

// The low four bits of an ELF symbol's info are its type, 1 for objects and 2 for functions; the
// binding above them is masked off. The symbol tables are a linked list, merged here and sorted by
// address so that callers can compare neighbours.
std::vector<const ELF_SYMBOL*> symbolsOfType(const elftest::Parsed& elf, unsigned type)
{
    std::vector<const ELF_SYMBOL*> found;
    for (const ELF_SECTION* s = elf.info->symbolTables; s; s = s->nextSymbolTable)
        for (uint32_t i = 0; i < s->symbolCount; ++i)
            if ((s->symbols[i].info & 0xF) == type)
                found.push_back(&s->symbols[i]);
    std::sort(found.begin(), found.end(), [](auto a, auto b) { return a->value < b->value; });
    return found;
}

TEST(DemoElf, CommittedFileIsWhatTheSourceMakes)
{
    const std::vector<uint8_t> made = writeElf(demoProgram());
    const std::vector<uint8_t> committed = readBytes(DEMO_ELF);
    ASSERT_EQ(made.size(), committed.size()) << "regenerate with the target regenerate_demo_elf";
    // mismatch takes its length from made alone and would read past a shorter committed, so the
    // sizes must be settled by an ASSERT first.
    const auto differ = std::mismatch(made.begin(), made.end(), committed.begin());
    EXPECT_TRUE(differ.first == made.end()) << "first difference at byte " << (differ.first - made.begin());
}

TEST(DemoElf, SectionsAndSymbolsFitTheCpu)
{
    elftest::Parsed elf(readBytes(DEMO_ELF));
    ASSERT_TRUE(elf.ok()) << elf.messages;
    EXPECT_EQ(elf.info->machine, 113);
    EXPECT_FALSE(elf.info->bigEndian);
    const ELF_SECTION* text = sectionNamed(elf, ".text");
    const ELF_SECTION* data = sectionNamed(elf, ".data");
    ASSERT_TRUE(text && data);
    EXPECT_EQ(text->address % 4, 0u);
    // 14 bits of word address cover 4 << 14 = 65536 bytes. The sum is one past the last byte, so
    // it may equal the limit.
    EXPECT_LE(text->address + text->size, 4u << PC_BITS) << "code beyond the program counter's reach";
    EXPECT_EQ(elf.info->entry, text->address);

    // The functions cover the code without gaps, in this order; the objects lie in .data.
    const std::vector<const ELF_SYMBOL*> functions = symbolsOfType(elf, 2);
    std::vector<std::string> names;
    // Address where the coming function must start: with .text at 0 and a first function of 12
    // bytes, the second must lie at 12. A gap or an overlap breaks the equality.
    uint32_t next = text->address;
    for (const ELF_SYMBOL* f : functions) {
        names.push_back(f->name);
        EXPECT_EQ(f->value, next) << f->name;
        EXPECT_GT(f->size, 0u) << f->name;
        EXPECT_EQ(f->sectionIndex, elftest::TEXT) << f->name;
        next = f->value + f->size;
    }
    EXPECT_EQ(next, text->address + text->size);
    EXPECT_EQ(names, (std::vector<std::string>{"_start", "main", "read_sensor", "filter", "scale", "send_byte"}));

    names.clear();
    // Objects must lie inside .data and have a size, but unlike the functions they may have gaps
    // between them.
    for (const ELF_SYMBOL* o : symbolsOfType(elf, 1)) {
        names.push_back(o->name);
        EXPECT_GE(o->value, data->address) << o->name;
        EXPECT_LE(o->value + o->size, data->address + data->size) << o->name;
        EXPECT_GT(o->size, 0u) << o->name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"samples", "counter", "tx_data"}));
}

// The three tables of one CPU in the built plug-in, the setup table given the ELF file.
class BuiltPlugin : public ::testing::Test {
protected:
    // The order matters: load the library, call plugin_open, open the three tables with the same
    // options, and last give the ELF path to setup_ alone. The tests read names through the other
    // tables, so they also show that the file reaches those. A failing ASSERT skips the test body,
    // while TearDown still runs.
    void SetUp() override
    {
        lib_ = dlopen(ULVA2_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << dlerror();
        auto open = entry<PLUGIN_OPEN_FN>("plugin_open");
        auto openTable = entry<PLUGIN_OPEN_MNEMONIC_TABLE_FN>("plugin_open_mnemonic_table");
        auto setOptions = entry<PLUGIN_SET_USER_OPTIONS_FN>("plugin_set_user_options");
        display_ = entry<PLUGIN_GET_DISPLAY_MNEMONIC_FN>("plugin_get_display_mnemonic");
        char name[64];
        char** markers = nullptr;
        int count = 0;
        ASSERT_EQ(open(name, sizeof name, &markers, &count), 0);

        std::string bitsOption = std::to_string(PC_BITS), word = "word", id = "0";
        char n[] = "pcNumBits", a[] = "pcAlignment", i[] = "PlugInInstanceId";
        const PLUGIN_INTERNAL_OPTION options[] = {{n, &bitsOption[0]}, {a, &word[0]}, {i, &id[0]}};
        ASSERT_EQ(openTable(&setup_, "Ulva II Instruction", options, 3), 0);
        ASSERT_EQ(openTable(&pc_, "Ulva II Inst Address", options, 3), 0);
        ASSERT_EQ(openTable(&dis_, "Ulva II Disassembly", options, 3), 0);

        std::string path = DEMO_ELF;
        // The buffer starts with a known text because status 0 is not taken as proof of a load: a
        // problem is expected to arrive as a message that overwrites it.
        char message[256] = "untouched";
        char* values[] = {&path[0]};
        char* messages[] = {message};
        ASSERT_EQ(setOptions(setup_, values, 1, messages, sizeof message), 0);
        ASSERT_STREQ(message, "untouched") << "the ELF file did not load";
    }
    void TearDown() override
    {
        // SetUp may have stopped early, so the library and each table are tested before use.
        // Tables are closed before dlclose, which can unmap the very code that closes them.
        if (!lib_)
            return;
        auto close = entry<PLUGIN_CLOSE_MNEMONIC_TABLE_FN>("plugin_close_mnemonic_table");
        for (void* table : {setup_, pc_, dis_})
            if (table)
                close(table);
        dlclose(lib_);
    }

    template <typename F> F entry(const char* name) { return reinterpret_cast<F>(dlsym(lib_, name)); }

    // What a table shows for one sample: valid, [instruction word,] word address.
    std::string show(void* table, const std::string& bus)
    {
        char out[512] = "";
        if (display_(table, out, sizeof out, bus.c_str()) != 0)
            return "ERROR";
        return out;
    }
    std::string instruction(uint32_t word, uint32_t address)
    {
        // One valid bit, 32 instruction bits and 14 address bits. The bus carries word addresses,
        // so byte address 0x6C goes in as 0x1B.
        return show(dis_, "1" + elftest::bitsOf(word, 32) + elftest::bitsOf(address >> 2, PC_BITS));
    }
    std::string address(uint32_t value) { return show(pc_, "1" + elftest::bitsOf(value >> 2, PC_BITS)); }

    void* lib_ = nullptr;
    void *setup_ = nullptr, *pc_ = nullptr, *dis_ = nullptr;
    PLUGIN_GET_DISPLAY_MNEMONIC_FN display_ = nullptr;
};

TEST_F(BuiltPlugin, ShowsTheTextSectionAsTheSourceInstructions)
{
    elftest::Parsed elf(readBytes(DEMO_ELF));
    ASSERT_TRUE(elf.ok()) << elf.messages;
    const ELF_SECTION* text = sectionNamed(elf, ".text");
    ASSERT_NE(text, nullptr);
    const Program program = demoProgram();
    // The loop reads four bytes per instruction from the section, so a different count must stop
    // the test here.
    ASSERT_EQ(text->size, 4 * program.instructions.size());
    for (size_t i = 0; i < program.instructions.size(); ++i) {
        const uint8_t* p = elf.bytes.data() + text->offset + 4 * i;
        const uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        const uint32_t at = text->address + 4 * uint32_t(i);
        EXPECT_EQ(instruction(word, at), program.instructions[i].text) << "at 0x" << std::hex << at;
    }
}

TEST_F(BuiltPlugin, FindsTheFunctionsByAddress)
{
    // Every code address shows as the nearest function or label at or below it.
    const Program program = demoProgram();
    int functions = 0;
    for (const Instruction& inst : program.instructions) {
        // Labels count as well as functions. An instruction 8 bytes past main, with no label
        // between, is expected as main+0x8, the one at main itself as plain main.
        const Symbol* nearest = nullptr;
        for (const Symbol& s : program.symbols)
            if (s.kind != Symbol::Object && s.value <= inst.address && (!nearest || s.value > nearest->value))
                nearest = &s;
        ASSERT_NE(nearest, nullptr);
        std::ostringstream expected;
        expected << nearest->name;
        if (inst.address != nearest->value)
            expected << "+0x" << std::hex << inst.address - nearest->value;
        EXPECT_EQ(address(inst.address), expected.str());
        // Counts functions met at their own start. The total must equal the length of the name
        // list in SectionsAndSymbolsFitTheCpu, so a function hidden behind another symbol is
        // noticed.
        functions += inst.address == nearest->value && nearest->kind == Symbol::Function;
    }
    EXPECT_EQ(functions, 6);
    EXPECT_EQ(address(0x800), "send_wait+0x794") << "data objects are no code symbols";
}

// A text of the decoder, encoded at pc and decoded again.
std::string roundTrip(const std::string& text, uint32_t pc, std::string* error)
{
    // Takes targets as hex numbers only: the text must begin with 0x and be used up to its end, so
    // symbol names are refused.
    const Resolver number = [](const std::string& t, uint32_t* value) {
        char* end = nullptr;
        *value = uint32_t(strtoul(t.c_str(), &end, 16));
        return t.compare(0, 2, "0x") == 0 && *end == '\0';
    };
    uint32_t word = 0;
    if (!encode(text, pc, number, &word, error))
        return "";
    char out[512] = "";
    TEXT_BUFFER buffer = {out, sizeof out, 0};
    displayInstWord(nullptr, pc, word, 0, true, true, appendToBufferV, &buffer);
    return out;
}

TEST(Encoder, InvertsTheDecoder)
{
    // Every operation code with field patterns that also give every alias
    // (nop, mov, movi, movui, movhi), then pseudo-random words.
    std::vector<uint32_t> words;
    // Code 0x3A carries a second six-bit code at bit 11, so it is tried with all 64 of those and
    // the other codes once: 63 * 5 + 64 * 5 = 635 words. The masks first clear the code bits from
    // the pattern; 0x1F83F is bits 0 to 5 and 11 to 16.
    for (uint32_t code = 0; code < 64; ++code)
        for (uint32_t fields : {0u, 0xFFFFFFC0u, 0x5A5A5A40u, 0x00400000u, 0x00020000u})
            for (uint32_t opx = 0; opx < (code == 0x3A ? 64u : 1u); ++opx)
                words.push_back(code == 0x3A ? (fields & ~0x1F83Fu) | opx << 11 | code : (fields & ~0x3Fu) | code);
    // A fixed seed and wrapping 32-bit arithmetic give the same words in each run, so a failure
    // can be repeated.
    uint32_t seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        words.push_back(seed);
    }
    std::set<std::string> mnemonics;
    // At pc 0 a branch with offset -8 wraps to 0xFFFFFFFC, and at 0x7FFFFFF0 one with offset 32764
    // crosses to 0x80007FF0, so target arithmetic is tried at its edges.
    for (uint32_t pc : {0x0u, 0x1000u, 0x7FFFFFF0u}) {
        for (uint32_t word : words) {
            char out[512] = "";
            TEXT_BUFFER buffer = {out, sizeof out, 0};
            if (displayInstWord(nullptr, pc, word, 0, true, true, appendToBufferV, &buffer) != 1)
                continue;  // reserved codes print no operands
            std::string error;
            // Texts are compared, not words: encode leaves the fields that are not printed at 0,
            // so a random word need not come back bit for bit.
            ASSERT_EQ(roundTrip(out, pc, &error), out) << error << " (word 0x" << std::hex << word << ")";
            mnemonics.insert(std::string(out).substr(0, std::string(out).find(' ')));
        }
    }
    // 47 operations, 45 extended operations and the 5 aliases.
    EXPECT_EQ(mnemonics.size(), 97u);
}

TEST(Encoder, RefusesTextsTheDecoderNeverPrints)
{
    // The cases run at pc 0x100. br 0x20000 would need offset 0x20000 - 0x100 - 4 = 130812, above
    // 32767; call 0x10000000 differs from pc in the top four bits, and call 0x102 is not
    // word-aligned. 40000 fits 16 bits but prints signed, as 40000 - 65536 = -25536.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"add r2, r3, r0", "'add r2, r3, r0' is printed as 'mov r2, r3'"},
        {"movi r0, 5", "'movi r0, 5' is printed as 'addi r0, r0, 5'"},
        {"ldw r2, 16(r27)", "'ldw r2, 16(r27)' is printed as 'ldw r2, 16(sp)'"},
        {"ldw r2, 16(r0)", "'ldw r2, 16(r0)' is printed as 'ldw r2, 16'"},
        {"addi r2, r3, 40000", "'addi r2, r3, 40000' is printed as 'addi r2, r3, -25536'"},
        {"addi r2, r3, 07", "'addi r2, r3, 07' is printed as 'addi r2, r3, 7'"},
        {"br 0x20000", "bad or out-of-range operand '0x20000'"},
        {"call 0x10000000", "bad or out-of-range operand '0x10000000'"},
        {"call 0x102", "bad or out-of-range operand '0x102'"},
        {"custom 256, r2, c3, r4", "bad or out-of-range operand '256'"},
        {"frob r1", "unknown instruction 'frob'"},
        {"add r2, r3", "'add' takes 3 operands"},
        {"ret r31", "'ret' takes 0 operands"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(roundTrip(c.text, 0x100, &error), "") << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Assembler, RefusesBrokenSources)
{
    // A message names the source line even for an instruction, which is encoded only after the
    // last line is read. The shared-address case has no line, as it comes from comparing symbols.
    // In the case with here, nop fills addresses 0 to 3, so f+0x4 and here are both 4 and the
    // nearer name must be written.
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {".text 0\n.func f\nret\n.func f\n", "line 4: 'f' is defined twice"},
        {".text 0\n.func f\nf_again:\nret\n", "label 'f_again' shares its address with function 'f'"},
        {".data 0x800\nret\n", "line 2: instruction outside .text"},
        {".text 2\n", "line 1: one .text with a word-aligned address"},
        {".text 0\n.func f\nbr nowhere\n", "line 3: bad or out-of-range operand 'nowhere'"},
        {".text 0\n.func f\nnop\nhere:\nbr f+0x4\n", "line 5: 'br f+0x4' is printed as 'br here'"},
        {".text 0\n.func f\nbr 4\n", "line 3: 'br 4' is printed as 'br f+0x4'"},
        {".text 0\n.word 1\n", "line 2: .word outside .data"},
        {".text 0\n.fun f\n", "line 2: unknown directive '.fun'"},
    };
    for (const auto& c : cases) {
        Program program;
        std::string error;
        EXPECT_FALSE(assemble(c.source, &program, &error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
}

}  // namespace
