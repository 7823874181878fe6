#!/usr/bin/env python3
"""Draws the brand list's pictures into resources/ (our own artwork), at double
scale ("name@2x.png"):

  python3 cars/series/tools/generate_brand_pictures.py

- Models_Index_Logo01 / Logo02 (60 x 60, "_night"): the round logo tile, normal and pressed;
- Recommend_01 .. Recommend_04 (60 x 60): the promoted tile, day normal / pressed, night
  normal / pressed, with a corner mark;
- Default_SmallPic (40 x 15), Logo_Small (50 x 38): grey stand-ins while a logo loads;
- Models_Index_Lately, Models_Index_HOT (50 x 50): the recently viewed clock and the hot flame;
- Models_Index_Triangle (14 x 7, "_night"): the folder's column mark;
- Models_Index_Ranking (24 x 24): the ranking badge's corner;
- Lise_IndexLetter (30 x 40): the letter strip's backing while a finger is down, a dark bar
  the strip's light letters read on by day and by night.

Only the standard library is used. The output is deterministic.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources", "tools"))
import painted_png  # noqa: E402
from painted_png import SCALE  # noqa: E402

CLEAR = (0, 0, 0, 0)


def write_png(name, width, height, paint):
    # These pictures are sampled at the centre of each pixel.
    half = 0.5 / SCALE
    painted_png.write_png(name, width, height, lambda x, y: paint(x + half, y + half))


def disc(fill, ring):
    def paint(x, y):
        d = math.hypot(x - 30, y - 30)
        if d <= 27:
            return fill
        if d <= 29:
            return ring
        return CLEAR
    return paint


def recommend(fill, ring):
    base = disc(fill, ring)

    def paint(x, y):
        if x >= 44 and y <= 16 and (x - 44) >= y:
            return (239, 84, 62, 255)
        return base(x, y)
    return paint


def grey_box(w, h):
    def paint(x, y):
        return (200, 200, 200, 255) if 1 <= x <= w - 1 and 1 <= y <= h - 1 else CLEAR
    return paint


def lately(x, y):
    d = math.hypot(x - 25, y - 25)
    if 16 <= d <= 19:
        return (53, 160, 217, 255)
    if d < 16 and ((abs(x - 25) <= 1.2 and 13 <= y <= 25) or (abs(y - 25) <= 1.2 and 25 <= x <= 33)):
        return (53, 160, 217, 255)
    return CLEAR


def hot(x, y):
    # A flame: a disc below, a point above.
    if math.hypot(x - 25, y - 30) <= 11:
        return (239, 84, 62, 255)
    if 10 <= y <= 30 and abs(x - 25) <= (y - 10) * 0.55:
        return (239, 84, 62, 255)
    return CLEAR


def triangle(color):
    def paint(x, y):
        return color if abs(x - 7) <= y else CLEAR
    return paint


def ranking(x, y):
    return (239, 84, 62, 255) if x >= y else CLEAR


def index_letter(x, y):
    # A dark bar with rounded ends behind the strip's light grey letters: dark
    # enough that they read on it over the day's light list (about 4.5 to 1
    # over white) as over the night's dark one.
    r = 10
    cx = min(max(x, 2 + r), 28 - r)
    cy = min(max(y, 2 + r), 38 - r)
    inside = 2 <= x <= 28 and 2 <= y <= 38 and math.hypot(x - cx, y - cy) <= r
    return (0, 0, 0, 184) if inside else CLEAR


def main():
    write_png("Models_Index_Logo01", 60, 60, disc((255, 255, 255, 255), (221, 221, 221, 255)))
    write_png("Models_Index_Logo02", 60, 60, disc((235, 235, 235, 255), (200, 200, 200, 255)))
    write_png("Models_Index_Logo01_night", 60, 60, disc((58, 60, 66, 255), (74, 75, 83, 255)))
    write_png("Models_Index_Logo02_night", 60, 60, disc((46, 48, 53, 255), (74, 75, 83, 255)))
    write_png("Recommend_01", 60, 60, recommend((255, 255, 255, 255), (221, 221, 221, 255)))
    write_png("Recommend_02", 60, 60, recommend((235, 235, 235, 255), (200, 200, 200, 255)))
    write_png("Recommend_03", 60, 60, recommend((58, 60, 66, 255), (74, 75, 83, 255)))
    write_png("Recommend_04", 60, 60, recommend((46, 48, 53, 255), (74, 75, 83, 255)))
    write_png("Default_SmallPic", 40, 15, grey_box(40, 15))
    write_png("Logo_Small", 50, 38, grey_box(50, 38))
    write_png("Models_Index_Lately", 50, 50, lately)
    write_png("Models_Index_HOT", 50, 50, hot)
    write_png("Models_Index_Triangle", 14, 7, triangle((229, 229, 229, 255)))
    write_png("Models_Index_Triangle_night", 14, 7, triangle((55, 57, 62, 255)))
    write_png("Models_Index_Ranking", 24, 24, ranking)
    write_png("Lise_IndexLetter", 30, 40, index_letter)


if __name__ == "__main__":
    main()
