/*
 * Turns 32-bit instruction words into assembly text, and trigger address text into numbers. A word
 * passes through three stages: decoding splits it into registers, immediate and target; formatting
 * turns these into separate texts; display joins the texts into one line and hands it to a print
 * function. Bit sets built from the name tables at compile time steer the stages, so most
 * differences between instructions are data rather than branches. Symbols come from optional
 * callbacks, and without them addresses stay plain numbers. The full layout shares one column
 * width across all calls, so its output depends on the lines shown before.
 */
#include "decoder.h"

#include "elf_reader.h"
#include "text_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Operation names by OP; "" is a reserved code.  58 ("opx") selects the
// extended table.  Padded to eight bytes: a field takes one as one copy.
constexpr char OP_NAMES[64][8] = {
    "call",    "jmpi",   "",      "ldbu",   "addi",    "stb",   "br",     "ldb",    //  0- 7
    "cmpgei",  "",       "",      "ldhu",   "andi",    "sth",   "bge",    "ldh",    //  8-15
    "cmplti",  "",       "",      "initda", "ori",     "stw",   "blt",    "ldw",    // 16-23
    "cmpnei",  "",       "",      "flushda", "xori",   "stc",   "bne",    "ldl",    // 24-31
    "cmpeqi",  "",       "",      "ldbuio", "muli",    "stbio", "beq",    "ldbio",  // 32-39
    "cmpgeui", "",       "",      "ldhuio", "andhi",   "sthio", "bgeu",   "ldhio",  // 40-47
    "cmpltui", "",       "custom", "initd", "orhi",    "stwio", "bltu",   "ldwio",  // 48-55
    "rdprs",   "",       "opx",   "flushd", "xorhi",   "",      "",       "",       // 56-63
};

// Names of the extended table, indexed by bits 11 to 16 of the word, with the same padding and the
// same meaning of "" as above.
constexpr char OPX_NAMES[64][8] = {
    "",      "eret",  "roli",  "rol",    "flushp", "ret",   "nor",    "mulxuu",  //  0- 7
    "cmpge", "bret",  "",      "ror",    "flushi", "jmp",   "and",    "",        //  8-15
    "cmplt", "",      "slli",  "sll",    "wrprs",  "",      "or",     "mulxsu",  // 16-23
    "cmpne", "",      "srli",  "srl",    "nextpc", "callr", "xor",    "mulxss",  // 24-31
    "cmpeq", "",      "",      "",       "divu",   "div",   "rdctl",  "mul",     // 32-39
    "cmpgeu", "initi", "",     "",       "",       "trap",  "wrctl",  "",        // 40-47
    "cmpltu", "add",  "",      "",       "break",  "hbreak", "sync",  "",        // 48-55
    "",      "sub",   "srai",  "sra",    "",       "intr",  "crst",   "",        // 56-63
};

// A comparison that can run at compile time, which propertyOf needs and strcmp does not promise.
constexpr bool sameName(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Property table as a 64-bit set, written by instruction name; an unknown
// name stops the build.
constexpr uint64_t propertyOf(const char (&table)[64][8], std::initializer_list<const char*> names)
{
    uint64_t set = 0;
    for (const char* name : names) {
        int found = -1;
        for (int i = 0; i < 64; ++i)
            if (table[i][0] && sameName(table[i], name))
                found = i;
        if (found < 0)
            throw "unknown instruction name";
        // The one is widened before the shift because codes reach 63: "orhi" sits at index 52 and
        // sets bit 52.
        set |= uint64_t(1) << found;
    }
    return set;
}

// These place their 16-bit immediate in the upper half of the value.
constexpr uint64_t OP_HIGH_IMM = propertyOf(OP_NAMES, {"andhi", "orhi", "xorhi"});
// These extend their 16-bit immediate with zeros; an immediate in neither this set nor the one
// above is sign-extended.
constexpr uint64_t OP_UNSIGNED_IMM = propertyOf(OP_NAMES, {"andi", "ori", "xori", "cmpgeui", "cmpltui"});
constexpr uint64_t OPX_UNSIGNED_IMM = propertyOf(OPX_NAMES, {"roli", "slli", "srli", "srai"});
// These take a five-bit immediate from bits 6 to 10 in place of register B.
constexpr uint64_t OPX_IMM5 = propertyOf(OPX_NAMES, {"roli", "slli", "srli", "trap", "break", "srai"});
constexpr uint64_t OP_BRANCH = propertyOf(OP_NAMES, {"br", "bge", "blt", "bne", "beq", "bgeu", "bltu"});
constexpr uint64_t OP_STORE = propertyOf(OP_NAMES, {"stb", "sth", "stw", "stbio", "sthio", "stwio"});
constexpr uint64_t OP_MEMORY = propertyOf(
    OP_NAMES, {"ldbu", "stb", "ldb", "ldhu", "sth", "ldh", "initda", "stw", "ldw", "flushda", "ldbuio", "stbio",
               "ldbio", "ldhuio", "sthio", "ldhio", "initd", "stwio", "ldwio", "flushd"});
// For these codes field B is not a source. Decoding takes it as the destination and, except for
// call and jmpi, reads an immediate; for other codes the destination comes from field C.
constexpr uint64_t OP_B_NOT_READ = propertyOf(
    OP_NAMES, {"call",   "jmpi",   "ldbu",  "addi",    "ldb",    "cmpgei", "ldhu",  "andi",   "ldh",   "cmplti",
               "initda", "ori",    "ldw",   "cmpnei",  "flushda", "xori",  "cmpeqi", "ldbuio", "muli", "ldbio",
               "cmpgeui", "ldhuio", "andhi", "ldhio",  "cmpltui", "initd", "orhi",  "ldwio",  "rdprs", "flushd",
               "xorhi"});
// These write no register at all, so decoding clears hasDst. The HIDE sets below act on the text
// alone: call does write a register, but its line doesn't show it.
constexpr uint64_t OP_NO_DST = propertyOf(OP_NAMES, {"jmpi", "stb", "br", "sth", "bge", "stw", "blt", "bne", "stbio",
                                                     "beq", "sthio", "bgeu", "stwio", "bltu"});
constexpr uint64_t OP_HIDE_DST = propertyOf(OP_NAMES, {"call", "jmpi", "initda", "flushda", "initd", "flushd"});
constexpr uint64_t OPX_HIDE_DST = propertyOf(OPX_NAMES, {"eret", "flushp", "ret", "bret", "flushi", "jmp", "callr",
                                                         "initi", "trap", "wrctl", "break", "sync", "intr"});
constexpr uint64_t OP_HIDE_A = propertyOf(OP_NAMES, {"br"});
constexpr uint64_t OPX_HIDE_A = propertyOf(OPX_NAMES, {"eret", "flushp", "ret", "bret", "nextpc", "rdctl", "trap",
                                                       "break", "sync", "intr"});
constexpr uint64_t OP_HIDE_B = propertyOf(OP_NAMES, {"br"});
constexpr uint64_t OPX_HIDE_B = propertyOf(
    OPX_NAMES, {"eret", "roli", "flushp", "ret", "bret", "flushi", "jmp", "slli", "srli", "nextpc", "callr", "rdctl",
                "initi", "trap", "wrctl", "break", "sync", "srai", "intr"});

constexpr unsigned OP_CALL = 0, OP_JMPI = 1, OP_ADDI = 4, OP_ORI = 20, OP_CUSTOM = 0x32, OP_ORHI = 52, OP_OPX = 0x3A;
constexpr unsigned OPX_WRPRS = 20, OPX_RDCTL = 38, OPX_WRCTL = 46, OPX_ADD = 49;

// CODE must be below 64, since a longer shift is undefined. opOf and opxOf mask to six bits and so
// keep to this.
bool has(uint64_t property, unsigned code) { return (property >> code) & 1; }

unsigned opOf(uint32_t iw) { return iw & 0x3F; }
unsigned opxOf(uint32_t iw) { return (iw >> 11) & 0x3F; }
unsigned imm5Of(uint32_t iw) { return (iw >> 6) & 0x1F; }
uint32_t imm16Of(uint32_t iw) { return (iw >> 6) & 0xFFFF; }
// Copies bit 15 into the upper half: 0xFFFC becomes 0xFFFFFFFC, which is -4, while 0x7FFF stays as
// it is.
uint32_t signExtend16(uint32_t v) { return (v & 0x8000) ? (v | 0xFFFF0000u) : v; }

// An OPX property counts only for OP 0x3A.
bool hasOpx(uint64_t property, const DECODED_INST* d)
{
    return opOf(d->iw) == OP_OPX && has(property, opxOf(d->iw));
}

// Declared apart from its body to carry the format attribute, with which the compiler checks the
// arguments against the format.
int emit(DISASM_PRINT_FN print, void* context, const char* format, ...) __attribute__((format(printf, 3, 4)));

int emit(DISASM_PRINT_FN print, void* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = print(context, format, args);
    va_end(args);
    return result;
}

// Register names NUL-padded to four bytes, by names on/off and number: a
// field takes one as a single four-byte copy.
constexpr char REGISTER_TEXTS[2][32][4] = {
    {"r0",  "r1",  "r2",  "r3",  "r4",  "r5",  "r6",  "r7",  "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15",
     "r16", "r17", "r18", "r19", "r20", "r21", "r22", "r23", "r24", "r25", "r26", "r27", "r28", "r29", "r30", "r31"},
    {"r0",  "at",  "r2",  "r3",  "r4",  "r5",  "r6",  "r7",  "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15",
     "r16", "r17", "r18", "r19", "r20", "r21", "r22", "r23", "et",  "bt",  "gp",  "sp",  "fp",  "ea",  "ba",  "ra"},
};

void setRegisterText(char (&field)[DISASM_TEXT_SIZE], unsigned reg, bool regNames)
{
    // The names have at most three characters, so the four bytes always include a terminator.
    // Numbers from 32 on have no table entry and are written out by regName.
    if (reg < 32)
        memcpy(field, REGISTER_TEXTS[regNames][reg], 4);
    else
        regName(reg, regNames, field, sizeof field);
}

// Widest "[index] <symbol>:" prefix of the full layout printed so far.
size_t g_fullLayoutWidth = 0;

// Whole text as an unsigned 32-bit number in decimal, 0x hex or leading-0 octal.
bool parseNumber(const char* text, uint32_t* value)
{
    // strtoul would also accept leading blanks and a sign and would turn "-1" into a huge number,
    // so the first character must be a digit.
    if (text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long v = strtoul(text, &end, 0);
    // Where unsigned long has 64 bits, strtoul reports no error for values just above 32 bits,
    // hence the separate limit. The output is written only on success.
    if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFul)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

// A missing table or callback counts as "not found", so callers need no check of their own.
bool symbolValue(const ELF_SYMBOL_LOOKUP* symbols, const char* name, uint32_t* value)
{
    return symbols && symbols->symbolAddress && symbols->symbolAddress(symbols->context, name, value) == 1;
}

}  // namespace

namespace {

// Room from the write position to the end of the buffer, the position first
// pulled back inside it; 0 when there is no buffer.
size_t roomOf(TEXT_BUFFER* buffer)
{
    if (!buffer || !buffer->text || buffer->size == 0)
        return 0;
    // A position at or past the end moves to the last byte. The room is then 1, which holds the
    // terminator and no text.
    if (buffer->position >= buffer->size)
        buffer->position = buffer->size - 1;
    return buffer->size - buffer->position;
}

}  // namespace

int appendToBufferV(void* context, const char* format, va_list args)
{
    TEXT_BUFFER* buffer = static_cast<TEXT_BUFFER*>(context);
    const size_t left = roomOf(buffer);
    if (left == 0)
        return -1;
    const int wanted = vsnprintf(buffer->text + buffer->position, left, format, args);
    if (wanted < 0)
        return -1;
    // vsnprintf returns the length it wanted, not the length it wrote. With 10 bytes left and a
    // text of 25, nine characters are stored and the position moves by 9, onto the terminator,
    // where the next append continues.
    const size_t written = static_cast<size_t>(wanted) < left - 1 ? static_cast<size_t>(wanted) : left - 1;
    buffer->position += written;
    return static_cast<int>(written);
}

// Does for a text of known length what appendToBufferV does for a format, with the same cut and
// the same results, so the two can be mixed on one buffer.
int appendToBuffer(TEXT_BUFFER* buffer, const char* text, size_t length)
{
    const size_t left = roomOf(buffer);
    if (left == 0)
        return -1;
    const size_t written = length < left - 1 ? length : left - 1;
    memcpy(buffer->text + buffer->position, text, written);
    buffer->text[buffer->position + written] = '\0';
    buffer->position += written;
    return static_cast<int>(written);
}

const char* regName(unsigned reg, bool regNames, char* text, size_t size)
{
    TextWriter out(text, size);
    if (reg < 32)
        out.text(REGISTER_TEXTS[regNames][reg]);
    else
        out.ch('r').decimal(reg);
    out.finish();
    return text;
}

const char* ctlRegName(unsigned reg, bool regNames, char* text, size_t size)
{
    // Number 11 has no name and comes out as "ctl11", as do numbers from 16 on in their turn.
    static const char* const names[16] = {"status",  "estatus", "bstatus", "ienable", "ipending", "cpuid",
                                          "sim",     "exception", "pteaddr", "tlbacc", "tlbmisc", nullptr,
                                          "badaddr", "config",  "mpubase", "mpuacc"};
    TextWriter out(text, size);
    if (regNames && reg < 16 && names[reg])
        out.text(names[reg]);
    else
        out.text("ctl").decimal(reg);
    out.finish();
    return text;
}

// Fills the fields by the format the operation code implies. The struct starts zeroed, so a flag
// not set below reads as false. It accepts any word: a reserved code is decoded like the others
// and marked later, when the text is made.
DECODED_INST decodeInstWord(uint32_t iw, uint32_t pc)
{
    DECODED_INST d{};
    d.iw = iw;
    d.pc = pc;
    d.regA = (iw >> 27) & 0x1F;
    d.regB = (iw >> 22) & 0x1F;
    d.regC = (iw >> 17) & 0x1F;
    const unsigned op = opOf(iw);
    const uint32_t imm16 = imm16Of(iw);

    // A custom instruction has a flag bit for each of its three fields, telling whether the field
    // names a processor register. The numbers are stored either way, because formatting prints the
    // others with a "c".
    if (op == OP_CUSTOM) {
        d.readRA = (iw >> 16) & 1;
        d.readRB = (iw >> 15) & 1;
        d.writeRC = (iw >> 14) & 1;
        d.hasSrcA = d.readRA;
        d.srcA = d.regA;
        d.hasSrcB = d.readRB;
        d.srcB = d.regB;
        d.hasDst = d.writeRC;
        d.dst = d.regC;
        return d;
    }

    d.hasSrcA = op != OP_CALL && op != OP_JMPI;
    d.srcA = d.regA;
    if (has(OP_B_NOT_READ, op)) {
        d.dst = d.regB;
        if (op != OP_CALL && op != OP_JMPI) {
            d.hasImm = true;
            if (has(OP_HIGH_IMM, op))
                d.imm = imm16 << 16;
            else if (has(OP_UNSIGNED_IMM, op))
                d.imm = imm16;
            else
                d.imm = signExtend16(imm16);
        }
    } else {
        d.dst = d.regC;
        if (op == OP_OPX && has(OPX_IMM5, opxOf(iw))) {
            d.hasImm = true;
            d.imm = imm5Of(iw);
        } else if (has(OP_STORE, op)) {
            // A store reads field B too, but as the data to store. It is not recorded as source B;
            // formatting fetches it from regB.
            d.hasImm = true;
            d.imm = signExtend16(imm16);
        } else if (!(op == OP_OPX && opxOf(iw) == OPX_WRPRS)) {
            // What is left reads register B, except wrprs, which gets neither an immediate nor a
            // second source.
            d.hasSrcB = true;
            d.srcB = d.regB;
        }
    }

    if (has(OP_NO_DST, op)) {
        d.hasDst = false;
    } else if (op == OP_CALL) {
        d.hasDst = true;
        // A call has no destination field; the return address goes to register 31, shown as "ra"
        // when names are on.
        d.dst = 31;
    } else {
        d.hasDst = true;
    }

    // A branch counts from the next instruction: at pc 0x1000 an offset field of 0xFFFC gives
    // 0x1000 + 4 - 4 = 0x1000, a branch to itself. A call or jmpi keeps the top four bits of pc
    // and fills in a 26-bit word address: pc 0x10001000 with field 0x480 gives 0x10001200.
    if (has(OP_BRANCH, op))
        d.target = pc + 4 + signExtend16(imm16);
    else if (op == OP_CALL || op == OP_JMPI)
        d.target = (pc & 0xF0000000u) | ((iw >> 6) << 2);
    return d;
}

namespace {

// The address, its symbol and the word are shown only by the full layout;
// without fullLayoutTexts they stay empty (and the symbol is not looked up).
void formatInst(const ELF_SYMBOL_LOOKUP* symbols, DISASM_TEXT* t, const DECODED_INST* d, unsigned index,
                bool regNames, bool withWord, bool fullLayoutTexts)
{
    // Every text empty, with its first eight bytes set: the line is put
    // together from eight-byte blocks.
    t->illegal = false;
    auto clear = [](char(&text)[DISASM_TEXT_SIZE]) { memset(text, 0, 8); };
    clear(t->index), clear(t->address), clear(t->addressSymbol), clear(t->instWord), clear(t->mnemonic);
    clear(t->customNumber), clear(t->operandA), clear(t->operandB), clear(t->storeData), clear(t->destination);
    clear(t->immediate), clear(t->targetAddress), clear(t->targetSymbol);
    // Index 0 means "no index", and the display then leaves out the brackets.
    if (index != 0)
        TextWriter(t->index, sizeof t->index).decimal(index).finish();
    if (fullLayoutTexts) {
        TextWriter(t->address, sizeof t->address).text("0x").hex(d->pc, 8).finish();
        addrToSymbolText(symbols, d->pc, t->addressSymbol, sizeof t->addressSymbol);
    }
    // Without the word just the index and the address texts are filled; the rest keep the empty
    // state set above, which the display skips.
    if (!withWord)
        return;
    if (fullLayoutTexts)
        TextWriter(t->instWord, sizeof t->instWord).text("0x").hex(d->iw, 8).finish();

    const unsigned op = opOf(d->iw);
    const unsigned opx = opxOf(d->iw);
    // Copies all eight bytes of a table name, padding included, so the terminator comes along even
    // for the seven letters of "flushda".
    auto setName = [](char(&field)[DISASM_TEXT_SIZE], const char(&name)[8]) { memcpy(field, name, sizeof name); };
    auto setText = [](char* field, const char* text) { TextWriter(field, DISASM_TEXT_SIZE).text(text).finish(); };
    auto setRegister = [&](char(&field)[DISASM_TEXT_SIZE], unsigned reg) { setRegisterText(field, reg, regNames); };

    if (op == OP_CUSTOM) {
        setText(t->mnemonic, "custom");
        TextWriter(t->customNumber, sizeof t->customNumber).decimal((d->iw >> 6) & 0xFF).finish();
        auto operand = [&](char(&text)[DISASM_TEXT_SIZE], bool isRegister, unsigned number) {
            if (isRegister)
                setRegister(text, number);
            else
                TextWriter(text, DISASM_TEXT_SIZE).ch('c').decimal(number).finish();
        };
        operand(t->operandA, d->readRA, d->regA);
        operand(t->operandB, d->readRB, d->regB);
        operand(t->destination, d->writeRC, d->regC);
        return;
    }

    bool hideA = false, hideB = false, hideDst = false;
    if (op == OP_OPX) {
        if (OPX_NAMES[opx][0]) {
            setName(t->mnemonic, OPX_NAMES[opx]);
        } else {
            TextWriter(t->mnemonic, sizeof t->mnemonic).text("rsvx").decimal(opx, 2).finish();
            t->illegal = true;
        }
        // An add with r0 as its second source is a plain copy, so "add r5, r4, r0" reads "mov r5,
        // r4", and with all three registers zero it reads "nop". An add into r0 from another
        // register keeps its own name.
        if (opx == OPX_ADD && d->regB == 0) {
            if (d->regA == 0 && d->regC == 0) {
                setText(t->mnemonic, "nop");
                hideA = hideB = hideDst = true;
            } else if (d->regC != 0) {
                setText(t->mnemonic, "mov");
                hideB = true;
            }
        }
    } else {
        if (OP_NAMES[op][0]) {
            setName(t->mnemonic, OP_NAMES[op]);
        } else {
            TextWriter(t->mnemonic, sizeof t->mnemonic).text("rsv").decimal(op, 2).finish();
            t->illegal = true;
        }
        // With r0 as source these operations just load a constant: "addi r4, r0, 10" reads "movi
        // r4, 10". When the destination is r0 as well, the plain name stays.
        if (d->regA == 0 && d->regB != 0) {
            const char* alias = op == OP_ADDI ? "movi" : op == OP_ORI ? "movui" : op == OP_ORHI ? "movhi" : nullptr;
            if (alias) {
                setText(t->mnemonic, alias);
                hideA = true;
            }
        }
    }

    // A source can be hidden by the alias chosen above or by the sets for either table; hiding
    // changes the text, not the decoded fields.
    if (d->hasSrcA && !hideA && !has(OP_HIDE_A, op) && !hasOpx(OPX_HIDE_A, d))
        setRegister(t->operandA, d->srcA);

    if (d->hasImm) {
        TextWriter immediate(t->immediate, sizeof t->immediate);
        // The decoded value is already shifted, so it is shifted back to show the field as
        // written: 0x10000000 prints as 4096.
        if (has(OP_HIGH_IMM, op))
            immediate.decimal(d->imm >> 16);
        else if (has(OP_UNSIGNED_IMM, op) || hasOpx(OPX_UNSIGNED_IMM, d))
            immediate.decimal(d->imm);
        else
            immediate.signedDecimal(static_cast<int32_t>(d->imm));
        immediate.finish();
    } else if (d->hasSrcB && !hideB && !has(OP_HIDE_B, op) && !hasOpx(OPX_HIDE_B, d)) {
        setRegister(t->operandB, d->srcB);
    }

    // Stores show field B here, because decoding did not record it as a source.
    if (has(OP_STORE, op))
        setRegister(t->storeData, d->regB);

    if (d->hasDst && !hideDst && !has(OP_HIDE_DST, op) && !hasOpx(OPX_HIDE_DST, d))
        setRegister(t->destination, d->dst);

    if (has(OP_BRANCH, op) || op == OP_CALL || op == OP_JMPI) {
        TextWriter(t->targetAddress, sizeof t->targetAddress).text("0x").hex(d->target).finish();
        addrToSymbolText(symbols, d->target, t->targetSymbol, sizeof t->targetSymbol);
    }

    // The control register number sits in bits 6 to 10. The sets above hide the general register
    // in the same place, so these texts fill a field that was left empty: "rdctl r4, estatus".
    if (op == OP_OPX && opx == OPX_RDCTL)
        ctlRegName(imm5Of(d->iw), regNames, t->operandA, sizeof t->operandA);
    else if (op == OP_OPX && opx == OPX_WRCTL)
        ctlRegName(imm5Of(d->iw), regNames, t->destination, sizeof t->destination);
}

}  // namespace

void disassembleInst(const ELF_SYMBOL_LOOKUP* symbols, DISASM_TEXT* t, const DECODED_INST* d, unsigned index,
                     bool regNames, bool withWord)
{
    formatInst(symbols, t, d, index, regNames, withWord, true);
}

// Joins the texts that are not empty into one line and prints it in a single call. Returns 1, 0
// for a reserved code, or -1 without a print function; the result of the print call itself is not
// passed on.
int displayDisassembledInst(const DISASM_TEXT* t, const DECODED_INST* d, bool compact, DISASM_PRINT_FN print,
                            void* context)
{
    if (!print)
        return -1;
    // The line is built here and handed over once; it cannot outgrow this
    // buffer (13 texts of at most 256 characters, padding and eight bytes of
    // the last block).
    char line[4096];
    TextWriter out(line, sizeof line);
    size_t prefixWidth = 0;
    if (t->index[0]) {
        out.ch('[').field(t->index).text("] ");
        // The 3 stands for the two brackets and the blank, and the 4 below for " <" and ">:". The
        // address is left out of the count.
        prefixWidth += strlen(t->index) + 3;
    }
    if (!compact) {
        out.field(t->address);
        if (t->addressSymbol[0]) {
            out.text(" <").block(t->addressSymbol).text(">:");
            prefixWidth += strlen(t->addressSymbol) + 4;
        }
        // The width only grows, so the tab and the word line up from the widest prefix onward;
        // lines printed earlier are not realigned. Raising it before the subtraction below keeps
        // the padding from going below zero.
        if (prefixWidth > g_fullLayoutWidth)
            g_fullLayoutWidth = prefixWidth;
        out.repeat(' ', g_fullLayoutWidth - prefixWidth).ch('\t').field(t->instWord).text("  ");
    }
    out.field(t->mnemonic);
    int result = 1;
    // A reserved code prints its placeholder name alone, since its fields have no known meaning.
    if (t->illegal) {
        result = 0;
    } else {
        bool any = false;
        // Empty texts are skipped; ", " goes between operands.
        auto operand = [&](const char(&text)[DISASM_TEXT_SIZE]) {
            if (!text[0])
                return;
            if (any)
                out.ch(',');
            out.ch(' ').field(text);
            any = true;
        };
        if (t->customNumber[0]) {
            out.ch(' ').field(t->customNumber);
            // The custom number counts as the first operand, so the next one gets a comma.
            any = true;
        }
        operand(t->destination);
        // Memory operations are written as offset and base: "ldw r4, 8(sp)" or "stw r4, 8(sp)". A
        // load has no store data and a store no destination, so one register comes first. With r0
        // as base the brackets are dropped and the offset stands alone.
        if (opOf(d->iw) != OP_OPX && has(OP_MEMORY, opOf(d->iw))) {
            operand(t->storeData);
            operand(t->immediate);
            if (t->operandA[0] && d->regA != 0)
                out.ch('(').field(t->operandA).ch(')');
        } else {
            operand(t->operandA);
            operand(t->operandB[0] ? t->operandB : t->immediate);
            // Remembered before the target address is printed: a symbol standing in for the
            // address is an operand and needs the comma, while one that follows the address does
            // not. The compact line reads "beq r4, r5, loop", the full one "beq r4, r5, 0x1200
            // <loop>".
            bool comma = any;
            if (t->targetAddress[0] && !(compact && t->targetSymbol[0])) {
                operand(t->targetAddress);
                comma = false;
            }
            if (t->targetSymbol[0]) {
                out.text(comma ? ", " : " ");
                if (compact)
                    out.block(t->targetSymbol);
                else
                    out.ch('<').block(t->targetSymbol).ch('>');
            }
        }
    }
    const size_t length = out.finish();
    // The plug-in's own buffer output takes the line without a printf pass.
    if (print == appendToBufferV)
        appendToBuffer(static_cast<TEXT_BUFFER*>(context), line, length);
    else
        emit(print, context, "%s", line);
    return result;
}

// Runs all three stages for one word. The compact layout skips the address, symbol and word texts
// it would not show, which saves a symbol lookup per line.
int displayInstWord(const ELF_SYMBOL_LOOKUP* symbols, uint32_t pc, uint32_t iw, unsigned index, bool regNames,
                    bool compact, DISASM_PRINT_FN print, void* context)
{
    const DECODED_INST decoded = decodeInstWord(iw, pc);
    DISASM_TEXT text;
    formatInst(symbols, &text, &decoded, index, regNames, true, !compact);
    return displayDisassembledInst(&text, &decoded, compact, print, context);
}

void addrToSymbolText(const ELF_SYMBOL_LOOKUP* symbols, uint32_t address, char* text, size_t size)
{
    // Emptied first, so each early return below leaves a valid empty text; with a size of 0
    // nothing is written.
    if (size)
        text[0] = '\0';
    if (!symbols || !symbols->addressSymbol)
        return;
    const char* name = nullptr;
    uint32_t value = 0;
    if (symbols->addressSymbol(symbols->context, address, 0x30, 0, &name, &value) != 1 || !name)
        return;
    // The subtraction is unsigned, so a symbol above the address gives a huge distance and
    // normally no text. Address 0x1010 with "main" at 0x1000 gives "main+0x10"; from a distance of
    // 10000 on, the symbol counts as too far away and the text stays empty.
    const uint32_t distance = address - value;
    if (distance == 0)
        TextWriter(text, size).block(name).finish();
    else if (distance < 10000)
        TextWriter(text, size).block(name).text("+0x").hex(distance).finish();
}

// Accepts a number, a symbol, or a symbol plus a number. With "main" at 0x1000, "main+0x10" gives
// 0x1010. The address is left unchanged when the text is refused for its form.
bool parseTriggerAddress(const ELF_SYMBOL_LOOKUP* symbols, const char* text, uint32_t* address)
{
    if (!text || !text[0] || !address)
        return false;
    const char* plus = strchr(text, '+');
    if (plus) {
        const size_t nameLength = static_cast<size_t>(plus - text);
        // A longer name is refused rather than cut: a cut name could match another symbol.
        char name[1024];
        // Refuses "+4", which has no name, and "main+", which has no offset.
        if (nameLength == 0 || nameLength >= sizeof name || plus[1] == '\0')
            return false;
        memcpy(name, text, nameLength);
        name[nameLength] = '\0';
        uint32_t value = 0, offset = 0;
        if (!symbolValue(symbols, name, &value) || !parseNumber(plus + 1, &offset))
            return false;
        *address = value + offset;
        return true;
    }
    // Numbers come first, so a symbol whose name reads as a number cannot be reached here. Text
    // such as "12abc" fails as a number and is then looked up as a name.
    if (parseNumber(text, address))
        return true;
    return symbolValue(symbols, text, address);
}
