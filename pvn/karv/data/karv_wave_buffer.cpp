/*
 * Keeps two file-local byte buffers behind static accessors, so a guard's destruction releases
 * nothing and the storage stays readable afterwards.
 */
#include "data/karv_wave_buffer.h"

#include <cstdlib>

namespace {

struct GROW_BUFFER {
    char* data = nullptr;
    int capacity = 0;

    void reserve(int n)
    {
        if (n <= capacity) {
            return;
        }
        // The old block goes first and nothing is copied, so pointers taken from data() before a
        // growing reserve are dead afterwards.
        std::free(data);
        data = static_cast<char*>(std::calloc(static_cast<size_t>(n), 1));
        // After a failed allocation data is null and capacity 0, so the next positive request
        // tries again.
        capacity = data ? n : 0;
    }
};

GROW_BUFFER wave_buffer;
GROW_BUFFER mask_buffer;

}  // namespace

KARV_WAVE_BUFFER::KARV_WAVE_BUFFER(int n)
{
    wave_buffer.reserve(n);
}

char* KARV_WAVE_BUFFER::data()
{
    return wave_buffer.data;
}

int KARV_WAVE_BUFFER::capacity()
{
    return wave_buffer.capacity;
}

KARV_WAVE_MASK_BUFFER::KARV_WAVE_MASK_BUFFER(int n)
{
    mask_buffer.reserve(n);
}

char* KARV_WAVE_MASK_BUFFER::data()
{
    return mask_buffer.data;
}

int KARV_WAVE_MASK_BUFFER::capacity()
{
    return mask_buffer.capacity;
}
