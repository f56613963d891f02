#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the program in build-deb/ (or the folder
# given), checks its desktop entry and shows what it holds and needs.
# Installs what it needs first: the build's packages, `file` for CPack's
# shared-library scan and desktop-file-utils for the entry check.
#
#   packaging/make-deb.sh [build dir]
#   apt-get install ./build-deb/kalorix_*.deb
# KALORIX_JOBS limits the build's parallel jobs (default: the processors);
# KALORIX_CMAKE_ARGS holds further cmake options (packaging/release.sh's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}

"$root/scripts/setup.sh" file desktop-file-utils dpkg-dev

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKALORIX_TESTS=OFF ${KALORIX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"${KALORIX_JOBS:-$(nproc)}"
rm -f "$build"/kalorix_*.deb
(cd "$build" && cpack >/dev/null)
deb=$(ls "$build"/kalorix_*.deb)
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"

# The entry as shipped: valid, and starting the program where its sound lies.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
entry=$unpacked/usr/share/applications/kalorix.desktop
desktop-file-validate "$entry"
dir=$(sed -n 's/^Path=//p' "$entry")
[ -f "$unpacked$dir/burn.wav" ] || { echo "the desktop entry's Path=$dir holds no burn.wav in the package" >&2; exit 1; }
echo "desktop entry valid; Path=$dir holds burn.wav"
# The bench's file type, named in English too.
mime=$unpacked/usr/share/mime/packages/kalorix.xml
grep -q '<glob pattern="\*.kalorix"/>' "$mime" && grep -q '<comment xml:lang="en">' "$mime" ||
    { echo "the package's file type $mime lacks its glob or its English name" >&2; exit 1; }
echo "file type: $(grep -c '<comment' "$mime") names, glob *.kalorix"
echo "$deb"
