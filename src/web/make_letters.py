#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the letters the page draws TextOut with, from the fonts the desktop
uses, by the rasteriser the desktop uses: FreeType, hinted, one bit a pixel
(what Qt draws text without antialiasing with). The page composes a line from
these with the same whole-pixel advances, so the stopwatch's digits are the
desktop's, pixel for pixel. A font, size or character not made here is drawn
by the browser instead.

    make_letters.py OUT.json FAMILY:PIXELS:bold|regular:FONT.ttf...

OUT.json: {"faces": [{"family", "px", "bold", "ascent", "height",
"glyphs": {char: [advance, design advance, left, top, width, rows, hex]}}]}:
glyphs stand at their hinted whole-pixel advances, while a line's cell is as
wide as its design advances add up to and as high as the design ascent and
descent (as Qt's font metrics have them); hex holds the glyph's rows one after
another, each ceil(width / 8) bytes, high bit first.
"""
import json
import math
import sys

import freetype

# Printable ASCII and the Greek letters with their accents.
CHARS = [chr(c) for c in range(0x20, 0x7F)] + [chr(c) for c in range(0x0384, 0x03CF) if c not in (0x038B, 0x038D, 0x03A2)]


def face_letters(entry):
    family, px, weight, path = entry.split(":", 3)
    face = freetype.Face(path)
    face.set_pixel_sizes(0, int(px))
    glyphs = {}
    for ch in CHARS:
        if face.get_char_index(ch) == 0:
            continue
        face.load_char(ch, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
        g = face.glyph
        b = g.bitmap
        pitch = (b.width + 7) // 8
        bits = bytearray()
        for row in range(b.rows):
            bits += bytes(b.buffer[row * b.pitch:row * b.pitch + pitch])
        glyphs[ch] = [g.advance.x // 64, g.linearHoriAdvance / 65536, g.bitmap_left, g.bitmap_top,
                      b.width, b.rows, bits.hex()]
    scale = int(px) / face.units_per_EM
    ascent, descent = face.ascender * scale, -face.descender * scale
    return {
        "family": family,
        "px": int(px),
        "bold": weight == "bold",
        "ascent": rounded(ascent),
        "height": rounded(ascent + descent),
        "glyphs": glyphs,
    }


def rounded(x):
    """Half away from zero, as Qt rounds."""
    return math.floor(x + 0.5)


def main():
    out = sys.argv[1]
    letters = {"faces": [face_letters(entry) for entry in sys.argv[2:]]}
    with open(out, "w", encoding="utf-8") as f:
        json.dump(letters, f, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main()
