# SPDX-License-Identifier: LGPL-2.1-or-later
# Every source of the library, of its clients (the test program, the tools,
# the GStreamer element) and of the virtual machine is compiled without the
# project root among its include folders: it sees the tree only through its
# view.
#   cmake -DCOMMANDS=compile_commands.json -DROOT=<source dir> -P pieces_without_root.cmake
file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(checked 0)
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  file(RELATIVE_PATH source ${ROOT} ${file})
  if(NOT source MATCHES "^(log|hwaccess|overlay_drivers|sorva|pixel_formats|sorvatst|sim|gst|tools)/" OR source MATCHES "^hwaccess/host/os2/")
    continue()
  endif()
  string(JSON command GET "${commands}" ${i} command)
  if(command MATCHES "-I${ROOT}( |$)")
    message(FATAL_ERROR "${source} is compiled with the whole tree in view: ${command}")
  endif()
  math(EXPR checked "${checked} + 1")
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no source of the library, its clients or the virtual machine among the compile commands")
endif()
message(STATUS "${checked} compile commands of the library, its clients and the virtual machine see only their views")
