"""Checks the extension functions' bitmap files against Pillow: a saved
rectangle opens as a 32 x 16 picture with the surface's pixels, and a 24-bit
file written by Pillow loads as an opaque texture of the asked size (each
pixel repeated 2 x 2 when the size doubles); a missing file fails. Exits 77
(skipped) when Pillow is not installed."""
import os
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:
    print("Pillow is not installed (Debian package python3-pil): skipped")
    sys.exit(77)

probe = sys.argv[1]
with tempfile.TemporaryDirectory() as folder:
    saved = os.path.join(folder, "area.bmp")
    subprocess.run([probe, "save", saved], check=True)
    with Image.open(saved) as image:
        image.load()
        assert image.format == "BMP", image.format
        assert image.size == (32, 16), image.size
        rgb = image.convert("RGB")
        for y in range(16):
            for x in range(32):
                sx, sy = x + 8, y + 4
                assert rgb.getpixel((x, y)) == (sx, sy, sx ^ sy), (x, y, rgb.getpixel((x, y)))

    source = os.path.join(folder, "source.bmp")
    picture = Image.new("RGB", (5, 3))
    for y in range(3):
        for x in range(5):
            picture.putpixel((x, y), (40 * x, 80 * y, 7 + x + y))
    picture.save(source, "BMP")
    loaded = subprocess.run([probe, "load", source, "10", "6"], check=True, capture_output=True, text=True)
    lines = loaded.stdout.split("\n")
    assert lines[0] == "10 6", lines[0]
    for y in range(6):
        row = [int(word, 16) for word in lines[1 + y].split()]
        assert len(row) == 10, row
        for x in range(10):
            r, g, b = picture.getpixel((x // 2, y // 2))
            assert row[x] == (0xFF << 24 | r << 16 | g << 8 | b), (x, y, hex(row[x]))

    missing = subprocess.run([probe, "load", os.path.join(folder, "absent.bmp"), "8", "8"])
    assert missing.returncode == 3, missing.returncode
print("Pillow reads the saved rectangle, and its 24-bit file loads as the texture")
