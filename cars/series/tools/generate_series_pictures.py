#!/usr/bin/env python3
"""Draws the series page's pictures into resources/ (our own artwork), at double
scale ("name@2x.png"):

  python3 cars/series/tools/generate_series_pictures.py

- News_Details_Btn_Back (50 x 50), News_Details_Btn_Share (40 x 40): white glyphs for the
  blue title bar; News_Btn_Down_black (12 x 7): the city arrow;
- Models_Car_Btn_Add01 / Add02 (58 x 58, "_black" for night): the add-to-comparison mark,
  enabled and disabled;
- Models_Car_Btn_Color (21 x 21, "_black"): the ring drawn over a colour dot;
- Models_Car_Picture (12 x 10, "_black"): the picture-count mark.

The two short buttons carry words and are drawn by resources/tools/worded_buttons.c.

Only the standard library is used. The output is deterministic.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources", "tools"))
from painted_png import SCALE, write_png  # noqa: E402


CLEAR = (0, 0, 0, 0)


def rgba(r, g, b, a=255):
    return (r, g, b, a)


def back(x, y):
    # A chevron pointing left.
    cx, cy = 25, 25
    dx, dy = cx - x, abs(y - cy)
    return rgba(255, 255, 255) if 0 <= dx + dy - 4 <= 2.5 and dy <= 9 and -6 <= dx <= 8 else CLEAR


def share(x, y):
    # A box with an arrow rising from it.
    inside_box = 11 <= x <= 29 and 18 <= y <= 31
    box_edge = inside_box and (x < 13 or x > 27 or y > 29)
    stem = 19 <= x <= 21 and 8 <= y <= 24
    head = y >= 8 and abs(x - 20) <= (y - 8) * 0.8 and y <= 14 and abs(x - 20) + (y - 8) <= 7
    return rgba(255, 255, 255) if box_edge or stem or head else CLEAR


def down(x, y):
    return rgba(255, 255, 255) if abs(x - 6) <= 6 - y * 6 / 7 else CLEAR


def add_mark(colour, enabled):
    def paint(x, y):
        d = ((x - 29) ** 2 + (y - 29) ** 2) ** 0.5
        if 10 <= d <= 12:
            return colour
        if enabled and ((abs(x - 29) <= 1.2 and abs(y - 29) <= 6) or (abs(y - 29) <= 1.2 and abs(x - 29) <= 6)):
            return colour
        if not enabled and abs(y - 29) <= 1.2 and abs(x - 29) <= 6:
            return colour
        return CLEAR
    return paint


def ring(colour):
    def paint(x, y):
        d = ((x - 10.5) ** 2 + (y - 10.5) ** 2) ** 0.5
        return colour if 9 <= d <= 10.5 else CLEAR
    return paint


def picture_mark(colour):
    def paint(x, y):
        edge = (x < 1 or x > 11 or y < 1 or y > 9) and 0 <= x <= 12 and 0 <= y <= 10
        hill = y >= 9 - x * 0.6 and y >= 4 + abs(x - 8) and y <= 9
        return colour if edge or hill else CLEAR
    return paint


def main():
    write_png("News_Details_Btn_Back", 50, 50, back)
    write_png("News_Details_Btn_Share", 40, 40, share)
    write_png("News_Btn_Down_black", 12, 7, down)
    day_add, night_add, off = rgba(53, 160, 217), rgba(61, 132, 170), rgba(190, 190, 190)
    write_png("Models_Car_Btn_Add01", 58, 58, add_mark(day_add, True))
    write_png("Models_Car_Btn_Add02", 58, 58, add_mark(off, False))
    write_png("Models_Car_Btn_Add01_black", 58, 58, add_mark(night_add, True))
    write_png("Models_Car_Btn_Add02_black", 58, 58, add_mark(rgba(90, 94, 100), False))
    write_png("Models_Car_Btn_Color", 21, 21, ring(rgba(255, 255, 255, 200)))
    write_png("Models_Car_Btn_Color_black", 21, 21, ring(rgba(36, 37, 41, 200)))
    write_png("Models_Car_Picture", 12, 10, picture_mark(rgba(169, 169, 169)))
    write_png("Models_Car_Picture_black", 12, 10, picture_mark(rgba(110, 119, 130)))


if __name__ == "__main__":
    main()
