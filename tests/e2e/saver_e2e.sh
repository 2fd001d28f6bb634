#!/usr/bin/env bash
# saver_e2e.sh CASE: the program as a screen saver: inside a window that a
# host lends it (a plain window of the test, the XScreenSaver daemon,
# xsecurelock, MATE's saver), on two monitors, when the display goes away,
# on early signals, under the server's own screen saver and without a
# session bus. Needs LUMIVORTEX and X11PROBE. Most cases run under
# with_xvfb.sh (1920 x 1080); the display and monitor cases start X servers
# of their own.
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

# picture_still X Y W H: two screenshots of the region, half a second apart
# (fifteen frames of the animation), are the same.
picture_still() {
    screenshot "$work/still1.png" "$@" || fail "screenshot"
    sleep 0.5
    screenshot "$work/still2.png" "$@" || fail "screenshot"
    cmp -s "$work/still1.png" "$work/still2.png"
}

picture_moves() { ! picture_still "$@"; }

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

# MATE's saver stops its saver (SIGSTOP) while the unlock dialog is up and
# lets it go on (SIGCONT) when the dialog goes; an unlock sends SIGSTOP,
# SIGCONT and SIGTERM at once. Continued, the animation moves on; the three
# at once end it with exit code 0 within half a second.
host_window_goes_on_after_sigcont_and_ends_on_sigterm() {
    open_plain_window 640 360 100 100
    start saver "$LUMIVORTEX" -window-id "$plain_window"
    local pid=$last_pid region=(260 140 360 280)
    wait_for 30 picture_moves "${region[@]}" || fail "no animation"
    kill -STOP "$pid"
    stopped() { [[ $(ps -o stat= -p "$pid") == T* ]]; }
    wait_for 5 stopped || fail "SIGSTOP did not stop the program"
    kill -CONT "$pid"
    wait_for 10 picture_moves "${region[@]}" || fail "the picture stands still after SIGCONT"
    kill -STOP "$pid"
    kill -CONT "$pid"
    kill -TERM "$pid"
    ends_within 500 "$pid"
    kill "$plain_pid"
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

# MATE's screen saver, with a session bus of its own (a direct child, so
# that the case's end stops it) and its settings in a key file: one theme,
# ours, without a lock. It reads the package's theme file from a data
# directory of the case and finds the program in the hack directory, which
# a mount namespace of its own fills with a link to the program under test.
# Activation runs the program; pointer motion ends it, with exit code 0
# (read by tracing its end: its parent is the saver).
mate_screensaver_runs_the_theme_and_motion_ends_it() {
    (($(id -u) == 0)) || { echo "skipped: the hack directory is mounted over, which needs root"; exit 77; }
    mkdir -p "$work/hacks" "$work/data/applications/screensavers" "$work/config/glib-2.0/settings"
    ln -s "$LUMIVORTEX" "$work/hacks/lumivortex"
    cp "$here/../../packaging/screensavers/lumivortex.desktop" "$work/data/applications/screensavers/"
    cat >"$work/config/glib-2.0/settings/keyfile" <<'SETTINGS'
[org/mate/screensaver]
mode='single'
themes=['screensavers-lumivortex']
lock-enabled=false
SETTINGS
    start bus dbus-daemon --session --nofork --print-address
    wait_for 10 test -s "$work/bus.out" || fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.out")
    # shellcheck disable=SC2016  # the inner shell expands $0
    start mate env XDG_DATA_DIRS="$work/data:/usr/share" XDG_CONFIG_HOME="$work/config" GSETTINGS_BACKEND=keyfile \
        NO_AT_BRIDGE=1 unshare -m sh -c 'mount --bind "$0" /usr/libexec/xscreensaver && exec mate-screensaver --no-daemon --debug' \
        "$work/hacks"
    local mate=$last_pid
    wait_for 30 mate-screensaver-command --query >/dev/null 2>&1 || fail "MATE's saver does not answer"
    mate-screensaver-command --activate >/dev/null || fail "activation refused"
    wait_for 30 found_saver "$mate" || fail "MATE's saver started no lumivortex"
    start trace strace -q -e trace=exit_group -e signal=none -p "$saver" -o "$work/exit.trace"
    local trace=$last_pid
    traced() { [[ $(awk '/^TracerPid:/ { print $2 }' "/proc/$saver/status" 2>/dev/null) == "$trace" ]]; }
    wait_for 10 traced || fail "the program cannot be traced"
    wait_for 30 picture_moves 660 240 600 600 || fail "no animation on the screen"
    # The saver takes a motion for activity only when the pointer went a
    # tenth of the screen's width from where it saw it first.
    local corners=("50 50" "1850 1000") moves=0
    moved_away() {
        gone "$saver" && return 0
        # shellcheck disable=SC2086
        xdotool mousemove ${corners[moves++ % 2]}
        return 1
    }
    wait_for 5 moved_away || fail "lumivortex still running 5 s after the pointer moved"
    wait "$trace" || true
    grep -qxF "+++ exited with 0 +++" "$work/exit.trace" || fail "the program's end: $(cat "$work/exit.trace")"
    [[ $(mate-screensaver-command --query | head -1) == *inactive* ]] || fail "MATE's saver stays active"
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

# --- the display's own power saving and its session -------------------------

server_saver_is() { [[ $("$X11PROBE" saver) == "$1" ]]; }

# server_saver_stops_the_frames MODE: the program lets the server's own
# screen saver come on (1 s without input); while it blanks the screen
# nothing is drawn: the picture left behind stays as it is, looked at
# twice more over a second (thirty frames of the animation). Once the saver ends, the animation
# moves on, and the program still ends as its mode wants.
server_saver_stops_the_frames() {
    local region
    case $1 in
    window)
        start saver "$LUMIVORTEX"
        region=(660 240 600 600)
        ;;
    window_id)
        open_plain_window 640 360 100 100
        start saver "$LUMIVORTEX" -window-id "$plain_window"
        region=(260 140 360 280)
        ;;
    esac
    local pid=$last_pid
    wait_for 30 picture_moves "${region[@]}" || fail "$1: no animation"
    xset s 1 1
    wait_for 15 server_saver_is on || fail "$1: the server's saver does not come on ($("$X11PROBE" saver))"
    wait_for 5 picture_still "${region[@]}" || fail "$1: still drawn while the server's saver is on"
    cp "$work/still2.png" "$work/blanked.png"
    for _ in 1 2; do
        sleep 0.5
        screenshot "$work/look.png" "${region[@]}" || fail "screenshot"
        cmp -s "$work/blanked.png" "$work/look.png" || fail "$1: a frame drawn while the server's saver is on"
    done
    server_saver_is on || fail "$1: the server's saver went off by itself"
    xset s reset
    xset s off
    wait_for 10 picture_moves "${region[@]}" || fail "$1: the picture stands still after the saver ended"
    case $1 in
    window) expect_exit "$pid" 5 xdotool key Escape ;;
    window_id)
        kill "$plain_pid"
        ends_within 2000 "$pid"
        ;;
    esac
}

server_saver_stops_the_animation() { server_saver_stops_the_frames window; }
server_saver_stops_the_host_window() { server_saver_stops_the_frames window_id; }

# bus_processes: the D-Bus launchers and daemons that run for our display
# (a bus started for a display keeps the display in its environment).
bus_processes() {
    local pid
    for pid in $(pgrep -x 'dbus-launch|dbus-daemon'); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" && echo "$pid"
    done
    return 0
}

# Without a session bus (no address, no bus socket of the user) the program
# starts none, and says nothing of it: after Esc nothing of D-Bus runs for
# its display.
no_session_bus_leaves_no_process() {
    mkdir -m 700 "$work/runtime"
    start saver env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/runtime" "$LUMIVORTEX"
    local pid=$last_pid left
    wait_for 30 picture_moves 660 240 600 600 || fail "no animation"
    expect_exit "$pid" 5 xdotool key Escape
    [[ ! -s $work/saver.err ]] || fail "output without a session bus"
    left=$(bus_processes)
    if [[ -n $left ]]; then
        local listing
        # shellcheck disable=SC2086
        listing=$(ps -o pid=,args= -p $left)
        # shellcheck disable=SC2086
        kill $left
        fail "left running for the display: $listing"
    fi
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
