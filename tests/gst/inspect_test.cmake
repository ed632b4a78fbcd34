# SPDX-License-Identifier: LGPL-2.1-or-later
# gst-inspect-1.0 on the plugin of this build: exit status 0, nothing on
# standard error (no warning), and every property of sorvasink shown with
# its range (or flags) and default.
#   cmake -DINSPECT=<gst-inspect-1.0> -DEXPECTED=<file> -P inspect_test.cmake
execute_process(COMMAND ${INSPECT} sorvasink
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gst-inspect-1.0 sorvasink exited with ${status}:\n${out}${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "gst-inspect-1.0 sorvasink wrote to standard error:\n${err}")
endif()
# Each expected line must appear as it stands, in this order (the texts
# hold semicolons, which a CMake list would split at).
file(READ ${EXPECTED} expected)
string(REPLACE ";" "\\;" expected "${expected}")
string(REGEX REPLACE "\n$" "" expected "${expected}")
string(REPLACE "\n" ";" lines "${expected}")
set(rest "${out}")
foreach(line IN LISTS lines)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "gst-inspect-1.0 sorvasink lacks, after what came before:\n${line}\n\nIt printed:\n${out}")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
