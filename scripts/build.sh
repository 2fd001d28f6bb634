#!/usr/bin/env bash
# build.sh DIR [cmake options...] [-- targets...]: configures and builds one
# build tree; every target unless targets are named. The tree is configured
# only when it is new or its options changed (CMake runs again by itself,
# inside the build, when a CMakeLists.txt changes), so building a tree that
# is up to date costs no more than ninja's check.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
options=()
while (($#)) && [[ $1 != -- ]]; do options+=("$1"); shift; done
targets=()
if (($#)); then shift; for t in "$@"; do targets+=(--target "$t"); done; fi
stamp=$dir.options
printf '%s\n' "${options[@]}" >"$stamp.wanted"
if [[ ! -f $dir/build.ninja ]] || ! cmp -s "$stamp.wanted" "$stamp"; then
  rm -f "$stamp"
  cmake -S . -B "$dir" -G Ninja "${options[@]}" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
fi
mv "$stamp.wanted" "$stamp"
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
