#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window as a user meets it: the empty workbench with its bin,
# the apparatus menu, creating items, the broom, moving the bin and the
# bin's hint; on a scrolled bench, a new item where the user looks and the
# broom's new bin in the corner.
# Usage: e2e_mainwindow.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_need xprop
e2e_start "${1:-}"

GREEN="0 255 0"
SILVER="192 192 192"
YELLOW="255 255 0"
FACE="239 239 239"
BIN_W=100 BIN_H=120
BIN_X=476 BIN_Y=223 # bottom-right corner of the 540 x 343 workbench
BIN_GREEN=3000      # the closed bin shows about 3300 bright green pixels
BIN_PNG="$E2E_DIR/../../resources/pictures/WASTEBOX4.png"
CLOCK_PNG="$E2E_DIR/../../resources/pictures/SMALLCLOCK.png"
[ -f "$BIN_PNG" ] && [ -f "$CLOCK_PNG" ] || e2e_fail "pictures of the program not found"

# --- start: white bench, bin in the corner, strip at the left -------------
start=$(e2e_shot start)
e2e_log "start: $start"
# The first hint is one line of text level with the apparatus button
# (client rows 37..71), beginning a little right of the strip; the rest of
# the bench is white.
HINT_Y=37 HINT_H=34
e2e_expect_count "$start" 36 0 440 $HINT_Y "$WHITE" $((440 * HINT_Y)) $((440 * HINT_Y)) \
    "the workbench above the first hint is not all white"
below=$((HINT_Y + HINT_H))
e2e_expect_count "$start" 36 $below 440 $((343 - below)) "$WHITE" $((440 * (343 - below))) $((440 * (343 - below))) \
    "the workbench left of the bin, below the first hint, is not all white"
e2e_expect_count "$start" 36 $below 540 $((223 - below)) "$WHITE" $((540 * (223 - below))) $((540 * (223 - below))) \
    "the workbench above the bin, below the first hint, is not all white"
e2e_expect_count "$start" 36 $HINT_Y 6 $HINT_H "$WHITE" $((6 * HINT_H)) $((6 * HINT_H)) \
    "the first hint touches the strip"
# Text: well over a line's worth of ink, in a line no higher than the button.
e2e_expect_count "$start" 42 $HINT_Y 498 $HINT_H "$WHITE" $((498 * HINT_H / 2)) $((498 * HINT_H - 300)) \
    "no first hint beside the apparatus button"
e2e_expect_count "$start" $BIN_X $BIN_Y $BIN_W $BIN_H "$GREEN" $BIN_GREEN $((BIN_W * BIN_H)) \
    "no bin in the bottom-right corner"
# Flush with the corner: green reaches the bottom rows and the right half.
e2e_expect_count "$start" $BIN_X 333 $BIN_W 10 "$GREEN" 1 $((BIN_W * 10)) \
    "the bin does not reach the bottom of the workbench"
e2e_expect_count "$start" 540 $BIN_Y 36 $BIN_H "$GREEN" 1 $((36 * BIN_H)) \
    "the bin does not reach the right edge of the workbench"
# The strip below its buttons (the two and the clock's) is plain button face.
e2e_expect_count "$start" 2 162 32 170 "$FACE" $((32 * 170)) $((32 * 170)) \
    "the tool strip is not at the left edge"
e2e_expect_count "$start" 0 0 36 343 "$WHITE" 0 2000 "the tool strip is white"
# Both buttons show their glyphs (more than the face colour there).
for top in 1 37; do
    face=$(e2e_count "$start" 1 $top 34 34 "$FACE")
    [ "$face" -lt $((34 * 34 - 200)) ] || e2e_fail "button at (1, $top) shows no glyph in $start"
done

# --- the apparatus menu ---------------------------------------------------
e2e_open_menu
menu=$(e2e_shot menu)
e2e_log "menu: $menu"
read -r mid mgeo <<<"$(e2e_popups | head -n1)"
e2e_geometry "$mgeo"
mx=$GX my=$GY mw=$GW mh=$GH
e2e_log "menu window $mid at client ($((mx - WX)), $((my - WY))), ${mw}x${mh}"
[ "$((mx - WX))" -eq 38 ] && [ "$((my - WY))" -eq 39 ] ||
    e2e_fail "menu opened at client ($((mx - WX)), $((my - WY))), expected (38, 39)"
# Eleven commands, a separator and the frame: well over 200 pixels high.
[ "$mh" -ge 200 ] && [ "$mw" -ge 100 ] || e2e_fail "menu is only ${mw}x${mh}"
changed=$(e2e_diff "$start" "$menu" 38 39 "$mw" "$mh")
[ "$changed" -gt 2000 ] || e2e_fail "only $changed pixels changed where the menu should be ($menu)"
e2e_key Escape
sleep 0.2
[ -z "$(e2e_popups)" ] || e2e_fail "Escape did not close the menu"
after_escape=$(e2e_shot menu-closed)
left=$(e2e_diff "$start" "$after_escape" 36 0 540 343)
[ "$left" -eq 0 ] || e2e_fail "closing the menu changed $left workbench pixels ($after_escape)"

# --- two items, then the broom -------------------------------------------
e2e_create $MENU_PAPER
e2e_create $MENU_LABELS 3 # "Χαλκός" label, on top of the paper at (1, 1)
items=$(e2e_shot items)
e2e_log "paper and label: $items"
# Paper 280 x 140 at client (37, 1): silver sheet; the label 43 x 25 covers its corner.
e2e_expect_count "$items" 37 1 280 140 "$SILVER" 30000 $((280 * 140)) "no paper at (1, 1)"
e2e_expect_count "$items" 37 1 43 25 "$YELLOW" 500 $((43 * 25)) "no label on top of the paper at (1, 1)"
e2e_expect_count "$items" 37 1 43 25 "$SILVER" 0 0 "the label is under the paper"
e2e_expect_pixel "$items" 37 141 "$WHITE" "the paper is taller than 140"
e2e_expect_pixel "$items" 317 1 "$WHITE" "the paper is wider than 280"
# The first item made takes the first hint away.
e2e_expect_count "$items" 318 $HINT_Y 222 $HINT_H "$WHITE" $((222 * HINT_H)) $((222 * HINT_H)) \
    "the first hint is still there beside the paper"

e2e_click "${E2E_BROOM[@]}"
sleep 0.3
cleared=$(e2e_shot cleared)
e2e_log "after the broom: $cleared"
left=$(e2e_diff "$start" "$cleared" 36 0 540 343)
[ "$left" -eq 0 ] || e2e_fail "after the broom $left workbench pixels differ from the fresh start, first hint included ($cleared)"

# --- move the bin with the left button -----------------------------------
cx=$((BIN_X + BIN_W / 2)) cy=$((BIN_Y + BIN_H / 2))
e2e_drag 1 $cx $cy $((cx - 150)) $((cy - 60))
e2e_move 100 320 # off the bin, so no hint comes up yet
moved=$(e2e_shot bin-moved)
e2e_log "bin moved: $moved"
NX=$((BIN_X - 150)) NY=$((BIN_Y - 60))
e2e_expect_count "$moved" $NX $NY $BIN_W $BIN_H "$GREEN" $BIN_GREEN $((BIN_W * BIN_H)) \
    "no bin at its new place client ($NX, $NY)"
e2e_expect_count "$moved" $BIN_X $BIN_Y $BIN_W $BIN_H "$WHITE" $((BIN_W * BIN_H)) $((BIN_W * BIN_H)) \
    "the old place of the bin is not white"
# The same picture, moved exactly as far as the pointer.
n=$(e2e_diffat "$cleared" $BIN_X $BIN_Y "$moved" $NX $NY $BIN_W $BIN_H)
[ "$n" -eq 0 ] || e2e_fail "the bin at its new place differs from the bin before the move in $n pixels ($moved)"

# --- the bin's hint -------------------------------------------------------
# The bare workbench has no hint; the bin has one.
sleep 1.2
[ -z "$(e2e_popups)" ] || e2e_fail "a window opened while the pointer rested on the bare bench: $(e2e_popups)"
hx=$((NX + BIN_W / 2)) hy=$((NY + BIN_H / 2))
e2e_move $((hx - 3)) $((hy - 3))
e2e_move $hx $hy
tip=
for _ in $(seq 30); do
    sleep 0.1
    tip=$(e2e_popups | head -n1)
    [ -n "$tip" ] && break
done
sleep 0.3
hover=$(e2e_shot hint)
e2e_log "hint: $hover"
[ -n "$tip" ] || e2e_fail "no hint window within 3 s of resting on the bin ($hover)"
read -r tid tgeo <<<"$tip"
e2e_geometry "$tgeo"
tx=$GX ty=$GY tw=$GW th=$GH
e2e_log "hint window $tid ${tw}x${th} at client ($((tx - WX)), $((ty - WY)))"
xprop -id "$tid" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP ||
    e2e_fail "the window that came up is no hint: $(xprop -id "$tid" _NET_WM_WINDOW_TYPE)"
# A one-line hint: short and wider than high, close to the pointer.
[ "$th" -ge 10 ] && [ "$th" -le 40 ] && [ "$tw" -gt "$th" ] && [ "$tw" -le 300 ] ||
    e2e_fail "the hint window is ${tw}x${th}, not a one-line hint"
dx=$((tx - WX - hx)) dy=$((ty - WY - hy))
[ "${dx#-}" -le 60 ] && [ "${dy#-}" -le 60 ] ||
    e2e_fail "the hint window is ($dx, $dy) away from the pointer"
# It is drawn: the pixels under it changed, and a background colour fills most of it.
changed=$(e2e_px diff "$moved" "$hover" "$tx" "$ty" "$tw" "$th")
[ "$changed" -gt $((tw * th / 3)) ] || e2e_fail "only $changed pixels changed under the hint window ($hover)"
read -r _ _ _ bg <<<"$(e2e_px colours "$hover" "$tx" "$ty" "$tw" "$th" 1)"
[ "$bg" -gt $((tw * th / 2)) ] || e2e_fail "the hint window has no plain background ($hover)"
# Text in it: something other than the background and the frame.
ncol=$(e2e_px colours "$hover" "$tx" "$ty" "$tw" "$th" | wc -l)
[ "$ncol" -ge 3 ] || e2e_fail "the hint window shows no text ($hover)"
# The bin itself is untouched by the hint outside the hint's box.
e2e_expect_count "$hover" $NX $NY $BIN_W 40 "$GREEN" 1 $((BIN_W * 40)) "the bin is gone while hovering"

# --- a scrolled bench ------------------------------------------------------
# The bin dragged past the bottom-right corner of the view, then the wheel
# turned down and to the right as far as it goes.
e2e_move 200 40
sleep 0.3
e2e_drag 1 $hx $hy 560 330
SX=$((NX + 560 - hx)) SY=$((NY + 330 - hy)) # where the bin lies, unscrolled, in client coordinates
e2e_move 200 150
xdotool click --repeat 40 --delay 10 5
xdotool click --repeat 40 --delay 10 7
sleep 0.3
e2e_move 450 60
scrolled=$(e2e_shot scrolled)
e2e_log "scrolled: $scrolled"

# locate SHOT: the client place of the bin, found by its left top (frame 1,
# columns 0..49, rows 24..53, in view however the bench is scrolled).
locate() {
    local at
    at=$(e2e_px find "$1" $((WX + BENCH_X)) "$WY" 540 343 "$BIN_PNG" 0 24 50 30)
    [ "$(echo "$at" | wc -l)" -eq 1 ] && [ "$at" != none ] || e2e_fail "the bin is not shown once in $1: $at"
    read -r lx ly <<<"$at"
    echo "$((lx - WX)) $((ly - WY - 24))"
}
read -r bx by <<<"$(locate "$scrolled")"
dx=$((SX - bx)) dy=$((SY - by))
e2e_log "the bench is scrolled by ($dx, $dy)"
[ "$dx" -gt 0 ] && [ "$dy" -gt 0 ] || e2e_fail "the wheel did not scroll the bench both ways ($scrolled)"

# --- a new stopwatch at the top-left of what the user sees ----------------
e2e_create $MENU_STOPWATCH
e2e_move 450 60
watch=$(e2e_shot scrolled-stopwatch)
e2e_log "stopwatch made on the scrolled bench: $watch"
# At client (37, 1): its picture above and below the display and left of
# it, and the display aqua with digits.
for part in "0 0 40 10" "0 23 40 17" "0 10 7 13"; do
    read -r px py pw ph <<<"$part"
    n=$(e2e_diffat "$watch" $((37 + px)) $((1 + py)) "$CLOCK_PNG" "$px" "$py" "$pw" "$ph")
    [ "$n" -eq 0 ] || e2e_fail "no stopwatch at the visible top-left: $n pixels of its part ($part) differ ($watch)"
done
e2e_expect_count "$watch" 44 11 25 13 "0 255 255" 100 $((25 * 13 - 20)) "the new stopwatch's display is not aqua"
e2e_expect_count "$watch" 45 12 23 11 "$BLACK" 15 200 "the new stopwatch shows no digits"
# Elsewhere only the first hint went, the first item being made.
n=$(e2e_diff "$scrolled" "$watch" 77 0 499 $HINT_Y)
n=$((n + $(e2e_diff "$scrolled" "$watch" 77 $below 499 $((343 - below)))))
[ "$n" -eq 0 ] || e2e_fail "making the stopwatch changed the bench elsewhere in $n pixels ($watch)"
e2e_expect_count "$scrolled" 77 $HINT_Y 463 $HINT_H "$WHITE" 0 $((463 * HINT_H - 300)) \
    "no first hint on the scrolled bench with only the bin"
e2e_expect_count "$watch" 77 $HINT_Y 463 $HINT_H "$WHITE" $((463 * HINT_H)) $((463 * HINT_H)) \
    "the first hint is still there beside the stopwatch"

# Scrolled back, it stays where it was made on the bench.
e2e_move 200 150
xdotool click --repeat 40 --delay 10 4
xdotool click --repeat 40 --delay 10 6
sleep 0.3
e2e_move 450 200
home=$(e2e_shot scrolled-back)
e2e_log "scrolled back: $home"
read -r bx by <<<"$(locate "$home")"
[ "$bx" -eq "$SX" ] && [ "$by" -eq "$SY" ] || e2e_fail "scrolled back, the bin is at ($bx, $by), not ($SX, $SY)"
n=$(e2e_diffat "$home" $((37 + dx)) $((1 + dy)) "$watch" 37 1 40 40)
[ "$n" -eq 0 ] || e2e_fail "the stopwatch did not go with the bench: $n pixels differ at client ($((37 + dx)), $((1 + dy))) ($home)"

# --- the broom on a scrolled bench ----------------------------------------
e2e_move 200 150
xdotool click --repeat 40 --delay 10 5
xdotool click --repeat 40 --delay 10 7
sleep 0.3
e2e_click "${E2E_BROOM[@]}"
sleep 0.3
swept=$(e2e_shot scrolled-cleared)
e2e_log "after the broom on the scrolled bench: $swept"
left=$(e2e_diff "$start" "$swept" 36 0 540 343)
[ "$left" -eq 0 ] || e2e_fail "the new bench differs from the fresh start in $left pixels: no bin flush in the corner? ($swept)"

exit 0
