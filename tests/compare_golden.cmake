# Runs one command with no input and compares what it produced with golden
# files, exactly: standard output, the exit status and, when asked, standard
# error and a file the command writes (an access trace).  A driver's function
# address is the one value that changes between runs, so it is masked.
#
#   cmake -DGOLDEN=stdout-file -DSTATUS=n [-DSTDERR=file]
#         [-DWRITTEN=file -DWRITTEN_GOLDEN=file] -DACTUAL=file
#         -P compare_golden.cmake -- command args...
include(${CMAKE_CURRENT_LIST_DIR}/command_after_dashes.cmake)

if(WRITTEN)
  file(REMOVE "${WRITTEN}")
endif()
execute_process(COMMAND ${command}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
string(REGEX REPLACE "(Attempt to initialize driver at: )0x[0-9a-f]+" "\\1<address>" output "${output}")
file(WRITE "${ACTUAL}" "${output}")

set(failures "")
function(compare what actual_file golden_file)
  execute_process(COMMAND diff -u "${golden_file}" "${actual_file}"
    OUTPUT_VARIABLE difference RESULT_VARIABLE differs)
  if(differs)
    set(failures "${failures}${what} differs from ${golden_file}:\n${difference}\n" PARENT_SCOPE)
  endif()
endfunction()

if(NOT "${status}" STREQUAL "${STATUS}")
  string(APPEND failures "exit status ${status}, expected ${STATUS}\n")
endif()
compare("standard output" "${ACTUAL}" "${GOLDEN}")
if(STDERR)
  file(WRITE "${ACTUAL}.stderr" "${errors}")
  compare("standard error" "${ACTUAL}.stderr" "${STDERR}")
elseif(NOT errors STREQUAL "")
  string(APPEND failures "unexpected standard error:\n${errors}\n")
endif()
if(WRITTEN)
  if(EXISTS "${WRITTEN}")
    compare("${WRITTEN}" "${WRITTEN}" "${WRITTEN_GOLDEN}")
  else()
    string(APPEND failures "${WRITTEN} was not written\n")
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
