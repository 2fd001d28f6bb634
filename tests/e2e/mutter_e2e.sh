#!/usr/bin/env bash
# mutter_e2e.sh CASE: the program as a native Wayland client of a headless
# mutter of each case's own (one virtual monitor, in a D-Bus session of its
# own, as the unprivileged user as root), whose wl_output is too old to
# name outputs: --output takes the names that its xdg-output gives, and
# --layer, which mutter cannot do, is one line. mutter has no screenshots
# of its own: the cases judge what the program says and how it ends. Needs
# LUMIVORTEX.
set -euo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
# shellcheck source=test_user.sh
source "$here/test_user.sh"

# shellcheck source=session_compositor.sh
source "$here/session_compositor.sh"

# start_mutter: the compositor with one 1280 x 720 monitor.
start_mutter() {
    start_session_compositor mutter-e2e mutter --headless --wayland --no-x11 --virtual-monitor 1280x720 \
        --wayland-display=mutter-e2e
}

# The monitor's name, Meta-0, chooses it without a word; a name of none is
# one line that lists it. Either way the program runs until its signal.
output_option_takes_the_outputs_names() {
    start_mutter
    local run name line
    for run in "Meta-0|" "X3|lumivortex: no output is named 'X3' (there are Meta-0*); the animation goes to Meta-0"; do
        IFS='|' read -r name line <<<"$run"
        start_as_user lumivortex "$LUMIVORTEX" --output "$name"
        local program=$last_pid
        # The frame size is asked for before the window opens: once the
        # window is there, the output has been chosen.
        wait_for 10 window_open || fail "--output $name: no window"
        # shellcheck disable=SC2053
        [[ $(cat "$work/lumivortex.err") == $line ]] || fail "--output $name: $(cat "$work/lumivortex.err")"
        kill "$user_pid"
        ends_within 1000 "$program"
        echo "--output $name: $(cat "$work/lumivortex.err")"
    done
}

# window_open: the program has mapped a buffer for the compositor.
window_open() { grep -q 'memfd:lumivortex-frame' "/proc/$user_pid/maps" 2>/dev/null; }

# mutter has no layer surfaces: --layer is one line that says so, and the
# program ends with exit code 0.
layer_is_one_line() {
    start_mutter
    # Not start_as_user: the program may end before its process is found.
    test_user_command "$LUMIVORTEX" --layer overlay
    start lumivortex "${user_command[@]}"
    expect_exit "$last_pid" 10
    [[ $(cat "$work/lumivortex.err") == "lumivortex: --layer cannot be used here: "*"(it offers no zwlr_layer_shell_v1)" ]] ||
        fail "$(cat "$work/lumivortex.err")"
    [[ ! -s $work/lumivortex.out ]] || fail "output on standard output"
}

"$1"
