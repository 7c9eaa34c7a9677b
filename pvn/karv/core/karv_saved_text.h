// Whether a save would write other text than the session's file holds: the one rule of the
// title's modified mark. The window's own state that a save stores (the <global> and
// <position> records, which tree items are open, and so the offset of the captured data)
// is no change of the document and is left out of both texts.
//
// Both texts are digested in parts: the root's own settings with what precedes the
// instances (each mnemonic table's element, without its entries), each table's entries, each
// instance's records, what follows them, and the captured data (the chunks' checksums with
// their bytes). The texts differ exactly when some part does.
//
// Once every part's answer is known (after a Save, which writes the file from the session and
// reads its parts back at once, or once the whole text was written and compared), a
// comparison redoes only the parts the session says its changes touched since
// (WEND_TX_SESSION::take_touched): an instance's
// records are written again; a table's entries are kept as one digest each, beside the
// file's, and a change of the table replaces only the span it replaced; the root's own part
// is written again, without entries, when a table changed. A change the session cannot place
// (a capture, a move of the count by hand, an added or removed instance) and a file changed
// on disk take the way of old: the part found different last time, the shown instance's and
// the small ones first, and the whole text only when these are as the file's, which makes
// every answer known again. A change of a table that finds the answers unknown writes the
// whole text at once: each entry's line is digested on both sides then, whatever they hold,
// and later changes cost what they touched. An open does so as it reads the file (opened()),
// so that its first change is no dearer than the later ones; the captured data, which it does
// not read, is compared alone the first time all else is as the file's (its text written
// without the tables' entries, the file's read from where its XML part ends, noted as that was
// read). The answer is kept until the session changes again.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "wend_tx_session.h"

class WEND_DATA_MNEMONICS_TABLE;

class KARV_SAVED_TEXT {
public:
    // A text's digests, part by part, with the number of logs each instance's records hold.
    struct PARTS {
        QByteArray head;
        // Each mnemonic table's entries, in the tables' order, each entry's line digested.
        std::vector<std::vector<uint64_t>> entries;
        std::vector<QByteArray> instances;
        std::vector<int> logs;
        QByteArray tail;
        QByteArray data;
        // data holds the captured data's digest (not so where only the XML was read); and
        // whether anything but padding follows the XML.
        bool data_read = true;
        bool data_follows = false;
        // Where the XML part ends in the file (after its last line feed), and the digest of
        // the chunks' checksums it states: what the captured data is read with later, alone.
        qint64 text_end = -1;
        QByteArray checksums;
    };

    // True when the session's text differs from the file at path, or there is no such file.
    // shown: the entry the user is editing, whose instance is compared first (-1: none).
    bool differs(WEND_TX_SESSION* session, const QString& path, int shown = -1);
    // The session was just saved to path: its text is the file's, part by part, read back now.
    void saved(WEND_TX_SESSION* session, const QString& path);
    // The session was just read from path: every part is compared now, as the open read them
    // all, so that the first change after it costs what it touched as later ones do.
    void opened(WEND_TX_SESSION* session, const QString& path);
    // The comparisons made since this was made, how many of them wrote the session's whole
    // text, and how many parts were written or entries digested for them (a measure of their
    // cost).
    int comparisons() const { return m_comparisons; }
    int whole_texts() const { return m_whole_texts; }
    int parts_written() const { return m_parts_written; }
    long entries_digested() const { return m_entries_digested; }
    // The bytes of session files read for them (and for the opens and Saves told).
    qint64 file_bytes_read() const { return m_file_bytes_read; }

    // The digests of a session file's bytes; false when the file cannot be read. xml_only:
    // its captured data is not read where there is any. read: the bytes read are added.
    static bool digest_file(const QString& path, PARTS* parts, bool xml_only = false, qint64* read = nullptr);

private:
    // A table's entries, one digest each, beside the file's (m_file.entries, each kept once):
    // kept while the table is the one they were taken of.
    struct TABLE {
        std::weak_ptr<WEND_DATA_MNEMONICS_TABLE> table;
        // Its place among the file's tables.
        size_t index = 0;
        // The table's now; 0: an entry changed since, to digest.
        std::vector<uint64_t> now;
        bool differs = false;
        bool stale = false;
    };

    // The session's text compared with the file's: true when some part differs. Makes every
    // part's answer known when it writes the whole text.
    // tables_touched: a table changed; the whole text is written then.
    bool compare(WEND_TX_SESSION* session, int shown, bool tables_touched);
    // The parts the changes touched compared again; false when the changes cannot be placed
    // in the parts known (the caller compares as above).
    bool compare_touched(WEND_TX_SESSION* session, const WEND_TX_SESSION::TOUCHED& touched);
    // The part (an instance's index, or WEND_FILE_WRITER::HEAD, HEAD_OWN or TAIL) of the
    // session differs from the file's; false also when it cannot be written (the whole text
    // tells then).
    bool part_differs(WEND_TX_SESSION* session, int part);
    // The captured data's answer alone, every other part's being known: false when it cannot
    // be worked out.
    bool compare_data(WEND_TX_SESSION* session);
    // The file's captured data read where only its XML was, from where that ends; false when
    // it cannot be read.
    bool read_file_data();
    // Every part but the captured data compared on its own, the tables' entries one line each
    // (at an open, which makes their answers known without the whole text); true when one
    // differs.
    bool compare_parts(WEND_TX_SESSION* session);
    // Every table of the session kept beside the file's: its entries as the session's text
    // now holds them (taken from now), or (null: just saved) as the file's.
    void keep_tables(WEND_TX_SESSION* session, PARTS* now);
    // The entries' digests from..from+count-1 written into digests; false when they cannot be written.
    bool digest_entries(const WEND_DATA_MNEMONICS_TABLE& table, size_t from, size_t count,
                        std::vector<uint64_t>* digests);
    bool any_part_differs(WEND_TX_SESSION* session) const;
    void forget_parts();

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
    // Each part's answer for the session as it stood at the last comparison, while known.
    bool m_parts_known = false;
    // The captured data's answer, part of m_rest_differs, is known (not so after an open).
    bool m_data_known = false;
    bool m_write_failed = false;
    bool m_head_differs = false;
    bool m_rest_differs = false;  // what follows the instances, the captured data, the count
    std::vector<bool> m_instance_differs;
    std::map<const WEND_DATA_MNEMONICS_TABLE*, TABLE> m_tables;
    int m_comparisons = 0;
    int m_whole_texts = 0;
    int m_parts_written = 0;
    long m_entries_digested = 0;
    qint64 m_file_bytes_read = 0;
};
