#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test:
#   1. the optimised build: unit, integration and end-to-end (Xvfb) tests
#   2. AddressSanitizer + UndefinedBehaviorSanitizer: unit and integration tests
#   3. ThreadSanitizer: the threaded host tests and the banded renderer
#   4. the Windows build (mingw-w64): unit and integration tests, a pinned
#      frame and end-to-end tests of lumivortex.scr, under Wine
#   5. the browser build (Emscripten): the page in headless Chromium, served
#      and from file://, when chromium is installed
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
mkdir -p build
jobs=$(nproc)

echo "== optimised build"
# run.sh builds the program alone in this tree, with the tests and the
# benchmarks switched off.
./scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMI_BUILD_TESTS=ON -DLUMI_BUILD_BENCH=ON
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== address and undefined-behaviour sanitizers"
./scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" \
  -DLUMI_SANITIZE=address,undefined -DLUMI_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE 'e2e|rules'

echo "== thread sanitizer"
./scripts/build.sh build/tsan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" \
  -DLUMI_SANITIZE=thread -DLUMI_BUILD_BENCH=OFF -- test_host test_bands
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L 'host|bands'

echo "== Windows build under Wine"
./scripts/build-windows.sh -DLUMI_X11PROBE="$PWD/build/release/tools/x11probe/x11probe" -- all
status=0
ctest --test-dir build/windows/tree --output-on-failure -j "$jobs" -L windows || status=$?
./scripts/wine-run.sh --end

echo "== browser build in headless Chromium"
if command -v chromium >/dev/null; then
  ./scripts/build-web.sh
  tests/web/run.sh || status=$?
else
  echo "chromium is not installed: skipped"
fi
exit "$status"
