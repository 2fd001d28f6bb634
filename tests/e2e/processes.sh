# stop_children PID... (sourced): sends SIGTERM to each PID that is still a
# running child of this shell. A process that has ended and been reaped
# gives up its PID, and the system soon hands that number to some other
# program (another test's X server, say), which must not be killed.
stop_children() {
    local pid stat ppid
    for pid in "$@"; do
        stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
        read -r _ ppid _ <<<"${stat##*) }"
        if [[ $ppid == "$$" ]]; then kill "$pid" 2>/dev/null || true; fi
    done
    return 0
}
