// The session's programming file name and the programming files embedded in it.
#include "wend_tx_session.h"

#include "fio.h"
#include "fio_quote.h"
#include "fio_replacing_file.h"
#include "wend_data_session.h"

#include <QString>

namespace {
using EMBEDDED = WEND_DATA_SESSION::EMBEDDED_GLM;

// The one bounds check for the embedded files. The pointer goes into the session's vector, so it
// must not be kept across an embed or a removal.
EMBEDDED* embedded_at(WEND_DATA_SESSION* data, int index)
{
    if (data == nullptr || index < 0 || index >= static_cast<int>(data->get_embedded_glm_files().size()))
        return nullptr;
    return &data->get_embedded_glm_files()[static_cast<size_t>(index)];
}
} // namespace

const char* WEND_TX_SESSION::get_glm_file_name() const
{
    return m_data != nullptr ? m_data->get_glm_file_name() : "";
}

bool WEND_TX_SESSION::set_glm_file_name(const char* name)
{
    if (m_data == nullptr)
        return false;
    // The text is compared, not the pointers, and null counts as empty. Setting the name already
    // held succeeds without marking a change.
    if (std::string(m_data->get_glm_file_name()) != (name ? name : "")) {
        m_data->set_glm_file_name(name);
        mark_unrecorded_change();
    }
    return true;
}

// Appends the file's bytes to the session data. Names are not checked for duplicates, as entries
// are addressed by index.
bool WEND_TX_SESSION::embed_glm_file(const char* path, const char* name)
{
    if (m_data == nullptr || path == nullptr || *path == '\0') {
        m_last_error = "No programming file to embed";
        return false;
    }
    EMBEDDED file;
    std::string reason;
    const bool read = fio_read_regular_file(path, WEND_DATA_SESSION::MAX_EMBEDDED_GLM_BYTES, &file.bytes, &reason);
    // A file over the limit is let through here, so that the next test reports it with its own
    // message instead of the reader's reason.
    if (!read && reason != FIO_TOO_LARGE) {
        m_last_error = fio_quoted_file(path, "") + " " + reason;
        return false;
    }
    if (!read || file.bytes.size() > WEND_DATA_SESSION::MAX_EMBEDDED_GLM_BYTES) {
        m_last_error = fio_quoted_file(path, "") + " is too large to embed";
        return false;
    }
    file.name = name ? name : "";
    m_data->get_embedded_glm_files().push_back(std::move(file));
    mark_unrecorded_change();
    return true;
}

// Copies the stored bytes out to a file. The session data stays as it is, so no change is marked.
bool WEND_TX_SESSION::extract_glm_file(int index, const char* path)
{
    m_last_error.clear();
    const EMBEDDED* file = embedded_at(m_data, index);
    if (file == nullptr || path == nullptr || *path == '\0') {
        m_last_error = "No embedded programming file at index " + std::to_string(index);
        return false;
    }
    // The same rule as the session's own file: the target is replaced whole or not at all.
    std::string reason;
    if (!fio_replace_file(path, file->bytes.data(), file->bytes.size(), &reason)) {
        m_last_error = fio_quoted_file(path, "") + ": " + reason;
        return false;
    }
    return true;
}

int WEND_TX_SESSION::get_embedded_glm_file_count() const
{
    return m_data != nullptr ? static_cast<int>(m_data->get_embedded_glm_files().size()) : 0;
}

// Null means there is no such entry, while an entry embedded without a name gives an empty string.
const char* WEND_TX_SESSION::get_embedded_glm_filename_at(int index) const
{
    const EMBEDDED* file = embedded_at(m_data, index);
    return file != nullptr ? file->name.c_str() : nullptr;
}

bool WEND_TX_SESSION::rename_embedded_glm_filename_at(int index, const char* name)
{
    EMBEDDED* file = embedded_at(m_data, index);
    if (file == nullptr || name == nullptr)
        return false;
    // Renaming to the same name succeeds without marking the session changed.
    if (file->name != name) {
        file->name = name;
        mark_unrecorded_change();
    }
    return true;
}

// Null stands both for a bad index and for an entry that has no value set. A value set to empty
// text comes back as an empty string.
const char* WEND_TX_SESSION::get_embedded_glm_inst_id_crc_at(int index) const
{
    const EMBEDDED* file = embedded_at(m_data, index);
    return file != nullptr && file->has_id_crc ? file->id_crc.c_str() : nullptr;
}

bool WEND_TX_SESSION::set_embedded_glm_inst_id_crc_at(int index, const char* text)
{
    EMBEDDED* file = embedded_at(m_data, index);
    if (file == nullptr)
        return false;
    // Null text removes the value, while empty text is kept as a value. The flag is what tells the
    // two apart.
    file->has_id_crc = text != nullptr;
    file->id_crc = text ? text : "";
    mark_unrecorded_change();
    return true;
}

bool WEND_TX_SESSION::remove_embedded_glm_at(int index)
{
    if (embedded_at(m_data, index) == nullptr)
        return false;
    auto& files = m_data->get_embedded_glm_files();
    // Later entries move down by one: after index 1 of three is removed, the former index 2
    // answers at 1. Callers must not reuse old indexes.
    files.erase(files.begin() + index);
    mark_unrecorded_change();
    return true;
}
