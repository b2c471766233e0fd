#!/usr/bin/env python3
"""Draws the engine's start-up splash, resources/engine/splash.png: three glowing spheres
(green, red, blue) on a dark rounded panel with soft, transparent corners.

Usage: tools/make_splash.py [output path]
Only the Python standard library is used; the PNG is written with zlib by hand.
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 480, 240
RADIUS = 28  # corner radius of the panel
SPHERES = [  # centre x, centre y, radius, colour
    (140, 120, 46, (60, 230, 110)),
    (240, 120, 46, (240, 70, 60)),
    (340, 120, 46, (70, 130, 250)),
]


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def panel_alpha(x, y):
    """Coverage of the rounded panel at pixel (x, y), anti-aliased over one pixel."""
    cx = min(max(x + 0.5, RADIUS), WIDTH - RADIUS)
    cy = min(max(y + 0.5, RADIUS), HEIGHT - RADIUS)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return clamp(RADIUS - d + 0.5)


def pixel(x, y):
    # Background: a vertical gradient of deep blue-grey.
    t = y / (HEIGHT - 1)
    r, g, b = 22 + 10 * t, 28 + 12 * t, 40 + 18 * t
    for sx, sy, sr, (cr, cg, cb) in SPHERES:
        d = math.hypot(x + 0.5 - sx, y + 0.5 - sy)
        # Halo around each sphere.
        glow = math.exp(-max(d - sr, 0.0) / 14.0) * 0.55
        r, g, b = r + cr * glow, g + cg * glow, b + cb * glow
        if d < sr + 1:
            cover = clamp(sr + 0.5 - d)
            # Lit from the top-left: a bright core fading to the rim.
            lx, ly = (x + 0.5 - (sx - sr * 0.35)) / sr, (y + 0.5 - (sy - sr * 0.35)) / sr
            light = clamp(1.0 - math.hypot(lx, ly) * 0.8)
            sr_, sg_, sb_ = (cr * (0.45 + 0.55 * light) + 255 * light ** 4 * 0.6,
                             cg * (0.45 + 0.55 * light) + 255 * light ** 4 * 0.6,
                             cb * (0.45 + 0.55 * light) + 255 * light ** 4 * 0.6)
            r, g, b = r + (sr_ - r) * cover, g + (sg_ - g) * cover, b + (sb_ - b) * cover
    # A thin line under the spheres.
    if 186 <= y <= 187 and 110 <= x < 370:
        fade = 1.0 - abs((x - 240) / 130.0)
        r, g, b = r + 120 * fade, g + 130 * fade, b + 150 * fade
    a = panel_alpha(x, y)
    return (int(clamp(r, 0, 255)), int(clamp(g, 0, 255)), int(clamp(b, 0, 255)), int(round(a * 255)))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/engine/splash.png"
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # filter: none
        for x in range(WIDTH):
            rows.extend(pixel(x, y))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
