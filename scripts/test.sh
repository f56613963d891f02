#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as
# built for use, once under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the program built for web browsers in a real headless Chromium.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" web web-test
jobs="$(nproc)"

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALORIX_E2E=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")

cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKALORIX_SANITIZE=ON -DKALORIX_E2E=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")

# The program in a web browser: built with emscripten, then driven in Debian's
# Chromium with real pointer input (tests/web), one test file at a time.
export NODE_PATH=/usr/share/nodejs # Debian's emscripten finds Debian's acorn only there
emcmake cmake -S "$root" -B "$root/build-web" -DKALORIX_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-web" -j"$jobs"
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
(cd "$root/tests/web" && \
  KALORIX_WEB_DIR="$root/build-web/web" KALORIX_WEB_OUT="$root/build-web/test-out" \
  node --test --test-concurrency=1 ./*.test.js)
