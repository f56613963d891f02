#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compiles the translators' catalogues (po/*.po) for the program.

    make_catalogues.py MSGFMT OUT.cpp OUT.js WORKDIR FILE.po...

Each file is checked and compiled by gettext's own msgfmt (which leaves out
untranslated and fuzzy texts, so that they stay Greek) and read back with
Python's gettext module; the texts go into a C++ table for the program and
a script for the web page's own messages. The language's code is the file's
name (en.po: en).
"""

import gettext
import json
import os
import subprocess
import sys


def cstr(s):
    out = '"'
    for b in s.encode("utf-8"):
        c = chr(b)
        if c in '"\\':
            out += "\\" + c
        elif 32 <= b < 127:
            out += c
        else:
            out += "\\%03o" % b
    return out + '"'


def main():
    msgfmt, out_cpp, out_js, work = sys.argv[1:5]
    catalogues = {}
    os.makedirs(work, exist_ok=True)
    for po in sorted(sys.argv[5:]):
        code = os.path.splitext(os.path.basename(po))[0]
        mo = os.path.join(work, code + ".mo")
        subprocess.run([msgfmt, "--check", "-o", mo, po], check=True)
        with open(mo, "rb") as f:
            texts = gettext.GNUTranslations(f)._catalog
        # The header (the empty key) is not a text of the program.
        catalogues[code] = {k: v for k, v in texts.items() if k and v}

    with open(out_cpp, "w", encoding="utf-8") as f:
        f.write("// Made by po/make_catalogues.py from po/*.po; not to be edited.\n")
        f.write('#include "platform/i18n_catalogues.h"\n\nnamespace kalorix {\n\nnamespace {\n')
        for i, (code, texts) in enumerate(catalogues.items()):
            f.write("const TCatalogueText Texts%d[] = {\n" % i)
            for k in sorted(texts):
                f.write("    {%s, %s},\n" % (cstr(k), cstr(texts[k])))
            f.write("    {nullptr, nullptr},\n};\n")
        f.write("} // namespace\n\nconst TShippedCatalogue ShippedCatalogues[] = {\n")
        for i, (code, texts) in enumerate(catalogues.items()):
            f.write("    {%s, Texts%d, %d},\n" % (cstr(code), i, len(texts)))
        f.write("    {nullptr, nullptr, 0},\n};\n")
        f.write("const std::size_t ShippedCatalogueCount = %d;\n\n} // namespace kalorix\n"
                % len(catalogues))

    with open(out_js, "w", encoding="utf-8") as f:
        f.write("// Made by po/make_catalogues.py from po/*.po; not to be edited.\n")
        f.write("self.kalorixCatalogues = %s;\n"
                % json.dumps(catalogues, ensure_ascii=False, sort_keys=True, indent=0))


main()
