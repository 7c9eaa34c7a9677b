// A list file read back: the label column of its sample lines, and whether a "segment/" line
// heads them.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The first word of every sample line; *segmented (when given): the header names segments.
inline QStringList karv_list_file_labels(const QString& path, bool* segmented = nullptr)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    const int header = lines.indexOf(QStringLiteral("sample"));
    EXPECT_GE(header, 0);
    if (segmented != nullptr) {
        *segmented = header > 0 && lines[header - 1] == QStringLiteral("segment/");
    }
    QStringList labels;
    for (int i = header + 2; header >= 0 && i < lines.size(); ++i) {
        const QStringList words = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            labels << words[0];
        }
    }
    return labels;
}
