#!/usr/bin/env python3
"""Draws the dealer page's pictures into resources/ (our own artwork), at double
scale ("name@2x.png"):

  python3 dealers/tools/draw_dealer_pictures.py

- Models_Jing_Btn_Map (40 x 40): a folded map, white, for the blue title bar;
- Models_Jing_Btn_Info (40 x 40): an "i" in a ring, white, the way back to the information;
- Models_Jing_Btn_My (40 x 40): the map's locate-me button, a blue aim on a white rounded square;
- 5.0_City_Close_black (50 x 50): the dealer lists' tip close mark by day, a grey cross for the
  light box (the night one is the white cross of 5.0_City_Close);
- Models_CarJing_Tab_Shot01/02 (100 x 29): the dealer lists' kind tabs by day, a rounded bar of two
  halves with the chosen half (left, right) raised in white and ringed in blue;
- Models_CarJing_Tab_Long01/02/03 (180 x 29): the order tabs by day, three thirds (heat, distance,
  price) the same way;
- Models_CarJing_Tab_Shot01_night, Models_CarJing_Tab_Long01_night: the night bars, no half
  raised (the labels' colours mark the choice);
- News_Btn_Down, News_Btn_Down_night, News_Btn_Up (12 x 7): the model page's city arrow, down by
  day and by night, up while the city picker is asked for.

The call button carries its words and is drawn with the other worded buttons
(resources/tools/worded_buttons.c).

Then repack them (resources/tools/repack_pictures.c). Only the standard library is
used; the output is deterministic.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "tools"))
from painted_png import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
BLUE = (53, 160, 217, 255)


def near_segment(x, y, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= half


def folded_map(x, y):
    # Three panels zig-zagging across, their outline and folds in white.
    points = [(9, 13), (17, 10), (23, 13), (31, 10), (31, 27), (23, 30), (17, 27), (9, 30)]
    edges = list(zip(points, points[1:] + points[:1])) + [((17, 10), (17, 27)), ((23, 13), (23, 30))]
    return WHITE if any(near_segment(x, y, a[0], a[1], b[0], b[1], 1.1) for a, b in edges) else CLEAR


def info(x, y):
    d = math.hypot(x - 20, y - 20)
    ring = 9.5 <= d <= 11.5
    dot = math.hypot(x - 20, y - 15) <= 1.4
    stem = abs(x - 20) <= 1.1 and 18 <= y <= 26
    return WHITE if ring or dot or stem else CLEAR


def locate_me(x, y):
    # A white rounded square with a thin grey edge, an aim in the middle.
    r = 6
    cx = min(max(x, 2 + r), 38 - r)
    cy = min(max(y, 2 + r), 38 - r)
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return CLEAR
    if d > r - 0.8:
        return (190, 190, 190, 255)
    c = math.hypot(x - 20, y - 20)
    aim = 6.5 <= c <= 8.3 or c <= 2.2
    ticks = (abs(x - 20) <= 0.9 and (9 <= y <= 13 or 27 <= y <= 31)) or \
            (abs(y - 20) <= 0.9 and (9 <= x <= 13 or 27 <= x <= 31))
    return BLUE if aim or ticks else WHITE


def tip_close(x, y):
    # A grey cross of 12 points in the middle.
    cross = near_segment(x, y, 19, 19, 31, 31, 1.2) or near_segment(x, y, 31, 19, 19, 31, 1.2)
    return (148, 148, 148, 255) if cross else CLEAR


def rounded(x, y, x0, y0, x1, y1, r):
    # Distance outside the rounded rectangle (0 inside, growing outwards).
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return max(0.0, math.hypot(x - cx, y - cy) - r)


def inside(x, y, x0, y0, x1, y1, r, inset=0.0):
    return rounded(x, y, x0 + inset, y0 + inset, x1 - inset, y1 - inset, max(0.5, r - inset)) == 0


def tab_bar(width, parts, chosen, night):
    # A rounded bar split in equal parts; by day the chosen part is a white
    # rounded pill ringed in blue.
    edge = (55, 57, 62, 255) if night else (205, 205, 205, 255)
    fill = (49, 50, 55, 255) if night else (246, 246, 246, 255)
    step = width / parts

    def paint(x, y):
        px, py = x + 0.25, y + 0.25
        if not inside(px, py, 0, 0, width, 29, 5):
            return CLEAR
        if chosen is not None:
            a, b = step * chosen + 1.5, step * (chosen + 1) - 1.5
            if inside(px, py, a, 2, b, 27, 4):
                return WHITE if inside(px, py, a, 2, b, 27, 4, 1) else BLUE
        if not inside(px, py, 0, 0, width, 29, 5, 1):
            return edge
        for k in range(1, parts):
            if abs(px - step * k) < 0.5 and 6 <= py <= 23:
                if chosen is None or k not in (chosen, chosen + 1):
                    return edge
        return fill
    return paint


def arrow(colour, up):
    def paint(x, y):
        px, py = x + 0.25, y + 0.25
        row = (7 - py) if up else py
        return colour if abs(px - 6) <= 6 - row * 6 / 7 and 0 <= row <= 7 else CLEAR
    return paint


def main():
    write_png("Models_Jing_Btn_Map", 40, 40, folded_map)
    write_png("Models_Jing_Btn_Info", 40, 40, info)
    write_png("Models_Jing_Btn_My", 40, 40, locate_me)
    write_png("5.0_City_Close_black", 50, 50, tip_close)
    for n, chosen in ((1, 0), (2, 1)):
        write_png("Models_CarJing_Tab_Shot0%d" % n, 100, 29, tab_bar(100, 2, chosen, False))
    for n, chosen in ((1, 0), (2, 1), (3, 2)):
        write_png("Models_CarJing_Tab_Long0%d" % n, 180, 29, tab_bar(180, 3, chosen, False))
    write_png("Models_CarJing_Tab_Shot01_night", 100, 29, tab_bar(100, 2, None, True))
    write_png("Models_CarJing_Tab_Long01_night", 180, 29, tab_bar(180, 3, None, True))
    write_png("News_Btn_Down", 12, 7, arrow(BLUE, False))
    write_png("News_Btn_Down_night", 12, 7, arrow((61, 132, 170, 255), False))
    write_png("News_Btn_Up", 12, 7, arrow(BLUE, True))


if __name__ == "__main__":
    main()
