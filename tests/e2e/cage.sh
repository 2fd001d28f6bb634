# A headless cage of one test case (sourced, after e2e_common.sh,
# test_user.sh and sway.sh, whose screenshots and keys work with it too):
# a kiosk compositor that runs one program and lays every toplevel over
# the whole layout of its outputs. Its outputs are 1280 x 720 each, side by
# side. cage refuses root, so it runs as the unprivileged user.

# start_cage OUTPUTS COMMAND...: cage with OUTPUTS headless outputs running
# COMMAND; exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY and unsets DISPLAY.
# Its log is cage.err.
start_cage() {
    local outputs=$1
    shift
    prepare_test_user
    unset DISPLAY
    export XDG_RUNTIME_DIR=$work/runtime-$RANDOM
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    (($(id -u) != 0)) || chown "$test_user:" "$XDG_RUNTIME_DIR"
    test_user_vars=(XDG_RUNTIME_DIR)
    start_as_user cage env WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="$outputs" WLR_RENDERER=pixman \
        WLR_LIBINPUT_NO_DEVICES=1 cage -d -- "$@"
    wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-0" || fail "cage does not answer"
    export WAYLAND_DISPLAY=wayland-0
    test_user_vars=(XDG_RUNTIME_DIR WAYLAND_DISPLAY)
}
