"""Pictures of the composers' toolbar that the other toolbar pictures lack: the
camera and the album (a framed landscape), grey outlines 40 points square like
the emoji and keyboard buttons. Run from anywhere; writes into resources/, then
repack them (resources/tools/repack_pictures.c)."""
import math

from painted_png import write_png

CLEAR = (0, 0, 0, 0)
GREY = (140, 140, 140, 255)
LINE = 0.8  # half the stroke, in points


def rounded_box_edge(x, y, left, top, right, bottom, radius):
    """Whether the point lies on the outline of a rounded rectangle."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    corner = abs(x - cx) > 0 and abs(y - cy) > 0
    if corner:
        return abs(math.hypot(x - cx, y - cy) - radius) <= LINE
    inside = left - LINE <= x <= right + LINE and top - LINE <= y <= bottom + LINE
    near = min(abs(x - left), abs(x - right)) <= LINE or min(abs(y - top), abs(y - bottom)) <= LINE
    return inside and near


def camera(x, y):
    body = rounded_box_edge(x, y, 9, 14, 31, 29, 2.5)
    top = 15.5 <= x <= 24.5 and abs(y - 11) <= LINE or (abs(x - 15.5) <= LINE or abs(x - 24.5) <= LINE) and 11 <= y <= 14
    lens = abs(math.hypot(x - 20, y - 21.5) - 4.5) <= LINE
    flash = math.hypot(x - 27.5, y - 17.5) <= 1
    return GREY if body or top or lens or flash else CLEAR


def album(x, y):
    frame = rounded_box_edge(x, y, 9, 11, 31, 29, 2)
    sun = math.hypot(x - 25.5, y - 16.5) <= 2
    hill = 9 <= x <= 31 and y <= 29 and abs(y - (27 - max(0.0, 8 - abs(x - 16) * 1.1))) <= LINE and y >= 18
    return GREY if frame or sun or hill else CLEAR


write_png("Forum_Sent_Btn_Camera", 40, 40, camera)
write_png("Forum_Sent_Btn_Pic", 40, 40, album)
