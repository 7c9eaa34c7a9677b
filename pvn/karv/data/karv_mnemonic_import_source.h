// Another analyzer file opened as a source of mnemonic tables: the reading side of the
// import, kept apart from the dialog so that any file's bytes can be fed to it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

class WEND_DATA_SESSION;

struct KARV_MNEMONIC_IMPORT_SOURCE {
    WEND_DATA_SESSION* session = nullptr;  // null when the file could not be read
    bool opened_here = false;              // a session the import opened (else the document's own)
    QString path;                          // the full path asked for
    QStringList table_names;               // in the file's order
    std::string error;                     // the reader's reason when the file could not be read
};

// Opens the file at path through the data repository and lists its tables; the open
// document's own file gives own instead of a second copy.
KARV_MNEMONIC_IMPORT_SOURCE karv_read_mnemonic_import_source(const QString& path, WEND_DATA_SESSION* own);
// The same from the file's bytes, the session registered under path.
KARV_MNEMONIC_IMPORT_SOURCE karv_read_mnemonic_import_bytes(const QString& path, const QByteArray& bytes,
                                                            WEND_DATA_SESSION* own);
// Closes a session the import opened, never the document's own; the source is then empty.
void karv_close_mnemonic_import_source(KARV_MNEMONIC_IMPORT_SOURCE* source);
