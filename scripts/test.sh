#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test: once as
# built for use; once under AddressSanitizer and UndefinedBehaviorSanitizer
# with the software extended arithmetic in place of the x87 unit; the bench
# document's reader under libFuzzer for a minute; the
# toolkit-free core's tests once more cross-built for arm64 (run under
# qemu-user) and for WebAssembly (run under node); and the program built for
# web browsers, in Debian's Chromium, Firefox and WebKitGTK; and the
# licence marks and both Debian packages as Debian checks them.
#
# Stages that only use the processor (the builds, the fuzzing, the cross
# and WebAssembly core tests) run side by side; those whose tests keep
# time (the native tests with the end-to-end ones in Xvfb, the sanitizer
# build's tests, the browsers) run with nothing heavy beside them. Each
# stage's time is printed as it ends and again in a summary at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
# Debian's emscripten finds its JavaScript modules (acorn) here.
export NODE_PATH=/usr/share/nodejs
logs="$root/build/test-logs"

# --- timing ------------------------------------------------------------
stages=() stage="" stage_began=0 test_began=$SECONDS
minsec() { echo "$(( $1 / 60 )) min $(( $1 % 60 )) s"; }
stage_end() {
  [ -n "$stage" ] || return 0
  local took=$(( SECONDS - stage_began ))
  echo "== $stage took $(minsec "$took")"
  stages+=("$(printf '%8s  %s' "$(minsec "$took")" "$stage")")
  stage=""
}
summary() {
  local rc=$?
  stage_end
  echo "== stages' times:"
  printf '  %s\n' "${stages[@]}"
  echo "== the whole test command took $(minsec $(( SECONDS - test_began ))) ($([ "$rc" = 0 ] && echo passed || echo "FAILED, $rc"))"
}
trap summary EXIT
step() { stage_end; stage="$1" stage_began=$SECONDS; echo "== $1 ($(date +%T))"; }
# beside LANE STAGE...: runs those stages (functions) one after the other in
# the background, each stage's output kept in a log of its own until the
# lane is joined.
declare -A lane_pid=() lane_stages=()
beside() {
  local lane=$1
  shift
  mkdir -p "$logs"
  echo "== beside, from $(date +%T): $*"
  lane_stages[$lane]="$*"
  (
    for f; do
      began=$SECONDS
      rc=0
      # Started apart, so that errexit holds within the stage.
      "$f" >"$logs/$f.log" 2>&1 &
      wait $! || rc=$?
      echo $(( SECONDS - began )) >"$logs/$f.time"
      [ "$rc" = 0 ] || exit "$rc"
    done
  ) &
  lane_pid[$lane]=$!
}
# joined LANE...: waits for those lanes, prints each stage's output and
# time, and fails when a stage failed.
joined() {
  local lane f rc failed=0 took
  for lane; do
    rc=0
    wait "${lane_pid[$lane]}" || rc=$?
    for f in ${lane_stages[$lane]}; do
      [ -f "$logs/$f.time" ] || { echo "== $f did not run"; continue; }
      echo "== $f (beside): its output"
      cat "$logs/$f.log"
      took=$(cat "$logs/$f.time")
      echo "== $f took $(minsec "$took")"
      stages+=("$(printf '%8s  %s' "$(minsec "$took")" "  $f, beside")")
    done
    [ "$rc" = 0 ] || { echo "== lane $lane FAILED"; failed=1; }
  done
  return "$failed"
}
# Two ctest runs in one build: the tests that only wait (the sound's, on
# stalled and vanishing servers, under a second of processor in a minute)
# all at once beside the others, which keep their own order (the
# end-to-end ones alone, RUN_SERIAL).
ctest_split() {
  local waiting='^sound'
  ctest --output-on-failure -j3 -R "$waiting" >"$logs/$1-waiting.log" 2>&1 &
  local pid=$! rc=0 wrc=0
  ctest --output-on-failure -j"$jobs" -E "$waiting" || rc=$?
  wait "$pid" || wrc=$?
  echo "-- the tests that wait, beside:"
  cat "$logs/$1-waiting.log"
  [ "$rc" = 0 ] && [ "$wrc" = 0 ]
}

# --- the stages ----------------------------------------------------------
packages() {
  "$root/scripts/setup.sh" desktop web web-test release
}

# puppeteer-core downloads no browser; the tests drive the system's own.
browser_tools() {
  cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
}

# As built for use, with the unit, widget and end-to-end tests; its
# bench_file_tool serves the browser tests too.
native_build() {
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALORIX_E2E=ON >/dev/null
  cmake --build "$root/build" -j"$jobs"
}
native_tests() (
  cd "$root/build" && ctest_split native
)

# AddressSanitizer and UndefinedBehaviorSanitizer, with the software
# extended arithmetic in place of the x87 unit.
sanitizer_build() {
  cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKALORIX_SANITIZE=ON -DKALORIX_E2E=OFF \
    -DKALORIX_SOFT_EXTENDED=ON >/dev/null
  cmake --build "$root/build-asan" -j"$jobs"
}
sanitizer_tests() (
  cd "$root/build-asan" && \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest_split sanitizer
)

# The bench document's reader under libFuzzer (AddressSanitizer), 60 s, in
# its own build with Debian's clang; new inputs it finds go to the build's
# corpus, beside the tree's (tests/fuzz/corpus), which it only reads. It
# fuzzes on one core, so it is built on one too: the other lane has the
# rest.
fuzzing() {
  CXX=clang++ cmake -S "$root/tests/fuzz" -B "$root/build-fuzz" >/dev/null
  cmake --build "$root/build-fuzz" -j1
  mkdir -p "$root/build-fuzz/corpus"
  cd "$root/build-fuzz" && \
    ./fuzz_bench_reader -max_total_time=60 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -dict="$root/tests/fuzz/bench.dict" -artifact_prefix="$root/build-fuzz/" \
      corpus "$root/tests/fuzz/corpus/bench_document"
}

# The toolkit-free core and its tests cross-built for arm64, run under
# qemu-user, and compiled to WebAssembly, run under node. Beside the
# fuzzing, on the cores it leaves.
arm64_core() {
  cmake -S "$root" -B "$root/build-arm64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-aarch64.cmake" \
    -DKALORIX_CORE_ONLY=ON >/dev/null
  cmake --build "$root/build-arm64" -j"$lane_jobs"
  cd "$root/build-arm64" && ctest --output-on-failure -j"$lane_jobs"
}
wasm_core() {
  emcmake cmake -S "$root" -B "$root/build-wasm" -DKALORIX_CORE_ONLY=ON >/dev/null
  cmake --build "$root/build-wasm" -j"$lane_jobs"
  cd "$root/build-wasm" && ctest --output-on-failure -j"$lane_jobs"
}

# The licence and the packages: every file with its licence; both .debs as
# Debian's checker sees them, with no error and no warning; what software
# centres read, and the desktop entry, as shipped. Both name a home page
# (Debian 13's appstreamcli asks for one); the amd64 package names a
# screenshot's address too, the arm64 one none, so that both forms of the
# metadata are checked.
packaging() {
  local deb unpacked
  reuse --root "$root" lint >"$logs/reuse.log" || { cat "$logs/reuse.log"; return 1; }
  tail -n 1 "$logs/reuse.log"
  KALORIX_JOBS=$lane_jobs \
  KALORIX_CMAKE_ARGS="-DKALORIX_HOMEPAGE_URL=https://example.org/kalorix/ -DKALORIX_SCREENSHOT_URL=https://example.org/kalorix/screenshot.png" \
    bash "$root/packaging/make-deb.sh" "$root/build-deb" >"$logs/deb.log" 2>&1 || { tail -n 40 "$logs/deb.log"; return 1; }
  KALORIX_JOBS=$lane_jobs KALORIX_CMAKE_ARGS=-DKALORIX_HOMEPAGE_URL=https://example.org/kalorix/ \
    bash "$root/packaging/make-deb-arm64.sh" "$root/build-deb-arm64" >"$logs/deb-arm64.log" 2>&1 || \
    { tail -n 40 "$logs/deb-arm64.log"; return 1; }
  for deb in "$root"/build-deb/kalorix_*_amd64.deb "$root"/build-deb-arm64/kalorix_*_arm64.deb; do
    echo "-- $(basename "$deb")"
    lintian --fail-on error,warning "$deb" >"$logs/lintian.log" 2>&1 || \
      { cat "$logs/lintian.log"; echo "lintian finds fault with $deb"; return 1; }
    grep -v '^running with root privileges' "$logs/lintian.log" || echo "lintian: nothing to say"
    unpacked=$(mktemp -d)
    dpkg-deb -x "$deb" "$unpacked"
    appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
    desktop-file-validate "$unpacked/usr/share/applications/kalorix.desktop"
    rm -rf "$unpacked"
  done
}

# The program for web browsers.
web_build() {
  emcmake cmake -S "$root" -B "$root/build-web" -DKALORIX_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-web" -j"$lane_jobs"
}

# The program in Debian's Chromium, Firefox and WebKitGTK with real pointer
# input (tests/web), one test file at a time, one browser after the other
# (side by side they would share the two cores with each other's
# timing-sensitive tests). A node per file (Debian 12's Node.js 18 has no
# --test-concurrency): every file runs, and any failure fails the stage.
# The desktop's core as a file tool (the native build's): a page's
# download read as the desktop reads it and written back.
browser_tests() {
  local browser=$1 f began failed=0
  export KALORIX_WEB_DIR="$root/build-web/web" KALORIX_BENCH_TOOL="$root/build/tests/bench_file_tool"
  export KALORIX_BROWSER="$browser" KALORIX_WEB_OUT="$root/build-web/test-out/$browser"
  cd "$root/tests/web"
  for f in ./*.test.js; do
    began=$SECONDS
    node --test "$f" || failed=1
    echo "-- $f in $browser took $(minsec $(( SECONDS - began )))"
  done
  return "$failed"
}

# --- the schedule ----------------------------------------------------------
# A new stage is a function above and a line here: alone (`step NAME` and the
# function) when its tests keep time, or in a lane (`beside`, then `joined`)
# when it only uses the processor.
# Two lanes side by side share the cores: one fuzzes on a single core, the
# other builds on the rest (at least one).
lane_jobs=$(( jobs > 2 ? jobs - 1 : 1 ))

step "packages"
packages
mkdir -p "$logs"

step "native build"
beside tools browser_tools
native_build
step "native tests"
native_tests

step "sanitizer build"
sanitizer_build
step "sanitizer tests"
sanitizer_tests

step "two lanes: fuzzing, web build | arm64 core, WebAssembly core, packages and licences"
beside fuzz fuzzing web_build
beside cores arm64_core wasm_core packaging
joined fuzz cores tools

failed=0
for browser in chromium firefox webkit; do
  step "browser tests in $browser"
  browser_tests "$browser" &
  wait $! || failed=1
done
exit "$failed"
