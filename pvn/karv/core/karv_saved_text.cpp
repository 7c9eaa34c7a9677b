#include "core/karv_saved_text.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "wend_data_instance.h"
#include "wend_data_session.h"
#include "wend_file_writer.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

namespace {
// The text at p (n bytes) starts the element's tag: "<name" then a blank, ">" or "/" or its end.
bool starts_element(const char* p, int n, const char* name)
{
    const int length = static_cast<int>(std::strlen(name));
    if (n <= length || p[0] != '<' || std::memcmp(p + 1, name, static_cast<size_t>(length)) != 0) {
        return false;
    }
    const char next = n > length + 1 ? p[length + 1] : '\0';
    return next == ' ' || next == '>' || next == '/' || next == '\0';
}

bool starts_with(const char* p, int n, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return static_cast<size_t>(n) >= length && std::memcmp(p, prefix, length) == 0;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Takes every ` name="digits"` (key: ` name="`) out of the line, giving the digits of each to
// taken (when given, the attribute's name stays where it stood).
void take_attribute(QByteArray& line, const QByteArray& key, const std::function<void(const QByteArray&)>& taken)
{
    int at = 0;
    while ((at = line.indexOf(key, at)) >= 0) {
        const int first = at + key.size();
        int end = first;
        while (end < line.size() && line.at(end) >= '0' && line.at(end) <= '9') {
            ++end;
        }
        if (end == first || end >= line.size() || line.at(end) != '"') {
            at = first;
            continue;
        }
        if (taken) {
            taken(line.mid(first, end - first));
            line.remove(first, end - first);
            at = first;
        } else {
            line.remove(at, end + 1 - at);
        }
    }
}

// Takes a session file's bytes and digests them in parts, without the window's own state: in
// the XML part, the <global> and <position> lines and the "expanded" and "chunk_offset"
// attributes; after it, the blank padding up to the first chunk, whose length follows the
// XML's. A line starting an instance at the root's level starts that instance's part; the
// first embedded file's line, or the root's end, the tail's. The root's start line is taken
// without the end of its tag, which tells only whether anything follows: a root with nothing
// in it ends there, as if its end line followed. The chunks' checksums go with their bytes
// into the captured data's part.
class PARTS_DIGEST : public QIODevice {
public:
    PARTS_DIGEST()
        : m_part(QCryptographicHash::Sha1), m_checksums(QCryptographicHash::Sha1), m_data(QCryptographicHash::Sha1)
    {
        open(QIODevice::WriteOnly);
    }
    KARV_SAVED_TEXT::PARTS result()
    {
        if (m_in_xml && !m_line.isEmpty()) {
            take_line(m_line.constData(), m_line.size(), false);
        }
        end_part();
        m_parts.data = m_checksums.result() + m_data.result();
        return m_parts;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 at = 0;
        while (at < size && m_in_xml) {
            const char* end = static_cast<const char*>(std::memchr(data + at, '\n', static_cast<size_t>(size - at)));
            if (!end) {
                m_line.append(data + at, static_cast<int>(size - at));
                return size;
            }
            // A line whole in the block is taken where it stands.
            if (m_line.isEmpty()) {
                take_line(data + at, static_cast<int>(end - (data + at)), true);
            } else {
                m_line.append(data + at, static_cast<int>(end - (data + at)));
                take_line(m_line.constData(), m_line.size(), false);
                m_line.clear();
            }
            at = end - data + 1;
        }
        while (at < size && m_padding && data[at] == '\n') {
            ++at;
        }
        if (at < size) {
            m_padding = false;
            m_data.addData(data + at, static_cast<int>(size - at));
        }
        return size;
    }

private:
    enum PART { HEAD, INSTANCE, TAIL };

    void end_part()
    {
        const QByteArray digest = m_part.result();
        if (m_target == HEAD) {
            m_parts.head = digest;
        } else if (m_target == INSTANCE) {
            m_parts.instances.push_back(digest);
        } else {
            m_parts.tail = digest;
        }
        m_part.reset();
    }
    void start_part(PART part)
    {
        end_part();
        m_target = part;
        if (part == INSTANCE) {
            m_parts.logs.push_back(0);
        }
    }

    // A line of the XML part, without its line feed (which follows it at line[size] when in_place).
    void take_line(const char* line, int size, bool in_place)
    {
        int first = 0;
        int last = size;
        while (first < last && is_blank(line[first])) {
            ++first;
        }
        while (last > first && is_blank(line[last - 1])) {
            --last;
        }
        const char* trimmed = line + first;
        const int length = last - first;
        if (length == 0 || starts_with(trimmed, length, "<global ") || starts_with(trimmed, length, "<position ")) {
            return;
        }
        const bool top = size > 1 && line[0] == ' ' && line[1] == '<';
        if (starts_with(trimmed, length, "</lumascope_session")) {
            if (m_target != TAIL) {
                start_part(TAIL);
            }
            m_in_xml = false;
        } else if (top && m_target != TAIL && starts_element(line + 1, size - 1, "instance")) {
            start_part(INSTANCE);
        } else if (top && m_target != TAIL && starts_element(line + 1, size - 1, "glm_file")) {
            start_part(TAIL);
        } else if (starts_element(trimmed, length, "lumascope_session")) {
            const bool empty = size > 1 && line[size - 2] == '/' && line[size - 1] == '>';
            m_part.addData(line, size - (empty ? 2 : line[size - 1] == '>' ? 1 : 0));
            m_part.addData("\n", 1);
            if (empty) {
                static const char end[] = "</lumascope_session>\n";
                start_part(TAIL);
                m_part.addData(end, static_cast<int>(sizeof(end) - 1));
                m_in_xml = false;
            }
            return;
        }
        // Most lines hold no window state: they are taken as they stand.
        static const QByteArray expanded(" expanded=\"");
        static const QByteArray chunk_offset(" chunk_offset=\"");
        static const QByteArray chunk_crc32(" chunk_crc32=\"");
        if (m_target == INSTANCE && starts_element(trimmed, length, "log")) {
            ++m_parts.logs.back();
        }
        const QByteArray view = QByteArray::fromRawData(line, size);
        if (!view.contains(expanded) && !view.contains(" chunk_")) {
            if (in_place) {
                m_part.addData(line, size + 1);
            } else {
                m_part.addData(line, size);
                m_part.addData("\n", 1);
            }
            return;
        }
        QByteArray text(line, size);
        take_attribute(text, expanded, nullptr);
        take_attribute(text, chunk_offset, nullptr);
        take_attribute(text, chunk_crc32, [this](const QByteArray& value) {
            m_checksums.addData(value);
            m_checksums.addData(" ", 1);
        });
        m_part.addData(text);
        m_part.addData("\n", 1);
    }

    QCryptographicHash m_part;
    PART m_target = HEAD;
    QCryptographicHash m_checksums;
    QCryptographicHash m_data;
    KARV_SAVED_TEXT::PARTS m_parts;
    QByteArray m_line;
    bool m_in_xml = true;
    bool m_padding = true;
};
}  // namespace

bool KARV_SAVED_TEXT::digest_file(const QString& path, PARTS* parts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    PARTS_DIGEST digest;
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 20);
        if (block.isEmpty()) {
            return false;
        }
        digest.write(block);
    }
    *parts = digest.result();
    return true;
}

bool KARV_SAVED_TEXT::differs(WEND_TX_SESSION* session, const QString& path, int shown)
{
    if (!session || !session->get_data_session() || path.isEmpty()) {
        return true;
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        return true;
    }
    const bool same_file = m_path == path && m_size == info.size() && m_modified == info.lastModified();
    const uint64_t changes = session->get_modified_mark().changes;
    if (same_file && m_known && m_session == session && m_changes == changes) {
        return m_differs;
    }
    if (!same_file) {
        m_path = path;
        m_size = info.size();
        m_modified = info.lastModified();
        m_file_read = digest_file(path, &m_file);
    }
    if (m_session != session) {
        m_witness = NO_PART;
    }
    ++m_comparisons;
    const bool differs = !m_file_read || compare(session, shown);
    m_session = session;
    m_changes = session->get_modified_mark().changes;
    m_known = true;
    m_differs = differs;
    return differs;
}

bool KARV_SAVED_TEXT::compare(WEND_TX_SESSION* session, int shown)
{
    const WEND_DATA_SESSION& data = *session->get_data_session();
    if (data.get_num_instances() != static_cast<int>(m_file.instances.size())) {
        return true;
    }
    int shown_part = NO_PART;
    if (const WEND_TX_INSTANCE* entry = shown >= 0 ? session->get_instance_at(shown) : nullptr) {
        const int index = data.get_instance_index(entry->get_data_instance());
        shown_part = index >= 0 ? index : NO_PART;
    }
    const int likely[] = {m_witness, shown_part, WEND_FILE_WRITER::HEAD, WEND_FILE_WRITER::TAIL};
    for (size_t i = 0; i < sizeof(likely) / sizeof(likely[0]); ++i) {
        const int part = likely[i];
        if (part == NO_PART || part >= data.get_num_instances() || part < WEND_FILE_WRITER::TAIL ||
            std::find(likely, likely + i, part) != likely + i) {
            continue;
        }
        if (part_differs(session, part)) {
            m_witness = part;
            return true;
        }
    }
    // A Run adds a log to each instance it runs, whichever is shown: told by their count alone.
    for (int i = 0; i < data.get_num_instances(); ++i) {
        if (static_cast<size_t>(i) < m_file.logs.size() &&
            WEND_FILE_WRITER::log_count(*data.get_instance_at(i)) != m_file.logs[static_cast<size_t>(i)]) {
            m_witness = i;
            return true;
        }
    }
    // The trigger objects are stored into the document as a save stores them.
    ++m_whole_texts;
    PARTS_DIGEST digest;
    std::string error;
    if (!session->commit_session() || WEND_FILE_WRITER::write(data, &digest, &error) < 0) {
        return true;
    }
    const PARTS now = digest.result();
    m_witness = NO_PART;
    if (now.head != m_file.head) {
        m_witness = WEND_FILE_WRITER::HEAD;
    } else if (now.tail != m_file.tail) {
        m_witness = WEND_FILE_WRITER::TAIL;
    }
    for (size_t i = 0; m_witness == NO_PART && i < now.instances.size(); ++i) {
        if (i >= m_file.instances.size() || now.instances[i] != m_file.instances[i]) {
            m_witness = static_cast<int>(i);
        }
    }
    return m_witness != NO_PART || now.instances.size() != m_file.instances.size() || now.data != m_file.data;
}

bool KARV_SAVED_TEXT::part_differs(WEND_TX_SESSION* session, int part)
{
    const WEND_DATA_SESSION& data = *session->get_data_session();
    if (part >= 0) {
        // The instance's trigger objects, and its power-up view's, are stored as a save stores them.
        const WEND_DATA_INSTANCE* instance = data.get_instance_at(part);
        for (int entry = 0; entry < session->get_num_instances(); ++entry) {
            const WEND_TX_INSTANCE* tx = session->get_instance_at(entry);
            if (tx && tx->get_data_instance() == instance && !tx->is_power_up_view() &&
                !session->commit_instance(entry)) {
                return false;
            }
        }
    }
    std::string error;
    const QByteArray xml = WEND_FILE_WRITER::write_part(data, part, &error);
    if (xml.isEmpty()) {
        return false;
    }
    PARTS_DIGEST digest;
    digest.write(xml);
    const PARTS parts = digest.result();
    if (part == WEND_FILE_WRITER::HEAD) {
        return parts.head != m_file.head;
    }
    if (part == WEND_FILE_WRITER::TAIL) {
        return parts.tail != m_file.tail;
    }
    return parts.instances.size() == 1 && parts.instances[0] != m_file.instances[static_cast<size_t>(part)];
}
