// The check framework of the launcher self-check programs: what it prints
// for cases and summaries, its assertion messages, its text and path helpers
// and the saving of launcher variables.
#include "checkFramework.h"
#include "checkProgram.h"

#include "../nw_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A suite whose cases are given by the test.
class ScriptedSuite : public TEST_SUITE {
 public:
  using Case = std::pair<std::string, std::function<void(ScriptedSuite&)>>;
  // Each case pairs the name shown on its running line with a body that gets the suite itself, so
  // that a lambda written in a test can call the suite's assertions.
  explicit ScriptedSuite(std::vector<Case> cases) : cases_(std::move(cases)) {}
  void run() override {
    // The lambda handed to run_test refers to the element of cases_ rather than a copy, so cases_
    // must not change while the suite runs.
    for (const Case& c : cases_)
      run_test(c.first, [this, &c] { c.second(*this); });
  }

 private:
  std::vector<Case> cases_;
};

// A case that asserts nothing counts as passed; the framing test relies on this to get "Test
// Passed" without any message.
void pass(ScriptedSuite&) {}

// The caller works out the dots: the fixed text and the blank after the name take 14 characters,
// so a line of 66 needs 52 minus the name length, 42 for the ten characters of "short_case".
std::string running_line(const std::string& name, int dots) {
  return ".... Running " + name + " " + std::string(static_cast<size_t>(dots), '.') + "\n";
}

TEST(CheckFramework, FramesEveryCaseWithItsRunningLineAndVerdict) {
  const std::string name52(52, 'n');
  const std::string name60(60, 'l');
  ScriptedSuite suite({
      {"short_case", pass},
      {name52, pass},
      {name60, pass},
      {"two_failures",
       [](ScriptedSuite& s) {
         // A failed assertion does not end its case: the expected output has both failure
         // messages, and the case still adds just one to the failure count.
         s.assert_true("first failure", false);
         s.assert_true("holds", true);
         s.assert_true("second failure", false);
       }},
  });
  CaptureStdout();
  suite.execute();
  std::string out = GetCapturedStdout();

  // A 52-character name fills the line to 66 characters without dots; a
  // longer one gets no dots and a longer line.
  std::string expected = running_line("short_case", 42) + "Test Passed\n\n" + running_line(name52, 0) +
                         "Test Passed\n\n" + running_line(name60, 0) + "Test Passed\n\n" +
                         running_line("two_failures", 40) + "first failure\nsecond failure\nTest Failed\n\n";
  EXPECT_EQ(expected, out);
  EXPECT_EQ(4, suite.get_tests_run());
  EXPECT_EQ(1, suite.get_tests_failed());

  // execute starts counting again.
  CaptureStdout();
  // A second run of the same suite must report 4 and 1 again, not the sums 8 and 2.
  suite.execute();
  GetCapturedStdout();
  EXPECT_EQ(4, suite.get_tests_run());
  EXPECT_EQ(1, suite.get_tests_failed());
}

// The totals run over both suites: in the second row one of two and one of three cases fail,
// giving 2 out of 5. The result is 1 there, not the number of failures, and a run without cases
// counts as success.
TEST(CheckFramework, RunnerSummarisesAllSuitesAndReturnsOneOnAnyFailure) {
  struct Row {
    std::vector<bool> first_suite;  // per case: passes
    std::vector<bool> second_suite;
    const char* summary;
    int result;
  } rows[] = {
      {{true, true}, {true}, "All 3 tests passed.\n", 0},
      {{true, false}, {false, true, true}, "A total of 2 tests out of 5 failed.\n", 1},
      {{}, {}, "All 0 tests passed.\n", 0},
  };
  for (const Row& row : rows) {
    auto make = [](const std::vector<bool>& verdicts) {
      std::vector<ScriptedSuite::Case> cases;
      // The verdict is captured by value because the cases run long after this loop variable is
      // gone.
      for (bool ok : verdicts)
        cases.push_back({"c", [ok](ScriptedSuite& s) { s.assert_true("failed", ok); }});
      return new ScriptedSuite(cases);
    };
    TEST_RUNNER runner;
    runner.add_suite(make(row.first_suite));
    // A null suite between two real ones must neither stop the run nor change the totals.
    runner.add_suite(nullptr);
    runner.add_suite(make(row.second_suite));
    CaptureStdout();
    int result = runner.run_all();
    std::string out = GetCapturedStdout();
    EXPECT_EQ(row.result, result) << row.summary;
    // Without this stop, output shorter than the summary would make the unsigned subtraction below
    // wrap around and substr throw.
    ASSERT_GE(out.size(), std::string(row.summary).size());
    // Just the tail is compared, since the running lines and verdicts of the cases come before the
    // summary.
    EXPECT_EQ(row.summary, out.substr(out.size() - std::string(row.summary).size()));
  }
}

TEST(CheckFramework, AssertionMessagesHaveTheirFixedShapes) {
  // Assertions that hold print nothing, so three of the eight calls leave no trace in the expected
  // text. The expected value comes before the actual one in assert_equal, but after the output in
  // check_exec_output.
  ScriptedSuite suite({{"c", [](ScriptedSuite& s) {
                          s.assert_equal("texts", std::string("a b"), std::string("a c"));
                          s.assert_equal("texts same", "x", std::string("x"));
                          s.assert_equal("ints", 0, -1);
                          s.assert_equal("bools", true, false);
                          s.assert_false("false expected", true);
                          s.assert_false("holds", false);
                          // White space around the output is ignored while the blank inside stays
                          // significant; the failing call below likewise reports [out] without its
                          // line end.
                          s.check_exec_output(" \t\r\nout put\r\n", "out put");
                          s.check_exec_output("out\n", "other");
                        }}});
  CaptureStdout();
  suite.execute();
  std::string out = GetCapturedStdout();
  EXPECT_EQ(running_line("c", 51) +
                "texts (expected [a b] but got [a c])\n"
                "ints (expected [0] but got [-1])\n"
                "bools (expected [1] but got [0])\n"
                "false expected\n"
                "Unexpected exec output (expected [other] but got [out])\n"
                "Test Failed\n\n",
            out);
}

// A command object whose built command the test chooses.
class FixedCommand : public CommandLine {
 public:
  // Takes the place of a real command line, so that the quoting check can be fed any text, even an
  // empty one.
  explicit FixedCommand(std::string text) : text_(std::move(text)) {}
  std::string build_command_string() override { return text_; }

 private:
  std::string text_;
};

// A command passes when it starts and ends with a quote once outer white space is ignored; empty
// and blank texts draw the warning. The check hands back the text as built, with its white space,
// and a warning does not fail the case.
TEST(CheckFramework, QuotingCheckOnlyWarnsAboutUnquotedCommands) {
  struct Row {
    const char* command;
    bool warns;
  } rows[] = {
      {"\"prog\" \"arg\" ", false},
      {" \t\"prog\"\r\n", false},
      {"prog \"arg\"", true},
      {"\"prog\" arg", true},
      {"", true},
      {" \t\r\n", true},
  };
  for (const Row& row : rows) {
    ScriptedSuite suite({{"c", [&row](ScriptedSuite& s) {
                            FixedCommand command(row.command);
                            EXPECT_EQ(row.command, s.check_command_quoting(command));
                          }}});
    CaptureStdout();
    suite.execute();
    std::string out = GetCapturedStdout();
    std::string warning = std::string("Command (") + row.command + ") is not properly quoted\n";
    // The warning is searched for because the suite's running line and verdict are in the same
    // output.
    EXPECT_EQ(row.warns, out.find(warning) != std::string::npos) << "[" << row.command << "]";
    EXPECT_EQ(0, suite.get_tests_failed()) << "[" << row.command << "]";
  }
}

TEST(CheckFramework, TrimsLowerCaseAndCanonicalPaths) {
  // Storing the operation as a std::function lets one table hold both the static functions and the
  // lambdas that bind the trim characters.
  struct Row {
    std::function<std::string(const std::string&)> op;
    const char* input;
    const char* expected;
  } rows[] = {
      {[](const std::string& t) { return TEST_SUITE::trim_left(t, kWhiteChars); }, " \t\r\ndummy ", "dummy "},
      {[](const std::string& t) { return TEST_SUITE::trim_right(t, kWhiteChars); }, " dummy \t\r\n", " dummy"},
      {[](const std::string& t) { return TEST_SUITE::trim_all(t, kWhiteChars); }, " \t\r\ndummy \t\r\n", "dummy"},
      {[](const std::string& t) { return TEST_SUITE::trim_all(t, kWhiteChars); }, " \t \t", ""},
      {[](const std::string& t) { return TEST_SUITE::trim_left(t, kWhiteChars); }, "\t\t", ""},
      {[](const std::string& t) { return TEST_SUITE::trim_all(t, kWhiteChars); }, "a b", "a b"},
      {TEST_SUITE::to_lower, "A DuMmy \tWorlD\n", "a dummy \tworld\n"},
      {TEST_SUITE::convert_to_cannonical_path, "", ""},
      {TEST_SUITE::convert_to_cannonical_path, "c\\a path/with so many \\ slashes",
       "c/a path/with so many / slashes/"},
      // Paths keep their case here; line ends inside are dropped.
      {TEST_SUITE::convert_to_cannonical_path, "C:\\Some\\Dir\r\n", "C:/Some/Dir/"},
      {TEST_SUITE::convert_to_cannonical_path, "/x/\f", "/x/"},
      {TEST_SUITE::convert_to_cannonical_path, "\n", "/"},
  };
  // For paths, backslashes become slashes and one closing slash is ensured, so "/x/" gains no
  // second one. Empty text stays empty, yet a lone newline turns into "/".
  for (const Row& row : rows)
    EXPECT_EQ(row.expected, row.op(row.input)) << "[" << row.input << "]";
  EXPECT_FALSE(TEST_SUITE::is_windows());
}

class CheckFrameworkEnv : public testing::Test {
 protected:
  // Members are built before SetUp runs, guard_ ahead of suite_, so the guard exists before the
  // configuration is applied and outlives the suite.
  void SetUp() override { configure_check_program(); }
  // Every variable the cases or the suite's restore_env write.
  nwtest::EnvGuard guard_{{"PATH", "test_env_var", "VADR_OVERLAY", "VADR_DEST_ROOT", "MORVANE_ROOTDIR",
                           "MORVANE_ROOTDIR_OVERRIDE", "MORVANE_BINDIR", "MORVANE_BINDIR_OVERRIDE", "TREL_KIT_ULVA2",
                           "TREL_KIT_ULVA2_OVERRIDE"}};
  // It has no cases: the tests call its environment methods directly and never execute it.
  ScriptedSuite suite_{{}};
};

TEST_F(CheckFrameworkEnv, WritingPathAlwaysPrependsAndReturnsTheOldValue) {
  setenv("PATH", "/usr/bin", 1);
  // The last argument asks for prepending, but PATH is prepended to even when it is false, so the
  // old search path is never lost.
  EXPECT_EQ("/usr/bin", suite_.write_env_var("PATH", "/first", false));
  EXPECT_STREQ("/first:/usr/bin", getenv("PATH"));

  unsetenv("test_env_var");
  // Prepending to an unset variable stores the bare value; the next call returns "a" with no
  // separator attached.
  EXPECT_EQ("", suite_.write_env_var("test_env_var", "a", true));
  // With false the old value is replaced, which is why the final text is "c:b" and has no "a" in
  // it.
  EXPECT_EQ("a", suite_.write_env_var("test_env_var", "b", false));
  EXPECT_EQ("b", suite_.write_env_var("test_env_var", "c", true));
  EXPECT_STREQ("c:b", getenv("test_env_var"));
  // Writing an empty value removes the variable instead of leaving it set to nothing.
  suite_.write_env_var("test_env_var", "", false);
  EXPECT_EQ(nullptr, getenv("test_env_var"));
  EXPECT_EQ("", suite_.read_env_var("test_env_var", false));
}

TEST_F(CheckFrameworkEnv, SaveKeepsTheFirstValuesAndRestoreWritesThemBack) {
  setenv("VADR_OVERLAY", "0", 1);
  unsetenv("MORVANE_ROOTDIR_OVERRIDE");
  setenv("TREL_KIT_ULVA2_OVERRIDE", "/kit/first", 1);
  suite_.save_env();
  const std::string first_root = suite_.read_env_var("MORVANE_ROOTDIR", false);
  // Eight matches the guard's ten names less PATH and test_env_var, so a variable added to the
  // saved set needs a new count here and a place in the guard's list.
  ASSERT_EQ(8u, suite_.get_saved_env().size());
  EXPECT_EQ("0", suite_.get_saved_env().at("VADR_OVERLAY"));
  // An unset variable is saved as empty text, which restore_env later turns back into an unset
  // one.
  EXPECT_EQ("", suite_.get_saved_env().at("MORVANE_ROOTDIR_OVERRIDE"));
  // Resolved variables are saved as resolved.
  EXPECT_EQ("/kit/first", suite_.get_saved_env().at("TREL_KIT_ULVA2"));

  setenv("VADR_OVERLAY", "2", 1);
  setenv("MORVANE_ROOTDIR_OVERRIDE", "/other/root", 1);
  setenv("TREL_KIT_ULVA2_OVERRIDE", "/kit/second", 1);
  suite_.save_env();  // changes nothing
  EXPECT_EQ("0", suite_.get_saved_env().at("VADR_OVERLAY"));
  EXPECT_EQ("/kit/first", suite_.get_saved_env().at("TREL_KIT_ULVA2_OVERRIDE"));

  suite_.restore_env();
  EXPECT_STREQ("0", getenv("VADR_OVERLAY"));
  EXPECT_EQ(nullptr, getenv("MORVANE_ROOTDIR_OVERRIDE"));
  EXPECT_STREQ("/kit/first", getenv("TREL_KIT_ULVA2_OVERRIDE"));
  // The plain variable gets the resolved value on restoring, although the test itself set just its
  // _OVERRIDE partner.
  EXPECT_STREQ("/kit/first", getenv("TREL_KIT_ULVA2"));
  EXPECT_EQ(first_root, suite_.read_env_var("MORVANE_ROOTDIR", false));
}

}  // namespace
