#!/usr/bin/env python3
"""Draws the community hub's pictures into resources/ (our own artwork), at double
scale ("name@2x.png"):

  python3 forum/boards/tools/generate_hub_pictures.py

- Logo_Mid (57 x 21): the grey word mark that stands where a featured thread's
  picture has not arrived.

Only the standard library is used. The output is deterministic.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources", "tools"))
from painted_png import SCALE, write_png  # noqa: E402


CLEAR = (0, 0, 0, 0)
GREY = (200, 200, 200, 255)


def logo(x, y):
    # Four rounded blocks, like letters of a word mark.
    if not 4 <= y < 17:
        return CLEAR
    for left in (4, 17, 30, 43):
        if left <= x < left + 10:
            inner_x = x - left
            corner = (inner_x < 2 or inner_x >= 8) and (y < 6 or y >= 15)
            return CLEAR if corner else GREY
    return CLEAR


def main():
    write_png("Logo_Mid", 57, 21, logo)


if __name__ == "__main__":
    main()
