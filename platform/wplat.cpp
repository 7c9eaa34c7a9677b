/*
 * Wraps the POSIX calls for paths, environment, files, child processes and shared libraries.
 * Lookups report failure as an empty optional, so callers don't touch errno, while process calls
 * return an errno value and hand their results back through references. To run a program,
 * find_program turns a name into a path, spawn starts it, and wait_child must then collect the
 * child, or it stays a zombie. The environment and the SIGCHLD setting belong to the whole
 * process, so changes made here are seen by the rest of it.
 */
#include "wplat.h"

#include "fio.h"

#include <cstdint>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace wplat {

std::optional<std::string> module_path() {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0)
      return std::nullopt;
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
    // counts as cut: 256 bytes returned into 256 lead to another try with 512.
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);  // possibly cut: try again with more room
  }
}

std::optional<std::string> module_dir() {
  std::optional<std::string> path = module_path();
  if (!path)
    return std::nullopt;
  return path->substr(0, path->rfind(kDirSep));  // the path is absolute: it has a slash
}

std::optional<std::string> current_dir() {
  std::string buf(256, '\0');
  for (;;) {
    if (getcwd(buf.data(), buf.size())) {
      // getcwd leaves a terminated string in a larger buffer; the unused bytes after it are
      // dropped.
      buf.resize(std::char_traits<char>::length(buf.c_str()));
      return buf;
    }
    if (errno != ERANGE)
      return std::nullopt;
    buf.resize(buf.size() * 2);
  }
}

std::optional<std::string> get_env(const std::string& name) {
  const char* v = getenv(name.c_str());
  if (!v)
    return std::nullopt;
  // The copy stays valid when a later put_env changes the variable. A variable that is set but
  // empty gives an empty string, not none.
  return std::string(v);
}

int put_env(const std::string& name, const std::string& value) {
  if (value.empty())
    return unsetenv(name.c_str());
  return setenv(name.c_str(), value.c_str(), 1);
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_readable_file(const std::string& path) {
  // Opened as a reader would, so a pipe never blocks and a folder is no file.
  std::string reason;
  // The largest limit means that no size is refused; the descriptor just proves that the file can
  // be opened.
  const int fd = fio_open_regular_file(path, UINT64_MAX, &reason);
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

std::optional<std::vector<std::string>> list_dir(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (!d)
    return std::nullopt;
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d)) {
    // The name is copied because the next readdir may overwrite the entry.
    std::string n = e->d_name;
    if (n != "." && n != "..")
      names.push_back(n);
  }
  closedir(d);
  return names;
}

std::string temp_dir() {
  const char* t = getenv("TMPDIR");
  if (t && *t)
    return t;
  return "/tmp";
}

int create_temp_file(const std::string& prefix, std::string& path) {
  std::string templ = temp_dir() + "/" + prefix + "XXXXXX";
  // mkostemp writes the chosen characters into templ itself, so the name is passed on after the
  // call, and PATH stays untouched on failure.
  int fd = mkostemp(templ.data(), O_CLOEXEC);
  if (fd >= 0)
    path = templ;
  return fd;
}

void close_fd(int fd) {
  if (fd >= 0)
    close(fd);
}

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool ends_with_exe(const std::string& s) {
  // The length must exceed four, so that ".exe" alone is not shortened to an empty name.
  return s.size() > 4 && s.compare(s.size() - 4, 4, ".exe") == 0;
}

}  // namespace

std::optional<std::string> find_program(const std::string& name, const std::string& extra_dir) {
  if (name.empty())
    return std::nullopt;
  std::vector<std::string> names{name};
  if (ends_with_exe(name))
    names.push_back(name.substr(0, name.size() - 4));
  if (name.find('/') != std::string::npos) {
    for (const auto& n : names)
      if (is_executable_file(n))
        return n;
    return std::nullopt;
  }
  std::vector<std::string> dirs;
  if (!extra_dir.empty())
    dirs.push_back(extra_dir);
  if (const char* p = getenv("PATH")) {
    std::string list = p;
    size_t start = 0;
    for (;;) {
      size_t end = list.find(kListSep, start);
      // A PATH of "/a::/b" gives /a and /b; the last element ends the loop because no separator
      // follows it.
      std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!dir.empty())  // an empty element would mean the current folder
        dirs.push_back(dir);
      if (end == std::string::npos)
        break;
      start = end + 1;
    }
  }
  // Folder order comes before name order: "tool" in an earlier folder wins over "tool.exe" in a
  // later one, while within one folder the name as given is tried first.
  for (const auto& dir : dirs)
    for (const auto& n : names) {
      std::string candidate = dir + kDirSep + n;
      if (is_executable_file(candidate))
        return candidate;
    }
  return std::nullopt;
}

int spawn(const std::string& file, const std::vector<std::string>& argv, int stdout_fd, pid_t& pid) {
  // A launcher started with SIGCHLD ignored would have its children reaped
  // by the system, and the wait for the exit code would fail.
  struct sigaction old;
  // The default handling stays in force for the process after this call; a handler other than
  // "ignore" is left alone.
  if (sigaction(SIGCHLD, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
    signal(SIGCHLD, SIG_DFL);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawn finds the end of the arguments by this null pointer. The other pointers borrow the
  // strings of ARGV, which outlive the call.
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  int rc = posix_spawn_file_actions_init(&actions);
  if (rc != 0)
    return rc;
  // Also when STDOUT_FD already is 1 (a launcher started with its output
  // closed): the action then clears close-on-exec, so the child keeps it.
  if (stdout_fd >= 0)
    rc = posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
  if (rc == 0)
    rc = posix_spawn(&pid, file.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

int wait_child(pid_t pid, int& status) {
  int raw = 0;
  for (;;) {
    pid_t r = waitpid(pid, &raw, 0);
    if (r == pid)
      break;
    // A signal handled during the wait interrupts waitpid without the child having ended, so the
    // wait starts again.
    if (r < 0 && errno == EINTR)
      continue;
    return r < 0 ? errno : ECHILD;
  }
  if (WIFEXITED(raw))
    status = WEXITSTATUS(raw);
  else if (WIFSIGNALED(raw))
    status = 128 + WTERMSIG(raw);
  else
    status = raw;
  return 0;
}

void* load_library(const std::string& path) {
  // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_GLOBAL
  // offers the library's symbols to libraries loaded later.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

void* find_symbol(void* library, const std::string& name) {
  if (!library)
    return nullptr;
  return dlsym(library, name.c_str());
}

void free_library(void* library) {
  if (library)
    dlclose(library);
}

std::string library_error() {
  // dlerror clears the message as it returns it, so a second call in a row gives an empty text.
  const char* e = dlerror();
  return e ? e : "";
}

std::optional<std::string> read_machine_env(const std::string&) {
  return std::nullopt;
}

int write_machine_env(const std::string&, const std::string&) {
  return -1;
}

}  // namespace wplat
