/*
 * Collects a Java main class, its arguments, jars and JVM options, and runs them either as a child
 * java process or in a VM created inside this process. add_arg and the setters fill the fields,
 * and run() picks the path from in_process. Both builders call apply_heap_sizes first, so heap
 * requests are merged into jvm_options before that text is used. In process, run_in_process leads
 * through run_vm to load_jvm and call_main, and load_jvm relies on build_command_string having
 * already run, because it splits jvm_options as it finds them.
 */
#include "javaCommandLine.h"

#include "envUtils.h"
#include "zopConfig.h"

#include "wplat.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char kInitHeapPrefix[] = "-Xms";
const char kMaxHeapPrefix[] = "-Xmx";
const char kClassPathOption[] = "-Djava.class.path=";
const char kCreateVmName[] = "JNI_CreateJavaVM";
const char kStringClass[] = "java/lang/String";
const char kMainName[] = "main";
const char kJvmLibRel[] = "/lib/server/libjvm.so";
const char kSplashLibRel[] = "/lib/libsplashscreen.so";

// HotSpot ignores -Xss on the primordial thread and wants a roomy stack.
const size_t kVmThreadStack = 8u * 1024u * 1024u;

typedef jint (*CreateJavaVmFn)(JavaVM**, void**, void*);
typedef void (*SplashInitFn)();
typedef int (*SplashLoadFileFn)(const char*);
typedef void (*SplashSetFileJarNameFn)(const char*, const char*);
typedef void (*SplashCloseFn)();

// Kept for the process: the splash screen outlives the call that showed it.
SplashCloseFn g_splash_close = nullptr;

bool starts_with(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

JavaCommandLine::JavaCommandLine() { init(); }

// The defaults are set before set_command, because add_arg may store heap sizes, jars or
// in_process that a later init() would wipe. In this constructor body virtual calls already reach
// this class's add_arg.
JavaCommandLine::JavaCommandLine(const std::string& main_class, int argc, const char* const* argv) {
  init();
  set_command(main_class, argc, argv);
}

JavaCommandLine::~JavaCommandLine() = default;

// Resets only the fields of this class; the program and arguments held by CommandLine are left as
// they are.
void JavaCommandLine::init() {
  java_exe = "java";
  jvm_options.clear();
  separator = ':';
  jars.clear();
  init_heap.clear();
  max_heap.clear();
  in_process = false;
  main_threw = false;
}

int JavaCommandLine::run() {
  if (in_process) {
    return run_in_process();
  }
  return CommandLine::run();
}

// Launcher options are consumed here and never reach the Java program; the rest goes to the base
// class as a program argument. For example, "--jvm-max-heap-size=2g" stores "2g", and a repeated
// option replaces the earlier value.
void JavaCommandLine::add_arg(const std::string& arg) {
  if (arg == "--wrapper-load-jvm-in-process") {
    in_process = true;
  } else if (arg == "--re-exec-jni-with-env") {
    // Accepted for compatibility; nothing to do.
  } else if (starts_with(arg, "--wrapper-add-jar")) {
    // Without a '=' there is no path to add, and the argument is dropped instead of being passed
    // on to Java.
    std::string::size_type eq = arg.find('=');
    if (eq != std::string::npos) {
      add_jar_arg(arg.substr(eq + 1));
    }
  } else if (starts_with(arg, "--jvm-init-heap-size=")) {
    init_heap = arg.substr(std::strlen("--jvm-init-heap-size="));
  } else if (starts_with(arg, "--jvm-max-heap-size=")) {
    max_heap = arg.substr(std::strlen("--jvm-max-heap-size="));
  } else {
    CommandLine::add_arg(arg);
  }
}

void JavaCommandLine::set_java_exe(const std::string& path) { java_exe = path; }

void JavaCommandLine::set_jvm_options(const std::string& options) { jvm_options = options; }

// No quoting is added, and the text may hold several options at once. An option with blanks in it
// must bring its own double quotes, or split_jvm_options will cut it apart.
void JavaCommandLine::add_jvm_option(const std::string& option) {
  if (jvm_options.empty()) {
    jvm_options = option;
  } else {
    jvm_options += ' ';
    jvm_options += option;
  }
}

// The length test keeps size() - 4 from wrapping around on short names. The match is
// case-sensitive.
bool JavaCommandLine::is_jar_file(const std::string& name) {
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".jar") == 0;
}

void JavaCommandLine::add_jar_path(const std::string& folder, const std::string& file_name) {
  jars.push_back(folder + "/" + file_name);
}

// A folder whose listing gives no result is skipped silently. The order of the names does not
// matter, since build_classpath sorts the jars.
void JavaCommandLine::add_jar_dir(const std::string& folder) {
  const auto names = wplat::list_dir(folder);
  if (!names) {
    return;
  }
  for (const std::string& name : *names) {
    if (is_jar_file(name)) {
      add_jar_path(folder, name);
    }
  }
}

// The suffix is tested on the path after cygpath_mixed, and that converted form is what gets
// stored. A path without the .jar ending is ignored.
void JavaCommandLine::add_jar_arg(const std::string& path) {
  std::string copy = path;
  cygpath_mixed(copy);
  if (is_jar_file(copy)) {
    jars.push_back(copy);
  }
}

// Sorts the member list itself, so the class path does not depend on the order in which jars were
// added: b.jar then a.jar gives "a.jar:b.jar". Duplicates are kept, and an empty list gives an
// empty string.
std::string JavaCommandLine::build_classpath() {
  // std::string compares as unsigned char: plain byte order.
  std::sort(jars.begin(), jars.end());
  std::string classpath;
  for (size_t i = 0; i < jars.size(); ++i) {
    // No trailing separator: an empty last entry would make Java search
    // the current folder too.
    if (i > 0) {
      classpath += separator;
    }
    classpath += jars[i];
  }
  return classpath;
}

// Replaces the first matching token, or appends the new option when there is none. With "-Xmx1500M
// -XX:+UseSerialGC" and "-Xmx2g", the token spans 0 to 9 and the result is "-Xmx2g
// -XX:+UseSerialGC".
void JavaCommandLine::replace_jvm_option(const std::string& prefix, const std::string& new_option) {
  // Only a token that starts with the prefix counts, so that e.g. a
  // "-Dname=-Xmx.." value is never cut apart.
  std::string::size_type pos = std::string::npos;
  if (!jvm_options.empty()) {
    for (std::string::size_type at = jvm_options.find(prefix); at != std::string::npos;
         at = jvm_options.find(prefix, at + 1)) {
      if (at == 0 || jvm_options[at - 1] == ' ') {
        pos = at;
        break;
      }
    }
  }
  if (pos == std::string::npos) {
    add_jvm_option(new_option);
    return;
  }
  std::string::size_type end = jvm_options.find(' ', pos);
  if (end == std::string::npos) {
    end = jvm_options.size();
  }
  jvm_options.replace(pos, end - pos, new_option);
}

// An empty size means none was requested and leaves the existing options alone. A second call with
// a plain value such as 2g finds the token written by the first and rewrites it unchanged, so
// building the command twice adds no duplicates.
void JavaCommandLine::apply_heap_sizes() {
  if (!init_heap.empty()) {
    replace_jvm_option(kInitHeapPrefix, kInitHeapPrefix + init_heap);
  }
  if (!max_heap.empty()) {
    replace_jvm_option(kMaxHeapPrefix, kMaxHeapPrefix + max_heap);
  }
}

// The executable and the class path are quoted here because they may contain blanks, while
// jvm_options goes in as it stands, with its own quotes. Without jars no -cp is given, which
// leaves the class path to Java's own default.
std::string JavaCommandLine::build_command_string() {
  apply_heap_sizes();
  std::string command = "\"" + java_exe + "\"";
  if (!jvm_options.empty()) {
    command += " " + jvm_options;
  }
  if (!jars.empty()) {
    command += " -cp \"" + build_classpath() + "\"";
  }
  command += " " + CommandLine::build_command_string();
  return command;
}

// Keeps the order of build_command_string, but the class path carries no quotes because each
// element is already a separate argument.
std::vector<std::string> JavaCommandLine::build_arg_vector() {
  apply_heap_sizes();
  std::vector<std::string> argv;
  argv.push_back(java_exe);
  for (std::string& option : split_jvm_options(jvm_options)) {
    argv.push_back(std::move(option));
  }
  if (!jars.empty()) {
    argv.push_back("-cp");
    argv.push_back(build_classpath());
  }
  for (std::string& word : CommandLine::build_arg_vector()) {
    argv.push_back(std::move(word));
  }
  return argv;
}

// A quote only toggles the state, so quoted and bare text can share a token: -splash:"/a b/c.png"
// becomes the single token -splash:/a b/c.png. A run of blanks adds no empty tokens, a bare pair
// of quotes does give one, and an unclosed quote extends to the end of the text.
std::vector<std::string> JavaCommandLine::split_jvm_options(const std::string& text) {
  std::vector<std::string> tokens;
  std::string token;
  bool in_token = false;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      in_token = true;
    } else if (c == ' ' && !quoted) {
      if (in_token) {
        tokens.push_back(token);
        token.clear();
        in_token = false;
      }
    } else {
      token += c;
      in_token = true;
    }
  }
  if (in_token) {
    tokens.push_back(token);
  }
  return tokens;
}

std::u16string JavaCommandLine::utf8_to_utf16(const std::string& bytes) {
  std::u16string out;
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      out += static_cast<char16_t>(b0);
      ++i;
      continue;
    }
    size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // C0 and C1 could only begin overlong forms, and bytes above F4 would exceed U+10FFFF. Those
    // bytes and stray continuation bytes leave len at 0 and are rejected below.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      cp = b0 & 0x1F;
      min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      cp = b0 & 0x0F;
      min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07;
      min = 0x10000;
    }
    // The length test also rejects a sequence cut off by the end of the string, before the loop
    // could read past it.
    bool ok = len != 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      const unsigned char b = static_cast<unsigned char>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
      } else {
        cp = (cp << 6) | (b & 0x3F);
      }
    }
    // The minimum catches overlong forms that have valid continuation bytes: E0 80 80 decodes to
    // 0, which is below 0x800. Surrogate code points are not valid in UTF-8 either.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
      ok = false;
    }
    // Only one byte is skipped, so the bytes after a bad lead byte are examined again and a valid
    // character among them survives.
    if (!ok) {
      out += static_cast<char16_t>(0xFFFD);
      ++i;
      continue;
    }
    // Code points beyond 16 bits become a surrogate pair. U+1F600 leaves 0xF600 after the
    // subtraction, which gives D83D from the upper ten bits and DE00 from the lower ten.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return out;
}

int JavaCommandLine::run_in_process() {
  // Needed even though no child is started: pre_exec receives the text, and building it merges the
  // heap sizes into jvm_options for load_jvm. When pre_exec returns false, the run ends with 0 and
  // no VM is created.
  const std::string command = build_command_string();
  if (!pre_exec(command)) {
    return 0;
  }
  std::fflush(nullptr);

  // The VM gets a thread of its own with a full-size stack; the launcher
  // only waits for it.
  struct VmThreadCall {
    JavaCommandLine* self;
    int result;
  } call{this, -1};
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    if (pthread_attr_setstacksize(&attr, kVmThreadStack) == 0) {
      // The call record lives in this stack frame, so the thread must be joined before the
      // function returns. The lambda captures nothing, which lets it convert to the plain function
      // pointer that pthread_create takes.
      started = pthread_create(
                    &thread, &attr,
                    [](void* p) -> void* {
                      auto* c = static_cast<VmThreadCall*>(p);
                      c->result = c->self->run_vm();
                      return nullptr;
                    },
                    &call) == 0;
    }
    pthread_attr_destroy(&attr);
  }
  if (started) {
    pthread_join(thread, nullptr);
  } else {
    // If the attributes, the stack size or the thread creation fails, the VM runs on the calling
    // thread instead of the run being given up.
    call.result = run_vm();
  }
  std::fflush(nullptr);
  return call.result;
}

// Returns -1 when the VM could not be created or main could not be called, 1 when main threw, and
// 0 otherwise. It all stays on one thread because a JNIEnv is valid only on the thread it belongs
// to.
int JavaCommandLine::run_vm() {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (load_jvm(&vm, &env) != 0) {
    return -1;
  }
  check_java_exception(env);
  main_threw = false;
  if (call_main(env) != 0) {
    check_java_exception(env);
    std::fflush(stdout);
    vm->DestroyJavaVM();
    return -1;
  }
  if (g_splash_close != nullptr) {
    g_splash_close();
  }
  // An exception escaping main fails the run, as it does for a child java.
  const bool threw = main_threw;
  check_java_exception(env);
  // DestroyJavaVM waits for the remaining non-daemon threads, so a windowed program whose main
  // returns early keeps running until they end.
  vm->DestroyJavaVM();
  return threw ? 1 : 0;
}

int JavaCommandLine::load_jvm(JavaVM** vm, JNIEnv** env) {
  *vm = nullptr;
  *env = nullptr;
  const std::string jre_dir = nwrap::str(get_jre_dir());
  const std::string jvm_path = jre_dir + kJvmLibRel;

  // The VM library comes first: the splash-screen library depends on it
  // and cannot be loaded on its own.
  void* library = load_dll(jvm_path);
  if (library == nullptr) {
    std::fprintf(stderr, "Cannot load library: '%s'\n", jvm_path.c_str());
    return -1;
  }
  auto create = reinterpret_cast<CreateJavaVmFn>(find_dll_symbol(library, kCreateVmName));
  if (create == nullptr) {
    std::fprintf(stderr, "Cannot load symbol/function: '%s'\n", kCreateVmName);
    free_dll(library);
    return -1;
  }

  std::vector<std::string> options;
  // -splash is an option of the java launcher, not of the VM, which would refuse it because
  // ignoreUnrecognized is false. Such tokens are therefore taken out and handled by start_splash;
  // one without a colon names no image and is dropped.
  for (const std::string& token : split_jvm_options(jvm_options)) {
    if (!starts_with(token, "-splash")) {
      options.push_back(token);
      continue;
    }
    std::string::size_type colon = token.find(':');
    if (colon == std::string::npos) {
      continue;
    }
    std::string image = token.substr(colon + 1);
    image.erase(0, image.find_first_not_of('"'));
    image = image.substr(0, image.find('"'));
    start_splash(image, jre_dir);
  }
  // The VM does not know -cp, which also belongs to the java launcher, so the class path is passed
  // as a system property.
  options.push_back(kClassPathOption + build_classpath());

  std::vector<JavaVMOption> vm_options(options.size());
  for (size_t i = 0; i < options.size(); ++i) {
    // These pointers refer into the strings of options, which must neither change nor go away
    // before create() returns.
    vm_options[i].optionString = &options[i][0];
    vm_options[i].extraInfo = nullptr;
  }
  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_6;
  args.nOptions = static_cast<jint>(vm_options.size());
  args.options = vm_options.data();
  args.ignoreUnrecognized = JNI_FALSE;

  std::fflush(nullptr);
  const jint result = create(vm, reinterpret_cast<void**>(env), &args);
  if (result != JNI_OK || *vm == nullptr || *env == nullptr) {
    // A VM that was not created is never touched again.
    *vm = nullptr;
    *env = nullptr;
    std::fprintf(stdout, "\nJavaCommandLine: Unable to Launch JVM with JNI\n");
    std::fflush(stdout);
    return -1;
  }
  // The library stays loaded for the life of the VM and the process.
  return 0;
}

// Returns 0 once main has been invoked, even if it threw; main_threw records that case. A result
// of -1 means main was never entered.
int JavaCommandLine::call_main(JNIEnv* env) {
  std::string class_name = m_program;
  // FindClass expects slashes between the package parts, so "com.korwen.compose.ComposerApp" is
  // looked up as "com/korwen/compose/ComposerApp".
  std::replace(class_name.begin(), class_name.end(), '.', '/');

  jclass main_class = env->FindClass(class_name.c_str());
  if (main_class == nullptr) {
    std::fprintf(stdout, "JavaCommandLine: JNI Class Not Found Error: %s\n", class_name.c_str());
    std::fflush(stdout);
    return -1;
  }
  jclass string_class = env->FindClass(kStringClass);
  if (string_class == nullptr) {
    return -1;
  }
  const int count = get_num_of_args();
  jobjectArray java_args = env->NewObjectArray(count, string_class, nullptr);
  if (java_args == nullptr) {
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    // NewString takes UTF-16, which avoids NewStringUTF and its modified UTF-8, where characters
    // above U+FFFF are encoded differently.
    const std::u16string text = utf8_to_utf16(get_arg(i));
    jstring value = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (value == nullptr) {
      return -1;
    }
    env->SetObjectArrayElement(java_args, i, value);
    // The array keeps the string alive, so the local reference can go; otherwise one would pile up
    // for each argument.
    env->DeleteLocalRef(value);
  }

  // Gives "([Ljava/lang/String;)V", the usual main that takes a String array. A main without
  // parameters is tried only when this one is not found.
  const std::string signature = std::string("([L") + kStringClass + ";)V";
  jmethodID method = env->GetStaticMethodID(main_class, kMainName, signature.c_str());
  if (method != nullptr) {
    env->CallStaticVoidMethod(main_class, method, java_args);
  } else {
    // The failed lookup leaves a NoSuchMethodError pending, and it must be cleared before the next
    // lookup may be made.
    env->ExceptionClear();
    method = env->GetStaticMethodID(main_class, kMainName, "()V");
    if (method == nullptr) {
      std::fprintf(stdout, "JavaCommandLine: JNI Incorrect Method ID: %s\n", kMainName);
      std::fflush(stdout);
      return -1;
    }
    env->CallStaticVoidMethod(main_class, method);
  }
  // Noted while the exception is still pending, because check_java_exception clears it after
  // printing.
  main_threw = env->ExceptionCheck() == JNI_TRUE;
  return 0;
}

void JavaCommandLine::check_java_exception(JNIEnv* env) {
  if (env->ExceptionCheck()) {
    env->ExceptionDescribe();
    env->ExceptionClear();
  }
}

// A missing library or image does not stop the program. load_jvm calls this only after the VM
// library has been loaded.
void JavaCommandLine::start_splash(const std::string& image_path, const std::string& jre_dir) {
  const std::string splash_path = jre_dir + kSplashLibRel;
  void* library = load_dll(splash_path);
  if (library == nullptr) {
    std::fprintf(stdout, "Could not load splash screen: %s\n", image_path.c_str());
    std::fflush(stdout);
    return;
  }
  auto splash_init = reinterpret_cast<SplashInitFn>(find_dll_symbol(library, "SplashInit"));
  auto splash_load = reinterpret_cast<SplashLoadFileFn>(find_dll_symbol(library, "SplashLoadFile"));
  auto splash_name = reinterpret_cast<SplashSetFileJarNameFn>(find_dll_symbol(library, "SplashSetFileJarName"));
  g_splash_close = reinterpret_cast<SplashCloseFn>(find_dll_symbol(library, "SplashClose"));
  // All four functions are required. Otherwise the close pointer is reset, so run_vm does not try
  // to close a splash screen that was never shown.
  if (splash_init != nullptr && splash_load != nullptr && splash_name != nullptr && g_splash_close != nullptr) {
    splash_init();
    splash_load(image_path.c_str());
    splash_name(splash_path.c_str(), nullptr);
  } else {
    g_splash_close = nullptr;
  }
  // The splash library stays loaded.
}

void* JavaCommandLine::load_dll(const std::string& path) { return wplat::load_library(path); }

void* JavaCommandLine::find_dll_symbol(void* library, const char* name) { return wplat::find_symbol(library, name); }

void JavaCommandLine::free_dll(void* library) { wplat::free_library(library); }
