#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# A bench saved and opened in the real program: Ctrl+S through the real
# file dialog, the broom, Ctrl+O through the real dialog again, then the
# file named on a new start's command line, showing the same pixels each
# time; a file that is no bench is refused with a message box and the
# bench stays as it was.
# Usage: e2e_files.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_start "${1:-}"

FILES="$E2E_TMP/files"
mkdir -p "$FILES"
SAVED="$FILES/lesson.kalorix"
BAD="$FILES/notes.kalorix"
echo "Σημειώσεις, όχι πάγκος" >"$BAD"

bench() { e2e_diff "$1" "$2" 36 0 540 343; }

# --- a paper moved off the corner and a ruler over it ---------------------
e2e_create $MENU_PAPER
e2e_drag 1 60 20 260 80
e2e_create $MENU_RULER
e2e_settle
made=$(e2e_shot made)

# --- Ctrl+S: the dialog, the file ------------------------------------------
e2e_key ctrl+s
e2e_dialog 'Αποθήκευση πάγκου' "$SAVED"
for _ in $(seq 50); do [ -s "$SAVED" ] && break; sleep 0.1; done
[ -s "$SAVED" ] || e2e_fail "Ctrl+S wrote no file"
"$E2E_PY" - "$SAVED" <<'EOF' || e2e_fail "the saved file is not the bench: $(cat "$SAVED")"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
kinds = sorted(item["class"] for item in doc["items"])
assert doc["format"] == "kalorix-bench" and kinds == ["bin", "paper", "ruler"], kinds
EOF
e2e_log "saved: $(wc -c <"$SAVED") bytes"
[ -z "$(e2e_popups)" ] || e2e_fail "a window is still open after saving: $(e2e_popups)"

# --- the broom, then Ctrl+O: the same bench -------------------------------
e2e_click "${E2E_BROOM[@]}"
e2e_settle
swept=$(e2e_shot swept)
[ "$(bench "$made" "$swept")" -gt 1000 ] || e2e_fail "the broom left the bench as it was"
e2e_key ctrl+o
e2e_dialog 'Άνοιγμα πάγκου' "$SAVED"
e2e_settle
opened=$(e2e_shot opened)
n=$(bench "$made" "$opened")
[ "$n" -eq 0 ] || e2e_fail "the opened bench differs from the saved one in $n pixels ($made, $opened)"

# --- a file that is no bench: a message, the bench untouched -------------
e2e_key ctrl+o
e2e_dialog 'Άνοιγμα πάγκου' "$BAD"
for _ in $(seq 30); do [ -n "$(e2e_popups)" ] && break; sleep 0.1; done
[ -n "$(e2e_popups)" ] || e2e_fail "no message for a file that is no bench"
refused=$(e2e_shot refused)
e2e_log "message box: $(e2e_popups)"
timeout 5 xdotool windowfocus --sync "$(e2e_popups | head -n1 | cut -d' ' -f1)" 2>/dev/null || true
e2e_key Return
sleep 0.3
[ -z "$(e2e_popups)" ] || e2e_fail "the message box did not close"
e2e_settle
after=$(e2e_shot after-refusal)
n=$(bench "$opened" "$after")
[ "$n" -eq 0 ] || e2e_fail "a refused file changed $n pixels of the bench ($refused, $after)"

# --- a new start with the file on its command line ------------------------
kill "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null
E2E_APP_PID=
e2e_launch "$SAVED"
started=$(e2e_shot started)
n=$(bench "$made" "$started")
[ "$n" -eq 0 ] || e2e_fail "the bench of the command line differs from the saved one in $n pixels ($started)"
e2e_log "saved, swept, opened, refused and started with the file: the same bench"
