#!/usr/bin/env python3
"""Writes the program's skin bitmaps (24-bit, bottom-up BMP files).

Run by hand; its output is kept beside it and copied by the build into
<program folder>/skins/. The pictures are plain: bevelled panels, title
bars, a knob with its indicator, arrows and tab buttons. Gizmos resample
each skin to the size they need, so the sizes here only set the detail.
"""

import math
import os
import struct
import sys


def write_bmp(path, width, height, pixel):
    """pixel(x, y) gives (r, g, b) with y counted from the top."""
    row_bytes = (width * 3 + 3) & ~3
    image = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        image += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


def clamp(v):
    return max(0, min(255, int(v)))


def panel(base, bevel=2, bottom=None):
    """A grey panel with a light top-left and a dark bottom-right edge.

    bottom (rows, default bevel) lets a tall picture keep a thin light top
    edge where a box that stretches it is tall, and its dark bottom edge
    where a box that shrinks it is low."""
    bottom = bevel if bottom is None else bottom

    def make(width, height):
        def pixel(x, y):
            if x < bevel or y < bevel:
                return tuple(clamp(c + 60) for c in base)
            if x >= width - bevel or y >= height - bottom:
                return tuple(clamp(c - 60) for c in base)
            shade = (y * 24) // max(1, height)
            return tuple(clamp(c - shade) for c in base)
        return pixel
    return make


def title_bar(left, right):
    """A horizontal gradient between two colours."""
    def make(width, height):
        def pixel(x, y):
            t = x / max(1, width - 1)
            return tuple(clamp(a + (b - a) * t) for a, b in zip(left, right))
        return pixel
    return make


def disc(colour, background, ring=None):
    def make(width, height):
        cx, cy = (width - 1) / 2, (height - 1) / 2
        radius = min(width, height) / 2 - 1

        def pixel(x, y):
            d = math.hypot(x - cx, y - cy)
            if d > radius:
                return background
            if ring is not None and d > radius - 3:
                return ring
            light = clamp(40 * (1 - (x - cx + y - cy) / (2 * radius)))
            return tuple(clamp(c + light - 20) for c in colour)
        return pixel
    return make


def indicator(width, height):
    # A short white bar on black (black is see-through when keyed).
    def pixel(x, y):
        if abs(x - width // 2) <= 1 and y < height // 3:
            return (255, 255, 255)
        return (0, 0, 0)
    return pixel


def arrow(width, height):
    # A yellow arrow pointing up on black.
    def pixel(x, y):
        half = (y * width) // (2 * height)
        if abs(x - width // 2) <= half:
            return (255, 220, 0)
        return (0, 0, 0)
    return pixel


def first_screen(width, height):
    def pixel(x, y):
        return (clamp(20 + 40 * x // width), clamp(40 + 60 * y // height), clamp(110 + 80 * y // height))
    return pixel


GREY = (192, 192, 192)
SKINS = [
    ("control_box", 128, 96, panel(GREY)),
    ("control_box_title", 128, 20, title_bar((0, 64, 160), (96, 160, 224))),
    ("small_control_box", 64, 48, panel(GREY)),
    ("display_title_bar_focus", 128, 20, title_bar((0, 64, 160), (96, 160, 224))),
    ("display_title_bar_blur", 128, 20, title_bar((112, 112, 112), (176, 176, 176))),
    ("knob", 64, 64, disc((150, 150, 160), (0, 0, 0), ring=(80, 80, 90))),
    ("knob_back", 64, 64, panel((160, 160, 168), bevel=3)),
    ("knob_indicator", 64, 64, indicator),
    ("dial_skin_background", 128, 64, panel((176, 176, 184))),
    # Tall: a box of many lines (the self-checks) stretches its light top
    # edge only a few pixels, clear of the first line; the bottom edge covers
    # the same share of the height as one row of 24 did.
    ("value_display_background", 96, 96, panel((224, 232, 208), bevel=1, bottom=4)),
    ("background", 160, 120, panel((160, 168, 176), bevel=0)),
    ("first_screen", 320, 240, first_screen),
    ("cscan_position_arrow", 16, 16, arrow),
    ("tab_on", 64, 24, panel((208, 208, 208))),
    ("tab_off", 64, 24, panel((150, 150, 150))),
]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, width, height, make in SKINS:
        write_bmp(os.path.join(folder, name + ".bmp"), width, height, make(width, height))


if __name__ == "__main__":
    main()
