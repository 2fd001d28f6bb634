#!/usr/bin/env bash
# wine-run.sh PROGRAM [ARGS...]: runs a Windows program of the cross build
# under Wine, in the build's own Wine prefix (made once, then reused), and
# exits with the program's exit code. The prefix is $LUMI_WINEPREFIX, or
# build/windows/wine in this repository. "wine-run.sh --prefix" prints it;
# "wine-run.sh --end" ends the prefix's Wine processes and waits (at most
# 10 s) until its server has gone, so that nothing started next meets a
# server on its way out.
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
if [[ ${1:-} == --end ]]; then
  wineserver -k 2>/dev/null || true
  timeout 10 wineserver -w 2>/dev/null || true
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
