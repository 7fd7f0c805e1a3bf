# The make commands a newcomer types first build only what they use: `make demo` the command line,
# `make run` the program, `make test` the tests. A dry run of each lists its build commands.
# Usage: cmake -DSOURCE_DIR=... -P check_make_targets.cmake
set(expected
  "demo=proseloom-cli"
  "run=proseloom"
  "test=proseloom-tests"
  "screenshots=proseloom-cli proseloom-screenshots"
  "package=proseloom proseloom-cli proseloom-data")
set(failures "")
foreach(pair IN LISTS expected)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 goal)
  list(GET parts 1 targets)
  execute_process(COMMAND make -n -C "${SOURCE_DIR}" ${goal} BUILD=/nonexistent-build
                  OUTPUT_VARIABLE dry ERROR_VARIABLE dry_err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(APPEND failures "make -n ${goal} failed: ${dry_err}\n")
    continue()
  endif()
  string(REPLACE "\n" ";" lines "${dry}")
  set(builds 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "cmake --build")
      continue()
    endif()
    math(EXPR builds "${builds} + 1")
    if(NOT line MATCHES "--target ${targets}$")
      string(APPEND failures "make ${goal} should build only ${targets}: ${line}\n")
    endif()
  endforeach()
  if(NOT builds EQUAL 1)
    string(APPEND failures "make ${goal} runs ${builds} builds, expected one\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
