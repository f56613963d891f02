#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The program at a scale factor of 2 (QT_SCALE_FACTOR=2) on a 1600 x 1000
# screen under Xvfb: the window must be twice its size and the pixel art
# crisp. Sets up a paper with a copper rod, a lit burner under it and a
# running stopwatch, takes a screenshot and checks
#   - the window is 1152 x 686 (twice 576 x 343);
#   - every aligned 2 x 2 block of device pixels is one colour (each logical
#     pixel became a clean square: nothing was smoothed), the stopwatch's
#     digits aside, which are drawn at the screen's own resolution;
#   - each item's rectangle shows only colours of its own picture (and the
#     white bench where it is see-through): no blended in-between colours.
# Keeps the screenshot and a zoomed crop of the rod's foot and the burner.
#
#   benchmarks/hidpi.sh [path/to/kalorix] [output folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xlib.sh
. "$here/xlib.sh"
prog=$(realpath "${1:-$here/../build-p/kalorix}")
out=${2:-$(mktemp -d /tmp/kalorix-hidpi.XXXX)}
mkdir -p "$out"
pictures=$(realpath "$here/../resources/pictures")

PROG_PID=
trap 'stop_pid "$PROG_PID"; stop_x' EXIT
start_x 1600x1000
export QT_SCALE_FACTOR=2
SCALE=2
(cd "$(dirname "$prog")" && exec "$prog") 2>/dev/null &
PROG_PID=$!
find_window
sleep 1

menu $MENU_PAPER
drag 1 "$(wx 141)" "$(wy 71)" "$(wx 240)" "$(wy 80)" # paper at (100, 10)
menu $MENU_COPPER
drag 3 "$(wx 6)" "$(wy 101)" "$(wx 126)" "$(wy 80)"  # rod at (124, 6)
menu $MENU_BUNSEN
drag 3 "$(wx 19)" "$(wy 41)" "$(wx 129)" "$(wy 66)"  # burner at (114, 176)
click "$(wx 126)" "$(wy 286)"                        # lit
menu $MENU_STOPWATCH
drag 1 "$(wx 21)" "$(wy 11)" "$(wx 440)" "$(wy 30)"  # stopwatch at (420, 20)
click "$(wx 439)" "$(wy 51)"                         # running
xdotool mousemove 1590 990
sleep 1.5
import -window "$WIN" "$out/screen.png"
convert "$out/screen.png" "$out/screen.ppm"
# The rod's foot over the burner's flame, eight times the logical size.
convert "$out/screen.png" -crop 120x120+$((2 * (36 + 104)))+$((2 * 150)) -filter point -resize 400% "$out/zoom-rod-burner.png"
convert "$out/screen.png" -crop 80x80+$((2 * (36 + 440)))+$((2 * 223)) -filter point -resize 400% "$out/zoom-bin.png"

for name in PAPER4 COPPER4 BUNSEN SMALLCLOCK WASTEBOX4; do
    convert "$pictures/$name.png" "$out/$name.ppm"
done

python3 - "$out" <<'EOF'
import sys

def ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    pix = data[pos + 1:]
    return w, h, lambda x, y: tuple(pix[3 * (y * w + x):3 * (y * w + x) + 3])

out = sys.argv[1]
W, H, px = ppm(out + '/screen.ppm')
failures = []
print(f'window {W} x {H}')
if (W, H) != (1152, 686):
    failures.append(f'window is {W} x {H}, not 1152 x 686')

STRIP = 36
def device(rect):  # logical workbench rectangle -> device rectangle in the window
    x, y, w, h = rect
    return 2 * (STRIP + x), 2 * y, 2 * w, 2 * h

clock = (420, 20, 40, 40)
digits = device((420 + 7, 20 + 10, 25, 13))
def in_digits(x, y):
    return digits[0] <= x < digits[0] + digits[2] and digits[1] <= y < digits[1] + digits[3]

blocks = mixed = 0
for by in range(0, H - 1, 2):
    for bx in range(0, W - 1, 2):
        if in_digits(bx, by):
            continue
        c = px(bx, by)
        blocks += 1
        if px(bx + 1, by) != c or px(bx, by + 1) != c or px(bx + 1, by + 1) != c:
            mixed += 1
print(f'2 x 2 blocks not of one colour: {mixed} of {blocks}')
if mixed:
    failures.append(f'{mixed} blocks of 2 x 2 device pixels are not of one colour')

def palette(name):
    w, h, p = ppm(f'{out}/{name}.ppm')
    return {p(x, y) for y in range(h) for x in range(w)}

WHITE = (255, 255, 255)
items = {
    'copper rod': ((124, 6, 10, 170), palette('COPPER4')),
    'burner': ((114, 176, 36, 120), palette('BUNSEN') | {WHITE}),
    'waste bin': ((440, 223, 100, 120), palette('WASTEBOX4') | {WHITE}),
    'paper beside the rod': ((140, 20, 200, 110), palette('PAPER4')),
    'stopwatch': (clock, palette('SMALLCLOCK') | {WHITE, (0, 255, 255), (0, 0, 0)}),
}
for name, (rect, allowed) in items.items():
    x0, y0, w, h = device(rect)
    seen = {}
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if name == 'stopwatch' and in_digits(x, y):
                continue
            c = px(x, y)
            if c not in allowed:
                seen[c] = seen.get(c, 0) + 1
    print(f'{name}: {sum(seen.values())} pixels of colours not in its picture')
    if seen:
        failures.append(f'{name}: colours not in its picture: ' + ', '.join(f'#{r:02x}{g:02x}{b:02x} x{n}' for (r, g, b), n in sorted(seen.items(), key=lambda kv: -kv[1])[:8]))

for f in failures:
    print('FAIL:', f)
print('crisp at scale 2' if not failures else 'NOT crisp at scale 2')
sys.exit(1 if failures else 0)
EOF
echo "screenshots in $out"
