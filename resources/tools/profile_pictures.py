"""Pictures of the profile editor: the arrow at the right edge of a row that
opens something, and the head button's placeholder. Run from anywhere; writes into resources/."""
from painted_png import write_png

CLEAR = (0, 0, 0, 0)
GREY = (170, 170, 170, 255)


def arrow(x, y):
    # A thin chevron pointing right, 8 by 13 points.
    cx = 1.5 + (y if y <= 6.5 else 13 - y) * 0.85
    return GREY if abs(x - cx) <= 1.1 and 0.5 <= y <= 12.5 else CLEAR


write_png("Maintenance_Right", 8, 13, arrow)


def big_head(x, y):
    # The head button's placeholder: a grey bust on a light ground, 150 points square.
    if (x - 75) ** 2 + (y - 58) ** 2 <= 29 ** 2:
        return (190, 196, 204, 255)
    if y > 98 and (x - 75) ** 2 + (y - 150) ** 2 <= 55 ** 2:
        return (190, 196, 204, 255)
    return (232, 235, 239, 255)


write_png("Forum_Mine_Head_Big02", 150, 150, big_head)
