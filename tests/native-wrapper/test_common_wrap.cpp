// Launch environment and the registration-tool runner, built once per form.
#include "commonWrap.h"
#include "nw_test_support.h"

using nwtest::TempDir;

namespace {

// The launcher configuration and the resolved values are shared by the whole process. SetUp and
// TearDown therefore both set them anew, so that no test sees what another one left.
class CommonWrapTest : public ::testing::Test {
 protected:
  nwtest::EnvGuard guard{nwtest::launcher_variables()};
  // The installation tree, whose registration tool the tests run.
  TempDir tmp{suite_run_dir()};
  std::string root;

  void SetUp() override {
    // Values inherited from the caller could redirect the root or the binaries folder away from
    // the test tree. PATH and TMPDIR are left as they are.
    for (const auto& n : nwtest::launcher_variables())
      if (n != "PATH" && n != "TMPDIR")
        unsetenv(n.c_str());
    nwrap::LauncherConfig c;
    c.install_marker = "/morvane/trel_builder/bin";
    nwrap::configure(c);
    tmp.mkdirs("suite/morvane/trel_builder/bin");
    tmp.mkdirs("suite/morvane/bin64");
    // Stands in for the folder of the running program. Cutting the marker off it gives tmp/suite,
    // and "/morvane" added to that is the root the tests expect.
    nwrap::reset_state_for_tests(tmp / "suite/morvane/trel_builder/bin");
    root = tmp / "suite/morvane";
  }
  void TearDown() override {
    nwrap::configure(nwrap::LauncherConfig());
    nwrap::reset_state_for_tests();
  }
};

class Probe : public CommandLine {
 public:
  using CommandLine::CommandLine;
  bool verbose() const { return m_verbose; }
};

// Entries are put in front of PATH one after the other, so the list bin32, bin64 ends as
// bin64:bin32:/usr/bin. The bin32 folder is never created, so entries are added without a check
// that they exist.
TEST_F(CommonWrapTest, PathEntriesArePrependedLastEntryFirst) {
  static const char* const path_dirs[] = {"MORVANE_ROOTDIR/bin32", "MORVANE_BINDIR", nullptr};
  nwrap::LaunchLists lists;
  lists.path_dirs = path_dirs;
  Probe cmd("prog");

  setenv("PATH", "/usr/bin", 1);
  setup_launch_env(cmd, lists);
  EXPECT_EQ(nwtest::env("PATH").value_or(""), root + "/bin64:" + root + "/bin32:/usr/bin");
  setup_launch_env(cmd, lists);  // a second call prepends again
  EXPECT_EQ(nwtest::env("PATH").value_or(""),
            root + "/bin64:" + root + "/bin32:" + root + "/bin64:" + root + "/bin32:/usr/bin");

  static const char* const one[] = {"MORVANE_BINDIR", nullptr};
  lists.path_dirs = one;
  unsetenv("PATH");
  setup_launch_env(cmd, lists);
  EXPECT_EQ(nwtest::env("PATH").value_or("<none>"), root + "/bin64") << "no trailing separator";
  EXPECT_EQ(cmd.get_num_of_args(), 0);
}

// A null pointer ends each list, and a list with nothing else leaves its variable alone, as PATH
// shows. The leading arguments come after "user", which was already in the command.
TEST_F(CommonWrapTest, ListsOfTheConfigurationAreUsedInOrder) {
  static const char* const ld[] = {"NATIVE_WRAP_EXE_DIR/lib", nullptr};
  static const char* const args[] = {"-vm", "MORVANE_ROOTDIR/NATIVE_WRAP_MORVANE_ROOTDIR_JRE_OFFSET",
                                     "--wrapper-verbose", "TREL_KIT_ULVA2/x.ini", nullptr};
  static const char* const assignments[] = {"NW_TEST_A=MORVANE_BINDIR", "NW_TEST_B", nullptr};
  static const char* const empty[] = {nullptr};
  // Starts from the active configuration so that the install marker set in SetUp is kept.
  nwrap::LauncherConfig c = nwrap::config();
  c.lists.ld_library_path_dirs = ld;
  c.lists.path_dirs = empty;
  c.lists.leading_args = args;
  c.lists.env_assignments = assignments;
  nwrap::configure(c);
  setenv("LD_LIBRARY_PATH", "/old", 1);
  setenv("PATH", "/usr/bin", 1);

  Probe cmd("prog");
  cmd.add_arg("user");
  setup_launch_env(cmd);
  EXPECT_EQ(nwtest::env("LD_LIBRARY_PATH").value_or(""), tmp.path() + "/suite/morvane/trel_builder/bin/lib:/old");
  EXPECT_EQ(nwtest::env("PATH").value_or(""), "/usr/bin");
  // The double slash comes from the "/" in the list entry followed by an offset that itself begins
  // with "/". The wrapper option is missing from the text because it was consumed as a switch.
  EXPECT_EQ(cmd.build_command_string(), "\"prog\" \"user\" \"-vm\" \"" + root + "//bin64/jre64/bin/java\" \"" +
                                            tmp.path() + "/suite/ulva2pwk/x.ini\" ");
  EXPECT_TRUE(cmd.verbose()) << "a leading wrapper option switches the object";
  // Names inside an assigned value are expanded before it is set. An assignment without "=" gives
  // the variable the value 1.
  EXPECT_EQ(nwtest::env("NW_TEST_A").value_or(""), root + "/bin64");
  EXPECT_EQ(nwtest::env("NW_TEST_B").value_or(""), "1");
}

// Without discovery, and with no value in the environment, the root cannot be resolved. The
// launcher then exits with 255 instead of putting the unexpanded name into PATH.
TEST_F(CommonWrapTest, UndefinedVariableInAListEndsTheLauncher) {
  static const char* const path_dirs[] = {"MORVANE_ROOTDIR/bin32", nullptr};
  nwrap::LaunchLists lists;
  lists.path_dirs = path_dirs;
  nwrap::LauncherConfig c = nwrap::config();
  c.root_discovery = false;
  nwrap::configure(c);
  CommandLine cmd("prog");
  EXPECT_EXIT(setup_launch_env(cmd, lists), ::testing::ExitedWithCode(255),
              "ERROR: MORVANE_ROOTDIR - Undefined variable");
}

// The script logs its argument count and arguments: mode 0 passes none and gives "0:", mode 1
// passes "--jtag" and gives "1:--jtag". The tool's exit code 3 comes back unchanged.
TEST_F(CommonWrapTest, RegistrationToolRunsWithItsModeArgument) {
  const std::string log = tmp / "tolv.log";
  tmp.write("suite/morvane/bin64/tolv", "#!/bin/sh\necho \"$#:$*\" >> '" + log + "'\nexit 3\n", true);
  EXPECT_EQ(run_tolv(0), 3);
  EXPECT_EQ(run_tolv(1), 3);
  EXPECT_EQ(nwtest::read_file(log), "0:\n1:--jtag\n");

  // The binaries folder may come from its override.
  TempDir other{suite_run_dir()};
  // This tool exits with 0 and the one in bin64 with 3, so the result tells which of them ran.
  other.write("tolv", "#!/bin/sh\nexit 0\n", true);
  setenv("MORVANE_BINDIR_OVERRIDE", other.path().c_str(), 1);
  EXPECT_EQ(run_tolv(1), 0);
}

// A tool that does not exist is a quiet -1, so a launcher can go on without it. A launch is tried,
// and its failure reported, once the file is there.
TEST_F(CommonWrapTest, MissingRegistrationToolGivesMinusOneAndStartsNothing) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_tolv(0), -1);
  EXPECT_EQ(run_tolv(1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // There but not executable: the launch fails with its message.
  tmp.write("suite/morvane/bin64/tolv", "#!/bin/sh\nexit 0\n", false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_tolv(1), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error - failed to launch '\"" + root + "/bin64/tolv\" \"--jtag\" '.\n");
}

// Unlike setup_launch_env, an unresolved folder must not end the process here, so run_tolv has to
// ask for it as an optional value.
TEST_F(CommonWrapTest, UndefinedBinariesFolderGivesMinusOne) {
  nwrap::LauncherConfig c = nwrap::config();
  c.root_discovery = false;
  nwrap::configure(c);
  EXPECT_EQ(run_tolv(0), -1);
}

TEST(CommonWrapDeathTest, OnlyModesZeroAndOneExist) {
  // The bars are escaped because the pattern is a regular expression, in which they would mean
  // alternatives.
  EXPECT_DEATH(run_tolv(2), "mode == 0 \\|\\| mode == 1");
}

}  // namespace
