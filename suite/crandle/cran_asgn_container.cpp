/*
 * Looks up and stores assignments in a map keyed by type.
 */
#include "cran_asgn_container.h"

const CRAN_ASSIGNMENT* CRAN_ASGN_CONTAINER::find_assignment(int type) const
{
    const auto it = m_assignments.find(type);
    return it == m_assignments.end() ? nullptr : &it->second;
}

void CRAN_ASGN_CONTAINER::set_assignment(int type, const std::string& value)
{
    // Erased first because emplace keeps an existing entry; pointers to the old one become
    // invalid.
    m_assignments.erase(type);
    m_assignments.emplace(type, CRAN_ASSIGNMENT(type, value));
}
