"""The chat bubble's three stretchable pieces of the older conversation screen,
the other member's ("01", white by day) and the member's own ("02", blue), by
day and by night ("_night"): the left end, a middle strip and the right end,
41 points high; the end next to the head picture carries the little tail near
the top. Run from anywhere; writes into resources/, then repack them
(resources/tools/repack_pictures.c)."""
from painted_png import write_png

H = 41
CLEAR = (0, 0, 0, 0)
FILLS = {
    ("01", ""): (255, 255, 255, 255),
    ("01", "_night"): (49, 50, 55, 255),
    ("02", ""): (53, 160, 217, 255),
    ("02", "_night"): (41, 81, 103, 255),
}


def end(width, tail_left, fill):
    # A half-rounded end with a tail on the side that faces the head picture.
    r = 8.0

    def paint(x, y):
        # The body: from the tail's room to the open side, rounded at the outer corners.
        body_left = 5.0 if tail_left else 0.0
        body_right = width if tail_left else width - 5.0
        inside = body_left <= x < body_right and 0 <= y < H
        if inside:
            outer = body_left + r if tail_left else body_right - r
            for cy in (r, H - r):
                if (tail_left and x < outer or not tail_left and x > outer) and (y < r and cy == r or y > H - r and cy == H - r):
                    if (x - outer) ** 2 + (y - cy) ** 2 > r * r:
                        inside = False
        # The tail: a small triangle pointing outwards at 12..22 points down.
        if not inside and 12 <= y <= 22:
            depth = 5.0 * (1 - abs(y - 17) / 5.0)
            if tail_left and body_left - depth <= x < body_left:
                inside = True
            if not tail_left and body_right <= x < body_right + depth:
                inside = True
        return fill if inside else CLEAR
    return paint


for side in ("01", "02"):
    for night in ("", "_night"):
        fill = FILLS[(side, night)]
        theirs = side == "01"
        left_w, right_w = (16, 11) if theirs else (11, 16)
        write_png("Forum_Message_Dialogue%s_Left%s" % (side, night), left_w, H,
                  end(left_w, True, fill) if theirs else (lambda x, y, f=fill, w=left_w: f if x >= 0 and not (x < 8 and ((x - 8) ** 2 + (y - 8) ** 2 > 64 and y < 8 or (x - 8) ** 2 + (y - H + 8) ** 2 > 64 and y > H - 8)) else CLEAR))
        write_png("Forum_Message_Dialogue%s_Mid%s" % (side, night), 6, H, lambda x, y, f=fill: f)
        write_png("Forum_Message_Dialogue%s_Right%s" % (side, night), right_w, H,
                  end(right_w, False, fill) if not theirs else (lambda x, y, f=fill, w=right_w: f if not (x > w - 8 and ((x - w + 8) ** 2 + (y - 8) ** 2 > 64 and y < 8 or (x - w + 8) ** 2 + (y - H + 8) ** 2 > 64 and y > H - 8)) else CLEAR))
