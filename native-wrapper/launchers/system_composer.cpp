// system_composer: Starts the system composer, with a splash screen.
#include "launcherMain.h"

namespace {

const char* const jar_dirs[] = {"MORVANE_ROOTDIR/trel_builder/model/lib", nullptr};
// The heap limit is a default: --jvm-max-heap-size=4g replaces this token with -Xmx4g.
const char* const jvm_options[] = {"-Xmx1500M", "-XX:+UseSerialGC", nullptr};
// The inner quotes keep a root path with blanks in one token. Index 0 is used when no "--splash=N"
// is given, 1 picks the second entry, and 4 or more shows none.
const char* const splash_options[] = {
    "-splash:\"MORVANE_ROOTDIR/trel_builder/model/lib/hollan_splashscreen_2019.png\"",
    "-splash:\"MORVANE_ROOTDIR/trel_builder/model/lib/hollan_ip_splashscreen_2019.png\"",
    "-splash:\"MORVANE_ROOTDIR/trel_builder/model/lib/hollan_splashscreen_2019.png\"",
    "-splash:\"MORVANE_ROOTDIR/trel_builder/model/lib/hollan_ip_splashscreen_2019.png\"", nullptr};
const char* const export_vars[] = {"MORVANE_ROOTDIR", "MORVANE_BINDIR", nullptr};
const char* const path_dirs[] = {"MORVANE_BINDIR", nullptr};
const char* const none[] = {nullptr};

const JavaLauncher launcher = {
    "com.korwen.compose.ComposerApp",
    jar_dirs,
    jvm_options,
    splash_options,
    export_vars,
    path_dirs,
    none,  // ld_library_path_dirs
    none,  // leading_args
    none,  // env_assignments
    "/morvane/trel_builder/bin",
    false,
};

}  // namespace

// Family A is built without the FYRA_EDIT_JVM_ARGS and --pro rules, so here only "--splash=N"
// selects another image.
int main(int argc, char** argv) { return java_launcher_main_a(launcher, argc, argv); }
