/*
 * Keeps the list of open sessions, which owns them: creating or opening appends one and hands out
 * a plain pointer that is good until the session is closed. Both ways of opening share one path
 * that checks the name, runs the reader passed in and lists the session only when reading
 * succeeded.
 */
#include "wend_data_manager.h"

#include "fio.h"
#include "wend_file_reader.h"

WEND_DATA_MANAGER* WEND_DATA_MANAGER::get_data_repository_manager()
{
    static WEND_DATA_MANAGER manager;
    return &manager;
}

bool WEND_DATA_MANAGER::is_same_name(const char* a, const char* b)
{
    // One file has one session however it was named.
    return a != nullptr && b != nullptr && FIO_PATH(a).is_same_file(FIO_PATH(b));
}

WEND_DATA_SESSION* WEND_DATA_MANAGER::create_session(const char* name)
{
    m_sessions.push_back(std::make_unique<WEND_DATA_SESSION>(name));
    return m_sessions.back().get();
}

WEND_DATA_SESSION* WEND_DATA_MANAGER::open_session(const char* path)
{
    // The reader runs inside open_with, after its path check, so a null path never reaches the
    // string conversion.
    return open_with(path, [&] { return WEND_FILE_READER::read_file(QString::fromLocal8Bit(path), &m_last_error); });
}

WEND_DATA_SESSION* WEND_DATA_MANAGER::open_session_bytes(const char* path, const char* data, size_t size)
{
    return open_with(path, [&] { return WEND_FILE_READER::read_bytes(data, size, &m_last_error); });
}

WEND_DATA_SESSION* WEND_DATA_MANAGER::open_with(const char* path,
                                                const std::function<std::unique_ptr<WEND_DATA_SESSION>()>& read)
{
    // Cleared first, so that a message from an earlier failure does not outlast this call.
    m_last_error.clear();
    if (path == nullptr || *path == '\0') {
        m_last_error = "No file name given";
        return nullptr;
    }
    std::unique_ptr<WEND_DATA_SESSION> session = read();
    if (!session)
        return nullptr;
    // Reading from bytes passes no path to the reader, so the session gets its name here.
    session->set_file_name(path);
    m_sessions.push_back(std::move(session));
    return m_sessions.back().get();
}

WEND_DATA_SESSION* WEND_DATA_MANAGER::get_session_opened(const char* name) const
{
    for (const auto& session : m_sessions)
        if (is_same_name(session->get_name(), name))
            return session.get();
    return nullptr;
}

bool WEND_DATA_MANAGER::close_session(WEND_DATA_SESSION* session)
{
    // Compares addresses only, so an unlisted pointer is never dereferenced and gives false.
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if (it->get() == session) {
            // Erasing invalidates the iterator, hence the immediate return.
            m_sessions.erase(it);
            return true;
        }
    }
    return false;
}

bool WEND_DATA_MANAGER::close_session(const char* name)
{
    WEND_DATA_SESSION* session = get_session_opened(name);
    return session != nullptr && close_session(session);
}
