/*
 * Looks up environment variables, computes some of them from the launcher's own folder, and
 * expands their names inside texts. The public functions turn the arguments of either library form
 * into Opt, call the helpers of the unnamed namespace and convert the result back with out(). get
 * and resolve call each other, because the bin folder depends on the root and the root on further
 * variables. The configuration, the cached executable folder and the table's resolved values are
 * shared by these calls, so configure has to come before the first lookup.
 */
#include "envUtils.h"

#include "commandLine.h"
#include "wplat.h"
#include "zopConfig.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

using Opt = std::optional<std::string>;

// name_length must equal the length of the name, as expand searches and cuts with it:
// MORVANE_BINDIR has 14 characters. A further entry also needs a higher count and a larger array
// in EnvVarTable.
EnvVarTable env_var_table = {6,
                             {
                                 {"MORVANE_ROOTDIR", 15, std::nullopt, 0, false},
                                 {"MORVANE_BINDIR", 14, std::nullopt, 0, false},
                                 {"TREL_KIT_ULVA2", 14, std::nullopt, 0, false},
                                 {"NATIVE_WRAP_EXE_DIR", 19, std::nullopt, 0, false},
                                 {"NATIVE_WRAP_CURRENT_DIR", 23, std::nullopt, 0, false},
                                 {"NATIVE_WRAP_MORVANE_ROOTDIR_JRE_OFFSET", 38, std::nullopt, 0, false},
                             }};

namespace {

constexpr bool kPointer = nwrap::kForm == nwrap::Form::pointer;

nwrap::LauncherConfig g_config;
Opt g_exe_dir;

#if NWRAP_POINTER_FORM
// Result texts of the pointer form. They are copies (never the
// environment's own text, which a later change would invalidate) and stay
// valid for the rest of the process.
std::deque<std::string>& kept_texts() {
  // A deque does not move its elements on push_back, so pointers handed out earlier stay valid. A
  // growing vector would move short strings along with their characters.
  static std::deque<std::string> texts;
  return texts;
}
const char* keep(std::string s) {
  kept_texts().push_back(std::move(s));
  return kept_texts().back().c_str();
}
env_text out(const Opt& v) { return v ? keep(*v) : nullptr; }
Opt in(const char* a) { return a ? Opt(a) : std::nullopt; }
#else
env_text out(const Opt& v) { return v.value_or(std::string()); }
// This form has no null argument, so the tests for a missing name in the public functions matter
// only in the pointer form.
Opt in(const std::string& a) { return a; }
#endif

bool undefined(const Opt& v) {
  // The pointer form's required test also rejects an empty value.
  return !v || (kPointer && v->empty());
}

[[noreturn]] void fatal(const char* text) {
  fputs(text, stderr);
  exit(-1);
}

const std::string& exe_dir() {
  if (!g_exe_dir) {
    g_exe_dir = wplat::module_dir();
    if (!g_exe_dir)
      fatal("ERROR: GetModuleFileName() failed!\n");
  }
  return *g_exe_dir;
}

std::string current_dir() {
  Opt d = wplat::current_dir();
  if (!d)
    fatal("ERROR: GetCurrentDirectory() failed!\n");
  return *d;
}

// Changes characters but not the length, which the pointer form of normalize_path relies on. For
// example, c:\x becomes C:/x.
int normalize(std::string& text) {
  if (!kPointer && text.empty())
    return -1;
  for (char& c : text)
    if (c == '\\')
      c = '/';
  // The range also takes in 'Z' and the signs between 'Z' and 'a', but toupper leaves those as
  // they are.
  if (text.size() >= 2 && text[1] == ':' && text[0] >= 'Z' && text[0] <= 'z')
    text[0] = static_cast<char>(toupper(static_cast<unsigned char>(text[0])));
  return 0;
}

Opt plain(const std::string& name) { return wplat::get_env(name); }

bool set_and_not_empty(const Opt& v) { return v && !v->empty(); }

std::string find_root(const std::string& marker) {
  std::string dir = exe_dir();
  normalize(dir);
  // rfind would match an empty marker at the end and make the whole folder the root.
  if (marker.empty())
    return std::string();
  // With the marker /morvane/trel_builder/bin, the folder /opt/s/morvane/trel_builder/bin gives
  // /opt/s.
  size_t pos = dir.rfind(marker);  // the last occurrence
  return pos == std::string::npos ? std::string() : dir.substr(0, pos);
}

Opt get(const std::string& name, bool required);

std::string vadr_root() {
  Opt overlay = get("VADR_OVERLAY", false);
  Opt dev_kit = get("VADR_DEV_KIT", false);
  if ((overlay && *overlay == "1") || (dev_kit && *dev_kit == "1")) {
    // A required get ends the program when there is no value, so the result can be dereferenced.
    // In the value form an empty text makes normalize return -1, and the marker search below is
    // used instead.
    std::string root = *get("VADR_DEST_ROOT", true);
    if (normalize(root) == 0 || kPointer)
      return root;
  }
  return find_root(g_config.install_marker);
}

// Looks for an installation without the /morvane level. The marker /morvane/trel_builder/bin is
// cut by its first 8 characters to /trel_builder/bin, so /opt/kit/trel_builder/bin gives /opt/kit.
Opt alternative_root() {
  const std::string& marker = g_config.install_marker;
  if (marker.compare(0, 8, "/morvane") != 0)
    return std::nullopt;
  std::string candidate = find_root(marker.substr(8));
  if (wplat::is_directory(candidate))
    return candidate;
  return std::nullopt;
}

// For the root variables a non-empty override wins, then the plain environment value if discovery
// is off, then the computed path.
Opt resolve(const std::string& name, bool required) {
  if (name == "NATIVE_WRAP_EXE_DIR")
    return exe_dir();
  if (name == "NATIVE_WRAP_CURRENT_DIR")
    return current_dir();
  if (name == "NATIVE_WRAP_MORVANE_ROOTDIR_JRE_OFFSET")
    return nwrap::str(get_jre_offset());
  if (name == "MORVANE_ROOTDIR") {
    Opt over = plain("MORVANE_ROOTDIR_OVERRIDE");
    if (set_and_not_empty(over))
      return over;
    if (!g_config.root_discovery)
      return plain("MORVANE_ROOTDIR");
    std::string root = vadr_root() + "/morvane";
    if (!wplat::is_directory(root))
      if (Opt alt = alternative_root())
        return alt;
    // When no alternative is found either, the path is returned although the folder does not
    // exist.
    return root;
  }
  if (name == "TREL_KIT_ULVA2") {
    Opt over = plain("TREL_KIT_ULVA2_OVERRIDE");
    if (set_and_not_empty(over))
      return over;
    if (!g_config.root_discovery)
      return plain("TREL_KIT_ULVA2");
    return vadr_root() + "/ulva2pwk";
  }
  if (name == "MORVANE_BINDIR") {
    Opt over = plain("MORVANE_BINDIR_OVERRIDE");
    if (set_and_not_empty(over))
      return over;
    // Passing required on makes the error message name MORVANE_ROOTDIR, the variable that is
    // really absent. A plain MORVANE_BINDIR in the environment is not consulted.
    Opt root = get("MORVANE_ROOTDIR", required);
    if (!set_and_not_empty(root))
      return std::nullopt;
    return *root + "/bin64";
  }
  return plain(name);
}

Opt get(const std::string& name, bool required) {
  Opt v = resolve(name, required);
  if (required && undefined(v)) {
    fprintf(stderr, "ERROR: %s - Undefined variable\n", name.c_str());
    exit(-1);
  }
  return v;
}

void put(const std::string& name, const std::string& value) { wplat::put_env(name, value); }

// With append the new value goes in front: /opt/x added to /usr/bin gives /opt/x:/usr/bin. The old
// value comes from get, so for a computed variable it is the computed text.
void set(const std::string& name, const std::string& value, bool append) {
  std::string v = value;
  if (append) {
    // An empty old value counts as absent, and an empty value adds nothing:
    // an empty element of a search list would mean the current folder.
    Opt old = get(name, false);
    if (set_and_not_empty(old))
      v = value.empty() ? *old : value + wplat::kListSep + *old;
  }
  put(name, v);
}

bool ends_in_path(const std::string& name) {
  // The size test keeps size() - 4 from wrapping around. The comparison is case-sensitive:
  // LD_LIBRARY_PATH counts, Path does not.
  return name.size() >= 4 && name.compare(name.size() - 4, 4, "PATH") == 0;
}

// Goes through the table once, so a value inserted for one entry is itself searched for the names
// of later entries.
std::string expand(const std::string& text, EnvVarTable& table) {
  std::string result = text;
  for (int i = 0; i < table.count; ++i) {
    EnvVarEntry& e = table.entries[i];
    size_t pos = result.find(e.name, 0, e.name_length);
    if (pos == std::string::npos)
      continue;
    // Only names found in a text are looked up, so an undefined variable ends the program only
    // when it is used. After that the cached value stands, even if the variable changes.
    if (!e.resolved) {
      std::string value = *get(e.name, true);
      std::string normalised = value;
      e.value = normalize(normalised) == 0 ? normalised : value;
      e.value_length = e.value->size();
      e.resolved = true;
    }
    result.replace(pos, e.name_length, *e.value);
  }
  return result;
}

}  // namespace

namespace nwrap {

// Leaves the resolved table entries alone, so values computed under an earlier configuration
// remain.
void configure(const LauncherConfig& config) { g_config = config; }

const LauncherConfig& config() { return g_config; }

env_text to_env_text(const std::string& text) { return out(text); }

void reset_state_for_tests(const std::optional<std::string>& dir) {
  // Without a folder the next exe_dir call asks the platform again. Pointers obtained from
  // get_exe_dir must not be used after this.
  g_exe_dir = dir;
  for (int i = 0; i < env_var_table.count; ++i) {
    env_var_table.entries[i].value.reset();
    env_var_table.entries[i].value_length = 0;
    env_var_table.entries[i].resolved = false;
  }
}

}  // namespace nwrap

env_text get_env_var(env_arg name, bool required) {
  Opt n = in(name);
  if (!n)
    return out(std::nullopt);
  return out(get(*n, required));
}

void set_env_var(env_arg name, env_arg value) {
  Opt n = in(name);
  if (n)
    set_env_var(name, value, ends_in_path(*n));
}

void set_env_var(env_arg name, env_arg value, bool append) {
  Opt n = in(name);
  if (n)
    set(*n, in(value).value_or(std::string()), append);
}

int put_env_var(env_arg name, env_arg value) {
  Opt n = in(name);
  if (!n)
    return -1;
  return wplat::put_env(*n, in(value).value_or(std::string()));
}

void set_env_var_assignment(env_arg assignment) {
  Opt text = in(assignment);
  if (!text)
    return;
  // Splits at the first '=', so A=b=c gives A the value b=c. Without one, eq is npos and substr
  // takes the whole text as the name.
  size_t eq = text->find('=');
  std::string name = text->substr(0, eq);
  std::string value = eq == std::string::npos ? "1" : text->substr(eq + 1);
  set(name, value, ends_in_path(name));
}

void unset_env_var(env_arg name) {
  Opt n = in(name);
  if (n && !n->empty())
    put(*n, std::string());
}

env_text expand_env_vars(env_arg text, EnvVarTable& table) {
#if NWRAP_POINTER_FORM
  if (!text)
    return nullptr;
  std::string result = expand(text, table);
  // Compares contents, so a caller can tell by the pointer whether the text changed.
  return result == text ? text : keep(result);
#else
  return expand(text, table);
#endif
}

env_text get_exe_dir() {
#if NWRAP_POINTER_FORM
  return exe_dir().c_str();  // the cached text, kept until the process ends
#else
  return exe_dir();
#endif
}

env_text get_current_dir() { return out(current_dir()); }

#if NWRAP_POINTER_FORM
int normalize_path(char* text) {
  if (!text)
    return -1;
  std::string s = text;
  int rc = normalize(s);
  memcpy(text, s.data(), s.size());  // same length: only characters change
  return rc;
}
#else
int normalize_path(std::string& text) { return normalize(text); }
#endif

// Without a match the result is an empty text, which in the pointer form is not null and so passes
// nwrap::defined.
env_text find_root_from_exe_dir(env_arg marker) {
  Opt m = in(marker);
  return out(find_root(m.value_or(std::string())));
}

env_text get_vadr_root() { return out(vadr_root()); }

env_text find_alternative_root() { return out(alternative_root()); }

bool file_exists(env_arg path) {
  Opt p = in(path);
  return p && wplat::is_directory(*p);
}

env_text read_system_env_var(env_arg name) {
  Opt n = in(name);
  return out(n ? wplat::read_machine_env(*n) : std::nullopt);
}

// The process environment is changed first, so this process sees the value whatever the
// machine-wide write returns. Names ending in PATH are replaced here, not prepended to.
int write_system_env_var(env_arg name, env_arg value) {
  Opt n = in(name);
  if (!n)
    return -1;
  std::string v = in(value).value_or(std::string());
  set(*n, v, false);
  return wplat::write_machine_env(*n, v);
}

// The fixed answer makes setup_launch_env skip convert_cygwin_args.
bool is_cygwin() { return false; }

#if NWRAP_POINTER_FORM
int cygpath_mixed(char* path, size_t) {
  if (!path)
    return -1;
  return 0;  // no emulation layer: paths stay as they are
}
#endif

int cygpath_mixed(std::string&) { return 0; }

void convert_cygwin_args(CommandLine&) {
  // Arguments need converting only under an emulation layer.
}
