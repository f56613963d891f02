#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The users' guides' pictures: the experiment step by step in the real
# window under Xvfb, in the guide's language, and the strip's menu (the page's
# link to a bench and its clock with the document menu:
# make_page_pictures.js).
# Usage: docs/make_guide_pictures.sh PATH-TO-KALORIX el|en
lang=${2:-el}
case $lang in
el) export E2E_LANG=C.UTF-8 ;;
en) export E2E_LANG=en_GB.UTF-8 ;;
*) echo "usage: $0 PATH-TO-KALORIX el|en" >&2; exit 2 ;;
esac
source "$(dirname "$0")/../tests/e2e/lib.sh"
[ "$lang" = el ] || E2E_TITLE='Thermal conductivity'
e2e_start "${1:-}"
out="$(cd "$(dirname "$0")" && pwd)/pictures"
mkdir -p "$out"
save() {
    local shot
    shot=$(e2e_shot "$lang-$1")
    convert "$shot" -crop "576x343+$WX+$WY" +repage "$out/guide-$lang-$1.png"
    e2e_log "saved docs/pictures/guide-$lang-$1.png"
}

PAPER_L=24 PAPER_T=22
px=$((BENCH_X + PAPER_L)) py=$PAPER_T

# 1: the apparatus menu, open.
e2e_open_menu
e2e_move 60 60
sleep 0.3
save 1-menu
e2e_key Escape
sleep 0.3

# 2: the paper in place, a glass rod in its slot 1, a burner under it.
e2e_create $MENU_PAPER
e2e_drag 1 137 51 $((137 + PAPER_L - 1)) $((51 + PAPER_T - 1))
slot=1
sx=$((px + 4 + 45 * (slot - 1) + 20)) rx=$((px + 24 + 45 * (slot - 1))) ry=$((py - 4))
e2e_create $MENU_GLASS
e2e_drag 3 42 85 "$sx" $((py + 70))
e2e_create $MENU_BURNER
e2e_drag 3 55 60 $((rx + 5)) $((ry + 100))
e2e_create $MENU_STOPWATCH
e2e_drag 1 40 5 $((BENCH_X + 350 + 3)) 25
e2e_move 300 320
sleep 0.3
save 2-ready

# 3: the burner lit and the stopwatch started: the rod heats.
e2e_click $((rx - 10 + 17)) $((ry + 170 + 110))
e2e_click $((BENCH_X + 350 + 19)) $((20 + 31))
e2e_move 300 320
sleep 4
save 3-heating

# 4: the rod lifted off: its blue mark stays; the ruler measures it.
e2e_click $((px + 24 + 5)) $((py + 60))
e2e_click $((BENCH_X + 350 + 19)) $((20 + 31))
# Rod and burner went home to the corner: put them aside, the flame still on.
e2e_drag 1 55 60 $((BENCH_X + 470 + 18)) $((10 + 60))
e2e_drag 1 41 100 $((BENCH_X + 445 + 5)) $((10 + 100))
e2e_create $MENU_RULER
e2e_drag 1 51 90 $((px - 5 + 14)) $((py - 21 + 89))
e2e_move 300 320
sleep 0.5
save 4-mark

# 7: the strip's right-button menu (pressed on the speed button, so that the
# menu stays within the window's height).
e2e_click 18 138 3
sleep 0.5
save 7-desktop-menu
e2e_key Escape
