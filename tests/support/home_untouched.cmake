# cmake -DPROGRAM=<test program> -DHOME=<folder> -P home_untouched.cmake
# Runs the program with HOME an empty folder (and no XDG folders of the caller's) and fails
# when it fails or when anything lands in that folder: a test must keep out of the user's home
# however it is started. The folder is removed afterwards.
file(REMOVE_RECURSE "${HOME}")
file(MAKE_DIRECTORY "${HOME}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "HOME=${HOME}" --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME
                        --unset=XDG_CACHE_HOME "${PROGRAM}"
                RESULT_VARIABLE rc)
file(GLOB_RECURSE written LIST_DIRECTORIES true "${HOME}/*")
file(REMOVE_RECURSE "${HOME}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc})")
endif()
if(written)
  list(JOIN written "\n  " shown)
  message(FATAL_ERROR "${PROGRAM} wrote into the home it was started with:\n  ${shown}")
endif()
