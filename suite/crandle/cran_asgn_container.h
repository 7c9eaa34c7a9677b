// The assignments a compiled design was built with, by type (350: the top entity).
#ifndef CRAN_ASGN_CONTAINER_H
#define CRAN_ASGN_CONTAINER_H

#include "cran_assignment.h"

#include <map>
#include <string>

class CRAN_ASGN_CONTAINER {
public:
    // Null when the design has no assignment of that type.
    const CRAN_ASSIGNMENT* find_assignment(int type) const;

    // Filled by the design reader; a second value of one type replaces the first.
    void set_assignment(int type, const std::string& value);

private:
    std::map<int, CRAN_ASSIGNMENT> m_assignments;
};

#endif
