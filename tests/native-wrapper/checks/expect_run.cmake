# Runs one program and checks its exit code and output.
#   PROGRAM      the program
#   ARGS         its arguments, separated by "|"
#   CODE         the expected exit code
#   STDOUT       optional: the exact standard output, every line end written as "|"
#   STDOUT_MATCHES / STDERR_MATCHES  optional: regular expressions the streams must match
if(DEFINED ARGS)
  string(REPLACE "|" ";" arg_list "${ARGS}")
else()
  set(arg_list "")
endif()
execute_process(COMMAND ${PROGRAM} ${arg_list}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(err)
  message("stderr: ${err}")
endif()

set(problems "")
if(NOT "${code}" STREQUAL "${CODE}")
  string(APPEND problems "exit code ${code}, expected ${CODE}\n")
endif()
if(DEFINED STDOUT)
  string(REPLACE "\n" "|" flat "${out}")
  if(NOT "${flat}" STREQUAL "${STDOUT}")
    string(APPEND problems "standard output [${flat}], expected [${STDOUT}]\n")
  endif()
endif()
if(DEFINED STDOUT_MATCHES AND NOT "${out}" MATCHES "${STDOUT_MATCHES}")
  string(APPEND problems "standard output does not match [${STDOUT_MATCHES}]\n")
endif()
if(DEFINED STDERR_MATCHES AND NOT "${err}" MATCHES "${STDERR_MATCHES}")
  string(APPEND problems "standard error does not match [${STDERR_MATCHES}]\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
