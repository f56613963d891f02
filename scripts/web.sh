#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the page needs, builds the program for web browsers and serves it
# at http://127.0.0.1:8080/ (PORT=... for another port). The folder served,
# build-web/web, is the whole program: copy it to any web server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" web
# Debian's emscripten finds Debian's acorn only there.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$root/build-web" -DKALORIX_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-web" -j"$(nproc)"
port=${PORT:-8080}
echo "Serving $root/build-web/web at http://127.0.0.1:$port/ (Ctrl+C stops it)"
cd "$root/build-web/web"
exec python3 -m http.server --bind 127.0.0.1 "$port"
