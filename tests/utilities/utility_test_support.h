#pragma once

#include <string>
#include <vector>

struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs a program with the given arguments (no shell), capturing both streams;
// in the folder cwd when given.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd = std::string());

// A fresh folder below the temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);
std::vector<std::string> list_dir(const std::string& path);  // sorted names
