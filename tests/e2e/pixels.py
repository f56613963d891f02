#!/usr/bin/env python3
"""Reads pixels of a screenshot for the end-to-end scripts.

The picture is turned into a binary PPM by ImageMagick's convert, which
reads whatever PNG flavour `import` wrote; the rest is plain Python.
Coordinates are screen pixels; rectangles are X Y W H.

  get   FILE X Y                   -> "R G B"
  count FILE X Y W H R G B         -> pixels of exactly that colour
  diff  FILE1 FILE2 X Y W H        -> pixels that differ between the two
  bbox  FILE1 FILE2                -> "X0 Y0 X1 Y1" around the differences, or "none"
  run   FILE X Y DY R G B          -> how many pixels of that colour follow one
                                      another from (X, Y) in steps of DY rows
  colours FILE X Y W H             -> "R G B COUNT" lines, commonest first
"""
import subprocess
import sys


class Picture:
    def __init__(self, path):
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
            raise SystemExit(f"{path}: unexpected picture format {fields!r}")
        self.width = int(fields[1])
        self.height = int(fields[2])
        self.pixels = data[pos + 1:]

    def get(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise SystemExit(f"pixel ({x}, {y}) outside the {self.width}x{self.height} picture")
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def rect(self, x, y, w, h):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                yield xx, yy, self.get(xx, yy)


def ints(args):
    return [int(a) for a in args]


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    cmd, args = argv[1], argv[2:]
    if cmd == "get":
        pic = Picture(args[0])
        x, y = ints(args[1:3])
        print(*pic.get(x, y))
    elif cmd == "count":
        pic = Picture(args[0])
        x, y, w, h, r, g, b = ints(args[1:8])
        print(sum(1 for _, _, c in pic.rect(x, y, w, h) if c == (r, g, b)))
    elif cmd == "diff":
        a, b = Picture(args[0]), Picture(args[1])
        x, y, w, h = ints(args[2:6])
        print(sum(1 for xx, yy, c in a.rect(x, y, w, h) if c != b.get(xx, yy)))
    elif cmd == "bbox":
        a, b = Picture(args[0]), Picture(args[1])
        if (a.width, a.height) != (b.width, b.height):
            raise SystemExit("pictures of different sizes")
        box = None
        for y in range(a.height):
            row = slice(3 * y * a.width, 3 * (y + 1) * a.width)
            if a.pixels[row] == b.pixels[row]:
                continue
            for x in range(a.width):
                if a.get(x, y) != b.get(x, y):
                    if box is None:
                        box = [x, y, x, y]
                    else:
                        box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
        print("none" if box is None else " ".join(map(str, box)))
    elif cmd == "run":
        pic = Picture(args[0])
        x, y, dy, r, g, b = ints(args[1:7])
        n = 0
        while 0 <= y < pic.height and pic.get(x, y) == (r, g, b):
            n += 1
            y += dy
        print(n)
    elif cmd == "colours":
        pic = Picture(args[0])
        x, y, w, h = ints(args[1:5])
        seen = {}
        for _, _, c in pic.rect(x, y, w, h):
            seen[c] = seen.get(c, 0) + 1
        for c, n in sorted(seen.items(), key=lambda kv: -kv[1]):
            print(*c, n)
    else:
        raise SystemExit(f"unknown command {cmd}\n{__doc__}")


if __name__ == "__main__":
    main(sys.argv)
