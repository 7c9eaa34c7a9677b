// A design entity of a compiled view: its name and the source file and line it comes from.
#ifndef CRAN_DESIGN_UNIT_H
#define CRAN_DESIGN_UNIT_H

#include <string>

#include "pellow_location.h"

class CRAN_DESIGN_UNIT {
public:
    CRAN_DESIGN_UNIT(std::string name, std::string file, int line)
        : m_name(std::move(name)), m_file(std::move(file)), m_line(line)
    {
    }

    const std::string& get_name() const { return m_name; }
    // The source file; empty when the entity has none (a library primitive).
    const std::string& get_file() const { return m_file; }
    MSG_LOCATION_SCHEMA get_location() const { return MSG_LOCATION_SCHEMA(m_file, m_line); }

private:
    std::string m_name;
    std::string m_file;
    int m_line;
};

// Numeric ids of the instances of a view: the order in which the view made them, from 1.
class CRAN_NAME_MGR {
public:
    long long get_iname_id(const class CRAN_INSTANCE_NAME* instance) const;
};

// The process's name manager.
CRAN_NAME_MGR* cran_get_ui_name_mgr();

// The hierarchy manager: the handle under which a client registers the hierarchy
// databases with the design-database manager (wickle).
class CRAN_CMP_MANAGER {
};

// The process's hierarchy manager.
CRAN_CMP_MANAGER* cran_get_cmp_manager();

#endif
