#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the route of a new user on a fresh, minimal Debian 12 (bookworm) or
# Debian 13 (trixie): a debootstrap root made from this machine's own Debian
# mirror, a clean clone of the repository's current commit in it, and there,
# as root: the README's web command (served and fetched), its start command
# (and with --tests its test command), `cmake --install` to /usr after the
# default configure, the .deb built with packaging/make-deb.sh, installed
# with the README's line, and started from its desktop entry's folder under
# Xvfb with a PulseAudio null sink to check that the burner's sound is found
# and heard (packaging/check-deb.sh). On a release other than this machine's
# the .deb built here is first installed and checked the same way in the
# fresh root, before it has any Qt, and taken out again.
# Prints the time of each step. Needs root; installs debootstrap if missing.
# The root is made under /var/tmp (or $KALORIX_FRESH_DIR) and removed at the
# end, its mounts first.
#
#   packaging/fresh-debian.sh [--tests] [bookworm|trixie]   (default: this machine's release)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
usage() { echo "usage: $0 [--tests] [bookworm|trixie]" >&2; exit 2; }
# shellcheck disable=SC1091
host_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
release=$host_release
with_tests=false
for a in "$@"; do
    case $a in
    --tests) with_tests=true ;;
    bookworm | trixie) release=$a ;;
    *) usage ;;
    esac
done
case $release in bookworm | trixie) ;; *) usage ;; esac
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, mounts, chroot)" >&2; exit 1; }

steps=()
step_start=0
step() { # NAME: starts timing a step
    step_start=$(date +%s)
    echo "=== $1 ($(date +%T))"
    steps+=("$1")
}
times=()
step_done() { times+=("$(($(date +%s) - step_start))"); }

work=$(mktemp -d "${KALORIX_FRESH_DIR:-/var/tmp}/kalorix-fresh.XXXXXX")
rootfs=$work/root
mounts=()
cleanup() {
    local rc=$? pid m i
    trap - EXIT INT TERM
    # Whatever still runs inside the root was started here: end it, by id.
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$rootfs" ] && kill -TERM "$pid" 2>/dev/null
    done
    sleep 1
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$rootfs" ] && kill -KILL "$pid" 2>/dev/null
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        m=${mounts[i]}
        mountpoint -q "$m" && { umount "$m" || umount -l "$m"; }
    done
    for m in "${mounts[@]}"; do
        if mountpoint -q "$m"; then
            echo "still mounted: $m; $work is left in place" >&2
            exit 1
        fi
    done
    rm -rf --one-file-system "$work"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# This machine's Debian mirror and its security mirror, from its own apt
# sources: the URI of each of its release's suites (bookworm, bookworm-updates,
# bookworm-security), which serves the same suites of the release asked for.
apt_sources() { # prints "URI SUITE" for every suite of every Debian source
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && awk '$1 == "deb" { u = $2; if (u ~ /^\[/) u = $3; s = $2 ~ /^\[/ ? $4 : $3; print u, s }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && awk '
            /^[[:space:]]*$/ { u = ""; s = "" }
            /^URIs:/ { u = $2 } /^Suites:/ { s = $0; sub(/^Suites:/, "", s) }
            u != "" && s != "" { n = split(s, a, " "); for (i = 1; i <= n; i++) print u, a[i]; u = ""; s = "" }' "$f"
    done
}
mirror_of() { apt_sources | awk -v s="$1" '$2 == s { print $1; exit }'; }
mirror=$(mirror_of "$host_release")
[ -n "$mirror" ] || { echo "no Debian source for $host_release in this machine's apt sources" >&2; exit 1; }

commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "note: uncommitted changes in $repo are not tried; commit $commit is" >&2
fi

step "debootstrap (minbase, $release)"
command -v debootstrap >/dev/null || {
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq debootstrap >/dev/null
}
debootstrap --variant=minbase "$release" "$rootfs" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; exit 1; }
# The release's suites from this machine's mirrors, as this machine has its
# own, and its settings for reaching them.
rm -f "$rootfs/etc/apt/sources.list"
for suffix in "" -updates -security; do
    uri=$(mirror_of "$host_release$suffix")
    [ -n "$uri" ] && printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n' \
        "$uri" "$release$suffix"
done >"$rootfs/etc/apt/sources.list.d/debian.sources"
for f in /etc/apt/apt.conf.d/*; do
    [ -f "$f" ] && grep -q '^[[:space:]]*Acquire::' "$f" && cp "$f" "$rootfs/etc/apt/apt.conf.d/"
done
cp /etc/resolv.conf "$rootfs/etc/resolv.conf"
# And for reaching npm's registry (the browser tests' tools): the certificate
# authorities this machine added to its trust (taken into the root's bundle
# when its ca-certificates package is installed) and npm's global settings.
if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$rootfs/usr/local/share/ca-certificates"
    cp -r /usr/local/share/ca-certificates/. "$rootfs/usr/local/share/ca-certificates/"
fi
[ -f /etc/npmrc ] && cp /etc/npmrc "$rootfs/etc/npmrc"
step_done

for m in proc sys dev dev/pts; do
    mount --bind "/$m" "$rootfs/$m"
    mounts+=("$rootfs/$m")
done
mount -t tmpfs -o mode=1777 tmpfs "$rootfs/dev/shm"
mounts+=("$rootfs/dev/shm")

git clone --quiet --no-local "$repo" "$rootfs/root/kalorix"
git -C "$rootfs/root/kalorix" checkout --quiet --detach "$commit"
echo "clean clone of $commit in /root/kalorix"

# in_root COMMAND: runs a shell command as root in the fresh root, in the
# repository's folder, with a plain environment.
in_root() {
    chroot "$rootfs" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "cd /root/kalorix && $1"
}

# check_deb DEB: installs the check's tools in the root (not Qt: the
# package brings what it needs) and runs packaging/check-deb.sh there.
check_deb() {
    in_root "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        xvfb xdotool x11-utils imagemagick pulseaudio pulseaudio-utils sox >/dev/null" \
        >"$work/check-tools.log" 2>&1 || { tail -20 "$work/check-tools.log"; exit 1; }
    in_root "bash packaging/check-deb.sh $1" 2>&1 | tee -a "$work/check-deb.log"
}

# A package built on this machine's release, installed where there is no Qt
# yet: its dependencies must resolve on the other release (Debian 13 renamed
# Qt's libraries, libqt6core6t64, which provide the old names). Everything it
# brought is taken out again, so that the route below starts from nothing.
if [ "$release" != "$host_release" ]; then
    step "the $host_release .deb on $release, no Qt yet"
    in_root "! dpkg-query -W -f='\${Status}' libqt6core6t64 libqt6core6 2>/dev/null | grep -q 'install ok'" ||
        { echo "the fresh root has Qt already" >&2; exit 1; }
    host_clone=$work/host-clone
    git clone --quiet --no-local "$repo" "$host_clone"
    git -C "$host_clone" checkout --quiet --detach "$commit"
    bash "$host_clone/packaging/make-deb.sh" "$work/host-deb" >"$work/host-make-deb.log" 2>&1 ||
        { tail -40 "$work/host-make-deb.log"; exit 1; }
    mkdir -p "$rootfs/root/deb-$host_release"
    cp "$work"/host-deb/kalorix_*.deb "$rootfs/root/deb-$host_release/"
    installed() { in_root "dpkg-query -W -f='\${db:Status-Abbrev} \${Package}\n' | awk '\$1 == \"ii\" { print \$2 }' | sort"; }
    installed >"$work/packages-before"
    check_deb "/root/deb-$host_release/kalorix_*.deb"
    # What the package and the check brought goes again, as apt sees it: all
    # of it marked as brought in for others, then whatever nothing needs.
    added=$(comm -13 "$work/packages-before" <(installed) | tr '\n' ' ')
    in_root "dpkg --purge kalorix >/dev/null; apt-mark auto $added >/dev/null &&
        DEBIAN_FRONTEND=noninteractive apt-get autoremove --purge -y -qq" >"$work/purge.log" 2>&1 ||
        { tail -20 "$work/purge.log"; exit 1; }
    in_root "! dpkg-query -W -f='\${Status}' libqt6core6t64 libqt6core6 2>/dev/null | grep -q 'install ok'" ||
        { echo "Qt is left in the root" >&2; exit 1; }
    echo "the $(wc -w <<<"$added") packages it and the check brought are gone again ($(comm -13 "$work/packages-before" <(installed) | wc -l) left)"
    rm -rf "$rootfs/root/deb-$host_release" "$work/host-clone" "$work/host-deb"
    step_done
fi

# README: `bash scripts/web.sh` installs what the page needs, builds it and
# serves it. Run first, on the fresh root: it must not need the desktop's
# packages, and the page it serves must load.
step "bash scripts/web.sh"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
chroot "$rootfs" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 PORT="$port" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/kalorix && exec bash scripts/web.sh" >"$work/web.log" 2>&1 &
web_pid=$!
served=false
while kill -0 "$web_pid" 2>/dev/null; do
    if python3 - "$port" <<'PY' 2>/dev/null; then
import sys, urllib.request
base = "http://127.0.0.1:%s/" % sys.argv[1]
page = urllib.request.urlopen(base, timeout=5).read()
wasm = urllib.request.urlopen(base + "kalorix.wasm", timeout=5).read()
assert b"kalorix.js" in page and wasm[:4] == b"\0asm"
print("served: index.html %d bytes, kalorix.wasm %d bytes" % (len(page), len(wasm)))
PY
        served=true
        break
    fi
    sleep 2
done
kill "$web_pid" 2>/dev/null || true
wait "$web_pid" 2>/dev/null || true
$served || { tail -30 "$work/web.log"; echo "scripts/web.sh did not serve the page" >&2; exit 1; }
for p in qt6-base-dev xvfb g++-aarch64-linux-gnu chromium; do
    if in_root "dpkg-query -W -f='\${Status}' $p 2>/dev/null | grep -q 'install ok'"; then
        echo "scripts/web.sh installed $p, which the page does not need" >&2
        exit 1
    fi
done
echo "$(in_root "dpkg-query -W -f='\${Status}\n' | grep -c 'install ok'") packages installed in the root"
step_done

# README: `bash scripts/run.sh` installs, builds and starts the program. It
# is given no display here (offscreen); the program must be up and stay up.
step "bash scripts/run.sh"
chroot "$rootfs" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c "cd /root/kalorix && exec bash scripts/run.sh" >"$work/run.log" 2>&1 &
run_pid=$!
started=false
while kill -0 "$run_pid" 2>/dev/null; do
    # run.sh ends by becoming the program.
    if [ "$(readlink "/proc/$run_pid/exe" 2>/dev/null)" = "$rootfs/root/kalorix/build/kalorix" ]; then
        started=true
        break
    fi
    sleep 1
done
$started || { tail -30 "$work/run.log"; echo "scripts/run.sh did not start the program" >&2; exit 1; }
sleep 5
kill -0 "$run_pid" 2>/dev/null || { tail -30 "$work/run.log"; echo "the program ended by itself" >&2; exit 1; }
kill "$run_pid"
wait "$run_pid" 2>/dev/null || true
echo "the program was started and ran 5 s"
step_done

# README: `cmake --install` after the default configure, to another prefix:
# the desktop entry must name the data folder of that prefix.
step "cmake --install build --prefix /usr"
in_root "cmake --install build --prefix /usr >/dev/null && grep -E '^(Exec|Path)=' /usr/share/applications/kalorix.desktop &&
    test \"\$(sed -n 's/^Path=//p' /usr/share/applications/kalorix.desktop)\" = /usr/share/kalorix &&
    test -f /usr/share/kalorix/burn.wav && xargs rm -f <build/install_manifest.txt"
step_done

if $with_tests; then
    step "bash scripts/test.sh"
    # Its whole output is kept beside the root, which goes at the end.
    test_log=${KALORIX_FRESH_DIR:-/var/tmp}/kalorix-fresh-$release-test.log
    in_root "bash scripts/test.sh" >"$work/test.log" 2>&1 ||
        { cp "$work/test.log" "$test_log"; tail -60 "$work/test.log"; echo "the whole output: $test_log"; exit 1; }
    cp "$work/test.log" "$test_log"
    echo "the whole output: $test_log"
    grep -E 'tests passed|tests failed' "$work/test.log"
    # node's test runner sums up each file: add them up per browser.
    awk '/^-- in / { b = $3; next }
        b != "" && /^(# |ℹ )(pass|skipped|fail) [0-9]+$/ { n[b, $2] += $3; seen[b] = 1 }
        END { for (b in seen) printf "%s: %d passed, %d skipped, %d failed\n", b, n[b, "pass"], n[b, "skipped"], n[b, "fail"] }' \
        "$work/test.log" | sort
    step_done
fi

step "bash packaging/make-deb.sh"
in_root "bash packaging/make-deb.sh" >"$work/make-deb.log" 2>&1 || { tail -40 "$work/make-deb.log"; exit 1; }
grep -E '^ (Package|Version|Depends):|desktop entry' "$work/make-deb.log"
step_done

step "apt-get install ./build-deb/kalorix_*.deb"
in_root "apt-get install -y ./build-deb/kalorix_*.deb" >"$work/install.log" 2>&1 ||
    { tail -30 "$work/install.log"; exit 1; }
in_root "dpkg -s kalorix | grep -E '^(Status|Version):'; grep -E '^(Exec|Path)=' /usr/share/applications/kalorix.desktop"
step_done

step "packaging/check-deb.sh: start from the desktop entry's folder, sound heard"
check_deb "build-deb/kalorix_*.deb"
step_done

echo "=== times"
for i in "${!steps[@]}"; do
    printf '%6d s  %s\n' "${times[i]}" "${steps[i]}"
done
echo "fresh Debian route passed for $commit"
