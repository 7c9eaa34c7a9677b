// flash_tool: Starts the flash programmer window.
#include "launcherMain.h"

namespace {

// Entries are folders, not jars: add_jar_dir takes the names ending in .jar from each listing.
const char* const jar_dirs[] = {"TREL_KIT_ULVA2/sdk2/lib", nullptr};
const char* const jvm_options[] = {nullptr};
const char* const splash_options[] = {nullptr};
const char* const export_vars[] = {"TREL_KIT_ULVA2", "MORVANE_ROOTDIR", "MORVANE_BINDIR", nullptr};
const char* const path_dirs[] = {"MORVANE_ROOTDIR/trel_builder/model/lib", "MORVANE_BINDIR", nullptr};
const char* const none[] = {nullptr};

// The final false leaves the mode to the user: a child java process, unless
// --wrapper-load-jvm-in-process is among the arguments.
const JavaLauncher launcher = {
    "com.korwen.fwkit.flash.gui.FlashToolApp",
    jar_dirs,
    jvm_options,
    splash_options,
    export_vars,
    path_dirs,
    none,  // ld_library_path_dirs
    none,  // leading_args
    none,  // env_assignments
    "/ulva2pwk/sdk2/bin",
    false,
};

}  // namespace

int main(int argc, char** argv) { return java_launcher_main_b(launcher, argc, argv); }
