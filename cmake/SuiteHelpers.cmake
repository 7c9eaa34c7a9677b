# Shared build helpers.

# Adds every folder below DIR that holds a CMakeLists.txt, deepest last.
# Folders added this way must not add their own subfolders.
function(suite_add_all_subdirs dir)
  file(GLOB_RECURSE lists RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(sub ${l} DIRECTORY)
    add_subdirectory(${dir}/${sub})
  endforeach()
endfunction()

# suite_add_gtest([QT_APPLICATION] [HOME_CHECK] NAME n SOURCES a.cpp ... [LIBS l ...] [ENV K=V ...]
#                 [TIMEOUT s])
# One test program linked with GoogleTest's main, registered as one CTest test; each gets a
# temporary folder and a home of its own below TMPDIR, removed whatever the outcome
# (tests/support/program_temp_folder.cpp). QT_APPLICATION gives it the shared QApplication of
# tests/support. HOME_CHECK adds a test n_home that runs it once more with a home of its own and
# fails when anything lands there.
function(suite_add_gtest)
  cmake_parse_arguments(T "QT_APPLICATION;HOME_CHECK" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  # Nothing references the support's objects, so the whole archives are linked.
  target_link_libraries(${T_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,suite_program_temp_folder>")
  if(T_QT_APPLICATION)
    target_link_libraries(${T_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,suite_test_support>")
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # suite_ci.h: a missing tool skips, or fails in CI.
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  if(SUITE_UNITY_BUILD)
    # In a batch every source is an included file, and GCC warns of a fixture of a source built
    # on a class of its anonymous namespace as it would of a header's (no header has one).
    target_compile_options(${T_NAME} PRIVATE -Wno-subobject-linkage)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(tests ${T_NAME})
  if(T_HOME_CHECK)
    add_test(NAME ${T_NAME}_home
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${T_NAME}> -DHOME=${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_home
                     -P ${CMAKE_SOURCE_DIR}/tests/support/home_untouched.cmake
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND tests ${T_NAME}_home)
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions='${CMAKE_SOURCE_DIR}/tests/lsan.supp';${T_ENV}")
  suite_label_as_root(${T_NAME} ${T_SOURCES})
endfunction()

# suite_label_as_root(TEST SOURCE...): a test whose sources ask whether it runs as root (cases
# that run only as root, or only as a user) gets the label as_root: CI runs the tests as a
# user, then these once more as root.
function(suite_label_as_root test)
  foreach(src ${ARGN})
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS ${src})
      file(STRINGS ${src} asks REGEX "get(e?)uid\\(|id -u")
      if(asks)
        set_property(TEST ${test} APPEND PROPERTY LABELS as_root)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# suite_tool_missing(text): a tool of scripts/packages.txt that some tests need is not found.
# Those tests are left out on a developer's machine; in CI (SUITE_IN_CI, which
# scripts/clean_check sets) the configuration fails instead, as the list installs every tool.
function(suite_tool_missing text)
  if(DEFINED ENV{SUITE_IN_CI} AND NOT "$ENV{SUITE_IN_CI}" STREQUAL "" AND NOT "$ENV{SUITE_IN_CI}" STREQUAL "0")
    message(FATAL_ERROR "${text}; CI installs every tool of scripts/packages.txt")
  endif()
  message(STATUS "${text}")
endfunction()

# suite_find_tool(VAR name...): find_program that calls suite_tool_missing when nothing is found.
macro(suite_find_tool var)
  find_program(${var} NAMES ${ARGN})
  if(NOT ${var})
    suite_tool_missing("No ${ARGV1}: the tests that run it are left out")
  endif()
endmacro()

# suite_bench(target): a program that times what the suite does, run by hand on a release
# build, never by a test. Sanitized builds leave it out of their default build (the tests do
# not need it and it only slows them down); `benches` builds them all in any build.
add_custom_target(benches)
function(suite_bench target)
  add_dependencies(benches ${target})
  if(SUITE_SANITIZE OR SUITE_TSAN)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# The analyzer's allocator (oneTBB's scalable malloc) in place of the process's, for the program
# and for the benches that time what it does. The sanitizers bring their own allocator, so
# sanitized builds keep theirs.
function(suite_use_scalable_allocator target)
  if(NOT SUITE_SANITIZE)
    find_package(TBB REQUIRED COMPONENTS tbbmalloc_proxy)
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    target_link_libraries(${target} PRIVATE TBB::tbbmalloc_proxy)
  endif()
endfunction()

# Every fuzz program, so that scripts/fuzz builds them and nothing else.
add_custom_target(fuzz_targets)

# The sanitizers' settings of every fuzz run (a path in them is quoted: they split at blanks).
# The quarantine holds freed blocks back so that a use
# after free is caught; one run frees far less than 64 MB, and cycling the default 256 MB cost each
# target half or more of its speed.
set(SUITE_FUZZ_ENVIRONMENT
    "LSAN_OPTIONS=suppressions='${CMAKE_SOURCE_DIR}/tests/fuzz_lsan.supp';ASAN_OPTIONS=quarantine_size_mb=64")

# suite_add_fuzz_test(NAME n COMPILER clang++ SECONDS s SEEDS dir [COMMENT text]
#                     [OPTIONS fuzzer options ...] [FLAGS compile flags ...] [LIBS link items ...]
#                     SOURCES a.cpp ...)
# A libFuzzer program built straight from its sources and run as one CTest test for a
# bounded time over its committed seeds; new inputs go to a corpus in the build folder.
# (One compiler run a program: run a source each, the clang processes cost more than they save.)
function(suite_add_fuzz_test)
  cmake_parse_arguments(F "" "NAME;COMPILER;SECONDS;SEEDS;COMMENT" "OPTIONS;FLAGS;LIBS;SOURCES" ${ARGN})
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME})
  add_custom_command(
    OUTPUT ${bin}
    COMMAND ${F_COMPILER} -std=c++17 -g1 -O1 -fPIC -fsanitize=fuzzer,address ${F_FLAGS} ${F_SOURCES} ${F_LIBS} -o ${bin}
    DEPENDS ${F_SOURCES}
    COMMAND_EXPAND_LISTS
    COMMENT "${F_COMMENT}"
    VERBATIM)
  add_custom_target(${F_NAME}_build ALL DEPENDS ${bin})
  add_dependencies(fuzz_targets ${F_NAME}_build)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_artifacts)
  add_test(NAME ${F_NAME}
           COMMAND ${bin} -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048 ${F_OPTIONS}
                   -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_artifacts/
                   ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus ${F_SEEDS})
  set_tests_properties(${F_NAME} PROPERTIES TIMEOUT 120 LABELS fuzz ENVIRONMENT "${SUITE_FUZZ_ENVIRONMENT}")
endfunction()

# suite_unity_guard(DIR): in a unity build, leaves out of the batches every source of a target
# below DIR whose text reaches the sources after it: a macro it defines and does not undefine,
# or a `using` at file scope. A name such a source brings could change which function a later
# source of its batch calls without any error; file-local functions of one name and different
# parameters, which compile together as overloads, fail suite_unity_local_names. A target of more
# than one source gets batches without clashes of file-local names (suite_unity_groups).
function(suite_unity_guard dir)
  set(batched)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    suite_unity_guard(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(src ${sources})
      get_filename_component(path ${src} ABSOLUTE BASE_DIR ${source_dir})
      if(NOT path MATCHES "\\.(cpp|cc|cxx)$" OR NOT EXISTS ${path})
        continue()
      endif()
      file(STRINGS ${path} lines REGEX "^[ \t]*(#[ \t]*(define|undef)[ \t]|using[ \t])")
      set(defined)
      set(undefined)
      set(leaks OFF)
      foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_0-9]+)")
          list(APPEND defined ${CMAKE_MATCH_1})
        elseif(line MATCHES "^[ \t]*#[ \t]*undef[ \t]+([A-Za-z_0-9]+)")
          list(APPEND undefined ${CMAKE_MATCH_1})
        elseif(line MATCHES "^using[ \t]+(namespace[ \t]|[A-Za-z_0-9:]+[ \t]*;)")
          # (An alias, `using A = B;`, is a name of its own: a clash is a compile error.)
          set(leaks ON)
        endif()
      endforeach()
      if(defined)
        list(REMOVE_ITEM defined ${undefined})
        if(defined)
          set(leaks ON)
        endif()
      endif()
      if(leaks)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      else()
        list(APPEND batched ${path})
      endif()
    endforeach()
    list(LENGTH batched count)
    if(count GREATER 1)
      suite_unity_groups(${target} ${batched})
    endif()
    set(batched)
  endforeach()
endfunction()

# suite_unity_groups(TARGET SOURCE...): batches of eight of TARGET's sources in which no two declare
# one file-local name (cmake/unity_groups.py); an edit of a source configures again, as it may
# bring such a name.
function(suite_unity_groups target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py 8 ${ARGN}
                  OUTPUT_VARIABLE groups RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cmake/unity_groups.py could not batch the sources of ${target}")
  endif()
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line IN LISTS groups)
    if(line MATCHES "^(.*)\t([0-9]+)$")
      set_source_files_properties(${CMAKE_MATCH_1} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${target}_${CMAKE_MATCH_2})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
endfunction()
