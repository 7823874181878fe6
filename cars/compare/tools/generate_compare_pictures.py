#!/usr/bin/env python3
"""Draws the comparison page's pictures into resources/ (our own artwork), at
double scale ("name@2x.png"):

  python3 cars/compare/tools/generate_compare_pictures.py

- hengping (44 x 44): a phone turning on its side, for the landscape notice;
- compareholder (90 x 68): the grey car shown until a model's picture arrives;
- CarCompareContrast_Add (15 x 15): the plus sign of the add tile;
- Contrast_Triangle_down / _up (12 x 7, "_b" for night): the jump list's triangle;
- Contrast_Btn_Left / _Right (27 x 50, "_b"): the move buttons over the columns;
- Contrast_Btn_All (53 x 30, "_b"): the background of the landscape back button;
- Recommend (26 x 14): the mark of the first three series of the condition results, a
  red tag with a white star.

Only the standard library is used. The output is deterministic.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources", "tools"))
from painted_png import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)


def rgba(r, g, b, a=255):
    return (r, g, b, a)


def turning_phone(x, y):
    white = rgba(255, 255, 255)
    # An upright phone on the left, a lying one on the right, an arc between.
    upright = 4 <= x <= 16 and 8 <= y <= 30
    upright_screen = 6 <= x <= 14 and 11 <= y <= 26
    lying = 20 <= x <= 42 and 26 <= y <= 38
    lying_screen = 23 <= x <= 38 and 28 <= y <= 36
    d = ((x - 22) ** 2 + (y - 22) ** 2) ** 0.5
    arc = 13 <= d <= 15 and x > 18 and y < 20
    head = 32 <= x <= 38 and 14 <= y <= 20 and (x - 32) >= (y - 14) * 0.2 and abs(y - 17) <= (38 - x) * 0.6
    if (upright and not upright_screen) or (lying and not lying_screen) or arc or head:
        return white
    return CLEAR


def placeholder_car(x, y):
    ground = rgba(225, 225, 225)
    body = rgba(190, 190, 190)
    body_top = 22 <= x <= 66 and 20 <= y <= 34 and abs(x - 44) * 0.45 + (34 - y) <= 24
    body_low = 10 <= x <= 80 and 32 <= y <= 46
    wheel = any(((x - cx) ** 2 + (y - 47) ** 2) ** 0.5 <= 7 for cx in (24, 66))
    if body_top or body_low or wheel:
        return body
    return ground


def plus(colour):
    def paint(x, y):
        return colour if (6 <= x <= 9 and 1 <= y <= 14) or (6 <= y <= 9 and 1 <= x <= 14) else CLEAR
    return paint


def triangle(colour, up):
    def paint(x, y):
        row = 7 - y if up else y
        return colour if abs(x - 6) <= 6 - row * 6 / 7 else CLEAR
    return paint


def move(fill, arrow, left):
    def paint(x, y):
        inside = 1 <= x <= 26 and 1 <= y <= 49
        if not inside:
            return CLEAR
        dx = x - 13.5
        dy = abs(y - 25)
        tip = -dx if left else dx
        if 0 <= tip + dy * 0.8 - 3 <= 3 and dy <= 8:
            return arrow
        return fill
    return paint


def rounded(fill):
    def paint(x, y):
        r = 5
        cx = min(max(x, r), 53 - r)
        cy = min(max(y, r), 30 - r)
        return fill if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else CLEAR
    return paint


def recommend_tag(x, y):
    import math
    red = rgba(232, 76, 61)
    inside = 0 <= x < 22 and 0 <= y < 14
    point = 22 <= x < 26 and abs(y - 7) <= (26 - x) * 1.75
    if not (inside or point):
        return CLEAR
    # A five-pointed star around (10, 7).
    dx, dy = x - 10, y - 7
    r = math.hypot(dx, dy)
    angle = math.atan2(dy, dx) + math.pi / 2
    spike = abs(math.cos(2.5 * angle))
    if r <= 2 + 3 * spike ** 4:
        return rgba(255, 255, 255)
    return red


def main():
    write_png("hengping", 44, 44, turning_phone)
    write_png("compareholder", 90, 68, placeholder_car)
    write_png("CarCompareContrast_Add", 15, 15, plus(rgba(170, 170, 170)))
    for suffix, colour in (("", rgba(255, 255, 255)), ("_b", rgba(209, 216, 220))):
        write_png("Contrast_Triangle_down" + suffix, 12, 7, triangle(colour, False))
        write_png("Contrast_Triangle_up" + suffix, 12, 7, triangle(colour, True))
    for suffix, fill, arrow in (("", rgba(53, 160, 217, 200), rgba(255, 255, 255)),
                                ("_b", rgba(61, 131, 168, 200), rgba(209, 216, 220))):
        write_png("Contrast_Btn_Left" + suffix, 27, 50, move(fill, arrow, True))
        write_png("Contrast_Btn_Right" + suffix, 27, 50, move(fill, arrow, False))
    write_png("Contrast_Btn_All", 53, 30, rounded(rgba(53, 160, 217)))
    write_png("Contrast_Btn_All_b", 53, 30, rounded(rgba(61, 131, 168)))
    write_png("Recommend", 26, 14, recommend_tag)


if __name__ == "__main__":
    main()
