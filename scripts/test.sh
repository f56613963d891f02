#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as
# built for use; once under AddressSanitizer and UndefinedBehaviorSanitizer
# with the software extended arithmetic in place of the x87 unit; the
# toolkit-free core's tests once more cross-built for arm64 (run under
# qemu-user) and for WebAssembly (run under node); and the program built for
# web browsers, in Debian's Chromium, Firefox and WebKitGTK.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" desktop web web-test
jobs="$(nproc)"
step() { echo "== $1 ($(date +%T))"; }

step "native build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALORIX_E2E=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")

step "sanitizer build, software extended arithmetic"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKALORIX_SANITIZE=ON -DKALORIX_E2E=OFF \
  -DKALORIX_SOFT_EXTENDED=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
(cd "$root/build-asan" && \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")

step "toolkit-free core for arm64, under qemu-user"
cmake -S "$root" -B "$root/build-arm64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-aarch64.cmake" \
  -DKALORIX_CORE_ONLY=ON >/dev/null
cmake --build "$root/build-arm64" -j"$jobs"
(cd "$root/build-arm64" && ctest --output-on-failure -j"$jobs")

step "toolkit-free core for WebAssembly, under node"
# Debian's emscripten finds its JavaScript modules (acorn) here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$root/build-wasm" -DKALORIX_CORE_ONLY=ON >/dev/null
cmake --build "$root/build-wasm" -j"$jobs"
(cd "$root/build-wasm" && ctest --output-on-failure -j"$jobs")

step "the program in a web browser"
# The program in a web browser: built with emscripten, then driven in Debian's
# Chromium, Firefox and WebKitGTK with real pointer input (tests/web), one
# test file at a time, one browser after the other (side by side they would
# share the two cores with each other's timing-sensitive tests).
emcmake cmake -S "$root" -B "$root/build-web" -DKALORIX_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-web" -j"$jobs"
# puppeteer-core downloads no browser; the tests drive the system's own.
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
# A node per file (Debian 12's Node.js 18 has no --test-concurrency): every
# file runs, and any failure fails the step.
(cd "$root/tests/web" && \
  export KALORIX_WEB_DIR="$root/build-web/web" && \
  failed=0 && \
  for browser in chromium firefox webkit; do \
    echo "-- in $browser ($(date +%T))"; \
    began=$SECONDS; \
    export KALORIX_BROWSER="$browser" KALORIX_WEB_OUT="$root/build-web/test-out/$browser"; \
    for f in ./*.test.js; do node --test "$f" || failed=1; done; \
    echo "-- $browser took $(( (SECONDS - began) / 60 )) min $(( (SECONDS - began) % 60 )) s"; \
  done && \
  exit "$failed")
