/*
 * Turns assembly text into instruction words by running the decoder backwards, and packs the
 * result into an ELF image. encode looks up the mnemonic in a table of forms learnt by printing
 * probe words, puts each operand into its field, then prints the word again and refuses it unless
 * the text comes back. assemble first reads the whole source for symbols and instruction lines, so
 * forward references work, then encodes, builds the image and reprints each line with the symbols
 * read back from it. The caller's Program is replaced only after the last check. The learnt table,
 * built on first use, is the one state kept between calls.
 */
#include "ulva2_asm.h"

#include "decoder.h"
#include "elf_writer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace ulva2asm {

namespace {

// Where an operand's value goes in the word.
enum class Slot { A, B, C, Imm16, Imm5, Control, Memory, Branch, Jump, CustomN, CustomA, CustomB, CustomC };

// Slots stand in printed operand order, and their number is the operand count that encode demands.
struct Form {
    uint32_t base;  // operation codes; every field not named by a slot stays 0
    std::vector<Slot> slots;
};

// These two codes lay out their fields differently: 0x32 has a custom number at bit 6, 0x3A a
// second operation code at bit 11.
constexpr unsigned OP_CUSTOM = 0x32, OP_OPX = 0x3A;
// Distinct probe values, so each printed operand tells which field it came
// from; the 16-bit immediate holds C's probe in its top bits (C of stc, ldl).
constexpr unsigned PROBE_A = 3, PROBE_B = 4, PROBE_C = 5, PROBE_IMM16 = PROBE_C << 11 | 0x123, PROBE_IMM5 = 9,
                   PROBE_N = 35;

// The instruction as the plug-in's instruction table shows it.
std::string render(uint32_t word, uint32_t pc, bool* legal = nullptr, const ELF_SYMBOL_LOOKUP* symbols = nullptr)
{
    char text[2 * DISASM_TEXT_SIZE] = "";
    TEXT_BUFFER out = {text, sizeof text, 0};
    // A result of 1 means a legal instruction. Without symbols, targets print as numbers, which
    // encode relies on.
    const int result = displayInstWord(symbols, pc, word, 0, true, true, appendToBufferV, &out);
    if (legal)
        *legal = result == 1;
    return text;
}

// Mnemonic and the operands as printed, split at ", ".
void split(const std::string& text, std::string* mnemonic, std::vector<std::string>* operands)
{
    // "ldw r2, 16(sp)" gives ldw with r2 and 16(sp); "ret" gives no operands. The separator is
    // exactly comma and blank, so "add r2,r3,r4" has one operand and later fails the count.
    const size_t space = text.find(' ');
    *mnemonic = text.substr(0, space);
    operands->clear();
    if (space == std::string::npos)
        return;
    const std::string rest = text.substr(space + 1);
    size_t from = 0;
    for (size_t comma; (comma = rest.find(", ", from)) != std::string::npos; from = comma + 2)
        operands->push_back(rest.substr(from, comma - from));
    operands->push_back(rest.substr(from));
}

std::string reg(unsigned number)
{
    char text[16];
    return regName(number, true, text, sizeof text);
}

// Must spell a number as the decoder spells a target, since encode and classify compare the
// strings.
std::string hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Which field a probe's printed operand came from; false when none fits.
bool classify(const std::string& operand, bool custom, bool extended, Slot* slot)
{
    char control[16];
    ctlRegName(PROBE_IMM5, true, control, sizeof control);
    // Operands are matched as whole texts. PROBE_IMM16 is 5 << 11 | 0x123 = 10531, so a memory
    // operand reads 10531 with A's register in brackets, and a branch printed at pc 0 reads
    // 0x2927, which is 4 + 10531.
    const std::pair<std::string, Slot> known[] = {
        {reg(PROBE_A), custom ? Slot::CustomA : Slot::A},
        {reg(PROBE_B), custom ? Slot::CustomB : Slot::B},
        {reg(PROBE_C), custom ? Slot::CustomC : Slot::C},
        {std::to_string(PROBE_N), Slot::CustomN},
        {std::to_string(extended ? PROBE_IMM5 : PROBE_IMM16), extended ? Slot::Imm5 : Slot::Imm16},
        {control, Slot::Control},
        {std::to_string(PROBE_IMM16) + "(" + reg(PROBE_A) + ")", Slot::Memory},
        {hex(4 + PROBE_IMM16), Slot::Branch},
    };
    for (const auto& k : known)
        if (operand == k.first) {
            *slot = k.second;
            return true;
        }
    // A branch target has matched in the table already, so a hex text left over is a jump's. Its
    // number also depends on the register fields and cannot be listed.
    if (operand.compare(0, 2, "0x") == 0) {
        *slot = Slot::Jump;
        return true;
    }
    return false;
}

// Every form the decoder prints, learnt from the decoder itself: each
// operation code is printed with distinct probe fields, once with all
// registers set and once for each register cleared that an alias needs.
std::map<std::string, Form> learnForms()
{
    struct Registers {
        unsigned a, b, c;
    };
    // The full set must come first, because the first form learnt for a mnemonic is kept. With A
    // cleared, a load prints its offset without a base, which classify would take for Imm16
    // instead of Memory. The cleared sets then add the mnemonics that appear only with a zero
    // register, such as mov.
    const Registers variants[] = {{PROBE_A, PROBE_B, PROBE_C}, {0, PROBE_B, PROBE_C}, {PROBE_A, 0, PROBE_C}, {0, 0, 0}};
    std::map<std::string, Form> forms;
    // Codes 0 to 63 are plain operations, 64 to 127 stand for the extended ones: 70 becomes 6 <<
    // 11 | 0x3A = 0x303A. OP_OPX itself is skipped as a plain code.
    for (unsigned code = 0; code < 128; ++code) {
        const bool extended = code >= 64;
        const unsigned op = extended ? OP_OPX : code;
        if (!extended && op == OP_OPX)
            continue;
        const uint32_t base = extended ? (code - 64) << 11 | OP_OPX : op;
        for (const Registers& r : variants) {
            // For custom, 7 << 14 sets the three read/write bits, so the operands print as
            // processor registers and match the probe names. These bits stay out of base; place
            // sets them for each operand.
            uint32_t probe = base | r.a << 27 | r.b << 22;
            if (extended)
                probe |= r.c << 17 | PROBE_IMM5 << 6;
            else if (op == OP_CUSTOM)
                probe |= r.c << 17 | 7u << 14 | PROBE_N << 6;
            else
                probe |= PROBE_IMM16 << 6;
            bool legal = false;
            const std::string text = render(probe, 0, &legal);
            std::string mnemonic;
            std::vector<std::string> operands;
            split(text, &mnemonic, &operands);
            if (!legal || forms.count(mnemonic))
                continue;
            Form form{base, {}};
            Slot slot = Slot::A;
            // An operand that is no probe value (a cleared register) belongs to another form.
            for (const std::string& operand : operands)
                if (classify(operand, op == OP_CUSTOM, extended, &slot))
                    form.slots.push_back(slot);
            // One unmatched operand leaves slots shorter, and the variant is dropped; the mnemonic
            // stays free for a later one.
            if (form.slots.size() == operands.size())
                forms[mnemonic] = form;
        }
    }
    return forms;
}

const std::map<std::string, Form>& forms()
{
    static const std::map<std::string, Form> learnt = learnForms();
    return learnt;
}

bool parseInteger(const std::string& text, long min, long max, uint32_t* value)
{
    // The first character test refuses what strtol would skip, such as blanks or a plus sign. Base
    // 10 stops at the x of a hex number, which *end then refuses. Negative values are stored
    // modulo 2^32, -5 as 0xFFFFFFFB, and callers mask them to the field.
    if (text.empty() || (!isdigit(static_cast<unsigned char>(text[0])) && text[0] != '-'))
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text.c_str(), &end, 10);
    if (errno || *end || v < min || v > max)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

// Register by either name the decoder gives it.
bool parseRegister(const std::string& text, unsigned* number)
{
    for (unsigned i = 0; i < 32; ++i) {
        char named[16], plain[16];
        if (text == regName(i, true, named, sizeof named) || text == regName(i, false, plain, sizeof plain)) {
            *number = i;
            return true;
        }
    }
    return false;
}

bool parseControl(const std::string& text, unsigned* number)
{
    for (unsigned i = 0; i < 32; ++i) {
        char named[16];
        if (text == ctlRegName(i, true, named, sizeof named)) {
            *number = i;
            return true;
        }
    }
    return false;
}

// One operand into the word; the target operand's number text goes to shown.
bool place(Slot slot, const std::string& operand, uint32_t pc, const Resolver& resolve, uint32_t* word,
           std::string* shown)
{
    // Values are ORed in, so the fields must still be 0 in the word, as they are in a form's base.
    unsigned r = 0;
    uint32_t v = 0;
    switch (slot) {
    case Slot::A:
    case Slot::B:
    case Slot::C: {
        if (!parseRegister(operand, &r))
            return false;
        const int shift = slot == Slot::A ? 27 : slot == Slot::B ? 22 : 17;
        *word |= r << shift;
        return true;
    }
    case Slot::Imm16:
    case Slot::Imm5:
    case Slot::CustomN: {
        // Numbers at bit 6: 16 bits either signed or not, 5 bits, or the custom number's 8.
        const long max = slot == Slot::Imm16 ? 65535 : slot == Slot::Imm5 ? 31 : 255;
        // Imm16 takes -32768 to 65535 because some instructions print it signed and others
        // unsigned; encode's reprint refuses the wrong reading.
        if (!parseInteger(operand, slot == Slot::Imm16 ? -32768 : 0, max, &v))
            return false;
        *word |= (v & 0xFFFF) << 6;
        return true;
    }
    case Slot::Control:
        if (!parseControl(operand, &r))
            return false;
        *word |= r << 6;
        return true;
    case Slot::Memory: {
        // "imm(base)", or "imm" alone for base r0.
        const size_t open = operand.find('(');
        // In "16(sp)" the bracket is at 2, so the register text is the 6 - 2 - 2 = 2 characters
        // from 3 on. Without a bracket r stays 0 and the whole operand is the number.
        if (open != std::string::npos) {
            if (operand.back() != ')' || !parseRegister(operand.substr(open + 1, operand.size() - open - 2), &r))
                return false;
        }
        if (!parseInteger(operand.substr(0, open), -32768, 32767, &v))
            return false;
        *word |= r << 27 | (v & 0xFFFF) << 6;
        return true;
    }
    case Slot::Branch:
    case Slot::Jump: {
        uint32_t target = 0;
        // An empty resolver refuses each target. The number replaces the name in shown because
        // encode's reprint has no symbols and could not give the name back.
        if (!resolve || !resolve(operand, &target))
            return false;
        *shown = hex(target);
        if (slot == Slot::Branch) {
            // The decoder adds modulo 2^32.
            const int32_t offset = int32_t(target - pc - 4);
            if (offset < -32768 || offset > 32767)
                return false;
            *word |= (uint32_t(offset) & 0xFFFF) << 6;
        } else {
            // The 26-bit field holds address bits 2 to 27 and the top four come from pc, so a
            // target must share those and be word-aligned. 0x1000 is stored as 0x400.
            if ((target & 0xF0000000u) != (pc & 0xF0000000u) || target % 4)
                return false;
            *word |= ((target >> 2) & 0x3FFFFFF) << 6;
        }
        return true;
    }
    case Slot::CustomA:
    case Slot::CustomB:
    case Slot::CustomC: {
        // A processor register ("r4", "sp") sets the field's read/write bit, "c4" does not.
        const bool processor = parseRegister(operand, &r);
        if (!processor && !(operand.size() > 1 && operand[0] == 'c' && parseInteger(operand.substr(1), 0, 31, &v)))
            return false;
        if (!processor)
            r = v;
        const int shift = slot == Slot::CustomA ? 27 : slot == Slot::CustomB ? 22 : 17;
        // The same three bits that learnForms sets with 7 << 14. As operand B, "r4" gives 4 << 22
        // | 1 << 15, while "c4" gives 4 << 22 alone.
        const int flag = slot == Slot::CustomA ? 16 : slot == Slot::CustomB ? 15 : 14;
        *word |= r << shift | uint32_t(processor) << flag;
        return true;
    }
    }
    return false;
}

std::string trim(const std::string& text)
{
    // Dropping the carriage return lets sources with CR LF line ends through.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Refusing a leading digit and the plus sign keeps names apart from numbers and from the offset in
// "name+0x4".
bool isName(const std::string& text)
{
    if (text.empty() || isdigit(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

bool parseAddress(const std::string& text, uint32_t* value)
{
    char* end = nullptr;
    errno = 0;
    // Base 0 reads decimal, 0x hex and, after a leading 0, octal: 010 is 8. The digit test refuses
    // "-1", which strtoul would wrap to a large number; the upper bound matters where long has 64
    // bits.
    const unsigned long v = strtoul(text.c_str(), &end, 0);
    if (text.empty() || !isdigit(static_cast<unsigned char>(text[0])) || errno || *end || v > 0xFFFFFFFFul)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

// On success only *word is written, on failure only *error. resolve is asked just for branch and
// jump targets, with the operand as written.
bool encode(const std::string& text, uint32_t pc, const Resolver& resolve, uint32_t* word, std::string* error)
{
    std::string mnemonic;
    std::vector<std::string> operands;
    split(text, &mnemonic, &operands);
    const auto found = forms().find(mnemonic);
    if (found == forms().end()) {
        *error = "unknown instruction '" + mnemonic + "'";
        return false;
    }
    const Form& form = found->second;
    if (operands.size() != form.slots.size()) {
        *error = "'" + mnemonic + "' takes " + std::to_string(form.slots.size()) + " operands";
        return false;
    }
    uint32_t w = form.base;
    std::string expected = mnemonic;
    for (size_t i = 0; i < operands.size(); ++i) {
        std::string shown = operands[i];
        if (!place(form.slots[i], operands[i], pc, resolve, &w, &shown)) {
            *error = "bad or out-of-range operand '" + operands[i] + "'";
            return false;
        }
        expected += (i ? ", " : " ") + shown;
    }
    // Exactly the inverse: the word must print as the text (targets as numbers here).
    const std::string printed = render(w, pc);
    // Catches what the operand parsers let through: "07" for 7, r27 for sp, or the long spelling
    // of an alias. Thus each accepted word has one accepted text at a given pc.
    if (printed != expected) {
        *error = "'" + expected + "' is printed as '" + printed + "'";
        return false;
    }
    *word = w;
    return true;
}

bool assemble(const std::string& source, Program* program, std::string* error)
{
    // Instructions wait here until the symbols are known, since a branch may name a later label.
    // An entry has the same index as its instruction in p.instructions.
    struct Pending {
        int line;
        std::string text;
    };
    Program p;
    std::vector<Pending> pending;
    std::map<std::string, uint32_t> codeSymbols;
    bool textSeen = false, dataSeen = false;
    enum { None, Text, Data } section = None;
    std::istringstream in(source);
    std::string raw;
    int number = 0;
    // Reports the line held in number, so code that runs after the reading loop must set number
    // first.
    auto fail = [&](const std::string& what) {
        *error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    auto codeAddress = [&] { return p.textAddress + 4 * uint32_t(pending.size()); };
    // Functions, labels and objects share one set of names, but objects stay out of codeSymbols,
    // so a branch cannot name data. Sizes are filled in after the last line.
    auto define = [&](const std::string& name, uint32_t value, Symbol::Kind kind) {
        for (const Symbol& s : p.symbols)
            if (s.name == name)
                return fail("'" + name + "' is defined twice");
        p.symbols.push_back({name, value, 0, kind});
        if (kind != Symbol::Object)
            codeSymbols[name] = value;
        return true;
    };
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        const size_t space = line.find_first_of(" \t");
        const std::string head = line.substr(0, space);
        const std::string arg = space == std::string::npos ? "" : trim(line.substr(space));
        if (head == ".text" || head == ".data") {
            // The references pick the section's own flag and address. Each section can be opened
            // once, so a source cannot return to one it has left, and the addresses in it only
            // grow.
            bool& seen = head == ".text" ? textSeen : dataSeen;
            uint32_t& address = head == ".text" ? p.textAddress : p.dataAddress;
            if (seen || !parseAddress(arg, &address) || address % 4)
                return fail("one " + head + " with a word-aligned address");
            seen = true;
            section = head == ".text" ? Text : Data;
        } else if (head == ".func" || head == ".object") {
            const bool function = head == ".func";
            if (section != (function ? Text : Data) || !isName(arg))
                return fail(head + " needs a name in " + (function ? ".text" : ".data"));
            if (!define(arg, function ? codeAddress() : p.dataAddress + uint32_t(p.data.size()),
                        function ? Symbol::Function : Symbol::Object))
                return false;
        } else if (head == ".word") {
            if (section != Data)
                return fail(".word outside .data");
            std::istringstream values(arg);
            for (std::string item; std::getline(values, item, ',');) {
                item = trim(item);
                char* end = nullptr;
                errno = 0;
                const long long v = strtoll(item.c_str(), &end, 0);
                // The range admits both signed and unsigned spellings: -1 and 0xFFFFFFFF give the
                // same four bytes.
                if (item.empty() || errno || *end || v < INT32_MIN || v > UINT32_MAX)
                    return fail("bad word '" + item + "'");
                for (int b = 0; b < 4; ++b)
                    p.data.push_back(uint8_t(uint32_t(v) >> (8 * b)));
            }
        } else if (head.back() == ':' && space == std::string::npos) {
            // Only a line holding nothing but "name:" gets here; "name: ret" is stored as an
            // instruction and later refused as unknown.
            if (section != Text || !isName(head.substr(0, head.size() - 1)))
                return fail("labels name code in .text");
            if (!define(head.substr(0, head.size() - 1), codeAddress(), Symbol::Label))
                return false;
        } else if (head[0] == '.') {
            return fail("unknown directive '" + head + "'");
        } else {
            if (section != Text)
                return fail("instruction outside .text");
            pending.push_back({number, line});
        }
    }

    // Sizes run to the next symbol of the same kind or the end of the section.
    const uint32_t textEnd = codeAddress(), dataEnd = p.dataAddress + uint32_t(p.data.size());
    // Relies on symbols standing in source order, where addresses of one kind do not fall.
    // Functions at 0 and 0x10 with code ending at 0x18 get sizes 0x10 and 8; a label between them
    // does not cut the first short.
    for (size_t i = 0; i < p.symbols.size(); ++i) {
        Symbol& s = p.symbols[i];
        if (s.kind == Symbol::Label)
            continue;
        uint32_t end = s.kind == Symbol::Function ? textEnd : dataEnd;
        for (size_t j = i + 1; j < p.symbols.size(); ++j)
            if (p.symbols[j].kind == s.kind) {
                end = p.symbols[j].value;
                break;
            }
        s.size = end - s.value;
    }
    // A label sharing a function's address would stand in for it in lookups.
    for (const Symbol& label : p.symbols)
        for (const Symbol& function : p.symbols)
            if (label.kind == Symbol::Label && function.kind == Symbol::Function && label.value == function.value) {
                *error = "label '" + label.name + "' shares its address with function '" + function.name + "'";
                return false;
            }

    // Accepts a code symbol, a symbol with an offset after the plus sign, or a bare number.
    // "f+0x4" is f's address plus 4; an offset on a number is refused.
    const Resolver resolve = [&](const std::string& text, uint32_t* address) {
        const size_t plus = text.find('+');
        uint32_t offset = 0;
        if (plus != std::string::npos && !parseAddress(text.substr(plus + 1), &offset))
            return false;
        const auto symbol = codeSymbols.find(text.substr(0, plus));
        if (symbol != codeSymbols.end()) {
            *address = symbol->second + offset;
            return true;
        }
        return plus == std::string::npos && parseAddress(text, address);
    };
    for (const Pending& item : pending) {
        // The address grows with each push below and so repeats the one codeAddress gave while
        // labels were defined.
        Instruction inst{p.textAddress + 4 * uint32_t(p.instructions.size()), 0, item.text};
        std::string why;
        if (!encode(item.text, inst.address, resolve, &inst.word, &why)) {
            number = item.line;
            return fail(why);
        }
        p.instructions.push_back(inst);
    }
    // Targets were checked as numbers; with the symbols read back from the
    // file, each line must also print exactly as written.
    elftest::Parsed elf(writeElf(p));
    if (!elf.ok()) {
        *error = "the ELF file does not read back: " + elf.messages;
        return false;
    }
    for (size_t i = 0; i < p.instructions.size(); ++i) {
        const Instruction& inst = p.instructions[i];
        // With symbols a target prints as its nearest name, so a line that writes the same address
        // another way is refused here although encode took it.
        const std::string printed = render(inst.word, inst.address, nullptr, elf.info->lookup);
        if (printed != inst.text) {
            number = pending[i].line;
            return fail("'" + inst.text + "' is printed as '" + printed + "'");
        }
    }
    *program = std::move(p);
    return true;
}

std::vector<uint8_t> writeElf(const Program& program)
{
    elftest::ImageLayout layout;
    layout.textAddress = program.textAddress;
    layout.dataAddress = program.dataAddress;
    layout.entry = program.textAddress;
    for (const Instruction& inst : program.instructions)
        for (int b = 0; b < 4; ++b)
            layout.text.push_back(uint8_t(inst.word >> (8 * b)));
    layout.data = program.data;
    // Local symbols stand before the global ones.
    for (const Symbol& s : program.symbols)
        if (s.kind == Symbol::Label)
            layout.symbols.push_back({s.name, s.value, elftest::LOCAL_NOTYPE, elftest::TEXT, 0});
    // The first function in source order becomes the entry point; with no function, entry stays at
    // the start of .text.
    bool entrySet = false;
    for (const Symbol& s : program.symbols) {
        if (s.kind == Symbol::Function) {
            layout.symbols.push_back({s.name, s.value, elftest::GLOBAL_FUNC, elftest::TEXT, s.size});
            if (!entrySet)
                layout.entry = s.value;
            entrySet = true;
        } else if (s.kind == Symbol::Object) {
            layout.symbols.push_back({s.name, s.value, elftest::GLOBAL_OBJECT, elftest::DATA, s.size});
        }
    }
    return elftest::Image(layout).bytes;
}

}  // namespace ulva2asm
