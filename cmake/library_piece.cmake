# Library code: C-style C++, no exceptions or RTTI, only the public API visible.
# Each piece is an object library; the shared and the static library are
# linked from all of them.
function(sorva_library_piece target)
  add_library(${target} OBJECT ${ARGN})
  target_link_libraries(${target} PRIVATE sorva_warnings sorva_headers)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_definitions(${target} PRIVATE SORVA_BUILDING_LIBRARY)
  set_property(GLOBAL APPEND PROPERTY SORVA_LIBRARY_PIECES ${target})
endfunction()
