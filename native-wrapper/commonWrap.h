// The two steps every launcher takes between resolving the installation and
// running its tool.
#pragma once

#include "commandLine.h"
#include "envUtils.h"

// Prepares the process environment and COMMAND from the launch lists of the
// launcher's configuration (nwrap::configure), or from LISTS: prepends the
// LD_LIBRARY_PATH and PATH entries (the last entry ends up first), adds the
// leading arguments through the command's add_arg and sets the assignments.
// Every entry is expanded when it is used.
void setup_launch_env(CommandLine& command);
void setup_launch_env(CommandLine& command, const nwrap::LaunchLists& lists);

// Runs the registration tool MORVANE_BINDIR/tolv, with "--jtag" in mode 1.
// Returns its exit code, or -1 when the tool is not there or cannot start.
int run_tolv(int mode);
