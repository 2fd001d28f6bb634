#!/usr/bin/env bash
# wayland_e2e.sh CASE: the program as a native Wayland client of a headless
# sway (sway.sh) of each case's own: full screen with the other outputs
# covered, on the output asked for, at the output's pixel size, following
# outputs that come and go (the going ones in a nested sway), on every
# output in mirror and span, as a wallpaper under windows, as an overlay that any input ends (started by swayidle
# too), and how it ends: Esc, signals, the compositor's end, one line when
# there is nothing to draw into; and, with the test application FILL_APP, a
# frame whose buffer outlives its output; and under cage (cage.sh), a kiosk
# compositor that lays every window over all its outputs. Needs LUMIVORTEX
# and FILL_APP.
# The program runs as the unprivileged user when the tests run as root;
# screenshots are judged by region_stats.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
# shellcheck source=test_user.sh
source "$here/test_user.sh"
# shellcheck source=sway.sh
source "$here/sway.sh"
# shellcheck source=cage.sh
source "$here/cage.sh"

# start_program ARGS...: the program against the compositor; sets program
# (the process to wait for, with its exit code) and user_pid (to signal).
start_program() {
    start_as_user lumivortex "$LUMIVORTEX" "$@"
    program=$last_pid
}

# shows_animation_on NAME: the animation on output NAME, every other
# present output black.
shows_animation_on() {
    wait_for 30 animated "$1" || fail "$why"
    local output name
    for output in "${sway_outputs[@]}"; do
        read -r name _ <<<"$output"
        [[ $name == "$1" ]] || ! present "$name" || wait_for 10 black "$name" || fail "$why"
    done
}

present() { swaymsg -t get_outputs | grep -q "\"name\": \"$1\""; }

# ends_on_key PID KEY: the process ends with exit code 0 within a second
# of KEY, typed up to three times: a release landing between a frame's key
# test and its clearing of the input flags is dropped by design.
ends_on_key() {
    for _ in 1 2 3; do
        press "$2"
        wait_for 1 ended "$1" && break
    done
    expect_exit "$1" 0
}

# --- full screen -----------------------------------------------------------------

animation_on_first_output_and_escape_ends_it() {
    start_sway
    start_program
    # The legend shows for the first ten seconds only: it is looked for first.
    wait_for 10 legend_above 0 540 || fail "no legend at the bottom left of HEADLESS-1 (frame not 960 x 540?)"
    shows_animation_on HEADLESS-1
    ends_on_key "$program" Escape
}

# The animation on the second output, sized for it; the pointer over the
# black cover of the first is hidden (over a client that sets no cursor
# image, sway's own arrow shows).
output_option_chooses_the_output() {
    start_sway
    start_program --output HEADLESS-2
    wait_for 10 legend_above 960 360 || fail "no legend at the bottom left of HEADLESS-2 (frame not 640 x 360?)"
    shows_animation_on HEADLESS-2
    add_pointer 480 270
    move_pointer
    wait_for 10 black HEADLESS-1 || fail "cursor shown over the cover? $why"
    kill "$user_pid"
    ends_within 1000 "$program"
}

# With a black cover on the second output, the animation's output still
# shows a new picture at every look: screenshots 0.3 s apart (nine frames)
# are identical only when the compositor holds the picture, which a cover
# stretched from one pixel made sway do for up to seconds at a time.
picture_moves_beside_a_cover() {
    start_sway
    start_program
    shows_animation_on HEADLESS-1
    local look same=0 previous="" sum
    for look in {1..16}; do
        grim -t ppm -o HEADLESS-1 "$work/look.ppm" || fail "screenshot of HEADLESS-1"
        sum=$(cksum <"$work/look.ppm")
        [[ $sum != "$previous" ]] || ((++same))
        previous=$sum
        sleep 0.3
    done
    ((same <= 2)) || fail "$same of 15 looks at HEADLESS-1 showed the picture of the look before"
}

# At scale 2 the frame has the output's pixels: a frame of the logical size
# doubled by the compositor would change colour only between 2 x 2 blocks.
scale_two_draws_at_pixel_size() {
    start_sway
    start_program
    shows_animation_on HEADLESS-1
    swaymsg output HEADLESS-1 scale 2 >/dev/null
    local share=0
    drawn_at_pixel_size() { share=$(in_block_share HEADLESS-1) && ((share >= 20)); }
    wait_for 20 drawn_at_pixel_size || fail "HEADLESS-1 at scale 2: $share % of the colour changes inside 2 x 2 blocks"
    kill -0 "$program" 2>/dev/null || fail "the program ended on the scale change"
}

# At scale 1.5, which sway gives its clients as 2 (it has no fractional
# scale protocol) and then shrinks what they draw, the frame has the
# output's own 960 x 540 pixels: the key legend, 155 pixels wide from
# column 24, ends at column 179 as at scale 1 (a frame of twice the logical
# size, shrunk, would end it at column 134). Looked for in the legend's
# first ten seconds.
fractional_scale_draws_at_pixel_size() {
    start_sway
    swaymsg output HEADLESS-1 scale 1.5 >/dev/null
    start_program
    wait_for 10 legend_ends_at_pixel_size || fail "no legend up to column 179 of HEADLESS-1 at scale 1.5"
    kill "$user_pid"
    ends_within 1000 "$program"
}

legend_ends_at_pixel_size() {
    grim -t ppm -o HEADLESS-1 "$work/output.ppm" || fail "screenshot of HEADLESS-1"
    python3 "$e2e_dir/region_stats.py" --crop "$work/output.ppm" 0 519 400 13 "$work/legend.ppm"
    read -r max _ _ _ changed < <(python3 "$e2e_dir/region_stats.py" "$work/legend.ppm" 140 40)
    ((max >= 0x7e && changed >= 10))
}

# --- outputs that come and go -------------------------------------------------------

outputs_added_are_covered() {
    start_sway
    start_program
    shows_animation_on HEADLESS-1
    swaymsg create_output >/dev/null
    wait_for 20 black HEADLESS-3 || fail "the new output: $why"
    animated HEADLESS-1 || fail "after the new output: $why"
}

# The nested sway's WL-2 goes away when its window in the outer sway is
# closed: the animation moves to WL-1, which then fills HEADLESS-1, and the
# program runs on. Its cover on WL-1 shows first that WL-1 is the output
# that the animation must come to.
output_removed_moves_the_animation() {
    start_sway
    start_nested_sway
    WAYLAND_DISPLAY=$nested_display start_program --output WL-2
    wait_for 30 animated "wlroots - WL-2" || fail "$why"
    wait_for 10 black "wlroots - WL-1" || fail "$why"
    swaymsg '[title="wlroots - WL-2"] kill' >/dev/null
    fills_headless_1() { [[ $(window_area "wlroots - WL-1") == "0 0 960 540" ]]; }
    wait_for 10 fills_headless_1 || fail "WL-1 does not fill HEADLESS-1 after WL-2's window closed"
    ! SWAYSOCK=$nested_swaysock present WL-2 || fail "the nested sway kept WL-2"
    wait_for 20 animated "wlroots - WL-1" || fail "after WL-2 went away: $why"
    kill "$user_pid"
    ends_within 1000 "$program"
}

# A frame drawn into the animation's buffer while its output goes away is
# finished there before the buffer is let go: the renderer draws whatever
# parts its present did not into that buffer after the present. fill_app
# holds the buffer until WL-2 is gone and the program has moved on.
lent_buffer_outlives_its_output() {
    start_sway
    start_nested_sway
    WAYLAND_DISPLAY=$nested_display start_as_user fill "$FILL_APP" --output WL-2 /s lent "$work/present"
    local fill=$last_pid
    wait_for 30 grep -q lent "$work/fill.out" || fail "no buffer lent"
    swaymsg '[title="wlroots - WL-2"] kill' >/dev/null
    wait_for 10 grep -q "no output is named 'WL-2'" "$work/fill.err" || fail "the program did not see WL-2 go"
    touch "$work/present"
    wait_for 10 grep -q "the present drew" "$work/fill.out" || fail "no present"
    grep -q "the present drew 4 of 4 parts" "$work/fill.out" || fail "$(tail -n 1 "$work/fill.out")"
    kill -0 "$user_pid" 2>/dev/null || fail "fill_app ended after the present"
    kill "$user_pid"  # fill_app leaves signals at their defaults
    wait "$fill" || true
}

# cage lays every toplevel, the black covers too, over both outputs: the
# animation spans them both instead of a cover hiding it. (cage takes no
# virtual keyboard, so the program is ended with SIGTERM.)
kiosk_compositor_shows_the_animation_on_every_output() {
    prepare_test_user  # home, where the program's exit code is written
    start_cage 2 sh -c '"$0"; echo "exit code $?" >"$1"' "$LUMIVORTEX" "$home/program.code"
    local x
    for x in 640 1280; do  # the inner halves of the two outputs, beside the seam
        shows_animation() {
            read -r _ distinct mode < <(region_stats "$x" 180 640 360)
            ((distinct >= 100)) && [[ $mode != 000000 ]]
        }
        wait_for 30 shows_animation || fail "the output beside x = $x: $distinct colours, mostly $mode"
    done
    kill "$(descendant lumivortex "$user_pid")"
    wait_for 10 test -s "$home/program.code" || fail "SIGTERM did not end the program"
    [[ $(cat "$home/program.code") == "exit code 0" ]] || fail "$(cat "$home/program.code")"
}

# --- monitor modes ------------------------------------------------------------------

# Every output shows the animation, under one compositor with two outputs
# of one size: as a wallpaper, mirrored by default, the same picture on
# both (one screenshot of both, so one moment; looked at again while a new
# frame has reached one output only), and on an output added later too;
# in span full screen the two halves of one frame (the legend at the
# frame's bottom left on the first output only, and no break at the seam).
monitor_modes_show_every_output() {
    sway_outputs=("HEADLESS-1 640 360 0" "HEADLESS-2 640 360 640" "HEADLESS-3 480 270 1280")
    start_sway
    start_program --layer background
    wait_for 30 animated HEADLESS-1 || fail "wallpaper: $why"
    wait_for 10 outputs_alike || fail "wallpaper: HEADLESS-1 and HEADLESS-2 differ at every look"
    swaymsg create_output >/dev/null
    wait_for 20 animated HEADLESS-3 || fail "wallpaper, the new output: $why"
    end_program
    start_program --monitors span
    wait_for 10 legend_above 0 360 || fail "span: no legend at the bottom left of HEADLESS-1"
    read -r _ distinct _ < <(place_stats HEADLESS-2)
    ((distinct >= 100)) || fail "span: HEADLESS-2 shows $distinct colours"
    no_legend 640 360
    local seam=0 sharpest=0
    seam_continues() {
        screenshot "$work/seam.ppm" 600 0 80 360 || fail "screenshot"
        read -r seam sharpest < <(python3 "$e2e_dir/region_stats.py" --seam "$work/seam.ppm" 40)
        ((seam <= sharpest))
    }
    wait_for 5 seam_continues || fail "span: the picture breaks at the seam ($seam against at most $sharpest beside it)"
    end_program
}

# outputs_alike: one screenshot of HEADLESS-1 and HEADLESS-2 (640 x 360
# each, side by side) shows the same picture on both.
outputs_alike() {
    screenshot "$work/both.ppm" 0 0 1280 360 || fail "screenshot"
    [[ $(python3 "$e2e_dir/region_stats.py" --halves "$work/both.ppm") == 0 ]]
}

# end_program: SIGTERM ends the program within a second.
end_program() {
    kill "$user_pid"
    ends_within 1000 "$program"
}

# --- layers ---------------------------------------------------------------------------

# A wallpaper: no input (Esc does not end it), under a window that opens
# on its output, animating again once the window is gone, and beside it
# all the while (mirrored there, by default).
wallpaper_runs_under_a_window() {
    start_sway
    start_program --layer background
    wait_for 30 animated HEADLESS-1 || fail "$why"
    press Escape
    open_window ffffff
    covered() { read -r _ distinct mode < <(place_stats HEADLESS-1) && [[ $distinct == 1 && $mode == ffffff ]]; }
    wait_for 10 covered || fail "the window does not hide the wallpaper (mostly $mode)"
    animated HEADLESS-2 || fail "beside the window: $why"
    kill "$window_pid"
    wait_for 10 animated HEADLESS-1 || fail "after the window closed: $why"
    kill -0 "$program" 2>/dev/null || fail "the wallpaper ended"
    kill "$user_pid"
    ends_within 1000 "$program"
}

# With a pointer present but still, the overlay stays; a key press ends
# it, and so does a motion of the pointer.
overlay_ends_on_key_and_on_pointer_motion() {
    start_sway
    add_pointer 480 270
    local input
    for input in "press a" move_pointer; do
        start_program --layer overlay
        shows_animation_on HEADLESS-1
        $input
        wait_for 1 ended "$program" || fail "the overlay still runs 1 s after: $input"
        expect_exit "$program" 0
    done
}

# A key ends the overlay once it is up again, so that its release stays
# with the overlay: a window below sees neither the press nor the release
# (a key typed afterwards shows that it has the keyboard again; wtype
# numbers its keys itself, so the keys are told apart by their order). A
# key held down ends the overlay all the same, while it is still held.
overlay_key_release_stays_with_it() {
    start_sway
    open_window ffffff
    start_program --layer overlay
    shows_animation_on HEADLESS-1
    start typist wtype -s 300 -P a -s 500 -p a
    wait_for 10 ended "$program" || fail "the overlay still runs after a key went down and up"
    expect_exit "$program" 0
    press b
    wait_for 10 grep -q '^key .* released' "$work/window.out" ||
        fail "the window did not get the keyboard back: $(tr '\n' ' ' <"$work/window.out")"
    # A release that went to the window would come before the press of b.
    [[ $(grep -m 1 '^key ' "$work/window.out") == *pressed ]] ||
        fail "the window below got the overlay's key: $(tr '\n' ' ' <"$work/window.out")"
    start_program --layer overlay
    shows_animation_on HEADLESS-1
    start typist wtype -s 300 -P a -s 20000 -p a
    local typist=$last_pid
    wait_for 10 ended "$program" || fail "the overlay still runs while a key is held"
    expect_exit "$program" 0
    kill -0 "$typist" 2>/dev/null || fail "the key was let go before the overlay ended"
    kill "$typist"
}

swayidle_starts_the_overlay() {
    start_sway
    start_as_user idle swayidle -w timeout 1 "$(printf '%q' "$LUMIVORTEX") --layer overlay"
    local overlay
    found_overlay() { overlay=$(descendant lumivortex "$user_pid"); }
    wait_for 30 found_overlay || fail "swayidle started no lumivortex"
    shows_animation_on HEADLESS-1
    press a
    overlay_gone() { ! kill -0 "$overlay" 2>/dev/null || [[ $(ps -o stat= -p "$overlay") == Z* ]]; }
    wait_for 2 overlay_gone || fail "the overlay still runs after a key"
}

# --- how it ends ------------------------------------------------------------------------

# The compositor ends (its socket closes) while the program draws, in each
# mode: exit code 0 within a second.
compositor_killed_ends_it() {
    local run signal args
    for run in "TERM" "KILL" "KILL --layer background" "TERM --layer overlay"; do
        read -r signal args <<<"$run"
        start_sway
        # shellcheck disable=SC2086
        start_program $args
        wait_for 30 animated HEADLESS-1 || fail "${args:-full screen}: $why"
        kill -"$signal" "$sway_pid"
        ends_within 1000 "$program"
        echo "${args:-full screen}, sway killed with SIG$signal: ended in $elapsed ms"
    done
}

signals_end_it_with_zero() {
    start_sway
    local run signal args
    for run in "TERM" "INT" "HUP" "TERM --layer background" "INT --layer overlay"; do
        read -r signal args <<<"$run"
        # shellcheck disable=SC2086
        start_program $args
        wait_for 30 animated HEADLESS-1 || fail "${args:-full screen}: $why"
        kill -"$signal" "$user_pid"
        ends_within 1000 "$program"
        echo "${args:-full screen}, SIG$signal: ended in $elapsed ms"
    done
}

# said_no_display NAME: the process started as NAME (last_pid) ends with
# exit code 0, having printed one "No display available:" line on standard
# error and nothing on standard output.
said_no_display() {
    expect_exit "$last_pid" 10
    [[ $(wc -l <"$work/$1.err") -eq 1 ]] || fail "$1: not one line on standard error"
    grep -q '^No display available: ' "$work/$1.err" || fail "$1: not \"No display available\" on standard error"
    [[ ! -s $work/$1.out ]] || fail "$1: output on standard output"
    echo "$1: $(cat "$work/$1.err")"
}

# A window system asked for and not there.
no_window_system_is_one_line() {
    mkdir -m 700 "$work/runtime"
    local backend
    for backend in x11 wayland; do
        start $backend env -u DISPLAY XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-absent \
            "$LUMIVORTEX" --backend $backend
        said_no_display $backend
    done
}

# SDL's own Wayland driver gives its windows no surface to copy frames
# into: the program says so and ends without showing a window.
sdl_without_a_surface_is_one_line() {
    start_sway
    watch_windows
    # Not start_as_user: the program may end before its process is found.
    test_user_command env SDL_VIDEODRIVER=wayland "$LUMIVORTEX" --backend x11
    start sdl "${user_command[@]}"
    said_no_display sdl
    ! window_shown_since_watch || fail "a window was shown"
}

"$1"
