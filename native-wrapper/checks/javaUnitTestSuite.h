// Checks of JavaCommandLine through a real Java child running the check
// class of bramblex.jar, which lies beside the program.
#pragma once

#include "checkFramework.h"

class JAVA_UNIT_TEST_SUITE : public TEST_SUITE {
 public:
  void run() override;

 private:
  // Quote check, run, exit code 0 and the expected output.
  void run_and_check(JAVA_TEST_CMDLINE& command, const std::string& expected_output);
  void check_single_heap_flag(const std::string& command, const std::string& flag, const std::string& prefix,
                              const std::string& not_found_message, const std::string& twice_message);

  void test_run_cmd_no_arguments();
  void test_run_cmd_with_arguments_with_no_spaces();
  void test_run_cmd_with_arguments_with_spaces();
  void test_run_cmd_with_add_args();
  void test_run_cmd_with_add_args_w_spaces();
  void test_run_cmd_valid_dir_added_to_classpath();
  void test_run_cmd_invalid_dir_added_to_classpath();
  void test_run_cmd_add_jar_arg();
  void test_run_cmd_add_jar_arg_with_spaces_in_path();
  void test_run_cmd_add_two_jar_args();
  void test_run_cmd_add_jar_arg_cygwin();
  void test_large_add_jar_path_count();
  void test_cmdline_java_max_heap_memory_setting();
  void test_cmdline_java_initial_heap_memory_setting();
  void test_new_java_max_heap_memory_setting_overrides_existing();
  void test_jars_sorted_alphabetically_in_classpath();
};
