// Printouts read back with poppler's tools: the page count, the words of a page, and a
// picture of a page kept in the test's folder for review.
#pragma once

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The tool's standard output; empty (and a test failure) when it does not run.
inline QString karv_run_pdf_tool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages of the file as pdfinfo reads them; -1 when it cannot.
inline int karv_pdf_page_count(const QString& path)
{
    const QString info = karv_run_pdf_tool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The words of one page (from 1), as pdftotext extracts them.
inline QStringList karv_pdf_words(const QString& path, int page)
{
    const QString text = karv_run_pdf_tool(
        QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                      QString::number(page), path, QStringLiteral("-")});
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Renders the first page to "<name>-1.png" (or "-01", by page count) in the test's
// folder, for a look by eye.
inline void karv_keep_pdf_review(const QString& path, const QString& name)
{
    karv_run_pdf_tool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path,
                       QDir::current().filePath(name)});
}
