#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

class QIODevice;
class WEND_DATA_INSTANCE;
class WEND_DATA_MNEMONICS_TABLE;
class WEND_DATA_SESSION;

// Writes a data session as a ".lmq" file: the XML of the session, then each log's binary chunk.
class WEND_FILE_WRITER
{
public:
    // Writes through a temporary file in the target's folder that replaces the target only
    // when complete, so a failed save leaves an existing file as it was.
    static bool write_file(const WEND_DATA_SESSION& session, const QString& path, std::string* error);
    // The bytes written, or -1. entries false: each mnemonic table's element without its
    // entries (which write_entries writes apart), for comparing a session with a file.
    static int64_t write(const WEND_DATA_SESSION& session, QIODevice* device, std::string* error,
                         bool entries = true);
    // The XML that write() writes of one part of the session inside the root's element, for
    // comparing a session with a file part by part: HEAD (the root's own settings and what
    // precedes the instances), an instance by its index, or TAIL (what follows them). Each
    // part's lines are those write() writes, but no chunk is laid out or summed: offsets and
    // checksums are 0. Empty on failure.
    static constexpr int HEAD = -1;
    static constexpr int TAIL = -2;
    // HEAD with each mnemonic table's element but none of its entries.
    static constexpr int HEAD_OWN = -4;
    static QByteArray write_part(const WEND_DATA_SESSION& session, int part, std::string* error);
    // The lines write() writes of a mnemonic table's entries from..from+count-1, one line
    // each but indented otherwise. Empty on failure (and for no entries).
    static QByteArray write_entries(const WEND_DATA_MNEMONICS_TABLE& table, int from, int count);
    // Entry e's line as write_entries writes it, without its indent and line feed, appended.
    static void append_entry(const WEND_DATA_MNEMONICS_TABLE& table, int e, QByteArray* out);
    // The logs write() writes of the instance, each a <log> element and a chunk.
    static int log_count(const WEND_DATA_INSTANCE& instance);
};
