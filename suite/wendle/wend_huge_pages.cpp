/*
 * Rounds a memory range inward to whole 2 MB pages and hints those to the kernel, ignoring a
 * refusal since nothing depends on it.
 */
#include "wend_huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace wend_huge_pages {

void advise(void* data, size_t bytes)
{
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + PAGE - 1) / PAGE * PAGE;
    const uintptr_t end = (start + bytes) / PAGE * PAGE;
    if (data != nullptr && end > first)
        (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace wend_huge_pages
