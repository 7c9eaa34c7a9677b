// Qt's writers (images, XML, text streams) write into the new file of FIO_REPLACING_FILE
// through a QFile on its descriptor.
#ifndef FIO_REPLACING_QFILE_H
#define FIO_REPLACING_QFILE_H

#include "fio_replacing_file.h"

#include <QFile>

// Opens qfile on file's new file (file stays the descriptor's owner); false, with the failure
// recorded in file, when file is not open.
inline bool fio_open_qfile(FIO_REPLACING_FILE* file, QFile* qfile, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    if (file->descriptor() < 0 || !qfile->open(file->descriptor(), mode, QFileDevice::DontCloseHandle)) {
        file->fail(qfile->errorString().toLocal8Bit().toStdString());
        return false;
    }
    return true;
}

// Flushes what Qt holds and closes qfile; a write Qt could not make is recorded in file with
// its reason. written: false when the writer itself reported a failure.
inline bool fio_close_qfile(FIO_REPLACING_FILE* file, QFile* qfile, bool written)
{
    const bool flushed = qfile->flush();
    const bool ok = written && flushed && qfile->error() == QFileDevice::NoError;
    if (!ok)
        file->fail(qfile->error() != QFileDevice::NoError ? qfile->errorString().toLocal8Bit().toStdString()
                                                          : std::string("The file could not be written"));
    qfile->close();
    return ok;
}

#endif
