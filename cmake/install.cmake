# SPDX-License-Identifier: LGPL-2.1-or-later
include(CMakePackageConfigHelpers)

# Installed programs find the installed libraries beside them, wherever the
# tree is installed or moved to: a run path relative to their own place.
file(RELATIVE_PATH SORVA_BIN_TO_LIB "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
set_target_properties(sorvatst sorvactl PROPERTIES INSTALL_RPATH "$ORIGIN/${SORVA_BIN_TO_LIB}")
set_target_properties(sorva_sim_shared PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS sorva sorva_sim_shared sorva_archive sorva_sim_archive sorva_headers EXPORT sorvaTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/sorva DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT sorvaTargets NAMESPACE sorva:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/sorva)

configure_package_config_file(cmake/sorvaConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/sorvaConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/sorva)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/sorvaConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/sorvaConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/sorvaConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/sorva)

file(RELATIVE_PATH SORVA_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" SORVA_PC_TO_PREFIX "${SORVA_PC_TO_PREFIX}")
# What a static link needs beside the libraries themselves.
string(REPLACE ";" " -l" SORVA_PC_RUNTIME "-l${SORVA_STATIC_RUNTIME}")
set(SORVA_PC_PLATFORM "")
if(NOT CMAKE_SYSTEM_NAME STREQUAL "OS2")
  set(SORVA_PC_PLATFORM pciaccess)
endif()
set(SORVA_LICENSE LGPL-2.1-or-later)
foreach(pc sorva sorva-sim)
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
