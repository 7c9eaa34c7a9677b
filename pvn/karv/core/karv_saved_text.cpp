#include "core/karv_saved_text.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "wend_data_instance.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_file_writer.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

namespace {
// A mnemonic table entry's line as a save writes it, without its indent; never 0, which
// stands for an entry not yet digested.
uint64_t entry_digest(const char* line, int size)
{
    uint64_t digest = std::hash<std::string_view>()(std::string_view(line, static_cast<size_t>(size)));
    digest ^= digest >> 31;
    digest *= 0xbf58476d1ce4e5b9ULL;
    digest ^= digest >> 29;
    return digest | 1;
}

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

// Each table's entries of the session, one digest each, by digest(table, digests); false when
// one cannot be written.
template <typename DIGEST>
bool digest_tables(const WEND_DATA_SESSION& data, KARV_SAVED_TEXT::PARTS* now, const DIGEST& digest)
{
    const WEND_DATA_MNEMONICS::TABLES& tables = data.get_mnemonics()->get_tables();
    now->entries.assign(tables.size(), std::vector<uint64_t>());
    for (size_t t = 0; t < tables.size(); ++t) {
        now->entries[t].assign(static_cast<size_t>(tables[t]->get_num_entries()), 0);
        if (!now->entries[t].empty() && !digest(*tables[t], &now->entries[t])) {
            return false;
        }
    }
    return true;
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
// into the captured data's part. A mnemonic table's entries go into a part of their own: the
// root's part takes the table's start line without the end of its tag (which tells only
// whether entries follow) and leaves its end line out.
class PARTS_DIGEST : public QIODevice {
public:
    PARTS_DIGEST()
        : m_part(QCryptographicHash::Sha1), m_checksums(QCryptographicHash::Sha1),
          m_data(QCryptographicHash::Sha1)
    {
        open(QIODevice::WriteOnly);
    }
    // Takes the bytes that follow a file's XML part, whose chunks' checksums had the digest
    // given: the captured data's part alone, as the whole file's bytes give it.
    explicit PARTS_DIGEST(const QByteArray& checksums) : PARTS_DIGEST()
    {
        m_in_xml = false;
        m_text_end = 0;
        m_checksums_read = checksums;
    }
    // Whether the XML part was read whole, and anything other than padding followed it.
    bool xml_read() const { return !m_in_xml; }
    bool data_seen() const { return !m_padding; }
    KARV_SAVED_TEXT::PARTS result()
    {
        if (m_in_xml && !m_line.isEmpty()) {
            take_line(m_line.constData(), m_line.size(), false);
        }
        end_part();
        m_parts.checksums = m_checksums_read.isNull() ? m_checksums.result() : m_checksums_read;
        m_parts.data = m_parts.checksums + m_data.result();
        m_parts.text_end = m_text_end < 0 ? m_taken : m_text_end;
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
                m_taken += size;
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
        if (!m_in_xml && m_text_end < 0) {
            m_text_end = m_taken + at;
        }
        m_taken += size;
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

    void end_table()
    {
        if (m_in_table) {
            // Kept as long as the file is: no room to spare.
            m_entries.shrink_to_fit();
            m_parts.entries.push_back(std::move(m_entries));
            m_entries.clear();
            m_in_table = false;
        }
    }
    void end_part()
    {
        end_table();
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
        if (m_target == HEAD && starts_element(trimmed, length, "table")) {
            end_table();
            m_in_table = true;
            const bool empty = length > 1 && trimmed[length - 2] == '/' && trimmed[length - 1] == '>';
            m_part.addData(line, last - (empty ? 2 : trimmed[length - 1] == '>' ? 1 : 0));
            m_part.addData("\n", 1);
            if (empty) {
                end_table();
            }
            return;
        }
        if (m_target == HEAD && m_in_table) {
            if (starts_with(trimmed, length, "</table")) {
                end_table();
            } else {
                m_entries.push_back(entry_digest(trimmed, length));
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
    bool m_in_table = false;
    std::vector<uint64_t> m_entries;
    QCryptographicHash m_checksums;
    QCryptographicHash m_data;
    KARV_SAVED_TEXT::PARTS m_parts;
    QByteArray m_line;
    bool m_in_xml = true;
    bool m_padding = true;
    // The bytes taken, and how many of them the XML part's lines held (-1: not all read yet).
    qint64 m_taken = 0;
    qint64 m_text_end = -1;
    // The checksums' digest where the XML part was read before.
    QByteArray m_checksums_read;
};

// The file's bytes from where it stands given to digest, in blocks, until its end or (to_xml_end)
// until its XML part was read whole; the bytes read are added to read. False when it cannot be read.
bool digest_blocks(QFile* file, PARTS_DIGEST* digest, bool to_xml_end, qint64* read)
{
    while (!file->atEnd() && !(to_xml_end && digest->xml_read())) {
        const QByteArray block = file->read(1 << 20);
        if (block.isEmpty()) {
            return false;
        }
        if (read) {
            *read += block.size();
        }
        digest->write(block);
    }
    return true;
}
}  // namespace

bool KARV_SAVED_TEXT::digest_file(const QString& path, PARTS* parts, bool xml_only, qint64* read)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    PARTS_DIGEST digest;
    if (!digest_blocks(&file, &digest, xml_only, read)) {
        return false;
    }
    const bool data_follows = digest.data_seen() || !file.atEnd();
    *parts = digest.result();
    parts->data_read = !xml_only || !data_follows;
    parts->data_follows = data_follows;
    return true;
}

void KARV_SAVED_TEXT::opened(WEND_TX_SESSION* session, const QString& path)
{
    *this = KARV_SAVED_TEXT();
    const QFileInfo info(path);
    if (!session || !session->get_data_session() || !info.isFile()) {
        return;
    }
    // What the open did is compared below, with all else.
    session->take_touched(this);
    m_session = session;
    m_path = info.absoluteFilePath();
    m_size = info.size();
    m_modified = info.lastModified();
    m_file_read = digest_file(path, &m_file, true, &m_file_bytes_read);
    m_changes = session->get_modified_mark().changes;
    ++m_comparisons;
    m_differs = !m_file_read || compare_parts(session);
    // Where only the captured data could differ the answer waits for the first comparison.
    m_known = m_differs || m_data_known;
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
    const QString file = info.absoluteFilePath();
    const bool same_file = m_path == file && m_size == info.size() && m_modified == info.lastModified();
    const uint64_t changes = session->get_modified_mark().changes;
    if (same_file && m_known && m_session == session && m_changes == changes) {
        return m_differs;
    }
    // Where the changes since the last comparison were made.
    const WEND_TX_SESSION::TOUCHED touched = session->take_touched(this);
    if (m_session != session) {
        m_witness = NO_PART;
        forget_parts();
    }
    if (!same_file) {
        // The answers known were for another file.
        forget_parts();
        m_path = file;
        m_size = info.size();
        m_modified = info.lastModified();
        m_file = PARTS();
        m_file_read = digest_file(path, &m_file, true, &m_file_bytes_read);
    }
    ++m_comparisons;
    bool differs = true;
    if (!m_file_read) {
        forget_parts();
    } else {
        // The parts the changes touched tell, unless all else is as the file's and the
        // captured data's answer is not known yet.
        bool told = m_parts_known && !touched.all && compare_touched(session, touched);
        if (told) {
            differs = any_part_differs(session);
            // All else as the file's: the captured data tells, worked out once.
            if (!differs && !m_data_known) {
                told = compare_data(session);
                differs = any_part_differs(session);
            }
        }
        if (!told) {
            forget_parts();
            differs = compare(session, shown, !touched.tables.empty());
        }
    }
    m_session = session;
    m_changes = session->get_modified_mark().changes;
    m_known = true;
    m_differs = differs;
    return differs;
}

void KARV_SAVED_TEXT::saved(WEND_TX_SESSION* session, const QString& path)
{
    const QFileInfo info(path);
    if (!session || !session->get_data_session() || !info.isFile()) {
        *this = KARV_SAVED_TEXT();
        return;
    }
    // What the changes touched before the save is in the file now.
    session->take_touched(this);
    const WEND_DATA_SESSION& data = *session->get_data_session();
    m_session = session;
    m_path = info.absoluteFilePath();
    m_size = info.size();
    m_modified = info.lastModified();
    m_witness = NO_PART;
    m_changes = session->get_modified_mark().changes;
    m_known = true;
    m_differs = false;
    // The file's parts are read now, while its bytes are fresh, so that the first change
    // after the Save costs what it touched. Its captured data is the session's, not read.
    m_file = PARTS();
    m_file_read = digest_file(path, &m_file, true, &m_file_bytes_read);
    if (!m_file_read) {
        forget_parts();
        return;
    }
    m_parts_known = true;
    m_data_known = true;
    m_head_differs = false;
    m_rest_differs = false;
    m_instance_differs.assign(static_cast<size_t>(data.get_num_instances()), false);
    keep_tables(session, nullptr);
}

void KARV_SAVED_TEXT::forget_parts()
{
    m_parts_known = false;
    m_data_known = false;
    m_instance_differs.clear();
    m_tables.clear();
}

void KARV_SAVED_TEXT::keep_tables(WEND_TX_SESSION* session, PARTS* now)
{
    m_tables.clear();
    const WEND_DATA_MNEMONICS::TABLES& tables = session->get_data_session()->get_mnemonics()->get_tables();
    // A table is placed in the file by its order: only while both texts hold as many.
    if (m_file.entries.size() != tables.size() || (now && now->entries.size() != tables.size())) {
        if (!now) {
            forget_parts();
        }
        return;
    }
    for (size_t t = 0; t < tables.size(); ++t) {
        TABLE& kept = m_tables[tables[t].get()];
        kept.table = tables[t];
        kept.index = t;
        // Without now: just saved, the session's entries are the file's.
        kept.now = now ? std::move(now->entries[t]) : m_file.entries[t];
        kept.differs = kept.now != m_file.entries[t];
    }
}

bool KARV_SAVED_TEXT::digest_entries(const WEND_DATA_MNEMONICS_TABLE& table, size_t from, size_t count,
                                     std::vector<uint64_t>* digests)
{
    if (from + count > static_cast<size_t>(table.get_num_entries()) || from + count > digests->size()) {
        return false;
    }
    QByteArray line;
    for (size_t e = from; e < from + count; ++e) {
        line.clear();
        WEND_FILE_WRITER::append_entry(table, static_cast<int>(e), &line);
        if (line.isEmpty()) {
            return false;
        }
        (*digests)[e] = entry_digest(line.constData(), line.size());
    }
    m_entries_digested += static_cast<long>(count);
    return true;
}

bool KARV_SAVED_TEXT::any_part_differs(WEND_TX_SESSION* session) const
{
    if (m_head_differs || m_rest_differs ||
        std::find(m_instance_differs.begin(), m_instance_differs.end(), true) != m_instance_differs.end()) {
        return true;
    }
    // A table not kept was found other than the file's.
    for (const auto& table : session->get_data_session()->get_mnemonics()->get_tables()) {
        const auto kept = m_tables.find(table.get());
        if (kept == m_tables.end() || kept->second.differs) {
            return true;
        }
    }
    return false;
}

bool KARV_SAVED_TEXT::compare_touched(WEND_TX_SESSION* session, const WEND_TX_SESSION::TOUCHED& touched)
{
    const WEND_DATA_SESSION& data = *session->get_data_session();
    if (static_cast<size_t>(data.get_num_instances()) != m_instance_differs.size()) {
        return false;
    }
    m_write_failed = false;
    // Each change of a table replaces its span of the kept digests; its new entries are digested below.
    for (const WEND_TX_SESSION::TOUCHED::TABLE_CHANGE& change : touched.tables) {
        const auto kept = change.table ? m_tables.find(change.table) : m_tables.end();
        if (kept == m_tables.end()) {
            continue;
        }
        std::vector<uint64_t>& now = kept->second.now;
        const WEND_DATA_MNEMONICS_CHANGE& span = change.change;
        if (kept->second.table.expired() || span.at < 0 || span.count < 0 || span.added < 0 ||
            static_cast<size_t>(span.at) + static_cast<size_t>(span.count) > now.size()) {
            return false;
        }
        const auto at = now.begin() + span.at;
        if (span.count == span.added) {
            std::fill(at, at + span.count, 0);
        } else {
            now.insert(now.erase(at, at + span.count), static_cast<size_t>(span.added), 0);
        }
        kept->second.stale = true;
    }
    // Every table of the session is one kept, with as many entries as kept; else it was made
    // since, or found other than the file's, and the whole text tells.
    for (const auto& table : data.get_mnemonics()->get_tables()) {
        const auto kept = m_tables.find(table.get());
        if (kept == m_tables.end() || kept->second.table.lock() != table ||
            kept->second.now.size() != static_cast<size_t>(table->get_num_entries())) {
            return false;
        }
        TABLE& entries = kept->second;
        if (!entries.stale) {
            continue;
        }
        for (size_t e = 0; e < entries.now.size();) {
            size_t end = e;
            while (end < entries.now.size() && entries.now[end] == 0) {
                ++end;
            }
            if (end > e && !digest_entries(*table, e, end - e, &entries.now)) {
                return false;
            }
            e = std::max(end, e + 1);
        }
        entries.differs = entries.now != m_file.entries[entries.index];
        entries.stale = false;
    }
    // A table's width, its place and the list of tables are in the root's own part.
    if (!touched.tables.empty()) {
        m_head_differs = part_differs(session, WEND_FILE_WRITER::HEAD_OWN);
    }
    for (const WEND_DATA_INSTANCE* instance : touched.instances) {
        const int index = data.get_instance_index(instance);
        if (index >= 0) {
            m_instance_differs[static_cast<size_t>(index)] = part_differs(session, index);
        }
    }
    // A part that could not be written tells nothing.
    return !m_write_failed;
}

bool KARV_SAVED_TEXT::compare(WEND_TX_SESSION* session, int shown, bool tables_touched)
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
    // A change of a table goes to the whole text, which the root's part costs about as much
    // as, and keeps every table's entries beside the file's: its later changes cost what they
    // touched.
    const bool whole = tables_touched &&
                       m_file.entries.size() == static_cast<size_t>(data.get_mnemonics()->get_num_tables());
    const int likely[] = {m_witness, shown_part, WEND_FILE_WRITER::HEAD, WEND_FILE_WRITER::TAIL};
    for (size_t i = 0; i < sizeof(likely) / sizeof(likely[0]); ++i) {
        const int part = likely[i];
        if (part == NO_PART || (whole && part < 0) || part >= data.get_num_instances() || part < WEND_FILE_WRITER::TAIL ||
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
    if (!read_file_data()) {
        return true;
    }
    // The trigger objects are stored into the document as a save stores them. The tables'
    // entries are digested apart, one line each, which costs a fraction of the XML writer's.
    ++m_whole_texts;
    PARTS_DIGEST digest;
    std::string error;
    if (!session->commit_session() || WEND_FILE_WRITER::write(data, &digest, &error, false) < 0) {
        return true;
    }
    PARTS now = digest.result();
    if (!digest_tables(data, &now, [this](const WEND_DATA_MNEMONICS_TABLE& table, std::vector<uint64_t>* digests) {
            return digest_entries(table, 0, digests->size(), digests);
        })) {
        return true;
    }
    // Every part's answer is known now, each table's entries beside the file's.
    m_parts_known = true;
    m_data_known = true;
    m_head_differs = now.head != m_file.head;
    m_rest_differs =
        now.tail != m_file.tail || now.data != m_file.data || now.instances.size() != m_file.instances.size();
    m_instance_differs.assign(now.instances.size(), false);
    for (size_t i = 0; i < now.instances.size(); ++i) {
        m_instance_differs[i] = i >= m_file.instances.size() || now.instances[i] != m_file.instances[i];
    }
    keep_tables(session, &now);
    m_witness = NO_PART;
    if (m_head_differs) {
        m_witness = WEND_FILE_WRITER::HEAD;
    } else if (now.tail != m_file.tail) {
        m_witness = WEND_FILE_WRITER::TAIL;
    }
    for (size_t i = 0; m_witness == NO_PART && i < now.instances.size(); ++i) {
        if (m_instance_differs[i]) {
            m_witness = static_cast<int>(i);
        }
    }
    return any_part_differs(session);
}

bool KARV_SAVED_TEXT::read_file_data()
{
    if (m_file.data_read) {
        return true;
    }
    // The file is the one its XML was read of (differs() reads that again when the file
    // changed): its bytes before the captured data are not read again.
    QFile file(m_path);
    if (m_file.text_end < 0 || !file.open(QIODevice::ReadOnly) || !file.seek(m_file.text_end)) {
        return false;
    }
    PARTS_DIGEST digest(m_file.checksums);
    if (!digest_blocks(&file, &digest, false, &m_file_bytes_read)) {
        return false;
    }
    m_file.data = digest.result().data;
    m_file.data_read = true;
    return true;
}

bool KARV_SAVED_TEXT::compare_data(WEND_TX_SESSION* session)
{
    if (!read_file_data()) {
        return false;
    }
    // The whole text but the tables' entries, whose answers are known.
    ++m_whole_texts;
    PARTS_DIGEST digest;
    std::string error;
    if (!session->commit_session() || WEND_FILE_WRITER::write(*session->get_data_session(), &digest, &error, false) < 0) {
        return false;
    }
    m_data_known = true;
    m_rest_differs = m_rest_differs || digest.result().data != m_file.data;
    return true;
}

bool KARV_SAVED_TEXT::compare_parts(WEND_TX_SESSION* session)
{
    forget_parts();
    const WEND_DATA_SESSION& data = *session->get_data_session();
    const size_t count = static_cast<size_t>(data.get_num_instances());
    if (count != m_file.instances.size() || count != m_file.logs.size()) {
        return true;
    }
    m_write_failed = false;
    size_t chunks = data.get_embedded_glm_files().size();
    m_instance_differs.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
        chunks += static_cast<size_t>(WEND_FILE_WRITER::log_count(*data.get_instance_at(static_cast<int>(i))));
        m_instance_differs[i] = part_differs(session, static_cast<int>(i));
    }
    m_head_differs = part_differs(session, WEND_FILE_WRITER::HEAD_OWN);
    m_rest_differs = part_differs(session, WEND_FILE_WRITER::TAIL);
    PARTS now;
    if (m_write_failed ||
        !digest_tables(data, &now, [this](const WEND_DATA_MNEMONICS_TABLE& table, std::vector<uint64_t>* digests) {
            return digest_entries(table, 0, digests->size(), digests);
        })) {
        forget_parts();
        return true;
    }
    keep_tables(session, &now);
    m_parts_known = true;
    // The captured data is not read at an open, which costs it nothing now: its answer is
    // known where neither text has any, else worked out once all else is as the file's.
    m_data_known = chunks == 0 && !m_file.data_follows;
    return any_part_differs(session);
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
                m_write_failed = true;
                return false;
            }
        }
    }
    ++m_parts_written;
    std::string error;
    const QByteArray xml = WEND_FILE_WRITER::write_part(data, part, &error);
    if (xml.isEmpty()) {
        m_write_failed = true;
        return false;
    }
    PARTS_DIGEST digest;
    digest.write(xml);
    const PARTS parts = digest.result();
    if (part == WEND_FILE_WRITER::HEAD) {
        return parts.head != m_file.head || parts.entries != m_file.entries;
    }
    if (part == WEND_FILE_WRITER::HEAD_OWN) {
        return parts.head != m_file.head || parts.entries.size() != m_file.entries.size();
    }
    if (part == WEND_FILE_WRITER::TAIL) {
        return parts.tail != m_file.tail;
    }
    return parts.instances.size() == 1 && parts.instances[0] != m_file.instances[static_cast<size_t>(part)];
}
