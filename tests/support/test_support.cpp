// Shared by the editor's test programs: one QApplication for the whole program,
// so widgets and queued signals work in every test; and a temporary folder and a home of
// the program's own.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What the program and the children its death tests start (which end without their
// destructors, by design) make in the temporary folder goes into one folder of the
// program's, removed with all it holds when the program ends.
class PROGRAM_TEMP_FOLDER {
public:
    PROGRAM_TEMP_FOLDER()
    {
        // A death test's child keeps to its parent's folder.
        if (const char* inherited = std::getenv(OWNER_VARIABLE); inherited != nullptr && *inherited != '\0') {
            return;
        }
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/suite-test.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        m_path = pattern;
        m_owner = getpid();
        setenv(OWNER_VARIABLE, m_path.c_str(), 1);
        setenv("TMPDIR", m_path.c_str(), 1);
        setenv("TEST_TMPDIR", m_path.c_str(), 1);
        // Qt keeps a file dialog's history and the settings in the home (or the XDG folders),
        // however the program is started: the user's must stay as it was.
        const std::string home = m_path + "/home";
        if (mkdir(home.c_str(), 0700) == 0) {
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
            setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        }
    }
    ~PROGRAM_TEMP_FOLDER()
    {
        if (!m_path.empty() && getpid() == m_owner) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }

private:
    static constexpr const char* OWNER_VARIABLE = "SUITE_TEST_PROGRAM_TMPDIR";
    std::string m_path;
    pid_t m_owner = 0;
};
const PROGRAM_TEMP_FOLDER program_temp_folder;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "karv_tests";
            static char* argv[] = {name, nullptr};
            app_ = new QApplication(argc, argv);
        }
    }
    // The application stays alive until exit: deleting it under the offscreen
    // platform leaks the plug-in's screen and cursor objects.
    void TearDown() override {}
private:
    QApplication* app_ = nullptr;
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}
