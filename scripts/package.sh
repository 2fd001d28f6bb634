#!/usr/bin/env bash
# Builds the Debian package build/package/lumivortex_VERSION_ARCH.deb from the
# optimised build tree (the one run.sh and test.sh use), stripped, with its
# dependencies computed from the programs by dpkg-shlibdeps. Install it with
#   sudo apt-get install ./build/package/lumivortex_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022  # the package's directories and files are readable by all
./scripts/install-deps.sh
mkdir -p build
./scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -- lumivortex lumivortex-render man_pages changelog desktop_icons
rm -rf build/package
cpack -G DEB --config build/release/CPackConfig.cmake -B build/package > build/package.log 2>&1 \
  || { cat build/package.log; exit 1; }
rm -rf build/package/_CPack_Packages
ls build/package/*.deb
