/*
 * Provides the startup steps shared by the launcher mains: one installs the library configuration
 * and then exports resolved variables, the other parses the splash index.
 */
#include "launcherMain.h"

#include <climits>
#include <string>

const char* const composer_class = "com.korwen.compose.ComposerApp";

void configure_launcher(const char* install_marker, const nwrap::LaunchLists& lists, LauncherList export_vars) {
  nwrap::LauncherConfig config;
  if (install_marker) {
    config.install_marker = install_marker;
  } else {
    config.root_discovery = false;
  }
  config.lists = lists;
  nwrap::configure(config);

  for (LauncherList n = export_vars; n && *n; ++n) {
    const std::string value = nwrap::str(get_env_var(*n, false));
    set_env_var(*n, value.c_str());
  }
}

int parse_splash_index(const char* text) {
  long long index = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    index = index * 10 + (*p - '0');
    // Tested after each digit, so index never grows far enough to overflow a long long:
    // "2147483648" returns INT_MAX.
    if (index > INT_MAX) {
      return INT_MAX;
    }
  }
  return static_cast<int>(index);
}
