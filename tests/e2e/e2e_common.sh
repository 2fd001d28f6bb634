# Shared part of the end-to-end scripts (sourced): a work directory whose
# programs are killed and which is removed on exit, the failure report,
# starting and ending programs, waiting, and judging screen regions. Tests wait for a condition, never for a fixed time, so a loaded
# machine only makes them slower.

e2e_dir=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=processes.sh
source "$e2e_dir/processes.sh"

work=$(mktemp -d)
started=()
cleanup() {
    stop_children "${started[@]}"
    rm -rf "$work"
}
trap cleanup EXIT

# fail MESSAGE: reports, with every program's standard error and a
# screenshot next to the work directory, and ends the case.
fail() {
    echo "FAILED: $*" >&2
    for log in "$work"/*.err; do
        [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    screenshot "$work/../e2e-failure-$$.png" 2>/dev/null && echo "screenshot: $work/../e2e-failure-$$.png" >&2
    exit 1
}

# start NAME COMMAND...: runs COMMAND in the background, output in NAME.out/.err.
start() {
    local name=$1
    shift
    # Emptied here, not only by the background redirection: a check that
    # follows at once must not read what an earlier process of that name left.
    : >"$work/$name.out"
    : >"$work/$name.err"
    "$@" >"$work/$name.out" 2>"$work/$name.err" &
    last_pid=$!
    started+=("$last_pid")
}

# ended PID [COMMAND...]: the process is no longer running. While it runs,
# COMMAND (typing its key) is repeated: a key release that lands between a
# frame's key test and its clearing of the input flags is dropped by design.
ended() {
    kill -0 "$1" 2>/dev/null && { (($# == 1)) || "${@:2}" || true; return 1; }
    return 0
}

# expect_exit PID SECONDS [COMMAND...]: the process ends within SECONDS with
# exit code 0 (repeating COMMAND until it does).
expect_exit() {
    local pid=$1 seconds=$2
    wait_for "$seconds" ended "$pid" "${@:3}" || fail "process $pid still running after $seconds s"
    local code=0
    wait "$pid" || code=$?
    [[ $code -eq 0 ]] || fail "process $pid ended with exit code $code"
}

# process_cpu_ticks PID: the process's CPU time so far (user and system, all
# its threads), in clock ticks; fails when it is gone.
process_cpu_ticks() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    read -r -a fields <<<"${stat##*) }"  # from the third field, the state, on
    echo $((fields[11] + fields[12]))
}

# now_ms: the wall clock in milliseconds.
now_ms() {
    local micros=${EPOCHREALTIME/[.,]/}
    echo $((micros / 1000))
}

# wait_for SECONDS COMMAND...: retries COMMAND every quarter second until it
# succeeds (status 0) or SECONDS have passed (status 1).
wait_for() {
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    while :; do
        "$@" && return 0
        (($(now_ms) < deadline)) || return 1
        sleep 0.25
    done
}

# screenshot FILE [X Y W H]: the X screen, or a region of it, as a PNG
# (sway.sh puts the compositor's screenshots in its place).
screenshot() {
    "$X11PROBE" shot "$@" ${2:+1}
}

# region_stats X Y W H [COLUMN WIDTH]: prints "max distinct mode" of the
# region: the brightest channel value, the number of distinct colours and
# the most common colour (RRGGBB); with COLUMN and WIDTH also the most
# common colour of those columns (relative to X) and of the rest, taken
# from the same screenshot.
region_stats() {
    screenshot "$work/region.img" "$1" "$2" "$3" "$4" || fail "screenshot"
    python3 "$e2e_dir/region_stats.py" "$work/region.img" "${5:--1}" "${6:-0}"
}

# Results of the last look at the screen, for the failure messages.
max=0 distinct=0 mode="" background="" changed=0 why=""

# lively X Y W H: many colours and a bright spot in the region.
lively() {
    read -r max distinct mode < <(region_stats "$@")
    ((max >= 150)) || { why="not bright (max $max)"; return 1; }
    ((distinct >= 100)) || { why="too few colours ($distinct)"; return 1; }
}

# legend_above X BOTTOM [WIDTH]: the key legend at the bottom left of a
# frame whose bottom-left corner is (X, BOTTOM), judged in a strip WIDTH
# (400) wide: the frame has the size of what shows it.
legend_above() {
    read -r max _ _ background changed < <(region_stats "$1" $(($2 - 21)) "${3:-400}" 13 24 155)
    ((max >= 0x7e && changed >= 15))
}

# no_legend X Y: the legend's place of a frame whose bottom-left corner is
# at (X, Y) holds nothing that stays put: looked at twice, once the picture
# there has moved on, particles crossing it have moved and changed colour,
# while a legend (shown for ten seconds) would stand still.
no_legend() {
    local top=$(($2 - 21)) still
    screenshot "$work/legend-1.img" "$1" "$top" 400 13 || fail "screenshot"
    sleep 0.5  # particles cross a few pixels a frame: let them move well away
    moved_on() {
        screenshot "$work/legend-2.img" "$1" "$2" 400 13 || fail "screenshot"
        ! cmp -s "$work/legend-1.img" "$work/legend-2.img"
    }
    wait_for 10 moved_on "$1" "$top" || fail "the legend's place at ($1, $2) does not change"
    still=$(python3 "$e2e_dir/region_stats.py" --still "$work/legend-1.img" "$work/legend-2.img" 24 155)
    ((still < 5)) || fail "a key legend at ($1, $2): $still % of its place stands still"
}

# ends_within MS PID: the process (our child) ends within MS milliseconds
# of now with exit code 0; sets elapsed to how long it took.
ends_within() {
    local limit=$1 pid=$2 begin code=0
    begin=$(now_ms)
    while kill -0 "$pid" 2>/dev/null; do
        (($(now_ms) - begin <= limit)) || fail "process $pid still running after $limit ms"
        sleep 0.01
    done
    elapsed=$(($(now_ms) - begin))
    wait "$pid" || code=$?
    [[ $code -eq 0 ]] || fail "process $pid ended with exit code $code after $elapsed ms"
}

# descendant NAME PID: prints the first process named NAME below PID.
descendant() {
    local name=$1 queue=("$2") pid child
    while ((${#queue[@]})); do
        pid=${queue[0]}
        queue=("${queue[@]:1}")
        for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do
            [[ $(ps -o comm= -p "$child" 2>/dev/null) == "$name" ]] && { echo "$child"; return 0; }
            queue+=("$child")
        done
    done
    return 1
}

# start_two_monitor_server [SCREEN LEFT RIGHT] (with xvfb.sh): an X server
# of the case's own with two monitors side by side at the top of one screen
# (RandR monitors, which Xvfb keeps while it does not reset): the left one
# primary. By default a 2304 x 720 screen, the left monitor 1280 x 720
# (1280/338x720/190: pixels/millimetres, as xrandr --setmonitor takes them),
# the right one 1024 x 600. The root is white, so a black cover shows.
start_two_monitor_server() {
    local left=${2:-1280/338x720/190}
    start_xvfb "$work" -screen 0 "${1:-2304x720}x24" || fail "no X server"
    started+=("$xvfb_pid")
    xrandr --setmonitor left "$left+0+0" screen >/dev/null
    xrandr --setmonitor right "${3:-1024/270x600/160}+${left%%/*}+0" none >/dev/null
    xrandr --output screen --primary
    xsetroot -solid white
}

# --- our windows and the monitors (X11) ---------------------------------------

geometry=""  # the last our_windows, for the failure messages

# our_windows: "WxH+X+Y" of each window of ours, sorted.
our_windows() {
    local id
    for id in $(xdotool search --name '^Lumivortex$' 2>/dev/null); do
        xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }'
    done | sort | tr '\n' ' '
}

# placed EXPECTED: our windows lie exactly there.
placed() {
    geometry=$(our_windows)
    [[ $geometry == "$1" ]]
}

# covers_black X,Y...: the screen is black at these points.
covers_black() {
    local point points=()
    for point in "$@"; do points+=("$point=000000"); done
    "$X11PROBE" expect 5000 "${points[@]}" >"$work/pixels.out" || fail "cover not black: $(cat "$work/pixels.out")"
}

# screen_mode W H: the output's mode becomes W x H (and the screen that
# size), which the server tells its clients: the monitors are read again.
screen_mode() {
    xrandr --newmode "$1x$2" 100 "$1" $(($1 + 20)) $(($1 + 120)) $(($1 + 220)) "$2" $(($2 + 1)) $(($2 + 4)) $(($2 + 30)) 2>/dev/null || true
    xrandr --addmode screen "$1x$2" 2>/dev/null || true
    xrandr --output screen --mode "$1x$2"
}

# layout_area NAME OUTPUT...: prints "X Y W H" of output NAME, in layout
# coordinates, of OUTPUTs given as "NAME WIDTH HEIGHT X" (side by side at
# the top).
layout_area() {
    local wanted=$1 output name width height x
    shift
    for output in "$@"; do
        read -r name width height x <<<"$output"
        [[ $name == "$wanted" ]] && { echo "$x 0 $width $height"; return 0; }
    done
    return 1
}
