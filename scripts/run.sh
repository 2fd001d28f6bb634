#!/usr/bin/env bash
# Installs what building and running the program need, builds the program
# alone in the optimised tree and starts the animation. Once built, a start
# installs and compiles nothing. Arguments are passed on ("/c" for the help
# box, "/p ID" for a preview).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --run
mkdir -p build
# The tree test.sh builds too: it turns the tests and benchmarks on again,
# and neither switch changes how the program is compiled.
./scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMI_BUILD_TESTS=OFF -DLUMI_BUILD_BENCH=OFF \
  -- lumivortex
exec build/release/src/lumivortex "$@"
