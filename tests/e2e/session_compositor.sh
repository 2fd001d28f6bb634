# A compositor of one test case in a D-Bus session of its own (sourced,
# after e2e_common.sh and test_user.sh), as the unprivileged user as root:
# mutter and KWin need a session bus. dbus-run-session passes no signal
# on, so the compositor is ended by its own process id (killed if it has
# not gone 5 s after a SIGTERM), before the work directory goes.

# start_session_compositor SOCKET COMMAND...: COMMAND, a compositor that
# opens its Wayland socket SOCKET in a runtime directory of the case's own;
# waits until the socket is there and exports what its clients need. The
# caller may export variables for the compositor first and name them in
# test_user_vars. Its log is compositor.err.
start_session_compositor() {
    local socket=$1
    shift
    prepare_test_user
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    (($(id -u) != 0)) || chown "$test_user:" "$XDG_RUNTIME_DIR"
    test_user_vars+=(XDG_RUNTIME_DIR)
    session_compositor=${1##*/}
    start_as_user compositor dbus-run-session -- "$@"
    session_pid=$user_pid
    export WAYLAND_DISPLAY=$socket
    test_user_vars=(XDG_RUNTIME_DIR WAYLAND_DISPLAY)
    wait_for 30 compositor_answers || fail "$session_compositor does not answer"
}

compositor_answers() {
    kill -0 "$session_pid" 2>/dev/null || fail "$session_compositor ended at start"
    [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]]
}

end_session_compositor() {
    local pid
    if [[ -n ${session_pid:-} ]] && pid=$(descendant "$session_compositor" "$session_pid"); then
        kill "$pid" 2>/dev/null || true
        wait_for 5 compositor_gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
    fi
    cleanup
}

compositor_gone() { ! kill -0 "$1" 2>/dev/null || [[ $(ps -o stat= -p "$1") == Z* ]]; }
trap end_session_compositor EXIT
