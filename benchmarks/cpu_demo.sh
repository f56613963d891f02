#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU of the real program in a class demonstration: six rods of the six
# materials standing on a paper, each heated by a lit burner, and two
# stopwatches running, for a minute; then at rest, after the broom and after
# a fresh start.
#
#   benchmarks/cpu_demo.sh [path/to/kalorix] [seconds]
#
# With SOUND=1 a PulseAudio server with a null sink is started, so that the
# burning sound really plays as it would in a classroom. SHOT=file.png keeps
# a screenshot of the demonstration. DURING='command' runs a command beside
# the demonstration's measurement with PROG_PID set, e.g. a profiler:
#   DURING='perf record -g -p $PROG_PID -o /tmp/demo.data -- sleep 20'
# (which adds its own cost to the figure).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xlib.sh
. "$here/xlib.sh"

prog=$(realpath "${1:-$here/../build-p/kalorix}")
seconds=${2:-60}
rest_seconds=${REST_SECONDS:-20}
hz=$(getconf CLK_TCK)

PA_PID=
PROG_PID=
cleanup() {
    stop_pid "$PROG_PID"
    stop_servers
}
trap cleanup EXIT

start_x 1600x1200
if [ "${SOUND:-0}" = 1 ]; then
    start_pulse
fi

start_program() {
    # Started in its own folder, where burn.wav lies, as the desktop entry does.
    (cd "$(dirname "$prog")" && exec "$prog") 2>/dev/null &
    PROG_PID=$!
    find_window
    sleep 1
}

# Wake-ups: voluntary context switches of all the program's threads.
wakeups() { cat /proc/"$PROG_PID"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

# CPU share of one core over the given seconds, in percent, and the wake-ups
# a second of all the program's threads; then what the servers that show and
# sound it spent meanwhile (the X server, and PulseAudio with SOUND=1), for a
# comparison of the whole stack with a browser's.
measure() {
    local t0 t1 w0 w1 x0 x1 p0=0 p1=0
    t0=$(cpu_ticks "$PROG_PID")
    w0=$(wakeups)
    x0=$(cpu_ticks "$XVFB_PID")
    [ -n "$PA_PID" ] && p0=$(cpu_ticks "$PA_PID")
    sleep "$1"
    t1=$(cpu_ticks "$PROG_PID")
    w1=$(wakeups)
    x1=$(cpu_ticks "$XVFB_PID")
    [ -n "$PA_PID" ] && p1=$(cpu_ticks "$PA_PID")
    awk -v d=$((t1 - t0)) -v w=$((w1 - w0)) -v x=$((x1 - x0)) -v p=$((p1 - p0)) -v s="$1" -v hz="$hz" -v pa="$PA_PID" \
        'BEGIN { printf "%.2f %% of one core over %d s (%.0f wake-ups a second); X server %.2f %%", 100 * d / hz / s, s, w / s, 100 * x / hz / s
                 if (pa != "") printf ", PulseAudio %.2f %%", 100 * p / hz / s
                 printf "; with them %.2f %%", 100 * (d + x + p) / hz / s }'
}

start_program
echo "fresh start, at rest: $(measure "$rest_seconds")"

demonstration_bench
# Then the burners lit and the stopwatches started.
for i in 0 1 2 3 4 5; do
    click "$(wx $((126 + 45 * i)))" "$(wy 286)"
done
for top in 20 80; do
    click "$(wx 439)" "$(wy $((top + 31)))"
done
xdotool mousemove 1500 1100 # the pointer out of the way, as in a demonstration
sleep 1
[ -n "${SHOT:-}" ] && import -window "$WIN" "$SHOT"

if [ -n "${DURING:-}" ]; then
    export PROG_PID
    bash -c "$DURING" &
    DURING_PID=$!
fi
echo "demonstration (6 rods heating under 6 lit burners, 2 stopwatches): $(measure "$seconds")"
# The same at the lesson clock's top speed: its speed button, five presses
# from ×1 to ×50.
for _ in 1 2 3 4 5; do
    click 18 145
done
xdotool mousemove 1500 1100
sleep 1
echo "the same at ×50: $(measure "$seconds")"
[ -n "${SHOT:-}" ] && import -window "$WIN" "${SHOT%.png}-x50.png"
[ -n "${SHOT:-}" ] && import -window "$WIN" "${SHOT%.png}-end.png"
[ -n "${DURING:-}" ] && wait "$DURING_PID"

click 18 18 # the broom
sleep 1
echo "after the broom, at rest: $(measure "$rest_seconds")"
