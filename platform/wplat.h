// Operating-system layer of the launcher library: the only code of the
// launchers that talks to the system. Everything above it is portable text
// handling.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace wplat {

constexpr char kDirSep = '/';
constexpr char kListSep = ':';

// Full path of the running executable (symbolic links resolved).
std::optional<std::string> module_path();
// Folder of that executable.
std::optional<std::string> module_dir();
// Current working folder; none when it cannot be read (e.g. it was removed).
std::optional<std::string> current_dir();

// Process environment. put_env with an empty value removes the variable.
std::optional<std::string> get_env(const std::string& name);
int put_env(const std::string& name, const std::string& value);

bool is_directory(const std::string& path);
bool is_readable_file(const std::string& path);
// Entry names of a folder ("." and ".." left out) in listing order; none when
// the folder cannot be listed.
std::optional<std::vector<std::string>> list_dir(const std::string& path);

// Folder for temporary files: TMPDIR when set and not empty, else /tmp.
std::string temp_dir();
// Creates a new private (0600) temporary file PREFIX + six random characters
// in temp_dir(), opened read-write and closed on exec. Returns the descriptor
// and stores the name, or returns -1 with errno set.
int create_temp_file(const std::string& prefix, std::string& path);
void close_fd(int fd);

// Finds the file a program name starts. A name with a slash is taken as it
// stands; a bare name is looked for in EXTRA_DIR (when not empty), then in the
// PATH entries, never in the current folder. A name ending in ".exe" also
// finds the file without that suffix. None when nothing executable is found.
std::optional<std::string> find_program(const std::string& name, const std::string& extra_dir);

// Starts FILE with the argument vector ARGV (ARGV[0] included) and the
// process environment. STDOUT_FD >= 0 becomes the child's standard output.
// Returns 0 and the child id, or an errno value (also when the file cannot
// be executed).
int spawn(const std::string& file, const std::vector<std::string>& argv, int stdout_fd, pid_t& pid);
// Waits for a child without a time limit. Returns 0 and its exit status
// (128 + signal number for a child ended by a signal), or an errno value.
int wait_child(pid_t pid, int& status);

// Run-time loading.
void* load_library(const std::string& path);
void* find_symbol(void* library, const std::string& name);
void free_library(void* library);
std::string library_error();

// No machine-wide variable store exists here: reading finds nothing and
// writing fails.
std::optional<std::string> read_machine_env(const std::string& name);
int write_machine_env(const std::string& name, const std::string& value);

}  // namespace wplat
