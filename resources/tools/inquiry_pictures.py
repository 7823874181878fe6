"""Pictures of the one-tap inquiry button on the inquiry success page: a
rounded frame around "一键问价", blue while it can be tapped again
(Success_Btn01) and grey once the inquiry went out (Success_Btn03). Run from
anywhere; writes into resources/."""
from painted_png import write_png

CLEAR = (0, 0, 0, 0)
SIZE = 52
RADIUS = 6


def frame(colour):
    def paint(x, y):
        cx = min(max(x, RADIUS), SIZE - RADIUS)
        cy = min(max(y, RADIUS), SIZE - RADIUS)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > RADIUS:
            return CLEAR
        if d > RADIUS - 1 or x < 1 or y < 1 or x > SIZE - 1 or y > SIZE - 1:
            return colour
        return CLEAR
    return paint


write_png("Success_Btn01", SIZE, SIZE, frame((53, 160, 217, 255)))
write_png("Success_Btn03", SIZE, SIZE, frame((148, 148, 148, 255)))
