// file_convert: Runs the file conversion script.
#include "launcherMain.h"

namespace {

const char* const export_vars[] = {nullptr};
const char* const path_dirs[] = {nullptr};
const char* const leading_args[] = {"NATIVE_WRAP_EXE_DIR/zop-file-convert-files/zop_file_convert.py", nullptr};
const char* const none[] = {nullptr};

// The null marker makes configure_launcher switch root discovery off, so both paths in this table
// start from NATIVE_WRAP_EXE_DIR. The final false skips the run_tolv calls.
const NativeLauncher launcher = {
    "NATIVE_WRAP_EXE_DIR/../../morvane/bin64/morvane_py",
    export_vars,
    path_dirs,
    none,  // ld_library_path_dirs
    leading_args,
    none,     // env_assignments
    nullptr,  // no root discovery
    false,
};

}  // namespace

int main(int argc, char** argv) { return native_launcher_main(launcher, argc, argv); }
