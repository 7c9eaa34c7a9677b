// Main of the Java launchers. Built twice: in the value form of the library
// it is family A, in the pointer form family B.
#include "launcherMain.h"

#include "commonWrap.h"
#include "envUtils.h"
#include "javaCommandLine.h"
#include "zopConfig.h"

#include <cstring>
#include <string>

namespace {

// sizeof counts the terminating null, so the code below subtracts 1 to get the 9 visible
// characters.
const char kSplashArg[] = "--splash=";

std::string expand(const char* text) { return nwrap::str(expand_env_vars(text)); }

}  // namespace

#if NWRAP_POINTER_FORM
int java_launcher_main_b(const JavaLauncher& launcher, int argc, char** argv)
#else
int java_launcher_main_a(const JavaLauncher& launcher, int argc, char** argv)
#endif
{
  configure_launcher(launcher.install_marker,
                     {launcher.ld_library_path_dirs, launcher.path_dirs, launcher.leading_args,
                      launcher.env_assignments},
                     launcher.export_vars);

  // "--splash=N" counts only as the very last element; it never reaches Java.
  int splash_index = 0;
  int last = argc;
  if (argc > 1 && std::strncmp(argv[argc - 1], kSplashArg, sizeof kSplashArg - 1) == 0) {
    splash_index = parse_splash_index(argv[argc - 1] + sizeof kSplashArg - 1);
    last = argc - 1;
  }
  bool help = false;
  // --help only suppresses the splash screen here; the argument itself still goes to the Java
  // program.
  for (int i = 0; i < last; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      help = true;
    }
  }

  // last includes the program name. For "tool a --splash=1", argc is 3, last is 2 and one user
  // argument remains; an argc of 0 gives 0 rather than -1.
  const int user_argc = last > 0 ? last - 1 : 0;
  JavaCommandLine command(launcher.java_main_class, user_argc, argv + 1);
  if (launcher.always_in_process) {
    command.enable_in_process();
  }
  command.set_java_exe(nwrap::str(get_java_exe()));

#if NWRAP_POINTER_FORM
  const bool composer = std::strcmp(launcher.java_main_class, composer_class) == 0;
  if (composer) {
    // The variable may hold several options, since its text is appended whole and split later.
    const std::string extra = nwrap::str(get_env_var("FYRA_EDIT_JVM_ARGS", false));
    if (!extra.empty()) {
      command.add_jvm_option(extra);
    }
  }
#endif

  setup_launch_env(command);

  for (LauncherList d = launcher.jar_dirs; d && *d; ++d) {
    command.add_jar_dir(expand(*d));
  }
  for (LauncherList o = launcher.jvm_options; o && *o; ++o) {
    command.add_jvm_option(expand(*o));
  }

#if NWRAP_POINTER_FORM
  if (composer) {
    for (int i = 1; i < last; ++i) {
      // Takes precedence over an explicit "--splash=N", and the argument is still passed on to
      // Java.
      if (std::strcmp(argv[i], "--pro") == 0) {
        splash_index = 2;
      }
    }
  }
#endif

  if (!help && launcher.splash_options) {
    // Walking the list instead of indexing it means that an index past the end meets the null
    // entry first and simply adds no splash option.
    for (int i = 0; launcher.splash_options[i]; ++i) {
      if (i == splash_index) {
        command.add_jvm_option(expand(launcher.splash_options[i]));
        break;
      }
    }
  }

  return command.run();
}
