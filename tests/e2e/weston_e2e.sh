#!/usr/bin/env bash
# weston_e2e.sh CASE: the program as a native Wayland client of a weston of
# each case's own, with the software (pixman) renderer, whose compositing
# reads the fourth byte of an XRGB8888 buffer: frames show in their colour
# and Esc ends them; --output takes the names that only xdg-output gives
# there (weston's wl_output is too old to name outputs); --layer, which
# weston cannot do, is one line. Needs LUMIVORTEX and FILL_APP.
#
# weston's headless backend has no seat, so weston runs on its X11 backend,
# in an Xvfb of the case's own, where xdotool types the keys. Its two
# outputs are X windows; the screenshots are weston's own (its screenshooter,
# which --debug allows), of what it composited:
#   X1  480 x 270 at (0, 0)
#   X2  320 x 180 at (480, 0)
# Small, as the screenshots are decoded in Python, and sized differently so
# that a frame sized for the wrong one shows.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
# shellcheck source=test_user.sh
source "$here/test_user.sh"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"

weston_outputs=("X1 480 270 0" "X2 320 180 480")
layout_width=800 layout_height=270

# start_weston: Xvfb, then weston on it as the unprivileged user as root,
# with a runtime directory of its own; waits until its socket is there and
# exports what its clients need. Its log is weston.err.
start_weston() {
    prepare_test_user
    start_xvfb "$work" -screen 0 1280x720x24
    started+=("$xvfb_pid")
    local config=$work/weston.ini output name width height
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\n' >"$config"
    for output in "${weston_outputs[@]}"; do
        read -r name width height _ <<<"$output"
        printf '[output]\nname=%s\nmode=%dx%d\n' "$name" "$width" "$height" >>"$config"
    done
    chmod 644 "$config"
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    (($(id -u) != 0)) || chown "$test_user:" "$XDG_RUNTIME_DIR"
    test_user_vars=(DISPLAY XDG_RUNTIME_DIR)
    start_as_user weston weston --backend=x11-backend.so --use-pixman --debug --config="$config" \
        --output-count=${#weston_outputs[@]} --socket=weston-e2e
    weston_pid=$user_pid
    export WAYLAND_DISPLAY=weston-e2e
    test_user_vars=(DISPLAY XDG_RUNTIME_DIR WAYLAND_DISPLAY)
    wait_for 30 weston_answers || fail "weston does not answer"
    shots=$work/shots
    mkdir "$shots"
    (($(id -u) != 0)) || chown "$test_user" "$shots"
}

weston_answers() {
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start"
    [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]]
}

# look: a screenshot of what weston composited, every output side by side,
# as binary PPM (shot.ppm), which the judgements below read. The
# screenshooter names its PNG after the second it was taken in, in the
# directory it runs in.
look() {
    rm -f "$shots"/*.png
    (cd "$shots" && as_test_user timeout 10 weston-screenshooter) || return 1
    local shot=("$shots"/*.png)
    [[ -f ${shot[0]} ]] || return 1
    python3 "$e2e_dir/region_stats.py" --crop "${shot[0]}" 0 0 $((layout_width)) $((layout_height)) "$work/shot.ppm"
}

# region_stats X Y W H [COLUMN WIDTH]: as e2e_common's, of the last look.
region_stats() {
    python3 "$e2e_dir/region_stats.py" --crop "$work/shot.ppm" "$1" "$2" "$3" "$4" "$work/region.ppm"
    python3 "$e2e_dir/region_stats.py" "$work/region.ppm" "${5:--1}" "${6:-0}"
}

# screenshot FILE.png: the failure report's.
screenshot() {
    look && cp "$shots"/*.png "$1"
}

# output_area NAME: prints "X Y W H" of the output in weston's layout.
output_area() { layout_area "$1" "${weston_outputs[@]}"; }

# animated NAME: the middle of the output is lively.
animated() {
    local x y width height
    read -r x y width height < <(output_area "$1")
    lively $((x + width / 4)) $((y + height / 4)) $((width / 2)) $((height / 2)) || { why="$1: $why"; return 1; }
}

# black NAME: the whole output is black: covered by the program.
black() {
    # shellcheck disable=SC2046
    read -r _ distinct mode < <(region_stats $(output_area "$1"))
    [[ $distinct == 1 && $mode == 000000 ]] || { why="$1 not black ($distinct colours, mostly $mode)"; return 1; }
}

# press KEY: xdotool types KEY into weston's window under the pointer.
press() {
    xdotool mousemove 20 20 key "$1"
}

# shows_animation_on NAME OTHER: the animation on output NAME, drawn at its
# size (the legend, shown for the first ten seconds, at its bottom left: so
# it is looked for first), the OTHER output black.
shows_animation_on() {
    local x _ height
    read -r x _ _ height < <(output_area "$1")
    wait_for 10 looking legend_above "$x" "$height" 240 ||
        fail "no legend at the bottom left of $1 (frame not its size?)"
    animated "$1" || wait_for 30 looking animated "$1" || fail "$why"
    black "$2" || wait_for 10 looking black "$2" || fail "$why"
}

# looking CHECK ARGS...: a new look, judged by CHECK.
looking() { look && "$@"; }

# --- cases -----------------------------------------------------------------------

# The test application's frame, whose pixels have a fourth byte of 0, in
# its colour on the first output, to the last pixel, and on X11 too; Esc
# (typed up to three times, as a release landing between a frame's key test
# and its clearing of the input flags is dropped by design) ends it.
frame_shows_in_colour_and_escape_ends_it() {
    start_weston
    start_as_user fill "$FILL_APP"
    local program=$last_pid
    wait_for 30 looking filled X1 || fail "$why"
    black X2 || wait_for 10 looking black X2 || fail "$why"
    for _ in 1 2 3; do
        press Escape
        wait_for 1 ended "$program" && break
    done
    expect_exit "$program" 0
}

# filled NAME: the whole output in the test application's colour.
filled() {
    # shellcheck disable=SC2046
    read -r _ distinct mode < <(region_stats $(output_area "$1"))
    [[ $distinct == 1 && $mode == 3c8c5a ]] || { why="$1 not filled ($distinct colours, mostly $mode)"; return 1; }
}

# The name of an output chooses it: the animation shows there, at its
# size; a name of none is one line that lists the outputs there are.
output_option_takes_the_outputs_names() {
    start_weston
    start_as_user lumivortex "$LUMIVORTEX" --output X2
    shows_animation_on X2 X1
    ! grep -q 'no output is named' "$work/lumivortex.err" || fail "$(cat "$work/lumivortex.err")"
    kill "$user_pid"
    ends_within 1000 "$last_pid"
    start_as_user lumivortex "$LUMIVORTEX" --output X3
    local program=$last_pid
    wait_for 10 grep -q 'no output is named' "$work/lumivortex.err" || fail "no word about the name X3"
    grep -q "^lumivortex: no output is named 'X3' (there are X1.*, X2.*); the animation goes to X1$" \
        "$work/lumivortex.err" || fail "$(cat "$work/lumivortex.err")"
    echo "$(cat "$work/lumivortex.err")"
    kill "$user_pid"
    ends_within 1000 "$program"
}

# weston has no layer surfaces: --layer is one line that says so, and the
# program ends with exit code 0 without showing anything.
layer_is_one_line() {
    start_weston
    local layer
    for layer in background overlay; do
        # Not start_as_user: the program may end before its process is found.
        test_user_command "$LUMIVORTEX" --layer "$layer"
        start lumivortex "${user_command[@]}"
        expect_exit "$last_pid" 10
        [[ $(wc -l <"$work/lumivortex.err") -eq 1 ]] || fail "--layer $layer: not one line: $(cat "$work/lumivortex.err")"
        grep -q '^lumivortex: --layer cannot be used here: .*does not support layer surfaces' \
            "$work/lumivortex.err" || fail "--layer $layer: $(cat "$work/lumivortex.err")"
        [[ ! -s $work/lumivortex.out ]] || fail "--layer $layer: output on standard output"
        echo "--layer $layer: $(cat "$work/lumivortex.err")"
    done
}

"$1"
