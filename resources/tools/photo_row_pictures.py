"""Pictures of the composers' photo row: the edit mark and delete button on the
thumbnail's top corners, the move arrows for its dark bottom strip, and the
missing-photo picture (day "01", night "02"). Run from anywhere; writes into
resources/, then repack them (resources/tools/repack_pictures.c)."""
import math

from painted_png import write_png

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
RED = (235, 80, 80, 255)
BLUE = (53, 160, 217, 255)


def near_segment(x, y, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= half


def delete(x, y):
    # A red disc with a white cross, at the top-left corner.
    d = math.hypot(x - 12, y - 12)
    if d > 9:
        return CLEAR
    if d <= 5.5 and (abs((x - 12) - (y - 12)) <= 1.1 or abs((x - 12) + (y - 12)) <= 1.1):
        return WHITE
    return RED


def edit(x, y):
    # A blue disc with a white pen, at the top-right corner.
    d = math.hypot(x - 23, y - 12)
    if d > 9:
        return CLEAR
    if near_segment(x, y, 19, 16, 26, 9, 1.3):
        return WHITE
    return BLUE


def arrow(up):
    def paint(x, y):
        cx, cy = 30, 14
        tip = cy - 6 if up else cy + 6
        base = cy + 4 if up else cy - 4
        return WHITE if (near_segment(x, y, cx, tip, cx, base, 1) or near_segment(x, y, cx - 5, tip + (5 if up else -5), cx, tip, 1)
                         or near_segment(x, y, cx + 5, tip + (5 if up else -5), cx, tip, 1)) else CLEAR
    return paint


def bad(ground, mark):
    def paint(x, y):
        # A picture frame with a broken corner on a flat ground.
        frame = (30 <= x <= 90 and 35 <= y <= 85) and not (33 <= x <= 87 and 38 <= y <= 82)
        hill = 38 <= y <= 82 and 33 <= x <= 87 and y >= 82 - 0.8 * (x - 33) * (x < 60) - 0.8 * (87 - x) * (x >= 60) + 20
        crack = near_segment(x, y, 60, 30, 68, 55, 1.2) or near_segment(x, y, 68, 55, 62, 70, 1.2)
        if crack:
            return ground
        return mark if frame or hill else ground
    return paint


write_png("Forum_Message_Delete", 32, 32, delete)
write_png("Forum_Message_edit", 35, 32, edit)
write_png("Forum_Message_up", 60, 28, arrow(True))
write_png("Forum_Message_down", 60, 28, arrow(False))
write_png("Forum_Picture_Bad01", 120, 120, bad((236, 236, 236, 255), (190, 190, 190, 255)))
write_png("Forum_Picture_Bad02", 120, 120, bad((36, 37, 41, 255), (85, 90, 98, 255)))
