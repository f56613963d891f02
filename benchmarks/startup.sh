#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the first painted frame, and peak memory, of the program against
# a bare Qt window of the same size built the same way; under Xvfb, median of
# RUNS runs each (default 15), the two programs taking turns.
#
#   benchmarks/startup.sh [build dir]        (default: build-p)
#
# kalorix_startup is the program's own main() with a hook that reports the
# first paint of the workbench and quits; bare_window does the same for its
# white child. Both read KALORIX_BENCH_T0, set here just before each start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xlib.sh
. "$here/xlib.sh"

build=$(realpath "${1:-$here/../build-p}")
runs=${RUNS:-15}
prog=$build/benchmarks/kalorix_startup
bare=$build/benchmarks/bare_window
for p in "$prog" "$bare"; do
    [ -x "$p" ] || { echo "missing $p: build the targets kalorix_startup and bare_window" >&2; exit 1; }
done
command -v /usr/bin/time >/dev/null || { echo "install 'time' (apt-get install -y time)" >&2; exit 1; }

trap stop_x EXIT
start_x 1600x1200
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/runtime-bench.XXXX)}
chmod 700 "$XDG_RUNTIME_DIR"

out=$(mktemp -d)
# One start: prints "milliseconds kilobytes".
one() {
    local ms kb
    KALORIX_BENCH_T0=$(date +%s%N) /usr/bin/time -f '%M' -o "$out/time" "$1" >"$out/stdout" 2>/dev/null
    ms=$(awk '/^first frame/ { print $3 }' "$out/stdout")
    kb=$(tail -n1 "$out/time")
    echo "$ms $kb"
}

# Warm the caches (libraries, fonts) first, as on a machine in use.
for _ in 1 2; do one "$bare" >/dev/null; one "$prog" >/dev/null; done
: >"$out/bare"
: >"$out/prog"
for _ in $(seq "$runs"); do
    one "$bare" >>"$out/bare"
    one "$prog" >>"$out/prog"
done

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
bare_ms=$(cut -d' ' -f1 "$out/bare" | median)
prog_ms=$(cut -d' ' -f1 "$out/prog" | median)
bare_kb=$(cut -d' ' -f2 "$out/bare" | median)
prog_kb=$(cut -d' ' -f2 "$out/prog" | median)
rm -rf "$out"

printf 'first frame   kalorix %7.1f ms   bare window %7.1f ms   ratio %.2f\n' "$prog_ms" "$bare_ms" "$(echo "$prog_ms / $bare_ms" | bc -l)"
printf 'peak memory   kalorix %7d KB   bare window %7d KB   ratio %.2f\n' "$prog_kb" "$bare_kb" "$(echo "$prog_kb / $bare_kb" | bc -l)"
