// Whether a save would write other text than the session's file holds: the one rule of the
// title's modified mark. The window's own state that a save stores (the <global> and
// <position> records, which tree items are open, and so the offset of the captured data)
// is no change of the document and is left out of both texts. The file's digest is kept
// while the file stays as it was, and the answer until the session changes again.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

class QIODevice;
class WEND_TX_SESSION;

class KARV_SAVED_TEXT {
public:
    // True when the session's text differs from the file at path, or there is no such file.
    bool differs(WEND_TX_SESSION* session, const QString& path);
    // The session's texts written for a comparison since this was made (a measure of its cost).
    int comparisons() const { return m_comparisons; }

private:
    // The file the kept digest and answer were worked out for.
    QString m_path;
    qint64 m_size = -1;
    QDateTime m_modified;
    QByteArray m_file_digest;
    // The session and its change count the kept answer was worked out for.
    WEND_TX_SESSION* m_session = nullptr;
    uint64_t m_changes = 0;
    bool m_known = false;
    bool m_differs = true;
    int m_comparisons = 0;
};
