// The analyzer program as a user starts it: a child process from a folder of its own,
// with the probe plug-in reporting the window and ending the event loop.
#include "suite_temp.h"
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "core/karv_msg.h"
#include "core/karv_session_object.h"
#include "suite_refusal_quote.h"
#include "wend_data_instance.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "suite_ci.h"

extern char** environ;

namespace {
struct RUN {
    int status = -1;
    std::string output;
    bool has(const std::string& line) const { return output.find(line) != std::string::npos; }
};

class Analyzer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string path(const std::string& name) const { return QDir(m_dir.path()).filePath(QString::fromStdString(name)).toStdString(); }

    // Runs the program in folder with the arguments; the probe ends it with exit_code.
    RUN run(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
            int exit_code, const std::map<std::string, std::string>& extra_env = {}) const
    {
        std::map<std::string, std::string> env;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const auto at = text.find('=');
            env[text.substr(0, at)] = at == std::string::npos ? "" : text.substr(at + 1);
        }
        env["QT_QPA_PLATFORM"] = "offscreen";
        env["QT_PLUGIN_PATH"] = PROBE_PLUGIN_PATH;
        env["QT_QPA_GENERIC_PLUGINS"] = "analyzerprobe";
        env["ANALYZER_PROBE_EXIT"] = std::to_string(exit_code);
        env["XDG_CONFIG_HOME"] = path("config");
        // Full allocation stacks, so that the suppression of the offscreen platform's own
        // leak at exit can match.
        env["ASAN_OPTIONS"] = env["ASAN_OPTIONS"] + (env["ASAN_OPTIONS"].empty() ? "" : ":") + "fast_unwind_on_malloc=0:malloc_context_size=10";
        // The analyzer draws nothing with OpenGL. Qt's GLX integration would load the machine's
        // GL stack, whose driver module is unloaded at exit with memory its data still points
        // to: the leak check, which runs after that, reports it under no name of the module.
        env["QT_XCB_GL_INTEGRATION"] = "none";
        for (const auto& entry : extra_env) {
            env[entry.first] = entry.second;
        }
        std::vector<std::string> env_texts;
        for (const auto& entry : env) {
            env_texts.push_back(entry.first + "=" + entry.second);
        }
        std::vector<char*> envp;
        for (std::string& text : env_texts) {
            envp.push_back(&text[0]);
        }
        envp.push_back(nullptr);
        std::vector<std::string> words{program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(&word[0]);
        }
        argv.push_back(nullptr);

        const std::string log = path("run.log");
        RUN result;
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            dup2(fd, 1);
            dup2(fd, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        QFile file(QString::fromStdString(log));
        if (file.open(QIODevice::ReadOnly)) {
            result.output = file.readAll().toStdString();
        }
        return result;
    }

    RUN run_analyzer(const std::vector<std::string>& args, int exit_code) const
    {
        return run(MORVANE_LMQW_PATH, args, m_dir.path().toStdString(), exit_code);
    }

    void write_session(const std::string& file) const
    {
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.create_session(file.c_str()));
        ASSERT_TRUE(session.save_session(file.c_str())) << session.get_last_error();
    }

    QTemporaryDir m_dir;
};

TEST_F(Analyzer, StartsWithItsWindowAndEndsWithTheLoopsExitCode)
{
    {
        const RUN result = run_analyzer({}, 7);
        EXPECT_EQ(result.status, 7) << result.output;
        EXPECT_TRUE(result.has("probe: window KARV_FRAME_WND main=1 icon=1\n")) << result.output;
        EXPECT_TRUE(result.has("probe: title Untitled.lmq[*]\n")) << result.output;
        EXPECT_TRUE(result.has("probe: platform offscreen\n")) << result.output;
        // The editor's script package is there, and nothing was reported on the way.
        EXPECT_TRUE(result.has("probe: karv package 0 1.0\n")) << result.output;
        EXPECT_FALSE(result.has("tesl_package_require")) << result.output;
    }
}

TEST_F(Analyzer, OpensTheSessionNamedOnTheCommandLine)
{
    // Relative and UTF-8 names reach the shell as they were typed.
    for (const char* name_text : {"x.lmq", "mesure-\xc3\xa9t\xc3\xa9.lmq"}) {
        const std::string name = name_text;
        write_session(path(name));
        const RUN result = run_analyzer({name}, 3);
        EXPECT_EQ(result.status, 3) << result.output;
        EXPECT_TRUE(result.has("probe: title " + name + "[*]\n")) << result.output;
        EXPECT_FALSE(result.has("Can't open")) << result.output;
    }
}

// A name in bytes that are not UTF-8 opens its file; a missing file of such a name, or of a
// name with a line feed, is told on one line with the name's bytes shown.
TEST_F(Analyzer, OpensASessionNamedInBytesThatAreNotUtf8)
{
    // The folder's name and the file's bytes as they are: path() would read the name as UTF-8.
    const std::string name = "caf\xe9\xff.lmq";
    const std::string folder = QFile::encodeName(m_dir.path()).toStdString();
    // Written under a UTF-8 name (the test has Qt's own encoding), then renamed by the system.
    write_session(folder + "/cafe.lmq");
    ASSERT_EQ(::rename((folder + "/cafe.lmq").c_str(), (folder + "/" + name).c_str()), 0);
    const RUN opened = run_analyzer({name}, 3);
    EXPECT_EQ(opened.status, 3) << opened.output;
    EXPECT_TRUE(opened.has("probe: title caf")) << opened.output;
    EXPECT_FALSE(opened.has("is not opened")) << opened.output;
    EXPECT_FALSE(opened.has("Can't open")) << opened.output;
    for (const std::string& missing : {folder + "/gone-\xe9\xff.lmq", folder + "/two\nlines.lmq"}) {
        const RUN result = run_analyzer({missing}, 5);
        EXPECT_EQ(result.status, 5) << result.output;
        EXPECT_TRUE(result.has("probe: message The file " + suite_file_quote(missing) + " is not opened: "))
            << result.output;
        EXPECT_TRUE(result.has("probe: title Untitled.lmq[*]\n")) << result.output;
    }
}

// A session's design names resolve however it was opened: the project of its folder opens
// with it, and a new session started in a design's folder has that design.
TEST_F(Analyzer, TheDesignProjectComesWithTheSessionHoweverItIsOpened)
{
    const std::string example_folder = EXAMPLE_FOLDER;
    const std::string example = example_folder + "/demo.lmq";
    struct CASE {
        const char* what;
        std::vector<std::string> args;
        std::string folder;
        std::string open;  // opened as File > Open does, after the window shows
        const char* project;
    };
    const std::string empty = m_dir.path().toStdString();
    const CASE cases[] = {
        {"new session, empty folder", {}, empty, "", "none"},
        {"new session, the design's folder", {}, example_folder, "", "open"},
        {"command line", {example}, empty, "", "open"},
        {"File > Open", {}, empty, example, "open"},
    };
    for (const CASE& c : cases) {
        std::map<std::string, std::string> env;
        if (!c.open.empty()) {
            env["ANALYZER_PROBE_OPEN"] = c.open;
        }
        const RUN result = run(MORVANE_LMQW_PATH, c.args, c.folder, 6, env);
        EXPECT_EQ(result.status, 6) << c.what << result.output;
        if (!c.open.empty()) {
            EXPECT_TRUE(result.has("probe: opened 1\n")) << c.what << result.output;
        }
        EXPECT_TRUE(result.has(std::string("probe: design project ") + c.project + "\n")) << c.what << result.output;
        EXPECT_FALSE(result.has("Can't open")) << c.what << result.output;
    }
}

// Opening a session of another design brings that design in place of the one open, in
// either order and whichever way it is opened; a session in a folder without a design keeps
// the open one, and so does a file the editor refuses, whatever folder it is in. Edit > Add
// Nodes then offers the open design's names.
TEST_F(Analyzer, OpeningASessionOfAnotherDesignBringsThatDesign)
{
    const QString example_folder = QStringLiteral(EXAMPLE_FOLDER);
    // A second design: the example's with the timer's counter renamed.
    const QString other = QString::fromStdString(path("other design"));
    const QString bare = QString::fromStdString(path("no design"));
    ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/db")));
    ASSERT_TRUE(QDir().mkpath(bare));
    for (const QString& name : {QStringLiteral("demo_project.json"), QStringLiteral("demo.lmq"), QStringLiteral("db/demo_top.pre.json"),
                                QStringLiteral("db/demo_top.post.json"), QStringLiteral("db/demo_top.map.trun"),
                                QStringLiteral("db/demo_top.cmp.trun")}) {
        QFile in(example_folder + QLatin1Char('/') + name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
        QByteArray text = in.readAll();
        if (name.endsWith(QLatin1String(".json")) && name.startsWith(QLatin1String("db/"))) {
            ASSERT_TRUE(text.contains("\"name\": \"count\"")) << name.toStdString();
            text.replace("\"name\": \"count\"", "\"name\": \"clock\"");
        }
        QFile out(other + QLatin1Char('/') + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(text) == text.size()) << name.toStdString();
    }
    ASSERT_TRUE(QFile::copy(example_folder + QStringLiteral("/demo.lmq"), bare + QStringLiteral("/demo.lmq")));
    // Two files the editor refuses, in the other design's folder.
    const std::string damaged = (other + QStringLiteral("/damaged.lmq")).toStdString();
    {
        QFile file(QString::fromStdString(damaged));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><lumascope version=\"1\"><instance");
    }
    const std::string newer = (other + QStringLiteral("/newer.lmq")).toStdString();
    {
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.create_session(newer.c_str()));
        session.get_instance_at(0)->get_data_instance()->set_version(WEND_DATA_INSTANCE::CURRENT_VERSION + 1);
        ASSERT_TRUE(session.save_session(newer.c_str())) << session.get_last_error();
    }
    const std::string example = (example_folder + QStringLiteral("/demo.lmq")).toStdString();
    const std::string other_session = (other + QStringLiteral("/demo.lmq")).toStdString();
    const std::string bare_session = (bare + QStringLiteral("/demo.lmq")).toStdString();
    struct CASE {
        const char* what;
        std::string first;  // on the command line
        std::string then;   // opened once the window shows, the way `by` names
        const char* by;     // "menu" (File > Open), "tcl" (karv_open_file), "" (the shell's open)
        bool opened;
        QString folder;  // the design open at the end; empty for none
        const char* count;
        const char* clock;
    };
    const CASE cases[] = {
        {"the example, then the other design's session", example, other_session, "", true, other, "no", "yes"},
        {"the other design's session, then the example", other_session, example, "", true, example_folder, "yes", "no"},
        {"the example, then a session without a design", example, bare_session, "", true, example_folder, "yes", "no"},
        {"the other design's session on the command line", other_session, "", "", true, other, "no", "yes"},
        {"File > Open of the other design's session", example, other_session, "menu", true, other, "no", "yes"},
        {"karv_open_file of the other design's session", example, other_session, "tcl", true, other, "no", "yes"},
        {"File > Open of a damaged file in the other folder", example, damaged, "menu", false, example_folder, "yes", "no"},
        {"File > Open of a newer file in the other folder", example, newer, "menu", false, example_folder, "yes", "no"},
        {"karv_open_file of a damaged file in the other folder", example, damaged, "tcl", false, example_folder, "yes", "no"},
        {"karv_open_file of a newer file in the other folder", example, newer, "tcl", false, example_folder, "yes", "no"},
        {"a damaged file in the other folder on the command line", damaged, "", "", false, QString(), "", ""},
    };
    for (const CASE& c : cases) {
        std::map<std::string, std::string> env{{"ANALYZER_PROBE_NODES", "timer|count,timer|clock"}};
        if (!c.then.empty()) {
            env["ANALYZER_PROBE_OPEN"] = c.then;
            env["ANALYZER_PROBE_OPEN_BY"] = c.by;
        }
        const RUN result = run(MORVANE_LMQW_PATH, {c.first}, m_dir.path().toStdString(), 6, env);
        EXPECT_EQ(result.status, 6) << c.what << result.output;
        if (!c.then.empty()) {
            EXPECT_TRUE(result.has(std::string("probe: opened ") + (c.opened ? "1" : "0") + "\n")) << c.what << result.output;
        }
        if (c.folder.isEmpty()) {
            EXPECT_TRUE(result.has("probe: design project none\n")) << c.what << result.output;
            continue;
        }
        EXPECT_TRUE(result.has("probe: design folder " + QDir(c.folder).canonicalPath().toStdString() + "\n") ||
                    result.has("probe: design folder " + c.folder.toStdString() + "\n"))
            << c.what << result.output;
        EXPECT_TRUE(result.has(std::string("probe: add nodes timer|count ") + c.count + "\n")) << c.what << result.output;
        EXPECT_TRUE(result.has(std::string("probe: add nodes timer|clock ") + c.clock + "\n")) << c.what << result.output;
    }
}

TEST_F(Analyzer, AFileThatCannotBeOpenedIsReportedAndTheWindowStays)
{
    QFile damaged(QString::fromStdString(path("damaged.lmq")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<?xml version=\"1.0\"?><lumascope version=\"1\"><instance");
    damaged.close();
    for (const std::string& file : {path("missing.lmq"), path("damaged.lmq")}) {
        const RUN result = run_analyzer({file}, 5);
        EXPECT_EQ(result.status, 5) << result.output;
        EXPECT_TRUE(result.has("probe: window KARV_FRAME_WND main=1")) << result.output;
        // The refusal is told once, with its reason.
        EXPECT_TRUE(result.has("probe: message The file " + suite_file_quote(file) + " is not opened: "))
            << result.output;
        EXPECT_FALSE(result.has("Can't open file")) << result.output;
        EXPECT_TRUE(result.has("probe: title Untitled.lmq[*]\n")) << result.output;
    }
}

TEST_F(Analyzer, ASessionOfANewerVersionGetsTheEditorsMessage)
{
    const std::string file = path("newer.lmq");
    {
        WEND_TX_SESSION session(new KARV_SESSION_OBJECT, true);
        ASSERT_TRUE(session.create_session(file.c_str()));
        session.get_instance_at(0)->get_data_instance()->set_version(WEND_DATA_INSTANCE::CURRENT_VERSION + 1);
        ASSERT_TRUE(session.save_session(file.c_str())) << session.get_last_error();
    }
    const RUN result = run_analyzer({file}, 2);
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_TRUE(result.has("probe: modal " + std::string(OKARV_NEWER_VERSION_TEXT).substr(0, 20))) << result.output;
    // The editor's prompt is the one report of the refusal.
    EXPECT_FALSE(result.has("Can't open file")) << result.output;
    EXPECT_TRUE(result.has("probe: title Untitled.lmq[*]\n")) << result.output;
}

TEST_F(Analyzer, TheEditorLibraryComesOnlyFromTheInstallation)
{
    // A copy of the program outside the installation finds no library, not even one in
    // the current folder; the shell reports it and no event loop runs. The copy goes below the
    // build tree (TMPDIR may be mounted noexec), in a folder with no library beside it.
    const QString bin = QString::fromStdString(suite_run_dir()) + QStringLiteral("/outside/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const std::string copy = QFile::encodeName(bin + QStringLiteral("/morvane_lmqw")).toStdString();
    ASSERT_TRUE(QFile::copy(MORVANE_LMQW_PATH, QString::fromStdString(copy)));
    const std::string library_folder =
        QFileInfo(QFile::decodeName(MORVANE_LMQW_PATH)).dir().filePath(QStringLiteral("../lib")).toStdString();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(library_folder + "/pvn_karv.so")));
    const RUN result = run(copy, {}, library_folder, 9);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(result.has("Can't find the library 'pvn_karv.so' of this program")) << result.output;
    EXPECT_FALSE(result.has("probe: window")) << result.output;
}

TEST_F(Analyzer, RunsUnderARealXServer)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        SUITE_SKIP_FOR_MISSING_TOOL() << "no Xvfb";
    }
    write_session(path("x.lmq"));
    const RUN result =
        run(WITH_XVFB, {MORVANE_LMQW_PATH, "x.lmq"}, m_dir.path().toStdString(), 4,
            {{"QT_QPA_PLATFORM", "xcb"}});
    EXPECT_EQ(result.status, 4) << result.output;
    EXPECT_TRUE(result.has("probe: platform xcb\n")) << result.output;
    EXPECT_TRUE(result.has("probe: title x.lmq[*]\n")) << result.output;
    // No design project beside the session.
    EXPECT_TRUE(result.has("probe: design project none\n")) << result.output;
}

// The analyzer starts and quits under a real X server with the sanitizers whether or not Qt's
// GLX integration loads the GL stack, and a leak of the project's own at exit is still reported,
// by function, file and line. With the integration, the GL stack's driver and vendor modules are
// kept loaded to the end (the memory their data points to is theirs, freed by nobody).
TEST_F(Analyzer, StartsAndQuitsUnderXvfbWithTheSanitizersWithOrWithoutTheGlxIntegration)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        SUITE_SKIP_FOR_MISSING_TOOL() << "no Xvfb";
    }
    const bool symbolizer = access("/usr/bin/llvm-symbolizer", X_OK) == 0;
    // A build without the sanitizers has no leak check at exit to find the planted leak.
#if defined(__SANITIZE_ADDRESS__)
    const bool leaks_checked = true;
#else
    const bool leaks_checked = false;
#endif
    write_session(path("x.lmq"));
    struct CASE {
        const char* integration;
        bool leak;
    };
    const CASE cases[] = {{"none", false}, {"xcb_glx", false}, {"none", true}, {"xcb_glx", true}};
    for (const CASE& c : cases) {
        if (c.leak && !leaks_checked) {
            continue;
        }
        SCOPED_TRACE(std::string("QT_XCB_GL_INTEGRATION=") + c.integration + (c.leak ? ", a leak planted" : ""));
        std::map<std::string, std::string> env{{"QT_QPA_PLATFORM", "xcb"}, {"QT_XCB_GL_INTEGRATION", c.integration}};
        const bool glx = std::string(c.integration) != "none";
        if (glx) {
            env["ANALYZER_PROBE_KEEP"] = "/dri/[^/]*_dri\\.so$|/libGLX_[^/]*\\.so";
        }
        if (c.leak) {
            env["ANALYZER_PROBE_LEAK"] = "1";
        }
        const RUN result = run(WITH_XVFB, {MORVANE_LMQW_PATH, "x.lmq"}, m_dir.path().toStdString(), 4, env);
        EXPECT_TRUE(result.has("probe: title x.lmq[*]\n")) << result.output;
        EXPECT_TRUE(result.has(std::string("probe: glx integration ") + (glx ? "loaded" : "none") + "\n")) << result.output;
        if (!c.leak) {
            EXPECT_EQ(result.status, 4) << result.output;
            EXPECT_FALSE(result.has("LeakSanitizer")) << result.output;
            continue;
        }
        EXPECT_NE(result.status, 4) << result.output;
        EXPECT_TRUE(result.has("LeakSanitizer: detected memory leaks")) << result.output;
        EXPECT_TRUE(result.has("48 byte(s) in 1 object(s)")) << result.output;
        if (symbolizer) {
            EXPECT_TRUE(result.has(" in plant_leak")) << result.output;
            EXPECT_TRUE(result.has("analyzer_probe.cpp:")) << result.output;
        }
    }
    if (!symbolizer) {
        SUITE_SKIP_FOR_MISSING_TOOL() << "no llvm-symbolizer (Debian: llvm): a finding's function, file and line not checked";
    }
}

// The README's main job: scripts/run builds (here: finds built) and starts the analyzer on
// the example session. Under Xvfb the window shows the example's instance tab, its Data and
// Setup tabs and the panes, and is grabbed into a PNG in the build folder.
TEST_F(Analyzer, TheRunCommandShowsTheExampleSessionUnderXvfb)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        SUITE_SKIP_FOR_MISSING_TOOL() << "no Xvfb";
    }
    const std::string png = std::string(BUILD_FOLDER) + "/analyzer_demo.png";
    std::remove(png.c_str());
    const RUN result = run(WITH_XVFB, {"/bin/bash", RUN_SCRIPT}, m_dir.path().toStdString(), 5,
                           {{"QT_QPA_PLATFORM", "xcb"}, {"BUILD_DIR", BUILD_FOLDER}, {"ANALYZER_PROBE_GRAB", png}});
    EXPECT_EQ(result.status, 5) << result.output;
    EXPECT_TRUE(result.has("probe: platform xcb\n")) << result.output;
    EXPECT_TRUE(result.has("probe: title demo.lmq[*]\n")) << result.output;
    EXPECT_TRUE(result.has("probe: tabs demo_tap|flow_tap|adv_tap|cpu_tap\n")) << result.output;
    // The example's design project lies beside the session: its names resolve.
    EXPECT_TRUE(result.has("probe: design project open\n")) << result.output;
    EXPECT_TRUE(result.has("probe: tabs Data|Setup\n")) << result.output;
    for (const char* pane : {"KARV_INSTANCE_WIDGET", "KARV_JTAG_WIDGET", "KARV_CONFIG_WIDGET", "KARV_HIERARCHY_WIDGET"}) {
        EXPECT_TRUE(result.has(std::string("probe: pane ") + pane + "\n")) << pane << result.output;
    }
    EXPECT_FALSE(result.has("modal ")) << result.output;
    // Under a real X server's fonts, every choice of every shown list reads whole when opened.
    EXPECT_FALSE(result.has("probe: cut ")) << result.output;
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull()) << result.output;
    EXPECT_TRUE(result.has("probe: grabbed " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
                           " saved\n"))
        << result.output;
    // Not a blank window: frames, tab bars and texts give many colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 8);
}

// The README's picture is made again by scripts/screenshot: under Xvfb of its own the analyzer
// opens the example, the shot plug-in grabs its window into the file named, and the run leaves
// nothing below TMPDIR (the settings, the runtime folder and the display's log included).
TEST_F(Analyzer, TheScreenshotScriptWritesThePictureAndLeavesNothingBehind)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        SUITE_SKIP_FOR_MISSING_TOOL() << "no Xvfb";
    }
    const QString tmp = QString::fromStdString(path("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    const std::string png = path("picture.png");
    const RUN result = run("/bin/bash", {SCREENSHOT_SCRIPT, png}, m_dir.path().toStdString(), 0,
                           {{"BUILD_DIR", BUILD_FOLDER}, {"TMPDIR", tmp.toStdString()}, {"QT_QPA_GENERIC_PLUGINS", ""}});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(result.has("scripts/screenshot: wrote " + png + "\n")) << result.output;
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull()) << result.output;
    EXPECT_GE(image.width(), 800) << result.output;
    EXPECT_GE(image.height(), 500) << result.output;
    const QStringList left = QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST_F(Analyzer, TheRunCommandWithoutADisplaySaysSoInOneLine)
{
    const RUN result = run("/bin/bash", {RUN_SCRIPT}, m_dir.path().toStdString(), 0,
                           {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"BUILD_DIR", BUILD_FOLDER}});
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    EXPECT_TRUE(result.has("xvfb-run -a scripts/run\n")) << result.output;
    EXPECT_FALSE(result.has("probe:")) << result.output;
}
}  // namespace
