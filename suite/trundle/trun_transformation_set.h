// The transformations of a keypoint database and the iterators over them.
#ifndef TRUN_TRANSFORMATION_SET_H
#define TRUN_TRANSFORMATION_SET_H

#include "trun_register_transformation.h"

#include <memory>
#include <vector>

// The kind of transformation a register iterator walks.
constexpr int TRUN_REGISTER_TRANSFORMATION_KIND = 512;

class TRUN_TRANSFORMATION_SET {
public:
    std::vector<std::unique_ptr<TRUN_REGISTER_TRANSFORMATION>>& registers() { return m_registers; }

private:
    std::vector<std::unique_ptr<TRUN_REGISTER_TRANSFORMATION>> m_registers;
};

// first() / done() / next() over the transformations of one kind.
class TRUN_TRANSFORMATION_SET_ITERATOR {
public:
    void first() { m_index = 0; }
    bool done() const { return m_index >= m_count; }
    void next()
    {
        if (!done())
            ++m_index;
    }

protected:
    TRUN_TRANSFORMATION_SET_ITERATOR(std::size_t count) : m_count(count) {}
    std::size_t m_index = 0;
    std::size_t m_count;
};

// The register transformations of a set; another kind, or no set, walks nothing.
class TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR : public TRUN_TRANSFORMATION_SET_ITERATOR {
public:
    TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR(TRUN_TRANSFORMATION_SET* set, int kind)
        : TRUN_TRANSFORMATION_SET_ITERATOR(set && kind == TRUN_REGISTER_TRANSFORMATION_KIND ? set->registers().size()
                                                                                             : 0),
          m_set(set)
    {
    }
    // The current transformation; null once done.
    TRUN_REGISTER_TRANSFORMATION* item() const { return done() ? nullptr : m_set->registers()[m_index].get(); }

private:
    TRUN_TRANSFORMATION_SET* m_set;
};

#endif
