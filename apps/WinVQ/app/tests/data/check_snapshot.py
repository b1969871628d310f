#!/usr/bin/env python3
"""Compares a whole-program snapshot with the start screen.

check_snapshot.py <snapshot.bmp> <first_screen.bmp>

The start-screen skin is stretched to the snapshot's size as the main window
stretches it. Prints the mean difference (0-255) in the band where the
application dialog's buttons sit (the left part of the top bar) and in the
middle of the screen, which the demo leaves as the start screen shows it:
"buttons=<d> middle=<d>". Exits 2 when a file cannot be read.
"""

import sys

from PIL import Image, ImageChops, ImageStat


def mean_difference(a, b, box):
    diff = ImageChops.difference(a.crop(box), b.crop(box))
    return sum(ImageStat.Stat(diff).mean) / 3.0


def main():
    try:
        shot = Image.open(sys.argv[1]).convert("RGB")
        start = Image.open(sys.argv[2]).convert("RGB").resize(shot.size, Image.BILINEAR)
    except (OSError, IndexError) as error:
        print(error)
        return 2
    width, height = shot.size
    buttons = (0, height * 6 // 1000, width * 27 // 100, height * 35 // 1000)
    middle = (width // 3, height // 3, 2 * width // 3, 2 * height // 3)
    print("buttons=%.1f middle=%.1f" % (mean_difference(shot, start, buttons), mean_difference(shot, start, middle)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
