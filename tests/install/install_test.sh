#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds a C99 client against
# it twice: through find_package(sorva) and through pkg-config, and a client
# of the simulation library both ways too; checks that the shared libraries export nothing
# but their API.
set -euo pipefail
build_dir=$1
flags=${2:-}   # the sanitizer flags of an instrumented build
source_dir=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build_dir" --prefix "$scratch/prefix" > /dev/null

libdir=$(dirname "$(find "$scratch/prefix" -name sorva.pc)")/..
libdir=$(cd "$libdir" && pwd)

cmake -S "$source_dir" -B "$scratch/client" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" > /dev/null
cmake --build "$scratch/client" > /dev/null
LD_LIBRARY_PATH="$libdir" "$scratch/client/c99_client"
LD_LIBRARY_PATH="$libdir" "$scratch/client/c99_sim_client"

export PKG_CONFIG_PATH=$libdir/pkgconfig
cc -std=c99 -Wall -Wextra -Wpedantic -Werror $flags "$source_dir/c99_client.c" \
   $(pkg-config --cflags --libs sorva) -o "$scratch/pkgconfig_client"
LD_LIBRARY_PATH="$libdir" "$scratch/pkgconfig_client"
cc -std=c99 -Wall -Wextra -Wpedantic -Werror $flags "$source_dir/c99_sim_client.c" \
   $(pkg-config --cflags --libs sorva-sim) -o "$scratch/pkgconfig_sim_client"
LD_LIBRARY_PATH="$libdir" "$scratch/pkgconfig_sim_client"
# Only the public API leaves the shared libraries.
exported() { nm -D --defined-only "$libdir/$1" | awk '$2 ~ /^[TDBRVW]$/ {print $3}'; }
unexpected=$( (exported libsorva.so | grep -Ev '^(svl[A-Z]|sorva_)'; \
               exported libsorva-sim.so | grep -Ev '^sorva_sim_') || true)
if [ -n "$unexpected" ]; then
  echo "a shared library exports more than its API:"; echo "$unexpected"; exit 1
fi
echo "installed libraries serve C99 clients and export only their API"
