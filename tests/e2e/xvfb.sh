# start_xvfb DIR [XVFB ARGS...] (sourced): starts an Xvfb of our own on a
# display no other server holds, so that tests run in parallel; sets
# xvfb_pid and DISPLAY. Its log is DIR/xvfb.log.
#
# The display is picked at random and claimed through the server's own lock
# file, not with -displayfd: a server that searches for a free display with
# -displayfd replaces the socket file of every busy display it passes, so a
# server starting beside a running test could cut that test's clients off.
# -noreset: without it the server starts afresh whenever its last client
# leaves, and a client connecting in that moment (SDL opens, closes and opens
# again at start-up; so does a probe after the previous one) is refused.
start_xvfb() {
    local dir=$1 attempt display
    shift
    for attempt in $(seq 20); do
        display=$((RANDOM % 800 + 100))
        Xvfb ":$display" -nolisten tcp -noreset "$@" 2>"$dir/xvfb.log" &
        xvfb_pid=$!
        if xvfb_ready "$display"; then
            export DISPLAY=":$display"
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    done
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
}

# xvfb_ready DISPLAY: within 10 s our server holds the display's lock and
# takes a client; false as soon as it ends (the display was taken).
xvfb_ready() {
    local lock=/tmp/.X$1-lock owner _
    for _ in $(seq 200); do
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        owner=""
        [[ -r $lock ]] && owner=$(tr -d ' \n' 2>/dev/null <"$lock")
        if [[ $owner == "$xvfb_pid" ]] && DISPLAY=":$1" xdpyinfo >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}
