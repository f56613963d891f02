#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The kalorix authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs the program's pictures into one file for the page, which loads it
with one request instead of one for each: a text header, "KALORIX-PICTURES 1",
then a line "NAME SIZE" for each picture and an empty line, then the PNG files
one after another, unchanged.

    pack_pictures.py OUT.bin PICTURE.png...
"""
import os
import sys


def main():
    out, pictures = sys.argv[1], sorted(sys.argv[2:])
    header = ["KALORIX-PICTURES 1"]
    data = []
    for path in pictures:
        with open(path, "rb") as f:
            data.append(f.read())
        header.append(f"{os.path.splitext(os.path.basename(path))[0]} {len(data[-1])}")
    with open(out + ".tmp", "wb") as f:
        f.write(("\n".join(header) + "\n\n").encode("ascii"))
        for d in data:
            f.write(d)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
