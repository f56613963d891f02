#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU of the page in a class demonstration in a browser with a real window
# on a private X server, counted with the X server's CPU and, with SOUND=1,
# with a PulseAudio server (null sink) that the browser plays into: the same
# stack as benchmarks/cpu_demo.sh measures for the desktop. The browser is
# the tests' choice: KALORIX_BROWSER=chromium (the default), firefox or
# webkit (WebKit's MiniBrowser always has a window, on an X server its
# launch starts itself, counted as the X server too).
#
#   benchmarks/web_cpu_demo.sh [seconds] [runs]
#
# Needs the built page (build-web/web, or KALORIX_WEB_DIR) and the browser
# tests' tools (tests/web: npm ci).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xlib.sh
. "$here/xlib.sh"

seconds=${1:-60}
PA_PID=
trap stop_servers EXIT

start_x 1600x1200
if [ "${SOUND:-0}" = 1 ]; then
    start_pulse
    export PA_PID
fi
export XVFB_PID
HEADED=1 node "$here/web_bench.js" cpu "$seconds" "${2:-1}"
