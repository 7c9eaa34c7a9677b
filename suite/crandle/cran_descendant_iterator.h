// Walks a design instance and everything below it.
#ifndef CRAN_DESCENDANT_ITERATOR_H
#define CRAN_DESCENDANT_ITERATOR_H

class CRAN_INSTANCE_NAME;

// Descendant iteration (begin_descendant/end_descendant): pre-order, starting with the
// instance itself, children in design order.
class CRAN_DESCENDANT_ITERATOR {
public:
    CRAN_DESCENDANT_ITERATOR(CRAN_INSTANCE_NAME* start, CRAN_INSTANCE_NAME* current)
        : m_start(start), m_current(current) {}
    CRAN_INSTANCE_NAME* operator*() const { return m_current; }
    CRAN_DESCENDANT_ITERATOR& operator++();
    bool operator==(const CRAN_DESCENDANT_ITERATOR& other) const { return m_current == other.m_current; }
    bool operator!=(const CRAN_DESCENDANT_ITERATOR& other) const { return m_current != other.m_current; }

private:
    CRAN_INSTANCE_NAME* m_start;
    CRAN_INSTANCE_NAME* m_current;  // null at the end
};

#endif
