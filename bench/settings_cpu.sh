#!/usr/bin/env bash
# settings_cpu.sh [--wayland] [ROUNDS [SECONDS]]: what the frame-rate,
# resolution and battery settings save. Runs program_cpu.sh (the real
# program, paced, 1920 x 1080, on Xvfb or with --wayland on a headless sway)
# for each setting below, ROUNDS times in turn (default 3, SECONDS each,
# default 20), and prints each setting's median share of a core for the
# program and for the display server. "--on-battery save" runs on a fake
# discharging battery (LUMIVORTEX_POWER_SUPPLY).
set -euo pipefail
cd "$(dirname "$0")/.."

server_option=()
if [[ ${1:-} == --wayland ]]; then
    server_option=(--wayland)
    shift
fi
rounds=${1:-3} seconds=${2:-20}
program=build/release/src/lumivortex

battery=$(mktemp -d)
trap 'rm -rf "$battery"' EXIT
mkdir -p "$battery/AC" "$battery/BAT0"
echo Mains >"$battery/AC/type"
echo 0 >"$battery/AC/online"
echo Battery >"$battery/BAT0/type"
echo Discharging >"$battery/BAT0/status"
chmod -R a+rX "$battery"

settings=("--fps 30" "--fps 15" "--fps 10" "--resolution half" "--on-battery save")
declare -A programShares serverShares
for ((round = 1; round <= rounds; ++round)); do
    for setting in "${settings[@]}"; do
        # shellcheck disable=SC2086  # the setting is two words
        line=$(bench/program_cpu.sh "${server_option[@]}" 1920 1080 "$seconds" \
            env LUMIVORTEX_POWER_SUPPLY="$battery" "$program" $setting)
        read -r program_share server_share < <(sed -E 's/core_share=([0-9.]+) [a-z]+_share=([0-9.]+).*/\1 \2/' <<<"$line")
        programShares[$setting]+="$program_share "
        serverShares[$setting]+="$server_share "
        echo "round $round, $setting: $line" >&2
    done
done

median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf '%-20s %8s %8s\n' setting program server
for setting in "${settings[@]}"; do
    printf '%-20s %8s %8s\n' "$setting" "$(median "${programShares[$setting]}")" "$(median "${serverShares[$setting]}")"
done
