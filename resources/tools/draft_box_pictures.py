"""Pictures of the draft box and the send queue's result banner: the banner's
close mark and go arrow (white, for its blue strip), the empty box's picture,
the tool row's send, edit and delete pictures, and the draft row's "more"
marker (normal and chosen, "_b" for night). Run from anywhere; writes into
resources/, then repack them (resources/tools/repack_pictures.c)."""
import math

from painted_png import write_png

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
BLUE = (53, 160, 217, 255)
GREY = (190, 190, 190, 255)


def near_segment(x, y, ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= half


def close_mark(x, y):
    # A white ring with a cross, 20.5 points across.
    c = 10.25
    d = math.hypot(x - c, y - c)
    ring = 8.2 <= d <= 9.6
    cross = d <= 7 and (abs((x - c) - (y - c)) <= 1.1 or abs((x - c) + (y - c)) <= 1.1) and d <= 4.6
    return WHITE if ring or cross else CLEAR


def go_arrow(x, y):
    return WHITE if near_segment(x, y, 1.5, 1.5, 6.5, 7.5, 1.1) or near_segment(x, y, 6.5, 7.5, 1.5, 13.5, 1.1) \
        else CLEAR


def empty_box(x, y):
    # A grey sheet with a folded corner and lines of text.
    inside = 3 <= x <= 43 and 3 <= y <= 59 and not (x > 31 and y < 15 and (x - 31) > (y - 3))
    if not inside:
        return CLEAR
    edge = x < 4.5 or x > 41.5 or y < 4.5 or y > 57.5 or near_segment(x, y, 31, 3, 43, 15, 0.9)
    line = 9 <= x <= 37 and any(abs(y - ly) <= 0.9 for ly in (22, 30, 38, 46)) and not (y > 45 and x > 27)
    return GREY if edge or line else CLEAR


def send(x, y):
    # A paper plane.
    outline = (near_segment(x, y, 5, 15, 25, 6, 1.1) or near_segment(x, y, 25, 6, 17, 25, 1.1)
               or near_segment(x, y, 5, 15, 13, 18, 1.1) or near_segment(x, y, 13, 18, 25, 6, 1.1)
               or near_segment(x, y, 13, 18, 17, 25, 1.1))
    return BLUE if outline else CLEAR


def edit(x, y):
    shaft = near_segment(x, y, 9, 21, 21, 9, 3) and not near_segment(x, y, 9, 21, 21, 9, 1.6)
    tip = near_segment(x, y, 6, 24, 9, 21, 1.3)
    base = 6 <= x <= 24 and abs(y - 25.5) <= 0.9
    return BLUE if shaft or tip or base else CLEAR


def delete(x, y):
    lid = 7 <= x <= 23 and abs(y - 8) <= 0.9
    handle = 12 <= x <= 18 and abs(y - 5.5) <= 0.8 or (abs(x - 12) <= 0.8 or abs(x - 18) <= 0.8) and 5.5 <= y <= 8
    body = (near_segment(x, y, 9, 10, 10, 25, 0.9) or near_segment(x, y, 21, 10, 20, 25, 0.9)
            or (10 <= x <= 20 and abs(y - 25) <= 0.9))
    ribs = (abs(x - 13) <= 0.7 or abs(x - 17) <= 0.7) and 13 <= y <= 22
    return BLUE if lid or handle or body or ribs else CLEAR


def more(frame, dots):
    def paint(x, y):
        r = 4
        cx = min(max(x, r), 31 - r)
        cy = min(max(y, r), 21 - r)
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return CLEAR
        if any(math.hypot(x - dx, y - 10.5) <= 1.8 for dx in (9.5, 15.5, 21.5)):
            return dots
        if d > r - 1 or x < 1 or y < 1 or x > 30 or y > 20:
            return frame
        return CLEAR
    return paint


write_png("close", 20.5, 20.5, close_mark)
write_png("go", 8, 15, go_arrow)
write_png("Forum_Draft", 46, 62, empty_box)
write_png("Forum_Draft_Btn_Sent", 30, 30, send)
write_png("Forum_Draft_Btn_Edit", 30, 30, edit)
write_png("Forum_Draft_Btn_Del", 30, 30, delete)
write_png("Forum_Draft_Btn_More01", 31, 21, more((200, 200, 200, 255), (153, 153, 153, 255)))
write_png("Forum_Draft_Btn_More01_b", 31, 21, more((27, 29, 30, 255), (110, 119, 130, 255)))
write_png("Forum_Draft_Btn_More02", 31, 21, more(BLUE, BLUE))
write_png("Forum_Draft_Btn_More02_b", 31, 21, more((61, 130, 167, 255), (61, 130, 167, 255)))
