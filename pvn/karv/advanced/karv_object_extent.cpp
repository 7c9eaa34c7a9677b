/*
 * Bounds a subtree with two parallel lists, one holding a top and one a bottom per depth. A layout
 * writes its own box with set, folds sibling extents together with merge, asks separation how far
 * the next sibling has to move, follows that move with shift, and hangs the combined result one
 * depth lower with assign_below. The lists are public but have to stay equally long, which the
 * methods assert before they use them.
 */
#include "advanced/karv_object_extent.h"

#include <algorithm>

#include "core/karv_internal_error.h"

void KARV_OBJECT_EXTENT::check() const
{
    KARV_ASSERT_TEXT(this->m_top_array.size() == this->m_bottom_array.size(),
                     "this->m_top_array.size() == this->m_bottom_array.size()");
}

int KARV_OBJECT_EXTENT::size() const
{
    check();
    return static_cast<int>(m_top_array.size());
}

void KARV_OBJECT_EXTENT::set(int depth, int top, int bottom)
{
    check();
    // depth must not be negative, as it is cast to an unsigned index. Zeros filled in for skipped
    // depths count as real edges in merge and separation.
    if (depth >= size()) {
        m_top_array.resize(static_cast<size_t>(depth) + 1, 0);
        m_bottom_array.resize(static_cast<size_t>(depth) + 1, 0);
    }
    m_top_array[static_cast<size_t>(depth)] = top;
    m_bottom_array[static_cast<size_t>(depth)] = bottom;
}

void KARV_OBJECT_EXTENT::assign_below(const KARV_OBJECT_EXTENT& other)
{
    check();
    const int count = other.size();
    // Entry 0 belongs to the object itself, so 3 entries in other need 4 here.
    if (count + 1 > size()) {
        m_top_array.resize(static_cast<size_t>(count) + 1, 0);
        m_bottom_array.resize(static_cast<size_t>(count) + 1, 0);
    }
    std::copy(other.m_top_array.begin(), other.m_top_array.end(), m_top_array.begin() + 1);
    std::copy(other.m_bottom_array.begin(), other.m_bottom_array.end(), m_bottom_array.begin() + 1);
}

void KARV_OBJECT_EXTENT::merge(const KARV_OBJECT_EXTENT& other)
{
    const int mine = size();
    const int theirs = other.size();
    const int shared = std::min(mine, theirs);
    for (int i = 0; i < shared; ++i) {
        m_top_array[static_cast<size_t>(i)] = std::min(m_top_array[static_cast<size_t>(i)], other.m_top_array[static_cast<size_t>(i)]);
        m_bottom_array[static_cast<size_t>(i)] =
            std::max(m_bottom_array[static_cast<size_t>(i)], other.m_bottom_array[static_cast<size_t>(i)]);
    }
    if (theirs > mine) {
        m_top_array.insert(m_top_array.end(), other.m_top_array.begin() + mine, other.m_top_array.end());
        m_bottom_array.insert(m_bottom_array.end(), other.m_bottom_array.begin() + mine, other.m_bottom_array.end());
    }
}

int KARV_OBJECT_EXTENT::separation(const KARV_OBJECT_EXTENT& other) const
{
    const int shared = std::min(size(), other.size());
    int result = 0;
    for (int i = 0; i < shared; ++i) {
        // A bottom of 50 against a top of 45 asks for 50 + 10 - 45 = 15; a top of 60 or more asks
        // for nothing.
        result = std::max(result, m_bottom_array[static_cast<size_t>(i)] + 10 - other.m_top_array[static_cast<size_t>(i)]);
    }
    return result;
}

void KARV_OBJECT_EXTENT::shift(int d)
{
    check();
    for (int& top : m_top_array) {
        top += d;
    }
    for (int& bottom : m_bottom_array) {
        bottom += d;
    }
}
