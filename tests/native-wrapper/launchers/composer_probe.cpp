// A family-B launcher whose main class is the system composer's, so that the
// two composer rules of family B act (no delivered launcher has that pairing).
#include "launcherMain.h"

namespace {

const char* const jvm_options[] = {"-Xmx1g", nullptr};
const char* const splash_options[] = {"-splash:s0.png", "-splash:s1.png", "-splash:s2.png", nullptr};
const char* const none[] = {nullptr};

const JavaLauncher launcher = {
    "com.korwen.compose.ComposerApp",
    none,  // jar_dirs
    jvm_options,
    splash_options,
    none,  // export_vars
    none,  // path_dirs
    none,  // ld_library_path_dirs
    none,  // leading_args
    none,  // env_assignments
    "/morvane/trel_builder/bin",
    false,
};

}  // namespace

int main(int argc, char** argv) { return java_launcher_main_b(launcher, argc, argv); }
