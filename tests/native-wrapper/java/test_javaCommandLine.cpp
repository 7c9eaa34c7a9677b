/*
 * Checks how launcher arguments become a Java command and what happens when that command runs. The
 * first groups work inside the test process: they build a command object, or call its static text
 * helpers, and compare option text, class path, command text and argument vector without starting
 * Java. The JavaRun tests start the probe program with the test jar and judge its exit status and
 * output, with Java either as a separate program or loaded into the probe through JNI. Tests that
 * need another runtime folder call run_child themselves, because probe() always sets kJre.
 */
#include "javaCommandLine.h"

#include "envUtils.h"
#include "../nw_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

using nwtest::ChildResult;
using nwtest::EnvChanges;
using nwtest::run_child;
using nwtest::TempDir;

namespace {

const std::string kJar = NWRAP_TEST_JAR;
const std::string kProbe = NWRAP_JAVA_PROBE;
// The tests expect bin/java and lib/server/libjvm.so below this folder.
const std::string kJre = NWRAP_TEST_JRE;

// The arguments exclude a program name, just as the probe skips its own. The pointer array dies on
// return and the strings soon after, so the command must copy what it keeps. The caller owns the
// result and wraps it in a unique_ptr.
JavaCommandLine* make(const std::vector<std::string>& args, const std::string& main_class = "p.Main") {
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return new JavaCommandLine(main_class, static_cast<int>(argv.size()), argv.data());
}

}  // namespace

// A size replaces an existing -Xmx or -Xms token where it stands and is appended when there is
// none: "-Xmx1500M" with an initial size of 512m and a maximum of 1g becomes "-Xmx1g -Xms512m". A
// size option with an empty value changes nothing.
TEST(JavaCommandLineOptions, HeapSizesReplaceTheirTokenInPlace) {
  struct Case {
    const char* options;
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {"", {"--jvm-max-heap-size=250m"}, "-Xmx250m"},
      {"-Xmx500m", {"--jvm-max-heap-size=250m"}, "-Xmx250m"},
      {"-XX:+UseSerialGC -Xmx1500M -Dx=y", {"--jvm-max-heap-size=2g"}, "-XX:+UseSerialGC -Xmx2g -Dx=y"},
      {"-Xmx1500M", {"--jvm-init-heap-size="}, "-Xmx1500M"},
      {"-Xmx1500M", {"--jvm-init-heap-size=512m", "--jvm-max-heap-size=1g"}, "-Xmx1g -Xms512m"},
      {"-Xms1m -Xmx2m", {"--jvm-init-heap-size=3m"}, "-Xms3m -Xmx2m"},
      // Only a whole token counts: the value of another option stays intact.
      {"-Dx=-Xmx1m -Xmx5m", {"--jvm-max-heap-size=2g"}, "-Dx=-Xmx1m -Xmx2g"},
      {"-Dx=-Xmx1m", {"--jvm-max-heap-size=2g"}, "-Dx=-Xmx1m -Xmx2g"},
      // The last of several values wins.
      {"", {"--jvm-max-heap-size=1g", "--jvm-max-heap-size=3g"}, "-Xmx3g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::unique_ptr<JavaCommandLine> cmd(make(c.args));
    // The constructor sees the size arguments before this option text is set, so the command has
    // to remember them and merge them later.
    cmd->set_jvm_options(c.options);
    const std::string first = cmd->build_command_string();
    EXPECT_EQ(cmd->get_jvm_options(), c.expected);
    // Building again applies the same sizes again and changes nothing.
    EXPECT_EQ(cmd->build_command_string(), first);
    EXPECT_EQ(cmd->get_jvm_options(), c.expected);
    // The size options are consumed and must not show up among the arguments for the main class.
    EXPECT_EQ(cmd->get_num_of_args(), 0);
  }
}

TEST(JavaCommandLineOptions, LauncherOptionsNeverReachJava) {
  // Each row gives one argument and what is left of it: arguments passed on to Java, jars on the
  // class path and the in-process switch.
  struct Case {
    const char* arg;
    int java_args;
    int jars;
    bool in_process;
  };
  // A jar option is swallowed even when it adds nothing, as with ".zip", ".JAR" or no value; the
  // ending must be lower-case ".jar". The in-process switch must match exactly, so the form with
  // "=1" is an ordinary argument and goes to Java.
  const Case cases[] = {
      {"--wrapper-add-jar=/lib/a.jar", 0, 1, false},
      {"--wrapper-add-jar=/lib/a.zip", 0, 0, false},
      {"--wrapper-add-jar=/lib/a.JAR", 0, 0, false},
      {"--wrapper-add-jar", 0, 0, false},
      {"--wrapper-add-jar=", 0, 0, false},
      {"--wrapper-add-jars=/x/b.jar", 0, 1, false},
      {"--wrapper-load-jvm-in-process", 0, 0, true},
      {"--re-exec-jni-with-env", 0, 0, false},
      {"--jvm-max-heap-size=1g", 0, 0, false},
      {"--wrapper-verbose", 0, 0, false},
      {"--wrapper-disable-exec", 0, 0, false},
      {"--wrapper-load-jvm-in-process=1", 1, 0, false},
      {"plain", 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    std::unique_ptr<JavaCommandLine> cmd(make({c.arg}));
    EXPECT_EQ(cmd->get_num_of_args(), c.java_args);
    EXPECT_EQ(cmd->get_num_of_classpath_jars(), c.jars);
    EXPECT_EQ(cmd->get_in_process(), c.in_process);
  }
}

TEST(JavaCommandLineClassPath, SortsByByteValueWithoutTrailingSeparator) {
  std::unique_ptr<JavaCommandLine> cmd(make({}));
  cmd->add_jar_path("/l", "b.jar");
  cmd->add_jar_path("/l", "A.jar");
  cmd->add_jar_path("/l", "a.jar");
  // The order of adding (b, A, a) does not matter: 'A' is 0x41 and 'a' is 0x61, so upper case
  // comes first.
  EXPECT_EQ(cmd->build_classpath(), "/l/A.jar:/l/a.jar:/l/b.jar");
  // In the command text each quoted item is followed by a blank, the last one too, so the text
  // ends with a blank.
  EXPECT_EQ(cmd->build_command_string(), "\"java\" -cp \"/l/A.jar:/l/a.jar:/l/b.jar\" \"p.Main\" ");
}

TEST(JavaCommandLineClassPath, KeepsThirtyFiveJarsInByteOrder) {
  std::vector<std::string> names;
  // Even numbers get 'J' and odd ones 'j', so byte order must put all 18 upper-case names before
  // the 17 lower-case ones instead of following the numbers.
  for (int i = 0; i < 35; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%02d.jar", i % 2 ? 'j' : 'J', i);
    names.push_back(name);
  }
  std::vector<std::string> shuffled = names;
  // The fixed seed keeps the order of adding the same from run to run, so a failure can be
  // repeated.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::unique_ptr<JavaCommandLine> cmd(make({}));
  for (size_t i = 0; i < shuffled.size(); ++i) {
    // Both ways of adding a jar grow the same list.
    if (i % 2)
      cmd->add_jar_path("/d", shuffled[i]);
    else
      cmd->add_jar_arg("/d/" + shuffled[i]);
  }
  ASSERT_EQ(cmd->get_num_of_classpath_jars(), 35);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
  });
  std::string expected;
  // The separator goes in front of each entry but the first, which leaves none at the end.
  for (const auto& n : names) expected += (expected.empty() ? "" : ":") + std::string("/d/") + n;
  EXPECT_EQ(cmd->build_classpath(), expected);
  // Each entry such as "/d/J00.jar" has 10 characters, so two entries and their colon make 21.
  EXPECT_EQ(cmd->build_classpath().substr(0, 21), "/d/J00.jar:/d/J02.jar");  // upper case sorts first
}

TEST(JavaCommandLineClassPath, JarFolderAddsOnlyJarFiles) {
  const TempDir tmp;
  const std::string& dir = tmp.path();
  // The files hold no real archive, as only names count here. A file called just ".jar" qualifies
  // and sorts first, since '.' is below the letters, while "c.JAR" and "x.jar.bak" are left out.
  for (const char* n : {"b.jar", "a.jar", "c.JAR", "notes.txt", "x.jar.bak", ".jar"}) tmp.write(n, "x");
  std::unique_ptr<JavaCommandLine> cmd(make({}));
  cmd->add_jar_dir(dir);
  // A folder that does not exist adds nothing and is no error.
  cmd->add_jar_dir(dir + "/missing");
  EXPECT_EQ(cmd->build_classpath(), dir + "/.jar:" + dir + "/a.jar:" + dir + "/b.jar");
}

// The same command is read in two forms. The text keeps the quotes around the splash path; the
// vector drops them and holds each argument as one exact string. In both, the 2g argument has
// replaced the added -Xmx1500M.
TEST(JavaCommandLineCommand, TextAndArgumentVector) {
  std::unique_ptr<JavaCommandLine> cmd(make({"a b", "--jvm-max-heap-size=2g", "c\"d"}));
  cmd->set_java_exe("/jre/bin/java");
  cmd->add_jvm_option("-Xmx1500M");
  cmd->add_jvm_option("-splash:\"/my dir/s.png\"");
  cmd->add_jar_path("/l", "z.jar");
  EXPECT_EQ(cmd->build_command_string(),
            "\"/jre/bin/java\" -Xmx2g -splash:\"/my dir/s.png\" -cp \"/l/z.jar\" \"p.Main\" \"a b\" \"c\"d\" ");
  const std::vector<std::string> expected{
      "/jre/bin/java", "-Xmx2g", "-splash:/my dir/s.png", "-cp", "/l/z.jar", "p.Main", "a b", "c\"d"};
  EXPECT_EQ(cmd->build_arg_vector(), expected);

  // With no executable set the name is plain "java", and with no jars the -cp option is left out
  // altogether.
  std::unique_ptr<JavaCommandLine> bare(make({}));
  EXPECT_EQ(bare->build_command_string(), "\"java\" \"p.Main\" ");
  EXPECT_EQ(bare->build_arg_vector(), (std::vector<std::string>{"java", "p.Main"}));
}

// Quotes only group and are removed, even in the middle of a token. Runs of blanks give no empty
// tokens, whereas a bare pair of quotes gives one.
TEST(JavaCommandLineCommand, OptionTextSplitsAtBlanksOutsideQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"-a  -b ", {"-a", "-b"}},
      {"-splash:\"/a b/c.png\" -Xms1m", {"-splash:/a b/c.png", "-Xms1m"}},
      {"-Dx=\"\"", {"-Dx="}},
      {"\"\"", {""}},
      {"-Dx=\"a b", {"-Dx=a b"}},  // an unclosed quote runs to the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(JavaCommandLine::split_jvm_options(c.text), c.tokens);
  }
}

TEST(JavaCommandLineCommand, Utf8ToUtf16) {
  struct Case {
    std::string bytes;
    std::u16string units;
  };
  // Each byte that is not part of a valid sequence turns into its own U+FFFD, so the cut-short
  // two-byte text gives two of them. The literal for "a\xff" is split because a following 'b'
  // would be read as another hex digit of the escape.
  const Case cases[] = {
      {"ab", u"ab"},
      {"\xc3\xa9", u"\u00e9"},
      {"\xe2\x82\xac", u"\u20ac"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      {"a\xff"
       "b",
       u"a\ufffdb"},
      {"\xc0\xaf", u"\ufffd\ufffd"},                      // overlong
      {"\xe2\x82", u"\ufffd\ufffd"},                      // cut short
      {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},            // encoded surrogate
      {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(JavaCommandLine::utf8_to_utf16(c.bytes), c.units);
  }
}

// Real runs of the test jar through a small program that uses the class the
// way a launcher does.
class JavaRun : public ::testing::Test {
 protected:
  // args must not be empty: its first entry is the main class and the rest are meant for main.
  // Launcher options go in between, so {"wraptest.Exit", "3"} becomes the class, the jar option,
  // the in-process switch if wanted, then "3".
  static ChildResult probe(const std::vector<std::string>& args, bool in_process, EnvChanges env = {}) {
    env["NATIVE_WRAP_JRE_DIR_OVERRIDE"] = kJre;
    env["LC_ALL"] = std::string("C.UTF-8");
    // emplace keeps a value given by the caller and otherwise adds a removal, so that options set
    // in the surrounding environment do not get into the run.
    env.emplace("PROBE_JVM_OPTIONS", std::nullopt);
    std::vector<std::string> all{args.front(), "--wrapper-add-jar=" + kJar};
    if (in_process) all.push_back("--wrapper-load-jvm-in-process");
    all.insert(all.end(), args.begin() + 1, args.end());
    // Only in-process runs have the VM inside the probe, so only they get the extra environment.
    return run_child(kProbe, all, in_process ? nwtest::with_vm_env(env) : env);
  }
};

// Echo prints each argument as UTF-16 units in hex, which makes damage visible whatever the
// console encoding: the emoji arrives as the pair d83d de00, and the empty argument as "arg" with
// nothing after it.
TEST_F(JavaRun, ArgumentsArriveIntactInBothModes) {
  for (bool in_process : {false, true}) {
    SCOPED_TRACE(in_process ? "in process" : "child");
    const ChildResult r = probe({"wraptest.Echo", "a b", "\xc3\xa9\xf0\x9f\x98\x80", "q\"uote", ""}, in_process);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expected = std::string("started-by ") + (in_process ? "jni" : "java") +
                                 "\nargc 4\narg 61 20 62\narg e9 d83d de00\narg 71 22 75 6f 74 65\narg\n";
    // Only the start is compared because more lines follow, among them the class path checked
    // next.
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
    EXPECT_NE(r.out.find("cp " + kJar + "\n"), std::string::npos) << r.out;
  }
}

TEST_F(JavaRun, InvalidBytesBecomeReplacementCharactersInProcess) {
  // 0xff can occur nowhere in UTF-8, so this run shows the conversion tested in Utf8ToUtf16 at
  // work on a real argument.
  const ChildResult r = probe({"wraptest.Echo", "a\xff"}, true);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("arg 61 fffd\n"), std::string::npos) << r.out;
}

TEST_F(JavaRun, InProcessOutcomes) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // expected in standard output
  };
  // The empty text in the Throws row is found in any output, so that row tests the status alone;
  // the stack trace goes to standard error and is checked after the loop. The Missing row shows
  // the class name with slashes, the form JNI uses.
  const Case cases[] = {
      {{"wraptest.NoArgs"}, 0, "no-arg main ran\n"},
      {{"wraptest.Missing", "x"}, 255, "JavaCommandLine: JNI Class Not Found Error: wraptest/Missing\n"},
      {{"wraptest.NoMain"}, 255, "JavaCommandLine: JNI Incorrect Method ID: main\n"},
      {{"wraptest.Exit", "3"}, 3, "exiting with 3\n"},
      {{"wraptest.Throws"}, 1, ""},
      // The VM is destroyed only after the thread main left running.
      {{"wraptest.Worker"}, 0, "main done\nworker done\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ChildResult r = probe(c.args, true);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  }
  const ChildResult thrown = probe({"wraptest.Throws"}, true);
  EXPECT_NE(thrown.err.find("java.lang.IllegalStateException: thrown from main"), std::string::npos) << thrown.err;
}

// In child mode the status is the one java itself ends with, so a missing class gives 1 here but
// 255 in process.
TEST_F(JavaRun, ChildExitCodesComeFromJava) {
  EXPECT_EQ(probe({"wraptest.Exit", "3"}, false).status, 3);
  EXPECT_EQ(probe({"wraptest.Throws"}, false).status, 1);
  const ChildResult missing = probe({"wraptest.Missing"}, false);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("wraptest.Missing"), std::string::npos) << missing.err;
}

TEST_F(JavaRun, DisabledExecEchoesAndStartsNothing) {
  for (bool in_process : {false, true}) {
    SCOPED_TRACE(in_process ? "in process" : "child");
    // The launcher options stand after "3" and are still recognised and kept out of the echoed
    // command. Status 0 instead of 3 shows that Exit did not run.
    const ChildResult r = probe({"wraptest.Exit", "3", "--wrapper-disable-exec", "--wrapper-verbose"}, in_process);
    EXPECT_EQ(r.status, 0);
    // Both modes echo the same text, so the in-process switch leaves no mark on it.
    EXPECT_EQ(r.out, "\"" + kJre + "/bin/java\" -cp \"" + kJar + "\" \"wraptest.Exit\" \"3\" \n");
  }
}

TEST_F(JavaRun, VmOptionsAndSplashInProcess) {
  // A runtime folder without the splash library: the VM still starts, and a
  // splash image below a folder with blanks leaves no stray VM option.
  const TempDir tmp;
  const std::string& jre = tmp.path();
  tmp.mkdirs("lib/server");
  // The VM library is the only thing linked into this folder, which is what makes loading the
  // splash library fail.
  ASSERT_EQ(symlink((kJre + "/lib/server/libjvm.so").c_str(), (jre + "/lib/server/libjvm.so").c_str()), 0);
  const std::string image = jre + "/my splash/s.png";
  EnvChanges env{{"PROBE_JVM_OPTIONS", "-Xmx64m -splash:\"" + image + "\" -Xms16m"}};
  // This is why probe() is not used here: it would put kJre back in this variable.
  env["NATIVE_WRAP_JRE_DIR_OVERRIDE"] = jre;
  env["LC_ALL"] = std::string("C.UTF-8");
  const ChildResult r =
      run_child(kProbe, {"wraptest.Echo", "--wrapper-add-jar=" + kJar, "--wrapper-load-jvm-in-process"},
                nwtest::with_vm_env(env));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Searching backwards from position 0 can match only at the start, so the splash message must
  // come before anything main prints.
  EXPECT_EQ(r.out.rfind("Could not load splash screen: " + image + "\nstarted-by jni\n", 0), 0u) << r.out;
  // The two memory options must be neighbours in the VM's list although the splash option stood
  // between them.
  EXPECT_NE(r.out.find("jvm-arg -Xmx64m\njvm-arg -Xms16m\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("jvm-arg -splash"), std::string::npos) << r.out;
}

TEST_F(JavaRun, SplashWithTheRealRuntimeStillRunsMain) {
  // Without a display the splash screen cannot show; the program runs anyway.
  const ChildResult r = probe({"wraptest.NoArgs"}, true,
                              {{"PROBE_JVM_OPTIONS", "-splash:\"/nonexistent dir/s.png\""}, {"DISPLAY", std::nullopt}});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Comparing the whole output also rules out the "Could not load splash screen" line of the test
  // above.
  EXPECT_EQ(r.out, "no-arg main ran\n");
}

TEST_F(JavaRun, VmFailuresInProcess) {
  const ChildResult bad_option = probe({"wraptest.NoArgs"}, true, {{"PROBE_JVM_OPTIONS", "-Xbogus-option"}});
  EXPECT_EQ(bad_option.status, 255);
  // The leading newline in the searched text makes sure the message begins on a line of its own.
  EXPECT_NE(bad_option.out.find("\nJavaCommandLine: Unable to Launch JVM with JNI\n"), std::string::npos)
      << bad_option.out;
  EXPECT_EQ(bad_option.out.find("no-arg main ran"), std::string::npos);

  const TempDir tmp;
  const std::string& no_jre = tmp.path();
  // An empty folder serves as the runtime, so loading the library fails before any class is looked
  // up and no jar is needed.
  const ChildResult no_vm = run_child(kProbe, {"wraptest.NoArgs", "--wrapper-load-jvm-in-process"},
                                      nwtest::with_vm_env({{"NATIVE_WRAP_JRE_DIR_OVERRIDE", no_jre}}));
  EXPECT_EQ(no_vm.status, 255);
  EXPECT_EQ(no_vm.err, "Cannot load library: '" + no_jre + "/lib/server/libjvm.so'\n");

  // A library in the VM's place that lacks the VM's entry point.
  const std::string stand_in = kJre + "/lib/libjsig.so";
  // A runtime without this library skips the last check instead of failing it.
  if (access(stand_in.c_str(), R_OK) == 0) {
    tmp.mkdirs("lib/server");
    // The link goes into the folder used above, so the missing-library run has to come first.
    ASSERT_EQ(symlink(stand_in.c_str(), (no_jre + "/lib/server/libjvm.so").c_str()), 0);
    const ChildResult no_entry = run_child(kProbe, {"wraptest.NoArgs", "--wrapper-load-jvm-in-process"},
                                           nwtest::with_vm_env({{"NATIVE_WRAP_JRE_DIR_OVERRIDE", no_jre}}));
    EXPECT_EQ(no_entry.status, 255);
    EXPECT_EQ(no_entry.err, "Cannot load symbol/function: 'JNI_CreateJavaVM'\n");
    EXPECT_EQ(no_entry.out, "");
  }
}
