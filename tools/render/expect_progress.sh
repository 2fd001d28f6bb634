#!/usr/bin/env bash
# expect_progress.sh PROGRAM WORK: on a terminal (a pseudo-terminal made by
# script(1)) the render shows its progress on standard error, rewritten in
# place and ended with a newline at the last frame; when standard error is a
# file, it stays empty.
set -euo pipefail
program=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
render=("$program" --frames 6 --every 3 --size 64x48 --out "$work/frames")

# Standard output goes to a file, so the terminal shows standard error only.
script -qec "$(printf '%q ' "${render[@]}") > $(printf '%q' "$work/stdout")" /dev/null > "$work/terminal"
shown=$(tr -d '\n' < "$work/terminal" | tr '\r' '\n')
grep -q $'^frame 1 of 6\\(, .* left\\)\\?\e\\[K$' <<< "$shown" || fail "no line for the first frame: $shown"
grep -q $'^frame 6 of 6, [0-9.]* frames/s, 0:00 left\e\\[K$' <<< "$shown" || fail "no final line: $shown"
[[ $(tail -c 4 "$work/terminal" | od -An -c | tr -d ' ') == '[K\r\n' ]] || fail "the line is not ended"
[[ ! -s $work/stdout ]] || fail "progress on standard output: $(cat "$work/stdout")"

"${render[@]}" > "$work/stdout" 2> "$work/stderr" || fail "exit code $?"
[[ ! -s $work/stderr ]] || fail "progress without a terminal: $(cat -A "$work/stderr")"
rm -rf "$work"
