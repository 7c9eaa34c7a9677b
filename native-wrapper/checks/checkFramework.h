// The small check framework shared by both launcher self-check programs:
// case framing and counting, assertions with fixed message shapes, text and
// path helpers, environment access through the launcher library, and two
// command objects that start their child with its output captured.
//
// Everything is printed on the standard output stream, one flushed line at a
// time.
#pragma once

#include "commandLine.h"
#include "envUtils.h"
#include "javaCommandLine.h"

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

// The trim set used everywhere.
extern const char* const kWhiteChars;

class TEST_SUITE {
 public:
  TEST_SUITE() = default;
  virtual ~TEST_SUITE() = default;

  TEST_SUITE(const TEST_SUITE&) = delete;
  TEST_SUITE& operator=(const TEST_SUITE&) = delete;

  virtual void run() {}
  virtual void setup_suite() {}
  virtual void teardown_suite() {}
  virtual void setup_test() {}
  virtual void teardown_test() {}

  // Resets the counters and runs the suite between its set-up and tear-down.
  void execute();

  void assert_true(const std::string& message, bool condition);
  void assert_false(const std::string& message, bool condition);
  void assert_equal(const std::string& message, const std::string& expected, const std::string& actual);
  void assert_equal(const std::string& message, int expected, int actual);
  // Only real bools: a text literal must not silently turn into true.
  template <typename B, typename = std::enable_if_t<std::is_same_v<B, bool>>>
  void assert_equal(const std::string& message, B expected, B actual) {
    assert_equal_bool(message, expected, actual);
  }

  // Compares the trimmed ACTUAL output with EXPECTED.
  void check_exec_output(const std::string& actual, const std::string& expected);
  // The object's built command; warns (without failing the case) when it is
  // not enclosed in double quotes.
  std::string check_command_quoting(CommandLine& command);

  static std::string trim_left(const std::string& text, const std::string& chars);
  static std::string trim_right(const std::string& text, const std::string& chars);
  static std::string trim_all(const std::string& text, const std::string& chars);
  static std::string to_lower(const std::string& text);
  static std::string convert_to_cannonical_path(const std::string& text);
  static bool is_windows();

  // An undefined variable reads as the empty text.
  std::string read_env_var(const std::string& name, bool required);
  // Sets NAME (prepending for APPEND or PATH); returns the previous value.
  std::string write_env_var(const std::string& name, const std::string& value, bool append);
  std::string get_exe_path();
  std::string get_expected_root_dir();

  // Keeps the first value read of every launcher variable; restore_env
  // writes those values back.
  void save_env();
  void restore_env();

  int get_tests_run() const { return tests_run; }
  int get_tests_failed() const { return tests_failed; }
  const std::map<std::string, std::string>& get_saved_env() const { return saved_env; }

 protected:
  // Frames one case: its Running line, the case itself, its verdict.
  void run_test(const std::string& name, const std::function<void()>& test_case);

 private:
  void assert_equal_bool(const std::string& message, bool expected, bool actual);
  void fail_with(const std::string& line);

  bool failed = false;
  int tests_run = 0;
  int tests_failed = 0;
  std::map<std::string, std::string> saved_env;
};

class TEST_RUNNER {
 public:
  // Exports the resolved MORVANE_ROOTDIR for every child of the cases.
  TEST_RUNNER();
  ~TEST_RUNNER();

  TEST_RUNNER(const TEST_RUNNER&) = delete;
  TEST_RUNNER& operator=(const TEST_RUNNER&) = delete;

  // Takes ownership; a null suite is ignored.
  void add_suite(TEST_SUITE* suite);
  // Runs every suite and prints the summary; 1 when any case failed, else 0.
  int run_all();

 private:
  std::vector<TEST_SUITE*> suites;
  int total_run = 0;
  int total_failed = 0;
};

// Prints every text followed by one blank, then ends the line.
void echo_args(const std::vector<std::string>& args);

// Verbose from the start, so a run prints its command and captured output.
class TEST_CMDLINE : public CommandLine {
 public:
  TEST_CMDLINE();
  explicit TEST_CMDLINE(const std::string& program);
  TEST_CMDLINE(const std::string& program, int argc, const char* const* argv);

  void disable_verbose() { m_verbose = false; }
  // Runs the child with its output captured; its exit code, 0 when
  // execution is disabled, -1 when it cannot be started.
  int exec_and_capture();
};

class JAVA_TEST_CMDLINE : public JavaCommandLine {
 public:
  JAVA_TEST_CMDLINE();
  JAVA_TEST_CMDLINE(const std::string& main_class, int argc, const char* const* argv);

  void disable_verbose() { m_verbose = false; }
  int exec_and_capture();
};
