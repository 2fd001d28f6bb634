#!/usr/bin/env bash
# kwin_e2e.sh CASE: the program as a native Wayland client of a virtual KWin
# of each case's own (in a D-Bus session of its own, as the unprivileged
# user as root), with two outputs of 1920 x 1080 logical units at scale
# 1.5: 2880 x 1620 pixels each, which KWin's wl_output calls scale 2, and
# a preferred scale of 1 for a layer surface that is on no output yet.
# What the program drew is read from its protocol log (WAYLAND_DEBUG): the
# size of every buffer it made, the size it showed them at, and the output
# each surface covers. KWin's fake input, which
# KWIN_WAYLAND_NO_PERMISSION_CHECKS allows, types Esc (wlprobe.py key).
# Needs LUMIVORTEX.
#
# kwin_wayland carries a file capability that a container may not allow
# (it then cannot be run at all); a copy without it runs the same.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
# shellcheck source=test_user.sh
source "$here/test_user.sh"

# shellcheck source=session_compositor.sh
source "$here/session_compositor.sh"

# start_kwin: the compositor with its two outputs, Virtual-0 and Virtual-1
# side by side.
start_kwin() {
    prepare_test_user
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    export KWIN_WAYLAND_NO_PERMISSION_CHECKS=1
    test_user_vars=(KWIN_WAYLAND_NO_PERMISSION_CHECKS)
    start_session_compositor kwin-e2e "$work/kwin_wayland" --virtual --width 1920 --height 1080 --scale 1.5 \
        --output-count 2 --socket kwin-e2e --no-lockscreen --no-global-shortcuts --no-kactivities
}

# start_program ARGS...: the program with its protocol log in
# lumivortex.err, beside what it says itself.
start_program() {
    start_as_user lumivortex env WAYLAND_DEBUG=1 "$LUMIVORTEX" "$@"
}

# framed COUNT: the program has shown COUNT buffers.
framed() { (($(grep -c 'wl_surface@[0-9]*\.attach(wl_buffer' "$work/lumivortex.err") >= $1)); }

# said: what the program printed itself (its lines beside the protocol log).
said() { grep -v '^\[' "$work/lumivortex.err" || true; }

# surface_outputs: "NAME BUFFERS" for each surface that covers an output:
# the output's name (from its xdg-output) and how many buffers the surface
# was shown with (the animation's surface two, a black one one).
surface_outputs() {
    python3 - "$work/lumivortex.err" <<'EOF'
import re, sys
names, roles, surfaces, buffers = {}, {}, {}, {}
xdg_outputs = {}
for line in open(sys.argv[1], errors='replace'):
    if m := re.search(r'get_xdg_output\(new id zxdg_output_v1@(\d+), wl_output@(\d+)\)', line):
        xdg_outputs[m[1]] = m[2]
    elif m := re.search(r'zxdg_output_v1@(\d+)\.name\("([^"]*)"\)', line):
        names[xdg_outputs.get(m[1])] = m[2]
    elif m := re.search(r'get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)', line):
        roles['xdg_surface' + m[1]] = m[2]
    elif m := re.search(r'xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)', line):
        roles['xdg_toplevel' + m[2]] = roles.get('xdg_surface' + m[1])
    elif m := re.search(r'xdg_toplevel@(\d+)\.set_fullscreen\(wl_output@(\d+)\)', line):
        surfaces[roles.get('xdg_toplevel' + m[1])] = m[2]
    elif m := re.search(r'get_layer_surface\(new id zwlr_layer_surface_v1@\d+, wl_surface@(\d+), wl_output@(\d+)', line):
        surfaces[m[1]] = m[2]
    elif m := re.search(r' -> wl_surface@(\d+)\.attach\(wl_buffer@(\d+)', line):
        buffers.setdefault(m[1], set()).add(m[2])
for surface, output in sorted(surfaces.items(), key=lambda item: names.get(item[1], '')):
    print(names.get(output, 'wl_output@' + output), len(buffers.get(surface, ())))
EOF
}

# end_program: SIGTERM ends the program with exit code 0.
end_program() {
    kill "$user_pid"
    ends_within 2000 "$last_pid"
}

# --- cases -----------------------------------------------------------------------

# In every style, every buffer the program makes, from the first, has the
# outputs' 2880 x 1620 pixels and is shown at their 1920 x 1080 logical
# units without a buffer scale: KWin's first preferred scale for a layer
# surface (1) and its wl_output's (2) are not the outputs' own. The
# animation is on the first output, the second is covered; the wallpaper
# is mirrored on both.
buffers_have_the_outputs_pixels() {
    start_kwin
    local style sizes
    for style in "" "--layer overlay" "--layer background"; do
        # shellcheck disable=SC2086
        start_program $style
        wait_for 20 framed 6 || fail "${style:-full screen}: fewer than 6 buffers shown"
        end_program
        sizes=$(grep -o 'create_buffer(new id wl_buffer@[0-9]*, 0, [0-9]*, [0-9]*, [0-9]*' "$work/lumivortex.err" |
            cut -d, -f3-5 | sort | uniq -c)
        printf '%s: buffers made (count, width, height, stride):\n%s\n' "${style:-full screen}" "$sizes"
        [[ $(awk '{print $2, $3, $4}' <<<"$sizes") == "2880, 1620, 11520" ]] || fail "${style:-full screen}: buffers $sizes"
        [[ $(grep -o 'set_destination([-0-9]*, [-0-9]*)' "$work/lumivortex.err" | sort -u) == "set_destination(1920, 1080)" ]] ||
            fail "${style:-full screen}: $(grep -o 'set_destination(.*)' "$work/lumivortex.err" | sort | uniq -c)"
        [[ $(grep -o 'set_buffer_scale([0-9]*)' "$work/lumivortex.err" | sort -u) == "set_buffer_scale(1)" ]] ||
            fail "${style:-full screen}: $(grep -o 'set_buffer_scale(.*)' "$work/lumivortex.err" | sort | uniq -c)"
        [[ $(surface_outputs | awk '{print $1, ($2 > 1 ? "animated" : "black")}') == "$(shown_on "$style")" ]] ||
            fail "${style:-full screen}: surfaces (output, buffers shown): $(surface_outputs)"
        [[ -z $(said) ]] || fail "${style:-full screen}: $(said)"
    done
}

# shown_on STYLE: what each output shows, the wallpaper mirrored on both.
shown_on() {
    if [[ $1 == "--layer background" ]]; then
        printf 'Virtual-0 animated\nVirtual-1 animated'
    else
        printf 'Virtual-0 animated\nVirtual-1 black'
    fi
}

# The name of an output chooses it; a name of none is one line that lists
# the outputs there are, and the animation goes to the first.
output_option_takes_the_outputs_names() {
    start_kwin
    local run name animated line
    for run in "Virtual-1|Virtual-1|" \
        "X3|Virtual-0|lumivortex: no output is named 'X3' (there are Virtual-0, Virtual-1); the animation goes to Virtual-0"; do
        IFS='|' read -r name animated line <<<"$run"
        start_program --output "$name"
        wait_for 20 framed 4 || fail "--output $name: fewer than 4 buffers shown"
        end_program
        [[ $(surface_outputs | awk '$2 > 1 {print $1}') == "$animated" ]] ||
            fail "--output $name: surfaces (output, buffers shown): $(surface_outputs)"
        [[ $(said) == "$line" ]] || fail "--output $name: $(said)"
        echo "--output $name: animation on $animated${line:+; $line}"
    done
}

# Esc, typed through KWin's fake input (up to three times, as a release
# landing between a frame's key test and its clearing of the input flags is
# dropped by design), ends the full-screen animation and the overlay with
# exit code 0.
escape_ends_it() {
    start_kwin
    local style program
    for style in "" "--layer overlay"; do
        # shellcheck disable=SC2086
        start_program $style
        program=$last_pid
        wait_for 20 framed 4 || fail "${style:-full screen}: fewer than 4 buffers shown"
        for _ in 1 2 3; do
            as_test_user python3 "$e2e_dir/wlprobe.py" key 1 >/dev/null || fail "no fake input"
            wait_for 1 ended "$program" && break
        done
        expect_exit "$program" 2
        [[ -z $(said) ]] || fail "${style:-full screen}: $(said)"
        echo "${style:-full screen}: Esc ended it"
    done
}

"$1"
