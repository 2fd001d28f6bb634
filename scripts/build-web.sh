#!/usr/bin/env bash
# Builds the browser page with Debian's Emscripten: build/web/index.html,
# its script page.js and the program lumivortex.js (the WebAssembly inside
# it), all that any static server, or a double click on index.html, needs.
# Extra arguments are passed to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
mkdir -p build/web
# Debian's Emscripten runs its JavaScript tools under Node, with the
# modules Debian installs here.
export NODE_PATH=/usr/share/nodejs
./scripts/build.sh build/web/tree -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm.cmake \
  -DCMAKE_BUILD_TYPE=Release "$@" -- lumivortex
page_files=(index.html page.js lumivortex.js)
for f in "${page_files[@]}"; do cp "build/web/tree/src/$f" build/web/; done
bytes=$(cd build/web && cat "${page_files[@]}" | wc -c)
echo "built build/web/index.html (page and program: $bytes bytes)"
