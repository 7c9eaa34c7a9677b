// Helpers shared by the launcher library tests: a private temporary folder,
// an environment that is put back after each test, and text streams.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Creates a private folder removed again with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string templ = "/tmp/nwtestXXXXXX";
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

  std::string mkdirs(const std::string& rel) const {
    std::string p = path_;
    size_t start = 0;
    while (start <= rel.size()) {
      size_t end = rel.find('/', start);
      if (end == std::string::npos)
        end = rel.size();
      p += "/" + rel.substr(start, end - start);
      mkdir(p.c_str(), 0700);
      start = end + 1;
    }
    return p;
  }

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

}  // namespace nwtest
