// A small assembler for the processor's programs: instruction texts in the
// plug-in's own compact disassembly syntax, encoded by the inverse of its
// decoder, laid out in .text and .data and written as an ELF32 file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ulva2asm {

// Name or "name+0x.." or "0x.." to an address; false when unknown.
using Resolver = std::function<bool(const std::string& text, uint32_t* address)>;

// The word whose compact disassembly at pc (register names on, targets shown
// through the resolver's symbols) is exactly text.  False with a reason when
// the decoder never prints text.
bool encode(const std::string& text, uint32_t pc, const Resolver& resolve, uint32_t* word, std::string* error);

struct Instruction {
    uint32_t address;
    uint32_t word;
    std::string text;
};

struct Symbol {
    enum Kind { Function, Object, Label };
    std::string name;
    uint32_t value;
    uint32_t size;  // functions and objects: up to the next one or the end of the section
    Kind kind;
};

struct Program {
    uint32_t textAddress = 0, dataAddress = 0;
    std::vector<Instruction> instructions;
    std::vector<uint8_t> data;  // little-endian words
    std::vector<Symbol> symbols;
};

// Source lines ('#' starts a comment):
//   .text ADDRESS / .data ADDRESS   start a section at that address
//   .func NAME                      a function at the current code address
//   NAME:                           a local label at the current code address
//   .object NAME                    a data object at the current data address
//   .word V, V, ...                 32-bit data words
//   anything else in .text          one instruction
bool assemble(const std::string& source, Program* program, std::string* error);

// Little-endian ELF32 executable for machine 113: labels are local untyped
// symbols, functions and objects global with their sizes; entry at the first
// function.
std::vector<uint8_t> writeElf(const Program& program);

}  // namespace ulva2asm
