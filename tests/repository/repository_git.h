// git in the source tree as the repository tests run it: the machine's and the user's
// configuration left out, in their place a configuration of the test's own.
#pragma once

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

#include <string>

class REPOSITORY_GIT
{
public:
    REPOSITORY_GIT() : m_git(QStandardPaths::findExecutable(QStringLiteral("git"))) { set_config(QByteArray()); }

    bool missing() const { return m_git.isEmpty(); }
    // A file of the folder that holds the configuration, for the files it names.
    QString home_file(const QString& name) const { return m_home.filePath(name); }

    // The configuration's lines; any checkout is taken as safe, whoever owns it.
    void set_config(const QByteArray& lines)
    {
        EXPECT_TRUE(m_home.isValid());
        QFile config(home_file(QStringLiteral("gitconfig")));
        EXPECT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(lines + "[safe]\n\tdirectory = *\n");
    }

    // git in the source tree with that configuration alone; false when it did not run or failed.
    bool run(const QStringList& arguments, QByteArray* out, const QByteArray& in = QByteArray())
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), home_file(QStringLiteral("gitconfig")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QStringLiteral(SOURCE_DIR));
        process.start(m_git, arguments);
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

    // The files of the checkout relative to its top; empty with a reason when git is missing or
    // the source tree is no checkout of its own.
    QList<QByteArray> tracked_paths(std::string* skip)
    {
        if (missing()) {
            *skip = "git is not installed";
            return {};
        }
        QByteArray top;
        const QString tree = QDir(QStringLiteral(SOURCE_DIR)).canonicalPath();
        if (!run({QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}, &top) ||
            QDir(QString::fromUtf8(top.trimmed())).canonicalPath() != tree) {
            *skip = "the source tree is not a git checkout of its own: " + last_error;
            return {};
        }
        QByteArray listed;
        EXPECT_TRUE(run({QStringLiteral("ls-files"), QStringLiteral("-z")}, &listed)) << last_error;
        QList<QByteArray> paths = listed.split('\0');
        paths.removeAll(QByteArray());
        return paths;
    }

    QStringList tracked_files(std::string* skip)
    {
        QStringList files;
        for (const QByteArray& path : tracked_paths(skip))
            files << QString::fromUtf8(path);
        return files;
    }

    std::string last_error;

private:
    QString m_git;
    QTemporaryDir m_home;
};
