#!/usr/bin/env python3
"""Draws the pictures of the article's picture-comment panel and advert badge
into resources/ (our own artwork), at double scale:

  python3 news/tools/draw_opening_pictures.py

- pingtu_shanglaanniu_baitian / _heiye (41 x 17): the drag tab above the
  picture-comment panel, by day and by night, rounded at its top corners;
- car (110 x 110): the advert badge's own picture when the advert's is missing,
  a small red car seen from the side, its nose to the right;
- Advertisement_Btn_Close (32 x 32): the advert layer's close button, a white
  cross on a dark round.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "tools"))
from painted_png import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)


def rounded_top(width, height, radius, fill):
    def paint(x, y):
        for cx in (radius, width - radius):
            if y < radius and abs(x - cx) <= radius and (x < radius or x > width - radius):
                if math.hypot(x - cx, y - radius) > radius:
                    return CLEAR
        return fill
    return paint


def inside_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def car(x, y):
    # Wheels first (they cover the body's lower edge), then windows, body.
    for wx in (32, 78):
        if math.hypot(x - wx, y - 72) <= 11:
            return (40, 40, 44, 255) if math.hypot(x - wx, y - 72) > 5 else (190, 190, 196, 255)
    if 38 <= y <= 52 and inside_ellipse(x, y, 56, 52, 26, 16):
        if abs(x - 56) < 1.5:
            return (210, 40, 40, 255)
        return (170, 215, 245, 255)
    if inside_ellipse(x, y, 56, 52, 30, 20) and y <= 56:
        return (222, 48, 48, 255)
    if 54 <= y <= 72 and 12 <= x <= 100:
        if x > 94 and y < 60:
            return (255, 214, 90, 255)
        return (222, 48, 48, 255)
    return CLEAR


def close_button(x, y):
    r = math.hypot(x - 16, y - 16)
    if r > 13:
        return CLEAR
    d1 = abs((x - 16) - (y - 16)) / math.sqrt(2)
    d2 = abs((x - 16) + (y - 16)) / math.sqrt(2)
    if r < 8 and min(d1, d2) < 1.4:
        return (255, 255, 255, 255)
    if r > 11.8:
        return (255, 255, 255, 255)
    return (30, 30, 34, 220)


def main():
    write_png("pingtu_shanglaanniu_baitian", 41, 17, rounded_top(41, 17, 6, (240, 240, 240, 255)))
    write_png("pingtu_shanglaanniu_heiye", 41, 17, rounded_top(41, 17, 6, (36, 37, 41, 255)))
    write_png("car", 110, 110, car)
    write_png("Advertisement_Btn_Close", 32, 32, close_button)


if __name__ == "__main__":
    main()
