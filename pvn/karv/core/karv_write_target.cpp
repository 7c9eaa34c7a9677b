/*
 * Wraps a descriptor from fio in the caller's QFile, which then owns and closes it.
 */
#include "core/karv_write_target.h"

#include <string>
#include <unistd.h>

#include "fio.h"

bool karv_open_write_target(QFile* file, const QString& path, QIODevice::OpenMode mode)
{
    std::string reason;
    const int fd = fio_open_write_target(path.toLocal8Bit().toStdString(), &reason);
    if (fd < 0) {
        return false;
    }
    // A failed open leaves the descriptor to be closed here.
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
