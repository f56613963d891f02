# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts: a private X server, the program's window,
# and mouse and keyboard input in the window's own coordinates.
# shellcheck shell=bash

# Starts Xvfb on a free display with a screen of the given size (WxH). Two
# servers starting at once may pick the same display, so the loser tries again.
start_x() {
    local size=${1:-1600x1200} fdfile attempt
    # The program's settings of this run's own (the zoom at 1x), never the user's.
    XDG_CONFIG_HOME=$(mktemp -d /tmp/kalorix-config.XXXX)
    export XDG_CONFIG_HOME
    fdfile=$(mktemp)
    for attempt in 1 2 3 4 5; do
        : >"$fdfile"
        Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
        XVFB_PID=$!
        for _ in $(seq 100); do
            [ -s "$fdfile" ] && break
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.05
        done
        if [ -s "$fdfile" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
            DISPLAY=:$(head -n1 "$fdfile")
            export DISPLAY
            rm -f "$fdfile"
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        sleep 0.$((RANDOM % 9 + 1))
    done
    rm -f "$fdfile"
    echo "no X server could be started" >&2
    return 1
}

stop_x() {
    stop_pid "${XVFB_PID:-}"
    XVFB_PID=
    case ${XDG_CONFIG_HOME:-} in /tmp/kalorix-config.*) rm -rf "$XDG_CONFIG_HOME" ;; esac
}

# Ends a process of ours, firmly if it does not go within two seconds.
stop_pid() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Waits for the program's window and sets WIN to its id.
find_window() {
    WIN=
    for _ in $(seq 200); do
        WIN=$(xdotool search --onlyvisible --name 'Θερμική αγωγιμότητα' 2>/dev/null | head -n1 || true)
        [ -n "$WIN" ] && return 0
        sleep 0.05
    done
    echo "the program's window did not appear" >&2
    return 1
}

# Pointer actions at client coordinates of the window, in the program's own
# (logical) pixels: with QT_SCALE_FACTOR=2 set SCALE=2 as well.
SCALE=${SCALE:-1}
at() { xdotool mousemove --window "$WIN" $(($1 * SCALE)) $(($2 * SCALE)); }
click() { at "$1" "$2"; sleep 0.05; xdotool click "${3:-1}"; sleep 0.15; }

# A drag with the given button from (x1, y1) to (x2, y2) in ten steps.
drag() {
    local b=$1 x1=$2 y1=$3 x2=$4 y2=$5 i
    at "$x1" "$y1"
    sleep 0.05
    xdotool mousedown "$b"
    sleep 0.05
    for i in 1 2 3 4 5 6 7 8 9 10; do
        at $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10))
        sleep 0.02
    done
    sleep 0.05
    xdotool mouseup "$b"
    sleep 0.2
}

# Chooses the n-th entry of the apparatus menu (1: paper ... 11: graphite;
# the separator does not count).
menu() {
    click 18 54
    sleep 0.2
    local i
    for ((i = 0; i < $1; ++i)); do xdotool key Down; done
    xdotool key Return
    sleep 0.2
}
MENU_PAPER=1 MENU_BUNSEN=2 MENU_STOPWATCH=3 MENU_RULER=4
MENU_ALUMINIUM=6 MENU_IRON=7 MENU_COPPER=8 MENU_GLASS=9 MENU_ZINC=10 MENU_CARBON=11

# Workbench coordinates to client coordinates (the tool strip is 36 wide).
wx() { echo $((36 + $1)); }
wy() { echo $(($1)); }

# The class demonstration's bench, placed with the menu and the mouse: a
# paper at (100, 10), a rod of each material in slots 1..6 (each stands at
# (124 + 45(i - 1), 6)), a burner under each at (114 + 45(i - 1), 176), not
# lit, and two stopwatches at (420, 20) and (420, 80), not started.
demonstration_bench() {
    local i m top
    menu $MENU_PAPER
    drag 1 "$(wx 141)" "$(wy 71)" "$(wx 240)" "$(wy 80)"
    i=0
    for m in $MENU_ALUMINIUM $MENU_IRON $MENU_COPPER $MENU_GLASS $MENU_ZINC $MENU_CARBON; do
        menu "$m"
        drag 3 "$(wx 6)" "$(wy 101)" "$(wx $((126 + 45 * i)))" "$(wy 80)"
        i=$((i + 1))
    done
    for i in 0 1 2 3 4 5; do
        menu $MENU_BUNSEN
        drag 3 "$(wx 19)" "$(wy 41)" "$(wx $((129 + 45 * i)))" "$(wy 66)"
    done
    for top in 20 80; do
        menu $MENU_STOPWATCH
        drag 1 "$(wx 21)" "$(wy 11)" "$(wx 440)" "$(wy $((top + 10)))"
    done
}

# CPU time of a process in clock ticks (user + system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Ends the servers a script started: its PulseAudio, if any, and its X server.
stop_servers() {
    stop_pid "${PA_PID:-}"
    rm -rf "${PA_DIR:-}"
    stop_x
}

# A PulseAudio server of our own whose only output is a null sink "nul", on
# a socket in a new folder (or the one given, for a server in the place of
# one that went); sets PA_PID and PA_DIR and exports PULSE_SERVER.
start_pulse() {
    PA_DIR=${1:-$(mktemp -d /tmp/kalorix-pulse.XXXX)}
    rm -f "$PA_DIR/native"
    XDG_RUNTIME_DIR=$PA_DIR HOME=$PA_DIR pulseaudio -n --daemonize=no --use-pid-file=false --exit-idle-time=-1 \
        --log-level=error --load="module-native-protocol-unix auth-anonymous=1 socket=$PA_DIR/native" \
        --load="module-null-sink sink_name=nul" >/dev/null 2>&1 &
    PA_PID=$!
    export PULSE_SERVER=unix:$PA_DIR/native
    for _ in $(seq 100); do
        timeout 3 pactl info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "pulseaudio did not start" >&2
    return 1
}

# The RMS amplitude (0..1) of what the null sink plays in the next SECONDS
# (counted in samples, so that the recording's own start does not count).
sink_level() {
    local bytes=$((22050 * 2 * $1)) raw
    raw=$(mktemp)
    timeout 20 parec -d nul.monitor --latency-msec=50 --format=s16le --rate=22050 --channels=1 2>/dev/null |
        head -c "$bytes" >"$raw" || true
    sox -t raw -r 22050 -e signed -b 16 -c 1 "$raw" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
    rm -f "$raw"
}
