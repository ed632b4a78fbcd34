# SPDX-License-Identifier: LGPL-2.1-or-later
# What a build holds besides the library, and how strict it is.  Each choice
# is an option of its own, never read from the environment.

option(SORVA_WERROR "Treat warnings in our code as errors (the presets, and so CI, turn it on)" OFF)

# auto: where it can be built; on: it must be, or configuring fails; off: not.
function(sorva_tristate name default help)
  set(${name} ${default} CACHE STRING "${help} (auto, on or off)")
  set_property(CACHE ${name} PROPERTY STRINGS auto on off)
  string(TOLOWER "${${name}}" value)
  if(NOT value MATCHES "^(auto|on|off)$")
    message(FATAL_ERROR "${name}=${${name}}: auto, on or off")
  endif()
  set(${name} ${value} PARENT_SCOPE)
endfunction()

sorva_tristate(SORVA_WITH_GSTREAMER auto
  "The GStreamer sink sorvasink, where GStreamer's development packages are there")
sorva_tristate(SORVA_WITH_FUZZERS auto
  "The libFuzzer programs of the fuzz targets, where the compiler is Clang and the sanitizers are on")
