#include "wend_data_manager.h"

#include "wend_file_reader.h"

#include <QDir>
#include <QFileInfo>

WEND_DATA_MANAGER* WEND_DATA_MANAGER::get_data_repository_manager()
{
    static WEND_DATA_MANAGER manager;
    return &manager;
}

bool WEND_DATA_MANAGER::is_same_name(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    // Links and "../" parts resolved, so that one file has one key however it was named.
    auto key = [](const char* name) {
        const QFileInfo info(QString::fromLocal8Bit(name));
        const QString file = info.canonicalFilePath();
        if (!file.isEmpty())
            return file;
        // Not written yet: its folder as it really is, and its name.
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (!folder.isEmpty())
            return folder + QLatin1Char('/') + info.fileName();
        return QDir::cleanPath(info.absoluteFilePath());
    };
    return key(a) == key(b);
}

WEND_DATA_SESSION* WEND_DATA_MANAGER::create_session(const char* name)
{
    m_sessions.push_back(std::make_unique<WEND_DATA_SESSION>(name));
    return m_sessions.back().get();
}

WEND_DATA_SESSION* WEND_DATA_MANAGER::open_session(const char* path)
{
    return open_with(path, [&] { return WEND_FILE_READER::read_file(QString::fromLocal8Bit(path), &m_last_error); });
}

WEND_DATA_SESSION* WEND_DATA_MANAGER::open_session_bytes(const char* path, const char* data, size_t size)
{
    return open_with(path, [&] { return WEND_FILE_READER::read_bytes(data, size, &m_last_error); });
}

WEND_DATA_SESSION* WEND_DATA_MANAGER::open_with(const char* path,
                                                const std::function<std::unique_ptr<WEND_DATA_SESSION>()>& read)
{
    m_last_error.clear();
    if (path == nullptr || *path == '\0') {
        m_last_error = "No file name given";
        return nullptr;
    }
    std::unique_ptr<WEND_DATA_SESSION> session = read();
    if (!session)
        return nullptr;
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
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if (it->get() == session) {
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
