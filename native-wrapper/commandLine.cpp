/*
 * Builds a command text for display and an argument vector for the child, then starts the child
 * and waits for it. run() hands the text to pre_exec, which echoes it and decides whether to go
 * on, and then to launch. With capture on, launch sends the child's standard output to a temporary
 * file, reads that into m_output once the child has ended, and deletes it.
 */
#include "commandLine.h"

#include "wplat.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

void check(bool condition, const char* text) {
  if (!condition) {
    fprintf(stderr, "Assertion failed: %s\n", text);
    abort();
  }
}

}  // namespace

CommandLine::CommandLine() { init(); }

CommandLine::CommandLine(const std::string& program) {
  init();
  set_program(program);
}

// Virtual calls made during construction stay in the class being constructed, so set_command
// reaches CommandLine::add_arg here even when a derived class overrides it.
CommandLine::CommandLine(const std::string& program, int argc, const char* const* argv) {
  init();
  set_command(program, argc, argv);
}

CommandLine::~CommandLine() {
  if (m_capture_file_open)
    delete_capture_file();
}

void CommandLine::init() {
  m_out_stream = stdout;
  m_err_stream = stderr;
  m_program.clear();
  m_args.clear();
  m_args.reserve(16);
  m_report_errors = true;
  m_capture_output = false;
  m_capture_file_open = false;
  m_capture_file_name.clear();
  m_output.clear();
  m_verbose = false;
  m_exec = true;
  m_wait = true;
  m_hide_window = true;
}

void CommandLine::set_program(const std::string& program) { m_program = program; }

// Arguments are taken from argv[0] on, so the argv of a main must be passed without its program
// name. They follow those already stored.
void CommandLine::set_command(const std::string& program, int argc, const char* const* argv) {
  set_program(program);
  for (int i = 0; i < argc && argv; ++i)
    if (argv[i])
      add_arg(argv[i]);
}

void CommandLine::add_arg(const std::string& text) {
  if (text == "--wrapper-verbose") {
    m_verbose = true;
    return;
  }
  if (text == "--wrapper-disable-exec") {
    m_exec = false;
    return;
  }
  m_args.push_back(text);
}

std::string CommandLine::build_command_string() {
  std::string command = "\"" + m_program + "\" ";
  for (const auto& a : m_args)
    command += "\"" + a + "\" ";
  return command;
}

std::vector<std::string> CommandLine::build_arg_vector() {
  std::vector<std::string> argv;
  argv.reserve(m_args.size() + 1);
  argv.push_back(m_program);
  argv.insert(argv.end(), m_args.begin(), m_args.end());
  return argv;
}

int CommandLine::run() {
  std::string command = build_command_string();
  if (!pre_exec(command))
    return 0;
  return launch(command);
}

bool CommandLine::pre_exec(const std::string& command) {
  if (m_verbose) {
    fprintf(m_out_stream, "%s\n", command.c_str());
    // Flushed now so that the echo comes out before anything the child writes.
    fflush(m_out_stream);
  }
  return m_exec;
}

int CommandLine::launch(const std::string& command) {
  // Stays -1 without capture; the tests for capture_fd >= 0 below rely on that.
  int capture_fd = -1;
  if (m_capture_output && create_capture_file(&capture_fd) != 0)
    return -1;

  std::vector<std::string> argv = build_arg_vector();
  // A bare program name is looked for in the launcher's own folder first.
  std::optional<std::string> file = wplat::find_program(argv[0], wplat::module_dir().value_or(std::string()));
  pid_t pid = -1;
  int status = 0;
  bool ok = false;
  if (file) {
    fflush(nullptr);  // our buffered output first, then the child's
    ok = wplat::spawn(*file, argv, capture_fd, pid) == 0 && wplat::wait_child(pid, status) == 0;
  }
  // The capture file is closed before it is read or deleted.
  wplat::close_fd(capture_fd);
  if (!ok) {
    if (m_report_errors)
      fprintf(m_err_stream, "Error - failed to launch '%s'.\n", command.c_str());
    if (capture_fd >= 0)
      delete_capture_file();
    return -1;
  }
  if (capture_fd >= 0) {
    read_capture_file();
    delete_capture_file();
  }
  return status;
}

int CommandLine::create_capture_file(int* fd) {
  std::string name;
  int f = wplat::create_temp_file("tmp", name);
  if (f < 0) {
    fprintf(m_err_stream, "GetTempFileName failed with error %d.\n", errno);
    return -1;
  }
  // The name and the flag let delete_capture_file, also when called from the destructor, find the
  // file.
  m_capture_file_name = name;
  m_capture_file_open = true;
  *fd = f;
  return 0;
}

void CommandLine::read_capture_file() {
  FILE* f = fopen(m_capture_file_name.c_str(), "rb");
  if (!f) {
    fprintf(m_err_stream, "Could not open tmp file %s (error %d)\n", m_capture_file_name.c_str(), errno);
    return;
  }
  char buf[kMaxOutput];
  // Reads at most 4095 bytes and drops the rest. "ab\n\n" is stored as "ab\n", since a single line
  // feed is removed.
  size_t n = fread(buf, 1, sizeof buf, f);
  if (n > 0 && buf[n - 1] == '\n')
    --n;
  m_output.assign(buf, n);
  // The child wrote to the file and not to the terminal, so verbose mode shows the text here.
  if (m_verbose) {
    fprintf(m_out_stream, "%s\n", m_output.c_str());
    fflush(m_out_stream);
  }
  fclose(f);
}

int CommandLine::delete_capture_file() {
  if (!m_capture_file_open)
    return -1;
  remove(m_capture_file_name.c_str());
  m_capture_file_open = false;
  return 0;
}

const std::string& CommandLine::get_arg(int arg_num) const {
  // The check must come before the cast: a negative index would turn into a huge size_t.
  check(arg_num >= 0 && arg_num < get_num_of_args(), "arg_num >= 0 && arg_num < num_of_args");
  return m_args[static_cast<size_t>(arg_num)];
}

void CommandLine::set_arg(int arg_num, const std::string& text) {
  check(arg_num >= 0 && arg_num < get_num_of_args(), "arg_num >= 0 && arg_num < num_of_args");
  m_args[static_cast<size_t>(arg_num)] = text;
}

// Counts up to the first NUL byte, as a reader of get_output() does, so it can be less than
// m_output.size().
int CommandLine::get_output_length() const { return static_cast<int>(strlen(m_output.c_str())); }
