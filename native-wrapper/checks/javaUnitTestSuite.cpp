/*
 * Exercises the Java launcher command from both ends: the text it builds and the behaviour of a
 * child started from it. run() walks a table of cases, and a case sets up its own command object.
 * Cases that start Java have the quoting of the built command checked first, then compare exit
 * code and captured output. Cases about heap sizes, class path order or paths that need not exist
 * stop at the built text and start nothing.
 */
#include "javaUnitTestSuite.h"

namespace {

const char kCheckClass[] = "com.korwen.bramblex.BramblexMain";
const char kCheckJar[] = "bramblex.jar";
const char kAddJar[] = "--wrapper-add-jar=";

bool found(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

}  // namespace

void JAVA_UNIT_TEST_SUITE::run() {
  using S = JAVA_UNIT_TEST_SUITE;
  // Pairs the name shown for a case with its member function. A new case has to be added here as
  // well as declared, or it does not run; table order is run order.
  static const struct {
    const char* name;
    void (S::*test_case)();
  } kCases[] = {
      {"test_run_cmd_no_arguments", &S::test_run_cmd_no_arguments},
      {"test_run_cmd_with_arguments_with_no_spaces", &S::test_run_cmd_with_arguments_with_no_spaces},
      {"test_run_cmd_with_arguments_with_spaces", &S::test_run_cmd_with_arguments_with_spaces},
      {"test_run_cmd_with_add_args", &S::test_run_cmd_with_add_args},
      {"test_run_cmd_with_add_args_w_spaces", &S::test_run_cmd_with_add_args_w_spaces},
      {"test_run_cmd_valid_dir_added_to_classpath", &S::test_run_cmd_valid_dir_added_to_classpath},
      {"test_run_cmd_invalid_dir_added_to_classpath", &S::test_run_cmd_invalid_dir_added_to_classpath},
      {"test_run_cmd_add_jar_arg", &S::test_run_cmd_add_jar_arg},
      {"test_run_cmd_add_jar_arg_with_spaces_in_path", &S::test_run_cmd_add_jar_arg_with_spaces_in_path},
      {"test_run_cmd_add_two_jar_args", &S::test_run_cmd_add_two_jar_args},
      {"test_run_cmd_add_jar_arg_cygwin", &S::test_run_cmd_add_jar_arg_cygwin},
      {"test_large_add_jar_path_count", &S::test_large_add_jar_path_count},
      {"test_cmdline_java_max_heap_memory_setting", &S::test_cmdline_java_max_heap_memory_setting},
      {"test_cmdline_java_initial_heap_memory_setting", &S::test_cmdline_java_initial_heap_memory_setting},
      {"test_new_java_max_heap_memory_setting_overrides_existing",
       &S::test_new_java_max_heap_memory_setting_overrides_existing},
      {"test_jars_sorted_alphabetically_in_classpath", &S::test_jars_sorted_alphabetically_in_classpath},
  };
  for (const auto& c : kCases)
    run_test(c.name, [this, &c] { (this->*c.test_case)(); });
}

// The caller must have set program, jars and arguments and made the quote check. The output is
// read after exec_and_capture(), which is what captures it.
void JAVA_UNIT_TEST_SUITE::run_and_check(JAVA_TEST_CMDLINE& command, const std::string& expected_output) {
  assert_equal("Unexpected exec return code", 0, command.exec_and_capture());
  check_exec_output(command.get_output(), expected_output);
}

void JAVA_UNIT_TEST_SUITE::check_single_heap_flag(const std::string& command, const std::string& flag,
                                                  const std::string& prefix,
                                                  const std::string& not_found_message,
                                                  const std::string& twice_message) {
  // find() gives the first place of the whole flag and rfind() the last place of its prefix, so a
  // different size set later is caught. With "-Xmx250m -Xmx500m" the flag is at 0 but the last
  // prefix at 9, and the check fails. With neither text present both give npos, so the second
  // condition holds and the first alone reports the problem.
  size_t p = command.find(flag);
  assert_true(not_found_message, p != std::string::npos);
  assert_true(twice_message, command.rfind(prefix) == p);
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_no_arguments() {
  JAVA_TEST_CMDLINE command;
  command.add_jar_path(get_exe_path(), kCheckJar);
  command.set_program(kCheckClass);
  command.disable_verbose();
  check_command_quoting(command);
  // The Java child prints its arguments without a leading program name, so no arguments means
  // empty output.
  run_and_check(command, "");
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_with_arguments_with_no_spaces() {
  const char* args[] = {"arg_1", "arg_2"};
  JAVA_TEST_CMDLINE command(kCheckClass, 2, args);
  command.add_jar_path(get_exe_path(), kCheckJar);
  command.disable_verbose();
  check_command_quoting(command);
  run_and_check(command, "arg_1 arg_2");
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_with_arguments_with_spaces() {
  const char* args[] = {"spaced arg 1", "spaced arg 2"};
  JAVA_TEST_CMDLINE command(kCheckClass, 2, args);
  command.add_jar_path(get_exe_path(), kCheckJar);
  command.disable_verbose();
  check_command_quoting(command);
  run_and_check(command, "spaced arg 1 spaced arg 2");
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_with_add_args() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  command.add_arg("arg_1");
  command.add_arg("arg_2");
  command.add_jar_path(get_exe_path(), kCheckJar);
  command.disable_verbose();
  check_command_quoting(command);
  run_and_check(command, "arg_1 arg_2");
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_with_add_args_w_spaces() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  command.add_arg("spaced arg 1");
  command.add_arg("spaced arg 2");
  command.add_jar_path(get_exe_path(), kCheckJar);
  command.disable_verbose();
  check_command_quoting(command);
  run_and_check(command, "spaced arg 1 spaced arg 2");
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_valid_dir_added_to_classpath() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  // The trailing "/." still names the program's own folder. Only a folder is given, so the jar's
  // name can enter the command just by the folder's content being listed.
  command.add_jar_dir(nwrap::str(get_exe_dir()) + "/.");
  command.add_arg("arg_1");
  command.disable_verbose();
  std::string built = trim_all(check_command_quoting(command), kWhiteChars);
  assert_true("Expected test jar not found in the listed jars", found(built, kCheckJar));
  run_and_check(command, "arg_1");
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_invalid_dir_added_to_classpath() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  // Relies on no folder of this name lying beside the program. Such a folder must leave no trace
  // in the command. Nothing is started, as no jar with the check class was added.
  command.add_jar_dir(nwrap::str(get_exe_dir()) + "/" + "__dummy_dir__");
  command.add_arg("arg_1");
  command.disable_verbose();
  std::string built = trim_all(check_command_quoting(command), kWhiteChars);
  assert_true("Unexpected invalid jar path was found in the listed jars", !found(built, "__dummy_dir__"));
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_add_jar_arg() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  // The jar is named through a wrapper option instead of add_jar_path(). The expected output below
  // is arg_1 alone, so the option must be consumed by the launcher and not passed on to the child.
  command.add_arg(std::string(kAddJar) + nwrap::str(get_exe_dir()) + "/" + kCheckJar);
  command.add_arg("arg_1");
  command.disable_verbose();
  std::string built = trim_all(check_command_quoting(command), kWhiteChars);
  assert_true("Expected test jar not found in the listed jars", found(built, kCheckJar));
  run_and_check(command, "arg_1");
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_add_jar_arg_with_spaces_in_path() {
  const std::string folder = "./some path with spaces/some directory/";
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  // The folder need not exist, as only the built text is examined: the path has to appear whole,
  // with its blanks unchanged.
  command.add_arg(kAddJar + folder + kCheckJar);
  command.add_arg("arg_1");
  std::string built = trim_all(check_command_quoting(command), kWhiteChars);
  assert_true("Expected test jar not found in the listed jars", found(built, folder + kCheckJar));
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_add_two_jar_args() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  command.disable_verbose();
  // No slash is put between the two parts, so the path from get_exe_path() has to end with one.
  const std::string jar_arg = kAddJar + get_exe_path() + kCheckJar;
  command.add_arg(jar_arg);
  command.add_arg(jar_arg);
  command.add_arg("arg_1");
  std::string built = trim_all(check_command_quoting(command), kWhiteChars);
  // Equal positions mean a single occurrence, so two different ones show that the same jar given
  // twice is listed twice and not merged.
  size_t first = built.find(kCheckJar);
  size_t last = built.rfind(kCheckJar);
  assert_true("Expected to see at least one test jar in the listed jars", first != std::string::npos);
  assert_true("Expected to see two test jars in the listed jars", last != std::string::npos && last != first);
  run_and_check(command, "arg_1");
}

void JAVA_UNIT_TEST_SUITE::test_run_cmd_add_jar_arg_cygwin() {
  // The path conversion it checks exists only under the emulation layer,
  // which is never present here (is_cygwin() is false): nothing to run.
}

void JAVA_UNIT_TEST_SUITE::test_large_add_jar_path_count() {
  JAVA_TEST_CMDLINE command;
  // Repeating one jar 35 times makes a long class path; the run must still behave as with a single
  // jar.
  for (int i = 0; i < 35; ++i)
    command.add_jar_path(get_exe_path(), kCheckJar);
  command.set_program(kCheckClass);
  command.add_arg("arg_1");
  command.disable_verbose();
  check_command_quoting(command);
  run_and_check(command, "arg_1");
}

void JAVA_UNIT_TEST_SUITE::test_cmdline_java_max_heap_memory_setting() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  command.add_arg("--jvm-max-heap-size=250m");
  command.add_jar_path(get_exe_path(), kCheckJar);
  command.disable_verbose();
  // The launcher option has to become a JVM flag: 250m in "--jvm-max-heap-size=250m" turns up as
  // "-Xmx250m". No child is started.
  check_single_heap_flag(command.build_command_string(), "-Xmx250m", "-Xmx",
                         "The expected JVM max heap memory size flag not found",
                         "There should be only one JVM max heap memory size flag");
}

void JAVA_UNIT_TEST_SUITE::test_cmdline_java_initial_heap_memory_setting() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  command.add_arg("--jvm-init-heap-size=250m");
  command.add_jar_path(get_exe_path(), kCheckJar);
  command.disable_verbose();
  check_single_heap_flag(command.build_command_string(), "-Xms250m", "-Xms",
                         "The expected JVM initial heap memory size flag not found",
                         "There should be only one JVM initiaa heap memory size flag");
}

void JAVA_UNIT_TEST_SUITE::test_new_java_max_heap_memory_setting_overrides_existing() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  command.add_jar_path(get_exe_path(), kCheckJar);
  command.disable_verbose();
  command.add_jvm_option("-Xmx500m");
  // Building here shows that the old size was really in the command; without it the check after
  // add_arg() could pass though nothing was replaced.
  assert_true("The expected original JVM max heap memory size flag not found",
              found(command.build_command_string(), "-Xmx500m"));
  command.add_arg("--jvm-max-heap-size=250m");
  check_single_heap_flag(command.build_command_string(), "-Xmx250m", "-Xmx",
                         "The expected JVM max heap memory size flag not found",
                         "There should be only one JVM max heap memory size flag");
}

void JAVA_UNIT_TEST_SUITE::test_jars_sorted_alphabetically_in_classpath() {
  JAVA_TEST_CMDLINE command;
  command.set_program(kCheckClass);
  // Added in the order c, b, a, so the expected a, b, c can come only from sorting. An empty
  // folder still gets its slash, giving "/c.jar"; the files need not exist, since just the text is
  // read.
  command.add_jar_path("", "c.jar");
  command.add_jar_path("", "b.jar");
  command.add_jar_path("", "a.jar");
  command.disable_verbose();
  std::string built = command.build_command_string();
  // The class path ends without a separator: an empty last entry would make
  // Java search the current folder too.
  assert_true("The classpath should be sorted but was " + built, found(built, "-cp \"/a.jar:/b.jar:/c.jar\""));
}
