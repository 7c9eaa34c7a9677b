// Walks the children of a design instance.
#ifndef CRAN_NAME_ITERATOR_H
#define CRAN_NAME_ITERATOR_H

#include <vector>

class CRAN_INSTANCE_NAME;

// Child iteration (begin_child/end_child): the children in design order.
class CRAN_NAME_ITERATOR {
public:
    explicit CRAN_NAME_ITERATOR(std::vector<CRAN_INSTANCE_NAME*>::const_iterator it) : m_it(it) {}
    CRAN_INSTANCE_NAME* operator*() const { return *m_it; }
    CRAN_NAME_ITERATOR& operator++() { ++m_it; return *this; }
    bool operator==(const CRAN_NAME_ITERATOR& other) const { return m_it == other.m_it; }
    bool operator!=(const CRAN_NAME_ITERATOR& other) const { return m_it != other.m_it; }

private:
    std::vector<CRAN_INSTANCE_NAME*>::const_iterator m_it;
};

#endif
