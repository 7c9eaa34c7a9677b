// One child process of a launcher: a program, its arguments, a few switches,
// and the operations that build its command text and run it.
//
// The command text ("program" "arg" ... with a trailing blank) is what the
// object echoes and what callers inspect; the child itself is started from
// the stored program and arguments as an argument vector, so an argument
// holding blanks or double quotes always arrives as one argument.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CommandLine {
 public:
  CommandLine();
  explicit CommandLine(const std::string& program);
  CommandLine(const std::string& program, int argc, const char* const* argv);
  virtual ~CommandLine();

  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // Builds the command, echoes it when verbose and runs it. Returns the
  // child's exit code (8 bit; 128 + signal for a child ended by a signal),
  // 0 when execution is disabled, -1 when the child could not be started or
  // waited for.
  virtual int run();
  // "--wrapper-verbose" and "--wrapper-disable-exec" switch the object;
  // anything else is stored as an argument.
  virtual void add_arg(const std::string& text);
  // The quoted command text.
  virtual std::string build_command_string();
  // The argument vector the child is started with: program, then arguments.
  virtual std::vector<std::string> build_arg_vector();

  void init();
  void set_program(const std::string& program);
  void set_command(const std::string& program, int argc, const char* const* argv);

  // Echoes COMMAND when verbose; returns whether to execute.
  bool pre_exec(const std::string& command);
  // Starts the child (from build_arg_vector) and waits for it. COMMAND is
  // the text used in the failure message.
  int launch(const std::string& command);

  // Capture file of the child's standard output.
  int create_capture_file(int* fd);
  void read_capture_file();
  int delete_capture_file();

  void enable_verbose() { m_verbose = true; }
  void disable_exec() { m_exec = false; }
  void disable_error_report() { m_report_errors = false; }
  void enable_output_capture() { m_capture_output = true; }
  void show_window() { m_hide_window = false; }

  int get_num_of_args() const { return static_cast<int>(m_args.size()); }
  const std::string& get_arg(int arg_num) const;
  void set_arg(int arg_num, const std::string& text);
  // Captured standard output of the last captured run, at most 4095 bytes
  // with one trailing line feed removed.
  const char* get_output() const { return m_output.c_str(); }
  int get_output_length() const;

  static constexpr size_t kMaxOutput = 4095;

 protected:
  FILE* m_out_stream;
  FILE* m_err_stream;
  std::string m_program;
  std::vector<std::string> m_args;
  bool m_report_errors;
  bool m_capture_output;
  bool m_capture_file_open;
  std::string m_capture_file_name;
  std::string m_output;
  bool m_verbose;
  bool m_exec;
  bool m_wait;
  bool m_hide_window;  // kept for callers; a console child has no window to hide
};
