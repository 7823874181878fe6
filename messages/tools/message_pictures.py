#!/usr/bin/env python3
"""Draws the pictures of the message screens into resources/ (our own artwork).

  python3 messages/tools/message_pictures.py

At double scale ("name@2x.png"):
- CancleAtten, CancleAtten_black (69 x 33): the fans row's "取消关注" button,
  an outlined rounded box in the row's blue, by day and by night.
- notification_bg (48 x 48): the empty notices page's grey bell.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "tools"))
from painted_png import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)


def outlined(fill, border, width, height, radius):
    def paint(x, y):
        cx = min(max(x, radius), width - radius)
        cy = min(max(y, radius), height - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return CLEAR
        if d > radius - 1 or x < 1 or y < 1 or x > width - 1 or y > height - 1:
            return border
        return fill
    return paint


write_png("CancleAtten", 69, 33, outlined((255, 255, 255, 255), (53, 160, 217, 255), 69, 33, 2.5))
write_png("CancleAtten_black", 69, 33, outlined((36, 37, 41, 255), (61, 132, 170, 255), 69, 33, 2.5))


def bell(colour, size):
    """A bell: a dome over a flared rim, and its clapper below, centred."""
    cx = size / 2

    def paint(x, y):
        # dome: a half ellipse from y 8 to y 30, widening towards the rim
        if 8 <= y <= 34:
            t = (y - 8) / 26
            half = 9 + 6 * t if y < 30 else 17
            if abs(x - cx) <= half and not (y < 12 and abs(x - cx) > 4 + (y - 8) * 1.5):
                return colour
        if 5 <= y < 8 and abs(x - cx) <= 2.5:
            return colour
        if ((x - cx) ** 2 + (y - 38) ** 2) ** 0.5 <= 4:
            return colour
        return CLEAR
    return paint


# The notices page's empty state: a grey bell (48 x 48).
write_png("notification_bg", 48, 48, bell((190, 190, 190, 255), 48))
