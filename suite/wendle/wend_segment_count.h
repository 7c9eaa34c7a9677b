#pragma once

#include <cstdint>

// The segments a capture of depth samples holds in segments of size samples, the last one
// shorter when size does not divide depth: 0 without samples, 1 for a size of 0 or past the
// depth (the whole capture is one segment). The device cuts its captures so, and the editor
// counts them so.
inline int wend_segment_count(int depth, int size)
{
    if (depth <= 0)
        return 0;
    if (size <= 0 || size >= depth)
        return 1;
    return static_cast<int>((int64_t(depth) + size - 1) / size);
}
