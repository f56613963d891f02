#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# What installing the program costs beyond Qt Widgets, which any Qt program
# needs: the run-time dependency closure of the .deb (Depends and Pre-Depends,
# followed recursively as apt-cache does, Recommends and Suggests left out)
# against that of libqt6widgets6, in packages and in their Installed-Size.
# Also the closures of the candidate audio libraries and of Qt Multimedia,
# each added to Qt Widgets, for comparison.
#
#   benchmarks/deps.sh [path/to/kalorix_*.deb]
#
# apt-cache follows every alternative and every provider of a virtual
# package, so a closure here is larger than what apt would install on a
# given machine; both sides are counted the same way, and the differences
# are what counts. Needs the package lists (apt-get update).
set -euo pipefail

# closure PACKAGE...: the closure's package names, one a line.
closure() {
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances "$@" 2>/dev/null | grep -v '^ ' | grep -v '^<' | sort -u
}

# size FILE: the Installed-Size (KB) of the packages listed in FILE, summed.
size() {
    xargs apt-cache show --no-all-versions <"$1" 2>/dev/null | awk '/^Installed-Size:/ { s += $2 } END { print s + 0 }'
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
closure libqt6widgets6 >"$tmp/base"
base_n=$(wc -l <"$tmp/base")
base_kb=$(size "$tmp/base")
printf '%-44s %4d packages %8.1f MB\n' "libqt6widgets6 (the yardstick)" "$base_n" "$(echo "$base_kb / 1024" | bc -l)"

# report NAME PACKAGE...: the closure of Qt Widgets and the packages, and what it adds.
report() {
    local name=$1 n kb
    shift
    closure libqt6widgets6 "$@" >"$tmp/with"
    n=$(wc -l <"$tmp/with")
    kb=$(size "$tmp/with")
    printf '%-44s %4d packages %8.1f MB   +%d packages, +%.1f MB\n' "$name" "$n" "$(echo "$kb / 1024" | bc -l)" \
        $((n - base_n)) "$(echo "($kb - $base_kb) / 1024" | bc -l)"
    comm -13 "$tmp/base" "$tmp/with" | paste -sd' ' | fold -s -w 100 | sed 's/^/    /'
}

report "+ libpulse0 (PulseAudio's client)" libpulse0
report "+ libsndfile1 (wave files)" libsndfile1
report "+ libpulse0 + libsndfile1" libpulse0 libsndfile1
report "+ libsdl2-2.0-0 (SDL2)" libsdl2-2.0-0
report "+ libqt6multimedia6 (Qt Multimedia)" libqt6multimedia6

if [ $# -ge 1 ]; then
    deb=$1
    # The package's own Depends, without versions and with the first of each
    # set of alternatives.
    dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/^ *//; s/ *$//' | grep -v '^$' >"$tmp/depends"
    echo "the .deb depends on: $(paste -sd' ' "$tmp/depends")"
    # shellcheck disable=SC2046
    report "the .deb ($(basename "$deb"))" $(cat "$tmp/depends")
fi
