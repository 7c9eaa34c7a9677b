# cmake -DPROGRAM=p -P fails_selecting_none.cmake: PROGRAM, run with a filter that selects no
# test, must fail and name the filter.
execute_process(COMMAND ${PROGRAM} --gtest_filter=NoSuchSuite.* RESULT_VARIABLE result ERROR_VARIABLE error)
if(result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} passed with a filter that selects no test")
endif()
if(NOT error MATCHES "no test matches the filter NoSuchSuite\\.\\*")
  message(FATAL_ERROR "${PROGRAM} failed (${result}) without naming the filter: ${error}")
endif()
