#!/usr/bin/env bash
# Cross-builds the Windows screen saver, build/windows/lumivortex.scr, with
# Debian's mingw-w64 (the resource generator is built for this machine on
# the way). Extra arguments are passed to cmake; "-- target..." builds only
# those targets (default: the screen saver).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
options=()
while (($#)) && [[ $1 != -- ]]; do options+=("$1"); shift; done
targets=(lumivortex)
if (($#)); then shift; targets=("$@"); fi
mkdir -p build/windows
./scripts/build.sh build/windows/tree -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release "${options[@]}" -- "${targets[@]}"
if [[ -f build/windows/tree/src/lumivortex.scr ]]; then
  cp build/windows/tree/src/lumivortex.scr build/windows/lumivortex.scr
  echo "built build/windows/lumivortex.scr"
fi
