# start_xvfb DIR [XVFB ARGS...] (sourced): starts an Xvfb of our own on the
# first free display (-displayfd: it writes its number once it accepts
# connections), so that tests run in parallel; sets xvfb_pid and DISPLAY.
# Its log is DIR/xvfb.log.
start_xvfb() {
    local dir=$1
    shift
    : >"$dir/display"
    Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 500); do
        [[ $(wc -l <"$dir/display") -ge 1 ]] && break
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb did not start:" >&2
            cat "$dir/xvfb.log" >&2
            return 1
        fi
        sleep 0.01
    done
    if [[ $(wc -l <"$dir/display") -lt 1 ]]; then
        echo "Xvfb did not report a display" >&2
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$dir/display")"
}
