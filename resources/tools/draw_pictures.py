#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws every picture of the program as 16-colour pixel art.

Standard library only: the PNG files are written by hand (zlib + struct).
Run from anywhere; the files go next to this folder, under resources/.
Running it again rewrites the same bytes.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)

# The classic 16 VGA colours; the order is the PLTE order of every file.
PALETTE = {
    "black": (0, 0, 0),
    "maroon": (128, 0, 0),
    "green": (0, 128, 0),
    "olive": (128, 128, 0),
    "navy": (0, 0, 128),
    "purple": (128, 0, 128),
    "teal": (0, 128, 128),
    "silver": (192, 192, 192),
    "grey": (128, 128, 128),
    "red": (255, 0, 0),
    "lime": (0, 255, 0),
    "yellow": (255, 255, 0),
    "blue": (0, 0, 255),
    "fuchsia": (255, 0, 255),
    "aqua": (0, 255, 255),
    "white": (255, 255, 255),
}
NAMES = list(PALETTE)
INDEX = {name: i for i, name in enumerate(NAMES)}
CLEAR = 16  # only for RGBA icons: a fully transparent pixel

K, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, \
    YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(16)

WRITTEN = []


# ---------------------------------------------------------------- PNG

def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + \
        struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _png(width, height, colour_type, rows, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + extra +
            _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    WRITTEN.append(os.path.relpath(path, os.path.dirname(RES)))


# ---------------------------------------------------------------- canvas

class Canvas:
    """A grid of palette indices. Shapes are sampled at pixel centres."""

    def __init__(self, width, height, background=WHITE):
        self.w, self.h = width, height
        self.px = [[background] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        self.hline(x0, x1, y0, c)
        self.hline(x0, x1, y1, c)
        self.vline(x0, y0, y1, c)
        self.vline(x1, y0, y1, c)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            self.hline(x0, x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x1 > x0 else -1), (1 if y1 > y0 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def shape(self, inside, paint, outline=K, box=None):
        """Fill every pixel whose centre is inside; the pixels on the
        shape's own edge get the outline, which keeps it one pixel thin.
        `outline` may be a function of the painted colour (flames)."""
        x0, y0, x1, y1 = box or (0, 0, self.w - 1, self.h - 1)
        pts = set()
        for y in range(max(0, y0), min(self.h - 1, y1) + 1):
            for x in range(max(0, x0), min(self.w - 1, x1) + 1):
                if inside(x + 0.5, y + 0.5):
                    pts.add((x, y))
        for x, y in pts:
            c = paint(x + 0.5, y + 0.5) if callable(paint) else paint
            if c is not None:
                self.px[y][x] = c
        if outline is not None:
            for x, y in pts:
                if ((x + 1, y) not in pts or (x - 1, y) not in pts or
                        (x, y + 1) not in pts or (x, y - 1) not in pts):
                    self.px[y][x] = outline(self.px[y][x]) \
                        if callable(outline) else outline
        return pts

    def ellipse(self, x0, y0, x1, y1, paint, outline=K):
        """Ellipse filling the pixel box x0..x1, y0..y1 (inclusive)."""
        cx, cy = (x0 + x1 + 1) / 2, (y0 + y1 + 1) / 2
        rx, ry = (x1 - x0 + 1) / 2, (y1 - y0 + 1) / 2

        def inside(x, y):
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0
        return self.shape(inside, paint, outline, (x0, y0, x1, y1))

    def blit(self, x, y, art, key):
        """Copy ASCII art; characters missing from key stay untouched."""
        rows = art.strip("\n").split("\n") if isinstance(art, str) else art
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in key:
                    self.set(x + dx, y + dy, key[ch])

    def paste(self, other, x, y):
        for yy in range(other.h):
            for xx in range(other.w):
                self.set(x + xx, y + yy, other.px[yy][xx])

    def save(self, path):
        """8-bit palette PNG with the 16 colours."""
        plte = b"".join(bytes(PALETTE[n]) for n in NAMES)
        _write(path, _png(self.w, self.h, 3, self.px,
                          _chunk(b"PLTE", plte)))

    def save_rgba(self, path):
        """RGBA PNG; CLEAR pixels become fully transparent."""
        rows = []
        for r in self.px:
            row = bytearray()
            for c in r:
                row += b"\0\0\0\0" if c == CLEAR else \
                    bytes(PALETTE[NAMES[c]]) + b"\xff"
            rows.append(row)
        _write(path, _png(self.w, self.h, 6, rows))


def rotation(px, py, degrees):
    """Maps a screen point to the coordinates of a part that is turned
    by `degrees` (positive lifts its right side) around (px, py)."""
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)

    def to_local(x, y):
        dx, dy = x - px, y - py
        return dx * ca - dy * sa, dx * sa + dy * ca
    return to_local


# ---------------------------------------------------------------- fonts

DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}

# Lower-case Greek for the tags. Each glyph: (first row relative to the
# top of the x-height, rows). The x-height is 6 rows; accents sit 3 rows
# above it, descenders hang up to 3 rows below.
TONOS_ROWS = 3
GREEK = {
    "α": (0, [".##.#",
              "#..##",
              "#...#",
              "#...#",
              "#..##",
              ".##.#"]),
    "γ": (0, ["#...#",
              "#...#",
              ".#.#.",
              ".#.#.",
              "..#..",
              "..#..",
              ".#.#.",
              "..#.."]),
    "δ": (-3, [".###",
               "#...",
               ".#..",
               ".##.",
               "#..#",
               "#..#",
               "#..#",
               "#..#",
               ".##."]),
    "ε": (0, [".###",
              "#...",
              "###.",
              "#...",
              "#...",
              ".###"]),
    "η": (0, ["#.#.",
              "##.#",
              "#..#",
              "#..#",
              "#..#",
              "#..#",
              "...#",
              "...#"]),
    "ι": (0, ["#.",
              "#.",
              "#.",
              "#.",
              "#.",
              ".#"]),
    "κ": (0, ["#..#",
              "#.#.",
              "##..",
              "#.#.",
              "#..#",
              "#..#"]),
    "λ": (-3, ["#....",
               ".#...",
               ".#...",
               "..#..",
               "..#..",
               ".#.#.",
               ".#.#.",
               "#...#",
               "#...#"]),
    "ο": (0, [".##.",
              "#..#",
              "#..#",
              "#..#",
              "#..#",
              ".##."]),
    "ρ": (0, [".##.",
              "#..#",
              "#..#",
              "#..#",
              "###.",
              "#...",
              "#...",
              "#..."]),
    "σ": (0, [".####",
              "#..#.",
              "#..#.",
              "#..#.",
              "#..#.",
              ".##.."]),
    "ς": (0, [".###",
              "#...",
              "#...",
              "#...",
              ".##.",
              "...#",
              "..#."]),
    "τ": (0, ["#####",
              "..#..",
              "..#..",
              "..#..",
              "..#..",
              "...##"]),
    "υ": (0, ["#..#",
              "#..#",
              "#..#",
              "#..#",
              "#..#",
              ".##."]),
    "φ": (-1, ["..#..",
               ".###.",
               "#.#.#",
               "#.#.#",
               "#.#.#",
               "#.#.#",
               ".###.",
               "..#..",
               "..#.."]),
    "χ": (0, ["#...#",
              "#...#",
              ".#.#.",
              ".#.#.",
              "..#..",
              ".#.#.",
              ".#.#.",
              "#...#",
              "#...#"]),
    "ψ": (-1, ["..#..",
               "#.#.#",
               "#.#.#",
               "#.#.#",
               "#.#.#",
               ".###.",
               "..#..",
               "..#..",
               "..#.."]),
    ".": (5, ["#"]),
}
# accented vowels: the plain letter with a short acute stroke above
ACCENTED = {"ά": "α", "ί": "ι", "ό": "ο"}


def greek_glyph(ch):
    """Rows of a glyph on the full 3 + 6 + 3 row grid."""
    base = ACCENTED.get(ch, ch)
    top, rows = GREEK[base]
    width = len(rows[0])
    grid = [["."] * width for _ in range(TONOS_ROWS + 9)]
    for i, row in enumerate(rows):
        for j, c in enumerate(row):
            if c == "#":
                grid[TONOS_ROWS + top + i][j] = "#"
    if ch in ACCENTED:
        mid = width // 2 if width > 2 else 0
        grid[0][mid + 1] = "#"
        grid[1][mid] = "#"
    return ["".join(r) for r in grid]


def greek_width(word):
    return sum(len(greek_glyph(ch)[0]) for ch in word) + len(word) - 1


def draw_greek(cv, x, x_top, word, c=K):
    """x_top is the row where the x-height starts."""
    for ch in word:
        g = greek_glyph(ch)
        cv.blit(x, x_top - TONOS_ROWS, g, {"#": c})
        x += len(g[0]) + 1


# ---------------------------------------------------------------- pictures

def out(*parts):
    return os.path.join(RES, *parts)


def waste_bin(opened):
    cv = Canvas(100, 120)
    cx = 50.0
    top, bottom = 46, 117          # body rows, pixel edges

    def body_hw(y):
        return 33.0 - 6.0 * (y - top) / (bottom - top)

    def body_in(x, y):
        return top <= y < bottom and abs(x - cx) <= body_hw(y)

    def body_paint(x, y):
        # light from the left: the right third of the bin is in shade
        return GREEN if (x - cx) > 0.55 * body_hw(y) else LIME
    cv.shape(body_in, body_paint)

    # ribs follow the taper; they go black where the body is in shade
    for i in range(1, 8):
        for y in range(top + 1, bottom - 1):
            hw = body_hw(y + 0.5)
            x = int(math.floor(cx + (i / 4.0 - 1.0) * hw))
            cv.set(x, y, GREEN if x < cx + 0.55 * hw else K)

    # foot ring
    cv.shape(lambda x, y: 110 <= y < 118 and abs(x - cx) <= 29.5,
             lambda x, y: GREEN if x - cx > 14 or y > 115 else LIME)
    # rolled rim under the lid
    cv.shape(lambda x, y: 41 <= y < 48 and abs(x - cx) <= 35.5,
             lambda x, y: GREEN if x - cx > 19 or y > 45 else LIME)

    def lid(to_local):
        def inside(x, y):
            u, v = to_local(x, y)
            if -6 <= v < 0 and abs(u) <= 36.5:
                return True
            if -6 > v and (u / 34.5) ** 2 + ((v + 6) / 7.5) ** 2 <= 1:
                return True
            if -19 <= v < -12 and abs(u) <= 9.5:
                return not (-17 <= v < -13 and abs(u) <= 6.5)
            return False

        def paint(x, y):
            u, v = to_local(x, y)
            if -6 <= v < 0:
                return GREEN if v > -2 or u > 20 else LIME
            if v < -12.5 and abs(u) <= 9.5:
                return GREEN if u > 3 else LIME
            return GREEN if u > 14 else LIME
        cv.shape(inside, paint)

    if opened:
        # the open mouth: grey inside, the far wall catching a little light
        cv.ellipse(15, 37, 84, 49,
                   lambda x, y: SILVER if y < 41 else GREY)
        cv.ellipse(15, 37, 84, 49, None)
        # the lid, hinged at the back left, swung up
        turn = rotation(cx - 36.5, 41.0, 24.0)
        lid(lambda x, y: (turn(x, y)[0] - 36.5, turn(x, y)[1]))
    else:
        lid(lambda x, y: (x - cx, y - 41.0))
    return cv


def draw_wastebox():
    cv = Canvas(200, 120)
    cv.paste(waste_bin(False), 0, 0)
    cv.paste(waste_bin(True), 100, 0)
    assert cv.get(0, 119) == WHITE
    cv.save(out("pictures", "WASTEBOX4.png"))


def draw_paper():
    cv = Canvas(280, 140, SILVER)
    cv.rect(0, 0, 279, 139, K)
    cv.save(out("pictures", "PAPER4.png"))


# Bunsen burner, frame coordinates. The tube is columns 12..18 so that its
# centre is column 15, right under the rod the program places above it.
TUBE_L, TUBE_R, MOUTH = 12, 18, 40
SWITCH = (6, 104, 29, 117)


def burner_body(cv, on):
    cx = 15.5                                   # continuous centre of col 15

    def metal(x, y):
        # light from the left: silver stripe, grey body
        return SILVER if -2.0 < x - cx < -0.5 else GREY

    # base: a low cast-iron cone, wide enough to carry the switch
    def base_in(x, y):
        if not (90 <= y < 119):
            return False
        if y < 96:
            hw = 4.5 + (y - 90) * (15.5 - 4.5) / 6.0
        else:
            hw = 15.5
        return abs(x - cx) <= hw

    cv.shape(base_in, lambda x, y: SILVER if y < 97 and x < cx + 3 else
             (SILVER if x - cx < -11 else GREY))
    cv.hline(1, 29, 97, K)                      # edge of the cone
    # tube
    cv.shape(lambda x, y: MOUTH + 2 <= y < 91 and TUBE_L <= x < TUBE_R + 1,
             metal)
    # lip at the mouth
    cv.shape(lambda x, y: MOUTH <= y < MOUTH + 3 and 11 <= x < 20,
             lambda x, y: SILVER if x < 14 else GREY)
    # air regulator collar with its hole
    cv.shape(lambda x, y: 74 <= y < 84 and 10 <= x < 21,
             lambda x, y: SILVER if x < 13 else GREY)
    cv.fill(14, 77, 16, 80, K)
    # gas inlet nozzle on the left
    cv.shape(lambda x, y: 85 <= y < 89 and 4 <= x < 13,
             lambda x, y: SILVER if y < 86.5 else GREY)

    # rocker switch: black case, silver bezel, a big rocker face that shows
    # the ring (off) or the bar (on)
    x0, y0, x1, y1 = SWITCH
    cv.rect(x0, y0, x1, y1, K)
    cv.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, SILVER)
    fx0, fy0, fx1, fy1 = x0 + 2, y0 + 2, x1 - 2, y1 - 2
    face, shade = (LIME, GREEN) if on else (SILVER, GREY)
    cv.fill(fx0, fy0, fx1, fy1, face)
    cv.rect(fx0, fy0, fx1, fy1, K)
    cv.hline(fx0 + 1, fx1 - 1, fy1 - 1, shade)
    cv.vline(fx1 - 1, fy0 + 1, fy1 - 1, shade)
    mx = (fx0 + fx1) // 2                       # column 17
    if on:
        cv.fill(mx, fy0 + 2, mx + 1, fy1 - 2, K)            # I
    else:
        cv.ellipse(mx - 3, fy0 + 2, mx + 4, fy1 - 2, None)  # O, two
        cv.ellipse(mx - 2, fy0 + 3, mx + 3, fy1 - 3, None)  # pixels thick


def flame_edge(colour):
    """Flames get a dark edge of their own colour instead of black."""
    return MAROON if colour in (RED, YELLOW) else NAVY


def flame(cv, height, lean, wobble, phase):
    """A flame rising from the mouth; `height` in rows, `lean` sideways
    shift of the tip, `wobble` a gentle S in the middle."""
    base_y = MOUTH                    # first row under the flame
    top_y = base_y - height
    cx = 15.5

    def centre(y):
        t = (base_y - y) / height                     # 0 at mouth, 1 at tip
        return cx + lean * t * t + wobble * math.sin(t * math.pi * 1.6 + phase)

    def half(y, scale=1.0, h=height):
        t = (base_y - y) / h
        if t < 0 or t > 1:
            return -1
        w = 4.4 + 3.2 * math.sin(min(t, 0.3) / 0.3 * math.pi / 2)
        if t > 0.3:
            w *= ((1 - t) / 0.7) ** 0.75
        return w * scale

    def outer(x, y):
        return top_y <= y < base_y and abs(x - centre(y)) <= half(y)

    red_from = base_y - 0.52 * height

    def paint(x, y):
        if y < red_from + 2.0 * math.sin(x * 1.3 + phase):
            return RED if abs(x - centre(y)) > half(y) * 0.5 else YELLOW
        inner_h = 0.42 * height
        if abs(x - centre(y)) <= half(y, 0.45, inner_h) and \
                y > base_y - inner_h:
            return AQUA
        return BLUE

    # edge: navy around the blue part, maroon around the red part
    cv.shape(outer, paint, outline=flame_edge)


def draw_bunsen():
    cv = Canvas(144, 120)
    flames = [None, (38, 0.0, 0.6, 0.0), (31, -3.5, 0.9, 1.7),
              (35, 3.0, 1.0, 3.6)]
    for i, f in enumerate(flames):
        fr = Canvas(36, 120)
        burner_body(fr, f is not None)
        if f:
            flame(fr, *f)
        cv.paste(fr, 36 * i, 0)
    cv.save(out("pictures", "BUNSEN.png"))


def stopwatch(button):
    cv = Canvas(40, 40)
    # crown first, the case overlaps its foot
    cv.shape(lambda x, y: 0 <= y < 4 and 16 <= x < 24,
             lambda x, y: SILVER if x < 19 else GREY)

    cx, cy = 20.0, 21.0

    def case(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > 16.0 and (x - cx) + (y - cy) < -6:
            return SILVER                          # lit rim, upper left
        return GREY
    cv.ellipse(0, 2, 39, 39, case)
    # display: aqua field, black frame just outside it, rounded corners
    cv.rect(4, 8, 35, 24, K)
    for x, y in ((4, 8), (35, 8), (4, 24), (35, 24)):
        cv.set(x, y, GREY)
    cv.fill(5, 9, 34, 23, AQUA)     # left plain: the program writes the time here
    # start/stop button, outline exactly columns 14..25, rows 26..37
    face, dark = button
    cv.ellipse(14, 26, 25, 37,
               lambda x, y: dark if (x - 20) + (y - 32) > 4 else face)
    return cv


def draw_smallclock():
    cv = Canvas(120, 40)
    for i, b in enumerate([(LIME, GREEN), (RED, MAROON), (YELLOW, OLIVE)]):
        cv.paste(stopwatch(b), 40 * i, 0)
    cv.save(out("pictures", "SMALLCLOCK.png"))


def draw_ruler():
    cv = Canvas(30, 170)
    cv.rect(0, 0, 29, 169, K)
    for n in range(16):
        row = 160 - 10 * n
        cv.hline(19, 28, row, K)
        if n < 15:
            for r in range(row - 8, row, 2):
                cv.hline(24, 28, r, K)
        text = str(n)
        width = 4 * len(text) - 1
        x = 11 - width // 2                        # centred on column 11
        for ch in text:
            cv.blit(x, row - 2, DIGITS[ch], {"#": K})
            x += 4
    cv.save(out("pictures", "RULER.png"))


LABELS = [
    ("COPPERLABEL", "χαλκός"),
    ("IRONLABEL", "σίδηρος"),
    ("GLASSLABEL", "γυαλί"),
    ("ALUMINIUMLABEL", "αργίλιο"),
    ("CARBONLABEL", "γραφίτη"),
    ("ZINCLABEL", "ψευδάρ."),
]


def draw_labels():
    for name, word in LABELS:
        cv = Canvas(43, 25, YELLOW)
        cv.rect(0, 0, 42, 24, K)
        w = greek_width(word)
        assert w <= 39, (word, w)
        draw_greek(cv, (43 - w) // 2, 9, word)
        cv.save(out("pictures", name + ".png"))


RODS = [
    ("COPPER4", MAROON),
    ("IRON4", GREY),
    ("GLASS4", WHITE),
    ("ALUMINIUM", SILVER),
    ("ZINC", SILVER),
    ("CARBON", K),
]


def draw_rods():
    for name, colour in RODS:
        cv = Canvas(10, 170, colour)
        cv.rect(0, 0, 9, 169, K)
        for x, y in ((0, 0), (9, 0), (0, 169), (9, 169)):
            cv.set(x, y, WHITE)
        cv.save(out("pictures", name + ".png"))


# ---------------------------------------------------------------- main window

def draw_clean():
    """A yellow broom across the button: handle up right, head down left."""
    cv = Canvas(34, 34, CLEAR)  # see-through on any button face
    pivot = (18.0, 16.0)
    to_local = rotation(pivot[0], pivot[1], 45.0)   # u runs up the handle

    def to_screen(u, v):
        a = math.radians(45.0)
        return (int(math.floor(pivot[0] + u * math.cos(a) + v * math.sin(a))),
                int(math.floor(pivot[1] - u * math.sin(a) + v * math.cos(a))))

    def handle(x, y):
        u, v = to_local(x, y)
        return -4 <= u <= 19 and abs(v) <= 1.6
    cv.shape(handle, lambda x, y: OLIVE if to_local(x, y)[1] > 0.3 else YELLOW)

    def head_hw(u):
        return 3.0 + (-5.0 - u) * 0.33

    def head(x, y):
        u, v = to_local(x, y)
        return -17.5 <= u <= -5 and abs(v) <= head_hw(u)
    cv.shape(head, lambda x, y: OLIVE
             if to_local(x, y)[1] > head_hw(to_local(x, y)[0]) - 1.8
             else YELLOW)

    # bristles fanning out from the binding
    for k in (-1.5, 0.0, 1.5):
        x0, y0 = to_screen(-8.0, k * 1.3)
        x1, y1 = to_screen(-16.5, k * 3.3)
        cv.line(x0, y0, x1, y1, OLIVE)

    def binding(x, y):
        u, v = to_local(x, y)
        return -7.5 <= u <= -3.5 and abs(v) <= 3.3
    cv.shape(binding, lambda x, y: MAROON if to_local(x, y)[1] > 1.5 else RED)
    cv.save_rgba(out("glyphs", "CLEAN.png"))


def draw_substances():
    cv = Canvas(32, 32, CLEAR)
    # conical flask
    def flask_in(x, y):
        if 4 <= y < 13:
            return 8 <= x < 15
        if 13 <= y < 30:
            hw = 3.5 + (y - 13) * 8.0 / 17.0
            return abs(x - 11.5) <= hw
        return False

    def flask_paint(x, y):
        if y >= 20:
            return BLUE if x > 14 else AQUA
        return WHITE
    cv.shape(flask_in, flask_paint)
    cv.hline(7, 15, 4, K)                     # rim
    cv.hline(4, 19, 20, K)                    # liquid surface
    cv.vline(9, 6, 11, SILVER)                # glint on the glass
    # test tube, slightly behind
    def tube_in(x, y):
        if 2 <= y < 26:
            return 22 <= x < 28
        if 26 <= y < 30:
            return (x - 25) ** 2 + (y - 26) ** 2 <= 9.5
        return False

    def tube_paint(x, y):
        if y >= 17:
            return RED if x < 26.5 else MAROON
        return WHITE
    cv.shape(tube_in, tube_paint)
    cv.hline(21, 28, 2, K)
    cv.hline(22, 27, 17, K)
    cv.vline(23, 5, 15, SILVER)
    # bubbles
    cv.set(11, 23, WHITE)
    cv.set(13, 26, WHITE)
    cv.set(24, 21, WHITE)
    cv.save_rgba(out("glyphs", "SUBSTANCES.png"))


def icon():
    return Canvas(16, 16, CLEAR)


ICONS = {}


def icon_art(name, art, key):
    cv = icon()
    cv.blit(0, 0, art, key)
    ICONS[name] = cv


COMMON = {"k": K, "w": WHITE, "s": SILVER, "g": GREY, "y": YELLOW,
          "o": OLIVE, "b": BLUE, "n": NAVY, "r": RED, "m": MAROON,
          "a": AQUA, "l": LIME, "e": GREEN}


def draw_clock_controls():
    """The lesson's clock: pause (two bars), play (a triangle) and a step (a
    small triangle against a bar), big and plain so that a class reads
    them from the back of the room."""
    cv = Canvas(32, 32, CLEAR)
    cv.shape(lambda x, y: 7 <= x <= 13 and 5 <= y <= 27, NAVY)
    cv.shape(lambda x, y: 19 <= x <= 25 and 5 <= y <= 27, NAVY)
    cv.save_rgba(out("glyphs", "PAUSE.png"))

    cv = Canvas(32, 32, CLEAR)
    cv.shape(lambda x, y: x >= 8 and abs(y - 16) <= (26 - x) * 0.62, GREEN)
    cv.save_rgba(out("glyphs", "PLAY.png"))

    cv = Canvas(22, 22, CLEAR)
    cv.shape(lambda x, y: x >= 3 and abs(y - 11) <= (13 - x) * 0.8, NAVY)
    cv.shape(lambda x, y: 14 <= x <= 18 and 3 <= y <= 19, NAVY)
    cv.save_rgba(out("glyphs", "STEP.png"))


# Bold figures for the speed button, 6 x 9, and the sign of times.
SPEED_FONT = {
    "1": ["..XX..", ".XXX..", "XXXX..", "..XX..", "..XX..", "..XX..", "..XX..", "..XX..", "XXXXXX"],
    "2": [".XXXX.", "XX..XX", "....XX", "....XX", "...XX.", "..XX..", ".XX...", "XX....", "XXXXXX"],
    "5": ["XXXXXX", "XX....", "XX....", "XXXXX.", "....XX", "....XX", "....XX", "XX..XX", ".XXXX."],
    "0": [".XXXX.", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", "XX..XX", ".XXXX."],
    "x": ["......", "......", "......", "XX..XX", ".XXXX.", "..XX..", ".XXXX.", "XX..XX", "......"],
}


def draw_speeds():
    """The speed button's faces, x1 to x50, in the strip's black, drawn as
    pixels so that they scale as crisply as the glyphs beside them."""
    for n in (1, 2, 5, 10, 20, 50):
        text = "x" + str(n)
        cv = Canvas(22, 22, CLEAR)
        width = 7 * len(text) - 1
        x = (22 - width) // 2
        for ch in text:
            cv.blit(x, 7, SPEED_FONT[ch], {"X": K})
            x += 7
        cv.save_rgba(out("glyphs", "SPEED%d.png" % n))


def draw_icons():
    icon_art("PAPER", """
................
..kkkkkkkkk.....
..kwwwwwwwkk....
..kwwwwwwwksk...
..kwsssssskssk..
..kwwwwwwwkkkkk.
..kwssssssssswk.
..kwwwwwwwwwwwk.
..kwssssssssswk.
..kwwwwwwwwwwwk.
..kwssssssssswk.
..kwwwwwwwwwwwk.
..kwsssssswwwwk.
..kwwwwwwwwwwwk.
..kkkkkkkkkkkkk.
................
""", COMMON)
    icon_art("BUNSEN", """
........m.......
.......mrm......
......mryrm.....
......nrbrn.....
.....nbbabbn....
.....nbaaabn....
......nbbbn.....
......kkkkk.....
......ksggk.....
......ksggk.....
.....kkkkkkk....
......ksggk.....
....kkksggkkk...
...ksssssggggk..
..ksssssssggggk.
..kkkkkkkkkkkkk.
""", COMMON)
    icon_art("CLOCK", """
......kkkk......
......kyyk......
....kkkkkkkk....
...kyyyyyyyok...
..kyykwwwwkyok..
.kyykwwkwwwkyok.
.kykwwwkwwwwkyk.
.kykwwwkwwwwkok.
.kykwwwkkkkwkok.
.kykwwwwwwwwkok.
.kyykwwwwwwkook.
..kyokwwwwkook..
...kookkkkook...
....kkoooook....
......kkkk......
................
""", COMMON)
    icon_art("RULER", """
....kkkkkkkk....
....ksssssgk....
....kssskkkk....
....ksssssgk....
....ksskkkkk....
....ksssssgk....
....kssskkkk....
....ksssssgk....
....ksskkkkk....
....ksssssgk....
....kssskkkk....
....ksssssgk....
....ksskkkkk....
....ksssssgk....
....kggggggk....
....kkkkkkkk....
""", COMMON)
    icon_art("LABELS", """
................
................
.....kkkkkkkkkk.
....kyyyyyyyyyk.
...kyyyyyyyyyok.
..kyykkyyyyyyok.
.kyyk..kyyyyyok.
.kyyk..kykkkyok.
..kyykkyyyyyyok.
...kyyyyyyyyyok.
....kyyyyyyyyok.
.....kooooooook.
......kkkkkkkkk.
................
................
................
""", COMMON)
    # rods: 6 columns with outline, 4 of fill in two tones
    for name, lit, body in [("ALUMINIUM", WHITE, SILVER),
                            ("IRON", SILVER, GREY),
                            ("COPPER", RED, MAROON),
                            ("GLASS", WHITE, WHITE),
                            ("ZINC", SILVER, SILVER),
                            ("CARBON", GREY, K)]:
        cv = icon()
        cv.rect(5, 0, 10, 15, K)
        cv.fill(6, 1, 9, 14, body)
        cv.vline(7, 1, 14, lit)
        if name == "GLASS":
            cv.vline(9, 1, 14, SILVER)
            cv.vline(6, 1, 14, AQUA)
        if name == "ZINC":
            # dull zinc: a few spangles instead of a bright stripe
            for y in (3, 8, 12):
                cv.set(8, y, GREY)
            for y in (5, 10):
                cv.set(6, y, GREY)
        cv.set(5, 0, CLEAR)
        cv.set(10, 0, CLEAR)
        cv.set(5, 15, CLEAR)
        cv.set(10, 15, CLEAR)
        ICONS[name] = cv

    for name, cv in ICONS.items():
        cv.save_rgba(out("icons", name + ".png"))


def draw_app_icon():
    """A copper rod standing in a grey sheet, its end in a Bunsen flame."""
    cv = Canvas(48, 48, CLEAR)
    skew = 0.7

    def sheet(x, y):
        return 3 <= y < 16 and 2 + (15 - y) * skew <= x < 38 + (15 - y) * skew
    cv.shape(sheet, lambda x, y: GREY if y > 13 else SILVER)
    # the paper darkened around the hot rod
    cv.ellipse(15, 7, 34, 12, GREY, outline=None)
    cv.ellipse(18, 8, 31, 11, K, outline=None)
    # rod above the sheet, ending at the middle of its hole
    cv.shape(lambda x, y: 0 <= y < 11 and 21 <= x < 27,
             lambda x, y: RED if x < 23 else MAROON)
    cv.hline(22, 25, 10, K)
    # rod below the sheet
    cv.shape(lambda x, y: 15 <= y < 28 and 21 <= x < 27,
             lambda x, y: (YELLOW if x < 23 else RED) if y > 19 else
             (RED if x < 23 else MAROON))
    cv.hline(19, 28, 15, K)                     # sheet's front edge

    # burner: tube and a flat foot
    cv.shape(lambda x, y: 36 <= y < 43 and 21 <= x < 27,
             lambda x, y: SILVER if x < 23 else GREY)
    cv.shape(lambda x, y: 42 <= y < 48 and abs(x - 24) <= 5 + (y - 42) * 1.6,
             lambda x, y: SILVER if y < 44 else GREY)

    # flame in front of the rod's end: the rod dips into it
    mouth, tip = 36, 16

    def hw(y):
        t = (mouth - y) / (mouth - tip)
        return 3.2 + 5.0 * math.sin(math.pi * t) * (1 - 0.3 * t) - 3.2 * t

    def fl(x, y):
        return tip <= y < mouth and abs(x - 24.0) <= hw(y)

    def paint(x, y):
        d = abs(x - 24.0)
        if y > 29 and d <= hw(y) - 3.0:
            return AQUA
        if y >= 26:
            return BLUE
        return YELLOW if d <= hw(y) - 2.0 else RED
    cv.shape(fl, paint, outline=flame_edge)
    cv.save_rgba(out("icons", "APP.png"))


def main():
    draw_wastebox()
    draw_paper()
    draw_bunsen()
    draw_smallclock()
    draw_ruler()
    draw_labels()
    draw_rods()
    draw_clean()
    draw_substances()
    draw_clock_controls()
    draw_speeds()
    draw_icons()
    draw_app_icon()
    for path in WRITTEN:
        print("wrote", path)


if __name__ == "__main__":
    main()
