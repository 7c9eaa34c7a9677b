/*
 * Keeps one process-wide table of assignments and guards it with two flags that act as a read lock
 * and a write lock. Opening a project lets locks be taken; lookups find nothing unless a lock is
 * held, and set_assignment needs the write lock. Taking the write lock copies the table, and
 * releasing it either restores that copy or notifies the other tools. The flags live outside the
 * manager, so closing a project resets both them and the manager's contents.
 */
#include "harw_manager.h"

#include "ambry.h"

namespace {
// Not deleted when a project closes, so pointers to the manager stay valid from one project to the
// next.
HARW_MANAGER* g_manager = nullptr;
bool g_project_open = false;
bool g_read_locked = false;
bool g_write_locked = false;
bool g_locks_available = true;
int g_write_unlock_count = 0;
const std::string g_empty;
}  // namespace

const std::string& HARW_ASSIGNMENT::get_argument(int type) const
{
    return type >= 0 && type < ARGUMENT_COUNT ? m_arguments[type] : g_empty;
}

void HARW_ASSIGNMENT::set_argument(int type, const std::string& value)
{
    if (type >= 0 && type < ARGUMENT_COUNT) {
        m_arguments[type] = value;
    }
}

// ---- locks

bool HARW_REVISION_MANAGER::read_lock()
{
    if (!g_project_open || !g_locks_available || g_read_locked || g_write_locked) {
        return false;
    }
    g_read_locked = true;
    return true;
}

void HARW_REVISION_MANAGER::read_unlock()
{
    g_read_locked = false;
}

bool HARW_REVISION_MANAGER::is_read_locked()
{
    return g_read_locked;
}

bool HARW_REVISION_MANAGER::write_lock(bool)
{
    // Past this test g_manager is not null: only harw_open_project sets g_project_open, and it
    // makes the manager first.
    if (!g_project_open || !g_locks_available || g_read_locked || g_write_locked) {
        return false;
    }
    g_write_locked = true;
    // Edits go straight into m_assignments, so this copy is what write_unlock(false) returns to.
    g_manager->m_committed = g_manager->m_assignments;
    return true;
}

void HARW_REVISION_MANAGER::write_unlock(bool commit)
{
    // Counted before the lock test, so a call without the lock counts too.
    ++g_write_unlock_count;
    if (!g_write_locked) {
        return;
    }
    // Cleared before the notification, so a lock request made during it is not refused on account
    // of this lock.
    g_write_locked = false;
    if (!commit) {
        g_manager->m_assignments = g_manager->m_committed;
        return;
    }
    // The other tools re-read what depends on the assignments (the device, its resources).
    ntfq_notify_all(ntfq_get_message("NTFQ_MSG_HARW_ASSIGNMENTS_CHANGED"), 0, false);
}

bool HARW_REVISION_MANAGER::is_write_locked()
{
    return g_write_locked;
}

void HARW_REVISION_MANAGER::set_locks_available(bool available)
{
    g_locks_available = available;
}

int HARW_REVISION_MANAGER::get_write_unlock_count()
{
    return g_write_unlock_count;
}

// ---- manager

HARW_MANAGER* HARW_MANAGER::get_harw_manager()
{
    // Callers treat null as a broken invariant, also before any project was opened.
    return harw_create_manager();
}

bool HARW_MANAGER::is_project_open()
{
    return g_project_open;
}

const HARW_ASSIGNMENT* HARW_MANAGER::get_assignment(int type) const
{
    if (!g_read_locked && !g_write_locked) {
        return nullptr;
    }
    auto it = m_assignments.find(type);
    return it == m_assignments.end() ? nullptr : &it->second;
}

std::string HARW_MANAGER::get_assignment_value(int type) const
{
    const HARW_ASSIGNMENT* assignment = get_assignment(type);
    return assignment ? assignment->get_value() : std::string();
}

HARW_ASSIGNMENT* HARW_MANAGER::set_assignment(int type, const HARW_ASSIGNMENT& assignment)
{
    if (!g_write_locked) {
        return nullptr;
    }
    HARW_ASSIGNMENT& stored = m_assignments[type];
    stored = assignment;
    return &stored;
}

HARW_MANAGER* harw_create_manager()
{
    if (!g_manager) {
        g_manager = new HARW_MANAGER;
    }
    return g_manager;
}

bool harw_open_project(const std::string& folder)
{
    // Tested before the close, so an empty folder leaves the current project open.
    if (folder.empty()) {
        return false;
    }
    harw_close_project();
    HARW_MANAGER* manager = harw_create_manager();
    std::string path = folder;
    // "/work/demo//" becomes "/work/demo", while "/" keeps its only character.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    manager->m_project_path = path;
    g_project_open = true;
    return true;
}

void harw_close_project()
{
    g_project_open = false;
    g_read_locked = false;
    g_write_locked = false;
    g_locks_available = true;
    g_write_unlock_count = 0;
    if (g_manager) {
        g_manager->m_project_path.clear();
        g_manager->m_assignments.clear();
        g_manager->m_committed.clear();
    }
}
