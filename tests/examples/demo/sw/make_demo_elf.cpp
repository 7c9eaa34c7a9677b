// make_demo_elf SOURCE OUTPUT: assembles the example design's program.
#include "ulva2_asm.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

int main(int argc, char** argv)
{
    // Status 2 marks a wrong call, status 1 a source or output that failed.
    if (argc != 3) {
        fprintf(stderr, "usage: %s SOURCE OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    ulva2asm::Program program;
    std::string error;
    if (!ulva2asm::assemble(source.str(), &program, &error)) {
        fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = ulva2asm::writeElf(program);
    // Opened only once assembly has succeeded, because trunc empties an existing output; a broken
    // source leaves the old file alone.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing first flushes the buffer, so a late write error still shows in the test below.
    out.close();
    if (!out) {
        fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
