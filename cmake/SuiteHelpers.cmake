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
  suite_link_gtest_program(${T_NAME} "${T_QT_APPLICATION}" ${T_LIBS} GTest::gtest_main)
  suite_register_gtest(${T_NAME} ${T_NAME} "" "${T_TIMEOUT}" "${T_ENV}" ${T_SOURCES})
  if(T_HOME_CHECK)
    add_test(NAME ${T_NAME}_home
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${T_NAME}> -DHOME=${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_home
                     -P ${CMAKE_SOURCE_DIR}/tests/support/home_untouched.cmake
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    suite_gtest_properties(${T_NAME}_home "${T_TIMEOUT}" "${T_ENV}")
  endif()
endfunction()

# suite_add_gtests(PROGRAM p PREFIX pre [STRIP text] [QT_APPLICATION] SOURCES a.cpp ... [LIBS l ...])
# Each source is a CTest test named PREFIX and the source's name without extension and without
# a leading STRIP, as suite_add_gtest would make it. In a unity build the sources that can (cmake/gtest_batches.py) share one program P,
# compiled in batches, and each test runs P with a filter of its own source's suites (a filter
# that selects nothing fails: tests/support/gtest_main_selected.cpp); one link and one parse of
# the shared headers a batch instead of one a source. A target of the test's name builds P. The other sources, and every source in the
# other builds, are programs of their own. suite_test_definitions and suite_test_libraries give a
# test's program what its source needs, suite_test_command runs a test's tests.
function(suite_add_gtests)
  cmake_parse_arguments(T "QT_APPLICATION" "PROGRAM;PREFIX;STRIP" "SOURCES;LIBS" ${ARGN})
  set(shared)
  if(SUITE_UNITY_BUILD)
    execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/gtest_batches.py ${T_SOURCES}
                    OUTPUT_VARIABLE lines RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cmake/gtest_batches.py could not read the sources of ${T_PROGRAM}")
    endif()
    # A new suite or class in a source may change what can share the program.
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${T_SOURCES})
    string(REPLACE "\n" ";" lines "${lines}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^(.*)\t(.+)$")
        list(APPEND shared ${CMAKE_MATCH_1})
        set(filter_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
      endif()
    endforeach()
  endif()
  list(LENGTH shared count)
  if(count LESS 2)
    set(shared)
  else()
    add_executable(${T_PROGRAM} ${shared})
    suite_link_gtest_program(${T_PROGRAM} "${T_QT_APPLICATION}" ${T_LIBS} suite_gtest_main_selected)
  endif()
  foreach(src ${T_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    if(T_STRIP)
      string(REGEX REPLACE "^${T_STRIP}" "" name ${name})
    endif()
    if(src IN_LIST shared)
      suite_register_gtest(${T_PREFIX}${name} ${T_PROGRAM} "--gtest_filter=${filter_${src}}" "" "" ${src})
      add_custom_target(${T_PREFIX}${name})
      add_dependencies(${T_PREFIX}${name} ${T_PROGRAM})
    elseif(T_QT_APPLICATION)
      suite_add_gtest(QT_APPLICATION NAME ${T_PREFIX}${name} SOURCES ${src} LIBS ${T_LIBS})
    else()
      suite_add_gtest(NAME ${T_PREFIX}${name} SOURCES ${src} LIBS ${T_LIBS})
    endif()
  endforeach()
endfunction()

# suite_link_gtest_program(TARGET QT_APPLICATION LIB...): what every test program links.
function(suite_link_gtest_program target qt_application)
  # Nothing references the support's objects, so the whole archives are linked.
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,suite_program_temp_folder>")
  if(qt_application)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,suite_test_support>")
  endif()
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest)
  # suite_ci.h: a missing tool skips, or fails in CI.
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  if(SUITE_UNITY_BUILD)
    # In a batch every source is an included file, and GCC warns of a fixture of a source built
    # on a class of its anonymous namespace as it would of a header's (no header has one).
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# suite_register_gtest(TEST TARGET ARGS TIMEOUT ENV SOURCE...): TEST runs TARGET's program with
# ARGS; suite_test_command and the suite_test_* helpers find them by TEST's name.
function(suite_register_gtest test target args timeout env)
  add_test(NAME ${test} COMMAND ${target} ${args} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_property(GLOBAL PROPERTY SUITE_TEST_TARGET_${test} ${target})
  set_property(GLOBAL PROPERTY SUITE_TEST_ARGS_${test} ${args})
  suite_gtest_properties(${test} "${timeout}" "${env}")
  suite_label_as_root(${test} ${ARGN})
endfunction()

function(suite_gtest_properties test timeout env)
  if(NOT timeout)
    set(timeout 300)
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions='${CMAKE_SOURCE_DIR}/tests/lsan.supp';${env}")
endfunction()

# suite_test_command(VAR TEST [EXCLUDE pattern...]): the command that runs TEST's tests (of a
# program of suite_add_gtest or suite_add_gtests), leaving out the tests of the gtest patterns;
# empty when there is no such test.
function(suite_test_command var test)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  get_property(target GLOBAL PROPERTY SUITE_TEST_TARGET_${test})
  get_property(args GLOBAL PROPERTY SUITE_TEST_ARGS_${test})
  if(NOT target)
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  if(A_EXCLUDE)
    list(JOIN A_EXCLUDE ":" exclude)
    if(args MATCHES "^--gtest_filter=(.*)$")
      set(args "${args}-${exclude}")
    else()
      set(args "--gtest_filter=-${exclude}")
    endif()
  endif()
  set(${var} $<TARGET_FILE:${target}> ${args} PARENT_SCOPE)
endfunction()

# suite_test_definitions(TESTS t... DEFINITIONS d...): TESTS' programs are compiled with the
# definitions (a program shared by several tests with all of theirs: one name may not take two
# values there). Tests not built are passed over.
function(suite_test_definitions)
  cmake_parse_arguments(A "" "" "TESTS;DEFINITIONS" ${ARGN})
  foreach(test ${A_TESTS})
    get_property(target GLOBAL PROPERTY SUITE_TEST_TARGET_${test})
    if(NOT target)
      continue()
    endif()
    get_target_property(had ${target} COMPILE_DEFINITIONS)
    foreach(definition ${A_DEFINITIONS})
      string(REGEX REPLACE "=.*" "" name "${definition}")
      foreach(old ${had})
        if(old MATCHES "^${name}(=|$)" AND NOT old STREQUAL definition)
          message(FATAL_ERROR "The tests of ${target} need two values of ${name}: ${old} and ${definition}")
        endif()
      endforeach()
      if(NOT definition IN_LIST had)
        target_compile_definitions(${target} PRIVATE ${definition})
      endif()
    endforeach()
  endforeach()
endfunction()

# suite_test_libraries(TESTS t... LIBS l...): TESTS' programs link the libraries. Tests not built
# are passed over.
function(suite_test_libraries)
  cmake_parse_arguments(A "" "" "TESTS;LIBS" ${ARGN})
  foreach(test ${A_TESTS})
    get_property(target GLOBAL PROPERTY SUITE_TEST_TARGET_${test})
    if(target)
      target_link_libraries(${target} PRIVATE ${A_LIBS})
    endif()
  endforeach()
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
# A libFuzzer program built from its sources and run as one CTest test for a bounded time over
# its committed seeds; new inputs go to a corpus in the build folder. The programs are linked
# once every folder has declared its own (suite_fuzz_build_rules), so that a source several of
# them compile with the same flags is compiled once.
function(suite_add_fuzz_test)
  cmake_parse_arguments(F "" "NAME;COMPILER;SECONDS;SEEDS;COMMENT" "OPTIONS;FLAGS;LIBS;SOURCES" ${ARGN})
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME})
  # The rules are made in another folder, where this one's imported targets are not known: their
  # files by name.
  set(libs)
  foreach(lib ${F_LIBS})
    if(lib MATCHES "^\\$<TARGET_FILE:([^>]+)>$")
      set(target ${CMAKE_MATCH_1})
      get_target_property(imported ${target} IMPORTED)
      if(imported)
        get_target_property(lib ${target} LOCATION)
      endif()
    endif()
    list(APPEND libs ${lib})
  endforeach()
  set(F_LIBS ${libs})
  set_property(GLOBAL APPEND PROPERTY SUITE_FUZZ_PROGRAMS ${F_NAME})
  foreach(field BIN COMPILER COMMENT FLAGS LIBS SOURCES)
    if(field STREQUAL "BIN")
      set_property(GLOBAL PROPERTY SUITE_FUZZ_${F_NAME}_BIN ${bin})
    else()
      set_property(GLOBAL PROPERTY SUITE_FUZZ_${F_NAME}_${field} "${F_${field}}")
    endif()
  endforeach()
  add_custom_target(${F_NAME}_build ALL)
  add_dependencies(fuzz_targets ${F_NAME}_build)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_artifacts)
  add_test(NAME ${F_NAME}
           COMMAND ${bin} -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048 ${F_OPTIONS}
                   -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_artifacts/
                   ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_corpus ${F_SEEDS})
  set_tests_properties(${F_NAME} PROPERTIES TIMEOUT 120 LABELS fuzz ENVIRONMENT "${SUITE_FUZZ_ENVIRONMENT}")
endfunction()

# suite_fuzz_build_rules(): the rules of every program of suite_add_fuzz_test, called once after
# every folder is added. Each source is compiled to an object of its own; programs compiling a
# source with the same compiler and flags but for the include folders share one object, compiled
# with the include folders of them all, unless a header name is in two of those folders (which
# one a source finds could then differ): then each compiles its own.
function(suite_fuzz_build_rules)
  set(base -std=c++17 -g1 -O1 -fPIC)
  get_property(programs GLOBAL PROPERTY SUITE_FUZZ_PROGRAMS)
  set(keys)
  foreach(program ${programs})
    foreach(field BIN COMPILER COMMENT FLAGS LIBS SOURCES)
      get_property(${field} GLOBAL PROPERTY SUITE_FUZZ_${program}_${field})
    endforeach()
    set(includes ${FLAGS})
    list(FILTER includes INCLUDE REGEX "^-I")
    set(flags ${FLAGS})
    list(FILTER flags EXCLUDE REGEX "^-I")
    set(objects_${program})
    foreach(src ${SOURCES})
      string(SHA1 key "${COMPILER};${flags};${src}")
      string(SUBSTRING ${key} 0 12 key)
      if(NOT key IN_LIST keys)
        list(APPEND keys ${key})
        set(src_${key} ${src})
        set(compiler_${key} ${COMPILER})
        set(flags_${key} ${flags})
        set(includes_${key})
        set(programs_${key})
      endif()
      list(APPEND includes_${key} ${includes})
      list(APPEND programs_${key} ${program})
      set(own_includes_${key}_${program} ${includes})
      list(APPEND objects_${program} ${key})
    endforeach()
    set(bin_${program} ${BIN})
    set(compiler_${program} ${COMPILER})
    set(flags_${program} ${flags})
    set(libs_${program} ${LIBS})
    set(comment_${program} ${COMMENT})
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/tests/fuzz_objects)
  set(made)
  foreach(key ${keys})
    list(REMOVE_DUPLICATES includes_${key})
    list(REMOVE_DUPLICATES programs_${key})
    # A header name in two of the include folders: no shared object.
    set(names)
    foreach(include ${includes_${key}})
      string(MD5 folder_key "${include}")
      if(NOT DEFINED suite_fuzz_names_${folder_key})
        string(REGEX REPLACE "^-I" "" folder "${include}")
        file(GLOB suite_fuzz_names_${folder_key} LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
        # Headers: Qt's have no extension.
        list(FILTER suite_fuzz_names_${folder_key} INCLUDE REGEX "^[^.]+$|\\.(h|hh|hpp|hxx|inc)$")
      endif()
      list(APPEND names ${suite_fuzz_names_${folder_key}})
    endforeach()
    list(LENGTH names count)
    list(REMOVE_DUPLICATES names)
    list(LENGTH names unique)
    get_filename_component(stem ${src_${key}} NAME_WE)
    foreach(program ${programs_${key}})
      if(count EQUAL unique)
        set(object ${dir}/${stem}_${key}.o)
        set(own ${includes_${key}})
      else()
        set(object ${dir}/${stem}_${key}_${program}.o)
        set(own ${own_includes_${key}_${program}})
      endif()
      set(object_${key}_${program} ${object})
      if(NOT object IN_LIST made)
        list(APPEND made ${object})
        add_custom_command(
          OUTPUT ${object}
          COMMAND ${compiler_${key}} ${base} -fsanitize=fuzzer-no-link,address ${flags_${key}} ${own}
                  -MD -MF ${object}.d -c ${src_${key}} -o ${object}
          DEPENDS ${src_${key}}
          DEPFILE ${object}.d
          COMMAND_EXPAND_LISTS
          VERBATIM)
      endif()
    endforeach()
  endforeach()
  foreach(program ${programs})
    set(object_files)
    foreach(key ${objects_${program}})
      list(APPEND object_files ${object_${key}_${program}})
    endforeach()
    add_custom_command(
      OUTPUT ${bin_${program}}
      COMMAND ${compiler_${program}} ${base} -fsanitize=fuzzer,address ${flags_${program}} ${object_files}
              ${libs_${program}} -o ${bin_${program}}
      DEPENDS ${object_files}
      COMMAND_EXPAND_LISTS
      COMMENT "${comment_${program}}"
      VERBATIM)
    add_custom_target(${program}_program DEPENDS ${bin_${program}})
    add_dependencies(${program}_build ${program}_program)
  endforeach()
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
