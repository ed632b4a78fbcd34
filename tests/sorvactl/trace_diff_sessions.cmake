# SPDX-License-Identifier: LGPL-2.1-or-later
# Two play sessions that differ only in the window's position: trace diff
# names the window registers' fields and nothing else, exit status 1; a
# trace compared with itself gives exit status 0 and prints nothing.
#
#   cmake -DSORVACTL=sorvactl -DMACHINE=preset -DWORK=file-prefix -DEXPECTED=file
#         -P trace_diff_sessions.cmake
set(play ${SORVACTL} play --machine ${MACHINE} --fourcc YUY2 --src 320x240)
foreach(session a b)
  if(session STREQUAL a)
    set(dest 320x240+0+0)
  else()
    set(dest 320x240+40+24)
  endif()
  execute_process(COMMAND ${play} --dest ${dest} --trace ${WORK}-${session}.trace
    OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the session with --dest ${dest} failed (${status})")
  endif()
endforeach()

function(trace_diff expected_status expected_output a b)
  execute_process(COMMAND ${SORVACTL} trace diff ${a} ${b} --machine ${MACHINE}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL expected_status OR NOT output STREQUAL expected_output OR NOT errors STREQUAL "")
    message(FATAL_ERROR "trace diff ${a} ${b}: exit status ${status}, expected ${expected_status}\n"
      "output:\n${output}\nexpected:\n${expected_output}\nstandard error:\n${errors}")
  endif()
endfunction()

file(READ ${EXPECTED} expected)
trace_diff(1 "${expected}" ${WORK}-a.trace ${WORK}-b.trace)
trace_diff(0 "" ${WORK}-a.trace ${WORK}-a.trace)
