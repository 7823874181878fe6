#!/usr/bin/env python3
"""Draws the recommend screen's pictures into resources/ (our own artwork), at
double scale ("name@2x.png"):

  python3 account/tools/draw_settings_pictures.py

- yuijian (150 x 150): the download code, a square code of dark modules on white with
  the three finder squares in its corners (a pattern, not a readable code);
- Setting_Friend_Arrow01 / Setting_Friend_Arrow02 (320 x 10): the share band's top
  edge by day and by night, the band's colour rising in a notch that points up at the
  code in the middle, clear elsewhere;
- weibo_rec.jpg (440 x 300 pixels, resources/weibo_rec.jpg): the picture of the Weibo
  recommendation, the brand's blue with a white steering wheel; drawn as a PNG and
  stored as JPEG by png_to_jpeg.c beside this tool, built first:
    cc account/tools/png_to_jpeg.c -Iresources/tools $(pkg-config --cflags --libs cairo libjpeg) -o /tmp/png2jpeg

Then repack the PNGs (resources/tools/repack_pictures.c). Only the standard library
is used (and the converter for the JPEG); the output is deterministic.
"""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "tools"))
from painted_png import ROOT, write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
DARK = (38, 41, 46, 255)
BLUE = (53, 160, 217, 255)
DAY_BAND = (244, 244, 244, 255)
NIGHT_BAND = (49, 50, 55, 255)
DAY_RULE = (209, 209, 209, 255)
NIGHT_RULE = (27, 29, 30, 255)

MODULES = 25
QUIET = 2


def module_on(mx, my):
    def finder(fx, fy):
        dx, dy = mx - fx, my - fy
        if not (0 <= dx < 7 and 0 <= dy < 7):
            return None
        ring = max(abs(dx - 3), abs(dy - 3))
        return ring != 2
    for fx, fy in ((0, 0), (MODULES - 7, 0), (0, MODULES - 7)):
        on = finder(fx, fy)
        if on is not None:
            return on
    if (mx < 8 and my < 8) or (mx >= MODULES - 8 and my < 8) or (mx < 8 and my >= MODULES - 8):
        return False
    if mx == 6 or my == 6:
        return (mx + my) % 2 == 0
    # A fixed scramble of the remaining modules.
    h = (mx * 73856093) ^ (my * 19349663) ^ 0x5bd1e995
    h = (h * 2654435761) & 0xFFFFFFFF
    return (h >> 13) & 1 == 1


def code(x, y):
    side = 150.0
    unit = side / (MODULES + 2 * QUIET)
    mx, my = int(x / unit) - QUIET, int(y / unit) - QUIET
    if not (0 <= mx < MODULES and 0 <= my < MODULES):
        return WHITE
    return DARK if module_on(mx, my) else WHITE


def band_edge(colour, rule):
    def paint(x, y):
        # A notch 20 wide at its base, 10 high, its tip at the middle; its two
        # slanting sides in the band's rule colour.
        half = 10.0 * (y + 0.5) / 10.0
        dx = abs(x + 0.25 - 160)
        if dx <= half - 0.75:
            return colour
        if dx <= half + 0.25:
            return rule
        if y >= 9.5:
            return rule
        return CLEAR
    return paint


def steering_wheel(x, y):
    cx, cy = 220.0, 150.0
    r = math.hypot(x - cx, y - cy)
    if 78 <= r <= 92:
        return WHITE
    if r <= 16:
        return WHITE
    angle = math.atan2(y - cy, x - cx)
    for spoke in (math.pi / 2, math.pi / 2 + 2 * math.pi / 3, math.pi / 2 - 2 * math.pi / 3):
        d = abs(math.sin(angle - spoke)) * r
        if d <= 6 and math.cos(angle - spoke) > 0 and r < 80:
            return WHITE
    return BLUE


def main():
    write_png("yuijian", 150, 150, code)
    write_png("Setting_Friend_Arrow01", 320, 10, band_edge(DAY_BAND, DAY_RULE))
    write_png("Setting_Friend_Arrow02", 320, 10, band_edge(NIGHT_BAND, NIGHT_RULE))
    # The Weibo picture is a file of its own, drawn at one scale and stored as JPEG.
    tmp = os.path.join(ROOT, "weibo_rec@2x.png")
    write_png("weibo_rec", 220, 150, steering_wheel)
    subprocess.run(["/tmp/png2jpeg", tmp, os.path.join(ROOT, "weibo_rec.jpg")], check=True)
    os.remove(tmp)


if __name__ == "__main__":
    main()
