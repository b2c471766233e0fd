#!/usr/bin/env python3
"""Draws the texture the 2D batch stretches over small circles, resources/engine/assets/circle.png:
a white disc filling the square, its edge anti-aliased over one texel, transparent outside.

Usage: tools/make_circle.py [output path]
Only the Python standard library is used; the PNG is written with zlib by hand.
"""
import math
import struct
import sys
import zlib

SIZE = 128


def coverage(x, y):
    """Share of texel (x, y) inside the disc, from 4 x 4 samples."""
    r = SIZE / 2.0
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px = x + (sx + 0.5) / 4.0 - r
            py = y + (sy + 0.5) / 4.0 - r
            inside += 1 if px * px + py * py <= r * r else 0
    return inside / 16.0


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/engine/assets/circle.png"
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            a = int(round(coverage(x, y) * 255))
            row += [255, 255, 255, a]
        rows.append(row)
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
