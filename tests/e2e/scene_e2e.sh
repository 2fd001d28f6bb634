#!/usr/bin/env bash
# scene_e2e.sh CASE [COMPOSITOR]: the real animation under Xvfb (run by
# with_xvfb.sh, 1920 x 1080), for the covered-window cases also under a
# compositing manager (compositors.sh). Needs LUMIVORTEX and X11PROBE (paths
# of the programs), and for the comparison with the offscreen renderer
# LUMIVORTEX_RENDER (by default next to LUMIVORTEX in the build tree). Screen
# regions are judged by region_stats (e2e_common.sh), since the picture
# itself is random.
set -euo pipefail

# shellcheck source=e2e_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
# shellcheck source=compositors.sh
source "$(dirname "${BASH_SOURCE[0]}")/compositors.sh"

start_animation() {
    "$LUMIVORTEX" "$@" >"$work/lumivortex.out" 2>"$work/lumivortex.err" &
    pid=$!
    started+=("$pid")
}


# ended [KEY]: the program is no longer running. While it runs, KEY is typed
# again: a release that lands between the frame's key test and its clearing
# of the input flags is dropped by design.
ended() {
    kill -0 "$pid" 2>/dev/null || return 0
    [[ $# -eq 0 ]] || xdotool key "$1"
    return 1
}

# expect_exit SECONDS [KEY]: the program ends within SECONDS with exit code 0
# (typing KEY until it does).
expect_exit() {
    wait_for "$1" ended "${@:2}" || fail "still running after $1 s"
    local code=0
    wait "$pid" || code=$?
    [[ $code -eq 0 ]] || fail "exit code $code"
}

# Least share (percent) of the legend's 155 x 13 pixels that are not black.
legend_share=15  # the bitmap: about 20 %

window_id() {
    xwininfo -root -tree | awk 'index($0, "\"Lumivortex\":") { print $1; exit }'
}

has_window() { [[ -n $(window_id) ]]; }

# animation_window: the animation started and shown; sets window to its id.
animation_window() {
    start_animation
    expect_animation
    window=$(window_id)
    [[ -n $window ]] || fail "no Lumivortex window"
}

# Results of the last look at the screen, for the failure messages.
max=0 distinct=0 mode="" background="" changed=0 why=""

legend_shown() {
    read -r max _ _ background changed < <(region_stats 0 1059 400 13 24 155)
    ((max >= 0x7e && changed >= legend_share))
}

# The legend is no longer drawn: its area is background like the rows beside
# it (particles may pass, but do not fill it).
legend_gone() {
    read -r _ _ _ background changed < <(region_stats 0 1059 400 13 24 155)
    ((changed < legend_share / 2))
}

background_is() {
    read -r max distinct mode < <(region_stats 0 0 1920 120)
    [[ $mode == "$1" ]]
}

# A bright centre and many colours around it.
centre_lively() {
    kill -0 "$pid" 2>/dev/null || fail "the animation ended by itself"
    read -r max distinct mode < <(region_stats 660 240 600 600)
    ((max >= 150)) || { why="centre not bright (max $max)"; return 1; }
    ((distinct >= 200)) || { why="too few colours in the centre ($distinct)"; return 1; }
}

cursor_hidden() { [[ $("$X11PROBE" cursor) == hidden ]]; }

# The legend at the bottom left (its grey 0x7E added to the dark background),
# looked for first since it shows for the first ten seconds only; then a
# lively centre and the cursor hidden.
expect_animation() {
    wait_for 30 legend_shown ||
        fail "no legend at the bottom left (max $max, $changed % unlike the background $background)"
    wait_for 30 centre_lively || fail "$why"
    wait_for 30 cursor_hidden || fail "cursor visible"
}

# alive_for SECONDS: the program keeps running for SECONDS.
alive_for() {
    ! wait_for "$1" ended
}

animation_runs_and_escape_release_ends_it() {
    start_animation
    expect_animation
    xdotool keydown Escape
    alive_for 1 || fail "ended on the key press, before the release"
    xdotool keyup Escape
    expect_exit 5 Escape
}

# The first counted Enter release pins palette entry 0, whose background is
# 303030. A dropped release leaves the gliding colour, so Enter is typed
# again only when the pinned colour has not come for a while: a second
# counted release would move on to entry 1.
enter_pins_grey_background() {
    start_animation /s
    expect_animation
    local try
    for try in 1 2 3; do
        xdotool key Return
        wait_for 5 background_is 303030 && break
        ((try < 3)) || fail "background $mode after Enter, expected 303030"
    done
    expect_exit 5 Escape
}

# overlay_shape IMAGE X Y W H: the region's pixels as differences from its
# most common colour (the background), on one line: what an overlay added
# to a plain background, whatever its colour.
overlay_shape() {
    python3 - "$e2e_dir" "$@" <<'EOF'
import sys
from collections import Counter
sys.path.insert(0, sys.argv[1])
from region_stats import read_rows
path, x, y, w, h = sys.argv[2], *map(int, sys.argv[3:7])
rows = [row[x:x + w] for row in read_rows(path)[y:y + h]]
background = Counter(p for row in rows for p in row).most_common(1)[0][0]
print(' '.join('%d,%d,%d' % tuple(a - b for a, b in zip(p, background)) for row in rows for p in row))
EOF
}

# The legend (added to the background at 24, 1059) with a few pixels of
# background around it.
legend_area=(20 1055 163 21)

# render_legend: the legend's shape in frame 30 of the offscreen renderer,
# into rendered_legend.
render_legend() {
    local render=${LUMIVORTEX_RENDER:-$(dirname "$LUMIVORTEX")/../tools/render/lumivortex-render}
    "$render" --frames 30 --every 30 --size 1920x1080 --out "$work/rendered" 2>"$work/render.err" ||
        fail "the offscreen renderer failed"
    rendered_legend=$(overlay_shape "$work/rendered/frame_000030.png" "${legend_area[@]}")
    [[ $rendered_legend =~ [1-9] ]] || fail "no legend in the rendered frame"
}

# The window's legend has the rendered shape. Particles may cross it for a
# moment: the window is looked at again until they are gone.
legend_as_rendered() {
    kill -0 "$pid" 2>/dev/null || fail "the animation ended by itself"
    screenshot "$work/legend.png" "${legend_area[@]}" || fail "screenshot"
    [[ $(overlay_shape "$work/legend.png" 0 0 "${legend_area[@]:2}") == "$rendered_legend" ]]
}

# The legend is drawn from the first frames and hidden by a ten-second timer
# started after launch, so it cannot be gone earlier than that. The window,
# shown from the program's own images (the worker draws into them), holds
# it exactly as the offscreen renderer draws it: the same pixels over the
# background, in the same place, the right way up.
legend_gone_after_ten_seconds() {
    local launched
    render_legend
    launched=$(now_ms)
    start_animation
    wait_for 30 legend_as_rendered || fail "no legend at the bottom left as the renderer draws it"
    wait_for 30 legend_gone || fail "legend area $changed % unlike the background $background"
    local elapsed=$(($(now_ms) - launched))
    ((elapsed >= 9000)) || fail "legend gone after only $elapsed ms"
    expect_exit 5 Escape
}

window_close_ends_it() {
    local window
    animation_window
    "$X11PROBE" close "$window"
    expect_exit 5
}

cpu_ticks() { process_cpu_ticks "$pid" || fail "the animation ended by itself"; }

# idle: over three seconds the program uses under 2 % of one core, a few
# clock ticks: it draws nothing (drawing and showing 30 frames a second
# takes several times that). The share, in percent, goes to cpu_share.
cpu_share=0
idle() {
    local ticks begin
    ticks=$(cpu_ticks)
    begin=$(now_ms)
    sleep 3
    ticks=$(($(cpu_ticks) - ticks))
    cpu_share=$((ticks * 100000 / ($(getconf CLK_TCK) * ($(now_ms) - begin))))
    ((cpu_share < 2))
}

# cover_screen: a plain white window over the whole screen, mapped last, so
# on top (a window manager frames it, its title bar at the top of the
# screen). Sets cover_pid.
cover_screen() {
    "$X11PROBE" window 1920 1080 0 0 >"$work/cover.out" 2>"$work/cover.err" &
    cover_pid=$!
    started+=("$cover_pid")
    wait_for 10 test -s "$work/cover.out" || fail "no cover window"
    "$X11PROBE" expect 5000 0,1079=ffffff 960,540=ffffff 1919,1079=ffffff >"$work/expect.err" ||
        fail "the cover window does not hide the animation"
}

# picture_moves: two screenshots of the centre, one after the other, differ.
picture_moves() {
    screenshot "$work/before.png" 660 240 600 600 || fail "screenshot"
    screenshot "$work/after.png" 660 240 600 600 || fail "screenshot"
    ! cmp -s "$work/before.png" "$work/after.png"
}

# see_through_screen: a window at half opacity over the whole screen, which
# under a compositing manager hides nothing. Sets see_through_pid.
see_through_screen() {
    start see_through "$X11PROBE" window 1920 1080 0 0 50
    see_through_pid=$last_pid
    wait_for 10 test -s "$work/see_through.out" || fail "no half-opaque window"
}

# Nobody can see a fully covered window: the program draws nothing until
# the cover goes, then the animation moves on and Esc still ends it. With a
# compositing manager (argument: start_compositor's NAME) the windows above
# ours tell that it is covered; a half-opaque window over it all, there
# before the cover comes and still there after it went, does not stop it,
# nor does the cover once it is made half-opaque itself.
covered_window_draws_nothing_until_uncovered() {
    see_through_pid=""
    if [[ $# -gt 0 ]]; then start_compositor "$1"; fi
    start_animation
    expect_animation
    if [[ $# -gt 0 ]]; then see_through_screen; fi
    cover_screen
    wait_for 20 idle || fail "$cpu_share % of a core used while covered"
    if [[ $# -gt 0 ]]; then
        xprop -id "$(cat "$work/cover.out")" -f _NET_WM_WINDOW_OPACITY 32c -set _NET_WM_WINDOW_OPACITY 0x7fffffff
        wait_for 10 centre_lively || fail "under the cover made half-opaque: $why"
        wait_for 10 picture_moves || fail "the picture stands still under a cover made half-opaque"
    fi
    stop_children "$cover_pid"
    wait_for 30 centre_lively || fail "after the cover went: $why"
    wait_for 10 picture_moves || fail "the picture stands still after the cover went"
    [[ -z $see_through_pid ]] || stop_children "$see_through_pid"  # it would take the key
    expect_exit 5 Escape
}

# The worker waits for the covered window to be seen; closing the window
# still ends the program at once.
covered_window_close_ends_it() {
    local window
    if [[ $# -gt 0 ]]; then start_compositor "$1"; fi
    animation_window
    cover_screen
    wait_for 20 idle || fail "$cpu_share % of a core used while covered"
    "$X11PROBE" close "$window"
    expect_exit 5
}

# fake_power_supply ONLINE: a laptop's power-supply folders, its charger
# online (1) or not (0) and its battery discharging, in $work/power.
fake_power_supply() {
    mkdir -p "$work/power/AC" "$work/power/BAT0"
    echo Mains >"$work/power/AC/type"
    echo "$1" >"$work/power/AC/online"
    echo Battery >"$work/power/BAT0/type"
    echo Discharging >"$work/power/BAT0/status"
}

# With --on-battery pause, on battery the program draws nothing (the window
# stays black, the program idle) yet Esc is heard; plugged in, the
# animation starts within seconds.
paused_on_battery_until_plugged_in() {
    fake_power_supply 0
    LUMIVORTEX_POWER_SUPPLY=$work/power start_animation --on-battery pause
    wait_for 10 has_window || fail "no Lumivortex window"
    wait_for 20 idle || fail "$cpu_share % of a core used while paused on battery"
    ! picture_moves || fail "the picture moves while paused on battery"
    echo 1 >"$work/power/AC/online"
    wait_for 10 centre_lively || fail "plugged in: $why"
    expect_exit 5 Escape
}

"$@"
