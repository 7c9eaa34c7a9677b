// Project assignments: the open project (its folder), its assignments by variable type
// and the revision locks under which they are read and written.
#ifndef HARW_MANAGER_H
#define HARW_MANAGER_H

#include <map>
#include <string>

// Variable types of assignments used by the editor.
enum HARW_VARIABLE_TYPE_ENUM {
    HARW_VAR_LUMASCOPE_FILE = 57,           // project-relative path of the analyzer file
    HARW_VAR_FAMILY = 344,                  // device family name
    HARW_VAR_DEVICE = 623,                  // device part name
    HARW_VAR_USE_LUMASCOPE_FILE_PATH = 1412,  // project-relative path of the enabled analyzer file
    HARW_VAR_ENABLE_LUMASCOPE_FILE = 1414,  // "On" when an analyzer file is enabled for the project
};

// One assignment: its value and its arguments by argument type.
class HARW_ASSIGNMENT {
public:
    static constexpr int ARGUMENT_COUNT = 15;

    const std::string& get_value() const { return m_value; }
    void set_value(const std::string& value) { m_value = value; }
    // Empty for a type outside 0 .. ARGUMENT_COUNT - 1.
    const std::string& get_argument(int type) const;
    void set_argument(int type, const std::string& value);

private:
    std::string m_value;
    std::string m_arguments[ARGUMENT_COUNT];
};

// The revision locks of the open project. Reads need a read or a write lock, changes a
// write lock. Locks do not nest: taking one while it is held fails.
class HARW_REVISION_MANAGER {
public:
    static bool read_lock();
    static void read_unlock();
    static bool is_read_locked();
    // wait: keep trying while another client holds the project (never the case here).
    static bool write_lock(bool wait);
    // commit: keep the changes made under the lock (false throws them away).
    static void write_unlock(bool commit);
    static bool is_write_locked();

    // Tests: make every later lock request fail (or succeed again).
    static void set_locks_available(bool available);
    // How often write_unlock ran since the project was opened.
    static int get_write_unlock_count();
};

class HARW_MANAGER {
public:
    // The process's assignments manager, made on first use; never null.
    static HARW_MANAGER* get_harw_manager();
    static bool is_project_open();

    // The project's folder with no trailing slash; empty without a project.
    const std::string& get_project_path() const { return m_project_path; }

    // Null when the type has no assignment or no lock is held.
    const HARW_ASSIGNMENT* get_assignment(int type) const;
    // The value of the type's assignment; empty as for a null get_assignment.
    std::string get_assignment_value(int type) const;
    // Creates or replaces the type's assignment; null without a write lock.
    HARW_ASSIGNMENT* set_assignment(int type, const HARW_ASSIGNMENT& assignment);
    // Lock-free access for tests and the project's own set-up.
    std::map<int, HARW_ASSIGNMENT>& raw_assignments() { return m_assignments; }

private:
    friend bool harw_open_project(const std::string&);
    friend void harw_close_project();
    friend class HARW_REVISION_MANAGER;

    std::string m_project_path;
    std::map<int, HARW_ASSIGNMENT> m_assignments;
    std::map<int, HARW_ASSIGNMENT> m_committed;
};

// The host's project life: makes the manager on first use; an empty folder fails.
HARW_MANAGER* harw_create_manager();
bool harw_open_project(const std::string& folder);
void harw_close_project();

#endif
