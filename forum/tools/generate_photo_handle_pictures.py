#!/usr/bin/env python3
"""Draws the photo handling screen's turn button into resources/ (our own artwork).

  python3 forum/tools/generate_photo_handle_pictures.py

At double scale ("name@2x.png"), 40 x 40 points:
- Forum_Pic_Btn_Revolve: an open ring with an arrow head, turning clockwise.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "tools"))
from painted_png import write_png  # noqa: E402

BLUE = (53, 160, 217, 255)
CLEAR = (0, 0, 0, 0)
CENTRE = 20
RADIUS = 11
# The ring runs clockwise from the top-left to the left, leaving a gap there.
GAP_START = math.radians(200)
GAP_END = math.radians(250)


def inside_triangle(p, a, b, c):
    def side(p1, p2, p3):
        return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])

    d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


# The arrow head at the ring's clockwise end, pointing on along the ring.
END = GAP_START
TIP_X = CENTRE + RADIUS * math.cos(END)
TIP_Y = CENTRE + RADIUS * math.sin(END)
HEAD = ((TIP_X - 5.5, TIP_Y + 1), (TIP_X + 5.5, TIP_Y + 1), (TIP_X, TIP_Y - 6))


def revolve(x, y):
    d = math.hypot(x - CENTRE, y - CENTRE)
    angle = math.atan2(y - CENTRE, x - CENTRE) % (2 * math.pi)
    if RADIUS - 1.6 <= d <= RADIUS + 1.6 and not (GAP_START <= angle <= GAP_END):
        return BLUE
    if inside_triangle((x, y), *HEAD):
        return BLUE
    return CLEAR


write_png("Forum_Pic_Btn_Revolve", 40, 40, revolve)
