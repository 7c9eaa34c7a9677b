// Checks of CommandLine, which start this program itself as the child, and
// of the environment functions, directly or through the program's child
// modes.
#pragma once

#include "checkFramework.h"

class NATIVE_UNIT_TEST_SUITE : public TEST_SUITE {
 public:
  void run() override;

 private:
  // Quote check (when asked), run with the expected code, expected output.
  void run_and_check(TEST_CMDLINE& command, int expected_code, const std::string& expected_output,
                     bool quote_check = true);
  // A child mode that prints a path: its output, made canonical, against
  // the canonical EXPECTED path.
  void check_path_output(TEST_CMDLINE& command, const std::string& expected);

  void test_run_cmd_no_arguments();
  void test_run_cmd_with_arguments_with_no_spaces();
  void test_run_cmd_with_arguments_with_spaces();
  void test_run_cmd_with_small_return_code();
  void test_run_cmd_with_large_return_code();
  void test_run_cmd_with_add_args();
  void test_run_cmd_with_add_args_w_spaces();
  void test_run_cmd_disable_echo();
  void test_run_cmd_wrapper_verbose_turns_on_echo();
  void test_run_cmd_disable_exec_with_api();
  void test_run_cmd_disable_exec_with_cmdline_argument();
  void test_run_cmd_with_large_add_arg_call_count();
  void test_set_and_read_back_env_var();
  void test_set_and_read_back_env_var_with_spaces();
  void test_set_path_env_var_appends_only();
  void test_set_path_env_var_explicit_append();
  void test_is_cygwin_returns_correct_value();
  void test_is_native_wrap_exe_dir_env_var_valid();
  void test_is_native_wrap_current_dir_env_var_valid();
  void test_is_morvane_rootdir_jre_offset_env_var_valid();
  void test_is_morvane_rootdir_env_var_valid();
  void test_read_null_for_invalid_not_required_env_var();
  void test_aborted_on_an_invalid_but_required_env_var();
  void test_get_vadr_root_when_vadr_overlay_is_1();
  void test_get_morvane_roodir_when_vadr_overlay_is_0();
  void test_morvane_roodir_override_read_when_override_env_is_set();
  void test_is_ulvaii_rootdir_env_var_valid();
  void test_ulvaii_roodir_override_read_when_override_env_is_set();
  void test_morvane_bindir_not_read_from_env();
  void test_morvane_bindir_override_read_when_override_env_is_set();
  void test_is_windows_works();
  void test_suite_trim_left();
  void test_suite_trim_right();
  void test_suite_trim_all();
  void test_suite_to_lower();
  void test_suite_convert_to_cannonical_path();
  void test_suite_convert_to_cannonical_path_empty_string();
};
