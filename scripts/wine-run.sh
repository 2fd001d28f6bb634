#!/usr/bin/env bash
# wine-run.sh PROGRAM [ARGS...]: runs a Windows program of the cross build
# under Wine, in the build's own Wine prefix (made once, then reused), and
# exits with the program's exit code. The prefix is $LUMI_WINEPREFIX, or
# build/windows/wine in this repository. "wine-run.sh --prefix" prints it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${LUMI_WINEPREFIX:-$here/build/windows/wine}
export WINEDEBUG=-all
# No .NET or browser engine: nothing here needs them, and their installers
# would stall the first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
if [[ ${1:-} == --prefix ]]; then
  echo "$WINEPREFIX"
  exit 0
fi

# One prefix for every test running in parallel: the first caller makes it.
mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [[ ! -f $WINEPREFIX/.lumi-ready ]]; then
    wineboot -i >/dev/null 2>&1 || true
    # Unmanaged windows: with a bare X server (no window manager) every
    # close of a managed window waits two seconds for an answer.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.lumi-ready"
  fi
) 9>"$WINEPREFIX.lock"

exec wine "$@"
