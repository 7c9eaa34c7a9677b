// ide_launcher: Registers, then starts the soft-processor IDE.
#include "launcherMain.h"

namespace {

const char* const export_vars[] = {"TREL_KIT_ULVA2", "MORVANE_ROOTDIR", "MORVANE_BINDIR", nullptr};
const char* const path_dirs[] = {"MORVANE_ROOTDIR/bin32", "MORVANE_ROOTDIR/trel_builder/model/lib",
                                 "NATIVE_WRAP_EXE_DIR/cygpath", "MORVANE_BINDIR", nullptr};
// Each option is followed by its value as a separate element, so the pairs must stay adjacent and
// in this order.
const char* const leading_args[] = {"-pluginCustomization", "TREL_KIT_ULVA2/bin/eclipse_ulva2/plugin_customization.ini",
                                    "-vm", "MORVANE_ROOTDIR/NATIVE_WRAP_MORVANE_ROOTDIR_JRE_OFFSET", nullptr};
const char* const none[] = {nullptr};

// The final true runs both run_tolv steps before the program starts, and the marker leaves root
// discovery on. Values match the fields of NativeLauncher by position.
const NativeLauncher launcher = {
    "TREL_KIT_ULVA2/bin/eclipse_ulva2/eclipse",
    export_vars,
    path_dirs,
    none,  // ld_library_path_dirs
    leading_args,
    none,  // env_assignments
    "/ulva2pwk/bin",
    true,
};

}  // namespace

int main(int argc, char** argv) { return native_launcher_main(launcher, argc, argv); }
