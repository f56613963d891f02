#!/usr/bin/env bash
# Builds the Debian package of the program in build-deb/ (or the folder
# given) and shows what it holds and needs.
#
#   packaging/make-deb.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKALORIX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/kalorix_*.deb
(cd "$build" && cpack >/dev/null)
deb=$(ls "$build"/kalorix_*.deb)
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$build/kalorix.desktop"
fi
echo "$deb"
