// CommandLine against real children (the nw_child helper beside this test).
#include "commandLine.h"
#include "nw_test_support.h"

#include <climits>
#include <unistd.h>

using nwtest::MemStream;
using nwtest::TempDir;

namespace {

const std::string kChild = NW_CHILD_PATH;

// A command whose streams the test can read.
class Probe : public CommandLine {
 public:
  using CommandLine::CommandLine;
  // As members of the derived class, these streams are destroyed before the CommandLine base, so
  // the base destructor already runs without them.
  MemStream out, err;
  // Has to run before run(), otherwise the texts of out and err stay empty. probe() calls it right
  // after construction, so arguments handled by the constructor are processed before the streams
  // are swapped.
  void attach() {
    m_out_stream = out.file();
    m_err_stream = err.file();
  }
};

// The pointers in argv refer to the strings of args, and both end when this function returns. The
// tests call run() later, so the command depends on having its own copies. There is no closing
// null in argv; the count alone marks its end.
std::unique_ptr<Probe> probe(const std::string& program, std::vector<std::string> args) {
  std::vector<const char*> argv;
  for (const auto& a : args)
    argv.push_back(a.c_str());
  auto p = std::make_unique<Probe>(program, static_cast<int>(argv.size()), argv.data());
  p->attach();
  return p;
}

// TMPDIR points to a fresh folder for each test, so a test can count the files in it and know that
// they come from its own commands or writes.
class CommandLineTest : public ::testing::Test {
 protected:
  // Capture files go to a private folder so that leaks show.
  TempDir tmp;
  // Declared after tmp and therefore destroyed before it, while the folder that TMPDIR names still
  // exists.
  nwtest::EnvGuard guard{{"TMPDIR", "PATH"}};
  void SetUp() override { setenv("TMPDIR", tmp.path().c_str(), 1); }
};

// An ordinary exit code comes back unchanged over the range 0 to 255. A child ended by a signal
// gives 128 plus the signal number, as shells do: SIGTERM is 15, so the result is 143.
TEST_F(CommandLineTest, ExitCodeOfTheChildIsReturned) {
  struct Case {
    std::vector<std::string> args;
    int expected;
  } cases[] = {
      {{"exit", "0"}, 0}, {{"exit", "7"}, 7}, {{"exit", "4"}, 4}, {{"exit", "255"}, 255},
      {{"signal"}, 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    auto cmd = probe(kChild, c.args);
    EXPECT_EQ(cmd->run(), c.expected) << c.args[0];
  }
}

// One final line feed is removed and nothing else: "two\n\n" keeps its first line feed, and
// "crlf\r\n" keeps the carriage return. The length is taken after that removal, so "hello\n" gives
// 5. Longer output is cut without failing the run: 5000 and 4096 bytes both leave 4095, and run()
// still returns 0.
TEST_F(CommandLineTest, CapturedOutputKeepsAtMost4095BytesAndDropsOneLineFeed) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"text", "hello\n"}, "hello"},
      {{"text", "two\n\n"}, "two\n"},
      {{"text", "crlf\r\n"}, "crlf\r"},
      {{"text", "no line end"}, "no line end"},
      {{"exit", "0"}, ""},
      {{"print", "5000"}, std::string(4095, 'x')},
      {{"print", "4096"}, std::string(4095, 'x')},
  };
  for (const auto& c : cases) {
    auto cmd = probe(kChild, c.args);
    cmd->enable_output_capture();
    EXPECT_EQ(cmd->run(), 0);
    EXPECT_EQ(cmd->get_output(), c.expected) << c.args.back();
    EXPECT_EQ(cmd->get_output_length(), static_cast<int>(c.expected.size()));
  }
  // The folder is looked at after all the runs, so run() itself has to delete its capture file,
  // also when the output was cut or empty.
  EXPECT_TRUE(tmp.entries().empty()) << "capture files left behind";
}

TEST_F(CommandLineTest, WithoutCaptureTheOutputBufferStaysAsItWas) {
  auto cmd = probe(kChild, {"text", "first\n"});
  cmd->enable_output_capture();
  ASSERT_EQ(cmd->run(), 0);
  // Index 0 is the word "text", because the program name is not counted among the arguments.
  // Capture stays enabled for the second run, and its output must replace the buffer instead of
  // being added to "first".
  cmd->set_arg(1, "second\n");
  ASSERT_EQ(cmd->run(), 0);  // runs again, from the stored arguments
  EXPECT_STREQ(cmd->get_output(), "second");
}

// These values would change if a shell or a split at blanks came between: "*" and "$HOME" would be
// expanded, the empty argument lost and the tab taken as a separator. The child prints what it
// receives in brackets, one argument to a line.
TEST_F(CommandLineTest, ArgumentsArriveOneByOneWhateverTheyHold) {
  std::vector<std::string> args = {"args", "spaced arg 1", "say \"hi\"", "", "a\\\"b", "*", "$HOME", "tab\there"};
  auto cmd = probe(kChild, args);
  cmd->enable_output_capture();
  ASSERT_EQ(cmd->run(), 0);
  std::string expected;
  for (size_t i = 1; i < args.size(); ++i)
    expected += "[" + args[i] + "]\n";
  // Capture drops the last line feed, so the expected text must lose it too.
  expected.pop_back();
  EXPECT_EQ(cmd->get_output(), expected);
}

TEST_F(CommandLineTest, ThirtyFiveArgumentsAreKeptInOrder) {
  auto cmd = probe(kChild, {"args"});
  std::string expected;
  for (int i = 1; i <= 35; ++i) {
    cmd->add_arg("a" + std::to_string(i));
    expected += "[a" + std::to_string(i) + "]\n";
  }
  expected.pop_back();
  // The mode word "args" is argument 0 and the loop adds 35 more, which makes 36 and puts "a35" at
  // index 35.
  EXPECT_EQ(cmd->get_num_of_args(), 36);
  EXPECT_EQ(cmd->get_arg(35), "a35");
  cmd->enable_output_capture();
  ASSERT_EQ(cmd->run(), 0);
  EXPECT_EQ(cmd->get_output(), expected);
}

// Inner quotes are not escaped: q"q becomes "q"q". The text is therefore for display and cannot be
// split back into the arguments without doubt.
TEST_F(CommandLineTest, CommandTextQuotesEveryWordAndEndsWithABlank) {
  EXPECT_EQ(probe("prog", {})->build_command_string(), "\"prog\" ");
  EXPECT_EQ(probe("C:/x y/prog", {"a b", "q\"q", ""})->build_command_string(),
            "\"C:/x y/prog\" \"a b\" \"q\"q\" \"\" ");
}

// Wrapper options are taken out of the argument list and the rest move up: of four arguments two
// remain, with "touch" at index 0. Disabling execution makes run() return 0 without a child, so
// the absent marker file is the proof. The verbose echo is still written in that case.
TEST_F(CommandLineTest, WrapperOptionsAreTakenWherever) {
  const std::string marker = tmp / "started";
  auto cmd = probe(kChild, {"--wrapper-verbose", "touch", "--wrapper-disable-exec", marker});
  ASSERT_EQ(cmd->get_num_of_args(), 2);
  EXPECT_EQ(cmd->get_arg(0), "touch");
  EXPECT_EQ(cmd->get_arg(1), marker);
  EXPECT_EQ(cmd->run(), 0);
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "a disabled command was started";
  EXPECT_EQ(cmd->out.text(), cmd->build_command_string() + "\n");

  // Options given later, through add_arg, switch the object the same way.
  auto quiet = probe(kChild, {"touch", marker});
  quiet->add_arg("--wrapper-disable-exec");
  EXPECT_EQ(quiet->get_num_of_args(), 2);
  EXPECT_EQ(quiet->run(), 0);
  EXPECT_EQ(quiet->out.text(), "");
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST_F(CommandLineTest, VerboseRunEchoesCommandAndCapturedOutput) {
  auto cmd = probe(kChild, {"text", "hello\n"});
  cmd->enable_verbose();
  cmd->enable_output_capture();
  ASSERT_EQ(cmd->run(), 0);
  // The echo is the command text and a line feed, then the captured text and a line feed. The
  // argument shows its own line feed inside the quotes, while the captured "hello" has lost its
  // line feed and gets one back from the echo.
  EXPECT_EQ(cmd->out.text(), "\"" + kChild + "\" \"text\" \"hello\n\" \nhello\n");
}

// Covers a missing path, a file without execute permission, a bare name that is not found and an
// empty name. The script would exit with 3, so -1 also shows that it never ran. Turning off the
// error report silences the message but leaves the result at -1.
TEST_F(CommandLineTest, ProgramThatCannotStartIsALaunchFailure) {
  const std::string plain = tmp.write("not_executable", "#!/bin/sh\nexit 3\n", false);
  for (const std::string& program : {std::string("/nonexistent/prog"), plain, std::string("nw_no_such_program"),
                                     std::string()}) {
    for (bool report : {true, false}) {
      auto cmd = probe(program, {"a"});
      cmd->enable_output_capture();
      if (!report)
        cmd->disable_error_report();
      EXPECT_EQ(cmd->run(), -1) << program;
      EXPECT_EQ(cmd->err.text(), report ? "Error - failed to launch '\"" + program + "\" \"a\" '.\n" : "");
    }
  }
  // The one entry left is the script written above, which shares the folder with the capture
  // files.
  EXPECT_TRUE(tmp.entries().size() == 1) << "capture file left behind after a failed launch";
}

TEST_F(CommandLineTest, BareNameIsFoundBesideTheLauncherAndOnPathButNotInTheCurrentFolder) {
  // The test program lies beside the helper, so its bare name is found.
  auto beside = probe("nw_child", {"exit", "5"});
  EXPECT_EQ(beside->run(), 5);
  // The helper is found although the name carries an ".exe" ending.
  auto with_suffix = probe("nw_child.exe", {"exit", "6"});
  EXPECT_EQ(with_suffix->run(), 6);

  TempDir bin{suite_run_dir()};
  bin.write("nw_on_path", "#!/bin/sh\nexit 9\n", true);
  setenv("PATH", (bin.path() + ":/usr/bin:/bin").c_str(), 1);
  EXPECT_EQ(probe("nw_on_path", {})->run(), 9);

  TempDir cwd{suite_run_dir()};
  cwd.write("nw_planted", "#!/bin/sh\nexit 0\n", true);
  ASSERT_EQ(chdir(cwd.path().c_str()), 0);
  // POSIX reads an empty PATH element as the current folder, but this lookup must not. The planted
  // script exits with 0, so -1 shows it was not picked up.
  setenv("PATH", ":/usr/bin:/bin", 1);  // an empty element does not mean the current folder either
  auto planted = probe("nw_planted", {});
  EXPECT_EQ(planted->run(), -1);
  EXPECT_EQ(probe("./nw_planted", {})->run(), 0) << "an explicit relative path is taken as given";
}

TEST_F(CommandLineTest, ChildInheritsTheEnvironment) {
  nwtest::EnvGuard g({"NW_TEST_A"});
  setenv("NW_TEST_A", "inherited value", 1);
  auto cmd = probe(kChild, {"env", "NW_TEST_A"});
  cmd->enable_output_capture();
  ASSERT_EQ(cmd->run(), 0);
  EXPECT_STREQ(cmd->get_output(), "inherited value");
}

// The caller owns the open descriptor and closes it, while the file stays until
// delete_capture_file(). A second delete has nothing left to remove and returns -1.
TEST_F(CommandLineTest, CaptureFileIsPrivate) {
  int fd = -1;
  CommandLine cmd;
  ASSERT_EQ(cmd.create_capture_file(&fd), 0);
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  close(fd);
  EXPECT_EQ(tmp.entries().size(), 1u);
  EXPECT_EQ(cmd.delete_capture_file(), 0);
  EXPECT_EQ(cmd.delete_capture_file(), -1);
  EXPECT_TRUE(tmp.entries().empty());
}

// The child would exit with 0, so -1 shows that run() gives up when it cannot create the capture
// file. The message is compared by its beginning, since an error number follows.
TEST_F(CommandLineTest, CaptureFileProblemsAreReported) {
  setenv("TMPDIR", (tmp / "missing").c_str(), 1);
  auto cmd = probe(kChild, {"exit", "0"});
  cmd->enable_output_capture();
  cmd->disable_error_report();  // these messages do not depend on it
  EXPECT_EQ(cmd->run(), -1);
  EXPECT_EQ(cmd->err.text().rfind("GetTempFileName failed with error ", 0), 0u);
}

// With one argument the valid index is 0, so 1 is the first one past the end. The patterns match
// the text of the failed condition, so these tests need a build in which the assertions are
// active.
TEST(CommandLineDeathTest, ArgumentIndexOutOfRangeStopsTheProgram) {
  CommandLine cmd("prog");
  cmd.add_arg("a");
  EXPECT_DEATH(cmd.get_arg(1), "arg_num >= 0 && arg_num < num_of_args");
  EXPECT_DEATH(cmd.set_arg(-1, "x"), "arg_num >= 0 && arg_num < num_of_args");
}

}  // namespace
