// fio_full_path for Qt's texts of names: the name's bytes as the system has them, through
// QFile's encoding both ways.
#pragma once

#include <QFile>
#include <QString>

#include "fio.h"

inline QString fio_full_qpath(const QString& path, const QString& folder = QString())
{
    return QFile::decodeName(QByteArray::fromStdString(
        fio_full_path(QFile::encodeName(path).toStdString(), QFile::encodeName(folder).toStdString())));
}
