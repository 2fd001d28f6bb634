#!/usr/bin/env bash
# with_xvfb.sh COMMAND [ARGS...]: runs COMMAND against a fresh Xvfb of its
# own (1920 x 1080, 24 bits, or $XVFB_SCREEN) on a free display, so that
# tests run in parallel and need no X server of the machine; the server ends
# with it.
set -euo pipefail

# shellcheck source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
# shellcheck source=processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [[ -n $xvfb_pid ]]; then
        stop_children "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" -screen 0 "${XVFB_SCREEN:-1920x1080x24}"
"$@"
