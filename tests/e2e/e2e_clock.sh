#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The lesson's clock in the real window: the pause by the mouse turns the
# strip amber and holds a running stopwatch; the speed button and the keys
# (P on the English layout, the same key on the Greek one, where it types
# π) run it ten times as fast; a step moves a paused bench on.
# Usage: e2e_clock.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_need setxkbmap
e2e_start "${1:-}"

ALERT="255 176 0"
PAUSE_X=18 PAUSE_Y=90 STEP_X=18 STEP_Y=121 SPEED_X=18 SPEED_Y=145
# A stopwatch made at workbench (1, 1): client (37, 1); its button and display.
SW_X=37 SW_Y=1
btn_x=$((SW_X + 19)) btn_y=$((SW_Y + 31))
dsp_x=$((SW_X + 7)) dsp_y=$((SW_Y + 10)) DSP_W=25 DSP_H=13

# distinct NAME N MS: "DIFFERENT MS": how many different pictures of the
# display in N grabs MS apart, and over how long they were taken.
distinct() {
    e2e_grabs "$1" $dsp_x $dsp_y $DSP_W $DSP_H "$2" "$3" |
        awk '{ seen[$3] = 1; last = $2; if (NR == 1) first = $2 } END { print length(seen), last - first }'
}
# faster NAME N MS LEAST WHAT: more different displays than the seconds of
# the grabs could give at ×1 (one change a second), and at least LEAST.
faster() {
    local n ms
    read -r n ms < <(distinct "$1" "$2" "$3")
    e2e_log "$5: $n different displays in $ms ms"
    [ "$n" -ge "$4" ] && [ "$((n * 1000))" -gt "$((ms + 1000))" ] ||
        e2e_fail "$5: the stopwatch's display changed only $n times in $ms ms"
}
# expect_strip SHOT MIN MAX WHAT: the strip under its buttons in the alert's colour.
expect_strip() { e2e_expect_count "$1" 3 165 30 20 "$ALERT" "$2" "$3" "$4"; }

e2e_create $MENU_STOPWATCH
e2e_click $btn_x $btn_y
e2e_move 450 60
playing=$(e2e_shot playing)
expect_strip "$playing" 0 0 "the strip is amber while the bench plays"

# --- paused by the mouse: the strip amber, the stopwatch holds ------------
e2e_click $PAUSE_X $PAUSE_Y
e2e_move 450 60
paused=$(e2e_shot paused)
e2e_log "paused: $paused"
expect_strip "$paused" $((30 * 20)) $((30 * 20)) "the paused strip is not amber"
read -r n _ < <(distinct held 2 1500)
[ "$n" -eq 1 ] || e2e_fail "the paused stopwatch's display changed"
# A step while paused: still paused.
e2e_click $STEP_X $STEP_Y
e2e_move 450 60
expect_strip "$(e2e_shot stepped)" $((30 * 20)) $((30 * 20)) "a step played the bench"

# --- ×10 by the speed button, played by the key P -------------------------
for _ in 1 2 3; do e2e_click $SPEED_X $SPEED_Y; done
e2e_move 450 60
e2e_key p
fast=$(e2e_shot fast)
e2e_log "fast: $fast"
expect_strip "$fast" 0 0 "P did not play the bench"
# At ×10 the display's seconds change every 100 ms of the wall's.
faster fast 13 100 6 "×10"

# --- the same key on the Greek layout, where it types π -------------------
setxkbmap -display "$DISPLAY" -layout gr || e2e_fail "no Greek layout"
e2e_key p
expect_strip "$(e2e_shot greek-p)" $((30 * 20)) $((30 * 20)) "the P key on the Greek layout did not pause"
# "-" down to ×5 and on, the same key on both layouts, then play again.
e2e_key minus p
setxkbmap -display "$DISPLAY" -layout us
expect_strip "$(e2e_shot greek-played)" 0 0 "the Greek layout's P did not play again"
faster five 13 100 3 "×5"
e2e_alive
e2e_log "ok"
