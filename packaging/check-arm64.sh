#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the arm64 package on this amd64 machine: its dependencies resolve
# for arm64, and the program it holds, run by qemu-user in Xvfb, shows its
# window, takes a glass rod into a paper's slot and a burner under it,
# lights the burner and leaves the rod's bar on the paper (the end-to-end
# experiment test, tests/e2e/e2e_experiment.sh). Nothing is installed: the
# package is unpacked into a folder of its own. The test's screenshots are
# kept in check-arm64/ beside the package. Needs what
# packaging/make-deb-arm64.sh installs, and the end-to-end tests' tools.
#
#   packaging/check-arm64.sh path/to/kalorix_*_arm64.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "$1")
work=$(mktemp -d /tmp/kalorix-arm64.XXXX)
trap 'rm -rf "$work"' EXIT

[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || { echo "$deb is not an arm64 package" >&2; exit 1; }
echo "== dependencies for arm64"
apt-get -o DPkg::Lock::Timeout=600 install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; exit 1; }
grep -E '^(Inst|Conf) ' "$work/apt.log" || echo "(all installed already)"

dpkg-deb -x "$deb" "$work/root"
file -b "$work/root/usr/bin/kalorix"
# The program as its desktop entry starts it: in the folder that holds
# burn.wav. qemu runs it with the arm64 libraries of Debian's multiarch
# (the loader and libraries under /); the program finds its sound module
# relative to itself, in the unpacked tree.
mkdir -p "$work/run"
cp "$work/root/usr/share/kalorix/burn.wav" "$work/run/"
cat >"$work/run/kalorix" <<WRAP
#!/bin/sh
exec qemu-aarch64 -L / "$work/root/usr/bin/kalorix" "\$@"
WRAP
chmod +x "$work/run/kalorix"

echo "== the experiment, under qemu-aarch64"
start=$(date +%s)
# The screenshots stay beside the package, where the test says they are.
shots=$(dirname "$deb")/check-arm64
rm -rf "$shots"
E2E_OUT="$shots" bash "$root/tests/e2e/e2e_experiment.sh" "$work/run/kalorix"
echo "arm64 program works ($(($(date +%s) - start)) s)"
