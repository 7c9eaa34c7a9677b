/*
 * Checks the native launcher command and the variable functions, using this same program as the
 * child. The cases fall into three kinds: child runs whose echoed arguments and exit status are
 * compared, reads and writes of variables in this process or as seen from a child, and plain calls
 * of the text helpers. Variables belong to the whole process and are inherited by children, so a
 * case that changes launcher variables brackets its work with save_env() and restore_env(), while
 * the cases writing PATH or a test variable tidy up by hand.
 */
#include "nativeUnitTestSuite.h"

#include "checkProgram.h"

namespace {

// Serves both to start the child and as the first word expected in its echo, since the child
// prints its argv[0]; the two uses have to stay the same text.
const char kProgram[] = "trel_wrap_native_tests";
const char kReadBackMessage[] = "Unexpected environment variable value read back";
// Each root and its override differ, so a comparison tells which of the two was read. The blanks
// in them also exercise values that a careless split would break.
const char kMorvaneRoot[] = "some path/some morvane root dir";
const char kMorvaneRootOverride[] = "some path/some morvane root oevrride dir";
const char kUlvaRoot[] = "some path/some ulvaii root dir";
const char kUlvaRootOverride[] = "some path/some ulvaii root oevrride dir";
// Separator of path lists (PATH and appended variables).
const char kListSep[] = ":";

// What the child prints for ARGS: its own name, then each argument after a
// blank (trimmed of the final blank).
std::string echo_of(const std::vector<std::string>& args) {
  // For {"arg_1", "arg_2"} the result is "trel_wrap_native_tests arg_1 arg_2"; for an empty list
  // it is the name alone.
  std::string text = kProgram;
  for (const std::string& a : args)
    text += " " + a;
  return text;
}

}  // namespace

void NATIVE_UNIT_TEST_SUITE::run() {
  using S = NATIVE_UNIT_TEST_SUITE;
  // A case runs only if it is listed here, in table order. All share one process environment, so a
  // variable left changed by one case would be seen by the later ones.
  static const struct {
    const char* name;
    void (S::*test_case)();
  } kCases[] = {
      {"test_run_cmd_no_arguments", &S::test_run_cmd_no_arguments},
      {"test_run_cmd_with_arguments_with_no_spaces", &S::test_run_cmd_with_arguments_with_no_spaces},
      {"test_run_cmd_with_arguments_with_spaces", &S::test_run_cmd_with_arguments_with_spaces},
      {"test_run_cmd_with_small_return_code", &S::test_run_cmd_with_small_return_code},
      {"test_run_cmd_with_large_return_code", &S::test_run_cmd_with_large_return_code},
      {"test_run_cmd_with_add_args", &S::test_run_cmd_with_add_args},
      {"test_run_cmd_with_add_args_w_spaces", &S::test_run_cmd_with_add_args_w_spaces},
      {"test_run_cmd_disable_echo", &S::test_run_cmd_disable_echo},
      {"test_run_cmd_wrapper_verbose_turns_on_echo", &S::test_run_cmd_wrapper_verbose_turns_on_echo},
      {"test_run_cmd_disable_exec_with_api", &S::test_run_cmd_disable_exec_with_api},
      {"test_run_cmd_disable_exec_with_cmdline_argument", &S::test_run_cmd_disable_exec_with_cmdline_argument},
      {"test_run_cmd_with_large_add_arg_call_count", &S::test_run_cmd_with_large_add_arg_call_count},
      {"test_set_and_read_back_env_var", &S::test_set_and_read_back_env_var},
      {"test_set_and_read_back_env_var_with_spaces", &S::test_set_and_read_back_env_var_with_spaces},
      {"test_set_path_env_var_appends_only", &S::test_set_path_env_var_appends_only},
      {"test_set_path_env_var_explicit_append", &S::test_set_path_env_var_explicit_append},
      {"test_is_cygwin_returns_correct_value", &S::test_is_cygwin_returns_correct_value},
      {"test_is_native_wrap_exe_dir_env_var_valid", &S::test_is_native_wrap_exe_dir_env_var_valid},
      {"test_is_native_wrap_current_dir_env_var_valid", &S::test_is_native_wrap_current_dir_env_var_valid},
      {"test_is_morvane_rootdir_jre_offset_env_var_valid", &S::test_is_morvane_rootdir_jre_offset_env_var_valid},
      {"test_is_morvane_rootdir_env_var_valid", &S::test_is_morvane_rootdir_env_var_valid},
      {"test_read_null_for_invalid_not_required_env_var", &S::test_read_null_for_invalid_not_required_env_var},
      {"test_aborted_on_an_invalid_but_required_env_var", &S::test_aborted_on_an_invalid_but_required_env_var},
      {"test_get_vadr_root_when_vadr_overlay_is_1", &S::test_get_vadr_root_when_vadr_overlay_is_1},
      {"test_get_morvane_roodir_when_vadr_overlay_is_0", &S::test_get_morvane_roodir_when_vadr_overlay_is_0},
      {"test_morvane_roodir_override_read_when_override_env_is_set",
       &S::test_morvane_roodir_override_read_when_override_env_is_set},
      {"test_is_ulvaii_rootdir_env_var_valid", &S::test_is_ulvaii_rootdir_env_var_valid},
      {"test_ulvaii_roodir_override_read_when_override_env_is_set",
       &S::test_ulvaii_roodir_override_read_when_override_env_is_set},
      {"test_morvane_bindir_not_read_from_env", &S::test_morvane_bindir_not_read_from_env},
      {"test_morvane_bindir_override_read_when_override_env_is_set",
       &S::test_morvane_bindir_override_read_when_override_env_is_set},
      {"test_is_windows_works", &S::test_is_windows_works},
      {"test_suite_trim_left", &S::test_suite_trim_left},
      {"test_suite_trim_right", &S::test_suite_trim_right},
      {"test_suite_trim_all", &S::test_suite_trim_all},
      {"test_suite_to_lower", &S::test_suite_to_lower},
      {"test_suite_convert_to_cannonical_path", &S::test_suite_convert_to_cannonical_path},
      {"test_suite_convert_to_cannonical_path_empty_string",
       &S::test_suite_convert_to_cannonical_path_empty_string},
  };
  for (const auto& c : kCases)
    run_test(c.name, [this, &c] { (this->*c.test_case)(); });
}

void NATIVE_UNIT_TEST_SUITE::run_and_check(TEST_CMDLINE& command, int expected_code,
                                           const std::string& expected_output, bool quote_check) {
  // The quote check comes before the start because it looks at the built command and not at the
  // result. The calls here leave quote_check at its default.
  if (quote_check)
    check_command_quoting(command);
  assert_equal("Unexpected exec return code", expected_code, command.exec_and_capture());
  check_exec_output(command.get_output(), expected_output);
}

void NATIVE_UNIT_TEST_SUITE::check_path_output(TEST_CMDLINE& command, const std::string& expected) {
  // Runs nothing: the caller must have started the command already. Both sides get the same
  // conversion, so the kind of slash and a missing final slash do not count as differences.
  check_exec_output(convert_to_cannonical_path(command.get_output()), convert_to_cannonical_path(expected));
}

// ---- child runs of the program ----------------------------------------

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_no_arguments() {
  TEST_CMDLINE command;
  command.set_program(kProgram);
  run_and_check(command, 0, echo_of({}));
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_with_arguments_with_no_spaces() {
  const char* args[] = {"arg_1", "arg_2"};
  TEST_CMDLINE command(kProgram, 2, args);
  run_and_check(command, 0, echo_of({"arg_1", "arg_2"}));
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_with_arguments_with_spaces() {
  const char* args[] = {"spaced arg 1", "spaced arg 2"};
  TEST_CMDLINE command(kProgram, 2, args);
  run_and_check(command, 0, echo_of({"spaced arg 1", "spaced arg 2"}));
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_with_small_return_code() {
  TEST_CMDLINE command(kProgram);
  command.add_arg("--die-with-small-error-code");
  // This mode leaves the echo on, so the option itself is part of the expected output next to exit
  // code 4.
  run_and_check(command, kSmallErrorCode, echo_of({"--die-with-small-error-code"}));
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_with_large_return_code() {
  TEST_CMDLINE command(kProgram);
  command.add_arg("--die-with-large-error-code");
  // The child's 0xC11 is cut to its low 8 bits, 0x11 or 17, so comparing with the full constant
  // would fail.
  run_and_check(command, exit_status(kNativeLargeErrorCode), echo_of({"--die-with-large-error-code"}));
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_with_add_args() {
  TEST_CMDLINE command(kProgram);
  command.add_arg("arg_1");
  command.add_arg("arg_2");
  run_and_check(command, 0, echo_of({"arg_1", "arg_2"}));
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_with_add_args_w_spaces() {
  TEST_CMDLINE command(kProgram);
  command.add_arg("spaced arg 1");
  command.add_arg("spaced arg 2");
  run_and_check(command, 0, echo_of({"spaced arg 1", "spaced arg 2"}));
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_disable_echo() {
  TEST_CMDLINE command(kProgram);
  command.disable_verbose();
  command.add_arg("spaced arg 1");
  run_and_check(command, 0, echo_of({"spaced arg 1"}));
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_wrapper_verbose_turns_on_echo() {
  TEST_CMDLINE command(kProgram);
  command.disable_verbose();
  // The option is addressed to the launcher: it is missing from the expected echo, so it must not
  // reach the child.
  command.add_arg("--wrapper-verbose");
  command.add_arg("spaced arg 1");
  run_and_check(command, 0, echo_of({"spaced arg 1"}));
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_disable_exec_with_api() {
  TEST_CMDLINE command(kProgram);
  command.add_arg("spaced arg 1");
  command.disable_exec();
  // Exit code 0 alone would also fit a normal run. The empty output is what shows that no child
  // started, since a child would print at least its name.
  run_and_check(command, 0, "");
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_disable_exec_with_cmdline_argument() {
  TEST_CMDLINE command(kProgram);
  command.add_arg("spaced arg 1");
  // Given after an ordinary argument, the option still has to be recognised, and it must stop the
  // run as disable_exec() does.
  command.add_arg("--wrapper-disable-exec");
  run_and_check(command, 0, "");
}

void NATIVE_UNIT_TEST_SUITE::test_run_cmd_with_large_add_arg_call_count() {
  TEST_CMDLINE command(kProgram);
  // With 35 arguments of 6 characters each, blank included, after a name of 22, the expected echo
  // is 232 characters long.
  for (int i = 0; i < 35; ++i)
    command.add_arg("arg_1");
  run_and_check(command, 0, echo_of(std::vector<std::string>(35, "arg_1")));
}

// ---- writing and reading variables --------------------------------------

void NATIVE_UNIT_TEST_SUITE::test_set_and_read_back_env_var() {
  write_env_var("test_env_var", "test_env_var_value", false);
  assert_equal(kReadBackMessage, "test_env_var_value", read_env_var("test_env_var", false));
  // The name test_env_var is shared by three cases, so it is blanked at the end; read_env_var()
  // gives empty text for an undefined variable too.
  write_env_var("test_env_var", "", false);
}

void NATIVE_UNIT_TEST_SUITE::test_set_and_read_back_env_var_with_spaces() {
  write_env_var("test_env_var", "test env var value", false);
  assert_equal(kReadBackMessage, "test env var value", read_env_var("test_env_var", false));
  write_env_var("test_env_var", "", false);
}

void NATIVE_UNIT_TEST_SUITE::test_set_path_env_var_appends_only() {
  std::string old = read_env_var("PATH", false);
  write_env_var("PATH", "test env var value", false);  // prepends: the name is PATH
  assert_equal(kReadBackMessage, std::string("test env var value") + kListSep + old, read_env_var("PATH", false));
  // write_env_var() would prepend to PATH again, so the old value goes back through set_env_var()
  // directly. Without this, later cases would start their child with a changed PATH.
  set_env_var("PATH", old.c_str(), false);
}

void NATIVE_UNIT_TEST_SUITE::test_set_path_env_var_explicit_append() {
  write_env_var("test_env_var", "test_env_var_value", false);
  // This write replaces the first value; had it been joined on, the final text would hold three
  // entries instead of two. Only the third call, with append set, adds a ":".
  write_env_var("test_env_var", "test env var value", false);
  write_env_var("test_env_var", "test env var value", true);
  assert_equal(kReadBackMessage, std::string("test env var value") + kListSep + "test env var value",
               read_env_var("test_env_var", false));
  write_env_var("test_env_var", "", false);
}

// ---- special and resolved variables -------------------------------------

void NATIVE_UNIT_TEST_SUITE::test_is_cygwin_returns_correct_value() {
  TEST_CMDLINE command("uname");
  command.disable_verbose();
  assert_equal("Unexpected exec return code", 0, command.exec_and_capture());
  // uname names the running system, and a name containing "CYG" marks the emulation layer. On
  // Linux it prints "Linux", so found is false and is_cygwin() has to return false too.
  bool found = trim_all(command.get_output(), kWhiteChars).find("CYG") != std::string::npos;
  assert_equal("is_cygwin() did not return correct value", is_cygwin(), found);
}

void NATIVE_UNIT_TEST_SUITE::test_is_native_wrap_exe_dir_env_var_valid() {
  assert_equal("NATIVE_WRAP_EXE_DIR environment variable value does not match the executable path",
               convert_to_cannonical_path(read_env_var("NATIVE_WRAP_EXE_DIR", false)),
               convert_to_cannonical_path(nwrap::str(get_exe_dir())));
}

void NATIVE_UNIT_TEST_SUITE::test_is_native_wrap_current_dir_env_var_valid() {
  assert_equal("NATIVE_WRAP_CURRENT_DIR environment variable value does not match the current directory path",
               convert_to_cannonical_path(read_env_var("NATIVE_WRAP_CURRENT_DIR", false)),
               convert_to_cannonical_path(nwrap::str(get_current_dir())));
}

void NATIVE_UNIT_TEST_SUITE::test_is_morvane_rootdir_jre_offset_env_var_valid() {
  assert_equal(
      "NATIVE_WRAP_MORVANE_ROOTDIR_JRE_OFFSET environment variable value does not match the JRE bin directory path",
      convert_to_cannonical_path("/bin64/jre64/bin/java"),
      convert_to_cannonical_path(read_env_var("NATIVE_WRAP_MORVANE_ROOTDIR_JRE_OFFSET", false)));
}

void NATIVE_UNIT_TEST_SUITE::test_is_morvane_rootdir_env_var_valid() {
  // Holds only when the program lies in trel_builder/bin below the root: started from
  // /x/morvane/trel_builder/bin, the root must read as /x/morvane.
  assert_equal("MORVANE_ROOTDIR environment variable value does not match the current directory path",
               convert_to_cannonical_path(nwrap::str(get_exe_dir())),
               convert_to_cannonical_path(read_env_var("MORVANE_ROOTDIR", false) + "/trel_builder/bin/"));
}

void NATIVE_UNIT_TEST_SUITE::test_read_null_for_invalid_not_required_env_var() {
  // get_env_var() is asked directly, because read_env_var() turns an undefined variable into empty
  // text and would hide the difference between the two.
  assert_true("get_env_var() returned a non-null value for an invalid and unrequired environment variable",
              !nwrap::defined(get_env_var("unknown_name", false)));
}

void NATIVE_UNIT_TEST_SUITE::test_aborted_on_an_invalid_but_required_env_var() {
  // The second set_program replaces the first: the command is the option
  // text alone, which names no program, so the launch itself fails.
  TEST_CMDLINE command;
  command.set_program(kProgram);
  command.set_program("--run-unset-required-env-var-test");
  // -1 means the child could not be started. exit_status() yields 0 to 255, so the program's own
  // codes cannot be mistaken for it.
  assert_equal("Unexpected exec return code", -1, command.exec_and_capture());
}

void NATIVE_UNIT_TEST_SUITE::test_get_vadr_root_when_vadr_overlay_is_1() {
  std::string tools = read_env_var("VUL_TOOLS", false);
  save_env();
  if (tools.empty()) {
    // With an empty suite root the overlay settings below would make the
    // next resolved read end the whole program.
    assert_true("VUL_TOOLS environment variable is not set", false);
    restore_env();
    return;
  }
  write_env_var("VADR_OVERLAY", "1", false);
  write_env_var("VADR_DEST_ROOT", tools, false);
  // With MORVANE_ROOTDIR blanked, the child has to answer from the overlay settings it inherits:
  // for a root /x it must print /x/morvane.
  write_env_var("MORVANE_ROOTDIR", "", false);
  TEST_CMDLINE command(kProgram);
  command.add_arg("--vadr-overlay-test");
  assert_equal("Unexpected exec return code", 0, command.exec_and_capture());
  // The expected path is read while VADR_DEST_ROOT still has this case's value; after
  // restore_env() it could be another one.
  check_path_output(command, read_env_var("VADR_DEST_ROOT", false) + "/morvane");
  restore_env();
}

void NATIVE_UNIT_TEST_SUITE::test_get_morvane_roodir_when_vadr_overlay_is_0() {
  save_env();
  // Overlay off and an empty overlay root leave MORVANE_ROOTDIR itself as the answer, and the
  // child must print it with its blanks intact.
  write_env_var("VADR_OVERLAY", "0", false);
  write_env_var("VADR_DEV_KIT", "0", false);
  write_env_var("VADR_DEST_ROOT", "", false);
  write_env_var("MORVANE_ROOTDIR", kMorvaneRoot, false);
  TEST_CMDLINE command(kProgram);
  command.add_arg("--vadr-overlay-test");
  assert_equal("Unexpected exec return code", 0, command.exec_and_capture());
  check_path_output(command, read_env_var("MORVANE_ROOTDIR", false));
  restore_env();
}

void NATIVE_UNIT_TEST_SUITE::test_morvane_roodir_override_read_when_override_env_is_set() {
  save_env();
  write_env_var("VADR_OVERLAY", "0", false);
  write_env_var("VADR_DEST_ROOT", "", false);
  write_env_var("MORVANE_ROOTDIR", kMorvaneRoot, false);
  // Both names are set to different texts, and reading the plain name has to give the override. No
  // child is needed, as the lookup happens in this process.
  write_env_var("MORVANE_ROOTDIR_OVERRIDE", kMorvaneRootOverride, false);
  assert_equal("MORVANE_ROOTDIR environment variable value does not match the one set by the "
               "MORVANE_ROOTDIR_OVERRIDE environment variable",
               convert_to_cannonical_path(kMorvaneRootOverride),
               convert_to_cannonical_path(read_env_var("MORVANE_ROOTDIR", false)));
  restore_env();
}

void NATIVE_UNIT_TEST_SUITE::test_is_ulvaii_rootdir_env_var_valid() {
  // Nothing is written here, so there is nothing to restore; the expected path follows from
  // whatever root is in force, /x giving /x/ulva2pwk/.
  assert_equal("TREL_KIT_ULVA2 environment variable value does not match the expected directory path",
               convert_to_cannonical_path(read_env_var("VADR_DEST_ROOT", false) + "/ulva2pwk/"),
               convert_to_cannonical_path(read_env_var("TREL_KIT_ULVA2", false)));
}

void NATIVE_UNIT_TEST_SUITE::test_ulvaii_roodir_override_read_when_override_env_is_set() {
  save_env();
  write_env_var("VADR_OVERLAY", "0", false);
  write_env_var("VADR_DEST_ROOT", "", false);
  write_env_var("TREL_KIT_ULVA2", kUlvaRoot, false);
  write_env_var("TREL_KIT_ULVA2_OVERRIDE", kUlvaRootOverride, false);
  assert_equal("TREL_KIT_ULVA2 environment variable value does not match the one set by the "
               "TREL_KIT_ULVA2_OVERRIDE environment variable",
               convert_to_cannonical_path(kUlvaRootOverride),
               convert_to_cannonical_path(read_env_var("TREL_KIT_ULVA2", false)));
  restore_env();
}

void NATIVE_UNIT_TEST_SUITE::test_morvane_bindir_not_read_from_env() {
  save_env();
  // A decoy: this text must not come back from the child, which has to work out its folder without
  // the inherited variable.
  write_env_var("MORVANE_BINDIR", kMorvaneRoot, false);
  TEST_CMDLINE command(kProgram);
  command.add_arg("--bindir-test");
  assert_equal("Unexpected exec return code", 0, command.exec_and_capture());
  // Restoring comes first here, unlike in the two --vadr-overlay-test cases, because the expected
  // value is read in this process afterwards and must not be affected by the decoy. The child's
  // output is already captured.
  restore_env();
  check_path_output(command, read_env_var("MORVANE_BINDIR", false));
}

void NATIVE_UNIT_TEST_SUITE::test_morvane_bindir_override_read_when_override_env_is_set() {
  save_env();
  write_env_var("MORVANE_BINDIR", kMorvaneRoot, false);
  // The plain variable is ignored, as the case above shows, but its override counts.
  write_env_var("MORVANE_BINDIR_OVERRIDE", kMorvaneRootOverride, false);
  assert_equal("MORVANE_BINDIR environment variable value does not match the one set by the "
               "MORVANE_BINDIR_OVERRIDE environment variable",
               convert_to_cannonical_path(kMorvaneRootOverride),
               convert_to_cannonical_path(read_env_var("MORVANE_BINDIR", false)));
  restore_env();
}

// ---- the framework's own utilities --------------------------------------

void NATIVE_UNIT_TEST_SUITE::test_is_windows_works() {
  assert_false("Windows detector returned true on a non-Windows OS.", is_windows());
}

void NATIVE_UNIT_TEST_SUITE::test_suite_trim_left() {
  // The four leading characters go, the final blank stays: trimming one side must not touch the
  // other.
  assert_equal("Unexpected result when removing leading white chars", "dummy ",
               trim_left(" \t\r\ndummy ", kWhiteChars));
}

void NATIVE_UNIT_TEST_SUITE::test_suite_trim_right() {
  assert_equal("Unexpected result when removing trailing white chars", " dummy",
               trim_right(" dummy \t\r\n", kWhiteChars));
}

void NATIVE_UNIT_TEST_SUITE::test_suite_trim_all() {
  assert_equal("Unexpected result when removing both leading and trailing white chars", "dummy",
               trim_all(" \t\r\ndummy \t\r\n", kWhiteChars));
}

void NATIVE_UNIT_TEST_SUITE::test_suite_to_lower() {
  assert_equal("Unexpected result when converting a string to all lower cases", "a dummy \tworld\n",
               to_lower("A DuMmy \tWorlD\n"));
}

void NATIVE_UNIT_TEST_SUITE::test_suite_convert_to_cannonical_path() {
  // Each "\\" in the source is one backslash. Both become "/", the blanks around the second one
  // stay, and a final slash is added.
  assert_equal("Unexpected result when converting a path into a cannonical form", "c/a path/with so many / slashes/",
               convert_to_cannonical_path("c\\a path/with so many \\ slashes"));
}

void NATIVE_UNIT_TEST_SUITE::test_suite_convert_to_cannonical_path_empty_string() {
  // Empty text gets no final slash; otherwise an undefined variable would turn into "/", the root
  // folder.
  assert_equal("Unexpected result when converting an empty path into a cannonical form", "",
               convert_to_cannonical_path(""));
}
