// One assignment of a compiled design: its type and its value text.
#ifndef CRAN_ASSIGNMENT_H
#define CRAN_ASSIGNMENT_H

#include <string>

class CRAN_ASSIGNMENT {
public:
    CRAN_ASSIGNMENT(int type, const std::string& value) : m_type(type), m_value(value) {}

    int get_type() const { return m_type; }
    const std::string& get_value_str() const { return m_value; }

private:
    int m_type;
    std::string m_value;
};

#endif
