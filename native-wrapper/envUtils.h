// Environment utilities of the launcher library: well-known variables (some
// computed), discovery of the suite's root folder from the launcher's own
// folder, setting and prepending variables, and expansion of variable names
// inside configuration texts.
//
// The library comes in two forms, chosen by NWRAP_POINTER_FORM when it is
// compiled (the native_wrapper_ptr and native_wrapper_val targets set it):
//  - pointer form (1): results are NUL-terminated texts, null for an
//    undefined variable. Result texts belong to the library and stay valid
//    until the process ends (the version texts of zopConfig.h only until the
//    next call); callers never free or change them.
//  - value form (0): results are std::string values, empty for an undefined
//    variable.
// Code that must build in both forms passes arguments as const char* and
// reads results through nwrap::defined and nwrap::str.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#ifndef NWRAP_POINTER_FORM
#error "NWRAP_POINTER_FORM must be defined (link native_wrapper_ptr or native_wrapper_val)"
#endif

class CommandLine;

#if NWRAP_POINTER_FORM
using env_text = const char*;
using env_arg = const char*;
#else
using env_text = std::string;
using env_arg = const std::string&;
#endif

namespace nwrap {

enum class Form { pointer, value };
#if NWRAP_POINTER_FORM
inline constexpr Form kForm = Form::pointer;
#else
inline constexpr Form kForm = Form::value;
#endif

// True when a result names a value: not null (pointer form), not empty
// (value form).
#if NWRAP_POINTER_FORM
inline bool defined(const char* t) { return t != nullptr; }
inline std::string str(const char* t) { return t ? std::string(t) : std::string(); }
#else
inline bool defined(const std::string& t) { return !t.empty(); }
inline std::string str(const std::string& t) { return t; }
#endif

// TEXT as a result of the library's form (pointer form: a copy owned by the
// library).
env_text to_env_text(const std::string& text);

// A null-terminated list of texts (an empty list is just the null entry).
using TextList = const char* const*;

// The four launch lists used by setup_launch_env.
struct LaunchLists {
  TextList ld_library_path_dirs = nullptr;
  TextList path_dirs = nullptr;
  TextList leading_args = nullptr;
  TextList env_assignments = nullptr;
};

// Per-launcher constants; each launcher's main sets them first.
struct LauncherConfig {
  // Folder below the suite root in which the launcher is installed,
  // e.g. "/morvane/trel_builder/bin".
  std::string install_marker;
  // Off for launchers that take the roots from the environment only.
  bool root_discovery = true;
  // Name of the Java executable in the runtime's bin folder.
  std::string java_program = "java";
  LaunchLists lists;
};

void configure(const LauncherConfig& config);
const LauncherConfig& config();

// Forgets the cached executable folder and every resolved table entry, and
// optionally makes get_exe_dir answer DIR. For tests.
void reset_state_for_tests(const std::optional<std::string>& exe_dir = std::nullopt);

}  // namespace nwrap

// One entry of the table of expandable variables.
struct EnvVarEntry {
  const char* name;
  size_t name_length;
  std::optional<std::string> value;  // cached, normalised; none until resolved
  size_t value_length;
  bool resolved;
};

// The table of expandable variables, in the order of expansion.
struct EnvVarTable {
  int count;
  EnvVarEntry entries[6];
};

// The process-wide table.
extern EnvVarTable env_var_table;

// Variable access. Ends the program (exit code -1) with
// "ERROR: <name> - Undefined variable" when REQUIRED is set and the value is
// undefined (pointer form: also when it is empty).
env_text get_env_var(env_arg name, bool required);
// Sets the variable; prepends to the old value when the name ends in "PATH".
void set_env_var(env_arg name, env_arg value);
// Sets the variable, or with APPEND puts VALUE, ":" and the old value.
void set_env_var(env_arg name, env_arg value, bool append);
// Puts NAME=VALUE into the process environment; an empty value removes it.
int put_env_var(env_arg name, env_arg value);
// "NAME=VALUE" (without "=", the value is "1").
void set_env_var_assignment(env_arg assignment);
void unset_env_var(env_arg name);

// TEXT with the first occurrence of each table name replaced by its value.
// Pointer form: returns TEXT itself when nothing was replaced.
env_text expand_env_vars(env_arg text, EnvVarTable& table = env_var_table);

env_text get_exe_dir();
env_text get_current_dir();

// Backslashes become slashes and a lower-case drive letter is upper-cased.
// Returns 0, or -1 for no text (value form: also for the empty text).
#if NWRAP_POINTER_FORM
int normalize_path(char* text);
#else
int normalize_path(std::string& text);
#endif

env_text find_root_from_exe_dir(env_arg marker);
env_text get_vadr_root();
env_text find_alternative_root();
// True when PATH names an existing folder.
bool file_exists(env_arg path);

env_text read_system_env_var(env_arg name);
int write_system_env_var(env_arg name, env_arg value);

bool is_cygwin();
#if NWRAP_POINTER_FORM
int cygpath_mixed(char* path, size_t size);
#endif
// Both forms; for code shared between them.
int cygpath_mixed(std::string& path);
void convert_cygwin_args(CommandLine& command);
