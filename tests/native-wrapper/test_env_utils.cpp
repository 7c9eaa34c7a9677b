// Environment utilities and suite configuration, built once per library form.
#include "envUtils.h"
#include "nw_test_support.h"
#include "zopConfig.h"
#include "../suite/fio/fio_test_hostile.h"

#include <cstring>
#include <filesystem>
#include <functional>

using nwtest::TempDir;

namespace {

// Tests on kPtr choose at run time, so both branches must compile in both forms. Where the
// argument types differ, the preprocessor has to choose instead.
constexpr bool kPtr = nwrap::kForm == nwrap::Form::pointer;
// Stands for "no value" in the tables, so that an unset variable can be told from an empty one.
const std::string kNone = "<none>";
const std::string kMarker = "/morvane/trel_builder/bin";

// A result as text; "<none>" for the pointer form's null.
std::string show(const env_text& t) {
#if NWRAP_POINTER_FORM
  // The null test must come first, because building a std::string from a null pointer is
  // undefined.
  return t ? std::string(t) : kNone;
#else
  return t;
#endif
}

// The expected text of a result: "<none>" is the empty text in the value form.
std::string expect(const std::string& e) { return !kPtr && e == kNone ? std::string() : e; }

// The search starts again at the front after each replacement, so root must not contain "$T"
// itself or the loop would not end.
std::string subst(std::string s, const std::string& root) {
  for (size_t p; (p = s.find("$T")) != std::string::npos;)
    s.replace(p, 2, root);
  return s;
}

// Configuration, program folder and resolved values are process-wide, so each test begins and ends
// with a reset. The variables are cleared because discovery reads them as overrides.
class EnvUtilsTest : public ::testing::Test {
 protected:
  nwtest::EnvGuard guard{nwtest::launcher_variables()};
  TempDir tmp;

  void SetUp() override {
    for (const auto& n : nwtest::launcher_variables())
      if (n != "PATH" && n != "TMPDIR")
        unsetenv(n.c_str());
    configure(kMarker, true);
    nwrap::reset_state_for_tests();
  }
  void TearDown() override {
    nwrap::configure(nwrap::LauncherConfig());
    nwrap::reset_state_for_tests();
  }
  // Builds on a default configuration, so fields changed by an earlier call, such as the Java
  // program name, return to their defaults.
  static void configure(const std::string& marker, bool discovery) {
    nwrap::LauncherConfig c;
    c.install_marker = marker;
    c.root_discovery = discovery;
    nwrap::configure(c);
  }
  // Besides replacing the program folder this drops the values already resolved, so it is also the
  // way to make later lookups start afresh.
  static void exe_dir(const std::string& dir) { nwrap::reset_state_for_tests(dir); }
};

// Rows are filled by position, so the order of the fields matters. The last four texts are the
// expected results for the suite root, MORVANE_ROOTDIR, MORVANE_BINDIR and TREL_KIT_ULVA2.
struct RootCase {
  const char* what;
  std::string exe;  // $T is the test's temporary folder
  std::vector<std::string> dirs;
  std::vector<std::pair<std::string, std::string>> env;
  std::string marker, root, rootdir, bindir, kit;
  bool discovery = true;
};

// With the marker at the end of $T/s1/morvane/trel_builder/bin, the suite root is $T/s1, from
// which the other folders are built. If the root plus "/morvane" does not exist, the folder above
// trel_builder/bin is used for MORVANE_ROOTDIR, as in the s4 row. The kit does not follow that
// change: there it stays "/ulva2pwk", built from the empty suite root.
TEST_F(EnvUtilsTest, RootDiscoveryFromTheExecutableFolder) {
  const std::vector<std::string> s1 = {"s1/morvane/trel_builder/bin"};
  const std::string s1exe = "$T/s1/morvane/trel_builder/bin";
  const RootCase cases[] = {
      {"marker once", s1exe, s1, {}, kMarker, "$T/s1", "$T/s1/morvane", "$T/s1/morvane/bin64", "$T/s1/ulva2pwk"},
      {"marker twice: cut before the last",
       "$T/s2/morvane/trel_builder/bin/x/morvane/trel_builder/bin",
       {"s2/morvane/trel_builder/bin/x/morvane/trel_builder/bin"},
       {},
       kMarker,
       "$T/s2/morvane/trel_builder/bin/x",
       "$T/s2/morvane/trel_builder/bin/x/morvane",
       "$T/s2/morvane/trel_builder/bin/x/morvane/bin64",
       "$T/s2/morvane/trel_builder/bin/x/ulva2pwk"},
      {"marker absent", "$T/s3/tools/bin", {"s3/tools/bin"}, {}, kMarker, "", "/morvane", "/morvane/bin64",
       "/ulva2pwk"},
      {"alternative root without the morvane level", "$T/s4/trel_builder/bin", {"s4/trel_builder/bin"}, {},
       kMarker, "", "$T/s4", "$T/s4/bin64", "/ulva2pwk"},
      {"backslashes normalised, case kept", "C:\\Tools\\morvane\\trel_builder\\bin", {}, {}, kMarker, "C:/Tools",
       "C:/Tools/morvane", "C:/Tools/morvane/bin64", "C:/Tools/ulva2pwk"},
      {"marker in other letter case: only the alternative matches", "$T/s6/Morvane/trel_builder/bin",
       {"s6/Morvane/trel_builder/bin"}, {}, kMarker, "", "$T/s6/Morvane", "$T/s6/Morvane/bin64", "/ulva2pwk"},
      {"no alternative for a marker outside morvane", "$T/s5/ulva2pwk/bin", {"s5/ulva2pwk/bin"}, {},
       "/ulva2pwk/bin", "$T/s5", "$T/s5/morvane", "$T/s5/morvane/bin64", "$T/s5/ulva2pwk"},
      {"empty override ignored", s1exe, s1, {{"MORVANE_ROOTDIR_OVERRIDE", ""}}, kMarker, "$T/s1",
       "$T/s1/morvane", "$T/s1/morvane/bin64", "$T/s1/ulva2pwk"},
      {"root override taken as it stands", s1exe, s1, {{"MORVANE_ROOTDIR_OVERRIDE", "D:\\X"}}, kMarker, "$T/s1",
       "D:\\X", "D:\\X/bin64", "$T/s1/ulva2pwk"},
      {"bindir and kit overrides", s1exe, s1,
       {{"MORVANE_BINDIR_OVERRIDE", "/b in"}, {"TREL_KIT_ULVA2_OVERRIDE", "/k"}}, kMarker, "$T/s1",
       "$T/s1/morvane", "/b in", "/k"},
      {"raw environment value ignored", s1exe, s1,
       {{"MORVANE_ROOTDIR", "/elsewhere"}, {"TREL_KIT_ULVA2", "/kit"}}, kMarker, "$T/s1", "$T/s1/morvane",
       "$T/s1/morvane/bin64", "$T/s1/ulva2pwk"},
      {"overlay 1 takes VADR_DEST_ROOT", s1exe, {"s1/morvane/trel_builder/bin", "o/morvane"},
       {{"VADR_OVERLAY", "1"}, {"VADR_DEST_ROOT", "$T/o"}}, kMarker, "$T/o", "$T/o/morvane",
       "$T/o/morvane/bin64", "$T/o/ulva2pwk"},
      {"overlay yes is ignored", s1exe, {"s1/morvane/trel_builder/bin", "o/morvane"},
       {{"VADR_OVERLAY", "yes"}, {"VADR_DEST_ROOT", "$T/o"}}, kMarker, "$T/s1", "$T/s1/morvane",
       "$T/s1/morvane/bin64", "$T/s1/ulva2pwk"},
      {"developer kit 1, root without morvane: alternative root", s1exe, s1,
       {{"VADR_DEV_KIT", "1"}, {"VADR_DEST_ROOT", "e:\\Suite"}}, kMarker, "E:/Suite", "$T/s1/morvane",
       "$T/s1/morvane/bin64", "E:/Suite/ulva2pwk"},
      {"no discovery: roots from the environment", s1exe, s1,
       {{"MORVANE_ROOTDIR", "/r"}, {"TREL_KIT_ULVA2", "/k"}}, kMarker, "$T/s1", "/r", "/r/bin64", "/k", false},
      {"no discovery: override first", s1exe, s1,
       {{"MORVANE_ROOTDIR", "/r"}, {"MORVANE_ROOTDIR_OVERRIDE", "/o"}}, kMarker, "$T/s1", "/o", "/o/bin64",
       kNone, false},
      {"no discovery: nothing set", s1exe, s1, {}, kMarker, "$T/s1", kNone, kNone, kNone, false},
  };
  // With an empty suite root the first candidate is "/morvane". If it existed, it would win over
  // the alternative that the s4 and s6 rows expect.
  ASSERT_FALSE(file_exists("/morvane")) << "this machine has a /morvane folder";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Folders from earlier rows stay in place. Rows that need a folder to be absent therefore use
    // their own s-number.
    for (const auto& d : c.dirs)
      tmp.mkdirs(d);
    for (const auto& n : nwtest::launcher_variables())
      if (n != "PATH" && n != "TMPDIR")
        unsetenv(n.c_str());
    for (const auto& [n, v] : c.env)
      setenv(n.c_str(), subst(v, tmp.path()).c_str(), 1);
    configure(c.marker, c.discovery);
    // Comes after the environment and the configuration are in place and before the first query,
    // so that nothing resolved for the previous row is used again.
    exe_dir(subst(c.exe, tmp.path()));
    EXPECT_EQ(show(get_vadr_root()), subst(c.root, tmp.path()));
    EXPECT_EQ(show(get_env_var("MORVANE_ROOTDIR", false)), expect(subst(c.rootdir, tmp.path())));
    EXPECT_EQ(show(get_env_var("MORVANE_BINDIR", false)), expect(subst(c.bindir, tmp.path())));
    EXPECT_EQ(show(get_env_var("TREL_KIT_ULVA2", false)), expect(subst(c.kit, tmp.path())));
  }
}

// The marker may stand in the middle: in "/a/morvane/trel_builder/bin/b" the part before it is the
// root, and what follows is ignored. A marker that is not found gives an empty text in both forms,
// whereas a missing alternative root is null in the pointer form.
TEST_F(EnvUtilsTest, FindRootAndAlternativeRoot) {
  exe_dir("/a/morvane/trel_builder/bin/b");
  EXPECT_EQ(show(find_root_from_exe_dir("/morvane/trel_builder/bin")), "/a");
  EXPECT_EQ(show(find_root_from_exe_dir("/bin")), "/a/morvane/trel_builder");
  EXPECT_EQ(show(find_root_from_exe_dir("/absent")), "");
  // The alternative needs an existing folder.
  EXPECT_EQ(show(find_alternative_root()), expect(kNone));
  tmp.mkdirs("alt/trel_builder/bin");
  exe_dir(tmp / "alt/trel_builder/bin");
  EXPECT_EQ(show(find_alternative_root()), tmp.path() + "/alt");
  // The program folder is still the one that matched a moment ago. The marker alone, which does
  // not lie under morvane, now rules the alternative out.
  configure("/ulva2pwk/bin", true);
  EXPECT_EQ(show(find_alternative_root()), expect(kNone));
}

// With the overlay on, VADR_DEST_ROOT is required. Set but empty, it ends the program in the
// pointer form and is passed over in the value form.
TEST_F(EnvUtilsTest, EmptyOverlayRootDiffersBetweenTheForms) {
  tmp.mkdirs("s1/morvane/trel_builder/bin");
  exe_dir(tmp / "s1/morvane/trel_builder/bin");
  setenv("VADR_OVERLAY", "1", 1);
  setenv("VADR_DEST_ROOT", "", 1);
  if (kPtr)  // an empty required value is undefined
    EXPECT_EXIT(get_vadr_root(), ::testing::ExitedWithCode(255), "ERROR: VADR_DEST_ROOT - Undefined variable");
  else  // the value form falls back to the marker
    EXPECT_EQ(show(get_vadr_root()), tmp.path() + "/s1");
  // Once it is unset, both forms exit. The message names VADR_DEST_ROOT although MORVANE_ROOTDIR
  // was asked for, and it comes even though that request was marked as not required.
  unsetenv("VADR_DEST_ROOT");
  EXPECT_EXIT(get_env_var("MORVANE_ROOTDIR", false), ::testing::ExitedWithCode(255),
              "ERROR: VADR_DEST_ROOT - Undefined variable");
}

// These names are computed on request and ignore the required flag's usual lookup in the
// environment. Since they are not exported, getenv finds nothing and child processes do not
// inherit them.
TEST_F(EnvUtilsTest, PseudoVariablesAreAnsweredButNeverSet) {
  exe_dir("/x/y");
  EXPECT_EQ(show(get_env_var("NATIVE_WRAP_EXE_DIR", true)), "/x/y");
  // With a null buffer getcwd allocates the result itself, which is why it is freed below.
  char* cwd = getcwd(nullptr, 0);
  EXPECT_EQ(show(get_env_var("NATIVE_WRAP_CURRENT_DIR", true)), cwd);
  EXPECT_EQ(show(get_current_dir()), cwd);
  free(cwd);
  EXPECT_EQ(show(get_env_var("NATIVE_WRAP_MORVANE_ROOTDIR_JRE_OFFSET", true)), "/bin64/jre64/bin/java");
  EXPECT_EQ(getenv("NATIVE_WRAP_EXE_DIR"), nullptr);
}

TEST_F(EnvUtilsTest, RealExecutableFolderIsThisProgramsFolder) {
  nwrap::reset_state_for_tests();
  char buf[4096];
  // readlink adds no closing null, so the text is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  std::string self(buf, static_cast<size_t>(n));
  EXPECT_EQ(show(get_exe_dir()), self.substr(0, self.rfind('/')));
}

// Unset and empty are different answers when the variable is optional. When it is required, an
// unset one ends the program in both forms, while an empty one does so in the pointer form alone.
TEST_F(EnvUtilsTest, PlainVariables) {
  EXPECT_EQ(show(get_env_var("NW_TEST_A", false)), expect(kNone));
  setenv("NW_TEST_A", "", 1);
  EXPECT_EQ(show(get_env_var("NW_TEST_A", false)), "");
  // The pointer form counts an empty value as undefined when it is required.
  if (kPtr)
    EXPECT_EXIT(get_env_var("NW_TEST_A", true), ::testing::ExitedWithCode(255),
                "ERROR: NW_TEST_A - Undefined variable");
  else
    EXPECT_EQ(show(get_env_var("NW_TEST_A", true)), "");
  unsetenv("NW_TEST_A");
  EXPECT_EXIT(get_env_var("NW_TEST_A", true), ::testing::ExitedWithCode(255),
              "^ERROR: NW_TEST_A - Undefined variable\n$");
  // Names are compared exactly.
  setenv("NW_TEST_A", "v", 1);
  EXPECT_EQ(show(get_env_var("nw_test_a", false)), expect(kNone));
}

#if NWRAP_POINTER_FORM
// A pointer obtained from getenv may become invalid when the variable is changed or removed. The
// result must therefore have storage of its own, which still reads "first value" after both calls.
TEST_F(EnvUtilsTest, PointerFormResultsAreCopiesThatOutliveLaterChanges) {
  setenv("NW_TEST_A", "first value", 1);
  const char* before = get_env_var("NW_TEST_A", false);
  set_env_var("NW_TEST_A", "a much longer second value that needs new room");
  unset_env_var("NW_TEST_A");
  EXPECT_STREQ(before, "first value");
  EXPECT_NE(before, getenv("PATH"));
}
#endif

// The variable called name is unset first, then the before list is applied and act runs. A row
// with an empty before list thus starts from an absent variable.
struct SetCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> before;  // "<none>": unset
  std::function<void()> act;
  std::string name, after;  // "<none>": unset afterwards
};

// PATH and LD_LIBRARY_PATH add to the old value by default and other names replace it; the third
// argument overrides this in both directions. Adding puts the new value in front, so A followed by
// B and C becomes C:B:A, and duplicates are kept. An empty value leaves PATH as it is but removes
// an ordinary variable.
TEST_F(EnvUtilsTest, SettingVariables) {
  const SetCase cases[] = {
      {"PATH prepends", {{"PATH", "A"}}, [] { set_env_var("PATH", "B"); }, "PATH", "B:A"},
      {"PATH prepends again", {{"PATH", "A"}}, [] {
         set_env_var("PATH", "B");
         set_env_var("PATH", "C");
       }, "PATH",
       "C:B:A"},
      {"unset PATH gets the value alone", {{"PATH", kNone}}, [] { set_env_var("PATH", "B"); }, "PATH", "B"},
      {"empty old value counts as absent", {{"PATH", ""}}, [] { set_env_var("PATH", "B"); }, "PATH", "B"},
      {"empty value adds no element", {{"PATH", "A"}}, [] { set_env_var("PATH", ""); }, "PATH", "A"},
      {"LD_LIBRARY_PATH prepends", {{"LD_LIBRARY_PATH", "/l"}}, [] { set_env_var("LD_LIBRARY_PATH", "/m"); },
       "LD_LIBRARY_PATH", "/m:/l"},
      {"other names replace", {{"NW_TEST_A", "old"}}, [] { set_env_var("NW_TEST_A", "new"); }, "NW_TEST_A", "new"},
      {"Path in other letter case replaces", {{"NW_TEST_Path", "old"}}, [] { set_env_var("NW_TEST_Path", "new"); },
       "NW_TEST_Path", "new"},
      {"explicit append", {{"NW_TEST_A", "x"}}, [] { set_env_var("NW_TEST_A", "y", true); }, "NW_TEST_A", "y:x"},
      {"explicit append to itself", {{"NW_TEST_A", "v w"}}, [] { set_env_var("NW_TEST_A", "v w", true); },
       "NW_TEST_A", "v w:v w"},
      {"PATH without append replaces", {{"PATH", "A"}}, [] { set_env_var("PATH", "B", false); }, "PATH", "B"},
      {"empty value removes", {{"NW_TEST_A", "x"}}, [] { set_env_var("NW_TEST_A", ""); }, "NW_TEST_A", kNone},
      {"assignment without = sets 1", {}, [] { set_env_var_assignment("NW_TEST_A"); }, "NW_TEST_A", "1"},
      {"assignment with empty value removes", {{"NW_TEST_A", "x"}}, [] { set_env_var_assignment("NW_TEST_A="); },
       "NW_TEST_A", kNone},
      {"assignment splits at the first =", {}, [] { set_env_var_assignment("NW_TEST_A=B=C"); }, "NW_TEST_A",
       "B=C"},
      {"assignment to a PATH prepends", {{"PATH", "A"}}, [] { set_env_var_assignment("PATH=B"); }, "PATH", "B:A"},
      {"put removes on empty", {{"NW_TEST_A", "x"}}, [] { put_env_var("NW_TEST_A", ""); }, "NW_TEST_A", kNone},
      {"put sets", {}, [] { put_env_var("NW_TEST_A", "a b"); }, "NW_TEST_A", "a b"},
      {"unset", {{"NW_TEST_A", "x"}}, [] { unset_env_var("NW_TEST_A"); }, "NW_TEST_A", kNone},
      {"machine-wide write sets the process value and fails", {},
       [] { EXPECT_EQ(write_system_env_var("NW_TEST_A", "m"), -1); }, "NW_TEST_A", "m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    unsetenv(c.name.c_str());
    for (const auto& [n, v] : c.before)
      nwtest::set_env(n, v == kNone ? std::nullopt : std::optional<std::string>(v));
    c.act();
    EXPECT_EQ(nwtest::env(c.name).value_or(kNone), c.after);
  }
  // The last row left NW_TEST_A set to "m" in this process. The system-wide read still finds
  // nothing, so it does not fall back to the process environment.
  EXPECT_EQ(show(read_system_env_var("NW_TEST_A")), expect(kNone));
}

// Backslashes become slashes and a drive letter before the colon is raised, while all other
// letters keep their case. "1:\x" shows that a digit in that place is left alone. The forms differ
// in the result for an empty path, which is 0 for pointers and -1 for values.
TEST_F(EnvUtilsTest, NormalizePath) {
  struct Case {
    std::string in, out;
    int rc_ptr, rc_val;
  } cases[] = {
      {"c:\\Dir\\Sub", "C:/Dir/Sub", 0, 0},
      {"\\\\server\\Share", "//server/Share", 0, 0},
      {"/usr/Lib", "/usr/Lib", 0, 0},
      {"z:", "Z:", 0, 0},
      {"Q:\\x", "Q:/x", 0, 0},
      {"1:\\x", "1:/x", 0, 0},
      {"", "", 0, -1},
  };
  for (const auto& c : cases) {
#if NWRAP_POINTER_FORM
    // The pointer form rewrites the text in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(c.in.begin(), c.in.end());
    buf.push_back('\0');
    EXPECT_EQ(normalize_path(buf.data()), c.rc_ptr) << c.in;
    EXPECT_STREQ(buf.data(), c.out.c_str());
#else
    std::string s = c.in;
    EXPECT_EQ(normalize_path(s), c.rc_val) << c.in;
    EXPECT_EQ(s, c.out);
#endif
  }
#if NWRAP_POINTER_FORM
  EXPECT_EQ(normalize_path(nullptr), -1);
#endif
}

// Each name is replaced once per call, so the second MORVANE_BINDIR stays in the text. Different
// names in one text are all handled.
TEST_F(EnvUtilsTest, ExpansionReplacesFirstOccurrencesWithCachedNormalisedValues) {
  tmp.mkdirs("s1/morvane/trel_builder/bin");
  exe_dir(tmp / "s1/morvane/trel_builder/bin");
  const std::string root = tmp / "s1/morvane";
  EXPECT_EQ(show(expand_env_vars("MORVANE_BINDIR;MORVANE_BINDIR")), root + "/bin64;MORVANE_BINDIR");
  EXPECT_EQ(show(expand_env_vars("MORVANE_ROOTDIR/NATIVE_WRAP_MORVANE_ROOTDIR_JRE_OFFSET")),
            root + "//bin64/jre64/bin/java");
  EXPECT_EQ(show(expand_env_vars("-vm NATIVE_WRAP_EXE_DIR/x TREL_KIT_ULVA2")),
            "-vm " + tmp.path() + "/s1/morvane/trel_builder/bin/x " + tmp.path() + "/s1/ulva2pwk");

  // Resolved once: a later change of the environment is not seen.
  setenv("MORVANE_ROOTDIR_OVERRIDE", "/changed", 1);
  // The expansion table keeps the value from the first use, while get_env_var resolves anew and
  // sees the override. A launcher must therefore set its overrides before the first expansion.
  EXPECT_EQ(show(expand_env_vars("MORVANE_ROOTDIR")), root);
  EXPECT_EQ(show(get_env_var("MORVANE_ROOTDIR", false)), "/changed");

  // Values enter the table normalised.
  nwrap::reset_state_for_tests(tmp / "s1/morvane/trel_builder/bin");
  setenv("MORVANE_ROOTDIR_OVERRIDE", "c:\\Suite\\Root", 1);
  // The value is normalised and the text around it is not, so the backslash before "lib" remains.
  EXPECT_EQ(show(expand_env_vars("MORVANE_ROOTDIR\\lib")), "C:/Suite/Root\\lib");
}

// Names match by exact letter case, so the lower-case one is plain text. No table entry may be
// resolved here, because resolving an undefined variable would end the program for a text that
// never mentions it.
TEST_F(EnvUtilsTest, ExpansionWithoutNamesKeepsTheText) {
  const char* text = "nothing to expand; morvane_rootdir";
  env_text result = expand_env_vars(text);
  EXPECT_EQ(show(result), text);
#if NWRAP_POINTER_FORM
  // No copy is made in this case, so the result lasts no longer than the caller's text.
  EXPECT_EQ(result, text) << "the pointer form returns the argument itself";
  EXPECT_EQ(expand_env_vars(nullptr), nullptr);
#endif
  for (const auto& e : env_var_table.entries)
    EXPECT_FALSE(e.resolved) << e.name;
}

// Expansion treats the names it finds as required: with discovery off and nothing set it exits
// rather than leave the name in the text.
TEST_F(EnvUtilsTest, ExpansionOfAnUndefinedTableVariableEndsTheProgram) {
  configure(kMarker, false);
  EXPECT_EXIT(expand_env_vars("MORVANE_ROOTDIR/lib"), ::testing::ExitedWithCode(255),
              "ERROR: MORVANE_ROOTDIR - Undefined variable");
  // The binaries folder asks for its root with the same required flag.
  EXPECT_EXIT(get_env_var("MORVANE_BINDIR", true), ::testing::ExitedWithCode(255),
              "^ERROR: MORVANE_ROOTDIR - Undefined variable\n$");
}

// The process must enter the folder before it is removed; from then on getcwd has no path to
// return. The death tests run in child processes, which inherit that current folder.
TEST_F(EnvUtilsTest, RemovedCurrentFolderEndsTheProgram) {
  const std::string gone = tmp.mkdirs("gone");
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  EXPECT_EXIT(get_current_dir(), ::testing::ExitedWithCode(255), "^ERROR: GetCurrentDirectory\\(\\) failed!\n$");
  EXPECT_EXIT(expand_env_vars("NATIVE_WRAP_CURRENT_DIR"), ::testing::ExitedWithCode(255),
              "ERROR: GetCurrentDirectory\\(\\) failed!");
}

// The offset counts from the suite root and stays the same under the binaries override. The
// runtime folder is the binaries folder plus "/jre64", and the program is that folder plus
// "/bin/java". An override of the runtime folder therefore moves the program too.
TEST_F(EnvUtilsTest, JavaRuntimeLocation) {
  setenv("MORVANE_BINDIR_OVERRIDE", "/suite/bin64", 1);
  EXPECT_EQ(show(get_jre_offset()), "/bin64/jre64/bin/java");
  EXPECT_EQ(show(get_jre_dir()), "/suite/bin64/jre64");
  EXPECT_EQ(show(get_java_exe()), "/suite/bin64/jre64/bin/java");

  setenv("NATIVE_WRAP_JRE_DIR_OVERRIDE", "/opt/jre", 1);
  EXPECT_EQ(show(get_jre_dir()), "/opt/jre");
  EXPECT_EQ(show(get_java_exe()), "/opt/jre/bin/java");

  // An empty override: used by the pointer form, ignored by the value form.
  setenv("NATIVE_WRAP_JRE_DIR_OVERRIDE", "", 1);
  EXPECT_EQ(show(get_jre_dir()), kPtr ? "" : "/suite/bin64/jre64");
  EXPECT_EQ(show(get_java_exe()), kPtr ? "/bin/java" : "/suite/bin64/jre64/bin/java");

  // The configured program name replaces the last part of both paths and leaves the folders
  // unchanged.
  nwrap::LauncherConfig c = nwrap::config();
  c.java_program = "javaw";
  nwrap::configure(c);
  unsetenv("NATIVE_WRAP_JRE_DIR_OVERRIDE");
  EXPECT_EQ(show(get_jre_offset()), "/bin64/jre64/bin/javaw");
  EXPECT_EQ(show(get_java_exe()), "/suite/bin64/jre64/bin/javaw");
}

TEST_F(EnvUtilsTest, ParseVersionFile) {
  struct Case {
    std::string content, version;
  } cases[] = {
      {"Version: 21.1.0 Build 842\n", "21.1.0"},
      {"Version: 20.1 Service Pack 2\n", "20.1sp2"},
      {"Version: 20.1 Service Pack 2, patch 3\r\n", "20.1sp2"},
      {"Product Version: 19.4,beta\n", "19.4"},
      {"22.3\r\n", "22.3"},
      {"Version: 3.0\nVersion: 4.0\n", "3.0"},
      {"Version: 5.0", "5.0"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string path = tmp.write("version.txt", c.content);
#if NWRAP_POINTER_FORM
    char out[64];
    EXPECT_EQ(parse_version_file(path.c_str(), out, sizeof out), 1);
    EXPECT_STREQ(out, c.version.c_str()) << c.content;
#else
    // Starts with text in it so that the empty file shows the result being overwritten and not
    // just left alone.
    std::string out = "stale";
    EXPECT_EQ(parse_version_file(path, out), 1);
    EXPECT_EQ(out, c.version) << c.content;
#endif
  }
#if NWRAP_POINTER_FORM
  // Eight bytes hold seven characters and the closing null. "unknown" just fits, and
  // "123456789012345" is cut to "1234567" while the call still reports success.
  char out[8];
  EXPECT_EQ(parse_version_file((tmp / "missing.txt").c_str(), out, sizeof out), 0);
  EXPECT_STREQ(out, "unknown");
  tmp.write("long.txt", "Version: 123456789012345\n");
  EXPECT_EQ(parse_version_file((tmp / "long.txt").c_str(), out, sizeof out), 1);
  EXPECT_STREQ(out, "1234567") << "cut to the buffer";
#else
  std::string out;
  EXPECT_EQ(parse_version_file(tmp / "missing.txt", out), 0);
  EXPECT_EQ(out, "unknown");
#endif
}

// Such files must give the same result as a missing one, 0 and "unknown", but with a message on
// standard error. The reader hands that message back to check_reader.
TEST_F(EnvUtilsTest, AHostileVersionFileIsAnUnknownVersionAndIsNamed) {
  FIO_HOSTILE_FILES files(tmp.path(), 64 * 1024);
  ASSERT_TRUE(files.made());
  files.check_reader(
      [](const std::string& path) {
        ::testing::internal::CaptureStderr();
#if NWRAP_POINTER_FORM
        char out[16];
        EXPECT_EQ(parse_version_file(path.c_str(), out, sizeof out), 0);
        EXPECT_STREQ(out, "unknown");
#else
        std::string out;
        EXPECT_EQ(parse_version_file(path, out), 0);
        EXPECT_EQ(out, "unknown");
#endif
        const std::string said = ::testing::internal::GetCapturedStderr();
        // A file gone before its open is a missing file: the usual unknown version, unsaid.
        return said.empty() && !std::filesystem::exists(path) ? "gone " + path : said;
      },
      "");
}

// The two version files lie at different depths: the morvane one under trel_builder, the kit one
// directly in its root. Giving each function the other's root therefore finds no file, and the
// fallback text names the product.
TEST_F(EnvUtilsTest, SuiteVersions) {
  tmp.mkdirs("m/trel_builder");
  tmp.write("m/trel_builder/version.txt", "Version: 21.1.0 Build 842\n");
  tmp.mkdirs("k");
  tmp.write("k/version.txt", "Version: 20.1 Service Pack 2\n");
  EXPECT_EQ(show(get_morvane_version((tmp / "m").c_str())), "21.1.0");
  EXPECT_EQ(show(get_ulva2_kit_version((tmp / "k").c_str())), "20.1sp2");
  EXPECT_EQ(show(get_morvane_version((tmp / "k").c_str())), "morvane-unknown");
  EXPECT_EQ(show(get_ulva2_kit_version((tmp / "m").c_str())), "ulva2-unknown");

  // Without a root argument, the resolved variables.
  setenv("MORVANE_ROOTDIR_OVERRIDE", (tmp / "m").c_str(), 1);
  // "No root" is null in the pointer form and an empty text in the value form. Both then take the
  // roots from the overrides set here and reach the same files.
  setenv("TREL_KIT_ULVA2_OVERRIDE", (tmp / "k").c_str(), 1);
#if NWRAP_POINTER_FORM
  EXPECT_EQ(show(get_morvane_version(nullptr)), "21.1.0");
  EXPECT_EQ(show(get_ulva2_kit_version(nullptr)), "20.1sp2");
#else
  EXPECT_EQ(get_morvane_version(""), "21.1.0");
  EXPECT_EQ(get_ulva2_kit_version(""), "20.1sp2");
#endif
}

// Here the conversion reports success and leaves even a "/cygdrive" path untouched, so callers can
// use it without asking is_cygwin() first. In the pointer form a null path gives -1.
TEST_F(EnvUtilsTest, EmulationLayerHelpersChangeNothing) {
  EXPECT_FALSE(is_cygwin());
#if NWRAP_POINTER_FORM
  char path[] = "/cygdrive/c/x";
  EXPECT_EQ(cygpath_mixed(path, sizeof path), 0);
  EXPECT_STREQ(path, "/cygdrive/c/x");
  EXPECT_EQ(cygpath_mixed(nullptr, 0), -1);
#else
  std::string path = "/cygdrive/c/x";
  EXPECT_EQ(cygpath_mixed(path), 0);
  EXPECT_EQ(path, "/cygdrive/c/x");
#endif
}

}  // namespace
