#!/usr/bin/env python3
"""Draws the pictures of a board's list-type menu into resources/ (our own
artwork), at double scale ("name@2x.png"):

  python3 forum/boards/tools/generate_list_type_pictures.py

- News_PullDown (73 x 41): a row of the menu by day, white with a pale rule at
  its foot; News_PullDown_black: the same row at night.
- Posts_Btn_Up (12 x 7): the white arrow under the list type's name while the
  menu is open (the closed menu's arrow is News_Btn_Down_black).

Only the standard library is used. The output is deterministic.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "resources", "tools"))
from painted_png import write_png  # noqa: E402


CLEAR = (0, 0, 0, 0)


def row(fill, rule):
    def paint(x, y):
        return rule if y >= 40.5 or x < 0.5 else fill
    return paint


def up(x, y):
    return (255, 255, 255, 255) if abs(x - 6) <= y * 6 / 7 else CLEAR


def main():
    write_png("News_PullDown", 73, 41, row((255, 255, 255, 255), (221, 221, 221, 255)))
    write_png("News_PullDown_black", 73, 41, row((49, 50, 55, 255), (36, 37, 41, 255)))
    write_png("Posts_Btn_Up", 12, 7, up)


if __name__ == "__main__":
    main()
