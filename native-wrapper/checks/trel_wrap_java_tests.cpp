// Self-check program of the Java command line.
#include "checkProgram.h"
#include "javaUnitTestSuite.h"

int main(int argc, char** argv) {
  const CheckProgram program = {"trel_wrap_java_tests", kJavaLargeErrorCode, false,
                                [] { return new JAVA_UNIT_TEST_SUITE(); }};
  return check_program_main(program, argc, argv);
}
