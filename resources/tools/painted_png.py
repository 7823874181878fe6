"""Writes a picture painted point by point into resources/ at double scale
("name@2x.png"), as the picture-drawing tools of the screens do. Only the
standard library is used; the output is deterministic."""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCALE = 2


def write_png(name, width, height, paint):
    """paint(x, y) gives the RGBA tuple at a point (x, y in points); a size of
    half points (20.5) makes a picture of an odd number of pixels."""
    w, h = int(round(width * SCALE)), int(round(height * SCALE))
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(paint(x / SCALE, y / SCALE))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(os.path.join(ROOT, name + "@2x.png"), "wb") as f:
        f.write(data)
