# Java for the build and the tests. A JVM writes its performance-data file to
# /tmp/hsperfdata_<user> whatever TMPDIR says and leaves that folder behind, so
# every JVM the build or a test starts runs with that file turned off.
set(SUITE_JVM_OPTION -XX:-UsePerfData)
# For a test's ENVIRONMENT: the JVMs it starts, as children or in its process.
set(SUITE_JVM_TEST_ENV "JAVA_TOOL_OPTIONS=${SUITE_JVM_OPTION}")

# suite_find_java(): find_package(Java 17 COMPONENTS Development) and UseJava,
# with the version checks' JVMs and add_jar's javac and jar started as above.
macro(suite_find_java)
  set(_suite_java_tool_options "$ENV{JAVA_TOOL_OPTIONS}")
  set(ENV{JAVA_TOOL_OPTIONS} "${SUITE_JVM_OPTION} ${_suite_java_tool_options}")
  find_package(Java 17 COMPONENTS Development)
  set(ENV{JAVA_TOOL_OPTIONS} "${_suite_java_tool_options}")
  if(Java_FOUND)
    include(UseJava)
    set(CMAKE_JAVA_COMPILE_FLAGS --release 17 -J${SUITE_JVM_OPTION})
    # add_jar runs ${Java_JAR_EXECUTABLE} as the start of its command line: a
    # list here puts the option right after the program.
    if(NOT Java_JAR_EXECUTABLE MATCHES ";")
      set(Java_JAR_EXECUTABLE ${Java_JAR_EXECUTABLE} -J${SUITE_JVM_OPTION})
    endif()
  endif()
endmacro()
