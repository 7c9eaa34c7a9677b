// The system layer of the launcher library.
#include "../suite/fio/fio_test_hostile.h"
#include "wplat.h"
#include "suite_temp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder removed again, below BASE (suite_run_dir() for one holding programs).
class Tmp {
 public:
  // The directory name must be in a writable string, because mkdtemp replaces the six X characters
  // in place.
  explicit Tmp(const std::string& base = suite_temp_dir()) {
    std::string t = base + "/wplatXXXXXX";
    path = mkdtemp(t.data());
  }
  ~Tmp() {
    // With an error_code the removal reports failure instead of throwing, which in a destructor
    // would end the whole test run.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name, const std::string& text, mode_t mode) const {
    std::string p = path + "/" + name;
    std::ofstream(p) << text;
    // The temporary stream is already closed here, so the text is on disk. chmod then sets the
    // exact mode, which the umask cannot narrow as it does at creation.
    chmod(p.c_str(), mode);
    return p;
  }
  std::string path;
};

// Saves one environment variable and puts it back at the end of the scope. Unset and empty are
// kept apart by had_, since the tests treat them as different inputs. Only the pointer to the name
// is stored, so the name must outlive the object; the callers pass literals.
class EnvRestore {
 public:
  explicit EnvRestore(const char* name) : name_(name) {
    const char* v = getenv(name);
    had_ = v != nullptr;
    if (v)
      old_ = v;
  }
  ~EnvRestore() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  std::string old_;
};

// Starts argv[0] with argv as its arguments and waits for it, so argv must not be empty. A failed
// start comes back as a negative error number, which cannot be confused with an exit status of 0
// or more.
int run(const std::vector<std::string>& argv, int out_fd = -1) {
  pid_t pid;
  int rc = wplat::spawn(argv[0], argv, out_fd, pid);
  if (rc != 0)
    return -rc;
  int status = -1;
  EXPECT_EQ(wplat::wait_child(pid, status), 0);
  return status;
}

TEST(Wplat, ChildExitStatus) {
  EXPECT_EQ(run({"/bin/sh", "-c", "exit 7"}), 7);
  EXPECT_EQ(run({"/bin/sh", "-c", "exit 0"}), 0);
  // The shell expands $$ to its own process number and so ends itself by signal. The expected
  // value follows the shell convention: SIGTERM is 15, giving 143.
  EXPECT_EQ(run({"/bin/sh", "-c", "kill -TERM $$"}), 128 + SIGTERM);
}

TEST(Wplat, ChildThatCannotBeExecutedIsAnErrorNotAnExitCode) {
  Tmp t;
  std::string plain = t.file("plain", "#!/bin/sh\nexit 0\n", 0600);
  pid_t pid;
  // Mode 0600 has no execute bit at all, so the start is refused even when the tests run as root.
  EXPECT_EQ(wplat::spawn(plain, {plain}, -1, pid), EACCES);
  EXPECT_EQ(wplat::spawn(t.path + "/missing", {"missing"}, -1, pid), ENOENT);
}

TEST(Wplat, ChildOutputGoesToTheGivenDescriptorAndArgumentsStayWhole) {
  Tmp t;
  std::string out;
  int fd = wplat::create_temp_file("cap", out);
  ASSERT_GE(fd, 0);
  // The word after the script becomes $0, so "$@" holds the last three arguments only. printf
  // repeats its format for each: "a b|", then c"d|, then a lone bar for the empty argument.
  EXPECT_EQ(run({"/bin/sh", "-c", "printf '%s|' \"$@\"", "sh", "a b", "c\"d", ""}, fd), 0);
  wplat::close_fd(fd);
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "a b|c\"d||");
  unlink(out.c_str());
}

// With the standard output closed, the capture file gets descriptor 1 (close
// on exec); the child must still write into it.
TEST(Wplat, ChildOutputReachesACaptureFileThatIsDescriptorOne) {
  Tmp t;
  // Declared after the folder, so TMPDIR is restored before the folder it names is removed.
  EnvRestore r("TMPDIR");
  setenv("TMPDIR", t.path.c_str(), 1);
  // Text still held by stdio must go out now, or a later flush could write it into the capture
  // file.
  fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  // A new file gets the lowest free descriptor, which is 1 from here on as long as standard input
  // is open.
  close(STDOUT_FILENO);
  std::string out;
  int fd = wplat::create_temp_file("cap", out);
  int status = -1;
  pid_t pid;
  int rc = wplat::spawn("/bin/sh", {"/bin/sh", "-c", "echo captured"}, fd, pid);
  if (rc == 0)
    wplat::wait_child(pid, status);
  wplat::close_fd(fd);
  // Standard output comes back before the next assertion runs, because a failing one prints to it
  // and an ASSERT leaves the test at once.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  ASSERT_EQ(fd, STDOUT_FILENO);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(status, 0);
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "captured\n");
}

TEST(Wplat, WaitWorksWhenChildSignalsAreIgnored) {
  struct sigaction old;
  sigaction(SIGCHLD, nullptr, &old);
  // While SIGCHLD is ignored the kernel discards the status of ended children and a plain waitpid
  // fails with ECHILD. Getting 3 back shows that the layer copes with this setting.
  signal(SIGCHLD, SIG_IGN);
  EXPECT_EQ(run({"/bin/sh", "-c", "exit 3"}), 3);
  sigaction(SIGCHLD, &old, nullptr);
}

TEST(Wplat, TemporaryFileIsPrivateNewAndClosedOnExec) {
  Tmp t;
  EnvRestore r("TMPDIR");
  setenv("TMPDIR", t.path.c_str(), 1);
  EXPECT_EQ(wplat::temp_dir(), t.path);
  std::string a, b;
  int fa = wplat::create_temp_file("tmp", a);
  int fb = wplat::create_temp_file("tmp", b);
  ASSERT_GE(fa, 0);
  ASSERT_GE(fb, 0);
  EXPECT_NE(a, b);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(a.rfind(t.path + "/tmp", 0), 0u);
  struct stat st;
  ASSERT_EQ(fstat(fa, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(fcntl(fa, F_GETFD) & FD_CLOEXEC);
  wplat::close_fd(fa);
  wplat::close_fd(fb);

  // An empty TMPDIR counts as not set, while a missing folder is passed on and makes the creation
  // fail.
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(wplat::temp_dir(), "/tmp");
  setenv("TMPDIR", (t.path + "/missing").c_str(), 1);
  std::string c;
  EXPECT_EQ(wplat::create_temp_file("tmp", c), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(Wplat, FindProgram) {
  Tmp t{suite_run_dir()};
  EnvRestore r("PATH");
  mkdir((t.path + "/own").c_str(), 0700);
  mkdir((t.path + "/p1").c_str(), 0700);
  mkdir((t.path + "/p2").c_str(), 0700);
  // A folder with mode 0700 has the execute bit too, so a check of permissions alone would take it
  // for a program.
  mkdir((t.path + "/p2/dir_only").c_str(), 0700);
  t.file("own/tool", "", 0700);
  t.file("p1/tool", "", 0700);
  t.file("p1/plain", "", 0600);
  t.file("p2/plain", "", 0700);
  t.file("p2/java", "", 0700);
  // The leading and the doubled colon make empty PATH entries, which by POSIX custom mean the
  // current folder. The search must skip them.
  setenv("PATH", (":" + t.path + "/p1::" + t.path + "/p2").c_str(), 1);
  const std::string own = t.path + "/own";
  // The extra folder is searched before PATH, so own/tool wins over p1/tool. A name with a slash
  // is checked as a path of its own, and java.exe is found as plain java.
  struct Case {
    std::string name, extra, expected;  // "" expected: none
  } cases[] = {
      {"tool", own, own + "/tool"},
      {"tool", "", t.path + "/p1/tool"},
      {"plain", own, t.path + "/p2/plain"},  // not executable in p1: skipped
      {"java.exe", own, t.path + "/p2/java"},
      {"dir_only", own, ""},
      {"absent", own, ""},
      {t.path + "/p1/tool", own, t.path + "/p1/tool"},
      {t.path + "/p1/plain", own, ""},
      {"", own, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wplat::find_program(c.name, c.extra).value_or(""), c.expected) << c.name;

  // Never the current folder.
  char* cwd = getcwd(nullptr, 0);
  // From inside own, an empty PATH entry read as the current folder would give own/tool, so the
  // answer p1/tool proves that it is skipped.
  ASSERT_EQ(chdir((t.path + "/own").c_str()), 0);
  EXPECT_EQ(wplat::find_program("tool", "").value_or(""), t.path + "/p1/tool");
  setenv("PATH", "", 1);
  EXPECT_FALSE(wplat::find_program("tool", ""));
  // The working folder is shared by the whole process and lies in a tree about to be removed, so
  // it has to be changed back.
  ASSERT_EQ(chdir(cwd), 0);
  free(cwd);
}

TEST(Wplat, FilesFoldersAndEnvironment) {
  Tmp t;
  std::string f = t.file("a.jar", "x", 0600);
  t.file("b.txt", "", 0600);
  EXPECT_TRUE(wplat::is_directory(t.path));
  EXPECT_FALSE(wplat::is_directory(f));
  EXPECT_FALSE(wplat::is_directory(t.path + "/missing"));
  EXPECT_TRUE(wplat::is_readable_file(f));
  EXPECT_FALSE(wplat::is_readable_file(t.path + "/missing"));
  {
    // Only regular files are readable files; a pipe is refused without waiting for a writer.
    FIO_HOSTILE_FILES files(t.path, FIO_HOSTILE_FILES::NO_BOUND);
    ASSERT_TRUE(files.made());
    // The lambda turns the yes or no answer into text: empty for accepted, "refused" and the path
    // otherwise.
    files.check_reader([](const std::string& path) { return wplat::is_readable_file(path) ? "" : "refused " + path; },
                       "refused");
  }

  auto names = wplat::list_dir(t.path);
  ASSERT_TRUE(names);
  // Folder entries come in no fixed order, so they are sorted before the comparison, which also
  // shows that "." and ".." are left out.
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"a.jar", "b.txt"}));
  EXPECT_FALSE(wplat::list_dir(t.path + "/missing"));

  EnvRestore r("WPLAT_TEST_VAR");
  EXPECT_EQ(wplat::put_env("WPLAT_TEST_VAR", "v"), 0);
  EXPECT_EQ(wplat::get_env("WPLAT_TEST_VAR").value_or(""), "v");
  // After an empty value is put, get_env reports the variable as absent, not as an empty string.
  EXPECT_EQ(wplat::put_env("WPLAT_TEST_VAR", ""), 0);
  EXPECT_FALSE(wplat::get_env("WPLAT_TEST_VAR"));
  // Reading the machine-wide environment finds nothing here, even for PATH, and writing fails with
  // -1 without touching the process's own variables.
  EXPECT_FALSE(wplat::read_machine_env("PATH"));
  EXPECT_EQ(wplat::write_machine_env("WPLAT_TEST_VAR", "x"), -1);
  EXPECT_FALSE(wplat::get_env("WPLAT_TEST_VAR"));
}

TEST(Wplat, ModulePathAndCurrentFolder) {
  auto self = wplat::module_path();
  ASSERT_TRUE(self);
  // The expected name is that of the test executable, so renaming the build target means changing
  // it here as well.
  EXPECT_EQ(self->substr(self->rfind('/') + 1), "wplat_layer");
  EXPECT_EQ(wplat::module_dir().value_or("") + "/wplat_layer", *self);
  char* cwd = getcwd(nullptr, 0);
  EXPECT_EQ(wplat::current_dir().value_or(""), cwd);
  free(cwd);
}

TEST(Wplat, RunTimeLoading) {
  void* lib = wplat::load_library("libm.so.6");
  ASSERT_NE(lib, nullptr) << wplat::library_error();
  EXPECT_NE(wplat::find_symbol(lib, "cos"), nullptr);
  EXPECT_EQ(wplat::find_symbol(lib, "no_such_symbol_here"), nullptr);
  wplat::free_library(lib);
  EXPECT_EQ(wplat::load_library("/nonexistent/libx.so"), nullptr);
  EXPECT_NE(wplat::library_error(), "");
}

}  // namespace
