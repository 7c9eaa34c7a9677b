// Every file of the tree that holds binary data is marked binary for git, so that no
// checkout converts its line ends, whatever text or eol attributes a user's own attributes
// file sets (some set "* text eol=crlf").

#include "repository_git.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A file that holds a zero byte, a byte sequence that is not UTF-8, or a control character
// that no text file of the tree uses.
bool holds_binary_data(const QByteArray& bytes)
{
    if (bytes.contains('\0') || QString::fromUtf8(bytes).toUtf8() != bytes)
        return true;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return true;
    return false;
}

class RepositoryAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A user's attributes that convert every text file's line ends; the tree's own must win.
        QFile attributes(git.home_file(QStringLiteral("attributes")));
        ASSERT_TRUE(attributes.open(QIODevice::WriteOnly) && attributes.write("* text eol=crlf\n") > 0);
        attributes.close();
        git.set_config("[core]\n\tattributesFile = " + attributes.fileName().toUtf8() + "\n");
        std::string skip;
        files = binary_files(&skip);
        if (!skip.empty()) {
            if (git.missing())
                SUITE_SKIP_FOR_MISSING_TOOL() << skip;
            GTEST_SKIP() << skip;
        }
        for (const QByteArray& path : files)
            paths += path + '\0';
    }

    bool run(const QStringList& arguments, QByteArray* out, const QByteArray& in = QByteArray())
    {
        return git.run(arguments, out, in);
    }

    // The files of the tree that hold binary data; empty with a reason when there is no tree.
    std::vector<QByteArray> binary_files(std::string* skip)
    {
        std::vector<QByteArray> found;
        for (const QByteArray& path : git.tracked_paths(skip)) {
            QFile file(QDir(QStringLiteral(SOURCE_DIR)).filePath(QString::fromUtf8(path)));
            if (file.open(QIODevice::ReadOnly) && holds_binary_data(file.readAll()))
                found.push_back(path);
        }
        return found;
    }

    REPOSITORY_GIT git;
    // The files that hold binary data, and their paths each ended by a zero byte.
    std::vector<QByteArray> files;
    QByteArray paths;
};

TEST_F(RepositoryAttributesTest, EveryFileThatHoldsBinaryDataIsMarkedBinary)
{
    // The example's session and program are among them, as the check finds them.
    EXPECT_NE(std::find(files.begin(), files.end(), "examples/demo/demo.lmq"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "examples/demo/sw/demo.elf"), files.end());
    QByteArray out;
    ASSERT_TRUE(run({QStringLiteral("check-attr"), QStringLiteral("-z"), QStringLiteral("--stdin"),
                     QStringLiteral("text"), QStringLiteral("diff")},
                    &out, paths))
        << git.last_error;
    // Path, attribute, value, each ended by a zero byte.
    const QList<QByteArray> fields = out.split('\0');
    std::map<QByteArray, std::map<QByteArray, QByteArray>> attributes;
    for (int i = 0; i + 2 < fields.size(); i += 3)
        attributes[fields[i]][fields[i + 1]] = fields[i + 2];
    ASSERT_EQ(attributes.size(), files.size());
    for (const QByteArray& path : files) {
        EXPECT_EQ(attributes[path]["text"].toStdString(), "unset") << path.toStdString();
        EXPECT_EQ(attributes[path]["diff"].toStdString(), "unset") << path.toStdString();
    }
}

// The fault the attributes mend: a checkout under "* text eol=crlf" rewrote the example session.
TEST_F(RepositoryAttributesTest, ACheckoutUnderUsersLineEndAttributesWritesEveryBinaryFileAsCommitted)
{
    QTemporaryDir checkout;
    ASSERT_TRUE(checkout.isValid());
    QByteArray out;
    ASSERT_TRUE(run({QStringLiteral("checkout-index"), QStringLiteral("-z"), QStringLiteral("--stdin"),
                     QStringLiteral("--prefix=") + checkout.path() + '/'},
                    &out, paths))
        << git.last_error;
    for (const QByteArray& path : files) {
        QByteArray committed;
        const QString staged = QStringLiteral(":") + QString::fromUtf8(path);
        ASSERT_TRUE(run({QStringLiteral("cat-file"), QStringLiteral("blob"), staged}, &committed))
            << path.toStdString() << ": " << git.last_error;
        QFile written(QDir(checkout.path()).filePath(QString::fromUtf8(path)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(written.readAll() == committed) << path.toStdString() << " was converted by the checkout";
    }
}

} // namespace
