#!/usr/bin/env python3
"""Draws the result rows' media icons: seven 16 x 16 images in one strip, in the order of the
row icon index (mp3, notation, video, RealMedia, text, archive, other file).

Palette index 0 (RGB 192,192,192) is the background; the program loads the strip with that colour
as its mask, so the icons sit on any list background.

Usage: gen_media_icons.py [output folder]   (default: catalog/res beside this script's folder)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_bitmaps import (Canvas, bmp_bytes, BLACK, WHITE, DGREY, RED, GREEN, BLUE, YELLOW, NAVY,  # noqa: E402
                         ORANGE, BROWN, LBLUE, STEEL)

SIZE = 16


def sheet(c, fill):  # a page with a folded corner
    c.polygon([(2, 0), (10, 0), (14, 4), (14, 16), (2, 16)], fill)
    c.outline([(2, 0), (10, 0), (14, 4), (14, 15), (2, 15)], DGREY)
    c.line(10, 0, 10, 4, DGREY)
    c.line(10, 4, 14, 4, DGREY)


def icon_mp3(c):  # a beamed pair of notes
    c.disc(4, 12, 2.4, BLUE)
    c.disc(11, 10, 2.4, BLUE)
    c.line(6, 2, 6, 12, NAVY)
    c.line(13, 1, 13, 10, NAVY)
    c.line(6, 2, 13, 1, NAVY, 2)


def icon_notation(c):  # a stave with a note
    for y in (3, 6, 9, 12):
        c.line(0, y, 15, y, DGREY)
    c.disc(6, 11, 2, BLACK)
    c.line(8, 2, 8, 11, BLACK)


def icon_video(c):  # a film frame
    c.rect(1, 2, 14, 13, BLACK)
    for x in (2, 5, 8, 11):
        c.rect(x, 3, x + 1, 4, WHITE)
        c.rect(x, 11, x + 1, 12, WHITE)
    c.rect(3, 6, 12, 9, LBLUE)


def icon_real(c):  # a round badge with a stream wave
    c.disc(7.5, 7.5, 7, RED)
    c.line(3, 8, 5, 5, WHITE)
    c.line(5, 5, 8, 10, WHITE)
    c.line(8, 10, 10, 5, WHITE)
    c.line(10, 5, 12, 8, WHITE)


def icon_text(c):  # a written page
    sheet(c, WHITE)
    for y in (6, 8, 10, 12):
        c.line(4, y, 11, y, STEEL)


def icon_archive(c):  # a strapped box
    c.rect(1, 4, 14, 14, BROWN)
    c.frame(1, 4, 14, 14, BLACK)
    c.rect(6, 4, 9, 14, YELLOW)
    c.rect(1, 2, 14, 4, ORANGE)
    c.frame(1, 2, 14, 4, BLACK)


def icon_other(c):  # a blank page
    sheet(c, WHITE)
    c.rect(5, 8, 10, 10, GREEN)


ICONS = [icon_mp3, icon_notation, icon_video, icon_real, icon_text, icon_archive, icon_other]


def strip():
    c = Canvas(SIZE * len(ICONS), SIZE)
    for index, draw in enumerate(ICONS):
        c.ox, c.oy, c.clip = index * SIZE, 0, (SIZE, SIZE)
        draw(c)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "catalog", "res")
    with open(os.path.join(out, "media_icons.bmp"), "wb") as f:
        f.write(bmp_bytes(strip()))


if __name__ == "__main__":
    main()
