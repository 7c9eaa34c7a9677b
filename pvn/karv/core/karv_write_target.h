// Opens a file the user named as an export target, refusing one that is not a regular file.
#pragma once

#include <QFile>
#include <QString>

// Opens file on path for writing (made, or emptied when it is a regular file). A pipe, a
// device or a folder there is refused before anything is written, without blocking.
bool karv_open_write_target(QFile* file, const QString& path, QIODevice::OpenMode mode);
