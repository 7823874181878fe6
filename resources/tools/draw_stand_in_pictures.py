#!/usr/bin/env python3
"""Draws stand-ins for named pictures we have no artwork for, at the size the
screens show them and with their day and night names, into resources/ at double
scale ("name@2x.png"):

  python3 resources/tools/draw_stand_in_pictures.py

- Forum_List_Btn_Re (40 x 40): the thread page's reply button, a blue speech bubble;
- Forum_List_Btn_Sent (40 x 40): the board list's new-thread button, a blue pen;
- Forum_Operation_Btn_Check (16 x 16): the digest options' blue tick;
- Forum_Mine_Btn_Delete01 (16 x 16): a red disc with a white bar, a row's delete mark;
- Models_Index_Btn_Search (40 x 40): the car section's white magnifier for the blue title bar;
- Models_News_Tab01 / Tab02 (73 x 29, "_black" for night): the series news sub-tab,
  chosen (a blue rounded frame) and not (a grey one).

Then repack them (resources/tools/repack_pictures.c). Only the standard library
is used; the output is deterministic.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from painted_png import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
BLUE = (53, 160, 217, 255)
WHITE = (255, 255, 255, 255)


def near_segment(x, y, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= half


def rounded_frame(w, h, radius, stroke, colour):
    def paint(x, y):
        # distance inside the rounded rectangle's edge
        cx = min(max(x, radius), w - radius)
        cy = min(max(y, radius), h - radius)
        d = radius - math.hypot(x - cx, y - cy)
        return colour if 0 <= d <= stroke else CLEAR
    return paint


def reply(x, y):
    bubble = rounded_frame(26, 18, 5, 2, BLUE)(x - 7, y - 9) != CLEAR
    tail = near_segment(x, y, 13, 27, 11, 32, 1.2) or near_segment(x, y, 11, 32, 18, 27, 1.2)
    lines = (12 <= x <= 28) and (abs(y - 15) <= 0.8 or abs(y - 20) <= 0.8)
    return BLUE if bubble or tail or lines else CLEAR


def pen(x, y):
    shaft = near_segment(x, y, 14, 27, 27, 14, 2.6) and not near_segment(x, y, 14, 27, 27, 14, 1.1)
    tip = near_segment(x, y, 11, 30, 14, 27, 1.4)
    base = 10 <= x <= 30 and abs(y - 32) <= 0.9
    return BLUE if shaft or tip or base else CLEAR


def tick(x, y):
    return BLUE if near_segment(x, y, 2.5, 8.5, 6.5, 12.5, 1.3) or near_segment(x, y, 6.5, 12.5, 13.5, 3.5, 1.3) else CLEAR


def delete_mark(x, y):
    if math.hypot(x - 8, y - 8) > 7.5:
        return CLEAR
    return WHITE if abs(y - 8) <= 1.2 and abs(x - 8) <= 4.5 else (230, 70, 60, 255)


def magnifier(x, y):
    ring = 5.5 <= math.hypot(x - 18, y - 18) <= 7.5
    handle = near_segment(x, y, 23.5, 23.5, 29, 29, 1.6)
    return WHITE if ring or handle else CLEAR


def main():
    write_png("Forum_List_Btn_Re", 40, 40, reply)
    write_png("Forum_List_Btn_Sent", 40, 40, pen)
    write_png("Forum_Operation_Btn_Check", 16, 16, tick)
    write_png("Forum_Mine_Btn_Delete01", 16, 16, delete_mark)
    write_png("Models_Index_Btn_Search", 40, 40, magnifier)
    write_png("Models_News_Tab01", 73, 29, rounded_frame(73, 29, 6, 1.5, (52, 160, 217, 255)))
    write_png("Models_News_Tab02", 73, 29, rounded_frame(73, 29, 6, 1.5, (210, 210, 210, 255)))
    write_png("Models_News_Tab01_black", 73, 29, rounded_frame(73, 29, 6, 1.5, (61, 132, 170, 255)))
    write_png("Models_News_Tab02_black", 73, 29, rounded_frame(73, 29, 6, 1.5, (70, 76, 86, 255)))


if __name__ == "__main__":
    main()
