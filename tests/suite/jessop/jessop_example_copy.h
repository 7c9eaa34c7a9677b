#pragma once

// A copy of the example design (its project file under a name of the test's choosing, its
// compiled views and its CPU's program) in a folder of its own below the test's temporary folder, removed with what
// it holds when the copy goes.

#include "suite_temp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>
#include <string>

namespace jessoptest {

struct EXAMPLE_COPY
{
    // example_project: the example's project file; project_file: the copy's file name.
    EXAMPLE_COPY(const std::string& example_project, const std::string& project_file)
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::path(suite_temp_dir()) / "jessop_example.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no folder for a copy of the example";
            return;
        }
        folder = pattern;
        const fs::path from = fs::path(example_project).parent_path();
        fs::copy(example_project, folder / project_file);
        fs::copy(from / "db", folder / "db", fs::copy_options::recursive);
        // The program its CPU runs, found beside the project as the example's is.
        fs::create_directories(folder / "sw");
        fs::copy(from / "sw" / "demo.elf", folder / "sw" / "demo.elf");
        project = folder / project_file;
    }
    ~EXAMPLE_COPY()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    EXAMPLE_COPY(const EXAMPLE_COPY&) = delete;
    EXAMPLE_COPY& operator=(const EXAMPLE_COPY&) = delete;

    std::filesystem::path folder;
    std::filesystem::path project;
};

} // namespace jessoptest
