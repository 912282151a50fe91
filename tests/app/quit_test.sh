#!/usr/bin/env bash
# Runs the real program the way a new user does: a fresh profile on a virtual display, the
# first-start question answered, then (with "windows") every window opened once from the menus,
# and File > Exit. The program must end with status 0 and leave no office process and no
# temporary folder behind. Keys are typed with xdotool into the program's own windows.
#
#   quit_test.sh <quillmate> [windows] [runs]
set -uo pipefail
program=$1
mode=${2:-plain}
runs=${3:-1}

work=$(mktemp -d)
xvfb=0
cleanup() {
    [ "$xvfb" -gt 0 ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    # What the program and the display said, to tell a fault of ours from one of the display.
    for log in "$work"/out-*.log "$work/xvfb.log"; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

# A display of our own.
exec 3>"$work/display"
# -noreset: by default the server resets when its last client leaves, and the display probe
# below is a client: a program connecting during that reset was refused.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "no virtual display"
export DISPLAY=":$(cat "$work/display")"
# The display takes connections only once it answers a client; a program started earlier aborts.
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the virtual display $DISPLAY does not answer"
unset QT_QPA_PLATFORM

# The visible top-level windows of the program, largest first: "id width height".
windows() {
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
        echo "$w $WIDTH $HEIGHT"
    done | sort -k2,2nr -k3,3nr
}

# Waits until the program shows `count` visible top-level windows.
wait_windows() {
    local count=$1
    for _ in $(seq 300); do
        [ "$(windows | wc -l)" -eq "$count" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended early"
        sleep 0.1
    done
    fail "expected $count windows, saw: $(windows | while read -r w _; do xdotool getwindowname "$w"; done | tr '\n' ';')"
}

# Types keys into a window (the main window unless told otherwise).
keys() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    sleep 0.2
    [ -n "${QUIT_TEST_DEBUG:-}" ] && echo "keys $* -> $(xdotool getwindowname "$window")" >&2
    xdotool key --delay 120 "$@"
    sleep 0.5
}

# The smallest visible window other than the main one: the dialog or box in front.
front() { windows | tail -n 1 | cut -d' ' -f1; }

# Message boxes (titled as the program) shown by a step are answered with their default button.
dismiss() {
    sleep 0.5
    while [ "$(windows | wc -l)" -gt 1 ] && [ "$(xdotool getwindowname "$(front)")" = Quillmate ]; do
        keys "$(front)" Return
    done
}

# Keys typed into the main window, then any message box it brought up answered.
step() {
    keys "$main" "$@"
    dismiss
}

# The window in front must be the one named; Escape puts it away.
close_front() {
    wait_windows 2
    local name
    name=$(xdotool getwindowname "$(front)")
    [ "$name" = "$1" ] || fail "expected the window \"$1\" in front, saw \"$name\""
    keys "$(front)" Escape
    wait_windows 1
}

run_once() {
    local profile="$work/profile-$1" temp="$work/tmp-$1"
    mkdir -p "$profile" "$temp" "$work/runtime-$1"
    chmod 700 "$work/runtime-$1"
    XDG_CONFIG_HOME="$profile" XDG_DATA_HOME="$profile/data" XDG_RUNTIME_DIR="$work/runtime-$1" TMPDIR="$temp" "$program" >"$work/out-$1.log" 2>&1 &
    pid=$!

    # The first start offers the demonstration office: "Set up my own office" (Alt+S); then the
    # database question, answered Yes.
    wait_windows 2
    keys "$(front)" s
    sleep 0.5
    wait_windows 2
    keys "$(front)" y
    wait_windows 1
    main=$(windows | head -n 1 | cut -d' ' -f1)

    if [ "$mode" = windows ]; then
        step F1                                          # help window (the quick start is active)
        close_front "Quick Start"
        step alt+t Return                                # Tools > Transcription Projects
        step ctrl+d                                      # Tools > Distribute Work
        step ctrl+t                                      # Tools > Transcriptionist Information
        step alt+t p                                     # Tools > Practice Information
        step alt+t o                                     # Tools > Options (modal)
        close_front "Options"
        step alt+h a                                     # Help > About (modal)
        close_front "About Quillmate"
        step alt+w h                                     # Window > Tile Horizontal
        step alt+w v                                     # Window > Tile Vertical
        step alt+w a                                     # Window > Arrange Icons
        step alt+w c                                     # Window > Cascade
    fi

    keys "$main" alt+f x                                 # File > Exit
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        # A question on the way out (unsaved changes): No.
        [ "$(windows | wc -l)" -gt 1 ] && keys "$(front)" n
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "run $1: the program did not end"; }
    wait "$pid"
    local status=$?
    [ "$status" -eq 0 ] || { cat "$work/out-$1.log" >&2; fail "run $1: exit status $status"; }
    pgrep -f "$temp" >/dev/null && fail "run $1: an office process is left: $(pgrep -af "$temp")"
    [ -z "$(ls -A "$temp")" ] || fail "run $1: left in the temporary folder: $(ls -A "$temp")"
    echo "run $1 ($mode): exit status 0, nothing left behind"
}

for i in $(seq "$runs"); do
    run_once "$i"
done
