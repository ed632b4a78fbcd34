#!/usr/bin/env bash
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs the build into a scratch prefix and builds a C99 client against
# it twice: through find_package(sorva) and through pkg-config, and a client
# of the simulation library both ways too; checks that the shared libraries
# export nothing but their API.  Then builds and runs the examples both ways,
# shared and static, checks the package's components,
# moves the installed tree and runs the installed programs from there, with
# their manual page and shell completion.
set -euo pipefail
build_dir=$1
flags=${2:-}   # the sanitizer flags of an instrumented build
export CC=${3:-cc}  # the build's own C compiler: its sanitizer runtime matches
link_flags=${4:-}  # what that compiler needs to link C against C++ libraries so built
source_dir=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build_dir" --prefix "$scratch/prefix" > /dev/null

libdir=$(dirname "$(find "$scratch/prefix" -name sorva.pc)")/..
libdir=$(cd "$libdir" && pwd)

cmake -S "$source_dir" -B "$scratch/client" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags $link_flags" > /dev/null
cmake --build "$scratch/client" > /dev/null
LD_LIBRARY_PATH="$libdir" "$scratch/client/c99_client"
# A client that sets nothing sees nothing of the library on either stream;
# SORVA_LOG=info brings the driver's findings, on standard error.
run_streams() {  # <SORVA_LOG value or -> <program>
  if [ "$1" = - ]; then
    LD_LIBRARY_PATH="$libdir" "$2" > "$scratch/out" 2> "$scratch/err"
  else
    SORVA_LOG=$1 LD_LIBRARY_PATH="$libdir" "$2" > "$scratch/out" 2> "$scratch/err"
  fi
}
expect_streams() {  # <what> <expected stdout> <expected stderr>
  if [ "$(cat "$scratch/out")" != "$2" ] || [ "$(cat "$scratch/err")" != "$3" ]; then
    echo "$1: standard output:"; cat "$scratch/out"; echo "standard error:"; cat "$scratch/err"; exit 1
  fi
}
unset SORVA_LOG
run_streams - "$scratch/client/c99_sim_client"
expect_streams "a quiet client" "" ""
run_streams info "$scratch/client/c99_sim_client"
expect_streams "a client under SORVA_LOG=info" "" "[nvidia_vid] Found chip: NV11 [GeForce2 MX/MX 400]
mapping phys: fd000000, size: 12615680
[nvidia_vid] arch 10 register base 0x5a0000000000
mapping phys: 80000000, size: 33554432
[nvidia_vid] detected memory size 32 MB
[nvidia_vid] MTRR set up
[nvidia_vid] video mode: 1024x768@32
called nv_config_playback
[nvidia_vid] setting up a 128x128-0x0 video window (src 64x64), format 0x32595559"

export PKG_CONFIG_PATH=$libdir/pkgconfig
"$CC" -std=c99 -Wall -Wextra -Wpedantic -Werror $flags $link_flags "$source_dir/c99_client.c" \
   $(pkg-config --cflags --libs sorva) -o "$scratch/pkgconfig_client"
LD_LIBRARY_PATH="$libdir" "$scratch/pkgconfig_client"
"$CC" -std=c99 -Wall -Wextra -Wpedantic -Werror $flags $link_flags "$source_dir/c99_sim_client.c" \
   $(pkg-config --cflags --libs sorva-sim) -o "$scratch/pkgconfig_sim_client"
LD_LIBRARY_PATH="$libdir" "$scratch/pkgconfig_sim_client"
# Each shared library exports exactly the functions its installed headers
# declare, under its public version; beside them, under a private version no
# client links against, only what the programs installed with them use of
# their inside: libsorva the virtual machine's register window trap and the
# PCI scan and names, libsorva-sim the machine's C++ interface (the
# namespaces sorva::sim and sorva::output_files, their virtual tables and
# type information).  The GStreamer plugin exports only its entry.  Clang's
# UndefinedBehaviorSanitizer adds the type information of function types
# (_ZTIF, _ZTSF) that its call checks compare across libraries.
exported() { nm -D --defined-only --with-symbol-versions "$1" | awk '$2 ~ /^[TDBRVWi]$/ {print $3}' |
             grep -Ev '^_ZT[IS]F' | sort || true; }
include=$scratch/prefix/include/sorva
declared() { cat "$@" | tr '\n' ' ' | grep -oE 'SORVA_API[^;(]*\(' |
             sed -E 's/.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*\($/\1/' | sort -u; }
api_headers=$(ls "$include"/*.h | grep -v -e '/export\.h$' -e '/sim\.h$')
expect_exports() {
  local what=$1 expected=$2 actual=$3
  if [ "$expected" != "$actual" ]; then
    echo "$what exports other than its headers declare:"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    exit 1
  fi
}
version_nodes() { grep -v '^SORVA_[A-Z0-9_.]*@@SORVA_[A-Z0-9_.]*$'; }
expect_exports libsorva.so "$( (declared $api_headers | sed 's/$/@@SORVA_1.0/'; \
                               printf '%s@@SORVA_PRIVATE\n' sorva_set_mmio_trap _Z8pci_scanP9pciinfo_sPj \
                                 _Z15pci_vendor_namei _Z15pci_device_nameii) | sort)" \
  "$(exported "$libdir/libsorva.so" | version_nodes)"
sim_exports=$(exported "$libdir/libsorva-sim.so" | version_nodes)
expect_exports libsorva-sim.so "$(declared "$include/sim.h" | sed 's/$/@@SORVA_SIM_1.0/')" \
  "$(grep -v '@@SORVA_SIM_PRIVATE$' <<< "$sim_exports" || true)"
sim_private=$(grep '@@SORVA_SIM_PRIVATE$' <<< "$sim_exports" | sed 's/@@SORVA_SIM_PRIVATE$//' || true)
grep -q '^_ZN5sorva3sim7MachineC[12]E' <<< "$sim_private" ||
  { echo "libsorva-sim.so exports no sorva::sim::Machine under SORVA_SIM_PRIVATE"; exit 1; }
outside=$(c++filt <<< "$sim_private" |
          grep -Ev '^((vtable|typeinfo|typeinfo name) for )?sorva::(sim|output_files)::' || true)
[ -z "$outside" ] || { echo "libsorva-sim.so exports under SORVA_SIM_PRIVATE beyond its C++ interface:"; echo "$outside"; exit 1; }
for header in $api_headers "$include/sim.h"; do
  if grep -q sorva_set_mmio_trap "$header"; then echo "$header names the register window trap"; exit 1; fi
done
plugin=$(find "$scratch/prefix" -name 'libgstsorva.so')
if [ -n "$plugin" ]; then
  expect_exports libgstsorva.so gst_plugin_sorva_get_desc "$(exported "$plugin")"
fi
# Video memory is write-combining on the hardware: the calls that show a
# frame fence the client's stores before they program the card.
for call in svlPlaybackOn svlPlaybackFrameSelect; do
  code=$(objdump -d --disassemble="$call" "$libdir/libsorva.so")
  grep -qw sfence <<< "$code" || { echo "$call shows a frame without a store fence"; exit 1; }
done
echo "installed libraries serve C99 clients and export only their API, and their insides for the installed programs only under SORVA_PRIVATE and SORVA_SIM_PRIVATE"

# The examples, through find_package and through pkg-config, each linked
# with the shared and with the static libraries.  A program without a
# sanitizer runtime links statically from top to bottom (cc -static); a
# sanitized one links the static archives against the shared C library.
examples=$source_dir/../../examples
static_ldflags=""
[ -n "$flags" ] || static_ldflags="-static"
build_examples_cmake() {  # <folder> <ON|OFF> <extra linker flags>
  cmake -S "$examples" -B "$scratch/$1" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" -DSORVA_EXAMPLES_STATIC="$2" \
    -DCMAKE_C_FLAGS="-Wall -Wextra -Wpedantic -Werror $flags" -DCMAKE_EXE_LINKER_FLAGS="$flags $link_flags $3" > /dev/null
  cmake --build "$scratch/$1" > /dev/null
}
build_examples_cmake examples OFF ""
build_examples_cmake static-examples ON "$static_ldflags"
mkdir -p "$scratch/make-examples"
make -s -C "$scratch/make-examples" -f "$examples/Makefile" VPATH="$examples" \
  CFLAGS="-std=c99 -Wall -Wextra -Wpedantic -Werror $flags" LDFLAGS="$link_flags" > /dev/null
builds="examples make-examples static-examples"
if [ -z "$flags" ]; then
  mkdir -p "$scratch/make-static-examples"
  make -s -C "$scratch/make-static-examples" -f "$examples/Makefile" VPATH="$examples" PKG_CONFIG="pkg-config --static" \
    CFLAGS="-std=c99 -Wall -Wextra -Wpedantic -Werror" LDFLAGS="-static" > /dev/null
  builds="$builds make-static-examples"
fi
for build in $builds; do
  case $build in
    *static*)
      # Nothing of the shared libraries is needed, or even reachable.
      for program in list_capabilities yv12_player; do
        if grep -q 'NEEDED.*libsorva' <<< "$(readelf -d "$scratch/$build/$program")"; then
          echo "$build/$program needs a shared sorva library"; exit 1
        fi
      done
      run_path="" ;;
    *) run_path=$libdir ;;
  esac
  # This machine has no card the drivers serve: the lister says so, cleanly.
  listed=$(LD_LIBRARY_PATH="$run_path" "$scratch/$build/list_capabilities")
  [ "$listed" = "no usable overlay: No such device (drivers: nvidia, radeon)" ] || { echo "$build/list_capabilities: $listed"; exit 1; }
  mkdir -p "$scratch/$build/shots"
  played=$(LD_LIBRARY_PATH="$run_path" "$scratch/$build/yv12_player" "$examples/six_colours.y4m" "$scratch/$build/shots")
  [ "$played" = "6 frames shown" ] || { echo "$build/yv12_player: $played"; exit 1; }
  # Each flip shows another frame of the clip.
  distinct=$(cd "$scratch/$build/shots" && md5sum flip-00[0-5].png | awk '{print $1}' | sort -u | wc -l)
  [ "$distinct" -eq 6 ] || { echo "$build/yv12_player: $distinct distinct pictures of 6 flips"; exit 1; }
done
echo "the examples build both ways, shared and static, and run"

# Components: sim and static are there, anything else is refused.
for components in "sim" "sim static" "bogus"; do
  mkdir -p "$scratch/components"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(c LANGUAGES C)\nfind_package(sorva REQUIRED COMPONENTS %s)\n' \
    "$components" > "$scratch/components/CMakeLists.txt"
  status=0
  cmake -S "$scratch/components" -B "$scratch/components/build" -DCMAKE_PREFIX_PATH="$scratch/prefix" \
    > /dev/null 2>&1 || status=$?
  rm -rf "$scratch/components"
  case "$components:$status" in
    bogus:0) echo "find_package(sorva COMPONENTS bogus) succeeded"; exit 1 ;;
    bogus:*) ;;
    *:0) ;;
    *) echo "find_package(sorva COMPONENTS $components) failed"; exit 1 ;;
  esac
done
echo "the CMake package has the components sim and static"

# The installed programs run from wherever the tree is moved to, with no
# library path set.
mv "$scratch/prefix" "$scratch/moved"
bin=$scratch/moved/bin
status=0
ran=$("$bin/sorvatst" 2>&1) || status=$?
[ "$status" -eq 1 ] && [ "$(printf '%s\n' "$ran" | tail -n 1)" = "svlOpen error" ] ||
  { echo "installed sorvatst: status $status:"; echo "$ran"; exit 1; }
"$bin/sorvactl" --version | grep "^sorvactl " > /dev/null || { echo "installed sorvactl --version failed"; exit 1; }
# sorvactl runs on the shared libraries beside it, not on copies of its own,
# found through its run path: the PCI scan of libsorva and the machine of
# libsorva-sim give the very listing and session of the build's tests, and
# a screenshot is written through the machine's output files.
dynamic=$(readelf -d "$bin/sorvactl")
for library in 'libsorva\.so\.1' 'libsorva-sim\.so\.1'; do
  grep -qE "\(NEEDED\) +Shared library: \[$library\]$" <<< "$dynamic" ||
    { echo "installed sorvactl does not need $library:"; echo "$dynamic"; exit 1; }
done
bin_to_lib=$(realpath -m --relative-to="$scratch/prefix/bin" "$libdir")
grep -qF "Library runpath: [\$ORIGIN/$bin_to_lib]" <<< "$dynamic" ||
  { echo "installed sorvactl has no run path \$ORIGIN/$bin_to_lib:"; echo "$dynamic"; exit 1; }
golden=$source_dir/../sorvactl/golden
expect_run() {  # <golden stdout> <expected status> <sorvactl argument>...
  local expected=$1 want=$2 status=0
  shift 2
  "$bin/sorvactl" "$@" > "$scratch/out" 2> "$scratch/err" || status=$?
  if [ "$status" -ne "$want" ] || ! cmp -s "$scratch/out" "$golden/$expected" || [ -s "$scratch/err" ]; then
    echo "installed sorvactl $*: status $status, standard output:"; cat "$scratch/out"
    echo "standard error:"; cat "$scratch/err"; exit 1
  fi
}
expect_run pci_sim_radeon.txt 0 pci --machine sim:radeon
expect_run play_radeon_quiet.txt 0 play --machine sim:radeon --fourcc YV12 --src 720x576 --dest 1024x768+0+0 \
  --frames 2 --select 1 --colorkey 102030 --select 0 -q --screenshot "$scratch/shot.png"
[ "$(head -c 8 "$scratch/shot.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  { echo "installed sorvactl wrote no PNG screenshot"; exit 1; }
share=$scratch/moved/share
head -n 5 "$share/man/man1/sorvactl.1" | grep '^\.TH SORVACTL 1' > /dev/null || { echo "no sorvactl(1) installed"; exit 1; }
# The reference, where the build had Doxygen: HTML under the doc folder,
# section 3sorva under the man folder.
if command -v doxygen > /dev/null; then
  for page in index.html writing_a_client.html; do
    [ -s "$share/doc/sorva/html/$page" ] || { echo "no $page in the installed reference"; exit 1; }
  done
  [ "$(MANPATH="$share/man" man -w 3sorva sorva.h)" = "$share/man/man3/sorva.h.3sorva" ] ||
    { echo "man 3sorva sorva.h finds no installed page"; exit 1; }
  head -n 5 "$share/man/man3/sorva.h.3sorva" | grep '^\.TH "sorva/sorva.h" 3sorva' > /dev/null ||
    { echo "sorva.h(3sorva) is no manual page"; exit 1; }
fi
completed=$(bash -c '. "$1"; COMP_WORDS=(sorvactl pl); COMP_CWORD=1; _sorvactl; echo "${COMPREPLY[*]}"
                     COMP_WORDS=(sorvactl play --fourcc YV1); COMP_CWORD=3; _sorvactl; echo "${COMPREPLY[*]}"' _ \
            "$share/bash-completion/completions/sorvactl")
[ "$completed" = "$(printf 'play\nYV12')" ] || { echo "installed completion offers: $completed"; exit 1; }
echo "installed programs run from a moved tree, with their manual pages, reference and completion"
