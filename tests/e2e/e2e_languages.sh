#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in English when the desktop's locale is English: its window's
# name, a label's word and the hint of the broom, in the real program.
# Usage: e2e_languages.sh PATH-TO-KALORIX

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
E2E_LANG=en_GB.UTF-8
E2E_TITLE='Thermal conductivity'
e2e_start "${1:-}"

YELLOW="255 255 0"

# A copper label at (1, 1): "copper" in the tags' letters is 73 black
# pixels inside the frame (c 10, o 12, p 15, p 15, e 13, r 8); the Greek
# "χαλκός" is another count. Nothing but yellow around the word.
e2e_create $MENU_LABELS 3
e2e_move 450 200
tag=$(e2e_shot tag)
e2e_log "tag: $tag"
e2e_expect_count "$tag" 38 2 41 23 "$BLACK" 73 73 "the tag does not show the word copper"
e2e_expect_count "$tag" 38 2 41 23 "$YELLOW" $((41 * 23 - 73)) $((41 * 23 - 73)) "the tag's field is not yellow around the word"
# Centred: "copper" is 28 pixels wide, so the c's left side is column 7 of
# the tag (client x 44), rows 10..13 of it, with yellow before it.
e2e_expect_count "$tag" 44 11 1 4 "$BLACK" 4 4 "the word does not begin where a centred copper begins"
e2e_expect_count "$tag" 38 2 6 23 "$BLACK" 0 0 "something is written left of the word"
