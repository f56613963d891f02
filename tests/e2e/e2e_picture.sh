#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# «Εικόνα πάγκου…» in the real program: F10's menu, the real save dialog,
# and the PNG it writes: the whole bench trimmed to its items and a margin,
# the part on the screen pixel for pixel as the screen shows it.
# Usage: e2e_picture.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_start "${1:-}"

mkdir -p "$E2E_TMP/pictures"
PICTURE="$E2E_TMP/pictures/report.png"

# A paper and a ruler at (1, 1), the bin in the bottom-right corner: the
# items reach from (1, 1) to the view's corner (540, 343).
e2e_create $MENU_PAPER
e2e_create $MENU_RULER
e2e_move 300 300
e2e_settle
shown=$(e2e_shot shown)

# F10: the strip's menu of the bench's commands, its first one lit; the
# picture is the third.
e2e_key F10
sleep 0.3
e2e_key Down
e2e_key Down
e2e_key Return
e2e_dialog 'Εικόνα πάγκου' "$PICTURE"
for _ in $(seq 50); do [ -s "$PICTURE" ] && break; sleep 0.1; done
[ -s "$PICTURE" ] || e2e_fail "no picture written"
cp "$PICTURE" "$E2E_OUT/$E2E_NAME-saved.png" # kept with the screenshots, to be looked at

# A PNG 8 px larger each way than the items' reach (from the bench's
# origin: the paper's 1 px and the margin are cut there).
size=$("$E2E_PY" - "$PICTURE" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print(*struct.unpack(">II", data[16:24]))
PY
) || e2e_fail "the picture is no PNG"
[ "$size" = "548 351" ] || e2e_fail "the picture is $size, not 548 351"
n=$(e2e_diffat "$shown" 36 0 "$PICTURE" 0 0 540 343)
[ "$n" -eq 0 ] || e2e_fail "the picture differs from the screen's bench in $n pixels ($shown, $PICTURE)"
for rect in "540 0 8 351" "0 343 548 8"; do
    read -r x y w h <<<"$rect"
    # shellcheck disable=SC2086
    n=$(e2e_px count "$PICTURE" "$x" "$y" "$w" "$h" $WHITE)
    [ "$n" -eq $((w * h)) ] || e2e_fail "the margin $rect is not white in $PICTURE"
done
e2e_log "picture: $PICTURE, $size"
