#include "error_buffer.h"

#include <cstdio>

namespace {
char g_buffer[ERROR_BUFFER_SIZE];
char* g_position = g_buffer;
}  // namespace

void errorBufferReset()
{
    g_position = g_buffer;
    g_buffer[0] = '\0';
}

const char* errorBufferTake()
{
    g_position = g_buffer;
    return g_buffer;
}

void errorBufferAppendV(void*, const char* format, va_list args)
{
    char* const end = g_buffer + ERROR_BUFFER_SIZE;
    if (g_position < g_buffer || g_position >= end)
        g_position = g_buffer;
    const size_t left = static_cast<size_t>(end - g_position);
    const int wanted = vsnprintf(g_position, left, format, args);
    if (wanted < 0) {
        *g_position = '\0';
        return;
    }
    // vsnprintf reports the length it would have needed; advance only by what
    // actually landed in the buffer so the position never passes the end.
    size_t written = static_cast<size_t>(wanted);
    if (written > left - 1)
        written = left - 1;
    g_position += written;
}

void errorBufferAppend(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    errorBufferAppendV(nullptr, format, args);
    va_end(args);
}
