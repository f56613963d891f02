#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop in front of a class, on a 1920 x 1080 projector: Ctrl++ to
# 3x, every line three pixels thick, the pointer on the program's pixel
# under it, the zoom kept for the next start; the language switched from
# the strip's menu and kept too. Settings of the test's own (lib.sh).
# Usage: e2e_window.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_SCREEN=1920x1080
e2e_start "${1:-}"

client_size() { xdotool getwindowgeometry --shell "$WID" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd x; }

# At 1x: the lowered line under the broom is row 35 dark, row 36 light.
one=$(e2e_shot one)
dark=$(e2e_pixel "$one" 10 35)
light=$(e2e_pixel "$one" 10 36)
[ "$dark" != "$light" ] || e2e_fail "no lowered line under the broom at 1x"

e2e_key ctrl+plus
e2e_key ctrl+plus
sleep 0.5
e2e_origin
[ "$(client_size)" = 1728x1029 ] || e2e_fail "at 3x the window is $(client_size), not 1728x1029"
# No further on this screen.
e2e_key ctrl+plus
sleep 0.3
[ "$(client_size)" = 1728x1029 ] || e2e_fail "the zoom went past what the screen holds: $(client_size)"
three=$(e2e_shot three)
e2e_log "3x: $three"
# The line is three rows of each, across the strip between its edges.
e2e_expect_count "$three" 3 105 102 3 "$dark" 306 306 "the dark line is not three rows thick at 3x"
e2e_expect_count "$three" 3 108 102 3 "$light" 306 306 "the light line is not three rows thick at 3x"
e2e_expect_count "$three" 3 104 102 1 "$dark" 0 0 "the dark line is thicker than three rows"

# A paper from the menu (at 3x the apparatus button is three times as far),
# then dragged by its very first pixel, ten program pixels right and down.
E2E_APPARATUS=(54 162)
e2e_create $MENU_PAPER
sleep 0.3
before=$(e2e_shot paper)
corner=$(e2e_pixel "$before" $((37 * 3)) 3)
[ "$corner" != "$WHITE" ] || e2e_fail "no paper at (1, 1)"
e2e_drag 1 $((37 * 3 + 2)) $((1 * 3 + 2)) $((47 * 3 + 2)) $((11 * 3 + 2))
moved=$(e2e_shot moved)
# Its corner is now the 3 x 3 screen pixels of program pixel (11, 11).
e2e_expect_count "$moved" $((47 * 3)) 33 3 3 "$corner" 9 9 "the paper's corner is not at (11, 11) at 3x"
e2e_expect_count "$moved" $((47 * 3 - 1)) 33 1 3 "$WHITE" 3 3 "the bench is not white left of the moved paper"

# The next start is at 3x.
kill "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null
E2E_SIZE=1728x1029 e2e_launch
e2e_log "started again at $(client_size)"

# A paper on the new bench, then English from the strip's menu by its keys:
# F10, then Up round to its last entry, English, below Ελληνικά. The paper
# stays where it was.
e2e_create $MENU_PAPER
sleep 0.3
e2e_key F10
e2e_key Up Return
sleep 0.3
[ "$(xdotool getwindowname "$WID")" = 'Thermal conductivity' ] ||
    e2e_fail "the window is named '$(xdotool getwindowname "$WID")' after English was chosen"
english=$(e2e_shot english)
e2e_expect_count "$english" $((37 * 3)) 3 3 3 "$corner" 9 9 "the paper is gone after the language switch"
# Back to 1x for the last start, in English.
e2e_key ctrl+minus ctrl+minus
kill "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null
E2E_TITLE='Thermal conductivity' e2e_launch
e2e_log "started again in English at $(client_size)"
