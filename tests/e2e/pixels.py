#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads pixels of screenshots for the end-to-end scripts.

Screenshots are taken as binary PPM (`import -window root ppm:FILE`) and
read here directly; a PNG is turned into PPM by ImageMagick's convert.
Coordinates are screen pixels; rectangles are X Y W H. Rows are handled
as byte strings, so a whole-screen query stays quick on a busy machine.

  png   FILE.ppm FILE.png          writes a PNG copy for people to look at
  get   FILE X Y                   -> "R G B"
  count FILE X Y W H R G B         -> pixels of exactly that colour
  diff  FILE1 FILE2 X Y W H        -> pixels that differ between the two
  diffat FILE1 X1 Y1 FILE2 X2 Y2 W H
                                   -> the same for a W x H rectangle at (X1, Y1) in
                                      the first picture and at (X2, Y2) in the second
  nearest FILE X Y W H REF RX RY [RX RY ...]
                                   -> "K DIFF": which of the listed rectangles of
                                      REF (K from 1) the rectangle of FILE is
                                      closest to, and by how many pixels
  bbox  FILE1 FILE2                -> "X0 Y0 X1 Y1" around the differences, or "none"
  find  FILE X Y W H REF RX RY RW RH
                                   -> "X Y" lines: every place in the rectangle of
                                      FILE where the rectangle of REF shows exactly,
                                      or "none"
  run   FILE X Y DY R G B          -> how many pixels of that colour follow one
                                      another from (X, Y) in steps of DY rows
  colours FILE X Y W H [N]         -> "R G B COUNT" lines, commonest first (N of them)
  grabs PREFIX X Y W H N MS        takes N pictures of a screen rectangle MS
                                   milliseconds apart straight from the X server
                                   ($DISPLAY), saves PREFIX-NN.ppm, prints
                                   "NN MILLISECONDS DIGEST" per picture; for
                                   animations, where `import` is too slow
  clicks BUTTON N X1 Y1 .. XN YN X Y W H R G B MIN MAX TIMEOUT_MS [AT PERIOD]
                                   clicks BUTTON at the N points in turn (XTest),
                                   the first press at AT (ms since the epoch), or a
                                   whole number of PERIOD ms later if AT has passed,
                                   then watches the screen rectangle X Y W H until
                                   it holds MIN..MAX pixels of that colour; prints
                                   "SENT SEEN": the clock (ms since the epoch) just
                                   before the first press went out, and when the
                                   change was first seen. The program handles input
                                   in order, so it handled every click between the two
  changes X Y W H MS               watches a screen rectangle for MS milliseconds,
                                   about every millisecond; prints "BEFORE AFTER"
                                   (ms since the epoch) for every change as it
                                   comes: last seen as it was, first seen changed
"""
import collections
import ctypes
import hashlib
import os
import signal
import struct
import subprocess
import sys
import time
import zlib


class Picture:
    def __init__(self, path):
        if path.endswith(".ppm"):
            with open(path, "rb") as f:
                data = f.read()
        else:
            data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"],
                                  check=True, stdout=subprocess.PIPE).stdout
        fields = []
        pos = 0
        # Header: magic, width, height, maxval, separated by white space.
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise SystemExit(f"{path}: unexpected picture format {fields[:4]!r}")
        self.width = int(fields[1])
        self.height = int(fields[2])
        self.pixels = data[pos + 1:pos + 1 + 3 * self.width * self.height]

    def check(self, x, y, w=1, h=1):
        if w < 0 or h < 0 or x < 0 or y < 0 or x + w > self.width or y + h > self.height:
            raise SystemExit(f"rectangle {w}x{h}+{x}+{y} outside the {self.width}x{self.height} picture")

    def row(self, y, x=0, w=None):
        w = self.width if w is None else w
        start = 3 * (y * self.width + x)
        return self.pixels[start:start + 3 * w]

    def get(self, x, y):
        self.check(x, y)
        return tuple(self.row(y, x, 1))


def differing(a, b):
    """Bytes with a non-zero entry for every pixel in which rows a and b differ."""
    n = len(a) // 3
    mask = 0
    for c in range(3):
        mask |= int.from_bytes(a[c::3], "big") ^ int.from_bytes(b[c::3], "big")
    return mask.to_bytes(n, "big")


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as they are read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def grabber(with_display=False):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        raise SystemExit(f"cannot open display {os.environ.get('DISPLAY')!r}")
    root = x11.XDefaultRootWindow(dpy)
    z_pixmap, all_planes = 2, 0xFFFFFFFF

    def grab(x, y, w, h):
        img = x11.XGetImage(dpy, root, x, y, w, h, all_planes, z_pixmap)
        if not img:
            raise SystemExit(f"XGetImage {w}x{h}+{x}+{y} failed")
        im = img.contents
        if im.bits_per_pixel != 32 or im.byte_order != 0:
            raise SystemExit(f"unexpected screen format: {im.bits_per_pixel} bits, byte order {im.byte_order}")
        data = ctypes.string_at(im.data, im.bytes_per_line * h)
        rows = []
        for yy in range(h):
            line = data[yy * im.bytes_per_line:yy * im.bytes_per_line + 4 * w]
            rgb = bytearray(3 * w)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(bytes(rgb))
        return b"".join(rows)  # the image is small and the process short: not freed

    return (grab, x11, dpy) if with_display else grab


def now_ms():
    return time.time() * 1000


def ints(args):
    return [int(a) for a in args]


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    cmd, args = argv[1], argv[2:]
    if cmd == "png":
        pic = Picture(args[0])
        raw = b"".join(b"\0" + pic.row(y) for y in range(pic.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(args[1], "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", pic.width, pic.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))
    elif cmd == "get":
        pic = Picture(args[0])
        print(*pic.get(*ints(args[1:3])))
    elif cmd == "count":
        pic = Picture(args[0])
        x, y, w, h, *rgb = ints(args[1:8])
        pic.check(x, y, w, h)
        tables = []
        for v in rgb:
            t = bytearray(256)
            t[v] = 1
            tables.append(bytes(t))
        total = 0
        for yy in range(y, y + h):
            row = pic.row(yy, x, w)
            hit = -1
            for c in range(3):
                hit &= int.from_bytes(row[c::3].translate(tables[c]), "big")
            total += hit.bit_count()
        print(total)
    elif cmd == "diff":
        a, b = Picture(args[0]), Picture(args[1])
        x, y, w, h = ints(args[2:6])
        a.check(x, y, w, h)
        b.check(x, y, w, h)
        total = 0
        for yy in range(y, y + h):
            ra, rb = a.row(yy, x, w), b.row(yy, x, w)
            if ra != rb:
                d = differing(ra, rb)
                total += len(d) - d.count(0)
        print(total)
    elif cmd == "diffat":
        a, b = Picture(args[0]), Picture(args[3])
        x1, y1 = ints(args[1:3])
        x2, y2, w, h = ints(args[4:8])
        a.check(x1, y1, w, h)
        b.check(x2, y2, w, h)
        total = 0
        for i in range(h):
            ra, rb = a.row(y1 + i, x1, w), b.row(y2 + i, x2, w)
            if ra != rb:
                d = differing(ra, rb)
                total += len(d) - d.count(0)
        print(total)
    elif cmd == "nearest":
        a = Picture(args[0])
        x, y, w, h = ints(args[1:5])
        ref = Picture(args[5])
        a.check(x, y, w, h)
        places = ints(args[6:])
        best = None
        for k in range(len(places) // 2):
            rx, ry = places[2 * k], places[2 * k + 1]
            ref.check(rx, ry, w, h)
            total = 0
            for i in range(h):
                ra, rb = a.row(y + i, x, w), ref.row(ry + i, rx, w)
                if ra != rb:
                    d = differing(ra, rb)
                    total += len(d) - d.count(0)
            if best is None or total < best[1]:
                best = (k + 1, total)
        print(*best)
    elif cmd == "grabs":
        prefix = args[0]
        x, y, w, h, n, ms = ints(args[1:7])
        grab = grabber()
        t0 = time.monotonic()
        for k in range(1, n + 1):
            target = t0 + (k - 1) * ms / 1000
            time.sleep(max(0.0, target - time.monotonic()))
            taken = time.monotonic()
            pix = grab(x, y, w, h)
            with open(f"{prefix}-{k:02d}.ppm", "wb") as f:
                f.write(b"P6\n%d %d\n255\n" % (w, h) + pix)
            print(f"{k:02d} {round((taken - t0) * 1000)} {hashlib.md5(pix).hexdigest()}")
    elif cmd == "clicks":
        button, n = ints(args[0:2])
        points = ints(args[2:2 + 2 * n])
        x, y, w, h, r, g, b, lo, hi, timeout = ints(args[2 + 2 * n:12 + 2 * n])
        at = float(args[12 + 2 * n]) if len(args) > 13 + 2 * n else None
        period = float(args[13 + 2 * n]) if at is not None else 0
        grab, x11, dpy = grabber(with_display=True)
        xtst = ctypes.CDLL("libXtst.so.6")
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        colour = bytes((r, g, b))

        def count():
            pix = grab(x, y, w, h)
            return sum(1 for i in range(0, len(pix), 3) if pix[i:i + 3] == colour)

        sent = None
        for k in range(n):
            xtst.XTestFakeMotionEvent(dpy, -1, points[2 * k], points[2 * k + 1], 0)
            if sent is None:
                if at is not None:
                    x11.XSync(dpy, 0)
                    while at < now_ms() + 2:
                        at += period
                    time.sleep(max(0.0, (at - now_ms()) / 1000))
                sent = now_ms()
            xtst.XTestFakeButtonEvent(dpy, button, 1, 0)
            xtst.XTestFakeButtonEvent(dpy, button, 0, 0)
        x11.XSync(dpy, 0)
        while True:
            found = count()
            seen = now_ms()
            if lo <= found <= hi:
                break
            if seen - sent > timeout:
                raise SystemExit(f"no change within {timeout} ms: {found} pixels of {r} {g} {b}")
        print(f"{sent:.3f} {seen:.3f}")
    elif cmd == "changes":
        x, y, w, h, ms = ints(args[0:5])
        grab = grabber()
        start = last_at = now_ms()
        last = grab(x, y, w, h)
        while last_at - start < ms:
            before = now_ms()
            pix = grab(x, y, w, h)
            if pix != last:
                print(f"{last_at:.3f} {now_ms():.3f}", flush=True)
                last = pix
            last_at = before
            time.sleep(0.001)
    elif cmd == "bbox":
        a, b = Picture(args[0]), Picture(args[1])
        if (a.width, a.height) != (b.width, b.height):
            raise SystemExit("pictures of different sizes")
        box = None
        for y in range(a.height):
            ra, rb = a.row(y), b.row(y)
            if ra == rb:
                continue
            d = differing(ra, rb)
            x0 = len(d) - len(d.lstrip(b"\0"))
            x1 = len(d.rstrip(b"\0")) - 1
            if box is None:
                box = [x0, y, x1, y]
            else:
                box = [min(box[0], x0), box[1], max(box[2], x1), y]
        print("none" if box is None else " ".join(map(str, box)))
    elif cmd == "find":
        a, ref = Picture(args[0]), Picture(args[5])
        x, y, w, h = ints(args[1:5])
        rx, ry, rw, rh = ints(args[6:10])
        a.check(x, y, w, h)
        ref.check(rx, ry, rw, rh)
        want = [ref.row(ry + i, rx, rw) for i in range(rh)]
        found = []
        for yy in range(y, y + h - rh + 1):
            line = a.row(yy, x, w)
            k = line.find(want[0])
            while k >= 0:
                xx = x + k // 3
                if k % 3 == 0 and xx + rw <= x + w and \
                        all(a.row(yy + i, xx, rw) == want[i] for i in range(1, rh)):
                    found.append((xx, yy))
                k = line.find(want[0], k + 1)
        for p in found:
            print(*p)
        if not found:
            print("none")
    elif cmd == "run":
        pic = Picture(args[0])
        x, y, dy, *rgb = ints(args[1:7])
        pic.check(x, y)
        n = 0
        while 0 <= y < pic.height and pic.get(x, y) == tuple(rgb):
            n += 1
            y += dy
        print(n)
    elif cmd == "colours":
        pic = Picture(args[0])
        x, y, w, h = ints(args[1:5])
        pic.check(x, y, w, h)
        seen = collections.Counter()
        for yy in range(y, y + h):
            row = pic.row(yy, x, w)
            seen.update(zip(row[0::3], row[1::3], row[2::3]))
        for c, n in seen.most_common(int(args[5]) if len(args) > 5 else None):
            print(*c, n)
    else:
        raise SystemExit(f"unknown command {cmd}\n{__doc__}")


if __name__ == "__main__":
    # Quiet when a reader such as `head` stops early.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    main(sys.argv)
