// The folder a test's temporary files go below: TMPDIR, which is the test program's own
// folder (program_temp_folder.cpp makes it and removes it whatever the outcome), else /tmp.
#pragma once

#include <cstdlib>
#include <string>

inline std::string suite_temp_dir()
{
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

// The folder for programs a test writes and runs: TMPDIR may be mounted noexec, as hardened
// systems mount /tmp, where the build tree never is. A folder of the program's own below the
// build tree, made at the first call and removed with the temporary folder, however the program
// ends (program_temp_folder.cpp). A program that cannot make it ends, naming the folder and why.
std::string suite_run_dir();
