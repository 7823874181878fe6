"""The events page's card picture: the article page's white share arrow drawn
in grey for the card's white strip ("News_Details_Btn_Share_black"). Run from
anywhere; reads and writes resources/."""
import os
import struct
import zlib

from painted_png import ROOT, SCALE, write_png

GREY = (120, 120, 120)


def read_rgba(path):
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6, "8-bit RGBA expected"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, rows, prev, stride = zlib.decompress(idat), [], bytearray(w * 4), w * 4
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows


w, h, rows = read_rgba(os.path.join(ROOT, "News_Details_Btn_Share@2x.png"))


def grey_arrow(x, y):
    px, py = int(x * SCALE), int(y * SCALE)
    return GREY + (rows[py][px * 4 + 3],)


write_png("News_Details_Btn_Share_black", w / SCALE, h / SCALE, grey_arrow)
