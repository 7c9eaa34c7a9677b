// The main of both self-check programs: runs the program's suite, or acts as
// the child that the suite's cases start.
#pragma once

#include "checkFramework.h"

#include <functional>
#include <string>

// Exit status as the parent sees it: only the low 8 bits survive.
constexpr int exit_status(int code) { return code & 0xff; }

// Codes of "--die-with-small-error-code" and "--die-with-large-error-code".
constexpr int kSmallErrorCode = 4;
constexpr int kNativeLargeErrorCode = 0xC11;  // seen as 0x11
// 0xC00 would be seen as 0, a failure reported as success; 0xC0 keeps the
// code large and visible.
constexpr int kJavaLargeErrorCode = 0xC0;

struct CheckProgram {
  const char* name;  // for the usage line
  int large_error_code;
  // The native program's modes that print what the environment resolves.
  bool native_modes;
  std::function<TEST_SUITE*()> make_suite;
};

// Sets the launcher configuration both programs share (install marker and
// launch lists); the suites' children rely on it too.
void configure_check_program();

int check_program_main(const CheckProgram& program, int argc, char** argv);
