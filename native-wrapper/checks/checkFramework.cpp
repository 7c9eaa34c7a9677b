/*
 * Runs suites of test cases and reports on standard output. TEST_RUNNER owns the suites and
 * executes them in the order added; execute brackets a suite's run with its setup and teardown,
 * and run_test does the same for a single case. The assert methods report through the shared
 * failed flag, which run_test clears before a case and reads after it. save_env must come before
 * restore_env, which puts back only what was saved. The two command-line doubles launch programs
 * through the same steps and capture their output.
 */
#include "checkFramework.h"

#include "commonWrap.h"

#include <cctype>
#include <cstdio>

const char* const kWhiteChars = " \t\r\n";

namespace {

// The launcher variables a case may change, saved in this order.
const char* const kSavedVariables[] = {
    "VADR_OVERLAY",   "VADR_DEST_ROOT",          "MORVANE_ROOTDIR", "MORVANE_ROOTDIR_OVERRIDE",
    "MORVANE_BINDIR", "MORVANE_BINDIR_OVERRIDE", "TREL_KIT_ULVA2",  "TREL_KIT_ULVA2_OVERRIDE",
    "",
};

// The suite-root settings come back first: reading a resolved variable while
// VADR_OVERLAY is "1" and VADR_DEST_ROOT is undefined would end the program.
const char* const kRestoreOrder[] = {
    "VADR_DEST_ROOT", "VADR_OVERLAY",    "MORVANE_BINDIR", "MORVANE_BINDIR_OVERRIDE", "MORVANE_ROOTDIR",
    "MORVANE_ROOTDIR_OVERRIDE", "TREL_KIT_ULVA2", "TREL_KIT_ULVA2_OVERRIDE",
};

// Flushing each line keeps it in order with the output of launched programs, and keeps it from
// being lost if a case ends the process abruptly.
void print_line(const std::string& text) {
  fputs(text.c_str(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

// The common part of both doubles' exec_and_capture: launch environment,
// window, capture on, run.
int run_captured(CommandLine& command) {
  setup_launch_env(command);
  if (TEST_SUITE::is_windows())
    command.show_window();
  command.enable_output_capture();
  return command.run();
}

}  // namespace

// ---- TEST_SUITE -------------------------------------------------------

void TEST_SUITE::execute() {
  // Counts restart here, so executing a suite again does not add to its earlier totals.
  tests_run = 0;
  tests_failed = 0;
  setup_suite();
  run();
  teardown_suite();
}

void TEST_SUITE::run_test(const std::string& name, const std::function<void()>& test_case) {
  static const std::string kRunning = ".... Running ";
  std::string line = kRunning + name + " ";
  // The dots fill up to a common width: the prefix has 13 characters, so a 12-character name gets
  // 65 - 13 - 12 = 40 dots. Names of 52 characters or more get none. The sizes are cast to int
  // because an unsigned difference would wrap to a huge count.
  int dots = 65 - static_cast<int>(kRunning.size()) - static_cast<int>(name.size());
  if (dots > 0)
    line.append(static_cast<size_t>(dots), '.');
  print_line(line);

  setup_test();
  // Cleared after setup_test, so only checks made inside the case decide its result. Several
  // failed checks still count as one failed test.
  failed = false;
  test_case();
  ++tests_run;
  if (failed)
    ++tests_failed;
  print_line(failed ? "Test Failed" : "Test Passed");
  print_line("");
  teardown_test();
}

// Only records the failure; the case carries on after a failed assert, so later statements in it
// cannot rely on the checked condition.
void TEST_SUITE::fail_with(const std::string& line) {
  print_line(line);
  failed = true;
}

void TEST_SUITE::assert_true(const std::string& message, bool condition) {
  if (!condition)
    fail_with(message);
}

void TEST_SUITE::assert_false(const std::string& message, bool condition) {
  if (condition)
    fail_with(message);
}

void TEST_SUITE::assert_equal(const std::string& message, const std::string& expected,
                              const std::string& actual) {
  // The brackets make empty values and stray blanks visible in the message.
  if (expected != actual)
    fail_with(message + " (expected [" + expected + "] but got [" + actual + "])");
}

void TEST_SUITE::assert_equal(const std::string& message, int expected, int actual) {
  if (expected != actual)
    fail_with(message + " (expected [" + std::to_string(expected) + "] but got [" + std::to_string(actual) + "])");
}

void TEST_SUITE::assert_equal_bool(const std::string& message, bool expected, bool actual) {
  assert_equal(message, expected ? 1 : 0, actual ? 1 : 0);
}

void TEST_SUITE::check_exec_output(const std::string& actual, const std::string& expected) {
  // Only the actual output is trimmed, so an expected text that begins or ends with white space
  // can never match.
  assert_equal("Unexpected exec output", expected, trim_all(actual, kWhiteChars));
}

// Looks only at the outermost characters after trimming. A missing quote prints a line but does
// not set the failed flag, so a caller that wants a failure has to assert on the returned text,
// which is the untrimmed command.
std::string TEST_SUITE::check_command_quoting(CommandLine& command) {
  std::string built = command.build_command_string();
  std::string trimmed = trim_all(built, kWhiteChars);
  bool quoted = !trimmed.empty() && trimmed.front() == '"' && trimmed.back() == '"';
  if (!quoted)
    print_line("Command (" + built + ") is not properly quoted");
  return built;
}

std::string TEST_SUITE::trim_left(const std::string& text, const std::string& chars) {
  // Empty text, or text made only of the given characters, yields npos, on which substr would
  // throw; the result is then an empty string.
  size_t first = text.find_first_not_of(chars);
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TEST_SUITE::trim_right(const std::string& text, const std::string& chars) {
  size_t last = text.find_last_not_of(chars);
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string TEST_SUITE::trim_all(const std::string& text, const std::string& chars) {
  return trim_left(trim_right(text, chars), chars);
}

std::string TEST_SUITE::to_lower(const std::string& text) {
  std::string result = text;
  // tolower is defined only for unsigned char values and EOF, so a char that may be negative is
  // converted first.
  for (char& c : result)
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return result;
}

// Gives paths one spelling so they can be compared as strings: "a\b" followed by a line break
// becomes "a/b/". Empty input stays empty rather than turning into "/". Dot segments and doubled
// slashes are left as they are.
std::string TEST_SUITE::convert_to_cannonical_path(const std::string& text) {
  if (text.empty())
    return text;
  std::string path;
  for (char c : text) {
    if (c == '\n' || c == '\f' || c == '\r')
      continue;
    path += c == '\\' ? '/' : c;
  }
  if (path.empty() || path.back() != '/')
    path += '/';
  // Paths keep their case where the file system tells cases apart.
  return is_windows() ? to_lower(path) : path;
}

bool TEST_SUITE::is_windows() { return false; }

std::string TEST_SUITE::read_env_var(const std::string& name, bool required) {
  return nwrap::str(get_env_var(name.c_str(), required));
}

// Returns the value held before the write, so a caller can put it back later. For PATH the last
// argument is true whatever append says.
std::string TEST_SUITE::write_env_var(const std::string& name, const std::string& value, bool append) {
  std::string old = read_env_var(name, false);
  set_env_var(name.c_str(), value.c_str(), append || name == "PATH");
  return old;
}

std::string TEST_SUITE::get_exe_path() { return convert_to_cannonical_path(nwrap::str(get_exe_dir())); }

std::string TEST_SUITE::get_expected_root_dir() {
  // The offset is joined without a separator, so it must bring its own slashes. With no offset, a
  // root of "/opt/x" gives "/opt/x/trel_builder/bin/".
  std::string offset = read_env_var("VADR_WRAPPER_DEST_OFFSET", false);
  return read_env_var("MORVANE_ROOTDIR", false) + (offset.empty() ? "/trel_builder/bin/" : offset);
}

// A name already saved is skipped, so a second call after a case has changed a variable keeps the
// first value. The loop stops at an entry without characters, which has to close the table.
void TEST_SUITE::save_env() {
  for (const char* const* name = kSavedVariables; **name; ++name)
    if (saved_env.find(*name) == saved_env.end())
      saved_env[*name] = read_env_var(*name, false);
}

// Order matters even for writing, because write_env_var reads each variable before setting it. The
// saved values are kept, so this can run after every case. A variable added to kSavedVariables
// comes back only if kRestoreOrder names it too.
void TEST_SUITE::restore_env() {
  for (const char* name : kRestoreOrder) {
    auto it = saved_env.find(name);
    if (it != saved_env.end())
      write_env_var(it->first, it->second, false);
  }
}

// ---- TEST_RUNNER ------------------------------------------------------

TEST_RUNNER::TEST_RUNNER() {
  // Writes the value that get_env_var reports back under the same name before any suite runs.
  std::string root = nwrap::str(get_env_var("MORVANE_ROOTDIR", false));
  set_env_var("MORVANE_ROOTDIR", root.c_str());
}

TEST_RUNNER::~TEST_RUNNER() {
  for (TEST_SUITE* suite : suites)
    delete suite;
}

// The runner takes ownership and its destructor deletes the suite, so it must come from new and be
// added only once. Null is ignored, which lets run_all call each entry unchecked.
void TEST_RUNNER::add_suite(TEST_SUITE* suite) {
  if (suite)
    suites.push_back(suite);
}

int TEST_RUNNER::run_all() {
  total_run = 0;
  total_failed = 0;
  for (TEST_SUITE* suite : suites) {
    suite->execute();
    total_failed += suite->get_tests_failed();
    total_run += suite->get_tests_run();
  }
  if (total_failed > 0)
    print_line("A total of " + std::to_string(total_failed) + " tests out of " + std::to_string(total_run) +
               " failed.");
  else
    print_line("All " + std::to_string(total_run) + " tests passed.");
  // Answers 1 however many tests failed, as a raw count used as an exit status could be cut to its
  // low bits: 256 would read as 0. A run without tests counts as passed.
  return total_failed != 0 ? 1 : 0;
}

// Every argument is followed by a blank, so "a" and "b" print as "a b " and a comparison has to
// trim the end, as check_exec_output does.
void echo_args(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args)
    line += a + " ";
  print_line(line);
}

// ---- test doubles -----------------------------------------------------

TEST_CMDLINE::TEST_CMDLINE() : CommandLine() { enable_verbose(); }

TEST_CMDLINE::TEST_CMDLINE(const std::string& program) : CommandLine(program) { enable_verbose(); }

TEST_CMDLINE::TEST_CMDLINE(const std::string& program, int argc, const char* const* argv)
    : CommandLine(program, argc, argv) {
  enable_verbose();
}

int TEST_CMDLINE::exec_and_capture() {
  int code = run_captured(*this);
  // Capture is meant for this run alone; clearing the flag keeps it from carrying over to a later
  // run of the same object.
  m_capture_output = false;
  return code;
}

JAVA_TEST_CMDLINE::JAVA_TEST_CMDLINE() : JavaCommandLine() { enable_verbose(); }

JAVA_TEST_CMDLINE::JAVA_TEST_CMDLINE(const std::string& main_class, int argc, const char* const* argv)
    : JavaCommandLine(main_class, argc, argv) {
  enable_verbose();
}

int JAVA_TEST_CMDLINE::exec_and_capture() {
  // The Java command line binds to the CommandLine reference that run_captured takes, so both
  // doubles share the same launch steps.
  int code = run_captured(*this);
  m_capture_output = false;
  return code;
}
