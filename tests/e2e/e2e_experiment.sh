#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The experiment itself: a paper moved to a free place, a glass rod stood
# in slot 1 and a copper rod in slot 2, a burner put under each and lit
# with a stopwatch started at once, each rod lifted off after a measured
# time; the paper must show for each a blue bar exactly as high as its
# material warms in the ticks that time allows (bars.py works both out on
# its own), and the flame must have been animated.
# Usage: e2e_experiment.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_start "${1:-}"

# The reference the bars are held to gives the worked figures first.
"$E2E_PY" "$E2E_DIR/bars.py" check glass copper >"$E2E_TMP/check" ||
    e2e_fail "bars.py does not give the worked figures: $(cat "$E2E_TMP/check")"

SILVER="192 192 192"
BLUE="0 0 255"
GREEN="0 255 0"
RED="255 0 0"
MAROON="128 0 0"
BUNSEN_PNG="$E2E_DIR/../../resources/pictures/BUNSEN.png"
[ -f "$BUNSEN_PNG" ] || e2e_fail "burner picture $BUNSEN_PNG not found"

# Places in workbench coordinates, and the client coordinates they give.
PAPER_L=60 PAPER_T=40 # rod Top 36, burner from 206 to 325: all on screen
px=$((BENCH_X + PAPER_L)) py=$PAPER_T
rx=$((px + 24)) ry=$((py - 4))    # rod docked in slot 1
bx=$((rx - 10)) by=$((ry + 170))  # burner under the rod
cx=$((px + 69)) cbx=$((px + 59))  # copper rod in slot 2, its burner

# --- paper, moved with the left button ------------------------------------
e2e_create $MENU_PAPER
e2e_drag 1 137 51 $((137 + PAPER_L - 1)) $((51 + PAPER_T - 1))
e2e_move 450 60
paper=$(e2e_shot paper)
e2e_log "paper at workbench ($PAPER_L, $PAPER_T): $paper"
e2e_expect_count "$paper" $((px + 1)) $((py + 1)) 278 138 "$SILVER" $((278 * 138)) $((278 * 138)) \
    "the paper is not at client ($px, $py)"
e2e_expect_count "$paper" $px $py 280 1 "$BLACK" 280 280 "the paper's top edge is not at client y $py"
e2e_expect_count "$paper" $px $((py + 139)) 280 1 "$BLACK" 280 280 "the paper's bottom edge is not at client y $((py + 139))"
e2e_expect_count "$paper" 37 1 $((px - 37)) 140 "$WHITE" $(((px - 37) * 140)) $(((px - 37) * 140)) \
    "something is left at the paper's old place"

# --- glass rod, right-dragged into slot 1 ---------------------------------
e2e_create $MENU_GLASS
# Drop point inside slot 1 (paper x 4..47, y 1..137).
e2e_drag 3 42 85 $((px + 25)) $((py + 70))
e2e_move 450 60
rod=$(e2e_shot rod)
e2e_log "rod in slot 1: $rod"
# A glass rod is white inside a black outline; on the silver sheet its
# outline columns are black from its top to its bottom.
e2e_expect_count "$rod" $rx $((ry + 1)) 1 168 "$BLACK" 168 168 "no rod's left edge at client x $rx"
e2e_expect_count "$rod" $((rx + 9)) $((ry + 1)) 1 168 "$BLACK" 168 168 "no rod's right edge at client x $((rx + 9))"
e2e_expect_count "$rod" $((rx + 1)) $((py + 5)) 8 130 "$WHITE" $((8 * 130)) $((8 * 130)) \
    "the rod over the paper is not white inside"
e2e_expect_count "$rod" 36 0 12 172 "$BLACK" 0 0 "the rod is still at its place of creation"

# --- burner, right-dragged onto the standing rod ---------------------------
e2e_create $MENU_BURNER
e2e_drag 3 55 60 $((rx + 5)) $((ry + 120))
e2e_move 450 60
attached=$(e2e_shot burner)
e2e_log "burner under the rod: $attached"
n=$(e2e_diffat "$attached" $bx $by "$BUNSEN_PNG" 0 0 36 120)
[ "$n" -eq 0 ] || e2e_fail "the unlit burner is not at client ($bx, $by): $n pixels differ ($attached)"
e2e_expect_count "$attached" 37 1 36 120 "$WHITE" $((36 * 120)) $((36 * 120)) \
    "the burner is still at its place of creation"

# --- copper rod into slot 2, a burner under it ----------------------------
e2e_create $MENU_COPPER
e2e_drag 3 42 85 $((px + 70)) $((py + 70))
e2e_create $MENU_BURNER
e2e_drag 3 55 60 $((cx + 5)) $((ry + 120))
e2e_move 450 60
copper=$(e2e_shot copper)
e2e_log "copper rod in slot 2 with its burner: $copper"
e2e_expect_count "$copper" $cx $((ry + 1)) 1 168 "$BLACK" 168 168 "no rod's left edge at client x $cx"
e2e_expect_count "$copper" $((cx + 1)) $((ry + 1)) 8 168 "$MAROON" $((8 * 168)) $((8 * 168)) \
    "the copper rod in slot 2 is not maroon inside"
n=$(e2e_diffat "$copper" $cbx $by "$BUNSEN_PNG" 0 0 36 120)
[ "$n" -eq 0 ] || e2e_fail "the unlit burner is not at client ($cbx, $by): $n pixels differ ($copper)"
e2e_expect_count "$copper" 36 0 46 172 "$MAROON" 0 0 "the copper rod is still at its place of creation"

# --- a stopwatch for each rod, moved aside -------------------------------
# 40 x 40, its button at (14..24, 26..36) of its own.
sw1=417 sw2=467 swy=11
for x in $sw1 $sw2; do
    e2e_create $MENU_STOPWATCH
    e2e_drag 1 42 6 $((x + 5)) $((swy + 5))
done
e2e_move 450 60

# --- light each burner and start its stopwatch at once -------------------
# Lighting shows nothing until the flame's first frame; the stopwatch
# clicked right after it turns red at once, so the program has handled the
# switch by then.
light() { # burner-x stopwatch-x
    e2e_clicks "$(($1 + 17)) $((by + 110)) $(($2 + 19)) $((swy + 31))" $(($2 + 14)) $((swy + 26)) 11 11 "$RED" 40 121
}
# How late the program handles its beat, watched for the whole heating: the
# copper's flame changes on every beat from its first frame on.
e2e_changes $cbx $by 36 100 23000 >"$E2E_TMP/beat" &
watch_pid=$!
sleep 0.2
read -r c_sent c_seen <<<"$(light $cbx $sw2)"
read -r g_sent g_seen <<<"$(light $bx $sw1)"
e2e_move 450 60
e2e_log "copper lit between $c_sent and $c_seen, glass between $g_sent and $g_seen (ms)"

# The flame, while lit: quick pictures of the burner 0.1 s apart, once its
# first frame has come.
sleep 0.3
grabs=$(e2e_grabs flame $bx $by 36 120 8 100)
e2e_log "flame pictures (number, ms, digest):"
while read -r line; do echo "    $line"; done <<<"$grabs"
distinct=$(echo "$grabs" | awk '{print $3}' | sort -u | wc -l)
[ "$distinct" -ge 2 ] || e2e_fail "the flame does not move: 8 pictures 0.1 s apart are all the same"
# Each picture is one of the burning frames 2..4 of the burner's strip.
for k in $(echo "$grabs" | sort -k3,3 -u | awk '{print $1}'); do
    read -r frame off <<<"$(e2e_px nearest "$E2E_TMP/$E2E_NAME-flame-$k.ppm" 0 0 36 120 \
        "$BUNSEN_PNG" 0 0 36 0 72 0 108 0)"
    [ "$off" -eq 0 ] && [ "$frame" -ge 2 ] ||
        e2e_fail "flame picture $k is no burning frame (nearest frame $frame, $off pixels off)"
done

lit=$(e2e_shot lit)
e2e_log "lit: $lit"
for x in $bx $cbx; do
    e2e_expect_count "$lit" $((x + 6)) $((by + 104)) 24 14 "$GREEN" 10 $((24 * 14)) "the switch at $x does not show 'on'"
done

# wait_until SENT MS: until MS after the click sent at SENT.
wait_until() { while [ $(($(e2e_now_ms) - ${1%.*})) -lt "$2" ]; do sleep 0.02; done; }

# lift_at SENT0 SEEN0 MS: when to lift a rod lit between SENT0 and SEEN0
# about MS later: amid two ticks, so that the ticks it had are certain.
lift_at() {
    local j
    j=$("$E2E_PY" "$E2E_DIR/bars.py" jitter "$1" 1e15 <"$E2E_TMP/beat") || e2e_fail "no beat measured"
    "$E2E_PY" "$E2E_DIR/bars.py" when "$1" "$2" "${j%% *}" "$3"
}

# bar SHOT SLOT-X: the front a bar at that paper x shows. With the 6 px
# round pen from 2 px below the sheet's bottom row up by F, the pixels
# whose centres lie within 3 px of the line are: columns x-2..x+1 up to
# F + 1 rows from the bottom row, x-3 and x+2 F rows, nothing beside.
bar() {
    local shot=$1 x=$((px + $2)) f h dx
    f=$(($(e2e_run "$shot" $x $((py + 139)) -1 "$BLUE") - 1))
    if [ "$f" -lt 0 ]; then echo 0; return; fi
    for dx in -3 -2 -1 1 2; do
        h=$(e2e_run "$shot" $((x + dx)) $((py + 139)) -1 "$BLUE")
        [ "$h" -eq $((dx < -2 || dx > 1 ? f : f + 1)) ] ||
            e2e_fail "the bar is $h px high at paper x = $(($2 + dx)), $((f + 1)) at x = $2: not a 6 px round pen ($shot)"
    done
    for dx in -4 3; do
        e2e_expect_count "$shot" $((x + dx)) $((py + 1)) 1 139 "$BLUE" 0 0 "blue beside the bar at paper x = $(($2 + dx))"
    done
    echo "$f"
}

# expect_front MATERIAL FRONT SENT0 SEEN0 SENT1 SEEN1 SHOT
expect_front() {
    local out j changes missed lo hi heights
    out=$("$E2E_PY" "$E2E_DIR/bars.py" jitter "$3" "$5" <"$E2E_TMP/beat") || e2e_fail "no beat measured: $out"
    read -r j changes missed <<<"$out"
    out=$("$E2E_PY" "$E2E_DIR/bars.py" expect "$1" "$3" "$4" "$5" "$6" "$j" "$missed") || e2e_fail "bars.py: $out"
    read -r lo hi heights <<<"$out"
    e2e_log "$1: lit within $(awk -v a="$3" -v b="$4" 'BEGIN { printf "%.1f", b - a }') ms, lifted within $(awk -v a="$5" -v b="$6" 'BEGIN { printf "%.1f", b - a }') ms, $(awk -v a="$3" -v b="$5" 'BEGIN { printf "%.1f", (b - a) / 100 }') tick lengths apart; the beat up to $j ms late over $changes flame changes, $missed beats missed"
    e2e_log "$1: $lo..$hi heated ticks give a front of {$heights}; the bar shows $2"
    [[ " $heights " == *" $2 "* ]] ||
        e2e_fail "the $1 bar shows a front of $2, but $lo..$hi heated ticks give {$heights} ($7)"
}

# --- lift the glass rod off after about 8 s --------------------------------
wait_until "$g_sent" 7500
at=$(lift_at "$g_sent" "$g_seen" 8000)
read -r l_sent l_seen <<<"$(e2e_clicks "$((rx + 5)) $((ry + 100))" $rx $((py + 1)) 1 130 "$BLACK" 0 0 "$at" 100)"
e2e_move 450 60
sleep 0.3
lifted=$(e2e_shot lifted)
e2e_log "glass rod lifted off: $lifted"

front=$(bar "$lifted" 28)
[ "$front" -gt 0 ] || e2e_fail "no blue bar at the paper's x = 28 ($lifted)"
e2e_expect_count "$lifted" $((px + 1)) $((py + 1)) 20 138 "$BLUE" 0 0 "blue left of slot 1's bar"
e2e_expect_count "$lifted" $((px + 40)) $((py + 1)) 239 138 "$BLUE" 0 0 "blue right of slot 1's bar"
above=$((139 - front - 2 > 0 ? 139 - front - 2 : 0)) # sheet rows over the bar
# The rod is gone from the slot (no black outline there any more) ...
e2e_expect_count "$lifted" $rx $((py + 1)) 1 $above "$BLACK" 0 0 "the rod still stands in slot 1"
# ... and at its home place (0, 0), never having been moved with the left
# button; the burner went back to where its drag began, (1, 1), still burning.
e2e_expect_count "$lifted" 36 1 1 168 "$BLACK" 168 168 "the lifted rod is not at workbench (0, 0)"
e2e_expect_count "$lifted" $((37 + 6)) $((1 + 104)) 24 14 "$GREEN" 10 $((24 * 14)) \
    "the burner is not burning at its home place (1, 1)"
e2e_expect_count "$lifted" $bx $by 36 120 "$WHITE" $((36 * 120)) $((36 * 120)) "the burner is still under the paper"
# The copper rod still stands, its burner under it.
e2e_expect_count "$lifted" $((cx + 1)) $((ry + 1)) 8 168 "$MAROON" $((8 * 168)) $((8 * 168)) \
    "the copper rod left slot 2 with the glass rod"

# --- lift the copper rod off after about 20.5 s ----------------------------
# Between 171 and 240 heated ticks the copper front stands at one height;
# in 64-bit doubles instead of extended it would be one pixel lower.
wait_until "$c_sent" 20000
at=$(lift_at "$c_sent" "$c_seen" 20500)
read -r k_sent k_seen <<<"$(e2e_clicks "$((cx + 5)) $((ry + 100))" $cx $((py + 1)) 1 130 "$BLACK" 0 0 "$at" 100)"
e2e_move 450 60
sleep 0.3
both=$(e2e_shot both-lifted)
e2e_log "copper rod lifted off: $both"
copper_front=$(bar "$both" 73)
e2e_expect_count "$both" $cx $((py + 1)) 1 $((139 - copper_front - 2)) "$BLACK" 0 0 "the copper rod still stands in slot 2"
e2e_expect_count "$both" $((px + 32)) $((py + 1)) 37 139 "$BLUE" 0 0 "blue between the two bars"
e2e_expect_count "$both" $((px + 77)) $((py + 1)) 202 139 "$BLUE" 0 0 "blue right of slot 2's bar"
# At home (0, 0) too, over the glass rod; below the burners back at (1, 1).
e2e_expect_count "$both" 37 125 8 40 "$MAROON" $((8 * 40)) $((8 * 40)) "the copper rod is not at workbench (0, 0)"
e2e_expect_count "$both" $cbx $by 36 120 "$WHITE" $((36 * 120)) $((36 * 120)) "the copper's burner is still under the paper"
# The glass bar has not changed.
n=$(e2e_diff "$lifted" "$both" $((px + 1)) $((py + 1)) 40 139)
[ "$n" -eq 0 ] || e2e_fail "the glass bar changed by $n pixels when the copper rod was lifted ($both)"

wait "$watch_pid" || e2e_fail "watching the flame failed"
expect_front glass "$front" "$g_sent" "$g_seen" "$l_sent" "$l_seen" "$lifted"
expect_front copper "$copper_front" "$c_sent" "$c_seen" "$k_sent" "$k_seen" "$both"

# The marks stay: the rods cool at home, the bars on the paper do not change.
sleep 1
later=$(e2e_shot later)
n=$(e2e_diff "$both" "$later" $px $py 280 140)
[ "$n" -eq 0 ] || e2e_fail "the paper changed by $n pixels after the lift-off ($later)"

exit 0
