// Every relative link of the README and the documents (each Markdown file of the tree) names a
// file or folder that the checkout holds: a moved or renamed document breaks no link unseen.

#include "repository_git.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text without fenced code blocks and code spans, where a "](" is code, not a link.
QString without_code(const QString& text)
{
    QString out;
    bool fenced = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            continue;
        }
        if (!fenced)
            out += line + QLatin1Char('\n');
    }
    static const QRegularExpression span(QStringLiteral("`[^`\\n]*`"));
    return out.replace(span, QStringLiteral("``"));
}

// The relative links of a document at path (relative to the tree) that name nothing the tree
// holds, each as "path: target (why)". tracked holds the tree's files and their folders.
QStringList broken_links(const QString& path, const QString& text, const QSet<QString>& tracked)
{
    // Inline links and images, [text](target "title"), and reference definitions, [id]: target.
    static const QRegularExpression link(QStringLiteral("\\]\\(\\s*<?([^)\\s>]*)>?(?:\\s+\"[^\"]*\")?\\s*\\)|"
                                                        "^\\s{0,3}\\[[^\\]]+\\]:\\s*<?([^\\s>]+)"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString folder = QFileInfo(path).path();
    QStringList broken;
    auto it = link.globalMatch(without_code(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString target = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        if (target.isEmpty() || target.startsWith(QLatin1Char('#')) || scheme.match(target).hasMatch())
            continue;
        if (target.startsWith(QLatin1Char('/'))) {
            broken << path + QStringLiteral(": ") + target + QStringLiteral(" (not relative)");
            continue;
        }
        const QString file = target.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
        const QString resolved = QDir::cleanPath(folder + QLatin1Char('/') + file);
        if (resolved == QLatin1String("..") || resolved.startsWith(QLatin1String("../")))
            broken << path + QStringLiteral(": ") + target + QStringLiteral(" (outside the tree)");
        else if (!tracked.contains(resolved))
            broken << path + QStringLiteral(": ") + target + QStringLiteral(" (no such file in the checkout)");
    }
    return broken;
}

// The tree's files and every folder above them.
QSet<QString> with_folders(const QStringList& files)
{
    QSet<QString> all;
    for (const QString& file : files) {
        all.insert(file);
        for (QString folder = QFileInfo(file).path(); folder != QLatin1String("."); folder = QFileInfo(folder).path())
            all.insert(folder);
    }
    all.insert(QStringLiteral("."));
    return all;
}

TEST(RepositoryLinks, EveryRelativeLinkOfTheDocumentsNamesAFileOfTheCheckout)
{
    REPOSITORY_GIT git;
    std::string skip;
    const QStringList files = git.tracked_files(&skip);
    if (!skip.empty()) {
        if (git.missing())
            SUITE_SKIP_FOR_MISSING_TOOL() << skip;
        GTEST_SKIP() << skip;
    }
    const QSet<QString> tracked = with_folders(files);
    QStringList documents;
    for (const QString& file : files)
        if (file.endsWith(QLatin1String(".md")))
            documents << file;
    // The README and the documents it points to are among them, as the check finds them.
    ASSERT_TRUE(documents.contains(QStringLiteral("README.md")));
    ASSERT_TRUE(documents.contains(QStringLiteral("docs/tests.md")));
    int links = 0;
    for (const QString& document : documents) {
        QFile file(QDir(QStringLiteral(SOURCE_DIR)).filePath(document));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << document.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& broken : broken_links(document, text, tracked))
            ADD_FAILURE() << broken.toStdString();
        links += text.count(QStringLiteral("]("));
    }
    EXPECT_GT(links, 0) << "no document holds a link";
}

// What the check reports of a document docs/a.md in a tree of three files.
TEST(RepositoryLinks, TheCheckFindsEachKindOfBrokenLink)
{
    const QSet<QString> tracked =
        with_folders({QStringLiteral("README.md"), QStringLiteral("docs/a.md"), QStringLiteral("docs/shot.png")});
    const struct {
        const char* text;
        const char* broken;  // empty: the link names a file of the tree, or is none to check
    } cases[] = {
        {"[up](../README.md)", ""},
        {"![shot](shot.png \"the window\")", ""},
        {"[part](a.md#part)", ""},
        {"[folder](../docs/)", ""},
        {"[ref]: ../README.md", ""},
        {"[web](https://example.org/x.md) [mail](mailto:a@b) [here](#top)", ""},
        {"`[code](nothing.md)`\n```\n[block](nothing.md)\n```", ""},
        {"[gone](b.md)", "docs/a.md: b.md (no such file in the checkout)"},
        {"text\n![shot](docs/shot.png)", "docs/a.md: docs/shot.png (no such file in the checkout)"},
        {"[ref]: missing.md", "docs/a.md: missing.md (no such file in the checkout)"},
        {"[out](../../etc/passwd)", "docs/a.md: ../../etc/passwd (outside the tree)"},
        {"[abs](/README.md)", "docs/a.md: /README.md (not relative)"},
    };
    for (const auto& c : cases) {
        const QStringList broken = broken_links(QStringLiteral("docs/a.md"), QString::fromUtf8(c.text), tracked);
        EXPECT_EQ(broken.join(QLatin1Char('|')).toStdString(), c.broken) << c.text;
    }
}

} // namespace
