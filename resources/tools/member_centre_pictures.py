"""Pictures of the personal centre's header: the sex marks, the default head
picture, the level mark's background. The message and follow buttons carry words and are
drawn by member_centre_buttons.c. Run from anywhere; writes into resources/."""
from painted_png import write_png

CLEAR = (0, 0, 0, 0)


def disc(colour, size):
    r = size / 2

    def paint(x, y):
        return colour if (x - r + 0.25) ** 2 + (y - r + 0.25) ** 2 <= r * r else CLEAR
    return paint


def rounded(fill, width, height, radius, border=None):
    def paint(x, y):
        cx = min(max(x, radius), width - radius)
        cy = min(max(y, radius), height - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return CLEAR
        if border and (d > radius - 1 or x < 1 or y < 1 or x > width - 1 or y > height - 1):
            return border
        return fill
    return paint


def head(x, y):
    # A grey bust on a light ground.
    if (x - 46) ** 2 + (y - 36) ** 2 <= 18 ** 2:
        return (190, 196, 204, 255)
    if y > 60 and (x - 46) ** 2 + (y - 92) ** 2 <= 34 ** 2:
        return (190, 196, 204, 255)
    return (232, 235, 239, 255)


write_png("male", 14, 14, disc((53, 160, 217, 255), 14))
write_png("female", 14, 14, disc((245, 156, 160, 255), 14))
write_png("Forum_Mine_Head_Small02", 92, 92, head)
write_png("Forum_Message_Head_Small02", 92, 92, head)
write_png("VIP_BG", 14, 14, rounded((255, 160, 0, 255), 14, 14, 3))
