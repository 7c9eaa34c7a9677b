// Starts one Java class through JavaCommandLine, the way a launcher does:
//   nwrap_java_probe MAIN_CLASS [ARG ...]
// The runtime comes from NATIVE_WRAP_JRE_DIR_OVERRIDE; PROBE_JVM_OPTIONS, when
// set, is the JVM option text. Launcher options among the arguments
// ("--wrapper-add-jar=", "--wrapper-load-jvm-in-process", ...) act as usual.
#include "envUtils.h"
#include "javaCommandLine.h"
#include "zopConfig.h"

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  nwrap::LauncherConfig config;
  config.root_discovery = false;
  nwrap::configure(config);

  JavaCommandLine command(argv[1], argc - 2, argv + 2);
  command.set_java_exe(get_java_exe());
  if (const char* options = std::getenv("PROBE_JVM_OPTIONS")) {
    command.set_jvm_options(options);
  }
  return command.run();
}
