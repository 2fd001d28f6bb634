#!/usr/bin/env bash
# saver_e2e.sh CASE: the program as a screen saver: inside a window that a
# host lends it (a plain window of the test, the XScreenSaver daemon,
# xsecurelock), on two monitors, when the display goes away, and on early
# signals. Needs LUMIVORTEX and X11PROBE. Most cases run under with_xvfb.sh
# (1920 x 1080); the display and monitor cases start X servers of their own.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
# shellcheck source=xvfb.sh
source "$here/xvfb.sh"
# shellcheck source=test_user.sh
source "$here/test_user.sh"

# running PID: the process exists and is not a zombie (a saver whose host
# died is reparented, and its new parent may reap it late).
running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [[ $state != Z* ]]
}

gone() { ! running "$1"; }

found_saver() { saver=$(descendant lumivortex "$1"); }

# --- a host's window: a plain window of the test ------------------------------

# plain_window_drawn: the white window at (100, 100) shows a frame.
plain_window_drawn() {
    read -r _ _ mode < <(region_stats 100 100 8 8)
    [[ $mode != ffffff ]]
}

open_plain_window() {  # W H X Y: a white window; sets plain_pid, plain_window
    start plain "$X11PROBE" window "$@"
    plain_pid=$last_pid
    wait_for 30 test -s "$work/plain.out" || fail "no plain window"
    plain_window=$(cat "$work/plain.out")
}

# The window at (100, 100), 640 x 360, named in hexadecimal: the animation
# fills it (no white left, a lively centre, the logo but no legend), and
# destroying the window ends the program silently with exit code 0.
window_id_fills_the_window_and_ends_with_it() {
    open_plain_window 640 360 100 100
    start saver "$LUMIVORTEX" --window-id "$(printf '0x%x' "$plain_window")"
    local pid=$last_pid
    wait_for 30 plain_window_drawn || fail "nothing drawn in the window"
    wait_for 30 lively 260 140 360 280 || fail "window centre: $why"
    local corner
    for corner in "100 100" "738 100" "100 458" "738 458"; do
        read -r _ _ mode < <(region_stats $corner 2 2)
        [[ $mode != ffffff ]] || fail "the window's corner at $corner is still white"
    done
    no_legend 100 460
    read -r _ _ mode < <(region_stats 760 100 200 200)
    [[ $mode == 000000 ]] || fail "drawn outside the window ($mode)"
    kill "$plain_pid"
    ends_within 2000 "$pid"
    [[ ! -s $work/saver.err ]] || fail "output on the host-window path"
}

# The host makes its window bigger: the frame follows, the program goes on.
host_window_follows_a_resize() {
    open_plain_window 640 360 100 100
    start saver "$LUMIVORTEX" -window-id "$plain_window"
    local pid=$last_pid
    wait_for 30 plain_window_drawn || fail "nothing drawn in the window"
    "$X11PROBE" resize "$plain_window" 960 540
    new_corner_drawn() { read -r _ _ mode < <(region_stats 1056 636 4 4); [[ $mode != ffffff ]]; }
    wait_for 30 new_corner_drawn || fail "the new bottom-right corner stays white"
    wait_for 30 lively 420 220 360 360 || fail "centre of the resized window: $why"
    no_legend 100 640
    running "$pid" || fail "the program ended on the resize"
    kill "$plain_pid"
    ends_within 2000 "$pid"
}

# The hosts end their saver with SIGTERM, sometimes SIGINT (xsecurelock
# asks for a fresh start with SIGUSR1; a lost session sends SIGHUP): exit
# code 0 within half a second, with the animation running.
host_window_ends_on_sigterm_and_sigint() {
    local signal
    for signal in TERM INT USR1 HUP; do
        open_plain_window 640 360 100 100
        XSCREENSAVER_WINDOW=$plain_window start saver "$LUMIVORTEX" -root
        local pid=$last_pid
        wait_for 30 plain_window_drawn || fail "nothing drawn in the window"
        kill -"$signal" "$pid"
        ends_within 500 "$pid"
        echo "SIG$signal: ended in $elapsed ms"
        kill "$plain_pid"
        wait "$plain_pid" 2>/dev/null || true
    done
}

# --- the real hosts, run as an unprivileged user ------------------------------

prepare_saver_user() {
    prepare_test_user
    test_user_vars=(DISPLAY)
    (($(id -u) == 0)) || return 0
    xhost "+SI:localuser:$test_user" >/dev/null
}

# The whole screen shows the animation, without a legend.
expect_full_screen_animation() {
    wait_for 30 lively 660 240 600 600 || fail "screen centre: $why"
    no_legend 0 1080
}

# activated: the daemon runs our program; asks it (again every 3 s of
# polling, in case a request came too early after its start) to blank.
activated() {
    found_saver "$daemon" && return 0
    ((activations++ % 12 == 0)) && as_test_user xscreensaver-command -activate >/dev/null 2>&1
    return 1
}

xscreensaver_runs_it_and_deactivate_ends_it() {
    prepare_saver_user
    cat >"$home/.xscreensaver" <<CONF
mode: one
selected: 0
programs: $LUMIVORTEX --root
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
timeout: 600
CONF
    chmod 644 "$home/.xscreensaver"
    start daemon as_test_user xscreensaver -no-splash -verbose  # its log shows on a failure
    daemon=$last_pid
    wait_for 30 as_test_user xscreensaver-command -time >/dev/null 2>&1 || fail "the daemon does not answer"
    activations=0
    wait_for 30 activated || fail "the daemon started no lumivortex"
    expect_full_screen_animation
    as_test_user xscreensaver-command -deactivate >/dev/null 2>&1 || fail "deactivate refused"
    wait_for 2 gone "$saver" || fail "lumivortex still running 2 s after deactivate"
    ! descendant lumivortex "$daemon" >/dev/null || fail "a lumivortex is left running"
    as_test_user xscreensaver-command -exit >/dev/null 2>&1 || true
}

xsecurelock_runs_it_and_ending_the_locker_ends_it() {
    prepare_saver_user
    start locker as_test_user env XSECURELOCK_SAVER="$LUMIVORTEX" XSECURELOCK_NO_COMPOSITE=1 xsecurelock
    local session=$last_pid locker
    wait_for 30 found_saver "$session" || fail "xsecurelock started no lumivortex"
    locker=$(descendant xsecurelock "$session") || fail "no xsecurelock process"
    expect_full_screen_animation
    kill "$locker"
    wait_for 2 gone "$saver" || fail "lumivortex still running 2 s after the locker ended"
}

# --- the display goes away ------------------------------------------------------

# display_loss MODE: tries with both signals, each with an X server of its
# own that is killed while the program draws: the program ends within 1 s,
# with exit code 0 and without a word.
display_loss() {
    local mode=$1 try signal
    for try in 1 2; do
        for signal in TERM KILL; do
            start_xvfb "$work" -screen 0 1280x720x24 || fail "no X server"
            local server=$xvfb_pid
            started+=("$server")
            case $mode in
            standalone) start saver "$LUMIVORTEX" ;;
            host_window) start saver "$LUMIVORTEX" -root ;;
            preview)
                open_plain_window 152 112 0 0
                start saver "$LUMIVORTEX" /p "$plain_window"
                ;;
            esac
            local pid=$last_pid
            if [[ $mode == preview ]]; then  # the white window turns black, with icons
                "$X11PROBE" expect 30000 2,2=000000 >"$work/pixels.out" ||
                    fail "preview: nothing drawn ($(cat "$work/pixels.out"); program running: $(running "$pid" && echo yes || echo no))"
            else
                "$X11PROBE" bright 30000 0 0 1280 720 150 || fail "$mode: nothing drawn"
            fi
            kill -"$signal" "$server"
            ends_within 1000 "$pid"
            [[ ! -s $work/saver.err ]] || fail "$mode: output after the display went away"
            echo "$mode, server killed with SIG$signal: ended in $elapsed ms"
            wait "$server" 2>/dev/null || true
        done
    done
}

display_loss_ends_the_animation() { display_loss standalone; }
display_loss_ends_the_host_window_mode() { display_loss host_window; }
display_loss_ends_the_preview() { display_loss preview; }

# --- signals from the first moment -------------------------------------------------

# handlers_installed PID: the program catches SIGINT (bit 1) and SIGTERM (bit 14).
handlers_installed() {
    local mask
    [[ $(ps -o comm= -p "$1" 2>/dev/null) == lumivortex ]] || return 1
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
    [[ -n $mask ]] && ((((16#$mask) & 0x4002) == 0x4002))
}

# A signal at any moment of the start-up, from the first one on which main
# has run (the handlers are its first step): exit code 0, in both modes.
early_signals_end_with_zero() {
    local delay signal args
    for delay in 0 0.001 0.002 0.005 0.01 0.02 0.05 0.1 0.2 0.4; do
        for signal in TERM INT; do
            for args in "" "-root"; do
                # shellcheck disable=SC2086
                start saver "$LUMIVORTEX" $args
                local pid=$last_pid
                while ! handlers_installed "$pid"; do
                    kill -0 "$pid" 2>/dev/null || fail "ended before its handlers were installed"
                done
                sleep "$delay"
                kill -"$signal" "$pid"
                ends_within 500 "$pid"
            done
        done
    done
    echo "40 early signals: exit code 0 each"
}

# --- two monitors --------------------------------------------------------------------

start_two_monitors() {
    start_two_monitor_server
    start saver "$LUMIVORTEX"
    saver=$last_pid
}

expect_two_monitors_covered() {
    legend_left() {
        read -r max _ _ background changed < <(region_stats 0 699 400 13 24 155)
        ((max >= 0x7e && changed >= 15))
    }
    wait_for 30 legend_left || fail "no legend at the bottom left of the primary monitor (frame not 1280 x 720?)"
    wait_for 30 lively 340 60 600 600 || fail "primary monitor: $why"
    read -r _ distinct mode < <(region_stats 1280 0 1024 600)
    [[ $distinct == 1 && $mode == 000000 ]] || fail "second monitor not black ($distinct colours, mostly $mode)"
    read -r _ _ mode < <(region_stats 1280 600 1024 120)
    [[ $mode == ffffff ]] || fail "drawn outside the monitors ($mode)"
    xdotool mousemove 1800 300
    wait_for 10 cursor_hidden || fail "cursor visible over the second monitor"
}

cursor_hidden() { [[ $("$X11PROBE" cursor) == hidden ]]; }

two_monitors_black_beside_the_animation_and_esc_ends_it() {
    start_two_monitors
    expect_two_monitors_covered
    expect_exit "$saver" 5 xdotool key Escape  # typed over the black monitor
}

two_monitors_closing_the_black_window_ends_it() {
    start_two_monitors
    expect_two_monitors_covered
    local cover
    cover=$(xwininfo -root -tree | awk '/"Lumivortex":/ && /1024x600\+1280\+0/ { print $1; exit }')
    [[ -n $cover ]] || fail "no cover window"
    "$X11PROBE" close "$cover"
    expect_exit "$saver" 5
}

# --- the command line of the hosts' tools ----------------------------------------

help_and_version_print_to_standard_output() {
    local code=0
    "$LUMIVORTEX" --help >"$work/help.out" 2>"$work/help.err" || code=$?
    ((code == 0)) || fail "--help: exit code $code"
    local text
    for text in "Usage: lumivortex" "-window-id ID" "-root" "XSCREENSAVER_WINDOW" "Esc" "Enter" "--version"; do
        grep -qF -- "$text" "$work/help.out" || fail "--help does not mention $text"
    done
    "$LUMIVORTEX" --version >"$work/version.out" 2>"$work/version.err" || fail "--version: exit code $?"
    local version
    mapfile -t version <"$work/version.out"
    ((${#version[@]} == 2)) && [[ ${version[0]} =~ ^lumivortex\ [0-9]+\.[0-9]+\.[0-9]+$ && ${version[1]} == "MIT licence" ]] \
        || fail "--version printed: $(cat "$work/version.out")"
}

"$1"
