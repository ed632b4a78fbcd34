# SPDX-License-Identifier: LGPL-2.1-or-later
# Warnings in our own code, errors with SORVA_WERROR; third-party headers
# come in as system includes and stay out of it.
add_library(sorva_warnings INTERFACE)
target_compile_options(sorva_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  $<$<BOOL:${SORVA_WERROR}>:-Werror>)
