#!/usr/bin/env bash
# Tries the route of a new user on a fresh, minimal Debian 12: a debootstrap
# root made from this machine's own mirror and apt sources, a clean clone of
# the repository's current commit in it, and there, as root: the README's
# start command (and with --tests its test command), `cmake --install` to
# /usr after the default configure, the .deb built with
# packaging/make-deb.sh, installed with the README's line, and started from
# its desktop entry's folder under Xvfb with a PulseAudio null sink to check
# that the burner's sound is found and heard (packaging/check-deb.sh).
# Prints the time of each step. Needs root; installs debootstrap if missing.
# The root is made under /var/tmp (or $KALORIX_FRESH_DIR) and removed at the
# end, its mounts first.
#
#   packaging/fresh-debian.sh [--tests]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
with_tests=false
for a in "$@"; do
    case $a in
    --tests) with_tests=true ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
    esac
done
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

# This machine's Debian mirror: the first source of the bookworm suite.
mirror=
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    mirror=$(awk '/^URIs:/ { u = $2 } /^Suites:/ && / bookworm( |$)/ { print u; exit }' "$f")
    [ -n "$mirror" ] && break
done
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list)
fi
mirror=${mirror:-http://deb.debian.org/debian}

commit=$(git -C "$repo" rev-parse HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "note: uncommitted changes in $repo are not tried; commit $commit is" >&2
fi

step "debootstrap (minbase, bookworm, $mirror)"
command -v debootstrap >/dev/null || {
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq debootstrap >/dev/null
}
debootstrap --variant=minbase bookworm "$rootfs" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; exit 1; }
# The machine's own apt sources and its settings for reaching them.
rm -f "$rootfs/etc/apt/sources.list"
[ -s /etc/apt/sources.list ] && cp /etc/apt/sources.list "$rootfs/etc/apt/"
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && cp "$f" "$rootfs/etc/apt/sources.list.d/"
done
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
    in_root "bash scripts/test.sh" >"$work/test.log" 2>&1 || { tail -60 "$work/test.log"; exit 1; }
    grep -E 'tests passed|tests failed' "$work/test.log"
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
in_root "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends pulseaudio pulseaudio-utils sox >/dev/null" \
    >"$work/check-tools.log" 2>&1 || { tail -20 "$work/check-tools.log"; exit 1; }
in_root "bash packaging/check-deb.sh build-deb/kalorix_*.deb" 2>&1 | tee "$work/check-deb.log"
step_done

echo "=== times"
for i in "${!steps[@]}"; do
    printf '%6d s  %s\n' "${times[i]}" "${steps[i]}"
done
echo "fresh Debian route passed for $commit"
