#!/usr/bin/env bash
# program_cpu_pair.sh PROGRAM_A PROGRAM_B [WIDTH HEIGHT SECONDS ROUNDS]: two
# builds of the program (each run as PROGRAM /s) measured by program_cpu.sh
# in turn, A B A B ..., then the median of each figure per build. On a
# shared machine one run can differ from the next by a fifth, and the
# machine's speed drifts over minutes: only figures taken in turn show what
# a change did. Defaults: 1920 1080 10 3.
set -euo pipefail
cd "$(dirname "$0")/.."

(($# >= 2)) || { echo "usage: $0 PROGRAM_A PROGRAM_B [WIDTH HEIGHT SECONDS ROUNDS]" >&2; exit 2; }
width=${3:-1920} height=${4:-1080} seconds=${5:-10} rounds=${6:-3}
declare -A programs=([A]="$1" [B]="$2") figures=()

# median: the middle of the numbers on standard input (the lower one of two).
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for ((round = 1; round <= rounds; ++round)); do
    for name in A B; do
        line=$(bench/program_cpu.sh "$width" "$height" "$seconds" "${programs[$name]}" /s | tail -1)
        echo "round $round $name: $line"
        read -r program server peak < <(sed -E 's/[a-z_A-Z]+=//g' <<<"$line")
        figures[$name]+="$program $server $(awk -v p="$program" -v s="$server" 'BEGIN { printf "%.3f", p + s }') $peak"$'\n'
    done
done
# figure NAME K: the median of column K of build NAME's rounds.
figure() { awk -v k="$2" 'NF { print $k }' <<<"${figures[$1]}" | median; }

for name in A B; do
    echo "$name median: program $(figure $name 1), server $(figure $name 2), total $(figure $name 3)," \
         "peak $(figure $name 4) MB (${programs[$name]})"
done
