# SPDX-License-Identifier: LGPL-2.1-or-later
# --input - and --input /dev/stdin: a clip read from a pipe (or from a file
# on standard input) plays frame for frame as the same clip read from its
# file: the same output, the same screenshots, byte for byte.
#
#   cmake -DSORVACTL=sorvactl -DCLIP=file.y4m -DWORK=directory -P pipe_input.cmake
set(play ${SORVACTL} play --machine sim:radeon --fourcc I420 --src 64x32 --dest 128x64+16+16)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# One session per way in; what it printed in ${WORK}/<way>.txt, its screens
# in ${WORK}/<way>/.
function(session way)
  set(shots ${WORK}/${way})
  set(args ${ARGN} --screenshot-each ${shots})
  if(way MATCHES "^file")
    execute_process(COMMAND ${play} --input ${CLIP} ${args}
      OUTPUT_FILE ${WORK}/${way}.txt ERROR_VARIABLE errors RESULT_VARIABLE status)
  elseif(way MATCHES "^redirect")
    execute_process(COMMAND ${play} --input - ${args} INPUT_FILE ${CLIP}
      OUTPUT_FILE ${WORK}/${way}.txt ERROR_VARIABLE errors RESULT_VARIABLE status)
  elseif(way MATCHES "^dev_stdin")
    execute_process(COMMAND cat ${CLIP} COMMAND ${play} --input /dev/stdin ${args}
      OUTPUT_FILE ${WORK}/${way}.txt ERROR_VARIABLE errors RESULTS_VARIABLE status)
  else()
    execute_process(COMMAND cat ${CLIP} COMMAND ${play} --input - ${args}
      OUTPUT_FILE ${WORK}/${way}.txt ERROR_VARIABLE errors RESULTS_VARIABLE status)
  endif()
  if(NOT status MATCHES "^(0;)?0$" OR NOT errors STREQUAL "")
    message(FATAL_ERROR "${way}: exit status ${status}\n${errors}")
  endif()
endfunction()

function(same_as_file suffix expected_shots)
  file(GLOB shots RELATIVE ${WORK}/file${suffix} ${WORK}/file${suffix}/*.png)
  if(NOT shots STREQUAL "${expected_shots}")
    message(FATAL_ERROR "the file's session wrote \"${shots}\", expected \"${expected_shots}\"")
  endif()
  foreach(way pipe dev_stdin redirect)
    execute_process(COMMAND diff ${WORK}/file${suffix}.txt ${WORK}/${way}${suffix}.txt
      OUTPUT_VARIABLE difference RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${way}${suffix} printed otherwise than the file's session:\n${difference}")
    endif()
    foreach(shot ${shots})
      file(SHA256 ${WORK}/file${suffix}/${shot} expected)
      if(NOT EXISTS ${WORK}/${way}${suffix}/${shot})
        message(FATAL_ERROR "${way}${suffix} wrote no ${shot}")
      endif()
      file(SHA256 ${WORK}/${way}${suffix}/${shot} got)
      if(NOT got STREQUAL expected)
        message(FATAL_ERROR "${way}${suffix}/${shot} differs from the file's")
      endif()
    endforeach()
  endforeach()
endfunction()

# Played as a player plays it, every frame shown.
foreach(way file pipe dev_stdin redirect)
  session(${way}_play --play)
endforeach()
same_as_file(_play "frame-000000.png;frame-000001.png;frame-000002.png")

# Its first two frames in two buffers, the second selected.
foreach(way file pipe dev_stdin redirect)
  session(${way}_buffers --frames 2 --select 1)
endforeach()
same_as_file(_buffers "00-on.png;01-select.png")
