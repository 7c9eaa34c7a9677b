/*
 * Turns a file path into a session whose mnemonic tables can be listed and copied, and gives that
 * session back afterwards. Both readers share read_source, which records in the result whether it
 * opened the session itself; karv_close_mnemonic_import_source relies on that mark. A failed open
 * yields a null session with the repository's error text and no table names.
 */
#include "data/karv_mnemonic_import_source.h"

#include <QFile>

#include "fio_full_path_qt.h"

#include "wend_data_manager.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"

namespace {
// A null bytes opens the file by name; otherwise the given content is opened under that name.
KARV_MNEMONIC_IMPORT_SOURCE read_source(const QString& path, WEND_DATA_SESSION* own, const QByteArray* bytes)
{
    KARV_MNEMONIC_IMPORT_SOURCE source;
    // The file the system finds under the typed name, a link before a "..".
    source.path = fio_full_qpath(path);
    const QByteArray name = QFile::encodeName(source.path);
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    // The document's own file is not opened a second time. Its session is used as it is and not
    // marked as opened here, so closing the source leaves the document open.
    if (own != nullptr && WEND_DATA_MANAGER::is_same_name(own->get_name(), name.constData())) {
        source.session = own;
    } else {
        source.session = bytes ? repository->open_session_bytes(name.constData(), bytes->constData(),
                                                                 static_cast<size_t>(bytes->size()))
                               : repository->open_session(name.constData());
        source.opened_here = source.session != nullptr;
    }
    if (source.session == nullptr) {
        source.error = repository->get_last_error();
    } else {
        const WEND_DATA_MNEMONICS* tables = source.session->get_mnemonics();
        for (int i = 0; i < tables->get_num_tables(); ++i) {
            source.table_names << QString::fromLocal8Bit(tables->get_table(i)->get_name());
        }
    }
    return source;
}
}  // namespace

KARV_MNEMONIC_IMPORT_SOURCE karv_read_mnemonic_import_source(const QString& path, WEND_DATA_SESSION* own)
{
    return read_source(path, own, nullptr);
}

KARV_MNEMONIC_IMPORT_SOURCE karv_read_mnemonic_import_bytes(const QString& path, const QByteArray& bytes,
                                                            WEND_DATA_SESSION* own)
{
    return read_source(path, own, &bytes);
}

// Whatever was closed, the struct is reset at the end, so a caller must copy the path, names or
// error it still needs beforehand.
void karv_close_mnemonic_import_source(KARV_MNEMONIC_IMPORT_SOURCE* source)
{
    if (source->opened_here && source->session != nullptr) {
        WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
        const QByteArray name = source->path.toLocal8Bit();
        // By name only while that name finds this very session, not another of that file.
        if (repository->get_session_opened(name.constData()) == source->session) {
            repository->close_session(name.constData());
        } else {
            repository->close_session(source->session);
        }
    }
    *source = KARV_MNEMONIC_IMPORT_SOURCE();
}
