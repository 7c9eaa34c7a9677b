// Self-check program of the command object and the environment functions.
#include "checkProgram.h"
#include "nativeUnitTestSuite.h"

int main(int argc, char** argv) {
  const CheckProgram program = {"trel_wrap_native_tests", kNativeLargeErrorCode, true,
                                [] { return new NATIVE_UNIT_TEST_SUITE(); }};
  return check_program_main(program, argc, argv);
}
