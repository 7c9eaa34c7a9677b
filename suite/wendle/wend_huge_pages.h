// Fresh memory of a large list asked for in huge pages: each small page costs a fault when
// first touched, which a table of a million entries or a text part of 80 MB pays tens of
// thousands of times (a few microseconds each, more in a virtual machine).
#pragma once

#include <cstddef>
#include <vector>

namespace wend_huge_pages {

constexpr size_t PAGE = size_t(2) << 20;

// A hint on the whole huge pages within bytes from data, best given before they are touched;
// without it (or where the system has none) the pages are small.
void advise(void* data, size_t bytes);

// Room for capacity items in the list, fresh room in huge pages where it spans some.
template <typename T>
void reserve(std::vector<T>& list, size_t capacity)
{
    if (capacity <= list.capacity())
        return;
    list.reserve(capacity);
    advise(list.data() + list.size(), (list.capacity() - list.size()) * sizeof(T));
}

}  // namespace wend_huge_pages
