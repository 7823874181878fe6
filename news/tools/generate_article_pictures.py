#!/usr/bin/env python3
"""Draws the article page's pictures into resources/ (our own artwork).

  python3 news/tools/generate_article_pictures.py

At double scale ("name@2x.png"), sizes in points:
- Forum_List_Btn_Fav02: the favourite button at rest (50 x 50), a grey star outline;
- Forum_List_Btn_Fav: the favourite button when the article is a favourite, a filled orange star.

Only the standard library is used. The output is deterministic.
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
SCALE = 2


def write_png(path, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels[y * width + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        radius = outer if i % 2 == 0 else inner
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def inside(polygon, x, y):
    result = False
    j = len(polygon) - 1
    for i in range(len(polygon)):
        xi, yi = polygon[i]
        xj, yj = polygon[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def star(name, filled, colour):
    size = 50 * SCALE
    outer = star_points(size / 2, size / 2 + 2, 11 * SCALE, 4.6 * SCALE)
    hole = star_points(size / 2, size / 2 + 2, 8.4 * SCALE, 3.4 * SCALE)
    pixels = []
    samples = 3
    for y in range(size):
        for x in range(size):
            cover = 0
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples
                    py = y + (sy + 0.5) / samples
                    if inside(outer, px, py) and (filled or not inside(hole, px, py)):
                        cover += 1
            alpha = round(255 * cover / (samples * samples))
            pixels.append(bytes(colour) + bytes([alpha]))
    write_png(os.path.join(ROOT, name + "@2x.png"), size, size, pixels)


def main():
    star("Forum_List_Btn_Fav02", False, (153, 153, 153))
    star("Forum_List_Btn_Fav", True, (255, 153, 0))


if __name__ == "__main__":
    main()
