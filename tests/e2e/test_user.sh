# The unprivileged user of the end-to-end tests (sourced, after
# e2e_common.sh): screen-saver hosts refuse to start hacks as root and the
# compositor refuses to run as root, so when the tests run as root those
# programs run as this user (created once, safely when several tests start
# at the same time), with a home in the work directory.

test_user=lumivortex-e2e
test_user_vars=()  # names of the variables handed on to the user's programs

# prepare_test_user: sets home (the user's, in the work directory, which
# the user may pass through) and creates the user if need be.
prepare_test_user() {
    chmod 711 "$work"
    home=$work/home
    mkdir -p "$home"
    (($(id -u) == 0)) || return 0
    (
        flock 9
        getent passwd "$test_user" >/dev/null ||
            useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$test_user"
    ) 9>/tmp/lumivortex-e2e-user.lock
    chown "$test_user" "$home"
}

# as_test_user COMMAND...: runs COMMAND with HOME set to home; as root, as
# the unprivileged user, given the variables named in test_user_vars.
as_test_user() {
    test_user_command "$@"
    "${user_command[@]}"
}

# test_user_command COMMAND...: sets user_command to what as_test_user runs,
# for a program started in the background, which must be runuser itself (it
# hands a SIGTERM on to its child) or the command, not a shell around them.
test_user_command() {
    if (($(id -u) != 0)); then
        user_command=(env HOME="$home" "$@")
        return
    fi
    local vars=() name
    for name in "${test_user_vars[@]}"; do vars+=("$name=${!name}"); done
    user_command=(runuser -u "$test_user" -- env HOME="$home" "${vars[@]}" "$@")
}

# test_user_pid PID: prints the PID of the command that user_command,
# started as process PID, runs: runuser runs it as its child and stays its
# parent (passing its exit code on), so signals meant for the command go to
# the child.
test_user_pid() {
    if (($(id -u) != 0)); then
        echo "$1"
        return
    fi
    wait_for 10 runuser_child "$1" || return 1
    echo "$child"
}

runuser_child() { child=$(pgrep -P "$1"); }

# start_as_user NAME COMMAND...: COMMAND (against the compositor), as the
# unprivileged user as root; sets last_pid (to wait for: it ends with the
# command's exit code) and user_pid (the command itself, to signal).
start_as_user() {
    local name=$1
    shift
    test_user_command "$@"
    start "$name" "${user_command[@]}"
    user_pid=$(test_user_pid "$last_pid") || fail "$name did not start"
}
