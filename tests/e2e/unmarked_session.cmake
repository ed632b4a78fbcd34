# SPDX-License-Identifier: LGPL-2.1-or-later
# Runs one session that must succeed and leave nothing in the card's access
# trace that a real card would not accept: exit status 0, no standard error,
# and no "! " line in the trace the command writes.
#
#   cmake -DTRACE=file -P unmarked_session.cmake -- command args...
# The command is given "--trace FILE" at its end.
include(${CMAKE_CURRENT_LIST_DIR}/../command_after_dashes.cmake)

file(REMOVE "${TRACE}")
execute_process(COMMAND ${command} --trace "${TRACE}"
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)

set(failures "")
if(NOT "${status}" STREQUAL "0")
  string(APPEND failures "exit status ${status}, expected 0:\n${output}\n")
endif()
if(NOT errors STREQUAL "")
  string(APPEND failures "unexpected standard error:\n${errors}\n")
endif()
if(NOT EXISTS "${TRACE}")
  string(APPEND failures "${TRACE} was not written\n")
else()
  file(STRINGS "${TRACE}" marks REGEX "^! ")
  if(marks)
    list(JOIN marks "\n" marks)
    string(APPEND failures "the trace has marks:\n${marks}\n")
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
