#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the package on this machine, checks that the bench's file type is
# known, starts the program as its desktop
# entry says (in the entry's Path, with its Exec) under Xvfb with a PulseAudio
# null sink, lights a burner and records what it plays, puts it out and
# records silence; then removes the package again. Needs root, Xvfb, xdotool,
# pulseaudio, pulseaudio-utils, sox, imagemagick.
#
#   packaging/check-deb.sh path/to/kalorix_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../benchmarks/xlib.sh
. "$root/benchmarks/xlib.sh"
deb=$(realpath "$1")
work=$(mktemp -d /tmp/kalorix-deb.XXXX)

PA_PID= PROG_PID=
cleanup() {
    stop_pid "$PROG_PID"
    stop_x
    stop_pid "$PA_PID"
    rm -rf "${PA_DIR:-}"
    apt-get -o DPkg::Lock::Timeout=600 remove -y kalorix >/dev/null 2>&1 || true
}
trap cleanup EXIT

apt-get -o DPkg::Lock::Timeout=600 install -y "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
entry=/usr/share/applications/kalorix.desktop
dir=$(sed -n 's/^Path=//p' "$entry")
# A launcher drops the field codes (%f: the file to open) when it opens no file.
exe=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuU]//g')
icon=$(sed -n 's/^Icon=//p' "$entry")
echo "desktop entry: Name=$(sed -n 's/^Name=//p' "$entry") Path=$dir Exec=$exe Icon=$icon"
ls /usr/share/icons/hicolor/*/apps/"$icon".png
[ -f "$dir/burn.wav" ] || { echo "no burn.wav in $dir" >&2; exit 1; }
# The bench's file type, known to the MIME database once dpkg's triggers ran,
# and opened by the program's entry.
grep -qx '[0-9]*:application/x-kalorix-bench:\*\.kalorix' /usr/share/mime/globs2 ||
    { echo "*.kalorix is not in the MIME database" >&2; exit 1; }
grep -qx 'MimeType=application/x-kalorix-bench;' "$entry" || { echo "the entry opens no bench files" >&2; exit 1; }
echo "file type: $(grep -x '[0-9]*:application/x-kalorix-bench:.*' /usr/share/mime/globs2)"

start_pulse

start_x 1024x768
(cd "$dir" && exec env -u LD_LIBRARY_PATH $exe) 2>"$work/stderr" &
PROG_PID=$!
find_window
echo "window: $(xwininfo -id "$WIN" | awk '/Width|Height/ { printf "%s%s ", $1, $2 }')"
sleep 0.5
menu $MENU_BUNSEN
drag 1 "$(wx 19)" "$(wy 41)" "$(wx 200)" "$(wy 100)" # the burner to (182, 60)
click "$(wx 194)" "$(wy 170)" # its switch
sleep 0.3
lit=$(sink_level 2)
import -window "$WIN" "$work/shot.png"
click "$(wx 194)" "$(wy 170)" # put out
sleep 0.3
out=$(sink_level 1)
echo "recorded while the burner burns: RMS amplitude $lit; after putting it out: $out (screenshot $work/shot.png)"
awk -v r="$lit" 'BEGIN { exit !(r > 0.03) }' || { echo "no sound" >&2; cat "$work/stderr" >&2; exit 1; }
awk -v r="$out" 'BEGIN { exit !(r < 0.001) }' || { echo "the sound goes on after putting out" >&2; exit 1; }
echo "package works"
