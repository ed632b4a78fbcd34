# SPDX-License-Identifier: LGPL-2.1-or-later
# The installed static libraries, libsorva.a and libsorva-sim.a: the very
# objects of the shared ones, with what a static link needs besides them
# (the platform libraries, the C++ runtime) in their link interface.  The
# tests' sorva_static and sorva_sim stay as they are: they expose internals.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SORVA_PNG_PC REQUIRED libpng)
set(SORVA_PLATFORM_STATIC "")
if(NOT CMAKE_SYSTEM_NAME STREQUAL "OS2")
  pkg_check_modules(SORVA_PCIACCESS_PC REQUIRED pciaccess)
  set(SORVA_PLATFORM_STATIC ${SORVA_PCIACCESS_PC_STATIC_LIBRARIES})
endif()
set(SORVA_STATIC_RUNTIME stdc++ m pthread)

set(objects "")
foreach(piece ${SORVA_LIBRARY_PIECES})
  list(APPEND objects $<TARGET_OBJECTS:${piece}>)
endforeach()
add_library(sorva_archive STATIC ${objects})
target_link_libraries(sorva_archive PUBLIC sorva_headers
  INTERFACE ${SORVA_PLATFORM_STATIC} ${SORVA_STATIC_RUNTIME})
set_target_properties(sorva_archive PROPERTIES OUTPUT_NAME sorva EXPORT_NAME static)

# The OS/2 road over its stand-in comes with the machine, as in the shared
# library.
add_library(sorva_sim_archive STATIC $<TARGET_OBJECTS:sorva_sim_objects> $<TARGET_OBJECTS:sorva_output_files>
  hwaccess/host/os2/os2_road.cpp hwaccess/host/os2/os2_standin.cpp)
target_include_directories(sorva_sim_archive PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(sorva_sim_archive PRIVATE -fno-exceptions -fno-rtti)
target_link_libraries(sorva_sim_archive PRIVATE $<BUILD_INTERFACE:sorva_warnings>
  PUBLIC sorva_archive INTERFACE ${SORVA_PNG_PC_STATIC_LIBRARIES} ${SORVA_STATIC_RUNTIME})
set_target_properties(sorva_sim_archive PROPERTIES OUTPUT_NAME sorva-sim EXPORT_NAME sim_static)
