/*
 * Steps through a subtree in pre-order without a stack, using each instance's parent link and
 * stored index among its siblings.
 */
#include "cran_descendant_iterator.h"

#include "cran_instance_name.h"

CRAN_DESCENDANT_ITERATOR& CRAN_DESCENDANT_ITERATOR::operator++()
{
    if (!m_current)
        return *this;
    if (!m_current->m_children.empty()) {
        m_current = m_current->m_children.front();
        return *this;
    }
    // Climb until a later sibling exists, never above the start.
    while (m_current != m_start) {
        // Not null here: the start is an ancestor of every instance reached below it, and the loop
        // stops there.
        CRAN_INSTANCE_NAME* parent = m_current->m_parent;
        const std::size_t next = m_current->m_index_in_parent + 1;
        if (next < parent->m_children.size()) {
            m_current = parent->m_children[next];
            return *this;
        }
        m_current = parent;
    }
    m_current = nullptr;
    return *this;
}
