#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader reads of the real program: its accessibility tree
# through AT-SPI (pyatspi), on a private D-Bus session with its own
# accessibility bus, the program in Xvfb with Qt's accessibility on, driven
# by the keys alone. Greek, then English (E2E_LANG).
# Usage: e2e_accessibility.sh PATH-TO-KALORIX

if [ -z "${KALORIX_E2E_OWN_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing (scripts/setup.sh)" >&2; exit 1; }
    KALORIX_E2E_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
language=el
if [ -n "${E2E_LANG:-}" ]; then
    language=en
    E2E_TITLE='Thermal conductivity'
fi
# Qt exposes the program on the accessibility bus only when asked to (or
# when the desktop says a screen reader runs).
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is missing (scripts/setup.sh)"
# The reader listens before the program starts: Qt sends only the events
# the registry lists when it connects.
sync="$E2E_TMP/atspi"
mkdir -p "$sync"
/usr/bin/python3 "$E2E_DIR/atspi_bench.py" "$language" "$sync" &
reader=$!
for _ in $(seq 300); do
    [ -e "$sync/listening" ] && break
    kill -0 "$reader" 2>/dev/null || e2e_fail "the AT-SPI reader did not start"
    sleep 0.1
done
[ -e "$sync/listening" ] || e2e_fail "the AT-SPI reader did not listen within 30 s"
e2e_start "${1:-}"
echo "$DISPLAY $WID" >"$sync/started.tmp" && mv "$sync/started.tmp" "$sync/started"
wait "$reader" || e2e_fail "the accessibility tree is not as it should be"
