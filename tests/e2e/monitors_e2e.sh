#!/usr/bin/env bash
# monitors_e2e.sh: --monitors primary, mirror and span on two monitors, one
# after the other on one X server of its own: a 1920 x 1080 primary monitor
# and a 1280 x 720 one to its right (RandR monitors) on a 3840 x 1080
# screen. Every picture is judged from one reading of the screen at a time
# (x11probe alike), so both monitors show the same moment, unless a frame
# came between the puts into their windows: each look is retried. Needs
# LUMIVORTEX and X11PROBE.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"

two_monitors="1280x720+1920+0 1920x1080+0+0 "
same=0 shifted=0  # the last alike, for the failure messages

# alike X Y W H X2 Y2 W2 H2 SHIFT: sets same and shifted (x11probe alike),
# in hundredths.
alike() {
    local a b
    read -r a b < <("$X11PROBE" alike "$@") || fail "cannot compare"
    same=${a/./} shifted=${b/./}
    same=$((10#$same)) shifted=$((10#$shifted))
}

# start_mode MODE X: the animation in that mode, lively on the primary
# monitor around the frame's middle, at column X.
start_mode() {
    start "$1" "$LUMIVORTEX" --monitors "$1"
    pid=$last_pid
    wait_for 30 placed "$two_monitors" || fail "$1: windows at $geometry"
    wait_for 30 lively $(($2 - 200)) 340 400 400 || fail "$1: primary monitor: $why"
}

# Primary: the animation on the primary monitor, black beside it.
primary_mode() {
    start_mode primary 960
    covers_black 1920,0 2560,360 3199,0 3199,719 1920,719
    expect_exit "$pid" 5 xdotool key Escape
}

# The 1280 x 720 monitor shows the frame as the 1920 x 1080 one does, scaled
# down by the server: compared with the large one averaged down, it differs
# far less than from that moved 8 pixels aside.
mirrored() {
    alike 0 0 1920 1080 1920 0 1280 720 8
    ((same * 3 < shifted))
}

# second_monitor_moves: two screenshots of the second monitor's middle differ.
second_monitor_moves() {
    screenshot "$work/before.png" 2360 210 400 300 || fail "screenshot"
    screenshot "$work/after.png" 2360 210 400 300 || fail "screenshot"
    ! cmp -s "$work/before.png" "$work/after.png"
}

# Mirror; then a window over the primary monitor hides one of the two
# windows that show the animation, which goes on on the other.
mirror_mode() {
    start_mode mirror 960
    wait_for 10 mirrored || fail "mirror: second monitor unlike the first (difference $same, aside $shifted)"
    start cover "$X11PROBE" window 1920 1080 0 0
    local cover=$last_pid
    "$X11PROBE" expect 5000 960,540=ffffff 1919,1079=ffffff >"$work/expect.out" || fail "no cover on the primary monitor"
    wait_for 10 second_monitor_moves || fail "mirror: the animation stopped with one monitor covered"
    stop_children "$cover"
    expect_exit "$pid" 5 xdotool key Escape
}

# Span over two 1920 x 1080 monitors: the columns either side of the seam
# (the middle of the frame, where the vortex turns) are far more alike than
# the seam's right column and the frame's left edge; the frame's two edges
# are alike (the right monitor's last columns are drawn: the frame took the
# layout's new width).
seam_continues() {
    local edges cross
    alike 0 0 1 1080 1920 0 1 1080 0
    cross=$same
    alike 0 0 1 1080 3839 0 1 1080 0
    edges=$same
    alike 1919 0 1 1080 1920 0 1 1080 0
    ((same * 3 < cross && edges * 3 < cross)) || { why="seam $same, edges $edges, edge to seam $cross"; return 1; }
}

# Span follows the monitors: the right one goes (one window is left, with
# the whole frame) and comes back as large as the primary.
span_mode() {
    start_mode span 1600
    xrandr --delmonitor right
    screen_mode 1920 1080
    wait_for 30 placed "1920x1080+0+0 " || fail "span: the right monitor's window stayed: windows at $geometry"
    wait_for 30 lively 760 340 400 400 || fail "span: one monitor: $why"
    xrandr --setmonitor right 1920/508x1080/286+1920+0 none
    screen_mode 3840 1080
    wait_for 30 placed "1920x1080+0+0 1920x1080+1920+0 " || fail "span: no window on the new monitor: $geometry"
    wait_for 30 seam_continues || fail "span: the monitors do not show one frame: $why"
    expect_exit "$pid" 5 xdotool key Escape
}

two_monitors_show_each_mode() {
    start_two_monitor_server 3840x1080 1920/508x1080/286 1280/338x720/190
    primary_mode
    mirror_mode
    span_mode
}

"$@"
