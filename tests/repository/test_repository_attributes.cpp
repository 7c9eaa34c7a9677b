// Every file of the tree that holds binary data is marked binary for git, so that no
// checkout converts its line ends, whatever text or eol attributes a user's own attributes
// file sets (some set "* text eol=crlf").

#include "suite_ci.h"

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
        git = QStandardPaths::findExecutable(QStringLiteral("git"));
        ASSERT_TRUE(home.isValid());
        // A user's attributes that convert every text file's line ends; the tree's own must win.
        QFile attributes(home.filePath(QStringLiteral("attributes")));
        ASSERT_TRUE(attributes.open(QIODevice::WriteOnly) && attributes.write("* text eol=crlf\n") > 0);
        attributes.close();
        QFile config(home.filePath(QStringLiteral("gitconfig")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[core]\n\tattributesFile = " + attributes.fileName().toUtf8() +
                     "\n[safe]\n\tdirectory = *\n");
        config.close();
        if (git.isEmpty())
            SUITE_SKIP_FOR_MISSING_TOOL() << "git is not installed";
        std::string skip;
        files = binary_files(&skip);
        if (!skip.empty())
            GTEST_SKIP() << skip;
        for (const QByteArray& path : files)
            paths += path + '\0';
    }

    // git in the source tree with that configuration alone; false when it did not run or failed.
    bool run(const QStringList& arguments, QByteArray* out, const QByteArray& in = QByteArray())
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), home.filePath(QStringLiteral("gitconfig")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QStringLiteral(SOURCE_DIR));
        process.start(git, arguments);
        if (!process.waitForStarted()) {
            ADD_FAILURE() << "git did not start: " << process.errorString().toStdString();
            return false;
        }
        process.write(in);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000)) {
            ADD_FAILURE() << "git " << arguments.join(' ').toStdString() << " did not finish";
            return false;
        }
        *out = process.readAllStandardOutput();
        last_error = process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The files of the tree that hold binary data; empty with a reason when there is no tree.
    std::vector<QByteArray> binary_files(std::string* skip)
    {
        QByteArray top;
        const QString tree = QDir(QStringLiteral(SOURCE_DIR)).canonicalPath();
        if (!run({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, &top) ||
            QDir(QString::fromUtf8(top.trimmed())).canonicalPath() != tree) {
            *skip = "the source tree is not a git checkout of its own: " + last_error;
            return {};
        }
        QByteArray listed;
        EXPECT_TRUE(run({QStringLiteral("ls-files"), QStringLiteral("-z")}, &listed)) << last_error;
        std::vector<QByteArray> found;
        for (const QByteArray& path : listed.split('\0')) {
            QFile file(QDir(QStringLiteral(SOURCE_DIR)).filePath(QString::fromUtf8(path)));
            if (!path.isEmpty() && file.open(QIODevice::ReadOnly) && holds_binary_data(file.readAll()))
                found.push_back(path);
        }
        return found;
    }

    QString git;
    QTemporaryDir home;
    std::string last_error;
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
        << last_error;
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
        << last_error;
    for (const QByteArray& path : files) {
        QByteArray committed;
        const QString staged = QStringLiteral(":") + QString::fromUtf8(path);
        ASSERT_TRUE(run({QStringLiteral("cat-file"), QStringLiteral("blob"), staged}, &committed))
            << path.toStdString() << ": " << last_error;
        QFile written(QDir(checkout.path()).filePath(QString::fromUtf8(path)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(written.readAll() == committed) << path.toStdString() << " was converted by the checkout";
    }
}

} // namespace
