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
