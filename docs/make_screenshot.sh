#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up an experiment in the real window under Xvfb and saves the README's
# screenshot of it. Usage: docs/make_screenshot.sh PATH-TO-KALORIX
source "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_start "${1:-}"

item=(37 1)  # client point of the workbench's (1, 1), where new items appear
PAPER_L=24 PAPER_T=22
px=$((BENCH_X + PAPER_L)) py=$PAPER_T

e2e_create $MENU_PAPER
e2e_drag 1 137 51 $((137 + PAPER_L - 1)) $((51 + PAPER_T - 1))

# A rod from the menu into slot $2 (1..6), and a burner under it, lit.
stand() {
    local entry=$1 slot=$2
    local sx=$((px + 4 + 45 * (slot - 1) + 20)) rx=$((px + 24 + 45 * (slot - 1))) ry=$((py - 4))
    e2e_create "$entry"
    e2e_drag 3 42 85 "$sx" $((py + 70))
    e2e_create $MENU_BURNER
    e2e_drag 3 55 60 $((rx + 5)) $((ry + 100))
    e2e_click $((rx - 10 + 17)) $((ry + 170 + 110))
}
# Glass heats fastest: a few seconds, then lift it off, and its mark stays.
stand $MENU_GLASS 1
sleep 5
e2e_click $((px + 24 + 5)) $((py + 60))
# Rod and burner went home to the corner: put them aside, the flame still on.
e2e_drag 1 55 60 $((BENCH_X + 470 + 18)) $((10 + 60))
e2e_drag 1 41 100 $((BENCH_X + 445 + 5)) $((10 + 100))

stand $MENU_COPPER 3
stand $MENU_ALUMINIUM 5

e2e_create $MENU_STOPWATCH
e2e_drag 1 40 5 $((BENCH_X + 350 + 3)) 25
e2e_click $((BENCH_X + 350 + 19)) $((20 + 31))

e2e_create $MENU_LABELS 5   # glass
e2e_drag 1 60 12 $((BENCH_X + 430 + 23)) $((185 + 11))
e2e_create $MENU_LABELS 3   # copper
e2e_drag 1 60 12 $((px + 114 - 16)) $((py + 145))
e2e_create $MENU_LABELS 1   # aluminium
e2e_drag 1 60 12 $((px + 204 - 16)) $((py + 145))

# The ruler beside the glass mark, its zero on the sheet's lower edge.
e2e_create $MENU_RULER
e2e_drag 1 51 90 $((px - 5 + 14)) $((py - 21 + 89))
e2e_move 300 320
sleep 6
shot=$(e2e_shot readme)
convert "$shot" -crop "576x343+$WX+$WY" +repage "$(dirname "$0")/screenshot.png"
e2e_log "saved docs/screenshot.png"
