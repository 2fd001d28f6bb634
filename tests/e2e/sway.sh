# A headless sway of one test case (sourced, after e2e_common.sh and
# test_user.sh): start_sway writes the configuration, starts the compositor
# (as the unprivileged user when the tests run as root: sway refuses root)
# with a runtime directory of its own, waits until it answers and exports
# what its clients need. start_nested_sway adds a second sway, a client of
# the first whose outputs are windows there, for what the headless one
# cannot do: take an output away. Screenshots come from grim as binary PPM
# and are judged by the same region_stats as the X screens; wlprobe.py adds
# the plain window and the pointer that the cases need.
#
# The outputs, side by side, small to keep rendering and screenshots light,
# and of different sizes so that a frame sized for the wrong one shows:
#   HEADLESS-1  960 x 540 at (0, 0)
#   HEADLESS-2  640 x 360 at (960, 0)
#   HEADLESS-3  640 x 360 at (1600, 0), once create_output made it
# Nothing of sway's own is drawn: no bar, no wallpaper (the empty desktop is
# sway's grey 3f3f3f, so a black cover shows), no borders or title bars.
# The nested sway's outputs WL-1 and WL-2 are the windows "wlroots - WL-1"
# and "wlroots - WL-2", tiled side by side on HEADLESS-1.

sway_outputs=("HEADLESS-1 960 540 0" "HEADLESS-2 640 360 960" "HEADLESS-3 640 360 1600")

# start_sway [OUTPUTS]: a fresh compositor with the first OUTPUTS (2) of
# sway_outputs (a caller that needs others, a benchmark at full size say,
# sets sway_outputs after sourcing this file); sets sway_pid, exports
# XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK, unsets DISPLAY. Its log is
# sway.err.
start_sway() {
    prepare_test_user
    local outputs=${1:-2} lines=() output name width height x
    for output in "${sway_outputs[@]}"; do
        read -r name width height x <<<"$output"
        lines+=("output $name mode ${width}x$height position $x 0")
    done
    write_sway_config "$work/sway.conf" "${lines[@]}"
    unset DISPLAY
    export XDG_RUNTIME_DIR=$work/runtime-$RANDOM
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    (($(id -u) != 0)) || chown "$test_user:" "$XDG_RUNTIME_DIR"
    test_user_vars=(XDG_RUNTIME_DIR)
    launch_sway sway "$work/sway.conf" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="$outputs"
    sway_pid=$launched_pid
    export WAYLAND_DISPLAY=$launched_display SWAYSOCK=$launched_swaysock
    test_user_vars=(XDG_RUNTIME_DIR WAYLAND_DISPLAY SWAYSOCK)
}

# start_nested_sway: a second compositor inside the first, with the outputs
# WL-1 and WL-2; sets nested_display and nested_swaysock (WAYLAND_DISPLAY
# and SWAYSOCK stay the outer sway's, which the screenshots and the window
# commands need). Closing an output's window destroys that output. Its log
# is nested.err.
start_nested_sway() {
    write_sway_config "$work/nested.conf"
    launch_sway nested "$work/nested.conf" WLR_BACKENDS=wayland WLR_WL_OUTPUTS=2
    nested_display=$launched_display
    nested_swaysock=$launched_swaysock
    wait_for 10 window_area "wlroots - WL-1" >/dev/null || fail "no window of the nested WL-1"
    wait_for 10 window_area "wlroots - WL-2" >/dev/null || fail "no window of the nested WL-2"
}

# write_sway_config FILE [LINE...]: what every sway of the tests has, then
# the LINEs.
write_sway_config() {
    local file=$1
    shift
    printf '%s\n' "xwayland disable" "default_border none" "default_floating_border none" "$@" >"$file"
    chmod 644 "$file"
}

# launch_sway NAME CONFIG VAR=VALUE...: sway with CONFIG and the backend
# that the variables choose, in XDG_RUNTIME_DIR, as the unprivileged user
# as root; waits until it answers and sets launched_pid, launched_display
# and launched_swaysock.
launch_sway() {
    local name=$1 config=$2
    shift 2
    local earlier=("$XDG_RUNTIME_DIR"/wayland-[0-9])
    # Without -u, sway would open its IPC socket at an inherited SWAYSOCK
    # whose socket is gone (an earlier sway's of the case), not in its own
    # runtime directory.
    test_user_command env -u SWAYSOCK WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "$@" sway --config "$config"
    start "$name" "${user_command[@]}"
    launched_pid=$(test_user_pid "$last_pid") || fail "$name did not start"
    wait_for 30 sway_answers "$launched_pid" "${earlier[@]}" || fail "$name does not answer"
}

# sway_answers PID EARLIER...: the sway PID has its IPC socket (named
# after its PID) and a Wayland socket that is none of the EARLIER ones, and
# lists its outputs; sets launched_display and launched_swaysock.
sway_answers() {
    local pid=$1 socket
    shift
    kill -0 "$pid" 2>/dev/null || fail "sway $pid ended at start"
    launched_display="" launched_swaysock=""
    for socket in "$XDG_RUNTIME_DIR"/wayland-[0-9]; do
        [[ -S $socket && " $* " != *" $socket "* ]] && launched_display=${socket##*/}
    done
    for socket in "$XDG_RUNTIME_DIR"/sway-ipc.*."$pid".sock; do
        [[ -S $socket ]] && launched_swaysock=$socket
    done
    [[ -n $launched_display && -n $launched_swaysock ]] && SWAYSOCK=$launched_swaysock swaymsg -t get_outputs >/dev/null 2>&1
}

# window_area TITLE: prints "X Y W H" of the window in layout coordinates,
# once the compositor shows it.
window_area() {
    swaymsg -t get_tree | python3 -c '
import json, sys

def find(node):
    if node["type"] in ("con", "floating_con") and node.get("name") == sys.argv[1]:
        return node["rect"]
    for child in node["nodes"] + node["floating_nodes"]:
        found = find(child)
        if found:
            return found

rect = find(json.load(sys.stdin))
if rect is None:
    sys.exit(1)
print(rect["x"], rect["y"], rect["width"], rect["height"])' "$1"
}

# --- screenshots ------------------------------------------------------------------

# screenshot FILE [X Y W H]: the whole desktop, or a region of it in layout
# coordinates; PPM, unless FILE ends in .png (the failure report).
screenshot() {
    local format=ppm
    [[ $1 == *.png ]] && format=png
    if (($# == 1)); then
        grim -t "$format" "$1"
    else
        grim -t "$format" -g "$2,$3 ${4}x$5" "$1"
    fi
}

# output_area NAME: prints "X Y W H" of the output in layout coordinates.
output_area() { layout_area "$1" "${sway_outputs[@]}"; }

# place_area PLACE: prints "X Y W H" of PLACE, an output or the title of a
# window, in layout coordinates.
place_area() { output_area "$1" || window_area "$1"; }

# place_stats PLACE: region_stats of the whole of PLACE.
place_stats() {
    local area
    area=$(place_area "$1") || return 1
    # shellcheck disable=SC2086
    region_stats $area
}

# black PLACE: the whole of PLACE is black: covered by the program.
black() {
    local stats
    stats=$(place_stats "$1") || { why="$1 not shown"; return 1; }
    read -r _ distinct mode <<<"$stats"
    [[ $distinct == 1 && $mode == 000000 ]] || { why="$1 not black ($distinct colours, mostly $mode)"; return 1; }
}

# animated PLACE: the middle of PLACE is lively.
animated() {
    local area x y width height
    area=$(place_area "$1") || { why="$1 not shown"; return 1; }
    read -r x y width height <<<"$area"
    lively $((x + width / 4)) $((y + height / 4)) $((width / 2)) $((height / 2)) || { why="$1: $why"; return 1; }
}

# in_block_share NAME: prints the share of colour changes inside 2 x 2
# blocks in a screenshot of the output at its pixel size.
in_block_share() {
    grim -t ppm -o "$1" "$work/output.ppm" || fail "screenshot of $1"
    python3 "$e2e_dir/region_stats.py" --in-block "$work/output.ppm"
}

# --- window events -------------------------------------------------------------------

# watch_windows: records the compositor's window events from now on (in
# windows.out); sway answers a subscription to ticks with a first tick at
# once, which shows that the recording has begun.
watch_windows() {
    start windows swaymsg -m -t subscribe '["window", "tick"]'
    wait_for 10 grep -q '"first": true' "$work/windows.out" || fail "no window events from sway"
}

# window_shown_since_watch: a window was shown since watch_windows. A tick
# sent now arrives after every earlier event, so once it is recorded, so
# are they.
window_shown_since_watch() {
    swaymsg -t send_tick seen >/dev/null
    wait_for 10 grep -q '"payload": "seen"' "$work/windows.out" || fail "sway's window events stopped"
    grep -q '"change": "new"' "$work/windows.out"
}

# --- input -------------------------------------------------------------------------

# press KEY: a virtual keyboard types KEY. The keyboard exists only while
# wtype runs, so clients first see the seat gain one; the 300 ms before the
# key give them time to bind it and get the focus (without it the press is
# lost and only the release arrives).
press() { wtype -s 300 -k "$1"; }

# add_pointer X Y: a virtual pointer (the headless seat has none, and
# without one "seat cursor move" reaches no client) at (X, Y) of the layout;
# it stays until the case ends.
add_pointer() {
    start pointer python3 "$e2e_dir/wlprobe.py" pointer
    wait_for 10 grep -q added "$work/pointer.out" || fail "no virtual pointer"
    swaymsg seat - cursor set "$1" "$2" >/dev/null
}

# move_pointer: a small motion of the pointer.
move_pointer() { swaymsg seat - cursor move 10 10 >/dev/null; }

# open_window RRGGBB: a plain window of that colour on the focused output
# (HEADLESS-1 unless moved); sets window_pid.
open_window() {
    start window python3 "$e2e_dir/wlprobe.py" window "$1"
    window_pid=$last_pid
    wait_for 10 grep -q shown "$work/window.out" || fail "the window was not shown"
}
