#pragma once

#include "wend_data_session.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The process-wide repository of open data sessions, found by name or file path.
class WEND_DATA_MANAGER
{
public:
    static WEND_DATA_MANAGER* get_data_repository_manager();

    // A new empty session registered under the name (several may share one).
    WEND_DATA_SESSION* create_session(const char* name);
    // Reads the file into a new registered session; null with the reason in get_last_error.
    WEND_DATA_SESSION* open_session(const char* path);
    // The same from the file's bytes, registered under path.
    WEND_DATA_SESSION* open_session_bytes(const char* path, const char* data, size_t size);
    // The first open session registered under the name; paths compare after resolving links
    // and "../" parts (for a file not written yet, those of its folder).
    WEND_DATA_SESSION* get_session_opened(const char* name) const;
    // Deletes the session; false when it is not registered here.
    bool close_session(WEND_DATA_SESSION* session);
    // Deletes the first session registered under the name (compared as get_session_opened
    // does); false when there is none.
    bool close_session(const char* name);
    int get_num_sessions() const { return static_cast<int>(m_sessions.size()); }
    // Null outside 0 .. get_num_sessions() - 1.
    WEND_DATA_SESSION* get_session_at(int index) const
    {
        return index >= 0 && index < get_num_sessions() ? m_sessions[static_cast<size_t>(index)].get() : nullptr;
    }

    const std::string& get_last_error() const { return m_last_error; }

    static bool is_same_name(const char* a, const char* b);

private:
    WEND_DATA_SESSION* open_with(const char* path, const std::function<std::unique_ptr<WEND_DATA_SESSION>()>& read);
    WEND_DATA_MANAGER() = default;

    std::vector<std::unique_ptr<WEND_DATA_SESSION>> m_sessions;
    std::string m_last_error;
};
