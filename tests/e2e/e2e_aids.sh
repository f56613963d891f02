#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The experiment aids: a stopwatch taken through ready, running, stopped
# and ready again; a ruler laid over a copper rod, which shows through the
# ruler's white.
# Usage: e2e_aids.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_start "${1:-}"

GREEN="0 255 0"
RED="255 0 0"
YELLOW="255 255 0"
AQUA="0 255 255"
MAROON="128 0 0"

# --- stopwatch ------------------------------------------------------------
# Created at workbench (1, 1): 40 x 40 at client (37, 1); its button
# (14..24, 26..36) and its display (7, 10)-(32, 23) in its own coordinates.
SW_X=37 SW_Y=1
btn_x=$((SW_X + 14)) btn_y=$((SW_Y + 26))
dsp_x=$((SW_X + 7)) dsp_y=$((SW_Y + 10)) DSP_W=25 DSP_H=13

# expect_button SHOT COLOUR NAME: the button shows COLOUR and neither of
# the other two.
expect_button() {
    local c
    e2e_expect_count "$1" $btn_x $btn_y 11 11 "$2" 40 121 "the button is not $3"
    for c in "$GREEN" "$RED" "$YELLOW"; do
        [ "$c" = "$2" ] && continue
        e2e_expect_count "$1" $btn_x $btn_y 11 11 "$c" 0 0 "the $3 button shows another colour ($c) too"
    done
}

# expect_digits SHOT: the display is aqua with black writing on it.
expect_digits() {
    e2e_expect_count "$1" $dsp_x $dsp_y $DSP_W $DSP_H "$AQUA" 100 $((DSP_W * DSP_H - 20)) \
        "the display is not aqua with writing"
    e2e_expect_count "$1" $((dsp_x + 1)) $((dsp_y + 1)) $((DSP_W - 2)) $((DSP_H - 2)) "$BLACK" 15 200 \
        "no digits in the display"
}

e2e_create $MENU_STOPWATCH
e2e_move 450 60
ready=$(e2e_shot watch-ready)
e2e_log "ready: $ready"
expect_button "$ready" "$GREEN" green
expect_digits "$ready"

e2e_click $((btn_x + 5)) $((btn_y + 5))
t_start=$(e2e_now_ms)
e2e_move 450 60
running=$(e2e_shot watch-running)
e2e_log "running: $running"
expect_button "$running" "$RED" red
expect_digits "$running"

# While it runs the display changes: two pictures 1.1 s apart straddle a
# change of the seconds.
grabs=$(e2e_grabs running $dsp_x $dsp_y $DSP_W $DSP_H 2 1100)
[ "$(echo "$grabs" | awk '{print $3}' | sort -u | wc -l)" -eq 2 ] ||
    e2e_fail "the display of the running stopwatch did not change within 1.1 s"

while [ $(($(e2e_now_ms) - t_start)) -lt 3000 ]; do sleep 0.05; done
e2e_click $((btn_x + 5)) $((btn_y + 5))
e2e_log "stopped after $(($(e2e_now_ms) - t_start)) ms"
e2e_move 450 60
stopped=$(e2e_shot watch-stopped)
e2e_log "stopped: $stopped"
expect_button "$stopped" "$YELLOW" yellow
expect_digits "$stopped"
n=$(e2e_diff "$ready" "$stopped" $dsp_x $dsp_y $DSP_W $DSP_H)
[ "$n" -gt 0 ] || e2e_fail "the stopped display still reads as at the start ($stopped)"

# Stopped, it keeps its value.
grabs=$(e2e_grabs stopped $dsp_x $dsp_y $DSP_W $DSP_H 2 1100)
[ "$(echo "$grabs" | awk '{print $3}' | sort -u | wc -l)" -eq 1 ] ||
    e2e_fail "the display of the stopped stopwatch changed"
n=$(e2e_px diffat "$E2E_TMP/$E2E_NAME-stopped-01.ppm" 0 0 "$E2E_TMP/$E2E_NAME-watch-stopped.ppm" \
    $((WX + dsp_x)) $((WY + dsp_y)) $DSP_W $DSP_H)
[ "$n" -eq 0 ] || e2e_fail "the stopped display changed after the stop"

e2e_click $((btn_x + 5)) $((btn_y + 5))
e2e_move 450 60
reset=$(e2e_shot watch-reset)
e2e_log "reset: $reset"
expect_button "$reset" "$GREEN" green
# Back to exactly what a new stopwatch shows, 00:00 included.
n=$(e2e_diff "$ready" "$reset" $SW_X $SW_Y 40 40)
[ "$n" -eq 0 ] || e2e_fail "the reset stopwatch differs from a new one in $n pixels ($reset)"

# --- ruler over a copper rod ------------------------------------------------
e2e_click "${E2E_BROOM[@]}"
e2e_create $MENU_COPPER
# Rod 10 x 170 from client (37, 1) to client (136, 60).
RX=136 RY=60
e2e_drag 1 42 85 $((42 + RX - 37)) $((85 + RY - 1))
e2e_create $MENU_RULER
# Ruler 30 x 170 from client (37, 1) to client (121, 40): the rod lies
# under its columns 15..24, its rows 20..169.
UX=121 UY=40
e2e_drag 1 42 101 $((42 + UX - 37)) $((101 + UY - 1))
e2e_move 450 60
ruler=$(e2e_shot ruler)
e2e_log "ruler over the rod: $ruler"

e2e_expect_count "$ruler" 36 0 84 40 "$WHITE" $((84 * 40)) $((84 * 40)) "something is left at the place of creation"
# The ruler's black frame, also where it crosses the rod (bottom row).
e2e_expect_count "$ruler" $UX $UY 1 170 "$BLACK" 170 170 "the ruler's left edge is not black"
e2e_expect_count "$ruler" $((UX + 29)) $UY 1 170 "$BLACK" 170 170 "the ruler's right edge is not black"
e2e_expect_count "$ruler" $UX $((UY + 169)) 30 1 "$BLACK" 30 30 "the ruler's bottom edge is not black over the rod"
# Through the white of the ruler (its columns 16..18 carry no marks and no
# numbers) the rod's maroon shows along the whole overlap.
e2e_expect_count "$ruler" $((RX + 1)) $((RY + 1)) 3 $((UY + 169 - RY - 1)) "$MAROON" \
    $((3 * (UY + 169 - RY - 1))) $((3 * (UY + 169 - RY - 1))) "the rod does not show through the ruler's white"
# A long mark (ruler row 100) covers the rod; the row below it does not.
e2e_expect_count "$ruler" $((RX + 4)) $((UY + 100)) 5 1 "$BLACK" 5 5 "the ruler's mark does not cover the rod"
e2e_expect_count "$ruler" $((RX + 4)) $((UY + 101)) 5 1 "$MAROON" 5 5 "the rod is hidden between the ruler's marks"
# Beside the rod the ruler's white shows the white bench; below the ruler the rod goes on.
e2e_expect_count "$ruler" $((UX + 1)) $((UY + 1)) 5 168 "$WHITE" $((5 * 168)) $((5 * 168)) \
    "the ruler's blank left margin is not white over the bench"
e2e_expect_count "$ruler" $((RX + 1)) $((UY + 170)) 8 $((RY + 169 - UY - 170)) "$MAROON" \
    $((8 * (RY + 169 - UY - 170))) $((8 * (RY + 169 - UY - 170))) "the rod below the ruler is not maroon"

exit 0
