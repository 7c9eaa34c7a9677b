// JavaCommandLine: a command line that starts a Java program, either as a
// child "java" process or inside this process through the runtime's libjvm.so.
#ifndef NATIVE_WRAPPER_JAVA_COMMAND_LINE_H
#define NATIVE_WRAPPER_JAVA_COMMAND_LINE_H

#include "commandLine.h"

#include <jni.h>

#include <string>
#include <vector>

class JavaCommandLine : public CommandLine {
 public:
  JavaCommandLine();
  // The main class (with dots) is the program; the user's arguments go
  // through this class's add_arg, so the launcher options are recognised.
  JavaCommandLine(const std::string& main_class, int argc, const char* const* argv);
  ~JavaCommandLine() override;

  int run() override;
  void add_arg(const std::string& arg) override;
  std::string build_command_string() override;
  // The child's argument vector: java, the options split as the command
  // text shows them, "-cp" and the class path, the main class, arguments.
  std::vector<std::string> build_arg_vector() override;

  void init();

  void set_java_exe(const std::string& path);
  void set_jvm_options(const std::string& options);
  void add_jvm_option(const std::string& option);

  void add_jar_path(const std::string& folder, const std::string& file_name);
  void add_jar_dir(const std::string& folder);
  void add_jar_arg(const std::string& path);

  void apply_heap_sizes();
  void replace_jvm_option(const std::string& prefix, const std::string& new_option);
  std::string build_classpath();

  int run_in_process();
  int load_jvm(JavaVM** vm, JNIEnv** env);
  int call_main(JNIEnv* env);
  void check_java_exception(JNIEnv* env);
  void start_splash(const std::string& image_path, const std::string& jre_dir);

  static bool is_jar_file(const std::string& name);

  static void* load_dll(const std::string& path);
  static void* find_dll_symbol(void* library, const char* name);
  static void free_dll(void* library);

  // Runs the program in process whatever the user's options say.
  void enable_in_process() { in_process = true; }
  bool get_in_process() const { return in_process; }
  const std::string& get_java_exe() const { return java_exe; }
  const std::string& get_jvm_options() const { return jvm_options; }
  int get_num_of_classpath_jars() const { return static_cast<int>(jars.size()); }

  // The option text split at blanks outside double quotes, quotes removed.
  static std::vector<std::string> split_jvm_options(const std::string& text);
  // UTF-8 bytes to UTF-16; every byte that is not part of a valid sequence
  // becomes U+FFFD.
  static std::u16string utf8_to_utf16(const std::string& bytes);

 private:
  int run_vm();

  std::string java_exe;
  std::string jvm_options;
  char separator;
  std::vector<std::string> jars;
  std::string init_heap;
  std::string max_heap;
  bool in_process;
  bool main_threw;
};

#endif
