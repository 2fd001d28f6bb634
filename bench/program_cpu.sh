#!/usr/bin/env bash
# program_cpu.sh [WIDTH HEIGHT SECONDS [PROGRAM ARGS...]]: the real program,
# paced as it runs for a user, on an Xvfb screen of its own: prints the share
# of one core the process used over SECONDS of steady state (after a warm-up
# of 5 s), and its peak resident memory. Defaults: 1920 1080 20 and
# build/release/src/lumivortex /s.
set -euo pipefail
cd "$(dirname "$0")/.."
width=${1:-1920} height=${2:-1080} seconds=${3:-20}
shift $(($# < 3 ? $# : 3))
program=("$@")
((${#program[@]})) || program=(build/release/src/lumivortex /s)

work=$(mktemp -d)
source tests/e2e/xvfb.sh
cleanup() {
    [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" -screen 0 "${width}x${height}x24"

"${program[@]}" >"$work/program.log" 2>&1 &
pid=$!
ticks_per_second=$(getconf CLK_TCK)
# utime + stime of the process (all its threads), in clock ticks.
cpu_ticks() {
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before the measurement did:" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
    awk '{print $14 + $15}' "/proc/$pid/stat"
}

sleep 5
start=$(cpu_ticks)
sleep "$seconds"
end=$(cpu_ticks)
peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
awk -v t=$((end - start)) -v hz="$ticks_per_second" -v s="$seconds" -v kb="$peak_kb" \
    'BEGIN { printf "core_share=%.3f peak_rss_MB=%.1f\n", t / hz / s, kb / 1024 }'
