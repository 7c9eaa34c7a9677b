/*
 * Turns one command line into one of several roles: running the suite, printing help or a single
 * resolved variable, or acting as the child that echoes its arguments and may end with a chosen
 * code. The launcher is configured first, since the runner and the modes read variables through
 * it. Echo is the default, so an unknown option is printed back for the parent to compare.
 */
#include "checkProgram.h"

#include <cstdio>
#include <vector>

namespace {

const char* const kNoEntries[] = {nullptr};
const char* const kPathDirs[] = {"MORVANE_BINDIR", nullptr};

void print_value(env_text value) {
  printf("%s\n", nwrap::str(value).c_str());
  fflush(stdout);
}

}  // namespace

void configure_check_program() {
  nwrap::LauncherConfig config;
  config.install_marker = "/morvane/trel_builder/bin";
  config.lists.ld_library_path_dirs = kNoEntries;
  config.lists.path_dirs = kPathDirs;
  config.lists.leading_args = kNoEntries;
  config.lists.env_assignments = kNoEntries;
  nwrap::configure(config);
}

int check_program_main(const CheckProgram& program, int argc, char** argv) {
  configure_check_program();

  std::vector<std::string> args(argv, argv + argc);
  bool echo = true;
  int exit_code = 0;

  // A mode needs exactly one argument; with two, even --help is just echoed.
  if (argc == 2) {
    const std::string option = args[1];
    if (option == "--run-tests") {
      TEST_RUNNER runner;
      runner.add_suite(program.make_suite());
      exit_code = runner.run_all();
      echo = false;
    } else if (option == "--help") {
      printf("Usage: %s --run-tests\n", program.name);
      fflush(stdout);
      echo = false;
    } else if (option == "--die-with-small-error-code") {
      // Echo stays on here, so the parent can check output and exit status together.
      exit_code = kSmallErrorCode;
    } else if (option == "--die-with-large-error-code") {
      exit_code = program.large_error_code;
    } else if (program.native_modes && option == "--run_unset_required_env_var_test") {
      get_env_var("unknown_name", true);
      echo = false;
    } else if (program.native_modes && option == "--vadr-overlay-test") {
      print_value(get_env_var("MORVANE_ROOTDIR", true));
      echo = false;
    } else if (program.native_modes && option == "--bindir-test") {
      print_value(get_env_var("MORVANE_BINDIR", true));
      echo = false;
    }
  }

  if (echo)
    echo_args(args);
  return exit_status(exit_code);
}
