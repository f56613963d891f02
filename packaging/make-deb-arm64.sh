#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the whole program for arm64 on a Debian 12 amd64 machine and
# packages it as an arm64 .deb in build-deb-arm64/ (or the folder given).
# Installs what it needs first: Debian's cross compiler, the Qt host tools
# (moc, rcc, uic) of the build machine, and the arm64 libraries listed in
# packaging/arm64-packages.txt through multiarch (dpkg --add-architecture).
#
#   packaging/make-deb-arm64.sh [build dir]
#
# packaging/check-arm64.sh then starts the package's program under qemu.
# KALORIX_JOBS limits the build's parallel jobs (default: the processors);
# KALORIX_CMAKE_ARGS holds further cmake options (packaging/release.sh's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb-arm64}
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
apt_get() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 "$@"; }

host=(build-essential cmake file dpkg-dev g++-aarch64-linux-gnu qemu-user qt6-base-dev-tools)
target=()
while read -r p; do
    p=${p%%#*}
    p=${p//[[:space:]]/}
    [ -n "$p" ] && target+=("$p:arm64")
done <"$root/packaging/arm64-packages.txt"

missing=()
for p in "${host[@]}" "${target[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        $SUDO dpkg --add-architecture arm64
    fi
    apt_get update -qq
    # The arm64 libraries must have the same versions as their amd64 twins,
    # so this may bring the machine's own packages up to date as well.
    apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The library folder as Debian has it on arm64 (GNUInstallDirs gives the
# plain lib/ when cross-compiling): /usr/lib/aarch64-linux-gnu/kalorix, as
# amd64's, rather than /usr/lib/kalorix, for which CPack would also make the
# package call ldconfig for the program's private sound module.
cmake -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-aarch64.cmake" -DCMAKE_INSTALL_LIBDIR=lib/aarch64-linux-gnu \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKALORIX_TESTS=OFF \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE=arm64 ${KALORIX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"${KALORIX_JOBS:-$(nproc)}"
rm -f "$build"/kalorix_*.deb
# dpkg-shlibdeps reads the arm64 libraries' dependency information.
(cd "$build" && DEB_HOST_ARCH=arm64 DEB_HOST_MULTIARCH=aarch64-linux-gnu cpack >/dev/null)
deb=$(ls "$build"/kalorix_*_arm64.deb)
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
echo "$deb"
