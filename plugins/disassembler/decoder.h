// Decoder and formatter of the processor's 32-bit instruction words, and the
// conversions between addresses and program symbols.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct ELF_SYMBOL_LOOKUP;

constexpr int DISASM_TEXT_SIZE = 257;

struct DECODED_INST {
    uint32_t iw;
    uint32_t pc;
    unsigned regA, regB, regC;
    bool hasSrcA;
    unsigned srcA;
    bool hasSrcB;
    unsigned srcB;
    bool hasImm;
    uint32_t imm;
    bool hasDst;
    unsigned dst;
    uint32_t target;
    bool readRA, readRB, writeRC;  // custom instructions
};

// Filled by disassembleInst, which sets the first eight bytes of every text
// (displayDisassembledInst copies them as one block).
struct DISASM_TEXT {
    bool illegal;
    char index[DISASM_TEXT_SIZE];
    char address[DISASM_TEXT_SIZE];
    char addressSymbol[DISASM_TEXT_SIZE];
    char instWord[DISASM_TEXT_SIZE];
    char mnemonic[DISASM_TEXT_SIZE];
    char customNumber[DISASM_TEXT_SIZE];
    char operandA[DISASM_TEXT_SIZE];
    char operandB[DISASM_TEXT_SIZE];
    char storeData[DISASM_TEXT_SIZE];
    char destination[DISASM_TEXT_SIZE];
    char immediate[DISASM_TEXT_SIZE];
    char targetAddress[DISASM_TEXT_SIZE];
    char targetSymbol[DISASM_TEXT_SIZE];
};

// printf-style output; returns a negative value on failure.
typedef int (*DISASM_PRINT_FN)(void* context, const char* format, va_list args);

// Output that appends at a moving position in a caller's buffer, always
// NUL-terminated and cut at its end.
struct TEXT_BUFFER {
    char* text;
    size_t size;
    size_t position;
};
int appendToBufferV(void* context, const char* format, va_list args);
// The same for a plain text, without a printf pass.
int appendToBuffer(TEXT_BUFFER* buffer, const char* text, size_t length);

DECODED_INST decodeInstWord(uint32_t iw, uint32_t pc);
void disassembleInst(const ELF_SYMBOL_LOOKUP* symbols, DISASM_TEXT* fields, const DECODED_INST* decoded,
                     unsigned index, bool regNames, bool withWord);
// 1 printed, 0 illegal code (only the mnemonic printed), -1 without a print function.
int displayDisassembledInst(const DISASM_TEXT* fields, const DECODED_INST* decoded, bool compact,
                            DISASM_PRINT_FN print, void* context);
int displayInstWord(const ELF_SYMBOL_LOOKUP* symbols, uint32_t pc, uint32_t iw, unsigned index, bool regNames,
                    bool compact, DISASM_PRINT_FN print, void* context);

const char* regName(unsigned reg, bool regNames, char* text, size_t size);
const char* ctlRegName(unsigned reg, bool regNames, char* text, size_t size);

// Nearest code symbol at or below the address as "name" or "name+0x..";
// text stays empty when there is none close enough.
void addrToSymbolText(const ELF_SYMBOL_LOOKUP* symbols, uint32_t address, char* text, size_t size);
// "symbol+offset", a number (decimal, 0x hex, leading-0 octal) or a symbol name.
bool parseTriggerAddress(const ELF_SYMBOL_LOOKUP* symbols, const char* text, uint32_t* address);
