#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound channel under every fault of the sound server and of burn.wav,
# measured with sound_probe (the channel alone, as the burner calls it): how
# long the calls that light and put out take on the caller's thread (the
# longest of all calls in the case), the process's CPU while the sound plays,
# its peak memory, and whether the sound was heard (a stream in the server).
#
#   benchmarks/sound_faults.sh [build dir]     (default: build-p)
#
# STALL_SECONDS (default 60) is how long the server stays stopped in the
# stalled case.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xlib.sh
. "$here/xlib.sh"
build=$(realpath "${1:-$here/../build-p}")
probe=$build/benchmarks/sound_probe
[ -x "$probe" ] || { echo "missing $probe: build the target sound_probe" >&2; exit 1; }
wav=$here/../resources/burn.wav
stall=${STALL_SECONDS:-60}

work=$(mktemp -d /tmp/kalorix-faults.XXXX)
PA_PID= SILENT_PID=
cleanup() {
    [ -n "$PA_PID" ] && kill -CONT "$PA_PID" 2>/dev/null
    stop_pid "$PA_PID"
    stop_pid "$SILENT_PID"
    rm -rf "$work" "${PA_DIR:-}"
}
trap cleanup EXIT

# The files: each named burn.wav in a folder of its own.
python3 - "$work" <<'EOF'
import os, struct, sys
work = sys.argv[1]
def wave(data, rate=22050, bits=16, declared=None):
    declared = len(data) if declared is None else declared
    ba = bits // 8
    return (b'RIFF' + struct.pack('<I', 36 + declared) + b'WAVE' + b'fmt '
            + struct.pack('<IHHIIHH', 16, 1, 1, rate, rate * ba, ba, bits)
            + b'data' + struct.pack('<I', declared) + data)
def put(name, content=None):
    os.makedirs(f'{work}/{name}')
    if content is not None:
        open(f'{work}/{name}/burn.wav', 'wb').write(content)
put('missing')
put('empty', b'')
put('truncated', wave(b'\x10\x20' * 1000, declared=88200))
put('not-a-wave', b'Just a few words, no sound at all.\n')
put('one-frame', wave(b'\x00\x40'))
put('one-byte-384k', wave(b'\xc0', rate=384000, bits=8))
put('folder'); os.mkdir(f'{work}/folder/burn.wav')
put('fifo'); os.mkfifo(f'{work}/fifo/burn.wav')
put('huge')  # 200 MB of sound, written out (not a file with holes)
with open(f'{work}/huge/burn.wav', 'wb') as f:
    n = 200 * 1024 * 1024
    f.write(wave(b'', declared=n))
    chunk = (b'\x00\x10\x00\xf0' * 262144)
    for _ in range(n // len(chunk)):
        f.write(chunk)
EOF
mkdir -p "$work/shipped"
cp "$wav" "$work/shipped/burn.wav"

# case NAME FOLDER PROBE-ARGS...: runs the probe in FOLDER; prints the longest
# call, the CPU line, the memory and the streams the server had meanwhile.
streams() { timeout 3 pactl list short sink-inputs 2>/dev/null | wc -l; }
# The first call (which also starts the audio thread) and the longest of the others.
calls() {
    awk '/^(play|once|stop): / { if (n++) { if ($2 > m) m = $2 } else f = $2 }
         END { printf "calls: first %.2f ms, others at most %.2f ms", f / 1000, m / 1000 }' "$1"
}
case_run() {
    local name=$1 dir=$2 out=$work/$1.out heard=-
    shift 2
    (cd "$dir" && exec "$probe" "$@") >"$out" 2>&1 &
    local pid=$!
    if [ -n "${WATCH:-}" ]; then
        sleep "$WATCH"
        heard=$(streams)
    fi
    wait "$pid" || { echo "$name: the probe failed: $(cat "$out")" >&2; return 1; }
    local longest cpu mem
    longest=$(calls "$out")
    cpu=$(awk -F': ' '/^cpu: / { print $2 }' "$out" | paste -sd';')
    mem=$(awk '/^mem: / { print $5, $6 }' "$out" | tr -d ',')
    printf '%-30s %s, heard %s%s%s\n' "$name" "$longest" "$heard" "${cpu:+, cpu $cpu}" "${mem:+, $mem KB}"
}

start_pulse
echo "PulseAudio $(pulseaudio --version | awk '{print $2}') with a null sink"
for f in shipped missing empty truncated not-a-wave folder fifo one-frame one-byte-384k huge; do
    WATCH=1.5 case_run "$f" "$work/$f" play burn.wav wait 1 cpu 20 mem stop wait 0.3 play burn.wav stop
done

# No server at all.
PULSE_SERVER=unix:$work/nothing-here WATCH= case_run "no server" "$work/shipped" \
    play burn.wav wait 1 stop play burn.wav cpu 5 stop mem

# A socket that takes connections and never answers, past libpulse's 30 s.
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(64); time.sleep(3600)' "$work/silent.sock" &
SILENT_PID=$!
sleep 0.5
PULSE_SERVER=unix:$work/silent.sock WATCH= case_run "server never answers" "$work/shipped" \
    play burn.wav wait 1 stop play burn.wav wait 32 stop play burn.wav cpu 3 stop mem
stop_pid "$SILENT_PID"
SILENT_PID=

# Stalled for a while as a burner burns, lit and put out meanwhile, resumed.
(cd "$work/shipped" && exec "$probe" play burn.wav wait 1 stop play burn.wav wait $((stall / 2)) stop \
    play burn.wav wait $((stall / 2 + 5)) stop play burn.wav wait 3 stop mem) >"$work/stall.out" 2>&1 &
pid=$!
sleep 0.5
kill -STOP "$PA_PID"
sleep "$stall"
kill -CONT "$PA_PID"
sleep 3
during=$(streams)
wait "$pid"
printf '%-30s %s, heard after resuming %s (the sound asked for meanwhile), after the stop %s\n' \
    "stalled ${stall} s, resumed" "$(calls "$work/stall.out")" "$during" "$(streams)"

# Killed as a burner burns; a new server in its place; lit again.
(cd "$work/shipped" && exec "$probe" play burn.wav wait 2 stop play burn.wav wait 3 stop play burn.wav wait 2 mem) \
    >"$work/kill.out" 2>&1 &
pid=$!
sleep 1
kill -KILL "$PA_PID"
wait "$PA_PID" 2>/dev/null || true # (the shell reports it killed)
sleep 2
start_pulse "$PA_DIR"
sleep 3
heard=$(streams)
wait "$pid"
printf '%-30s %s, heard after the restart %s\n' "killed while playing" "$(calls "$work/kill.out")" "$heard"
