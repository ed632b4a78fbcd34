# SPDX-License-Identifier: LGPL-2.1-or-later
# For scripts run as "cmake -D... -P script.cmake -- command args...":
# sets command to the words after the "--".
set(command "")
set(take OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(take)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(take ON)
  endif()
endforeach()
