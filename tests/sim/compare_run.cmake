# Runs one command with no input and compares its standard output, standard
# error and exit status with the expected ones, exactly.
#
#   cmake -DSTDOUT=file -DSTDERR=file -DSTATUS=n -P compare_run.cmake -- command args...
set(command "")
set(take OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(take)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(take ON)
  endif()
endforeach()

execute_process(COMMAND ${command}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(READ "${STDOUT}" expected_output)
file(READ "${STDERR}" expected_errors)

set(failures "")
if(NOT "${status}" STREQUAL "${STATUS}")
  string(APPEND failures "exit status ${status}, expected ${STATUS}\n")
endif()
if(NOT output STREQUAL expected_output)
  string(APPEND failures "standard output differs from ${STDOUT}:\n${output}\n")
endif()
if(NOT errors STREQUAL expected_errors)
  string(APPEND failures "standard error differs from ${STDERR}:\n${errors}\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
