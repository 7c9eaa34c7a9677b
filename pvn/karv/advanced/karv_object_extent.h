// The vertical extent of an object's shown subtree, one entry per depth (0 the object,
// 1 its shown inputs, ...): what the layout keeps apart.
#pragma once

#include <vector>

class KARV_OBJECT_EXTENT {
public:
    // Entry i + 1 of this becomes entry i of other, for every entry of other.
    void assign_below(const KARV_OBJECT_EXTENT& other);
    // Per depth the smaller top and the larger bottom; depths only other has are appended.
    void merge(const KARV_OBJECT_EXTENT& other);
    // How far other must move down to clear this by 10 at every shared depth; never below 0.
    int separation(const KARV_OBJECT_EXTENT& other) const;
    void shift(int d);
    // Writes one depth; the lists grow with zeros up to it.
    void set(int depth, int top, int bottom);
    int size() const;

    std::vector<int> m_top_array;     // smallest top at each depth
    std::vector<int> m_bottom_array;  // largest bottom at each depth

private:
    void check() const;
};
