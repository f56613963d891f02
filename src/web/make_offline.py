#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the page's offline copy: sw.js with the list of every file of the
folder and a version that is the digest of all of them, so that any change
to any file is a new version.

    make_offline.py WEB_DIR SW_TEMPLATE

The file is rewritten only when it changes.
"""
import hashlib
import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from build_output import write_if_changed  # noqa: E402


def main():
    web, template = sys.argv[1], sys.argv[2]
    files = []
    for root, _, names in os.walk(web):
        for n in names:
            rel = os.path.relpath(os.path.join(root, n), web).replace(os.sep, "/")
            if rel != "sw.js" and not n.endswith(".tmp"):
                files.append(rel)
    files.sort()
    digest = hashlib.sha256()
    for rel in files:
        digest.update(rel.encode() + b"\0")
        with open(os.path.join(web, rel), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    listed = files
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(listed, indent=1))
    out = os.path.join(web, "sw.js")
    write_if_changed(out, text)


main()
