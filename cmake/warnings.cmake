# Warnings are errors in our own code; third-party headers come in as system
# includes and stay out of it.
add_library(sorva_warnings INTERFACE)
target_compile_options(sorva_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wconversion -Wno-sign-conversion
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
