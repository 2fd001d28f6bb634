#!/usr/bin/env bash
# windows_e2e.sh CASE: the real lumivortex.scr under Wine, in an Xvfb of
# its own (run by with_xvfb.sh, 1280 x 720; the two-monitor case starts its
# own). Needs WINE_RUN (the Wine launcher), SCR, HELPER (window_helper.exe)
# and X11PROBE. The cases share one Wine prefix and run one at a time; each
# ends the prefix's Wine processes when it ends.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../e2e/e2e_common.sh
source "$here/../e2e/e2e_common.sh"

end_wine() {
    cleanup
    "$WINE_RUN" --end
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
# centre_lively [X Y W H]: a bright region with many colours (by default
# the centre of the screen).
centre_lively() {
    local region=("$@")
    ((${#region[@]})) || region=($((width / 2 - 300)) $((height / 2 - 300)) 600 600)
    kill -0 "$saver" 2>/dev/null || fail "the screen saver ended by itself"
    read -r max distinct _ < <(region_stats "${region[@]}")
    ((max >= 150)) || { why="centre not bright (max $max)"; return 1; }
    ((distinct >= 200)) || { why="too few colours in the centre ($distinct)"; return 1; }
}

# A lively centre and the legend of the first seconds at the bottom left (its
# grey added to the dark background: about 20 % of its pixels stand out).
lively() {
    centre_lively || return 1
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

# The process is ended at once while its other threads allocate (the host
# ends so a worker that reached no checkpoint in time), with its code, every
# time: ExitProcess's detach work could spin for good under Wine on a heap
# lock a stopped thread held.
process_ends_at_once_while_threads_allocate() {
    local round code
    for round in 1 2 3 4 5 6; do
        start ender "$HELPER" end-while-allocating
        wait_for 30 ended "$last_pid" || fail "round $round: still running after 30 s"
        code=0
        wait "$last_pid" || code=$?
        ((code == 5)) || fail "round $round: exit code $code, not 5"
    done
}

close_request_ends_the_screen_saver() {
    start_screen_saver
    start helper "$HELPER" close
    expect_exit "$last_pid" 60
    expect_exit "$saver" 30
}

# The screen saver's share of one core (per mille) over the span since the
# last look, once that span is 2 s or more; a look that ends a span starts
# the next one. Sets share; returns 1 while the span is too short to tell.
cpu_from_ms=0 cpu_from_ticks=0 share=0 running=0
cpu_span_ended() {
    local now ticks
    now=$(now_ms)
    ticks=$(process_cpu_ticks "$saver") || fail "the screen saver ended by itself"
    ((now - cpu_from_ms >= 2000)) || return 1
    share=$(((ticks - cpu_from_ticks) * 1000000 / $(getconf CLK_TCK) / (now - cpu_from_ms)))
    cpu_from_ms=$now cpu_from_ticks=$ticks
}
# Drawing takes 2 % of a core or more, however loaded the machine; a
# screen saver that draws nothing takes less than a quarter of what it
# took running (checking 4 times a second whether it is seen again).
busy() { cpu_span_ended && ((share >= 20)) && running=$share; }
idle() { cpu_span_ended && ((share * 4 < running)); }

helper_does() {
    start helper "$HELPER" "$@"
    expect_exit "$last_pid" 60
}

# Minimised, the screen saver draws nothing (its presents wait); restored,
# the animation goes on; a close request ends it while it waits.
screen_saver_draws_nothing_while_minimised() {
    start_screen_saver
    cpu_from_ms=$(now_ms) cpu_from_ticks=$(process_cpu_ticks "$saver")
    wait_for 30 busy || fail "the running screen saver used only $share per mille of a core"
    helper_does minimise
    wait_for 30 idle || fail "minimised, the screen saver still uses $share per mille of a core ($running running)"
    helper_does restore
    wait_for 30 centre_lively || fail "after the restore: $why"
    "$X11PROBE" shot "$work/before.png" $((width / 2 - 300)) $((height / 2 - 300)) 600 600 1 || fail "screenshot"
    wait_for 30 moving || fail "the picture does not change after the restore"
    helper_does minimise
    wait_for 30 idle || fail "minimised again, the screen saver still uses $share per mille of a core"
    helper_does close
    expect_exit "$saver" 30
}

# The screen saver's X windows that are mapped and more than a point, one
# geometry a line.
shown_saver_windows() {
    local id
    for id in $(xwininfo -root -tree | awk '/"lumivortex.scr"/ && !/ 1x1\+/ { print $1 }'); do
        xwininfo -id "$id" | grep -q 'Map State: IsViewable' && xwininfo -id "$id" | awk '/-geometry/ { print $2 }'
    done
    return 0
}

# Two Xinerama heads at the same place, as mirrored monitors are: Wine
# reports two monitors, and the animation fills the primary one (800 x 600)
# with no cover window over any of it, the second head's part included.
two_mirrored_monitors_show_the_animation() {
    # shellcheck source=../e2e/xvfb.sh
    source "$here/../e2e/xvfb.sh"
    start_xvfb "$work" +xinerama -extension RANDR -screen 0 800x600x24 -screen 1 640x480x24
    started+=("$xvfb_pid")
    width=800 height=600
    helper_does monitors
    local monitors
    monitors=$(tr -d '\r' <"$work/helper.out" | sort)
    [[ $monitors == $'0 0 640 480\n0 0 800 600' ]] || fail "Wine reports other monitors: $monitors"
    start saver "$SCR" /s
    saver=$last_pid
    wait_for 60 covers_screen || fail "no window on the primary monitor: $(window_line Lumivortex)"
    wait_for 30 centre_lively 100 60 440 400 || fail "the second monitor's part: $why"
    [[ $(shown_saver_windows) == 800x600+0+0 ]] || fail "the screen saver shows: $(shown_saver_windows)"
    expect_exit "$saver" 30 xdotool key Escape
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
