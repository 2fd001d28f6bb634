# start_compositor NAME (sourced, after e2e_common.sh; needs X11PROBE): a
# compositing manager on $DISPLAY, which redirects every window, so that
# the server reports no window's visibility: xfwm4 with its compositor on
# (it reads its settings through a session bus, here one of its own, and
# leaves the accessibility bus alone) or picom alone. Returns once the
# screen is composited.
start_compositor() {
    case $1 in
        xfwm4)
            start bus dbus-daemon --session --nofork --print-address
            wait_for 10 test -s "$work/bus.out" || fail "no session bus for xfwm4"
            start compositor env NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus.out")" \
                xfwm4 --compositor=on
            ;;
        picom) start compositor picom --backend xrender --config /dev/null ;;
        *) fail "unknown compositing manager $1" ;;
    esac
    "$X11PROBE" compositor 10000 || fail "$1 does not composite the screen"
}
