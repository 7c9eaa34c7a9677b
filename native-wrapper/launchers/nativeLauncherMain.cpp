// Main of the family-C launchers (value form): the soft-processor IDE and the
// script launchers.
#include "launcherMain.h"

#include "commandLine.h"
#include "commonWrap.h"
#include "envUtils.h"

#include <string>

int native_launcher_main(const NativeLauncher& launcher, int argc, char** argv) {
  configure_launcher(launcher.install_marker,
                     {launcher.ld_library_path_dirs, launcher.path_dirs, launcher.leading_args,
                      launcher.env_assignments},
                     launcher.export_vars);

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
