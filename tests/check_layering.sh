#!/usr/bin/env bash
# The particle library and the host build without any window-system header:
# only src/platform/sdl and src/platform/x11 may include SDL or X11, and
# only src/platform/win32 (with the Windows entry and resource lookup) the
# Windows headers. And the platform layer stands below the program: none of
# its files includes from the host, the particle library or the scene (a
# program's entry, main.cpp, win_main.cpp or page_main.cpp, drives them).
set -euo pipefail
src=$1
found=$(grep -rniE '#\s*include\s*[<"](SDL|X11/|windows\.h|shellapi\.h|mmsystem\.h)' \
  "$src"/host "$src"/framebuffer "$src"/math "$src"/controllers "$src"/particles \
  "$src"/render "$src"/scene "$src"/platform/headless "$src"/platform/*.h 2>/dev/null || true)
if [[ -n $found ]]; then
  echo "window-system headers outside the platform backends:"
  echo "$found"
  exit 1
fi
upward=$(grep -rnE '#\s*include\s*"(host|framebuffer|math|controllers|particles|render|scene)/' \
  "$src"/platform 2>/dev/null || true)
if [[ -n $upward ]]; then
  echo "the platform layer includes from the layers above it:"
  echo "$upward"
  exit 1
fi
echo "layering ok"
