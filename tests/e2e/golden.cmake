# sorva_golden_test(<name> <stdout golden> <exit status> [TRACE <trace golden>]
#                   COMMAND <command> [args...])
# Golden files live in tests/e2e/golden/.  With TRACE the command is given
# "--trace FILE" at its end and the trace it writes is compared too.
function(sorva_golden_test name golden status)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "TRACE" "COMMAND")
  set(golden_dir ${PROJECT_SOURCE_DIR}/tests/e2e/golden)
  set(extra "")
  set(command ${arg_COMMAND})
  if(arg_TRACE)
    set(written ${CMAKE_CURRENT_BINARY_DIR}/${name}.trace)
    list(APPEND extra -DWRITTEN=${written} -DWRITTEN_GOLDEN=${golden_dir}/${arg_TRACE})
    list(APPEND command --trace ${written})
  endif()
  add_test(NAME e2e.${name}
    COMMAND ${CMAKE_COMMAND}
      -DGOLDEN=${golden_dir}/${golden} -DSTATUS=${status}
      -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/${name}.actual ${extra}
      -P ${PROJECT_SOURCE_DIR}/tests/e2e/compare_golden.cmake -- ${command})
endfunction()
