#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The developer's quick loop: rebuilds what changed in the native build
# (build/, the one scripts/test.sh uses) and runs its unit, core and widget
# tests, leaving out the slow ones that mostly wait (the end-to-end tests in
# Xvfb and the sound tests against stalled servers).
#   quick.sh              build, then the quick tests
#   quick.sh --all        build, then every native test, the slow ones too
#   quick.sh -R bench     build, then only the tests ctest's -R picks
# Anything after the options goes to ctest as it is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
began=$SECONDS
skip=(-E '^(e2e_|sound)')
if [ "${1:-}" = "--all" ]; then
  skip=()
  shift
fi
# Nothing is installed when all is there; the first run installs what the
# desktop program and its tests need.
"$root/scripts/setup.sh" desktop
# The same configuration as the test command's native build, so neither
# makes the other rebuild.
[ -f "$root/build/CMakeCache.txt" ] ||
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALORIX_E2E=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
status=0
(cd "$root/build" && ctest --output-on-failure -j"$jobs" "${skip[@]}" "$@") || status=$?
echo "== quick loop took $(( (SECONDS - began) / 60 )) min $(( (SECONDS - began) % 60 )) s"
exit "$status"
