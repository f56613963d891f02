#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The burner's sound, heard: the program plays into a PulseAudio server of
# this script's own whose only output is a null sink, and what the sink plays
# is recorded from its monitor and measured with sox. Lighting a burner must
# be heard; putting it out and the broom must silence it at once (the server
# holds two seconds of sound ahead, which must be dropped, not played out).
# Usage: e2e_sound.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_need pulseaudio pactl parec sox

PA_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kalorix-e2e-pulse.XXXXXX")
PA_PID=
pulse_cleanup() {
    local rc=$?
    if [ -n "$PA_PID" ] && kill -0 "$PA_PID" 2>/dev/null; then
        kill "$PA_PID" 2>/dev/null
        wait "$PA_PID" 2>/dev/null
    fi
    rm -rf "$PA_DIR"
    (exit "$rc")
    e2e_cleanup
}
trap pulse_cleanup EXIT

XDG_RUNTIME_DIR=$PA_DIR HOME=$PA_DIR pulseaudio -n --daemonize=no --use-pid-file=false --exit-idle-time=-1 \
    --log-level=error --load="module-native-protocol-unix auth-anonymous=1 socket=$PA_DIR/native" \
    --load="module-null-sink sink_name=nul" >"$PA_DIR/log" 2>&1 &
PA_PID=$!
export PULSE_SERVER=unix:$PA_DIR/native
for _ in $(seq 100); do
    timeout 3 pactl info >/dev/null 2>&1 && break
    kill -0 "$PA_PID" 2>/dev/null || e2e_fail "pulseaudio did not start: $(cat "$PA_DIR/log")"
    sleep 0.1
done
timeout 3 pactl info >/dev/null 2>&1 || e2e_fail "pulseaudio does not answer"
e2e_log "PulseAudio on $PULSE_SERVER"

e2e_start "${1:-}"

# level SECONDS: the RMS amplitude (0..1) of what the sink plays in the next
# SECONDS (counted in samples: the recording takes a moment to start).
level() {
    local bytes=$((22050 * 2 * $1))
    timeout 20 parec -d nul.monitor --latency-msec=50 --format=s16le --rate=22050 --channels=1 2>/dev/null |
        head -c "$bytes" >"$E2E_TMP/rec.raw"
    [ "$(stat -c %s "$E2E_TMP/rec.raw")" -eq "$bytes" ] || e2e_fail "the null sink could not be recorded"
    sox -t raw -r 22050 -e signed -b 16 -c 1 "$E2E_TMP/rec.raw" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}
# expect_level SECONDS heard|silent WHAT
expect_level() {
    local rms
    rms=$(level "$1")
    e2e_log "$3: RMS amplitude $rms"
    if [ "$2" = heard ]; then
        awk -v r="$rms" 'BEGIN { exit !(r > 0.03) }' || e2e_fail "$3: not heard (RMS $rms)"
    else
        awk -v r="$rms" 'BEGIN { exit !(r < 0.001) }' || e2e_fail "$3: still heard (RMS $rms)"
    fi
}

# A burner moved from (1, 1) to (200, 60) on the workbench; its switch is at
# (6..29, 104..117) in its own coordinates.
BX=$((BENCH_X + 200)) BY=60
e2e_create $MENU_BURNER
e2e_drag 1 $((BENCH_X + 1 + 18)) $((1 + 40)) $((BX + 18)) $((BY + 40))
e2e_move 500 300
switch=($((BX + 12)) $((BY + 110)))

expect_level 1 silent "before lighting"
e2e_click "${switch[@]}"
sleep 0.3
expect_level 2 heard "while the burner burns"
e2e_click "${switch[@]}"
sleep 0.3
expect_level 1 silent "after putting it out"
e2e_click "${switch[@]}"
sleep 0.3
expect_level 2 heard "lit again"
e2e_click "${E2E_BROOM[@]}"
sleep 0.3
expect_level 1 silent "after the broom"
e2e_alive
