#include "core/karv_saved_text.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <cstring>
#include <string>

#include "wend_file_writer.h"
#include "wend_tx_session.h"

namespace {
// Takes a session file's bytes and digests them without the window's own state: in the XML
// part, the <global> and <position> lines and the "expanded" and "chunk_offset" attributes;
// after it, the blank padding up to the first chunk, whose length follows the XML's.
class DOCUMENT_DIGEST : public QIODevice {
public:
    DOCUMENT_DIGEST() : m_hash(QCryptographicHash::Sha1) { open(QIODevice::WriteOnly); }
    QByteArray result()
    {
        if (m_in_xml && !m_line.isEmpty()) {
            take_line(m_line);
        }
        return m_hash.result();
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
            m_line.append(data + at, static_cast<int>(end - (data + at)));
            take_line(m_line);
            m_line.clear();
            at = end - data + 1;
        }
        while (at < size && m_padding && data[at] == '\n') {
            ++at;
        }
        if (at < size) {
            m_padding = false;
            m_hash.addData(data + at, static_cast<int>(size - at));
        }
        return size;
    }

private:
    void take_line(const QByteArray& line)
    {
        static const QRegularExpression window_state(QStringLiteral(" (expanded|chunk_offset)=\"[0-9]+\""));
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("</lumascope_session")) {
            m_in_xml = false;
        }
        if (trimmed.isEmpty() || trimmed.startsWith("<global ") || trimmed.startsWith("<position ")) {
            return;
        }
        m_hash.addData(QString::fromUtf8(line).remove(window_state).toUtf8());
        m_hash.addData("\n", 1);
    }

    QCryptographicHash m_hash;
    QByteArray m_line;
    bool m_in_xml = true;
    bool m_padding = true;
};

QByteArray file_digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    DOCUMENT_DIGEST digest;
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 20);
        if (block.isEmpty()) {
            return QByteArray();
        }
        digest.write(block);
    }
    return digest.result();
}
}  // namespace

bool KARV_SAVED_TEXT::differs(WEND_TX_SESSION* session, const QString& path)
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
        m_file_digest = file_digest(path);
    }
    bool differs = true;
    // The trigger objects are stored into the document as a save stores them.
    if (!m_file_digest.isEmpty() && session->commit_session()) {
        DOCUMENT_DIGEST digest;
        std::string error;
        differs = WEND_FILE_WRITER::write(*session->get_data_session(), &digest, &error) < 0 ||
                  digest.result() != m_file_digest;
        ++m_comparisons;
    }
    m_session = session;
    m_changes = session->get_modified_mark().changes;
    m_known = true;
    m_differs = differs;
    return differs;
}
