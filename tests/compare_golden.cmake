# SPDX-License-Identifier: LGPL-2.1-or-later
# Runs one command with no input and compares what it produced with golden
# files, exactly: standard output, the exit status and, when asked, standard
# error and a file the command writes (an access trace).  A driver's function
# address is the one value that changes between runs, so it is masked.
#
#   cmake -DGOLDEN=stdout-file -DSTATUS=n [-DSTDERR=file]
#         [-DWRITTEN=file -DWRITTEN_GOLDEN=file
#          [-DTRACE_DECODER=sorvactl -DTRACE_MACHINE=preset]] -DACTUAL=file
#         -P compare_golden.cmake -- command args...
# With TRACE_DECODER the written file is an access trace, and a difference
# is reported register by register: the first accesses that differ with the
# fields that moved, then their count.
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
# The accesses of the written trace that differ from the golden one, fields
# named; the plain comparison when the decoder cannot read them.
function(compare_trace)
  execute_process(COMMAND "${TRACE_DECODER}" trace diff "${WRITTEN_GOLDEN}" "${WRITTEN}"
      --machine "${TRACE_MACHINE}" --first 5
    OUTPUT_VARIABLE named RESULT_VARIABLE differs)
  if(differs EQUAL 1)
    set(failures "${failures}${WRITTEN} differs from ${WRITTEN_GOLDEN} (A: golden, B: written):\n${named}\n"
      PARENT_SCOPE)
  elseif(differs)
    compare("${WRITTEN}" "${WRITTEN}" "${WRITTEN_GOLDEN}")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

if(WRITTEN)
  if(EXISTS "${WRITTEN}" AND TRACE_DECODER)
    compare_trace()
  elseif(EXISTS "${WRITTEN}")
    compare("${WRITTEN}" "${WRITTEN}" "${WRITTEN_GOLDEN}")
  else()
    string(APPEND failures "${WRITTEN} was not written\n")
  endif()
endif()
# The report goes out as written (a fatal error's text would be reflowed).
if(failures)
  message("${failures}")
  message(FATAL_ERROR "the output differs from the golden files")
endif()
