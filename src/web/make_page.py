#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the page's script and the one-file page.

    make_page.py script OUT.js PART.js...
        the page's parts one after another, in their order, as one classic
        script: one request instead of one for each.
    make_page.py one-file OUT.html TEMPLATE WEB_DIR PUBLIC_URL
        kalorix.html: the page (TEMPLATE, the folder's index.html.in) with
        its style, its scripts (the folder's kalorix.js and kalorix-page.js)
        and every file it loads in itself, for a
        browser that opens it from a disk, where it can fetch nothing; under
        a Content-Security-Policy of its own that allows only these.

Each output is rewritten only when it changes.
"""
import base64
import gzip
import hashlib
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from build_output import write_if_changed  # noqa: E402

# What the one file carries for the page's script to take (page.js), with
# the style's fonts; the drag cursor goes into its style.
CARRIED = ("kalorix.wasm", "pictures.bin", "letters.json", "burn.wav")
CARRIED_DIRS = ("glyphs", "icons")
TYPES = {".svg": "image/svg+xml", ".png": "image/png"}


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def joined(parts):
    # Each part is a whole script ending in a statement; a line between them.
    return "".join(read(p).rstrip("\n") + "\n" for p in parts)


def b64(path):
    with open(path, "rb") as f:
        return base64.b64encode(f.read()).decode("ascii")


def digest(text):
    return base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def inline_safe(text, what):
    # Inside <script> or <style> the HTML parser ends the element at "</"
    # followed by its name, and "<!--" changes how it reads on.
    if re.search(r"</(script|style)|<!--", text, re.IGNORECASE):
        sys.exit(f"make_page.py: {what} holds text that would end it inside the page")
    return text


def font_faces(css, web):
    """The style's @font-face rules taken out, as [{family, file, weight}]:
    the one file gives the page their bytes, which it adds as FontFace
    objects (no font address to allow, nothing for the style to decode)."""
    faces = []

    def take(m):
        rule = m.group(1)
        family = re.search(r'font-family:\s*"([^"]+)"', rule).group(1)
        file = re.search(r"src:\s*url\(([^)]+)\)", rule).group(1)
        weight = re.search(r"font-weight:\s*(\w+)", rule)
        if not os.path.isfile(os.path.join(web, file)):
            sys.exit(f"make_page.py: the style's {file} is not in {web}")
        faces.append({"family": family, "file": file, "weight": weight.group(1) if weight else "normal"})
        return ""

    return re.sub(r"@font-face\s*\{([^}]*)\}\n?", take, css), faces


def block(name, path):
    # Compressed where that makes it a tenth smaller (the WebAssembly: less
    # for the browser to read through before the page's script runs); no
    # time in the header, for the same bytes at every build.
    with open(path, "rb") as f:
        data = f.read()
    packed = gzip.compress(data, 9, mtime=0)
    attrs = f'data-name="{name}"'
    if len(packed) < 0.9 * len(data):
        data, attrs = packed, attrs + " data-gzip"
    return f'<script type="application/x-kalorix-file" {attrs}>{base64.b64encode(data).decode("ascii")}</script>\n'


def one_file(out, template, web, public_url):
    css, faces = font_faces(read(os.path.join(web, "kalorix.css")), web)
    names = list(CARRIED) + [f["file"] for f in faces]
    # The fonts' licences go with them, as text anyone reading the file sees.
    licences = sorted(n for n in os.listdir(os.path.join(web, "fonts")) if n.endswith(".copyright.txt"))
    for d in CARRIED_DIRS:
        names += [f"{d}/{n}" for n in sorted(os.listdir(os.path.join(web, d)))
                  if n.endswith(".png") and not n.startswith("app-")]

    def data_url(m):
        name = m.group(1)
        path = os.path.join(web, name)
        if not os.path.isfile(path):
            sys.exit(f"make_page.py: the style's {name} is not in {web}")
        return f'url("data:{TYPES[os.path.splitext(name)[1]]};base64,{b64(path)}")'

    style = inline_safe(re.sub(r'url\(([^)"\':]+)\)', data_url, css), "the style")
    # The files as data blocks, which the browser neither runs nor parses as
    # script: the page's script takes their text when it needs a file.
    blocks = "".join(block(n, os.path.join(web, n)) for n in names)
    blocks += "".join(f'<script type="text/plain" data-name="fonts/{n}">\n'
                      + inline_safe(read(os.path.join(web, "fonts", n)), n) + "</script>\n" for n in licences)
    config = {"publicUrl": public_url, "fonts": faces}
    script = inline_safe("'use strict';\nself.kalorixFiles = " + json.dumps(config, separators=(",", ":"))
                         + ";\n" + joined([os.path.join(web, "kalorix.js"), os.path.join(web, "kalorix-page.js")]), "the script")
    # As strict as the page allows: its one script and its one style by their
    # digests, WebAssembly compiled, pictures from data: addresses (the
    # style's cursor, the icons and glyphs); nothing fetched, no font, no
    # plug-in, no frame.
    policy = ("default-src 'none'; "
              f"script-src 'sha256-{digest(script)}' 'wasm-unsafe-eval'; "
              f"style-src 'sha256-{digest(style)}'; "
              "img-src data:; base-uri 'none'")
    icon = b64(os.path.join(web, "icons", "APP.png"))
    head = (f'<meta http-equiv="Content-Security-Policy" content="{policy}">\n'
            f'<link rel="icon" href="data:image/png;base64,{icon}">\n'
            f"<style>{style}</style>")
    page = read(template).replace("@KALORIX_PAGE_HEAD@", head)
    # Classic scripts that run as they are parsed: after the page's elements.
    page = page.replace("@KALORIX_PAGE_END@", f"{blocks}<script>{script}</script>")
    if "@" in re.sub(r"<script[^>]*>.*?</script>|<style>.*</style>", "", page, flags=re.DOTALL):
        sys.exit("make_page.py: the template has a mark this script does not fill")
    write_if_changed(out, page)


def main():
    what = sys.argv[1]
    if what == "script":
        write_if_changed(sys.argv[2], joined(sys.argv[3:]))
    elif what == "one-file":
        one_file(*sys.argv[2:6])
    else:
        sys.exit(f"make_page.py: {what}: script or one-file")


main()
