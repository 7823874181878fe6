"""Pictures of the multi-photo picker: the check mark of a chosen tile (also
the form of systems before 7.0), the video mark of a tile's duration strip, the
delete badge of a chosen photo in the bottom bar, and the lock of the
no-permission notice. Run from anywhere; writes into resources/, then repack
them (resources/tools/repack_pictures.c)."""
import math

from painted_png import write_png

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
BLUE = (53, 160, 217, 255)
GREY = (150, 150, 150, 255)
RED = (235, 80, 80, 255)


def near_segment(x, y, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= half


def check(x, y):
    d = math.hypot(x - 12, y - 12)
    if d > 11:
        return CLEAR
    if near_segment(x, y, 6.5, 12.5, 10.5, 16.5, 1.3) or near_segment(x, y, 10.5, 16.5, 17.5, 8, 1.3):
        return WHITE
    return BLUE if d <= 10 else WHITE


def video(x, y):
    body = 0.5 <= x <= 9 and 1 <= y <= 7
    lens = x >= 10 and abs(y - 4) <= (x - 9.5) * 0.7 and x <= 14
    return WHITE if body or lens else CLEAR


def badge(x, y):
    d = math.hypot(x - 9, y - 9)
    if d > 8.5:
        return CLEAR
    if d <= 5 and (abs((x - 9) - (y - 9)) <= 1 or abs((x - 9) + (y - 9)) <= 1):
        return WHITE
    return RED


def lock(x, y):
    shackle = 9 <= y <= 20 and 8.5 <= math.hypot(x - 20, y - 17) <= 10.5 and y <= 17
    sides = (abs(x - 10.5) <= 1 or abs(x - 29.5) <= 1) and 17 <= y <= 21
    body = 8 <= x <= 32 and 21 <= y <= 38
    hole = math.hypot(x - 20, y - 28) <= 2.2 or (abs(x - 20) <= 0.9 and 28 <= y <= 33)
    if body:
        return CLEAR if hole else GREY
    return GREY if shackle or sides else CLEAR


write_png("AssetsPickerChecked", 24, 24, check)
write_png("AssetsPickerChecked~iOS6", 24, 24, check)
write_png("AssetsPickerVideo", 14, 8, video)
write_png("AssetPicker_Delete", 18, 18, badge)
write_png("AssetsPickerLocked", 40, 40, lock)
