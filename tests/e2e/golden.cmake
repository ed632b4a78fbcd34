# sorva_golden_test(<name> <golden file> <exit status> <command> [args...])
# The golden file lives in tests/e2e/golden/; the command's output with the
# function address masked must equal it, and so must the exit status.
function(sorva_golden_test name golden status)
  add_test(NAME e2e.${name}
    COMMAND ${CMAKE_COMMAND}
      -DGOLDEN=${PROJECT_SOURCE_DIR}/tests/e2e/golden/${golden}
      -DSTATUS=${status}
      -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/${name}.actual
      -P ${PROJECT_SOURCE_DIR}/tests/e2e/compare_golden.cmake -- ${ARGN})
endfunction()
