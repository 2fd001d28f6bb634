#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent:
# does nothing (and needs no network) when every package is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libjpeg62-turbo-dev libpng-dev libstb-dev libx11-dev libpixman-1-dev
  # the native Wayland backend: client library and scanner, protocol
  # descriptions, keymaps
  libwayland-dev wayland-protocols libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils python3 xfonts-base libxfixes-dev libxext-dev libxrandr-dev
  # the layer-shell tables the Wayland protocol test compares ours with
  libwlroots10
  # packaging and its checks
  dpkg-dev desktop-file-utils libxml2-utils man-db groff-base
  # screen-saver hosts and display tools of the end-to-end tests (xhost,
  # xrandr, xsetroot; runuser, flock and useradd come with the base system)
  xscreensaver xsecurelock x11-xserver-utils
  # the compositor of the Wayland end-to-end tests, its screenshots, typed
  # keys and idle timer
  sway grim wtype swayidle
  # The Windows build (posix thread model for std::thread), GoogleTest's
  # sources for it, and Wine with its fonts to run it.
  g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "installing: ${missing[*]}" >&2
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
