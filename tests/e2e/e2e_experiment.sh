#!/usr/bin/env bash
# The experiment itself: a paper moved to a free place, a glass rod stood
# in slot 1, a burner put under it and lit, the rod lifted off after a
# measured time; the paper must show a blue bar as high as glass warms
# in that time, and the flame must have been animated.
# Usage: e2e_experiment.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_start "${1:-}"

SILVER="192 192 192"
BLUE="0 0 255"
GREEN="0 255 0"
BUNSEN_PNG="$E2E_DIR/../../resources/pictures/BUNSEN.png"
[ -f "$BUNSEN_PNG" ] || e2e_fail "burner picture $BUNSEN_PNG not found"

# Places in workbench coordinates, and the client coordinates they give.
PAPER_L=60 PAPER_T=40 # rod Top 36, burner from 206 to 325: all on screen
px=$((BENCH_X + PAPER_L)) py=$PAPER_T
rx=$((px + 24)) ry=$((py - 4))    # rod docked in slot 1
bx=$((rx - 10)) by=$((ry + 170))  # burner under the rod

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

# --- light it and let the rod warm ----------------------------------------
e2e_move $((bx + 17)) $((by + 110))
sleep 0.1
xdotool mousedown 1
t_on=$(e2e_now_ms)
xdotool mouseup 1
e2e_move 450 60

# The flame, while lit: quick pictures of the burner 0.1 s apart.
sleep 0.5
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
e2e_expect_count "$lit" $((bx + 6)) $((by + 104)) 24 14 "$GREEN" 10 $((24 * 14)) "the switch does not show 'on'"

# --- lift the rod off after about 8 s --------------------------------------
while [ $(($(e2e_now_ms) - t_on)) -lt 8000 ]; do sleep 0.05; done
e2e_move $((rx + 5)) $((ry + 100))
t_off=$(e2e_now_ms)
xdotool mousedown 1
xdotool mouseup 1
e2e_move 450 60
sleep 0.3
lifted=$(e2e_shot lifted)
e2e_log "rod lifted off: $lifted"

elapsed=$((t_off - t_on))
ticks=$((elapsed / 100))
clamp() { local v=$1; [ "$v" -lt 0 ] && v=0; [ "$v" -gt 142 ] && v=142; echo "$v"; }
lo=$(clamp $((ticks - 15 - 28)))
hi=$(clamp $((ticks + 15 - 28)))
# The bar: a 6 px wide line at paper x = 28 from below the bottom row 139
# upward; the end of the wide line may add up to half its width on top.
bar_x=$((px + 28)) bar_y=$((py + 139))
height=$(e2e_run "$lifted" $bar_x $bar_y -1 "$BLUE")
e2e_log "heated for $elapsed ms (~$ticks ticks): bar $height px high, expected $lo..$((hi + 3))"
[ "$height" -gt 0 ] || e2e_fail "no blue bar at the paper's x = 28 ($lifted)"
[ "$height" -ge "$lo" ] && [ "$height" -le $((hi + 3)) ] ||
    e2e_fail "the blue bar is $height px high after $elapsed ms of heating, expected $lo..$((hi + 3)) ($lifted)"
# A bar, not a line: paper columns 25..30 blue up to nearly the same height,
# 24 and 31 not blue at all.
for x in 25 26 27 29 30; do
    h=$(e2e_run "$lifted" $((px + x)) $bar_y -1 "$BLUE")
    [ "$h" -ge $((height - 3)) ] && [ "$h" -le "$height" ] ||
        e2e_fail "the bar is $h px high at paper x = $x, $height at x = 28 ($lifted)"
done
for x in 24 31; do
    e2e_expect_count "$lifted" $((px + x)) $((py + 1)) 1 139 "$BLUE" 0 0 "blue at paper x = $x, beside the bar"
done
e2e_expect_count "$lifted" $((px + 1)) $((py + 1)) 20 138 "$BLUE" 0 0 "blue left of slot 1's bar"
e2e_expect_count "$lifted" $((px + 40)) $((py + 1)) 239 138 "$BLUE" 0 0 "blue right of slot 1's bar"
above=$((139 - height - 1 > 0 ? 139 - height - 1 : 0)) # sheet rows over the bar
e2e_expect_count "$lifted" $((px + 20)) $((py + 1)) 20 $above "$BLUE" 0 0 "blue above the bar"
# The rod is gone from the slot (no black outline there any more) ...
e2e_expect_count "$lifted" $rx $((py + 1)) 1 $above "$BLACK" 0 0 "the rod still stands in slot 1"
# ... and at its home place (0, 0), never having been moved with the left
# button; the burner went back to where its drag began, (1, 1), still burning.
e2e_expect_count "$lifted" 36 1 1 168 "$BLACK" 168 168 "the lifted rod is not at workbench (0, 0)"
e2e_expect_count "$lifted" $((37 + 6)) $((1 + 104)) 24 14 "$GREEN" 10 $((24 * 14)) \
    "the burner is not burning at its home place (1, 1)"
e2e_expect_count "$lifted" $bx $by 36 120 "$WHITE" $((36 * 120)) $((36 * 120)) "the burner is still under the paper"

# The mark stays: the rod cools at home, the bar on the paper does not change.
sleep 1
later=$(e2e_shot later)
n=$(e2e_diff "$lifted" "$later" $px $py 280 140)
[ "$n" -eq 0 ] || e2e_fail "the paper changed by $n pixels after the lift-off ($later)"

exit 0
