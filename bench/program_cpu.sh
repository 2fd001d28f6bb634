#!/usr/bin/env bash
# program_cpu.sh [--wayland | --compositor NAME] [--covered] [--outputs N] [WIDTH HEIGHT SECONDS [PROGRAM ARGS...]]:
# the real program, paced as it runs for a user, on a display server of its
# own: an Xvfb screen, with --compositor composited by NAME (xfwm4 or picom:
# tests/e2e/compositors.sh), or with --wayland a headless sway (sway.sh; the
# program then runs as the unprivileged test user when this runs as root).
# --outputs N: N monitors of WIDTH x HEIGHT side by side (X11: RandR
# monitors, N up to 2; Wayland: sway outputs); "--monitors MODE" among the
# program's ARGS chooses what they show. After a warm-up of 5 s it prints the share of one core
# the program and the display server (and the compositing manager) each
# used over SECONDS (the user pays them all), and the program's peak
# resident memory. --covered first hides the program: on Wayland the output
# switches to an empty workspace, so the compositor stops asking the
# program for frames; on X11 a plain window covers the whole screen.
# Defaults: 1920 1080 20 and build/release/src/lumivortex /s.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--wayland | --compositor NAME] [--covered] [--outputs N] [WIDTH HEIGHT SECONDS [PROGRAM ARGS...]]" >&2
    exit 2
}
wayland=0 covered=0 compositor="" outputs=1
while [[ ${1:-} == --* ]]; do
    case $1 in
        --wayland) wayland=1 ;;
        --covered) covered=1 ;;
        --outputs) outputs=${2:-}; [[ $outputs =~ ^[1-9]$ ]] || usage; shift ;;
        --compositor) compositor=${2:-}; [[ -n $compositor ]] || usage; shift ;;
        *) usage ;;
    esac
    shift
done
((!wayland)) || [[ -z $compositor ]] || usage
((wayland || outputs <= 2)) || usage
width=${1:-1920} height=${2:-1080} seconds=${3:-20}
[[ $width =~ ^[0-9]+$ && $height =~ ^[0-9]+$ && $seconds =~ ^[0-9]+$ ]] || usage
shift $(($# < 3 ? $# : 3))
program=("$@")
((${#program[@]})) || program=(build/release/src/lumivortex /s)

# work, start, wait_for, fail; what was started is stopped on exit.
source tests/e2e/e2e_common.sh

X11PROBE=${X11PROBE:-build/release/tools/x11probe/x11probe}

# start_on_xvfb: sets server_name, server_pid and pid (the program), and
# with a compositing manager compositor_pid.
start_on_xvfb() {
    source tests/e2e/xvfb.sh
    if ((outputs == 2)); then
        # About 96 dpi.
        local monitor="$width/$((width * 254 / 960))x$height/$((height * 254 / 960))"
        start_two_monitor_server "$((2 * width))x$height" "$monitor" "$monitor"
        width=$((2 * width))  # the cover window hides both
    else
        start_xvfb "$work" -screen 0 "${width}x${height}x24"
        started+=("$xvfb_pid")
    fi
    server_name=xvfb server_pid=$xvfb_pid
    if [[ -n $compositor ]]; then
        source tests/e2e/compositors.sh
        start_compositor "$compositor"
        compositor_pid=$last_pid
    fi
    start program "${program[@]}"
    pid=$last_pid
}

# start_on_sway: the same on a compositor with outputs of the size asked.
start_on_sway() {
    source tests/e2e/test_user.sh
    source tests/e2e/sway.sh
    sway_outputs=()
    for ((i = 0; i < outputs; ++i)); do sway_outputs+=("HEADLESS-$((i + 1)) $width $height $((i * width))"); done
    start_sway "$outputs"
    server_name=sway server_pid=$sway_pid
    start_as_user program "${program[@]}"
    pid=$user_pid
}

# cover_program: a plain white window over the whole X screen, mapped
# last, so on top.
cover_program() {
    start cover "$X11PROBE" window "$width" "$height" 0 0
    wait_for 10 test -s "$work/cover.out" || fail "no cover window"
    "$X11PROBE" expect 5000 "$((width / 2)),$((height / 2))=ffffff" "$((width - 1)),$((height - 1))=ffffff" \
        >/dev/null || fail "the cover window does not hide the program"
}

# hide_program: another workspace on the output; the program's full-screen
# surface is really off it when the output shows only sway's empty grey.
hide_program() {
    swaymsg workspace 2 >/dev/null
    wait_for 10 empty_desktop HEADLESS-1 || fail "the program still shows on HEADLESS-1: $why"
}

empty_desktop() {
    read -r _ distinct mode < <(place_stats "$1")
    [[ $distinct == 1 && $mode == 3f3f3f ]] || { why="$distinct colours, mostly $mode"; return 1; }
}

# cpu_ticks PID: process_cpu_ticks, ending the run when the program or the
# server has gone.
cpu_ticks() {
    if ! kill -0 "$pid" 2>/dev/null || ! kill -0 "$server_pid" 2>/dev/null; then
        echo "the program or its $server_name ended before the measurement did:" >&2
        cat "$work"/*.err "$work"/xvfb.log 2>/dev/null >&2
        exit 1
    fi
    process_cpu_ticks "$1"
}

if ((wayland)); then start_on_sway; else start_on_xvfb; fi
sleep 5
if ((covered)); then
    if ((wayland)); then hide_program; else cover_program; fi
fi
program_start=$(cpu_ticks "$pid") server_start=$(cpu_ticks "$server_pid")
[[ -z $compositor ]] || compositor_start=$(cpu_ticks "$compositor_pid")
sleep "$seconds"
program_end=$(cpu_ticks "$pid") server_end=$(cpu_ticks "$server_pid")
[[ -z $compositor ]] || compositor_end=$(cpu_ticks "$compositor_pid")
peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
awk -v p=$((program_end - program_start)) -v s=$((server_end - server_start)) -v name="$server_name" \
    -v c=$((${compositor_end:-0} - ${compositor_start:-0})) -v compositor="$compositor" \
    -v hz="$(getconf CLK_TCK)" -v seconds="$seconds" -v kb="$peak_kb" \
    'BEGIN {
        printf "core_share=%.3f %s_share=%.3f", p / hz / seconds, name, s / hz / seconds
        if (compositor != "") printf " %s_share=%.3f", compositor, c / hz / seconds
        printf " peak_rss_MB=%.1f\n", kb / 1024
    }'
