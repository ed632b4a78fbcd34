# SPDX-License-Identifier: LGPL-2.1-or-later
# Library code: C-style C++, no exceptions or RTTI, only the public API visible.
# Each piece is an object library; the shared and the static library are
# linked from all of them.
#
# A piece sees the public headers and, of the tree, only the folders its
# layer may use, through a view of links in the build tree: sources include
# "hwaccess/mmio.h" as ever, and an include that crosses a layer the wrong
# way is not found.
#   log/                     log/
#   hwaccess/...             hwaccess/, log/
#   pixel_formats/           pixel_formats/
#   overlay_drivers/<family> hwaccess/, log/ and its own folder
#   sorva/                   sorva/, hwaccess/, log/ and each driver's
#                            operations table header,
#                            overlay_drivers/<f>/<f>_drv.h
#
# Tooling that may not see the whole tree either (the virtual machine: its
# card models must not read the drivers' or the library's tables) takes a
# view the same way; an interface target hands its view to what links it.
function(sorva_include_view target)
  set(view ${PROJECT_BINARY_DIR}/include_views/${target})
  file(REMOVE_RECURSE ${view})
  foreach(path ${ARGN})
    get_filename_component(parent ${view}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${view})
  else()
    target_include_directories(${target} PRIVATE ${view})
  endif()
endfunction()

function(sorva_layer_paths folder out)
  string(REGEX MATCH "^[^/]+" layer "${folder}")
  if(layer STREQUAL "log")
    set(paths log)
  elseif(layer STREQUAL "hwaccess")
    set(paths hwaccess log)
  elseif(layer STREQUAL "pixel_formats")
    set(paths pixel_formats)
  elseif(layer STREQUAL "overlay_drivers")
    set(paths hwaccess log ${folder})
  elseif(layer STREQUAL "sorva")
    set(paths sorva hwaccess log)
    file(GLOB tables RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/overlay_drivers/*/*_drv.h)
    list(APPEND paths ${tables})
  else()
    message(FATAL_ERROR "sorva_library_piece in ${folder}: no layer of the library")
  endif()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

function(sorva_library_piece target)
  add_library(${target} OBJECT ${ARGN})
  target_link_libraries(${target} PRIVATE sorva_warnings sorva_headers)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  sorva_layer_paths("${folder}" paths)
  sorva_include_view(${target} ${paths})
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_definitions(${target} PRIVATE SORVA_BUILDING_LIBRARY)
  set_property(GLOBAL APPEND PROPERTY SORVA_LIBRARY_PIECES ${target})
endfunction()
