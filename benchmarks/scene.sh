#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The still scene of the class demonstration on the desktop, for comparing
# with the browser's (docs/PERFORMANCE.md): a paper at (100, 10) with a rod
# of each material in slots 1..6, a burner under each (not lit), two
# stopwatches at (420, 20) and (420, 80), a ruler at (20, 160), copper and
# glass labels at (60, 200) and (60, 240). Saves the window's 576 x 343.
#
#   benchmarks/scene.sh [path/to/kalorix] FILE.png
#   node benchmarks/web_bench.js scene web.png && node benchmarks/web_bench.js compare FILE.png web.png
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xlib.sh
. "$here/xlib.sh"
prog=$(realpath "${1:-$here/../build-p/kalorix}")
out=$(realpath -m "${2:-scene-desktop.png}")

PROG_PID=
cleanup() {
    stop_pid "$PROG_PID"
    stop_x
}
trap cleanup EXIT
start_x 1600x1200
(cd "$(dirname "$prog")" && QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 exec "$prog") 2>/dev/null &
PROG_PID=$!
find_window
sleep 1

demonstration_bench
menu $MENU_RULER
drag 1 "$(wx 15)" "$(wy 100)" "$(wx 34)" "$(wy 259)"
# The labels' submenu: the fifth entry, then the n-th label.
label() {
    click 18 54
    sleep 0.2
    xdotool key Down Down Down Down Down Right
    for ((k = 1; k < $1; ++k)); do xdotool key Down; done
    xdotool key Return
    sleep 0.2
}
label 3 # copper
drag 1 "$(wx 20)" "$(wy 12)" "$(wx 79)" "$(wy 211)"
label 5 # glass
drag 1 "$(wx 20)" "$(wy 12)" "$(wx 79)" "$(wy 251)"
xdotool mousemove 1500 1100
sleep 1
import -window "$WIN" -depth 8 "PNG24:$out"
echo "saved $out"
