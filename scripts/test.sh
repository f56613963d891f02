#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as
# built for use; once under AddressSanitizer and UndefinedBehaviorSanitizer
# with the software extended arithmetic in place of the x87 unit; the bench
# document's reader under libFuzzer for a minute; the
# toolkit-free core's tests once more cross-built for arm64 (run under
# qemu-user) and for WebAssembly (run under node); and the program built for
# web browsers, in Debian's Chromium, Firefox and WebKitGTK.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
# Each stage's time, printed as it ends and again in a summary at the end
# (also when a stage fails), so the slow ones can be seen.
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

step "packages"
"$root/scripts/setup.sh" desktop web web-test

step "native build"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALORIX_E2E=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
step "native tests"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")

step "sanitizer build"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKALORIX_SANITIZE=ON -DKALORIX_E2E=OFF \
  -DKALORIX_SOFT_EXTENDED=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
step "sanitizer tests"
(cd "$root/build-asan" && \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")

step "fuzzer build"
# Its own build with Debian's clang; new inputs it finds go to the build's
# corpus, beside the tree's (tests/fuzz/corpus), which it only reads.
CXX=clang++ cmake -S "$root/tests/fuzz" -B "$root/build-fuzz" >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs"
step "fuzzing, 60 s"
mkdir -p "$root/build-fuzz/corpus"
(cd "$root/build-fuzz" && \
  ./fuzz_bench_reader -max_total_time=60 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -dict="$root/tests/fuzz/bench.dict" -artifact_prefix="$root/build-fuzz/" \
    corpus "$root/tests/fuzz/corpus/bench_document")

step "arm64 core build"
cmake -S "$root" -B "$root/build-arm64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-aarch64.cmake" \
  -DKALORIX_CORE_ONLY=ON >/dev/null
cmake --build "$root/build-arm64" -j"$jobs"
step "arm64 core tests under qemu-user"
(cd "$root/build-arm64" && ctest --output-on-failure -j"$jobs")

step "WebAssembly core build"
# Debian's emscripten finds its JavaScript modules (acorn) here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$root/build-wasm" -DKALORIX_CORE_ONLY=ON >/dev/null
cmake --build "$root/build-wasm" -j"$jobs"
step "WebAssembly core tests under node"
(cd "$root/build-wasm" && ctest --output-on-failure -j"$jobs")

step "web build"
# The program in a web browser: built with emscripten, then driven in Debian's
# Chromium, Firefox and WebKitGTK with real pointer input (tests/web), one
# test file at a time, one browser after the other (side by side they would
# share the two cores with each other's timing-sensitive tests).
emcmake cmake -S "$root" -B "$root/build-web" -DKALORIX_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-web" -j"$jobs"
step "browser tests' tools (npm ci)"
# puppeteer-core downloads no browser; the tests drive the system's own.
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
# A node per file (Debian 12's Node.js 18 has no --test-concurrency): every
# file runs, and any failure fails the command at the end.
# The desktop's core as a file tool (built by the native build above): a
# page's download read as the desktop reads it and written back.
export KALORIX_WEB_DIR="$root/build-web/web" KALORIX_BENCH_TOOL="$root/build/tests/bench_file_tool"
failed=0
for browser in chromium firefox webkit; do
  step "browser tests in $browser"
  for f in "$root"/tests/web/*.test.js; do
    (cd "$root/tests/web" && KALORIX_BROWSER="$browser" KALORIX_WEB_OUT="$root/build-web/test-out/$browser" \
      node --test "./${f##*/}") || failed=1
  done
done
exit "$failed"
