# SPDX-License-Identifier: LGPL-2.1-or-later
# A golden trace test that fails says which field of which register moved:
# the golden trace of sim:nvidia's road, doctored to put the overlay window
# one pixel further right, fails the comparison with a report that names
# the window's X and counts the differences.
#
#   cmake -DCOMPARE=compare_golden.cmake -DGOLDEN_DIR=dir -DWORK=file-prefix
#         -DSORVACTL=sorvactl -P golden_failure_names_field.cmake
file(READ "${GOLDEN_DIR}/run_nvidia.trace" golden)
string(REPLACE "W32 008948 00840040" "W32 008948 00840041" doctored "${golden}")
if(doctored STREQUAL golden)
  message(FATAL_ERROR "the window position is not in ${GOLDEN_DIR}/run_nvidia.trace")
endif()
file(WRITE "${WORK}.golden.trace" "${doctored}")

execute_process(COMMAND ${CMAKE_COMMAND} -DGOLDEN=${GOLDEN_DIR}/run_nvidia.txt -DSTATUS=0
    -DACTUAL=${WORK}.actual -DWRITTEN=${WORK}.trace -DWRITTEN_GOLDEN=${WORK}.golden.trace
    -DTRACE_DECODER=${SORVACTL} -DTRACE_MACHINE=sim:nvidia
    -P ${COMPARE} -- ${SORVACTL} run --machine sim:nvidia --trace ${WORK}.trace
  OUTPUT_VARIABLE output ERROR_VARIABLE report RESULT_VARIABLE status)

set(expected "${WORK}.trace differs from ${WORK}.golden.trace (A: golden, B: written):
A:63 B:63  W32 PVIDEO_POINT_OUT0: X 65 -> 64
1 difference in all
")
if(status EQUAL 0)
  message(FATAL_ERROR "the doctored golden trace passed")
endif()
string(FIND "${report}" "${expected}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the failure does not name the field; expected\n${expected}\nin\n${report}")
endif()
