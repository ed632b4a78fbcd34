# SPDX-License-Identifier: LGPL-2.1-or-later
# sorva_golden_test(<test name> <stdout golden> <exit status>
#                   [STDERR <stderr golden>] [TRACE <trace golden>]
#                   COMMAND <command> [args...])
# Golden files live in golden/ next to the calling CMakeLists.txt.  Without
# STDERR the command must write nothing to standard error.  With TRACE the
# command is given "--trace FILE" at its end and the trace it writes is
# compared too; when it differs, the failure names the registers and fields
# that moved (sorvactl trace diff, with the command's --machine).
function(sorva_golden_test name golden status)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "STDERR;TRACE" "COMMAND")
  set(golden_dir ${CMAKE_CURRENT_SOURCE_DIR}/golden)
  set(extra "")
  set(command ${arg_COMMAND})
  if(arg_STDERR)
    list(APPEND extra -DSTDERR=${golden_dir}/${arg_STDERR})
  endif()
  if(arg_TRACE)
    set(written ${CMAKE_CURRENT_BINARY_DIR}/${name}.trace)
    list(APPEND extra -DWRITTEN=${written} -DWRITTEN_GOLDEN=${golden_dir}/${arg_TRACE})
    list(APPEND command --trace ${written})
    list(FIND arg_COMMAND --machine machine_at)
    if(machine_at GREATER -1)
      math(EXPR machine_at "${machine_at} + 1")
      list(GET arg_COMMAND ${machine_at} machine)
      list(APPEND extra -DTRACE_DECODER=$<TARGET_FILE:sorvactl> -DTRACE_MACHINE=${machine})
    endif()
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND}
      -DGOLDEN=${golden_dir}/${golden} -DSTATUS=${status}
      -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/${name}.actual ${extra}
      -P ${PROJECT_SOURCE_DIR}/tests/compare_golden.cmake -- ${command})
endfunction()
