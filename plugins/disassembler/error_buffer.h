// The plug-in's one message buffer: failing calls append, the editor reads it
// through plugin_get_error_msg.
#pragma once

#include <cstdarg>

constexpr int ERROR_BUFFER_SIZE = 8192;

// Write position back to the start; the buffer then reads as empty.
void errorBufferReset();
// Write position back to the start; returns the text appended since the last reset.
const char* errorBufferTake();
// printf-style append, cut so that the buffer always ends in a NUL.
void errorBufferAppend(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Message sink form of the append (context unused), for the ELF reader.
void errorBufferAppendV(void* context, const char* format, va_list args);
