#!/usr/bin/env bash
# install-deps.sh [--run]: installs the Debian packages that are missing.
# With --run only those that building and running the program need
# (run.sh); without, also those of the tests, the benchmarks, the package,
# the Windows build and the browser build (test.sh, package.sh,
# build-web.sh). Idempotent: does nothing (and needs no network) when every
# package is present.
set -euo pipefail

# The program: compiler and build tools, SDL2, Xlib and its extensions (the
# configure step also sets up the X11 helper of the tests, which uses
# XFixes), the image libraries and stb, and the native Wayland backend's
# client library and scanner, protocol descriptions and keymaps.
run_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libjpeg62-turbo-dev libpng-dev libstb-dev
  libx11-dev libxext-dev libxrandr-dev libxrender-dev libxfixes-dev libxss-dev
  libwayland-dev wayland-protocols libxkbcommon-dev
)

test_packages=(
  # the tests and the benchmarks (pixman is one of the benchmark's peers)
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  xvfb xdotool x11-utils python3 xfonts-base
  # the layer-shell tables the Wayland protocol test compares ours with
  libwlroots10
  # packaging and its checks
  dpkg-dev desktop-file-utils libxml2-utils man-db groff-base
  lintian webp  # the package's lint check; the README's animated picture (img2webp)
  # screen-saver hosts and display tools of the end-to-end tests (xhost,
  # xrandr, xsetroot; runuser, flock and useradd come with the base system)
  xscreensaver xsecurelock x11-xserver-utils
  # D-Bus's launcher for a display without a session bus (the program must
  # not start one)
  dbus-x11
  # MATE's screen saver, which runs the package's theme, and the tracer that
  # reads the exit code of the program it started
  mate-screensaver strace
  # window managers the animation must fill the screen under: a tiling one
  # with its bar, two with a toolbar (IceWM's takes a full-screen window's
  # monitor list), one started after the program
  i3-wm fluxbox icewm openbox
  # the compositor of the Wayland end-to-end tests, its screenshots, typed
  # keys and idle timer
  sway grim wtype swayidle
  # a kiosk compositor (it will not start without Xwayland)
  cage xwayland
  # KDE's compositor, run virtual at scale 1.5 by the KWin end-to-end tests
  # (a copy of its binary, without the file capability a container refuses)
  kwin-wayland
  # compositing managers of the covered-window end-to-end tests; xfwm4 reads
  # its settings over a session bus of its own (dbus-daemon)
  xfwm4 picom dbus-daemon
  # weston, whose software renderer reads the fourth byte of XRGB buffers;
  # its screenshooter client comes with it; mutter, headless in a D-Bus
  # session of its own (dbus-run-session comes with dbus)
  weston mutter
  # The Windows build (posix thread model for std::thread), GoogleTest's
  # sources for it, and Wine with its fonts to run it.
  g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine
  # The browser build (Emscripten) and the browser its tests drive headless
  emscripten chromium
)

packages=("${run_packages[@]}")
case ${1:-} in
  --run) ;;
  "") packages+=("${test_packages[@]}") ;;
  *) echo "usage: install-deps.sh [--run]" >&2; exit 2 ;;
esac
# The browser tests' driver comes from npm: Debian's, unless a Node from
# elsewhere brought its own (Debian's npm package would conflict with it).
if [[ -z ${1:-} ]] && ! command -v npm >/dev/null; then packages+=(npm); fi

# One query for the whole list: the check is all that a set-up machine pays.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
  | awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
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
