#!/usr/bin/env python3
"""Draws the pictures of the message screens into resources/ (our own artwork).

  python3 messages/tools/message_pictures.py

At double scale ("name@2x.png"):
- CancleAtten, CancleAtten_black (69 x 33): the fans row's "取消关注" button,
  an outlined rounded box in the row's blue, by day and by night.
- notification_bg (48 x 48): the empty notices page's grey bell.
- messageIcon1, messageIcon2 (50 x 50): the inbox's fixed rows, a white bell on
  blue (system notices) and a white speech bubble on green (replies).
- Setting_Arrow (8 x 15): the grey chevron at the end of a fixed row.
- Forum_Message_Head_Big02 (50 x 50): a conversation's head picture until the
  member's own arrives, a grey bust.
- receivedbg, sendbg (36 x 30): the conversation's bubbles, white with its tail
  on the left for a received message, light blue with its tail on the right for
  a sent one; they stretch between their caps (12, 18, 12, 13 and 12, 13, 12, 18).
- Forum_Message_Btn_Fresh_night (40 x 40): the conversation's refresh button, a
  white turning arrow (one picture for both themes).
- huifuwode_jiantou_baitian (8 x 14): the arrow of a reply row's bottom button.
- replyHolder, replyHolder_d (117 x 74): a reply's picture placeholder, a grey
  landscape on a light (day) or dark (night) ground.
- replyRef, replyRef_dark (60 x 30): a reply row's quote box, a rounded box with
  a notch at its top left, stretched between caps 10, 35, 10, 10.
- reply_bg (45 x 43): the empty replies page's grey speech bubble.
- Forum_Message_Failure (16 x 16): a red disc with a white "!" beside a message
  that could not be sent.
- Forum_Point (6 x 6): the unread dot behind a name in the older inbox's row,
  a red disc.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "tools"))
from painted_png import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)


def outlined(fill, border, width, height, radius):
    def paint(x, y):
        cx = min(max(x, radius), width - radius)
        cy = min(max(y, radius), height - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return CLEAR
        if d > radius - 1 or x < 1 or y < 1 or x > width - 1 or y > height - 1:
            return border
        return fill
    return paint


write_png("CancleAtten", 69, 33, outlined((255, 255, 255, 255), (53, 160, 217, 255), 69, 33, 2.5))
write_png("CancleAtten_black", 69, 33, outlined((36, 37, 41, 255), (61, 132, 170, 255), 69, 33, 2.5))


def bell(colour, size):
    """A bell: a dome over a flared rim, and its clapper below, centred."""
    cx = size / 2

    def paint(x, y):
        # dome: a half ellipse from y 8 to y 30, widening towards the rim
        if 8 <= y <= 34:
            t = (y - 8) / 26
            half = 9 + 6 * t if y < 30 else 17
            if abs(x - cx) <= half and not (y < 12 and abs(x - cx) > 4 + (y - 8) * 1.5):
                return colour
        if 5 <= y < 8 and abs(x - cx) <= 2.5:
            return colour
        if ((x - cx) ** 2 + (y - 38) ** 2) ** 0.5 <= 4:
            return colour
        return CLEAR
    return paint


# The notices page's empty state: a grey bell (48 x 48).
write_png("notification_bg", 48, 48, bell((190, 190, 190, 255), 48))


def on_square(ground, mark):
    """A mark painted in white over a rounded square of the ground colour."""
    square = outlined(ground, ground, 50, 50, 6)

    def paint(x, y):
        base = square(x, y)
        if base == CLEAR:
            return CLEAR
        return (255, 255, 255, 255) if mark(x, y) else base
    return paint


def bell_mark(x, y):
    return bell((255, 255, 255, 255), 50)(x, y + 1) != CLEAR


def bubble_mark(x, y):
    inside = ((x - 25) / 15) ** 2 + ((y - 23) / 11) ** 2 <= 1
    tail = 14 <= x <= 22 and 30 <= y <= 39 and (x - 14) >= (y - 30) * 0.9
    return inside or tail


def chevron(x, y):
    # Two strokes meeting at the right middle.
    d = abs(x - (7 - abs(y - 7.5) * 0.8))
    return (180, 180, 180, 255) if d <= 1.0 and 0.5 <= y <= 14.5 else CLEAR


def bust(x, y):
    if (x - 25) ** 2 + (y - 19) ** 2 <= 9.5 ** 2:
        return (190, 196, 204, 255)
    if y > 32 and (x - 25) ** 2 + (y - 50) ** 2 <= 18 ** 2:
        return (190, 196, 204, 255)
    return (232, 235, 239, 255)


write_png("messageIcon1", 50, 50, on_square((53, 160, 217, 255), bell_mark))
write_png("messageIcon2", 50, 50, on_square((76, 175, 80, 255), bubble_mark))
write_png("Setting_Arrow", 8, 15, chevron)
write_png("Forum_Message_Head_Big02", 50, 50, bust)


def bubble(fill, border, tail_left):
    width, height = 36, 30

    def paint(x, y):
        bx = 6 if tail_left else 0
        body = outlined(fill, border, 30, height, 6)(x - bx, y) if bx <= x < bx + 30 else CLEAR
        if body != CLEAR:
            return body
        # The tail: a small triangle level with the first line of text.
        tx = x if tail_left else width - x
        if 0 <= tx <= 6 and 10 <= y <= 18 and abs(y - 14) <= (tx * 4 / 6):
            return fill
        return CLEAR
    return paint


def failure(x, y):
    d = ((x - 8) ** 2 + (y - 8) ** 2) ** 0.5
    if d > 8:
        return CLEAR
    if abs(x - 8) <= 1 and (3 <= y <= 9.5 or 11 <= y <= 13):
        return (255, 255, 255, 255)
    return (230, 60, 50, 255)


write_png("receivedbg", 36, 30, bubble((255, 255, 255, 255), (214, 214, 214, 255), True))
write_png("sendbg", 36, 30, bubble((198, 230, 250, 255), (160, 205, 235, 255), False))
write_png("Forum_Message_Failure", 16, 16, failure)


def fresh(x, y):
    import math
    dx, dy = x - 20, y - 20
    d = (dx * dx + dy * dy) ** 0.5
    angle = math.degrees(math.atan2(dy, dx)) % 360
    if 7.5 <= d <= 10 and not (300 <= angle <= 350):
        return (255, 255, 255, 255)
    # The arrowhead at the ring's open end, pointing along the turn.
    if 27 <= x <= 33 and 10 <= y <= 16 and (x - 27) + (y - 10) >= 3 and (x - 27) - (y - 10) <= 3:
        return (255, 255, 255, 255)
    return CLEAR


write_png("Forum_Message_Btn_Fresh_night", 40, 40, fresh)


def reply_arrow(x, y):
    d = abs(x - (6 - abs(y - 7) * 0.75))
    return (170, 170, 170, 255) if d <= 0.9 and 0.5 <= y <= 13.5 else CLEAR


def holder(ground, hill):
    def paint(x, y):
        if (x - 84) ** 2 + (y - 22) ** 2 <= 36:
            return hill
        if y > 50 - 18 * max(0, 1 - abs(x - 40) / 30) or y > 56 - 14 * max(0, 1 - abs(x - 85) / 26):
            return hill
        return ground
    return paint


def quote_box(fill):
    body = outlined(fill, fill, 60, 26, 3)

    def paint(x, y):
        if y >= 4:
            return body(x, y - 4)
        # The notch pointing up towards the reply, over the left cap.
        return fill if abs(x - 20) <= (y * 1.2) else CLEAR
    return paint


write_png("huifuwode_jiantou_baitian", 8, 14, reply_arrow)
write_png("replyHolder", 117, 74, holder((236, 236, 236, 255), (200, 204, 210, 255)))
write_png("replyHolder_d", 117, 74, holder((55, 57, 62, 255), (90, 96, 104, 255)))
write_png("replyRef", 60, 30, quote_box((243, 243, 243, 255)))
write_png("replyRef_dark", 60, 30, quote_box((40, 41, 46, 255)))


def empty_bubble(x, y):
    inside = ((x - 22.5) / 20) ** 2 + ((y - 18) / 15) ** 2 <= 1
    tail = 10 <= x <= 20 and 28 <= y <= 42 and (x - 10) >= (y - 28) * 0.7
    return (190, 190, 190, 255) if inside or tail else CLEAR


write_png("reply_bg", 45, 43, empty_bubble)


def point(x, y):
    return (230, 50, 40, 255) if ((x - 3) ** 2 + (y - 3) ** 2) ** 0.5 <= 3 else CLEAR


write_png("Forum_Point", 6, 6, point)
