#!/usr/bin/env bash
# wm_e2e.sh CASE [WM]: the animation under the X11 window managers people
# use, each case with an X server of its own: full screen over the panels
# on two monitors, the black cover on the second, a manager started after
# the program, and changes of the screen's mode and monitors. Needs
# LUMIVORTEX and X11PROBE.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"

# Results of the last look at the screen, for the failure messages.
panel=""

# --- the managers --------------------------------------------------------------

# i3 with its bar at the bottom of every monitor, in a colour of its own.
start_i3() {
    cat >"$work/i3.config" <<CONF
font -misc-fixed-medium-r-normal--13-120-75-75-C-70-iso10646-1
ipc-socket $work/i3.sock
bar {
    position bottom
    i3bar_command i3bar --socket $work/i3.sock
    colors {
        background #30c090
    }
}
CONF
    start wm i3 -c "$work/i3.config"
}

# fluxbox with its default toolbar, at the bottom of the primary monitor.
start_fluxbox() {
    mkdir -p "$work/home"
    HOME=$work/home start wm fluxbox
}

# IceWM with its taskbar at the bottom; it takes the list of monitors a
# full-screen window spans.
start_icewm() {
    mkdir -p "$work/home"
    HOME=$work/home start wm icewm
}

start_openbox() {
    mkdir -p "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home start wm openbox --sm-disable
}

# manager_running: the manager has announced itself on the root window.
manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# --- the screen ------------------------------------------------------------------

# panel_shown: the primary monitor's bottom rows are no longer the root's
# white; sets panel to their colour.
panel_shown() {
    read -r _ _ panel < <(region_stats 0 714 1280 6)
    [[ $panel != ffffff ]]
}

# legend_at_bottom_left HEIGHT: the key legend in its place on a frame of
# that height at the screen's top left.
legend_at_bottom_left() {
    read -r max _ _ background changed < <(region_stats 0 $(($1 - 21)) 400 13 24 155)
    ((max >= 0x7e && changed >= 15))
}

# second_monitor_black: a grid over the 1024 x 600 monitor at (1280, 0),
# its bottom rows (where a panel would be) included.
second_monitor_black() {
    local x y points=()
    for x in 1280 1536 1792 2048 2303; do
        for y in 0 200 400 585 599; do points+=("$x,$y"); done
    done
    covers_black "${points[@]}"
}

# The animation's window and the cover lie exactly on their monitors, the
# animation lively on the primary one and the cover black, no panel over
# either. With with_legend also the legend at the primary's bottom edge.
expect_two_monitors_covered() {
    wait_for 30 placed "1024x600+1280+0 1280x720+0+0 " || fail "windows at $geometry"
    if [[ ${1:-} == with_legend ]]; then
        wait_for 30 legend_at_bottom_left 720 || fail "no legend at the bottom left of the primary monitor"
    fi
    wait_for 30 lively 540 260 200 200 || fail "primary monitor: $why"
    second_monitor_black
    if [[ -n $panel ]]; then
        read -r _ _ mode < <(region_stats 0 694 1280 26)
        [[ $mode != "$panel" ]] || fail "the panel ($panel) over the animation's bottom rows"
    fi
}

# --- cases -------------------------------------------------------------------------

# The manager with its panel runs first; the animation covers it.
full_screen_on_two_monitors() {
    start_two_monitor_server
    "start_$1"
    wait_for 30 manager_running || fail "$1 did not start"
    wait_for 30 panel_shown || fail "$1 shows no panel"
    start saver "$LUMIVORTEX"
    local pid=$last_pid
    expect_two_monitors_covered with_legend
    expect_exit "$pid" 5 xdotool key Escape
}

# The manager starts while the animation runs (the legend may be gone by
# then): it shows the animation undecorated and full screen, and Esc
# reaches it without a click.
manager_started_later() {
    start_two_monitor_server
    start saver "$LUMIVORTEX"
    local pid=$last_pid
    wait_for 30 lively 540 260 200 200 || fail "primary monitor: $why"
    "start_$1"
    wait_for 30 manager_running || fail "$1 did not start"
    adopted() { xprop -id "$(xdotool search --name '^Lumivortex$' | head -1)" WM_STATE 2>/dev/null | grep -q Normal; }
    wait_for 30 adopted || fail "$1 did not take the window"
    expect_two_monitors_covered
    expect_exit "$pid" 5 xdotool key Escape
}

# The screen's mode changes from 1920 x 1080 to 1280 x 720 while the
# animation runs: the window and its frame follow.
mode_change_is_followed() {
    start_xvfb "$work" -screen 0 1920x1080x24 || fail "no X server"
    started+=("$xvfb_pid")
    [[ ${1:-none} == none ]] || { "start_$1"; wait_for 30 manager_running || fail "$1 did not start"; }
    start saver "$LUMIVORTEX"
    local pid=$last_pid
    wait_for 30 placed "1920x1080+0+0 " || fail "window at $geometry"
    # At once, while the legend (ten seconds) still shows.
    "$X11PROBE" bright 30000 0 0 1920 1080 150 || fail "nothing drawn before the change"
    xrandr --newmode 1280x720 74.48 1280 1336 1472 1664 720 721 724 746 -hsync +vsync
    xrandr --addmode screen 1280x720
    xrandr --output screen --mode 1280x720
    wait_for 30 placed "1280x720+0+0 " || fail "window at $geometry after the change"
    wait_for 30 legend_at_bottom_left 720 || fail "no legend at the new bottom left (frame not 1280 x 720?)"
    wait_for 30 lively 540 260 200 200 || fail "after the change: $why"
    expect_exit "$pid" 5 xdotool key Escape
}

# The second monitor moves, goes and comes back while the animation runs:
# its cover follows, goes and comes back, the animation stays.
covers_follow_the_monitors() {
    start_two_monitor_server
    start saver "$LUMIVORTEX"
    local pid=$last_pid
    wait_for 30 placed "1024x600+1280+0 1280x720+0+0 " || fail "windows at $geometry"
    xrandr --delmonitor right
    xrandr --setmonitor right 900/240x500/130+1280+100 none
    screen_mode 2180 720
    wait_for 30 placed "1280x720+0+0 900x500+1280+100 " || fail "the cover did not move: windows at $geometry"
    covers_black 1280,100 2179,100 1700,350 1280,599 2179,599
    xrandr --delmonitor right
    screen_mode 2304 720
    wait_for 30 placed "1280x720+0+0 " || fail "the cover stayed: windows at $geometry"
    xrandr --setmonitor right 800/210x500/130+1280+0 none
    screen_mode 2180 720
    wait_for 30 placed "1280x720+0+0 800x500+1280+0 " || fail "no new cover: windows at $geometry"
    covers_black 1280,0 2079,0 1700,250 1280,499 2079,499
    wait_for 30 lively 540 260 200 200 || fail "primary monitor: $why"
    expect_exit "$pid" 5 xdotool key Escape
}

"$@"
