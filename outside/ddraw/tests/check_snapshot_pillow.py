"""Runs the snapshot probe and checks with Pillow that the BMP file it writes
holds the probe's picture. Exits 77 (skipped) when Pillow is not installed."""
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
    path = os.path.join(folder, "snapshot.bmp")
    subprocess.run([probe, path], check=True)
    with Image.open(path) as image:
        image.load()
        assert image.format == "BMP", image.format
        assert image.size == (1024, 768), image.size
        rgb = image.convert("RGB")
        data = rgb.tobytes()
expected = bytearray()
for y in range(768):
    for x in range(1024):
        expected += bytes((x & 0xFF, y & 0xFF, (x * y) & 0xFF))
assert data == bytes(expected), "pixels differ"
print("Pillow reads the snapshot with the probe's pixels")
