#!/usr/bin/env python3
"""Draws the shell's bitmap resources: the toolbar strip and the tab close icon.

Both are 8-bit palettised BMP files whose palette index 0 is the background colour
RGB(192,192,192): the program swaps that one palette entry for the button-face colour
when it loads them, so the images blend with any colour scheme.

Usage: gen_bitmaps.py [output folder]   (default: ui/res beside this script's folder)
Standard library only; the output is the same on every run.
"""

import os
import struct
import sys

# Palette: index 0 must stay the background; no other entry may equal it.
PALETTE = [
    (192, 192, 192),  # 0 background (replaced by the button face)
    (0, 0, 0),        # 1 black
    (255, 255, 255),  # 2 white
    (96, 96, 96),     # 3 dark grey
    (200, 32, 32),    # 4 red
    (32, 160, 48),    # 5 green
    (40, 80, 210),    # 6 blue
    (250, 210, 40),   # 7 yellow
    (0, 0, 128),      # 8 navy (labels)
    (235, 130, 20),   # 9 orange
    (20, 100, 30),    # 10 dark green
    (130, 80, 30),    # 11 brown
    (150, 200, 250),  # 12 light blue
    (140, 150, 160),  # 13 steel grey
]
BG, BLACK, WHITE, DGREY, RED, GREEN, BLUE, YELLOW, NAVY, ORANGE, DGREEN, BROWN, LBLUE, STEEL = range(14)

IMAGE_W, IMAGE_H = 75, 23
ICON_X, ICON_Y = 4, 3
LABEL_X, LABEL_Y = 23, 8

# 5 x 7 capital letters and digits for the labels ('#' = ink).
FONT = {
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'C': [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    'D': ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'F': ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    'G': [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'I': [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'M': ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    'N': ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'P': ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'S': [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'U': ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'W': ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    'Y': ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    '3': ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[BG] * width for _ in range(height)]
        self.ox = self.oy = 0  # origin of the image being drawn
        self.clip = (width, height)  # drawing is kept inside origin .. origin + clip

    def put(self, x, y, colour):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.clip[0] and 0 <= y < self.clip[1]:
            self.pixels[y + self.oy][x + self.ox] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.put(x, y0, colour)
            self.put(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.put(x0, y, colour)
            self.put(x1, y, colour)

    def line(self, x0, y0, x1, y1, colour, thick=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            for dx in range(thick):
                for dy in range(thick):
                    self.put(x + dx, y + dy, colour)

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def ring(self, cx, cy, r_out, r_in, colour, keep=lambda dx, dy: True):
        for y in range(int(cy - r_out) - 1, int(cy + r_out) + 2):
            for x in range(int(cx - r_out) - 1, int(cx + r_out) + 2):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r_in * r_in < d <= r_out * r_out and keep(x - cx, y - cy):
                    self.put(x, y, colour)

    def polygon(self, points, colour):
        # Even-odd fill at pixel centres.
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for left, right in zip(xs[0::2], xs[1::2]):
                for x in range(int(round(left)), int(round(right))):
                    self.put(x, y, colour)

    def outline(self, points, colour):
        for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
            self.line(xa, ya, xb, yb, colour)

    def text(self, x, y, word, colour):
        for ch in word:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == '#':
                        self.put(x + col, y + row, colour)
            x += 6


# Toolbar icons, 16 x 16, drawn at the canvas origin.

def icon_cast(c):  # automatic broadcast connection: a mast sending waves
    c.line(8, 6, 4, 15, DGREY)
    c.line(8, 6, 12, 15, DGREY)
    c.line(6, 11, 10, 11, DGREY)
    c.disc(8, 5, 1.6, RED)
    sides = lambda dx, dy: abs(dx) > abs(dy) * 1.2
    c.ring(8, 5, 4.5, 3.4, BLUE, sides)
    c.ring(8, 5, 7.5, 6.4, BLUE, sides)


def icon_notes(c):  # generic music note
    c.disc(4, 12.5, 2.3, NAVY)
    c.disc(11, 11.5, 2.3, NAVY)
    c.line(6, 3, 6, 12, NAVY, 1)
    c.line(13, 2, 13, 11, NAVY, 1)
    c.line(6, 2, 13, 1, NAVY, 2)


def icon_tag(c):  # tag editor: a luggage tag
    shape = [(1, 8), (6, 2), (15, 2), (15, 14), (6, 14)]
    c.polygon(shape, YELLOW)
    c.outline(shape, BROWN)
    c.disc(6, 8, 1.5, BG)
    c.line(9, 6, 13, 6, BROWN)
    c.line(9, 10, 13, 10, BROWN)


def icon_player(c):  # start the player: a play button
    c.disc(8, 8, 7.5, DGREEN)
    c.polygon([(5, 3), (5, 13), (13, 8)], WHITE)


def icon_refresh(c):  # refresh the catalogue: a circular arrow
    c.ring(8, 8, 7, 4.6, BLUE, lambda dx, dy: not (dx > 0 and dy < 0 and dx > -dy * 0.3))
    c.polygon([(9, 0), (9, 8), (16, 4)], BLUE)


def icon_download(c):  # download status: an arrow into a tray
    c.rect(6, 0, 9, 7, GREEN)
    c.polygon([(1, 7), (15, 7), (8, 14)], GREEN)
    c.outline([(1, 7), (6, 7), (6, 0), (9, 0), (9, 7), (14, 7), (8, 13)], DGREEN)
    c.rect(1, 14, 14, 15, DGREY)


def icon_login(c):  # log into a server: a key
    c.ring(4.5, 8, 4, 1.8, ORANGE)
    c.rect(8, 7, 15, 9, ORANGE)
    c.rect(11, 10, 12, 12, ORANGE)
    c.rect(14, 10, 15, 13, ORANGE)


def icon_users(c):  # remote users: two people
    c.disc(11, 3.5, 2.5, STEEL)
    c.disc(11, 13.5, 4.5, STEEL)
    c.disc(6, 6, 2.8, BG)
    c.disc(6, 6, 2.3, BLUE)
    c.disc(6, 17, 6, BG)
    c.disc(6, 17, 5.3, BLUE)


def icon_options(c):  # options: a gear
    for dx, dy in [(0, -1), (1, 0), (0, 1), (-1, 0)]:
        c.rect(7 + 6 * dx, 7 + 6 * dy, 8 + 6 * dx, 8 + 6 * dy, DGREY)
        c.rect(7 + 5 * dx, 7 + 5 * dy, 8 + 5 * dx, 8 + 5 * dy, DGREY)
    for dx, dy in [(1, 1), (1, -1), (-1, 1), (-1, -1)]:
        c.rect(7 + 4 * dx, 7 + 4 * dy, 8 + 4 * dx, 8 + 4 * dy, DGREY)
    c.disc(7.5, 7.5, 5, DGREY)
    c.disc(7.5, 7.5, 2, BG)


def icon_cut(c):  # MP3 cutting tool: scissors
    c.line(4, 1, 10, 10, STEEL, 2)
    c.line(11, 1, 5, 10, STEEL, 2)
    c.ring(4, 12.5, 3, 1.4, RED)
    c.ring(11.5, 12.5, 3, 1.4, RED)


def icon_copy(c):  # automatic copying: two sheets
    for x0, y0 in [(1, 1), (6, 5)]:
        c.rect(x0, y0, x0 + 8, y0 + 10, WHITE)
        c.frame(x0, y0, x0 + 8, y0 + 10, BLACK)
        for row in range(3):
            c.line(x0 + 2, y0 + 3 + row * 2, x0 + 6, y0 + 3 + row * 2, LBLUE)


# Image index -> (icon, label). The order is the strip order the toolbar refers to.
TOOLBAR = [
    (icon_cast, "CAST"),
    (icon_notes, "MP3"),
    (icon_tag, "TAG"),
    (icon_player, "WINAMP"),
    (icon_refresh, "REFRESH"),
    (icon_download, "DOWNLOAD"),
    (icon_login, "LOGIN"),
    (icon_users, "USERS"),
    (icon_options, "OPTIONS"),
    (icon_cut, "CUT"),
    (icon_copy, "COPY"),
]


def toolbar_strip():
    c = Canvas(IMAGE_W * len(TOOLBAR), IMAGE_H)
    for index, (draw, label) in enumerate(TOOLBAR):
        assert LABEL_X + 6 * len(label) - 1 <= IMAGE_W - 2, label
        c.ox, c.oy, c.clip = index * IMAGE_W + ICON_X, ICON_Y, (16, 16)
        draw(c)
        c.ox, c.oy, c.clip = index * IMAGE_W, 0, (IMAGE_W, IMAGE_H)
        c.text(LABEL_X, LABEL_Y, label, NAVY)
    return c


def tab_close_icon():
    c = Canvas(8, 8)
    c.line(1, 1, 6, 6, DGREY)
    c.line(2, 1, 6, 5, DGREY)
    c.line(6, 1, 1, 6, DGREY)
    c.line(5, 1, 1, 5, DGREY)
    return c


def bmp_bytes(canvas):
    palette = PALETTE + [(0, 0, 0)] * (256 - len(PALETTE))
    assert palette.count(PALETTE[BG]) == 1
    stride = (canvas.width + 3) & ~3
    rows = b"".join(bytes(row) + b"\0" * (stride - canvas.width) for row in reversed(canvas.pixels))
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 0, len(rows),
                       2835, 2835, 256, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return head + info + colours + rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "ui", "res")
    for name, canvas in [("toolbar.bmp", toolbar_strip()), ("tab_close.bmp", tab_close_icon())]:
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp_bytes(canvas))


if __name__ == "__main__":
    main()
