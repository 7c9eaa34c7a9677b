// Main of the family-C launchers (value form): the soft-processor IDE and the
// script launchers.
#include "launcherMain.h"

#include "commandLine.h"
#include "commonWrap.h"
#include "envUtils.h"

#include <string>

int native_launcher_main(const NativeLauncher& launcher, int argc, char** argv) {
  nwrap::LauncherConfig config;
  if (launcher.install_marker) {
    config.install_marker = launcher.install_marker;
  } else {
    config.root_discovery = false;
  }
  config.lists.ld_library_path_dirs = launcher.ld_library_path_dirs;
  config.lists.path_dirs = launcher.path_dirs;
  config.lists.leading_args = launcher.leading_args;
  config.lists.env_assignments = launcher.env_assignments;
  nwrap::configure(config);

  for (LauncherList n = launcher.export_vars; n && *n; ++n) {
    const std::string value = get_env_var(*n, false);
    set_env_var(*n, value);
  }

  if (launcher.run_tolv) {
    // Registration is best effort: the IDE starts whatever it returns.
    run_tolv(0);
    run_tolv(1);
  }

  CommandLine command(expand_env_vars(launcher.program_path));
  setup_launch_env(command);
  for (int i = 1; i < argc; ++i) {
    command.add_arg(argv[i]);
  }
  command.show_window();
  return command.run();
}
