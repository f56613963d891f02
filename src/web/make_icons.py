#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The installed app's icons, made from the program's own icon (48 x 48
pixel art, resources/icons/APP.png) enlarged by whole steps so that its
pixels stay sharp:

    make_icons.py APP.png OUT_DIR

app-192.png (4 times), app-512.png (10 times, centred on a clear field) and
app-maskable-512.png (6 times on the page's grey, all of it inside the
circle of 40 % of the width that every mask shape keeps).

APP.png is written by resources/tools/draw_pictures.py: RGBA, 8 bits, each
row unfiltered; that is all this reads, and it refuses anything else.
"""
import os
import struct
import sys
import zlib


def chunks(data):
    pos = 8
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        yield data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    idat = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                sys.exit(f"{path}: not the 8-bit RGBA picture draw_pictures.py writes")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows = []
    for y in range(h):
        line = raw[y * (4 * w + 1):(y + 1) * (4 * w + 1)]
        if line[0] != 0:
            sys.exit(f"{path}: a filtered row; draw_pictures.py writes none")
        rows.append([line[1 + 4 * x:5 + 4 * x] for x in range(w)])
    return rows


def write(path, size, rows, scale, field):
    h, w = len(rows), len(rows[0])
    left, top = (size - w * scale) // 2, (size - h * scale) // 2
    out = bytearray()
    for y in range(size):
        out += b"\0"
        sy = (y - top) // scale
        for x in range(size):
            sx = (x - left) // scale
            p = rows[sy][sx] if 0 <= sy < h and 0 <= sx < w and y >= top and x >= left else b"\0\0\0\0"
            out += p if p[3] else field
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b"")
    with open(path + ".tmp", "wb") as f:
        f.write(png)
    os.replace(path + ".tmp", path)


def main():
    rows = read(sys.argv[1])
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    clear, grey = b"\0\0\0\0", bytes([0xd4, 0xd4, 0xd4, 0xff])
    write(os.path.join(out, "app-192.png"), 192, rows, 4, clear)
    write(os.path.join(out, "app-512.png"), 512, rows, 10, clear)
    write(os.path.join(out, "app-maskable-512.png"), 512, rows, 6, grey)


main()
