#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a release of the commit checked out, into dist/:
#   kalorix-VERSION.html              the one-file page
#   kalorix-VERSION-web.zip           the page's folder, for a school's web server
#   kalorix_VERSION-1_amd64.deb       the packages for Debian 12 and 13
#   kalorix_VERSION-1_arm64.deb
#   kalorix-VERSION.tar.gz            the source (git archive)
#   kalorix-VERSION-release-notes.md  CHANGELOG.md's section for the version
#   SHA256SUMS
# Everything is built from the commit alone (its git archive, unpacked into a
# folder of the release's own), never from the working tree, so that
# uncommitted changes cannot slip in. The same commit gives the same bytes
# wherever and whenever it is built: every time stamp is the commit's
# (SOURCE_DATE_EPOCH), archives list their files in one order, gzip writes
# no name or time.
#
#   packaging/release.sh            the release, in dist/
#   packaging/release.sh --check    twice, in two folders; compares the two and
#                                   shows a difference with diffoscope
# KALORIX_JOBS (default: the processors) limits the builds' parallel jobs;
# KALORIX_SOURCE_URL, KALORIX_HOMEPAGE_URL, KALORIX_SCREENSHOT_URL and
# KALORIX_PUBLIC_URL are handed to the builds as they are given (Debian 13's
# appstreamcli, and lintian with it, warn of a package without a home page).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=false
case ${1:-} in
--check) check=true ;;
"") ;;
*) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh" web release
cd "$root"
commit=$(git rev-parse HEAD)
version=$(sed -n 's/^project(kalorix VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt's project()" >&2; exit 1; }
python3 packaging/changelog.py date CHANGELOG.md "$version" >/dev/null
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "Note: uncommitted changes are not in the release; it is made of $commit alone." >&2
fi
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export TZ=UTC LC_ALL=C.UTF-8
umask 022
# The addresses each build takes, where they are given.
options() {
    local v
    for v in "$@"; do
        if [ -n "${!v:-}" ]; then echo "-D$v=${!v}"; fi
    done
}
mapfile -t web_options < <(options KALORIX_SOURCE_URL KALORIX_PUBLIC_URL)
deb_options=$(options KALORIX_SOURCE_URL KALORIX_HOMEPAGE_URL KALORIX_SCREENSHOT_URL | tr '\n' ' ')
export KALORIX_JOBS=${KALORIX_JOBS:-$(nproc)}

# One release of the commit: its source unpacked into WORK, built there, and
# the files written to OUT.
release() {
    local work=$1 out=$2 began=$SECONDS
    rm -rf "$work" "$out"
    mkdir -p "$work" "$out"
    local name=kalorix-$version src=$work/kalorix-$version
    git -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" | gzip -9n >"$out/$name.tar.gz"
    tar -xzf "$out/$name.tar.gz" -C "$work"

    echo "== the page ($(date +%T))"
    (export NODE_PATH=/usr/share/nodejs &&
        emcmake cmake -S "$src" -B "$work/build-web" -DKALORIX_WEB=ON -DCMAKE_BUILD_TYPE=Release "${web_options[@]}" >/dev/null &&
        cmake --build "$work/build-web" -j"$KALORIX_JOBS" >"$work/web.log") || { tail -n 40 "$work/web.log" >&2; return 1; }
    [ -f "$work/build-web/kalorix.html" ] || { echo "the page's build made no kalorix.html" >&2; return 1; }
    cp "$work/build-web/kalorix.html" "$out/$name.html"
    # The folder as kalorix-VERSION-web/ in the zip, its entries in one order,
    # each with the commit's time and no owner or extra fields.
    local web=$work/zip/$name-web
    mkdir -p "$web"
    cp -r "$work/build-web/web/." "$web/"
    find "$work/zip" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$work/zip" && find "$name-web" -print | LC_ALL=C sort | zip -q -X -9 -@ "$out/$name-web.zip")
    strip-nondeterminism -t zip -T "$SOURCE_DATE_EPOCH" "$out/$name-web.zip" >/dev/null

    echo "== the amd64 package ($(date +%T))"
    (cd "$src" && KALORIX_CMAKE_ARGS="$deb_options" bash packaging/make-deb.sh "$work/build-deb") >"$work/deb.log" 2>&1 ||
        { tail -n 40 "$work/deb.log" >&2; return 1; }
    cp "$work"/build-deb/kalorix_*_amd64.deb "$out/"
    echo "== the arm64 package ($(date +%T))"
    (cd "$src" && KALORIX_CMAKE_ARGS="$deb_options" bash packaging/make-deb-arm64.sh "$work/build-deb-arm64") >"$work/deb-arm64.log" 2>&1 ||
        { tail -n 40 "$work/deb-arm64.log" >&2; return 1; }
    cp "$work"/build-deb-arm64/kalorix_*_arm64.deb "$out/"

    python3 "$src/packaging/changelog.py" notes "$src/CHANGELOG.md" "$version" >"$out/$name-release-notes.md"
    (cd "$out" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
    echo "== release $version of $commit in $out, $((SECONDS - began)) s"
    (cd "$out" && ls -l --time-style=+ | tail -n +2)
}

if ! $check; then
    release "$root/build-release" "$root/dist"
    exit 0
fi

# Twice, in two folders of different names and depths, one after the other
# (so at two different times), then compared.
first=$root/build-release/a
second=$root/build-release/second/b
release "$first/work" "$first/dist"
release "$second/work" "$second/dist"
if cmp -s "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
    rm -rf "$root/dist" && cp -r "$first/dist" "$root/dist"
    echo "== reproducible: both builds gave the same files (dist/SHA256SUMS):"
    cat "$root/dist/SHA256SUMS"
    exit 0
fi
echo "== NOT reproducible: the two builds differ" >&2
diff "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" >&2 || true
while read -r sum file; do
    if ! grep -qx "$sum  $file" "$second/dist/SHA256SUMS"; then
        diffoscope --text - "$first/dist/${file#\*}" "$second/dist/${file#\*}" | head -n 200 >&2 || true
    fi
done <"$first/dist/SHA256SUMS"
exit 1
