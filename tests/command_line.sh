#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# kalorix --help, --version and a wrong start, as a user or a script sees
# them: the words in both languages, the exit status, the right stream, and
# no display needed to ask.
#   command_line.sh path/to/kalorix VERSION
set -uo pipefail
prog=$1 version=$2
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# --help and --version answer with no display at all (none); a wrong start
# is judged once Qt has started, and Qt's own options (-style) are Qt's, so
# those have a platform (offscreen).
# language | display | arguments | exit status | stream | a line it must hold
cases=(
  "en|none|--version|0|out|kalorix $version"
  "en|none|--version|0|out|Free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later), with no warranty."
  "el|none|--version|0|out|Θερμική αγωγιμότητα, έκδοση $version"
  "en|none|--help|0|out|Usage: kalorix [FILE]"
  "en|none|-h|0|out|  --version    shows the version and the licence"
  "el|none|--help|0|out|  ΑΡΧΕΙΟ       ένας πάγκος (.kalorix) που ανοίγει με το πρόγραμμα"
  "en|offscreen|-style fusion --version|0|out|kalorix $version"
  "en|offscreen|--bogus|2|err|kalorix: unknown option “--bogus”"
  "el|offscreen|-q|2|err|kalorix: άγνωστη επιλογή «-q»"
  "en|offscreen|one.kalorix two.kalorix|2|err|kalorix: only one file opens at a time"
  "en|offscreen|--bogus|2|err|See: kalorix --help"
)
for c in "${cases[@]}"; do
  IFS='|' read -r lang display args want stream line <<<"$c"
  # shellcheck disable=SC2086
  if [ "$display" = none ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANGUAGE="$lang" "$prog" $args >"$out" 2>"$err"
  else
    env QT_QPA_PLATFORM=offscreen LANGUAGE="$lang" timeout 20 "$prog" $args >"$out" 2>"$err"
  fi
  got=$?
  file=$out other=$err
  [ "$stream" = err ] && file=$err other=$out
  if [ "$got" != "$want" ]; then
    echo "FAIL kalorix $args ($lang): exit status $got, not $want"; cat "$err"; failed=1
  elif ! grep -qxF -- "$line" "$file"; then
    echo "FAIL kalorix $args ($lang): no line «$line» on std$stream:"; cat "$file"; failed=1
  elif [ "$stream" = err ] && [ -s "$other" ]; then
    echo "FAIL kalorix $args ($lang): a wrong start wrote to the standard output:"; cat "$other"; failed=1
  else
    echo "ok   kalorix $args ($lang) -> $got, «$line»"
  fi
done
# The version's text cannot be written: a failure, not silence.
if env -u DISPLAY "$prog" --version >/dev/full 2>/dev/null; then
  echo "FAIL kalorix --version >/dev/full: exit status 0"; failed=1
else
  echo "ok   kalorix --version >/dev/full fails"
fi
exit "$failed"
