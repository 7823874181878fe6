#!/usr/bin/env python3
"""Draws the reply screen's tool-bar pictures into resources/ (our own artwork).

  python3 news/tools/generate_reply_pictures.py

At double scale ("name@2x.png"), 40 x 40 points each:
- Forum_Sent_Btn_Face: the face key, a round smiling face;
- Forum_Sent_Btn_Keyboard: back to the keyboard, a keyboard of key squares;
- Forum_Sent_Btn_Keyboard01: closing the keyboard, the keyboard with a down arrow.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "tools"))
from painted_png import write_png  # noqa: E402

GREY = (140, 140, 140, 255)
CLEAR = (0, 0, 0, 0)
SIZE = 40


def face(x, y):
    d = math.hypot(x - 20, y - 20)
    if 10.5 <= d <= 12:
        return GREY
    for ex in (16, 24):
        if math.hypot(x - ex, y - 17) <= 1.5:
            return GREY
    if 5 <= math.hypot(x - 20, y - 19) <= 6.2 and y > 21:
        return GREY
    return CLEAR


def in_keyboard(x, y, top=12, bottom=28):
    if not (8 <= x <= 32 and top <= y <= bottom):
        return False
    if x <= 9 or x >= 31 or y <= top + 1 or y >= bottom - 1:
        return True
    # Key squares in three rows, the space bar across the last.
    row = int((y - top - 2) // 4.3)
    if row == 2:
        return 14 <= x <= 26 and (y - top - 2) % 4.3 < 2.2
    return (x - 10) % 4 < 2.2 and (y - top - 2) % 4.3 < 2.2


def keyboard(x, y):
    return GREY if in_keyboard(x, y) else CLEAR


def keyboard_down(x, y):
    if in_keyboard(x, y, 8, 24):
        return GREY
    # A small arrow pointing down under the keyboard.
    if 27 <= y <= 32 and abs(x - 20) <= (32 - y):
        return GREY
    return CLEAR


if __name__ == "__main__":
    write_png("Forum_Sent_Btn_Face", SIZE, SIZE, face)
    write_png("Forum_Sent_Btn_Keyboard", SIZE, SIZE, keyboard)
    write_png("Forum_Sent_Btn_Keyboard01", SIZE, SIZE, keyboard_down)
