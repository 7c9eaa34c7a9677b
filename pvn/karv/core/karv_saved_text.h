// Whether a save would write other text than the session's file holds: the one rule of the
// title's modified mark. The window's own state that a save stores (the <global> and
// <position> records, which tree items are open, and so the offset of the captured data)
// is no change of the document and is left out of both texts.
//
// Both texts are digested in parts: the root's own settings with what precedes the
// instances, each instance's records, what follows them, and the captured data (the chunks'
// checksums with their bytes). The texts differ exactly when some part does. A part of the
// session is written alone, so an edit pays for the parts it is likely to have touched: the
// one found different last time, the shown instance's, and the small ones before and after
// the instances; an instance holding another number of logs than the file's (a Run's new log)
// differs too. Only when all of these are as the file's is the whole text written. The file's
// digests are kept while the file stays as it was, and the answer until the session changes
// again.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

class WEND_TX_SESSION;

class KARV_SAVED_TEXT {
public:
    // A text's digests, part by part, with the number of logs each instance's records hold.
    struct PARTS {
        QByteArray head;
        std::vector<QByteArray> instances;
        std::vector<int> logs;
        QByteArray tail;
        QByteArray data;
    };

    // True when the session's text differs from the file at path, or there is no such file.
    // shown: the entry the user is editing, whose instance is compared first (-1: none).
    bool differs(WEND_TX_SESSION* session, const QString& path, int shown = -1);
    // The comparisons made since this was made, and how many of them wrote the session's whole
    // text (a measure of their cost).
    int comparisons() const { return m_comparisons; }
    int whole_texts() const { return m_whole_texts; }

    // The digests of a session file's bytes; false when the file cannot be read.
    static bool digest_file(const QString& path, PARTS* parts);

private:
    // The session's text compared with the file's: true when some part differs.
    bool compare(WEND_TX_SESSION* session, int shown);
    // The part (an instance's index, or WEND_FILE_WRITER::HEAD or TAIL) of the session differs
    // from the file's; false also when it cannot be written (the whole text tells then).
    bool part_differs(WEND_TX_SESSION* session, int part);

    // The file the kept digests and answer were worked out for.
    QString m_path;
    qint64 m_size = -1;
    QDateTime m_modified;
    bool m_file_read = false;
    PARTS m_file;
    // The session and its change count the kept answer was worked out for.
    WEND_TX_SESSION* m_session = nullptr;
    uint64_t m_changes = 0;
    bool m_known = false;
    bool m_differs = true;
    // The part found different last time; compared first next time.
    static constexpr int NO_PART = -3;
    int m_witness = NO_PART;
    int m_comparisons = 0;
    int m_whole_texts = 0;
};
