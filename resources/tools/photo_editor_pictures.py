"""The photo editor's background: a tile of light and mid grey squares (the
usual sign of a transparent ground), drawn where no photo covers the view.
Run from anywhere; writes into resources/, then repack it
(resources/tools/repack_pictures.c)."""
from painted_png import write_png

LIGHT = (204, 204, 204, 255)
DARK = (153, 153, 153, 255)


def tile(x, y):
    return LIGHT if (int(x // 8) + int(y // 8)) % 2 == 0 else DARK


write_png("transparencyPattern", 16, 16, tile)
