// debug_shell: Starts the debug shell; always inside this process.
#include "launcherMain.h"

namespace {

const char* const jar_dirs[] = {"MORVANE_ROOTDIR/trel_builder/model/lib", nullptr};
const char* const jvm_options[] = {nullptr};
// With no entries here, a trailing "--splash=N" is still removed from the arguments but adds no
// option.
const char* const splash_options[] = {nullptr};
const char* const export_vars[] = {"TREL_KIT_ULVA2", "MORVANE_ROOTDIR", "MORVANE_BINDIR", nullptr};
const char* const path_dirs[] = {"MORVANE_ROOTDIR/trel_builder/model/lib", "MORVANE_BINDIR", nullptr};
const char* const none[] = {nullptr};

// Values are matched to the fields of JavaLauncher by position. The final true selects the
// in-process VM even when the user does not pass --wrapper-load-jvm-in-process.
const JavaLauncher launcher = {
    "com.korwen.vestibule.cli.DebugShell",
    jar_dirs,
    jvm_options,
    splash_options,
    export_vars,
    path_dirs,
    none,  // ld_library_path_dirs
    none,  // leading_args
    none,  // env_assignments
    "/morvane/trel_builder/bin",
    true,
};

}  // namespace

int main(int argc, char** argv) { return java_launcher_main_b(launcher, argc, argv); }
