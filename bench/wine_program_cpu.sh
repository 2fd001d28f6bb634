#!/usr/bin/env bash
# wine_program_cpu.sh [WIDTH HEIGHT SECONDS]: the Windows screen saver under
# Wine, paced as it runs for a user, on an Xvfb screen of its own, then the
# Linux program the same way (program_cpu.sh), so both figures come from
# one run on one machine. After the window shows and a warm-up of 5 s it
# prints the share of one core that Wine (every process of the program's
# Wine prefix: the program, wineserver and the prefix's own services) and
# the X server used over SECONDS. Defaults: 1280 720 15, the screen saver
# of the Windows tree $WIN_TREE (build/windows/tree) and the Linux program
# $LINUX_PROGRAM (build/release/src/lumivortex). The prefix is the one
# scripts/wine-run.sh uses ($LUMI_WINEPREFIX); its Wine processes are ended
# afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

width=${1:-1280} height=${2:-720} seconds=${3:-15}
[[ $width =~ ^[0-9]+$ && $height =~ ^[0-9]+$ && $seconds =~ ^[0-9]+$ ]] || {
    echo "usage: $0 [WIDTH HEIGHT SECONDS]" >&2
    exit 2
}
screen_saver=${WIN_TREE:-build/windows/tree}/src/lumivortex.scr
linux_program=${LINUX_PROGRAM:-build/release/src/lumivortex}
for program in "$screen_saver" "$linux_program"; do
    [[ -f $program ]] || { echo "$0: no $program" >&2; exit 1; }
done
prefix=$(scripts/wine-run.sh --prefix)

# work, start, wait_for, fail, process_cpu_ticks; start_xvfb.
source tests/e2e/e2e_common.sh
source tests/e2e/xvfb.sh
end_wine() {
    cleanup
    scripts/wine-run.sh --end
}
trap end_wine EXIT

# The processes of the prefix: Wine hands WINEPREFIX down to all of them.
wine_pids() {
    grep -lzxF "WINEPREFIX=$prefix" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}

# ticks PID...: their CPU time together; one that has ended adds nothing.
ticks() {
    local pid sum=0 t
    for pid in "$@"; do
        t=$(process_cpu_ticks "$pid" 2>/dev/null) && sum=$((sum + t))
    done
    echo "$sum"
}

start_xvfb "$work" -screen 0 "${width}x${height}x24"
started+=("$xvfb_pid")
start saver scripts/wine-run.sh "$screen_saver" /s
wait_for 120 xwininfo -name Lumivortex >/dev/null 2>&1 || fail "no screen-saver window"
sleep 5
kill -0 "$last_pid" 2>/dev/null || fail "the screen saver ended"
mapfile -t pids < <(wine_pids)
wine_start=$(ticks "${pids[@]}") program_start=$(ticks "$last_pid") server_start=$(ticks "$xvfb_pid")
sleep "$seconds"
kill -0 "$last_pid" 2>/dev/null || fail "the screen saver ended before the measurement did"
wine_end=$(ticks "${pids[@]}") program_end=$(ticks "$last_pid") server_end=$(ticks "$xvfb_pid")
awk -v w=$((wine_end - wine_start)) -v p=$((program_end - program_start)) -v s=$((server_end - server_start)) \
    -v n="${#pids[@]}" -v hz="$(getconf CLK_TCK)" -v seconds="$seconds" \
    'BEGIN { printf "wine: core_share=%.3f (%d processes; the program alone %.3f) xvfb_share=%.3f\n",
             w / hz / seconds, n, p / hz / seconds, s / hz / seconds }'
end_wine
trap - EXIT

printf 'linux: '
bench/program_cpu.sh "$width" "$height" "$seconds" "$linux_program" /s
