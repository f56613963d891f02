# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared helpers for the end-to-end scripts: a private Xvfb, the real
# program in it, pointer and keyboard through xdotool, screenshots and
# pixel reads. Source it, then call e2e_start "$1".
#
# Coordinates given to the helpers are the main window's client
# coordinates; there is no window manager, so the client area is the
# X window itself and screen = window origin + client.

set -u

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_NAME=$(basename "$0" .sh)
E2E_TITLE='Θερμική αγωγιμότητα'
E2E_OUT=${E2E_OUT:-$(mktemp -d "${TMPDIR:-/tmp}/kalorix-e2e.XXXXXX")}
mkdir -p "$E2E_OUT"
E2E_OUT=$(cd "$E2E_OUT" && pwd)
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/kalorix-e2e-run.XXXXXX")
E2E_XVFB_PID=
E2E_APP_PID=
E2E_BIN=
E2E_APP_LOG="$E2E_OUT/$E2E_NAME-kalorix.log"
WID=
WX=0
WY=0

E2E_PY=python3

# Used by the scripts that source this file.
# shellcheck disable=SC2034
{
WHITE="255 255 255"
BLACK="0 0 0"
# Tool strip buttons and the apparatus menu, top to bottom: how many
# times Down selects an entry (the separator is skipped by the keys).
E2E_BROOM=(18 18)
E2E_APPARATUS=(18 54)
MENU_PAPER=1 MENU_BURNER=2 MENU_STOPWATCH=3 MENU_RULER=4 MENU_LABELS=5
MENU_ALUMINIUM=6 MENU_IRON=7 MENU_COPPER=8 MENU_GLASS=9 MENU_ZINC=10 MENU_CARBON=11
# The workbench begins right of the tool strip.
BENCH_X=36
}

e2e_log() { echo "[$E2E_NAME $(date +%T.%3N)] $*"; }

# Also works inside $(...): the subshell tells the script itself to stop.
e2e_fail() {
    echo "FAIL [$E2E_NAME]: $*" >&2
    if [ "$BASHPID" != "$$" ]; then
        : >"$E2E_TMP/failed"
        kill -TERM $$
    fi
    exit 1
}

e2e_cleanup() {
    local rc=$?
    trap - EXIT INT TERM
    if [ -n "$E2E_APP_PID" ] && kill -0 "$E2E_APP_PID" 2>/dev/null; then
        kill "$E2E_APP_PID" 2>/dev/null
        wait "$E2E_APP_PID" 2>/dev/null
    fi
    if [ -n "$E2E_XVFB_PID" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    rm -rf "$E2E_TMP"
    if [ "$rc" -eq 0 ]; then
        echo "PASS [$E2E_NAME] (screenshots in $E2E_OUT)"
    else
        echo "screenshots and program output kept in $E2E_OUT" >&2
    fi
    exit "$rc"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT
trap 'if [ -e "$E2E_TMP/failed" ]; then exit 1; else exit 143; fi' TERM

e2e_need() {
    local t
    for t in "$@"; do
        command -v "$t" >/dev/null 2>&1 || e2e_fail "tool '$t' is not installed"
    done
}

# Milliseconds since the epoch.
e2e_now_ms() { date +%s%3N; }

# e2e_start PATH-TO-KALORIX [ARGUMENT...]: Xvfb on a free display, the
# program started beside its binary (where burn.wav lies) with these
# arguments, its window found and focused.
e2e_start() {
    local bin=${1:-}
    [ -n "$bin" ] || e2e_fail "usage: $0 PATH-TO-KALORIX"
    [ -x "$bin" ] || e2e_fail "program '$bin' not found or not executable"
    bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
    e2e_need Xvfb xdotool xwininfo import convert python3
    # The interpreter itself, not a version manager's wrapper script:
    # many pixel queries each start one.
    if [ -x /usr/bin/python3 ]; then
        E2E_PY=/usr/bin/python3
    else
        E2E_PY=$(python3 -I -S -c 'import sys; print(sys.executable)') || e2e_fail "python3 does not run"
    fi

    # Xvfb picks a free display itself and writes its number when ready.
    local dfd="$E2E_TMP/display"
    : >"$dfd"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768}x24" -nolisten tcp -noreset \
        3>"$dfd" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$dfd" ] && break
        kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
        sleep 0.1
    done
    [ -s "$dfd" ] || e2e_fail "Xvfb gave no display number within 10 s"
    DISPLAY=":$(tr -d '[:space:]' <"$dfd")"
    export DISPLAY
    e2e_log "Xvfb on $DISPLAY"

    mkdir -p "$E2E_TMP/runtime" "$E2E_TMP/config"
    chmod 700 "$E2E_TMP/runtime"
    E2E_BIN=$bin
    : >"$E2E_APP_LOG"
    shift
    e2e_launch "$@"
}

# e2e_launch [ARGUMENT...]: the program (again) on the display of
# e2e_start, with these arguments, its window found and focused.
e2e_launch() {
    local bin=$E2E_BIN
    (
        cd "$(dirname "$bin")" || exit 1
        unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
        export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 XDG_RUNTIME_DIR="$E2E_TMP/runtime"
        # Settings of the test's own, never the user's; kept from one
        # launch to the next within a script.
        export XDG_CONFIG_HOME="$E2E_TMP/config"
        # The Greek program whatever the tester's locale (E2E_LANG for another).
        unset LANGUAGE LC_ALL LC_MESSAGES
        export LANG=${E2E_LANG:-C.UTF-8}
        exec "$bin" "$@"
    ) >>"$E2E_APP_LOG" 2>&1 &
    E2E_APP_PID=$!

    local ids
    ids=$(timeout 20 xdotool search --sync --onlyvisible --name "^${E2E_TITLE}\$" 2>/dev/null) ||
        e2e_fail "no window named '$E2E_TITLE' within 20 s; program output: $(cat "$E2E_APP_LOG")"
    WID=$(echo "$ids" | head -n1)
    # Without a window manager nobody activates the window; hints show
    # only in an active window.
    timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
    e2e_origin
    local geom
    geom=$(xdotool getwindowgeometry --shell "$WID" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd x)
    e2e_log "window $WID at ($WX, $WY), $geom"
    [ "$geom" = "${E2E_SIZE:-576x343}" ] || e2e_fail "window client area is $geom, expected ${E2E_SIZE:-576x343}"
    e2e_settle
}

# Waits until two pictures of the window, 0.2 s apart, are the same: the
# program has painted and nothing moves (no burner may burn meanwhile).
e2e_settle() {
    local i
    for i in $(seq 25); do
        [ "$(e2e_grabs settle 0 0 576 343 2 200 | awk '{print $3}' | sort -u | wc -l)" -eq 1 ] && return 0
    done
    e2e_fail "the window keeps changing"
}

e2e_alive() {
    kill -0 "$E2E_APP_PID" 2>/dev/null ||
        e2e_fail "the program has ended unexpectedly; its output: $(cat "$E2E_APP_LOG")"
}

# Window origin on the screen, into WX and WY.
e2e_origin() {
    eval "$(xdotool getwindowgeometry --shell "$WID" | grep -E '^(X|Y)=')"
    WX=$X
    WY=$Y
}

# Pointer to client (x, y).
e2e_move() {
    xdotool mousemove "$((WX + $1))" "$((WY + $2))"
    sleep 0.05
}

# e2e_click X Y [BUTTON]
e2e_click() {
    e2e_alive
    e2e_move "$1" "$2"
    xdotool mousedown "${3:-1}"
    sleep 0.05
    xdotool mouseup "${3:-1}"
    sleep 0.15
}

# e2e_drag BUTTON X1 Y1 X2 Y2: press at (X1, Y1), move there in steps,
# release. Small first steps cross the drag threshold the way a hand does.
e2e_drag() {
    local button=$1 x1=$2 y1=$3 x2=$4 y2=$5 steps=10 i
    e2e_alive
    e2e_move "$x1" "$y1"
    sleep 0.1
    xdotool mousedown "$button"
    sleep 0.1
    xdotool mousemove "$((WX + x1 + 1))" "$((WY + y1 + 1))"
    sleep 0.05
    for i in $(seq 1 "$steps"); do
        xdotool mousemove "$((WX + x1 + (x2 - x1) * i / steps))" "$((WY + y1 + (y2 - y1) * i / steps))"
        sleep 0.05
    done
    sleep 0.15
    xdotool mouseup "$button"
    sleep 0.3
}

e2e_key() {
    e2e_alive
    xdotool key --delay 80 "$@"
    sleep 0.15
}

# e2e_dialog TITLE FILE: the file dialog of that title, focused; FILE typed
# over the name it offers, and accepted; the keyboard back to the main
# window.
e2e_dialog() {
    local title=$1 file=$2 ids
    ids=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null) ||
        e2e_fail "no dialog '$title' within 20 s"
    timeout 5 xdotool windowfocus --sync "$(echo "$ids" | head -n1)" 2>/dev/null || true
    sleep 0.3
    e2e_key ctrl+a
    xdotool type --delay 20 "$file"
    sleep 0.2
    e2e_key Return
    sleep 0.5
    # With no window manager nobody gives the main window the keyboard back.
    timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null || true
}

# Visible windows of the program other than the main one, one per line:
# "ID WxH+X+Y" (menus and hints are windows of their own).
e2e_popups() {
    xwininfo -root -children |
        awk -v main="$(printf '0x%x' "$WID")" '/\("kalorix" "kalorix"\)/ && $1 != main { print $1, $(NF-1) }' |
        while read -r id geo; do
            if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
                echo "$id $geo"
            fi
        done
}

# e2e_geometry WxH+X+Y: into GW, GH, GX, GY.
e2e_geometry() {
    [[ $1 =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]] || e2e_fail "not a geometry: '$1'"
    # shellcheck disable=SC2034 # read by the caller
    GW=${BASH_REMATCH[1]} GH=${BASH_REMATCH[2]} GX=${BASH_REMATCH[3]} GY=${BASH_REMATCH[4]}
}

e2e_open_menu() {
    e2e_click "${E2E_APPARATUS[@]}"
    local i
    for i in $(seq 30); do
        [ -n "$(e2e_popups)" ] && return 0
        sleep 0.1
    done
    e2e_fail "the apparatus menu did not open"
}

# e2e_create ENTRY [SUBENTRY]: opens the apparatus menu and chooses the
# ENTRY-th command (MENU_*); with SUBENTRY, the SUBENTRY-th of its submenu.
e2e_create() {
    e2e_open_menu
    local keys=() i
    for i in $(seq "$1"); do keys+=(Down); done
    if [ $# -ge 2 ]; then
        keys+=(Right)
        for i in $(seq 2 "$2"); do keys+=(Down); done
    fi
    keys+=(Return)
    e2e_key "${keys[@]}"
    sleep 0.2
    [ -z "$(e2e_popups)" ] || e2e_fail "a menu is still open after choosing entry $*"
}

# e2e_shot NAME: screenshot of the whole screen; prints the path of its
# PNG copy. The pixel helpers take that path and read the raw copy.
e2e_shot() {
    e2e_alive
    local f="$E2E_OUT/$E2E_NAME-$1.png" raw="$E2E_TMP/$E2E_NAME-$1.ppm"
    import -window root -depth 8 "ppm:$raw" || e2e_fail "screenshot $1 failed"
    "$E2E_PY" -I -S "$E2E_DIR/pixels.py" png "$raw" "$f" || e2e_fail "writing $f failed"
    echo "$f"
}

# pixels.py with every screenshot argument swapped for its raw copy.
e2e_px() {
    local args=() a raw
    for a in "$@"; do
        raw=${a##*/}
        raw="$E2E_TMP/${raw%.png}.ppm"
        if [[ $a == *.png ]] && [ -f "$raw" ]; then args+=("$raw"); else args+=("$a"); fi
    done
    "$E2E_PY" -I -S "$E2E_DIR/pixels.py" "${args[@]}" || e2e_fail "pixel query failed: $*"
}

# e2e_pixel SHOT X Y: "R G B" of a client pixel.
e2e_pixel() { e2e_px get "$1" "$((WX + $2))" "$((WY + $3))"; }

# e2e_count SHOT X Y W H "R G B": client rectangle, pixels of that colour.
e2e_count() {
    # shellcheck disable=SC2086
    e2e_px count "$1" "$((WX + $2))" "$((WY + $3))" "$4" "$5" $6
}

# e2e_diff SHOT1 SHOT2 X Y W H: client rectangle, pixels that differ.
e2e_diff() { e2e_px diff "$1" "$2" "$((WX + $3))" "$((WY + $4))" "$5" "$6"; }

# e2e_diffat SHOT1 X1 Y1 SHOT2 X2 Y2 W H: like e2e_diff, the rectangle at
# client (X1, Y1) in SHOT1 against the one at (X2, Y2) in SHOT2; any
# other picture (a quick grab, a picture of the project) is read in its
# own coordinates.
e2e_diffat() {
    local x1=$2 y1=$3 x2=$5 y2=$6
    if [[ $1 == "$E2E_OUT"/* ]]; then x1=$((WX + x1)) y1=$((WY + y1)); fi
    if [[ $4 == "$E2E_OUT"/* ]]; then x2=$((WX + x2)) y2=$((WY + y2)); fi
    e2e_px diffat "$1" "$x1" "$y1" "$4" "$x2" "$y2" "$7" "$8"
}

# e2e_grabs NAME X Y W H N MS: N quick pictures of a client rectangle, MS
# apart; prints "NN MILLISECONDS DIGEST" lines. Picture NN is the file
# "$E2E_TMP/$E2E_NAME-NAME-NN.ppm", in the rectangle's own coordinates.
e2e_grabs() {
    e2e_alive
    "$E2E_PY" -I -S "$E2E_DIR/pixels.py" grabs "$E2E_TMP/$E2E_NAME-$1" \
        "$((WX + $2))" "$((WY + $3))" "$4" "$5" "$6" "$7" || e2e_fail "quick pictures failed"
}

# e2e_run SHOT X Y DY "R G B": length of a run of that colour from (X, Y).
e2e_run() {
    # shellcheck disable=SC2086
    e2e_px run "$1" "$((WX + $2))" "$((WY + $3))" "$4" $5
}

# e2e_colours SHOT X Y W H [N]: the colours in a client rectangle, commonest first.
e2e_colours() { e2e_px colours "$1" "$((WX + $2))" "$((WY + $3))" "$4" "$5" ${6:+"$6"}; }

# e2e_expect_pixel SHOT X Y "R G B" WHAT
e2e_expect_pixel() {
    local got
    got=$(e2e_pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || e2e_fail "$5: client pixel ($2, $3) is ($got), expected ($4) in $1"
}

# e2e_expect_count SHOT X Y W H "R G B" MIN MAX WHAT
e2e_expect_count() {
    local n
    n=$(e2e_count "$1" "$2" "$3" "$4" "$5" "$6")
    if [ "$n" -lt "$7" ] || [ "$n" -gt "$8" ]; then
        e2e_fail "$9: $n pixels of ($6) in client rectangle $4x$5+$2+$3, expected $7..$8, in $1"
    fi
}

# e2e_clicks "X1 Y1 [X2 Y2 ...]" X Y W H "R G B" MIN MAX [AT PERIOD]: clicks
# the left button at those client points in turn (the first press at AT, ms
# since the epoch, or whole PERIODs later if AT has passed), then waits (up
# to 5 s) until the client rectangle holds MIN..MAX pixels of that colour;
# prints "SENT SEEN", ms since the epoch: just before the first press went
# out, and when the change was seen. The program handled every click in
# between.
e2e_clicks() {
    e2e_alive
    local pts=() p
    # shellcheck disable=SC2206
    local xy=($1)
    for ((p = 0; p < ${#xy[@]}; p += 2)); do
        pts+=("$((WX + xy[p]))" "$((WY + xy[p + 1]))")
    done
    # shellcheck disable=SC2086
    e2e_px clicks 1 $((${#xy[@]} / 2)) "${pts[@]}" "$((WX + $2))" "$((WY + $3))" "$4" "$5" $6 "$7" "$8" 5000 ${9:+"$9" "${10}"}
}

# e2e_changes X Y W H MS: watches a client rectangle; "BEFORE AFTER" per change.
e2e_changes() {
    e2e_alive
    e2e_px changes "$((WX + $1))" "$((WY + $2))" "$3" "$4" "$5"
}
