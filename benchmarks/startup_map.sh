#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the window's first map, as the X server sees it: the time from
# exec to the MapNotify of the program's window (benchmarks/map_watch, which
# waits for the root window's events rather than polling), for the program as
# shipped and a bare Qt window of the same size, taking turns, PAIRS pairs
# (default 9) after two warm-up runs each. Prints each pair, the medians and
# the median of the pairs' ratios; beside it the CPU time each process took
# and its peak RSS by the time its window maps.
#
#   benchmarks/startup_map.sh [build dir]     (default: build; configure it
#                                              with -DKALORIX_BENCHMARKS=ON)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xlib.sh
. "$here/xlib.sh"

build=$(realpath "${1:-$here/../build}")
pairs=${PAIRS:-9}
watch=$build/benchmarks/map_watch
bare=$build/benchmarks/bare_window
prog=$build/kalorix
for p in "$watch" "$bare" "$prog"; do
    [ -x "$p" ] || { echo "missing $p: build the targets map_watch, bare_window and kalorix" >&2; exit 1; }
done

trap stop_x EXIT
start_x 1600x1200
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/runtime-bench.XXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
# The program is started where it finds its sound, as the desktop entry does.
cd "$build"

for _ in 1 2; do "$watch" "$bare" >/dev/null; "$watch" "$prog" >/dev/null; done
out=$(mktemp)
for i in $(seq "$pairs"); do
    b=$("$watch" "$bare")
    p=$("$watch" "$prog")
    echo "$b $p" >>"$out"
    read -r bms bkb bcpu pms pkb pcpu <<<"$b $p"
    printf 'pair %d   kalorix %6.1f ms %6d KB %5.1f ms CPU   bare window %6.1f ms %6d KB %5.1f ms CPU   ratio %.2f\n' \
        "$i" "$pms" "$pkb" "$pcpu" "$bms" "$bkb" "$bcpu" "$(echo "$pms / $bms" | bc -l)"
done

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
printf 'first map     kalorix %7.1f ms   bare window %7.1f ms   median of the ratios %.2f\n' \
    "$(awk '{ print $4 }' "$out" | median)" "$(awk '{ print $1 }' "$out" | median)" \
    "$(awk '{ print $4 / $1 }' "$out" | median)"
printf 'CPU to map    kalorix %7.1f ms   bare window %7.1f ms   median of the ratios %.2f\n' \
    "$(awk '{ print $6 }' "$out" | median)" "$(awk '{ print $3 }' "$out" | median)" \
    "$(awk '{ print $6 / $3 }' "$out" | median)"
printf 'memory at map kalorix %7d KB   bare window %7d KB   median of the ratios %.2f\n' \
    "$(awk '{ print $5 }' "$out" | median)" "$(awk '{ print $2 }' "$out" | median)" \
    "$(awk '{ print $5 / $2 }' "$out" | median)"
rm -f "$out"
