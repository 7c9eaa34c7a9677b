// The launcher programs as built, run from an installation tree staged by
// the test, with stand-ins for the tools they start.
#include "../nw_test_support.h"
#include "suite_ci.h"

#include <gtest/gtest.h>
#include "suite_temp.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using nwtest::ChildResult;
using nwtest::EnvChanges;
using nwtest::make_dirs;
using nwtest::run_child;

namespace {

// Copies the built launchers into a staged installation tree, runs each test's launcher as a child
// process and compares its exit status and output with expected text. Some tests let the launcher
// echo its command instead of running it; others let it start the real Java runtime or shell
// scripts that report what they were given. The tree is built once and shared by the tests, so a
// test that renames a tool must put it back. The log of the registration tool is shared too and
// has to be emptied by whoever may have filled it.
const std::string kLauncherDir = NWRAP_LAUNCHER_DIR;
const std::string kJar = NWRAP_TEST_JAR;
const std::string kJre = NWRAP_TEST_JRE;
const std::string kSplashImage = NWRAP_SPLASH_IMAGE;

// These folders are appended straight to root_, so each starts with a slash and ends without one.
// The launchers' positions in the tree must agree with the roots that expand() puts into the
// expected texts.
const char kTrelBin[] = "/morvane/trel_builder/bin";
const char kSdkBin[] = "/ulva2pwk/sdk2/bin";
const char kKitBin[] = "/ulva2pwk/bin";

// name is at once the file name in kLauncherDir, the file name in the tree and the key that
// path_of() looks up.
struct Placement {
  const char* name;
  const char* folder;
};

// A launcher must have a row here before a test can start it: SetUpTestSuite copies just these
// files, and path_of() gives an empty path for other names. The probe sits in kTrelBin because its
// own launcher record names that same folder.
const Placement kPlacements[] = {
    {"core_refresh", kTrelBin},         {"system_sheet", kTrelBin},
    {"system_composer", kTrelBin},      {"composer_script", kTrelBin},
    {"core_sim_setup", kTrelBin},       {"sim_script_writer", kTrelBin},
    {"composer_build", kTrelBin},       {"flash_tool", kSdkBin},
    {"flash_image", kSdkBin},           {"board_package_editor", kSdkBin},
    {"debug_shell", kTrelBin},          {"sample_copier", kSdkBin},
    {"trace_reader", kKitBin},          {"object_query", kSdkBin},
    {"board_package_console", kSdkBin}, {"software_info_writer", kTrelBin},
    {"ide_launcher", kKitBin},          {"ide_launcher_console", kKitBin},
    {"top_sim_script", kKitBin},        {"file_convert", kKitBin},
    {"nwrap_composer_probe", kTrelBin},  // built for the tests only
};

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not expanded again. The searched text must not be empty: an empty match is found at each
// position and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void copy_file(const std::string& from, const std::string& to, mode_t mode) {
  {
    // The inner block closes both files before chmod and before anyone runs the copy. Linux
    // refuses to execute a file that is still open for writing, and buffered bytes would be
    // missing from it.
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
  }
  // The mode is set explicitly because a newly created file gets no execute permission from the
  // stream, and the umask would otherwise have a say.
  chmod(to.c_str(), mode);
}

void write_script(const std::string& path, const std::string& body) {
  // The temporary stream is destroyed at the end of this statement, so the script is complete and
  // closed before chmod makes it executable.
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
}

// Prints its name, every argument in brackets and the variables the
// launchers set, then exits with CODE.
std::string reporting_tool(const std::string& name, int code) {
  // The form ${NAME-unset} without a colon prints "unset" for a missing variable but an empty text
  // for an empty one, so the two can be told apart. The brackets show where an argument with
  // blanks begins and ends: "x y" comes out as [x y] on one line.
  return "echo \"" + name +
         "\"\n"
         "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
         "echo \"MORVANE_ROOTDIR=${MORVANE_ROOTDIR-unset}\"\n"
         "echo \"MORVANE_BINDIR=${MORVANE_BINDIR-unset}\"\n"
         "echo \"TREL_KIT_ULVA2=${TREL_KIT_ULVA2-unset}\"\n"
         "echo \"PATH=$PATH\"\n"
         "exit " +
         std::to_string(code) + "\n";
}

// The fixture keeps its state in static members because the tree is staged once for the whole
// suite. Each test gets a fresh environment from base_env() but the same files on disk.
class Launchers : public ::testing::Test {
 protected:
  static std::string root_;  // the staged tree; the suite root of every launcher

  static void SetUpTestSuite() {
    // A blank in every path: quoting and option splitting must hold.
    // The tree holds programs the launchers run: below suite_run_dir, not TMPDIR.
    std::string name = suite_run_dir() + "/nwrap stage XXXXXX";
    // mkdtemp writes the chosen letters over the six X in place, which is why it gets the string's
    // own writable buffer. If it fails, root_ stays empty and the teardown has nothing to remove.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    char* real = realpath(name.c_str(), nullptr);  // the launchers see their real folder
    // root_ is set before the tree is filled, so the teardown also removes a tree whose staging
    // stopped half way.
    root_ = real;
    std::free(real);

    for (const Placement& p : kPlacements) {
      // Several launchers share a folder. make_dirs ignores folders that already exist, so
      // repeating the call for each row does no harm.
      make_dirs(root_ + p.folder, 0755);
      copy_file(kLauncherDir + "/" + p.name, root_ + p.folder + "/" + p.name, 0755);
    }
    const std::string model_lib = root_ + "/morvane/trel_builder/model/lib";
    make_dirs(model_lib, 0755);
    // Three jars that sort differently by byte value than by letter.
    for (const char* jar : {"wraptest.jar", "Zed.jar", "a.jar"}) copy_file(kJar, model_lib + "/" + jar, 0644);
    // Both splash files hold the same picture. The command tests tell them apart by path, not by
    // content.
    copy_file(kSplashImage, model_lib + "/hollan_splashscreen_2019.png", 0644);
    copy_file(kSplashImage, model_lib + "/hollan_ip_splashscreen_2019.png", 0644);
    make_dirs(root_ + "/ulva2pwk/sdk2/lib", 0755);
    copy_file(kJar, root_ + "/ulva2pwk/sdk2/lib/k1.jar", 0644);
    make_dirs(root_ + "/morvane/model/lib", 0755);
    copy_file(kJar, root_ + "/morvane/model/lib/m1.jar", 0644);

    make_dirs(root_ + "/morvane/bin64", 0755);
    // A link puts the real runtime at the place where the launchers look for it, without copying
    // it. Tests that set no runtime override and let a Java tool start therefore run real Java.
    ASSERT_EQ(symlink(kJre.c_str(), (root_ + "/morvane/bin64/jre64").c_str()), 0);
    write_script(root_ + "/morvane/bin64/tolv", "echo \"tolv [$*]\" >> \"$TOLV_LOG\"\nexit 5\n");
    write_script(root_ + "/morvane/bin64/morvane_py", reporting_tool("morvane_py", 4));
    make_dirs(root_ + "/ulva2pwk/bin/eclipse_ulva2", 0755);
    write_script(root_ + "/ulva2pwk/bin/eclipse_ulva2/eclipse", reporting_tool("eclipse", 6));
    write_script(root_ + "/ulva2pwk/bin/eclipse_ulva2/eclipsec", reporting_tool("eclipsec", 6));
    make_dirs(root_ + "/fakejre/bin", 0755);
    write_script(root_ + "/fakejre/bin/java", reporting_tool("java", 9));
  }

  static void TearDownTestSuite() {
    // remove_all takes the runtime link away, never what it points to.
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  // An unknown name gives an empty path, which run_child cannot start, so a misspelt launcher
  // fails the status check of its test.
  static std::string path_of(const std::string& launcher) {
    for (const Placement& p : kPlacements)
      if (launcher == p.name) return root_ + p.folder + "/" + launcher;
    return "";
  }

  // A clean environment: no overrides, a short PATH, a UTF-8 locale.
  static EnvChanges base_env() {
    EnvChanges env;
    // run_child starts from the environment of the test process, and std::nullopt takes a variable
    // out of it. Without this list, values set on the developer's machine would change the paths
    // and options the tests compare.
    for (const char* n : {"MORVANE_ROOTDIR", "MORVANE_BINDIR", "TREL_KIT_ULVA2", "MORVANE_ROOTDIR_OVERRIDE",
                          "MORVANE_BINDIR_OVERRIDE", "TREL_KIT_ULVA2_OVERRIDE", "VADR_OVERLAY", "VADR_DEV_KIT",
                          "VADR_DEST_ROOT", "NATIVE_WRAP_JRE_DIR_OVERRIDE", "FYRA_EDIT_JVM_ARGS", "LD_LIBRARY_PATH"})
      env[n] = std::nullopt;
    // The launchers put their own folders in front, so expected PATH texts can end in exactly this
    // value.
    env["PATH"] = std::string("/usr/bin:/bin");
    // Java decodes its arguments by the locale; the test with non-ASCII arguments needs UTF-8
    // here.
    env["LC_ALL"] = std::string("C.UTF-8");
    env["TOLV_LOG"] = root_ + "/tolv.log";
    return env;
  }

  // The default argument is evaluated at each call, after root_ has been set, so each launch
  // starts from a new environment. A test that wants changes takes base_env(), edits it and passes
  // it in.
  static ChildResult launch(const std::string& launcher, const std::vector<std::string>& args,
                            EnvChanges env = base_env()) {
    return run_child(path_of(launcher), args, env);
  }

  // Reading also deletes the log, so each call returns what was logged since the last one. A
  // missing file reads as an empty text, which is how a test sees that the tool did not run.
  static std::string tolv_log() {
    std::string log = nwtest::read_file(root_ + "/tolv.log");
    unlink((root_ + "/tolv.log").c_str());
    return log;
  }

  // {R} the design-software root, {K} the kit root, {X} the staged tree.
  static std::string expand(const std::string& text) {
    std::string t = replace_all(text, "{R}", root_ + "/morvane");
    t = replace_all(t, "{K}", root_ + "/ulva2pwk");
    return replace_all(t, "{X}", root_);
  }
};

std::string Launchers::root_;

TEST_F(Launchers, EveryLauncherEchoesItsCompleteCommand) {
  const std::string java = "\"{R}/bin64/jre64/bin/java\"";
  const std::string heap = " -Xmx1500M -XX:+UseSerialGC";
  // Jars are expected in byte order: "Z" is 5A, "a" is 61 and "w" is 77, hence Zed, a, wraptest.
  // Sorting by letter would put Zed.jar last.
  const std::string model_cp =
      " -cp \"{R}/trel_builder/model/lib/Zed.jar:{R}/trel_builder/model/lib/a.jar:"
      "{R}/trel_builder/model/lib/wraptest.jar\"";
  const std::string kit_cp = " -cp \"{K}/sdk2/lib/k1.jar\"";
  const std::string board_cp = " -cp \"{R}/model/lib/m1.jar:{K}/sdk2/lib/k1.jar\"";
  // The two launcher options in the call below must be gone from the command, leaving the user's
  // own arguments in order. The blank at the end belongs to the echoed format.
  const std::string user = " \"u 1\" \"v\" ";
  // The double slash after {R} is part of the text the launcher passes on. The comparison is by
  // characters, so an equivalent path with one slash would fail.
  const std::string ide_args =
      " \"-pluginCustomization\" \"{K}/bin/eclipse_ulva2/plugin_customization.ini\""
      " \"-vm\" \"{R}//bin64/jre64/bin/java\"";
  // The path is expected unresolved. From {K}/bin the two steps up lead to the staged root, so it
  // names the same script as {R}/bin64/morvane_py.
  const std::string py = "\"{K}/bin/../../morvane/bin64/morvane_py\"";
  struct Case {
    const char* launcher;
    std::string command;
  };
  const Case cases[] = {
      {"core_refresh", java + heap + model_cp + " \"com.korwen.ipcore.refresh.CoreRefreshTool\"" + user},
      {"system_sheet", java + heap + model_cp + " \"com.korwen.report.sheet.SystemSheetReport\"" + user},
      {"system_composer", java + heap + " -splash:\"{R}/trel_builder/model/lib/hollan_splashscreen_2019.png\"" +
                              model_cp + " \"com.korwen.compose.ComposerApp\"" + user},
      {"composer_script", java + heap + model_cp + " \"com.korwen.compose.script.ComposerScript\"" + user},
      {"core_sim_setup", java + heap + model_cp + " \"com.korwen.model.simsetup.CoreSimSetup\"" + user},
      {"sim_script_writer", java + model_cp + " \"com.korwen.model.simscripts.SimScriptWriter\"" + user},
      {"composer_build", java + heap + model_cp + " \"com.korwen.compose.build.ComposerBuild\"" + user},
      {"flash_tool", java + kit_cp + " \"com.korwen.fwkit.flash.gui.FlashToolApp\"" + user},
      {"flash_image", java + kit_cp + " \"com.korwen.fwkit.flash.cli.FlashImageCommand\"" + user},
      {"board_package_editor", java + board_cp + " \"com.korwen.fwkit.board.editor.BoardPackageEditorApp\"" + user},
      {"debug_shell", java + model_cp + " \"com.korwen.vestibule.cli.DebugShell\"" + user},
      {"sample_copier", java + kit_cp + " \"com.korwen.fwkit.samples.SampleCopier\"" + user},
      {"trace_reader", java + kit_cp + " \"com.korwen.ulva2.tracing.TraceMain\"" + user},
      {"object_query", java + kit_cp + " \"com.korwen.util.objfile.ObjectFileQuery\"" + user},
      {"board_package_console",
       java + board_cp + " \"com.korwen.fwkit.board.script.BoardPackageScriptConsole\"" + user},
      {"software_info_writer", java + model_cp + " \"com.korwen.tools.formats.SoftwareInfoWriter\"" + user},
      {"ide_launcher", "\"{K}/bin/eclipse_ulva2/eclipse\"" + ide_args + user},
      {"ide_launcher_console", "\"{K}/bin/eclipse_ulva2/eclipsec\"" + ide_args + user},
      {"top_sim_script", py + " \"{K}/bin/zop-create-top-sim-files/zop_create_top_sim_script.py\"" + user},
      {"file_convert", py + " \"{K}/bin/zop-file-convert-files/zop_file_convert.py\"" + user},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    // The launcher options may stand anywhere among the user's arguments.
    const ChildResult r = launch(c.launcher, {"--wrapper-disable-exec", "u 1", "--wrapper-verbose", "v"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole output is compared, so an extra option, a missing one or a changed order fails,
    // not just a wrong main class.
    EXPECT_EQ(r.out, expand(c.command) + "\n");
    EXPECT_EQ(r.err, "");
  }
  // Drops whatever the registration tool logged during these launches, so that later tests that
  // compare the exact log start with an empty one.
  tolv_log();
}

// The option counts as the last argument, and is then taken out of the command; in front of "a" it
// is passed on and image 0 stays. Index 3 gives the second image and 2 the first, while 7 and a
// number too large for an integer give none. An empty number acts as 0 and "1x" as 1. With --help
// there is no splash, yet a trailing --splash=1 is still removed.
TEST_F(Launchers, SystemComposerSplashIndex) {
  const std::string splash0 = " -splash:\"{R}/trel_builder/model/lib/hollan_splashscreen_2019.png\"";
  const std::string splash1 = " -splash:\"{R}/trel_builder/model/lib/hollan_ip_splashscreen_2019.png\"";
  struct Case {
    std::vector<std::string> args;
    std::string splash;
    std::string java_args;
  };
  const Case cases[] = {
      {{}, splash0, ""},
      {{"a", "--splash=1"}, splash1, " \"a\""},
      {{"--splash=3"}, splash1, ""},
      {{"--splash=2"}, splash0, ""},
      {{"a", "--splash=7"}, "", " \"a\""},
      {{"--splash="}, splash0, ""},
      {{"--splash=1x"}, splash1, ""},
      {{"--splash=99999999999999999999999"}, "", ""},
      {{"--splash=1", "a"}, splash0, " \"--splash=1\" \"a\""},
      {{"--help"}, "", " \"--help\""},
      {{"--help", "--splash=1"}, "", " \"--help\""},
  };
  for (const Case& c : cases) {
    // The launcher options go in front so that the last argument of the case stays last, where
    // --splash is recognised.
    std::vector<std::string> args{"--wrapper-disable-exec", "--wrapper-verbose"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front() + " .. " + c.args.back());
    const ChildResult r = launch("system_composer", args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string out = r.out;
    // The text runs on to " -cp " so that a case with an empty splash also proves that no splash
    // option stands between the heap options and the class path.
    const std::string expected_opts = " -Xmx1500M -XX:+UseSerialGC" + c.splash + " -cp ";
    EXPECT_NE(out.find(expand(expected_opts)), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.find("\"com.korwen.compose.ComposerApp\"")),
              "\"com.korwen.compose.ComposerApp\"" + c.java_args + " \n");
  }
}

// In family B, --pro selects the third image, s2.png, and stays among the arguments; a trailing
// --splash=1 is removed but does not win over it, and --help still suppresses the splash.
// FYRA_EDIT_JVM_ARGS is split at blanks and placed before the launcher's own options: "-Da=1
// -Db=2" comes ahead of -Xmx1g. The last row shows that system_composer ignores both.
TEST_F(Launchers, ComposerRulesActOnlyInFamilyB) {
  struct Case {
    const char* launcher;
    std::vector<std::string> args;
    const char* fyra;
    std::string options;    // between the java executable and the main class
    std::string java_args;  // after the main class
  };
  const std::string heap = " -Xmx1500M -XX:+UseSerialGC";
  const std::string model_cp =
      " -cp \"{R}/trel_builder/model/lib/Zed.jar:{R}/trel_builder/model/lib/a.jar:"
      "{R}/trel_builder/model/lib/wraptest.jar\"";
  // The probe lists no jar folders, so its expected options have no -cp part.
  const Case cases[] = {
      {"nwrap_composer_probe", {}, "", " -Xmx1g -splash:s0.png", ""},
      {"nwrap_composer_probe", {}, "-Da=1 -Db=2", " -Da=1 -Db=2 -Xmx1g -splash:s0.png", ""},
      {"nwrap_composer_probe", {"x", "--pro"}, "", " -Xmx1g -splash:s2.png", " \"x\" \"--pro\""},
      {"nwrap_composer_probe", {"--pro", "--splash=1"}, "", " -Xmx1g -splash:s2.png", " \"--pro\""},
      {"nwrap_composer_probe", {"--pro", "--help"}, "", " -Xmx1g", " \"--pro\" \"--help\""},
      // Family A has the same main class but neither rule.
      {"system_composer",
       {"--pro"},
       "-Da=1",
       heap + " -splash:\"{R}/trel_builder/model/lib/hollan_splashscreen_2019.png\"" + model_cp,
       " \"--pro\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.launcher) + " " + c.fyra);
    std::vector<std::string> args{"--wrapper-disable-exec", "--wrapper-verbose"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EnvChanges env = base_env();
    // The variable is set in each case, also to an empty text, which must add no option and no
    // stray blank.
    env["FYRA_EDIT_JVM_ARGS"] = std::string(c.fyra);
    const ChildResult r = launch(c.launcher, args, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expand("\"{R}/bin64/jre64/bin/java\"" + c.options + " \"com.korwen.compose.ComposerApp\"" +
                            c.java_args + " \n"));
  }
}

TEST_F(Launchers, JavaToolsGetTheirEnvironmentAndExitCode) {
  struct Case {
    const char* launcher;
    const char* rootdir;
    const char* bindir;
    const char* kit;
    const char* path_front;
  };
  // The launchers differ in what they export: sample_copier sets none of the three variables and
  // leaves PATH alone, while flash_tool sets them all and adds two folders. "unset" is the word
  // the reporting script prints for a missing variable.
  const Case cases[] = {
      {"core_refresh", "{R}", "{R}/bin64", "unset", "{R}/bin64:"},
      {"flash_tool", "{R}", "{R}/bin64", "{K}", "{R}/bin64:{R}/trel_builder/model/lib:"},
      {"board_package_editor", "{R}", "unset", "{K}", ""},
      {"sample_copier", "unset", "unset", "unset", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    EnvChanges env = base_env();
    env["NATIVE_WRAP_JRE_DIR_OVERRIDE"] = root_ + "/fakejre";
    const ChildResult r = launch(c.launcher, {"x y"}, env);
    EXPECT_EQ(r.status, 9) << r.err;
    const std::string expected = expand(std::string("MORVANE_ROOTDIR=") + c.rootdir + "\nMORVANE_BINDIR=" + c.bindir +
                                        "\nTREL_KIT_ULVA2=" + c.kit + "\nPATH=" + c.path_front + "/usr/bin:/bin\n");
    // The search starts at the last argument, skipping the Java options and main class before it.
    // It also shows that "x y" arrived as one argument and that nothing was added behind it.
    EXPECT_NE(r.out.find("[x y]\n" + expected), std::string::npos) << r.out;
  }
}

TEST_F(Launchers, JavaToolRunsAsChildAndInProcess) {
  // The Java side prints arguments as UTF-16 units in hex. "a b" is 61 20 62; the bytes c3 a9 are
  // U+00E9, printed as e9; the bytes f0 9f 98 80 are U+1F600, which takes the surrogate pair d83d
  // de00.
  const std::string args_seen = "argc 2\narg 61 20 62\narg e9 d83d de00\n";
  {
    const ChildResult r = launch("core_refresh", {"a b", "\xc3\xa9\xf0\x9f\x98\x80"});
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match just at the start of the text, so this checks a prefix
    // without searching the rest.
    EXPECT_EQ(r.out.rfind("started-by java\n" + args_seen, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("jvm-arg -Xmx1500M\njvm-arg -XX:+UseSerialGC\n"), std::string::npos) << r.out;
  }
  {
    // The option stands between the two arguments, and the count must still be 2: it selects the
    // mode and is not handed to the Java program.
    const ChildResult r = launch("core_refresh", {"a b", "--wrapper-load-jvm-in-process", "\xc3\xa9\xf0\x9f\x98\x80"},
                                 nwtest::with_vm_env(base_env()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("started-by jni\n" + args_seen, 0), 0u) << r.out;
  }
  {
    // debug_shell needs no option to stay in its own process.
    const ChildResult r =
        launch("debug_shell", {"a b", "\xc3\xa9\xf0\x9f\x98\x80"}, nwtest::with_vm_env(base_env()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("started-by jni\n" + args_seen, 0), 0u) << r.out;
  }
  {
    // Here the main class cannot be found in the staged jars, so the launcher must report it by
    // its JNI name, with slashes, and end with 255.
    const ChildResult r =
        launch("system_sheet", {"--wrapper-load-jvm-in-process"}, nwtest::with_vm_env(base_env()));
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.out.find("JavaCommandLine: JNI Class Not Found Error: com/korwen/report/sheet/SystemSheetReport\n"),
              std::string::npos)
        << r.out;
  }
}

// A private X server for the splash screen; stopped again by its process id. Xvfb picks a
// free display itself and writes its number to a pipe once it accepts connections, so no
// number is guessed (servers of a host the test cannot see still hold theirs).
class XServer {
 public:
  // Each failing step leaves ready_ false, and the caller then skips its test. The constructor
  // blocks until the server has written its number or has closed the pipe.
  XServer() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>(fd.c_str()),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server gets the writing end under its own descriptor number, as named in its arguments,
    // and has no use for the reading end.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // After a failed spawn the value of pid_ is not to be relied on, so it is put back to 0, which
    // the rest of the class takes as "no server".
    if (posix_spawn(&pid_, "/usr/bin/Xvfb", &actions, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its copy of the writing end before reading. Otherwise a server that
    // dies early would not produce an end of file and the loop below would wait forever.
    close(fds[1]);
    // The number comes when the server is ready; end of file when it could not start.
    std::string number;
    char c;
    while (pid_ && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // An empty number means the server ended without opening a display. Testing for it here also
    // keeps std::stoi, which throws on empty text, from being called. A line "57" makes display()
    // return ":57".
    ready_ = pid_ && !number.empty();
    if (ready_) display_ = std::stoi(number);
  }
  ~XServer() {
    // The check matters because kill with process id 0 signals the caller's whole process group,
    // the test included. A server that started but gave no number is stopped here too, and waitpid
    // collects it so no zombie remains.
    if (pid_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }
  std::string display() const { return ":" + std::to_string(display_); }

 private:
  pid_t pid_ = 0;
  int display_ = 0;
  bool ready_ = false;
};

TEST_F(Launchers, SplashScreenShowsInBothModes) {
  XServer x;
  if (!x.ready()) SUITE_SKIP_FOR_MISSING_TOOL() << "no X server for the splash screen";
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  // The first line tells whether Java saw a splash screen, the second who started it. The row with
  // index 7 runs on the same display and expects none, so "splash shown" depends on the option and
  // not merely on having a display.
  const Case cases[] = {
      {{}, "splash shown\nstarted-by java\n"},
      {{"--wrapper-load-jvm-in-process"}, "splash shown\nstarted-by jni\n"},
      {{"--wrapper-load-jvm-in-process", "--splash=1"}, "splash shown\nstarted-by jni\n"},
      {{"--wrapper-load-jvm-in-process", "--splash=7"}, "splash none\nstarted-by jni\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "child" : c.args.back());
    EnvChanges env = nwtest::with_vm_env(base_env());
    env["DISPLAY"] = x.display();
    const ChildResult r = launch("system_composer", c.args, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(c.expected, 0), 0u) << r.out;
  }
}

TEST_F(Launchers, ScriptLaunchersStartTheInterpreter) {
  struct Case {
    const char* launcher;
    const char* script;
  };
  const Case cases[] = {
      {"file_convert", "{K}/bin/zop-file-convert-files/zop_file_convert.py"},
      {"top_sim_script", "{K}/bin/zop-create-top-sim-files/zop_create_top_sim_script.py"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher);
    const ChildResult r = launch(c.launcher, {"a", "b c"});
    EXPECT_EQ(r.status, 4) << r.err;
    // No variables exported, PATH untouched, no registration run.
    EXPECT_EQ(r.out, expand(std::string("morvane_py\n[") + c.script +
                            "]\n[a]\n[b c]\nMORVANE_ROOTDIR=unset\nMORVANE_BINDIR=unset\nTREL_KIT_ULVA2=unset\n"
                            "PATH=/usr/bin:/bin\n"));
    EXPECT_EQ(tolv_log(), "");
  }
}

TEST_F(Launchers, IdeLauncherRegistersTwiceThenStartsTheIde) {
  // The order of the folders in PATH is part of the expectation; the caller's own PATH follows at
  // the end.
  const std::string ide_env =
      "MORVANE_ROOTDIR={R}\nMORVANE_BINDIR={R}/bin64\nTREL_KIT_ULVA2={K}\n"
      "PATH={R}/bin64:{K}/bin/cygpath:{R}/trel_builder/model/lib:{R}/bin32:/usr/bin:/bin\n";
  const ChildResult r = launch("ide_launcher_console", {"-data", "w s"});
  EXPECT_EQ(r.status, 6) << r.err;
  EXPECT_EQ(r.out, expand("eclipsec\n[-pluginCustomization]\n[{K}/bin/eclipse_ulva2/plugin_customization.ini]\n"
                          "[-vm]\n[{R}//bin64/jre64/bin/java]\n[-data]\n[w s]\n" +
                          ide_env));
  EXPECT_EQ(tolv_log(), "tolv []\ntolv [--jtag]\n");

  // Without the registration tool the IDE still starts.
  const std::string tolv = root_ + "/morvane/bin64/tolv";
  // The tool is moved away for one launch and moved back before the results are checked, since the
  // tests share the tree.
  ASSERT_EQ(rename(tolv.c_str(), (tolv + ".off").c_str()), 0);
  const ChildResult without = launch("ide_launcher", {});
  ASSERT_EQ(rename((tolv + ".off").c_str(), tolv.c_str()), 0);
  EXPECT_EQ(without.status, 6) << without.err;
  // Eight characters include the line break, so the name "eclipsec" of the console variant would
  // not pass.
  EXPECT_EQ(without.out.substr(0, 8), "eclipse\n");
  EXPECT_EQ(tolv_log(), "");

  // An IDE that cannot start: registration still ran twice, and the launch fails.
  const std::string ide = root_ + "/ulva2pwk/bin/eclipse_ulva2/eclipsec";
  ASSERT_EQ(rename(ide.c_str(), (ide + ".off").c_str()), 0);
  const ChildResult failed = launch("ide_launcher_console", {"x"});
  ASSERT_EQ(rename((ide + ".off").c_str(), ide.c_str()), 0);
  EXPECT_EQ(failed.status, 255);
  // Just the start of the message is compared: the quoted command goes on with the IDE's arguments
  // after this point.
  EXPECT_NE(failed.err.find(expand("Error - failed to launch '\"{K}/bin/eclipse_ulva2/eclipsec\"")), std::string::npos)
      << failed.err;
  EXPECT_EQ(tolv_log(), "tolv []\ntolv [--jtag]\n");
}

}  // namespace
