#!/usr/bin/env bash
# windows_e2e.sh CASE: the real lumivortex.scr under Wine, in an Xvfb of
# its own (run by with_xvfb.sh, 1280 x 720; the two-monitor cases start their
# own). Needs WINE_RUN (the Wine launcher), SCR, HELPER (window_helper.exe)
# and X11PROBE. The cases share one Wine prefix and run one at a time; each
# ends the prefix's Wine processes when it ends.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=../e2e/e2e_common.sh
source "$here/../e2e/e2e_common.sh"

end_wine() {
    if ((settings_stored)); then forget_settings; fi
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

# start_screen_saver [ARGS...]: "lumivortex.scr ARGS" (by default /s) runs,
# full screen, lively, without a cursor, and its picture changes.
start_screen_saver() {
    (($#)) || set -- /s
    start saver "$SCR" "$@"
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

# Two Xinerama heads at the same place, the primary one (640 x 480) the
# smaller: mirrored, the frame takes the larger head's size, and that head's
# own window, above the primary one's, shows all of it; its part beyond the
# primary head, black in the primary mode, changes as the animation does.
mirror_shows_the_frame_on_the_larger_monitor() {
    # shellcheck source=../e2e/xvfb.sh
    source "$here/../e2e/xvfb.sh"
    start_xvfb "$work" +xinerama -extension RANDR -screen 0 640x480x24 -screen 1 800x600x24
    started+=("$xvfb_pid")
    start saver "$SCR" --monitors mirror /s
    saver=$last_pid
    two_windows() { [[ $(shown_saver_windows | sort) == $'640x480+0+0\n800x600+0+0' ]]; }
    wait_for 60 two_windows || fail "the screen saver shows: $(shown_saver_windows)"
    "$X11PROBE" shot "$work/before.png" 650 20 140 560 1 || fail "screenshot"
    beyond_primary_moves() {
        "$X11PROBE" shot "$work/now.png" 650 20 140 560 1 || fail "screenshot"
        ! cmp -s "$work/now.png" "$work/before.png"
    }
    wait_for 30 beyond_primary_moves || fail "the larger head's part beyond the primary one stands still"
    expect_exit "$saver" 30 xdotool key Escape
}

expect_help_box() {
    start saver "$SCR" "$@"
    wait_for 60 window_found "    Lumivortex" || fail "no help box"
    expect_exit "$last_pid" 30 press_return_in "    Lumivortex"
    grep -q "Exit - key Esc" "$work/saver.err" || fail "help text not on standard error"
}

# The settings per user, in the registry of the cases' one Wine prefix: a
# case that stores some removes them again when it ends, so that the other
# cases run on the defaults.
settings_key='HKCU\Software\Lumivortex'
settings_stored=0
# The stored values as "name=value" in one line, sorted by name.
stored_settings() {
    "$WINE_RUN" reg query "$settings_key" 2>/dev/null | tr -d '\r' | awk 'NF == 3 { print $1 "=" $3 }' | sort |
        paste -sd ' '
}
forget_settings() {
    "$WINE_RUN" reg delete "$settings_key" /f >/dev/null 2>&1 || true
    settings_stored=1
}

# The dialogue's X window exists before the dialogue fills its lists and
# shows itself: it counts once it is mapped.
dialog_shown() {
    local id
    id=$(window_line "Lumivortex settings" | awk '{ print $1 }')
    [[ -n $id ]] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'
}
type_in_dialog() {
    xdotool windowfocus "$(window_line "Lumivortex settings" | awk '{ print $1 }')"
    xdotool key "$@"
}

# Another switch than "/c" shows the help box. Esc stores nothing; OK
# stores every list's choice; opened again (from a window, which owns it)
# the dialogue shows them, and its close box stores nothing although every
# list was changed.
settings_dialog_stores_the_choices_on_ok_only() {
    expect_help_box /x
    forget_settings
    start settings "$SCR" /c:1234  # no window: no owner
    wait_for 60 dialog_shown || fail "no settings dialogue"
    type_in_dialog Down Escape
    expect_exit "$last_pid" 30
    [[ -z $(stored_settings) ]] || fail "Esc stored $(stored_settings)"
    start settings "$SCR" /c
    wait_for 60 dialog_shown || fail "no settings dialogue"
    # The first list has the focus: monitors one on, fps two on, resolution
    # the last, on-battery one on.
    type_in_dialog Down Tab Down Down Tab End Tab Down Return
    expect_exit "$last_pid" 30
    local chosen='fps=10 monitors=mirror on-battery=save resolution=full'
    [[ $(stored_settings) == "$chosen" ]] || fail "OK stored $(stored_settings)"
    start helper "$HELPER" settings "$(windows_path "$SCR")"
    expect_exit "$last_pid" 90
    [[ $(tr -d '\r' <"$work/helper.out") == 'mirror 10 full save' ]] ||
        fail "the dialogue showed $(cat "$work/helper.out")"
    [[ $(stored_settings) == "$chosen" ]] || fail "the close box stored $(stored_settings)"
}

# Two looks at the centre 0.6 s apart see the same picture: drawing one
# frame a second, the picture holds still most of the time; at 30 never.
holds_still() {
    local region=($((width / 2 - 100)) $((height / 2 - 100)) 200 200 1)
    "$X11PROBE" shot "$work/still-1.png" "${region[@]}" || fail "screenshot"
    sleep 0.6
    "$X11PROBE" shot "$work/still-2.png" "${region[@]}" || fail "screenshot"
    cmp -s "$work/still-1.png" "$work/still-2.png"
}

# Drawn at half resolution: a lively centre without a colour change inside
# any 2 x 2 block (the region starts at even coordinates, as the frame does).
half_resolution() {
    "$X11PROBE" shot "$work/blocks.png" $((width / 2 - 100)) $((height / 2 - 100)) 200 200 1 || fail "screenshot"
    read -r max distinct _ < <(python3 "$here/../e2e/region_stats.py" "$work/blocks.png")
    local in_block
    in_block=$(python3 "$here/../e2e/region_stats.py" --in-block "$work/blocks.png")
    why="max $max, $distinct colours, $in_block % of the changes inside blocks"
    ((max >= 150 && distinct >= 100 && in_block == 0))
}

# The stored settings reach the screen saver through the one parser, the
# command line's after them: the stored half resolution shows as 2 x 2
# blocks, "--fps 1" (before the switch) wins over the stored 30, and a bad
# value and one that is not text are each reported and keep the default.
stored_settings_reach_the_screen_saver() {
    forget_settings
    printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Lumivortex]' '"monitors"="sideways"' '"fps"="30"' \
        '"resolution"="half"' '"on-battery"=dword:00000002' >"$work/settings.reg"
    "$WINE_RUN" regedit /S "$(windows_path "$work/settings.reg")" || fail "cannot store the settings"
    start_screen_saver --fps 1 /s
    wait_for 30 half_resolution || fail "not drawn at half resolution: $why"
    wait_for 30 holds_still || fail "the picture never held still for 0.6 s"
    grep -q "ignoring --monitors 'sideways'" "$work/saver.err" || fail "the bad value was not reported"
    grep -q "ignoring the stored on-battery (not text)" "$work/saver.err" ||
        fail "the value of another type was not reported"
    expect_exit "$saver" 30 xdotool key Escape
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
