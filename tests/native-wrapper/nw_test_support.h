// Helpers shared by the launcher library tests: a private temporary folder,
// an environment that is put back after each test, text streams, and a
// child run with a chosen environment.
#pragma once

#include <gtest/gtest.h>
#include "suite_temp.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace nwtest {

inline std::optional<std::string> env(const std::string& name) {
  const char* v = getenv(name.c_str());
  return v ? std::optional<std::string>(v) : std::nullopt;
}

inline void set_env(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
}

// Creates the absolute PATH with every missing folder above it; returns it.
inline std::string make_dirs(const std::string& path, mode_t mode = 0700) {
  for (auto at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    mkdir(path.substr(0, at).c_str(), mode);
  mkdir(path.c_str(), mode);
  return path;
}

// Creates a private folder removed again with everything in it, below BASE (suite_run_dir()
// for one that holds programs the test runs).
class TempDir {
 public:
  explicit TempDir(const std::string& base = suite_temp_dir()) {
    std::string templ = base + "/nwtestXXXXXX";
    path_ = mkdtemp(templ.data());
    // The real path: the library compares against resolved paths.
    char* real = realpath(path_.c_str(), nullptr);
    path_ = real;
    free(real);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  std::string mkdirs(const std::string& rel) const { return make_dirs(path_ + "/" + rel); }

  std::string write(const std::string& rel, const std::string& text, bool executable = false) const {
    std::string p = path_ + "/" + rel;
    std::ofstream(p, std::ios::binary) << text;
    chmod(p.c_str(), executable ? 0700 : 0600);
    return p;
  }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(path_.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
          names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }

 private:
  std::string path_;
};

// Puts the named variables and the current folder back at destruction.
class EnvGuard {
 public:
  explicit EnvGuard(const std::vector<std::string>& names) {
    for (const auto& n : names)
      saved_[n] = env(n);
    char* cwd = getcwd(nullptr, 0);
    cwd_ = cwd;
    free(cwd);
  }
  ~EnvGuard() {
    for (const auto& [n, v] : saved_)
      set_env(n, v);
    if (chdir(cwd_.c_str()) != 0)
      ADD_FAILURE() << "cannot return to " << cwd_;
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
  std::string cwd_;
};

// Every variable the library reads or writes.
inline const std::vector<std::string>& launcher_variables() {
  static const std::vector<std::string> names = {
      "MORVANE_ROOTDIR", "MORVANE_ROOTDIR_OVERRIDE", "MORVANE_BINDIR", "MORVANE_BINDIR_OVERRIDE",
      "TREL_KIT_ULVA2", "TREL_KIT_ULVA2_OVERRIDE", "VADR_OVERLAY", "VADR_DEV_KIT", "VADR_DEST_ROOT",
      "NATIVE_WRAP_JRE_DIR_OVERRIDE", "ZOP_DISABLE_CYGPATH", "PATH", "LD_LIBRARY_PATH", "TMPDIR",
      "NW_TEST_A", "NW_TEST_B", "NW_TEST_C", "NW_TEST_Path"};
  return names;
}

// A C stream whose text can be read back.
class MemStream {
 public:
  MemStream() : f_(open_memstream(&buf_, &size_)) {}
  ~MemStream() {
    fclose(f_);
    free(buf_);
  }
  MemStream(const MemStream&) = delete;
  MemStream& operator=(const MemStream&) = delete;
  FILE* file() { return f_; }
  std::string text() {
    fflush(f_);
    return std::string(buf_, size_);
  }

 private:
  char* buf_ = nullptr;
  size_t size_ = 0;
  FILE* f_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ChildResult {
  int status = -1;  // exit code, 128 + signal, or -1 when it could not start
  std::string out;
  std::string err;
};

// Environment changes: a value sets the variable, std::nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// Runs a program as a child with a chosen environment and collects its exit
// status and both output streams (through files, so nothing can block).
inline ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                             const EnvChanges& env = {}) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [name, value] : env) {
    if (value)
      vars[name] = *value;
    else
      vars.erase(name);
  }
  std::vector<std::string> env_text;
  for (const auto& [name, value] : vars) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_text) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::string out_name = suite_temp_dir() + "/nwrap_out_XXXXXX";
  std::string err_name = suite_temp_dir() + "/nwrap_err_XXXXXX";
  int out_fd = mkstemp(out_name.data());
  int err_fd = mkstemp(err_name.data());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  ChildResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited == pid)
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(out_fd);
  close(err_fd);
  result.out = read_file(out_name);
  result.err = read_file(err_name);
  unlink(out_name.c_str());
  unlink(err_name.c_str());
  return result;
}

// What a program that creates a Java VM in its own process needs under the
// address sanitizer: the VM uses SIGSEGV on purpose.
inline EnvChanges with_vm_env(EnvChanges env) {
  env["ASAN_OPTIONS"] = std::string("handle_segv=0:detect_leaks=0");
  return env;
}

}  // namespace nwtest
