# Runs one command with no input and compares its standard output and exit
# status with a golden transcript, exactly.  A driver's function address is
# the one thing that changes between runs, so that one value is masked.
#
#   cmake -DGOLDEN=file -DSTATUS=n -DACTUAL=file -P compare_golden.cmake -- command args...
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
  RESULT_VARIABLE status)
string(REGEX REPLACE "(Attempt to initialize driver at: )0x[0-9a-f]+" "\\1<address>" output "${output}")
file(WRITE "${ACTUAL}" "${output}")
file(READ "${GOLDEN}" expected)

if(NOT "${status}" STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}; output:\n${output}")
endif()
if(NOT output STREQUAL expected)
  execute_process(COMMAND diff -u "${GOLDEN}" "${ACTUAL}" OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "output differs from ${GOLDEN}:\n${difference}")
endif()
