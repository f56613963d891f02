#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test: once as
# built for use; once under AddressSanitizer and UndefinedBehaviorSanitizer
# with the software extended arithmetic in place of the x87 unit; the bench
# document's reader under libFuzzer for a minute; the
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

step "fuzzing the bench's reader (libFuzzer, AddressSanitizer, 60 s)"
# Its own build with Debian's clang; new inputs it finds go to the build's
# corpus, beside the tree's (tests/fuzz/corpus), which it only reads.
CXX=clang++ cmake -S "$root/tests/fuzz" -B "$root/build-fuzz" >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs"
mkdir -p "$root/build-fuzz/corpus"
(cd "$root/build-fuzz" && \
  ./fuzz_bench_reader -max_total_time=60 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -dict="$root/tests/fuzz/bench.dict" -artifact_prefix="$root/build-fuzz/" \
    corpus "$root/tests/fuzz/corpus/bench_document")

step "the licence and the packages: reuse lint, lintian, AppStream, desktop entry"
# Every file with its licence; both .debs as Debian's checker sees them, with
# no error and no warning; what software centres read, and the desktop entry,
# as shipped. Both name a home page (Debian 13's appstreamcli asks for one);
# the amd64 package names a screenshot's address too, the arm64 one none, so
# that both forms of the metadata are checked.
began=$SECONDS
"$root/scripts/setup.sh" release
reuse --root "$root" lint >"$root/build/reuse.log" || { cat "$root/build/reuse.log"; exit 1; }
tail -n 1 "$root/build/reuse.log"
KALORIX_CMAKE_ARGS="-DKALORIX_HOMEPAGE_URL=https://example.org/kalorix/ -DKALORIX_SCREENSHOT_URL=https://example.org/kalorix/screenshot.png" \
  bash "$root/packaging/make-deb.sh" "$root/build-deb" >"$root/build/deb.log" 2>&1 || { tail -n 40 "$root/build/deb.log"; exit 1; }
KALORIX_CMAKE_ARGS=-DKALORIX_HOMEPAGE_URL=https://example.org/kalorix/ bash "$root/packaging/make-deb-arm64.sh" "$root/build-deb-arm64" >"$root/build/deb-arm64.log" 2>&1 || \
  { tail -n 40 "$root/build/deb-arm64.log"; exit 1; }
for deb in "$root"/build-deb/kalorix_*_amd64.deb "$root"/build-deb-arm64/kalorix_*_arm64.deb; do
  echo "-- $(basename "$deb")"
  lintian --fail-on error,warning "$deb" >"$root/build/lintian.log" 2>&1 || \
    { cat "$root/build/lintian.log"; echo "lintian finds fault with $deb"; exit 1; }
  grep -v '^running with root privileges' "$root/build/lintian.log" || echo "lintian: nothing to say"
  unpacked=$(mktemp -d)
  dpkg-deb -x "$deb" "$unpacked"
  appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
  desktop-file-validate "$unpacked/usr/share/applications/kalorix.desktop"
  rm -rf "$unpacked"
done
echo "-- took $(( (SECONDS - began) / 60 )) min $(( (SECONDS - began) % 60 )) s"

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
# The desktop's core as a file tool (built by the native build above): a
# page's download read as the desktop reads it and written back.
(cd "$root/tests/web" && \
  export KALORIX_WEB_DIR="$root/build-web/web" KALORIX_BENCH_TOOL="$root/build/tests/bench_file_tool" && \
  failed=0 && \
  for browser in chromium firefox webkit; do \
    echo "-- in $browser ($(date +%T))"; \
    began=$SECONDS; \
    export KALORIX_BROWSER="$browser" KALORIX_WEB_OUT="$root/build-web/test-out/$browser"; \
    for f in ./*.test.js; do node --test "$f" || failed=1; done; \
    echo "-- $browser took $(( (SECONDS - began) / 60 )) min $(( (SECONDS - began) % 60 )) s"; \
  done && \
  exit "$failed")
