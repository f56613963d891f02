#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Gathers the program's texts into po/kalorix.pot, the template a translator
# starts a new language from (msginit) or brings one up to date with
# (msgmerge). Run from anywhere after changing a text in the sources; with a
# file name, writes the template there instead.
set -euo pipefail
out=$(realpath -m "${1:-$(dirname "$0")/kalorix.pot}")
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
files=$(find src -name '*.cpp' -o -name '*.h' | grep -v '^src/\(desktop\|web\)/' | sort)
# shellcheck disable=SC2086
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr:1c,2,2t --keyword=Tr:1,1t --keyword=N_ \
  --add-comments=TRANSLATORS: --package-name=kalorix --sort-by-file --no-wrap \
  -o "$out" $files
# The texts of the web page itself, of the desktop entry, of the file type
# and of what software centres show.
xgettext --from-code=UTF-8 --language=JavaScript --keyword= --keyword=tr --join-existing \
  --add-comments=TRANSLATORS: --no-wrap -o "$out" src/web/shell/*.js
xgettext --from-code=UTF-8 --language=Desktop --join-existing --no-wrap -o "$out" packaging/kalorix.desktop.in
xgettext --from-code=UTF-8 --join-existing --no-wrap -o "$out" packaging/kalorix-mime.xml.in
xgettext --from-code=UTF-8 --join-existing --no-wrap -o "$out" packaging/kalorix.metainfo.xml
