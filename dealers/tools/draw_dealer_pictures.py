#!/usr/bin/env python3
"""Draws the dealer page's pictures into resources/ (our own artwork), at double
scale ("name@2x.png"):

  python3 dealers/tools/draw_dealer_pictures.py

- Models_Jing_Btn_Map (40 x 40): a folded map, white, for the blue title bar;
- Models_Jing_Btn_Info (40 x 40): an "i" in a ring, white, the way back to the information;
- Models_Jing_Btn_My (40 x 40): the map's locate-me button, a blue aim on a white rounded square;
- Models_Jing_Btn_Call01 / Call02 (140 x 33, "_black" for night): the call button, normal and
  pressed, a handset and its caption drawn as a bar, like the price-inquiry button beside it.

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


def call_button(fill, edge, caption):
    def paint(x, y):
        if not (0.5 <= x <= 139.5 and 0.5 <= y <= 32.5):
            return CLEAR
        if x < 1.5 or x > 138.5 or y < 1.5 or y > 31.5:
            return edge
        # A handset: two round ends joined by a curved grip.
        ear = math.hypot(x - 22, y - 11) <= 3
        mouth = math.hypot(x - 30, y - 22) <= 3
        grip = near_segment(x, y, 22, 11, 24, 18, 1.6) or near_segment(x, y, 24, 18, 30, 22, 1.6)
        if ear or mouth or grip:
            return caption
        if 40 <= x <= 110 and 14 <= y <= 19:
            return caption
        return fill
    return paint


def main():
    write_png("Models_Jing_Btn_Map", 40, 40, folded_map)
    write_png("Models_Jing_Btn_Info", 40, 40, info)
    write_png("Models_Jing_Btn_My", 40, 40, locate_me)
    for suffix, fill, pressed, edge, caption in (
            ("", (255, 255, 255, 255), (230, 230, 230, 255), (53, 160, 217, 255), (53, 160, 217, 255)),
            ("_black", (49, 50, 55, 255), (40, 41, 45, 255), (61, 132, 170, 255), (165, 175, 187, 255))):
        write_png("Models_Jing_Btn_Call01" + suffix, 140, 33, call_button(fill, edge, caption))
        write_png("Models_Jing_Btn_Call02" + suffix, 140, 33, call_button(pressed, edge, caption))


if __name__ == "__main__":
    main()
