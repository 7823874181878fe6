#!/usr/bin/env python3
"""Draws the dealer page's pictures into resources/ (our own artwork), at double
scale ("name@2x.png"):

  python3 dealers/tools/draw_dealer_pictures.py

- Models_Jing_Btn_Map (40 x 40): a folded map, white, for the blue title bar;
- Models_Jing_Btn_Info (40 x 40): an "i" in a ring, white, the way back to the information;
- Models_Jing_Btn_My (40 x 40): the map's locate-me button, a blue aim on a white rounded square;
- 5.0_City_Close_black (50 x 50): the dealer lists' tip close mark by day, a grey cross for the
  light box (the night one is the white cross of 5.0_City_Close).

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


def main():
    write_png("Models_Jing_Btn_Map", 40, 40, folded_map)
    write_png("Models_Jing_Btn_Info", 40, 40, info)
    write_png("Models_Jing_Btn_My", 40, 40, locate_me)
    write_png("5.0_City_Close_black", 50, 50, tip_close)


if __name__ == "__main__":
    main()
