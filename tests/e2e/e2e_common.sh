# Shared part of the end-to-end scripts (sourced): a work directory whose
# programs are killed and which is removed on exit, the failure report,
# starting and ending programs, waiting, and judging screen regions. Tests wait for a condition, never for a fixed time, so a loaded
# machine only makes them slower.

# shellcheck source=processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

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
    "$X11PROBE" shot "$work/../e2e-failure-$$.png" 2>/dev/null && echo "screenshot: $work/../e2e-failure-$$.png" >&2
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

# region_stats X Y W H [COLUMN WIDTH]: prints "max distinct mode" of the
# region: the brightest channel value, the number of distinct colours and
# the most common colour (RRGGBB); with COLUMN and WIDTH also the most
# common colour of those columns (relative to X) and of the rest, taken
# from the same screenshot.
region_stats() {
    "$X11PROBE" shot "$work/region.png" "$1" "$2" "$3" "$4" 1 || fail "screenshot"
    python3 - "$work/region.png" "${5:--1}" "${6:-0}" <<'PY'
import struct, sys, zlib
from collections import Counter
data = open(sys.argv[1], 'rb').read()
pos, idat = 8, b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    chunk = data[pos + 8:pos + 8 + n]
    pos += 12 + n
    if kind == b'IHDR':
        w, h, depth, ctype = struct.unpack('>IIBB', chunk[:10])
    elif kind == b'IDAT':
        idat += chunk
bpp = {2: 3, 6: 4}[ctype]
raw, stride, prev, pixels, i = zlib.decompress(idat), w * bpp, bytearray(w * bpp), [], 0
for _ in range(h):
    f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
    i += 1 + stride
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    pixels += [tuple(line[x:x + 3]) for x in range(0, stride, bpp)]
    prev = line
hexcolour = lambda counter: '%02x%02x%02x' % counter.most_common(1)[0][0]
counts = Counter(pixels)
line = [max(max(p) for p in pixels), len(counts), hexcolour(counts)]
first, width = int(sys.argv[2]), int(sys.argv[3])
if first >= 0:
    inside = lambda k: first <= k % w < first + width
    outside = Counter(p for k, p in enumerate(pixels) if not inside(k)).most_common(1)[0][0]
    area = [p for k, p in enumerate(pixels) if inside(k)]
    differs = lambda p: max(abs(a - b) for a, b in zip(p, outside)) >= 0x3E
    line += ['%02x%02x%02x' % outside, 100 * sum(map(differs, area)) // len(area)]
print(*line)
PY
}
