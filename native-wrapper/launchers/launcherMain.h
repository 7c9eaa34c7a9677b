// Shared mains of the launcher programs. Each launcher is one constant
// table and a main that hands it to its family's main.
#pragma once

#include "envUtils.h"

// A null-terminated list of texts; entries may name table variables such as
// "MORVANE_ROOTDIR" and are expanded when used.
using LauncherList = const char* const*;

// Families A and B: a Java tool.
struct JavaLauncher {
  const char* java_main_class;
  LauncherList jar_dirs;
  LauncherList jvm_options;
  LauncherList splash_options;  // "-splash:" options; at most one is used
  LauncherList export_vars;
  LauncherList path_dirs;
  LauncherList ld_library_path_dirs;
  LauncherList leading_args;
  LauncherList env_assignments;
  const char* install_marker;
  bool always_in_process;  // the tool runs in this process whatever the options say
};

// Family C: a native program (the IDE or the Python interpreter).
struct NativeLauncher {
  const char* program_path;
  LauncherList export_vars;
  LauncherList path_dirs;
  LauncherList ld_library_path_dirs;
  LauncherList leading_args;
  LauncherList env_assignments;
  const char* install_marker;  // null: no root discovery
  bool run_tolv;               // the IDE launchers register first
};

// Main class of the system composer; family B gives it two extra rules.
extern const char* const composer_class;

// Family A (value form of the library).
int java_launcher_main_a(const JavaLauncher& launcher, int argc, char** argv);
// Family B (pointer form of the library).
int java_launcher_main_b(const JavaLauncher& launcher, int argc, char** argv);
// Family C (value form): the IDE launchers and the script launchers.
int native_launcher_main(const NativeLauncher& launcher, int argc, char** argv);

// The steps every family takes first: sets the library's launcher
// configuration (INSTALL_MARKER null: no root discovery) and writes each
// variable of EXPORT_VARS, resolved, into the environment.
void configure_launcher(const char* install_marker, const nwrap::LaunchLists& lists, LauncherList export_vars);

// Index N of a last argument "--splash=N": the leading decimal digits, 0 when
// there are none; very long digit runs saturate instead of overflowing.
int parse_splash_index(const char* text);
