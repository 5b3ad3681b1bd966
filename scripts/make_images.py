#!/usr/bin/env python3
"""Draws the app's two small images (the sidebar's app icon and the default avatar) as PNG files.

Only the standard library: shapes are rendered with 4x4 supersampling and written with zlib.
Run from the repository root: python3 scripts/make_images.py
"""
import math
import struct
import zlib
from pathlib import Path

SAMPLES = 4


def png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats 0..1 at a point in pixel units."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = pixel(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                color = [c / acc[3] for c in acc[:3]]
            else:
                color = [0, 0, 0]
            rows.extend(round(min(1, max(0, v)) * 255) for v in (*color, alpha))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(data)


def rgb(hex_value):
    return tuple(((hex_value >> shift) & 0xFF) / 255 for shift in (16, 8, 0))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def in_rounded_square(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


TRANSPARENT = (0, 0, 0, 0)


def app_icon(x, y, size=64):
    # A rounded accent square with a white ring (the day) and an amber dot rising over it.
    if not in_rounded_square(x, y, size, 17):
        return TRANSPARENT
    top, bottom = rgb(0x3A8CB0), rgb(0x1D5F7E)
    color = mix(top, bottom, y / size)
    cx, cy = size * 0.46, size * 0.56
    d = math.hypot(x - cx, y - cy)
    if 12.5 <= d <= 19.5:
        color = (1, 1, 1)
    if math.hypot(x - size * 0.70, y - size * 0.28) <= 7.5:
        color = rgb(0xC89B5C)
    return (*color, 1)


def avatar(x, y, size=96):
    # A person's head and shoulders on the soft accent, already round so the avatar needs no mask.
    c = size / 2
    if math.hypot(x - c, y - c) > c:
        return TRANSPARENT
    color = mix(rgb(0xCCE2EF), rgb(0x9CC3D8), y / size)
    figure = rgb(0x2D7DA0)
    if math.hypot(x - c, y - size * 0.40) <= size * 0.17:
        color = figure
    if ((x - c) / (size * 0.32)) ** 2 + ((y - size * 0.92) / (size * 0.30)) ** 2 <= 1:
        color = figure
    return (*color, 1)


def main():
    out = Path(__file__).resolve().parent.parent / "app" / "assets" / "images"
    out.mkdir(parents=True, exist_ok=True)
    png(out / "app-icon.png", 64, 64, app_icon)
    png(out / "avatar.png", 96, 96, avatar)


if __name__ == "__main__":
    main()
