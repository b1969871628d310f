#!/usr/bin/python3
"""Makes the program's bitmap fonts: general08.ucfgf to general20.ucfgf from
DejaVu Sans and generalb08.ucfgf to generalb20.ucfgf from DejaVu Sans Bold,
rendered in black and white (no anti-aliasing) through FreeType.

Each file holds two code ranges, 32 to 126 and 160 to 255 (printable
Latin-1). The size is the font's pixel size; the cell (line) height is the
font's ascent plus descent at that size. A glyph's width is its advance;
its bitmap holds the rows from its topmost ink down to the bottom of the
cell, since the program draws each glyph at the bottom of its cell.

Needs the Debian packages python3-pil and fonts-dejavu-core. The output is
committed beside this script; run it again only to change the fonts:

    /usr/bin/python3 make_fonts.py [output folder]
"""

import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

SOURCES = {
    "general": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "generalb": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
}
SIZES = range(8, 21)
RANGES = [(32, 126), (160, 255)]


def render(font, height, ascent, code):
    """The glyph's width, its drawn height and its rows of 0/1 pixels."""
    ch = chr(code)
    width = max(0, int(round(font.getlength(ch))))
    if width == 0:
        return 0, 0, []
    image = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(image)
    draw.fontmode = "1"
    draw.text((0, ascent), ch, fill=255, font=font, anchor="ls")
    pixels = image.load()
    rows = [[1 if pixels[x, y] >= 128 else 0 for x in range(width)] for y in range(height)]
    top = next((y for y, row in enumerate(rows) if any(row)), height)
    return width, height - top, rows[top:]


def make(name, path, size):
    font = ImageFont.truetype(path, size)
    ascent, descent = font.getmetrics()
    height = ascent + descent
    codes = [c for first, last in RANGES for c in range(first, last + 1)]
    glyphs = [render(font, height, ascent, c) for c in codes]
    stride = max(1, max((w + 7) // 8 for w, _, _ in glyphs))
    out = bytearray([stride, height])
    out += struct.pack("<H", len(RANGES))
    out += b"".join(struct.pack("<H", first) for first, _ in RANGES)
    out += b"".join(struct.pack("<H", last - first + 1) for first, last in RANGES)
    out += b"".join(struct.pack("<H", c) for c in codes)
    out += bytes(w for w, _, _ in glyphs)
    out += bytes(h for _, h, _ in glyphs)
    for width, drawn, rows in glyphs:
        for y in range(height):
            line = bytearray(stride)
            if y < drawn:
                for x, bit in enumerate(rows[y]):
                    if bit:
                        line[x // 8] |= 0x80 >> (x % 8)
            out += line
    return bytes(out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, path in SOURCES.items():
        for size in SIZES:
            target = os.path.join(folder, "%s%02d.ucfgf" % (name, size))
            with open(target, "wb") as f:
                f.write(make(name, path, size))


if __name__ == "__main__":
    main()
