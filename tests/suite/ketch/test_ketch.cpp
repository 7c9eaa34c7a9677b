// Run-time loading: names map to libraries beside the loader, and nothing else is opened.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

#include "ketch.h"

namespace {

// Both paths go through canonicalFilePath, so a symbolic link or ".." in one of them does not make
// the same file compare unequal.
TEST(Ketch, ALibraryBesideTheLoaderIsFoundByItsSuiteName)
{
    const std::string expected = QFileInfo(QStringLiteral(KETCH_PROBE_PATH)).canonicalFilePath().toStdString();
    EXPECT_EQ(QFileInfo(QString::fromStdString(thr_drl_get_library_path("ketch_probe.dll"))).canonicalFilePath()
                  .toStdString(),
              expected);
    // Suffix in lower case, in upper case and left out: all three must reach the one library.
    for (const char* name : {"ketch_probe.dll", "ketch_probe.DLL", "ketch_probe"}) {
        THR_DRL_HANDLE library = thr_drl_load(name);
        ASSERT_NE(library, nullptr) << name << ": " << thr_drl_get_error();
        // The lookup matches by plain text because the probe has C linkage, and the cast must keep
        // the probe's signature, int with no arguments.
        auto answer = reinterpret_cast<int (*)()>(thr_drl_find_function(library, "ketch_probe_answer"));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), 42);
        thr_drl_unload(library);
    }
}

TEST(Ketch, MissingLibrariesAndFunctionsAreReportedWithTheLoadersText)
{
    EXPECT_EQ(thr_drl_load("ketch_absent.dll"), nullptr);
    // The text names the mapped file: "ketch_absent.dll" is looked for as "libketch_absent.so".
    EXPECT_NE(std::string(thr_drl_get_error()).find("libketch_absent.so"), std::string::npos) << thr_drl_get_error();

    THR_DRL_HANDLE library = thr_drl_load("ketch_probe.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(thr_drl_find_function(library, "ketch_no_such_function"), nullptr);
    EXPECT_NE(std::string(thr_drl_get_error()).find("ketch_no_such_function"), std::string::npos);
    thr_drl_unload(library);
    // A null handle, such as a failed load returns, gives a null function and can be passed to
    // unload.
    EXPECT_EQ(thr_drl_find_function(nullptr, "ketch_probe_answer"), nullptr);
    thr_drl_unload(nullptr);
}

TEST(Ketch, ANameWithAFolderIsRefused)
{
    const std::string folder = QFileInfo(QStringLiteral(KETCH_PROBE_PATH)).absolutePath().toStdString();
    // The absolute path leads to the real probe, so its refusal comes from the folder part and not
    // from a missing file. ".dll" leaves no name once the suffix is gone.
    const std::string names[] = {"../lib/ketch_probe.dll", folder + "/ketch_probe.dll", "lib\\ketch_probe.dll",
                                 "./ketch_probe.dll", "", ".dll"};
    for (const std::string& name : names) {
        EXPECT_EQ(thr_drl_get_library_path(name.c_str()), "") << name;
        EXPECT_EQ(thr_drl_load(name.c_str()), nullptr) << name;
        EXPECT_STRNE(thr_drl_get_error(), "") << name;
    }
    EXPECT_EQ(thr_drl_load(nullptr), nullptr);
}

TEST(Ketch, TheCurrentFolderIsNeverSearched)
{
    // A library planted in the current folder under a name the loader's folder lacks.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The copy has the file name that "ketch_planted.dll" maps to, so only the folder can make the
    // load fail.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KETCH_PROBE_PATH), dir.filePath(QStringLiteral("libketch_planted.so"))));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(thr_drl_load("ketch_planted.dll"), nullptr);
    // The current folder belongs to the whole process, so it is put back before later tests run
    // and before dir removes its folder.
    QDir::setCurrent(previous);
}

TEST(Ketch, TheFolderCanBeReplacedForTests)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    thr_drl_set_library_folder(dir.path().toStdString());
    EXPECT_EQ(thr_drl_get_library_path("x.dll"), dir.path().toStdString() + "/libx.so");
    EXPECT_EQ(thr_drl_load("ketch_probe.dll"), nullptr);
    // The replaced folder outlives this test unless it is reset; an empty string brings back the
    // default, where the probe is found again.
    thr_drl_set_library_folder(std::string());
    THR_DRL_HANDLE library = thr_drl_load("ketch_probe.dll");
    EXPECT_NE(library, nullptr);
    thr_drl_unload(library);
}

}  // namespace
