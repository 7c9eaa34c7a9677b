// The program main of the suite's programs.
#include <cstdio>
#include <exception>

#include "pellow.h"

namespace {
// Only stored and handed back here; msg_exe_main does not read it.
unsigned long g_stack_size = 0;
}

void msg_set_stack_size(unsigned long size)
{
    g_stack_size = size;
}

unsigned long msg_get_stack_size()
{
    return g_stack_size;
}

// The callback's own result becomes the exit code; 1 is returned below only after an exception was
// caught and its text printed and flushed.
int msg_exe_main(int argc, char** argv, MSG_EXE_CALLBACK callback)
{
    try {
        return callback(argc, const_cast<const char**>(argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Unhandled exception: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception\n");
    }
    std::fflush(stderr);
    return 1;
}
