# Runs the game in a virtual X display of its own, for the screenshots and the
# package's start-up check. Sourced; needs Debian's xvfb and xdotool.
#
#   xsession_start WIDTHxHEIGHT   start Xvfb on a free display, export DISPLAY
#   xsession_wait_window TITLE [SECONDS]
#                                 print the id of the first window whose title
#                                 starts with TITLE, waiting for it to appear
#   xsession_wait_pid_window PID [SECONDS]
#                                 the same for the first window of a process
#   xsession_run PROGRAM ARGS...  start a program in the session
#   xsession_stop                 end the programs started here and the server

xsession_pids=()
xsession_dir=

xsession_start() {
    xsession_dir=$(mktemp -d)
    # Xvfb picks a free display itself and writes its number to the pipe, so
    # two sessions at once (parallel tests, a developer's own X) never clash.
    mkfifo "$xsession_dir/display"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$xsession_dir/display" \
        >"$xsession_dir/xvfb.log" 2>&1 &
    xsession_pids+=($!)
    local number
    if ! read -r -t 20 number <"$xsession_dir/display"; then
        echo "Xvfb did not start:" >&2
        cat "$xsession_dir/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$number"
    export XDG_RUNTIME_DIR="$xsession_dir"
    chmod 700 "$xsession_dir"
}

# Starts a program in the session and remembers it for xsession_stop; its
# process id is left in xsession_program.
xsession_program=
xsession_run() {
    "$@" >"$xsession_dir/program.log" 2>&1 &
    xsession_program=$!
    xsession_pids+=($!)
}

# Prints the first visible window xdotool finds with the search arguments
# after the first two, waiting up to SECONDS; WHAT names it if none comes.
xsession_wait_search() {
    local what=$1 seconds=$2 id i
    shift 2
    for ((i = 0; i < seconds * 10; i++)); do
        id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n1) || true
        if [[ -n $id ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "no $what after ${seconds}s; the program said:" >&2
    cat "$xsession_dir/program.log" >&2 || true
    return 1
}

xsession_wait_window() {
    # xdotool matches the title as a regular expression.
    xsession_wait_search "window titled '$1...'" "${2:-30}" --name "^$1"
}

xsession_wait_pid_window() {
    xsession_wait_search "window of process $1" "${2:-30}" --pid "$1"
}

xsession_stop() {
    local i
    # The newest first: the programs, then their server.
    for ((i = ${#xsession_pids[@]} - 1; i >= 0; i--)); do
        kill "${xsession_pids[i]}" 2>/dev/null || true
        wait "${xsession_pids[i]}" 2>/dev/null || true
    done
    xsession_pids=()
    [[ -n $xsession_dir ]] && rm -rf "$xsession_dir"
    xsession_dir=
}
