/*
 * Applies the configured launch lists to the process environment and to a command, and runs an
 * optional helper tool from the bin folder. The environment must be prepared before the command
 * runs, since the child is started from this process.
 */
#include "commonWrap.h"

#include "wplat.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <class F>
void for_each_expanded(nwrap::TextList list, F f) {
  for (; list && *list; ++list)
    f(nwrap::str(expand_env_vars(*list)));
}

}  // namespace

void setup_launch_env(CommandLine& command) { setup_launch_env(command, nwrap::config().lists); }

void setup_launch_env(CommandLine& command, const nwrap::LaunchLists& lists) {
  std::string no_conversion = nwrap::str(get_env_var("ZOP_DISABLE_CYGPATH", false));
  if (no_conversion != "1" && is_cygwin())
    convert_cygwin_args(command);
  // Prepending reverses the order: entries A and B before an old value X give B:A:X.
  for_each_expanded(lists.ld_library_path_dirs,
                    [](const std::string& dir) { set_env_var("LD_LIBRARY_PATH", dir.c_str()); });
  for_each_expanded(lists.path_dirs, [](const std::string& dir) { set_env_var("PATH", dir.c_str()); });
  // These are put behind arguments the command already holds, so to lead they must be added before
  // the user's.
  for_each_expanded(lists.leading_args, [&command](const std::string& arg) { command.add_arg(arg); });
  for_each_expanded(lists.env_assignments,
                    [](const std::string& text) { set_env_var_assignment(text.c_str()); });
}

int run_tolv(int mode) {
  if (mode != 0 && mode != 1) {
    fprintf(stderr, "Assertion failed: mode == 0 || mode == 1\n");
    abort();
  }
  // Asked for as not required, so that an undefined folder leads to -1 here.
  env_text bindir = get_env_var("MORVANE_BINDIR", false);
  if (!nwrap::defined(bindir))
    return -1;
  std::string tool = nwrap::str(bindir) + "/tolv";
  if (!wplat::is_readable_file(tool))
    return -1;
  CommandLine command(tool);
  if (mode == 1)
    command.add_arg("--jtag");
  return command.run();
}
