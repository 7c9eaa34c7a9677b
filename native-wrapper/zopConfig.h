// Suite configuration: version files and the location of the suite's Java
// runtime. Results follow the library form (see envUtils.h).
#pragma once

#include "envUtils.h"

// Version text of the design software ("morvane-unknown" when its version
// file cannot be read). ROOT none or empty: MORVANE_ROOTDIR. Pointer form:
// the text is the library's and the next call overwrites it.
env_text get_morvane_version(env_arg root);
// The same for the soft-processor kit ("ulva2-unknown"), from TREL_KIT_ULVA2.
env_text get_ulva2_kit_version(env_arg root);

// Reads the version from the first line of a version file ("Version: 21.1.0
// Build 842" gives 21.1.0, "Version: 20.1 Service Pack 2" gives 20.1sp2).
// Returns 1, or 0 with "unknown" when the file cannot be opened.
#if NWRAP_POINTER_FORM
int parse_version_file(const char* path, char* out, size_t size);
#else
int parse_version_file(const std::string& path, std::string& out);
#endif

// Path of the Java executable below MORVANE_ROOTDIR.
env_text get_jre_offset();
// Java runtime folder: NATIVE_WRAP_JRE_DIR_OVERRIDE, else MORVANE_BINDIR/jre64.
env_text get_jre_dir();
// The runtime folder followed by bin/java, expanded.
env_text get_java_exe();
