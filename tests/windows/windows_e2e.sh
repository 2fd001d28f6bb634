#!/usr/bin/env bash
# windows_e2e.sh CASE: the real lumivortex.scr under Wine, in an Xvfb of
# its own (run by with_xvfb.sh, 1280 x 720). Needs WINE_RUN (the Wine
# launcher), SCR, HELPER (window_helper.exe) and X11PROBE. The cases share
# one Wine prefix and run one at a time; each ends the prefix's Wine
# processes when it ends.
set -euo pipefail

# shellcheck source=../e2e/e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/e2e_common.sh"

end_wine() {
    cleanup
    WINEPREFIX=$("$WINE_RUN" --prefix) wineserver -k 2>/dev/null || true
}
trap end_wine EXIT

width=1280 height=720

# start NAME PROGRAM ARGS...: a Windows program in the background, output
# in NAME.out/.err; its pid (of Wine's loader, whose exit code is the
# program's) in last_pid.
start() {
    local name=$1
    shift
    "$WINE_RUN" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    last_pid=$!
    started+=("$last_pid")
}

# The path under which Wine's programs see a file (drive Z: is /).
windows_path() { echo "Z:${1//\//\\}"; }

# window_line TITLE: xwininfo's line of the top-level window titled exactly TITLE.
window_line() { xwininfo -root -tree | awk -v title="\"$1\":" 'index($0, title) { print; exit }'; }
window_found() { [[ -n $(window_line "$1") ]]; }
window_gone() { [[ -z $(window_line "$1") ]]; }

press_return_in() {
    local window
    window=$(window_line "$1" | awk '{ print $1 }')
    [[ -n $window ]] && xdotool windowfocus "$window" 2>/dev/null
    xdotool key Return
}

# The screen saver's window covers the whole screen.
covers_screen() { window_line Lumivortex | grep -q " ${width}x${height}+0+0 "; }

max=0 distinct=0 why=""
# A bright centre with many colours, the legend at the bottom left (its grey
# added to the dark background: about 20 % of its pixels stand out).
lively() {
    kill -0 "$saver" 2>/dev/null || fail "the screen saver ended by itself"
    read -r max distinct _ < <(region_stats $((width / 2 - 300)) $((height / 2 - 300)) 600 600)
    ((max >= 150)) || { why="centre not bright (max $max)"; return 1; }
    ((distinct >= 200)) || { why="too few colours in the centre ($distinct)"; return 1; }
    local changed
    read -r max _ _ _ changed < <(region_stats 0 $((height - 21)) 400 13 24 155)
    ((max >= 0x7e && changed >= 15)) || { why="no legend (max $max, $changed % lit)"; return 1; }
}

# The centre differs from the picture taken before.
moving() {
    "$X11PROBE" shot "$work/now.png" $((width / 2 - 300)) $((height / 2 - 300)) 600 600 1 || fail "screenshot"
    ! cmp -s "$work/now.png" "$work/before.png"
}

cursor_hidden() { [[ $("$X11PROBE" cursor) == hidden ]]; }

start_screen_saver() {
    start saver "$SCR" /s
    saver=$last_pid
    wait_for 60 covers_screen || fail "no full-screen window: $(window_line Lumivortex)"
    wait_for 30 lively || fail "$why"
    wait_for 30 cursor_hidden || fail "cursor visible"
    "$X11PROBE" shot "$work/before.png" $((width / 2 - 300)) $((height / 2 - 300)) 600 600 1 || fail "screenshot"
    wait_for 30 moving || fail "the picture does not change"
}

# The window is gone within a second of the Esc release (the key is typed
# again while it stays: a release between a frame's key test and its
# clearing of the input flags is dropped by design).
screen_saver_covers_the_screen_and_escape_ends_it() {
    start_screen_saver
    local released
    released=$(now_ms)
    xdotool key Escape
    wait_for 10 window_gone Lumivortex || fail "window still there"
    local took=$(($(now_ms) - released))
    ((took <= 1000)) || fail "the window closed $took ms after the Esc release"
    expect_exit "$saver" 30
}

close_request_ends_the_screen_saver() {
    start_screen_saver
    start helper "$HELPER" close
    expect_exit "$last_pid" 60
    expect_exit "$saver" 30
}

expect_help_box() {
    start saver "$SCR" "$@"
    wait_for 60 window_found "    Lumivortex" || fail "no help box"
    expect_exit "$last_pid" 30 press_return_in "    Lumivortex"
    grep -q "Exit - key Esc" "$work/saver.err" || fail "help text not on standard error"
}
settings_request_shows_the_help_box() { expect_help_box /c; }
# 1234 is no window: the box has no owner.
settings_request_with_a_handle_shows_the_help_box() { expect_help_box /c:1234; }

settings_request_from_a_window_owns_the_help_box() {
    start helper "$HELPER" settings "$(windows_path "$SCR")"
    expect_exit "$last_pid" 90
}

preview_starts_and_ends_with_its_parent() {
    start helper "$HELPER" preview "$(windows_path "$SCR")"
    expect_exit "$last_pid" 90
}

preview_paints_the_icons() {
    start helper "$HELPER" preview-in-process
    expect_exit "$last_pid" 90
}

preview_with_zero_or_text_handle_exits_silently() {
    local handle
    for handle in 0 abc; do
        start saver "$SCR" /p "$handle"
        expect_exit "$last_pid" 60
        [[ ! -s $work/saver.out && ! -s $work/saver.err ]] || fail "output on a silent path (/p $handle)"
    done
}

"$1"
