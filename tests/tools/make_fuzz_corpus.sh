#!/usr/bin/env bash
# Writes the small seed corpora of the fuzz targets whose readers have no test data of their own:
# tiny images in each common format, raw image dumps and settings files. Run once; the output is
# checked in under tests/data/fuzz/. Needs ImageMagick and python3.
set -euo pipefail
cd "$(dirname "$0")/../data/fuzz"
rm -rf imagefile rawdump settings
mkdir -p imagefile rawdump settings

# Images: a 5x3 gradient with alpha where the format has it.
convert -size 5x3 gradient:red-blue -alpha set -channel A -evaluate set 60% +channel /tmp/qfz-src.png
convert /tmp/qfz-src.png imagefile/tiny.png
convert /tmp/qfz-src.png -alpha off -quality 80 -sampling-factor 2x2 imagefile/tiny-420.jpg
convert /tmp/qfz-src.png -alpha off -interlace Plane imagefile/tiny-progressive.jpg
convert /tmp/qfz-src.png -compress lzw imagefile/tiny.tif
convert /tmp/qfz-src.png -alpha off -type Palette imagefile/tiny.gif
convert /tmp/qfz-src.png -alpha off BMP3:imagefile/tiny.bmp
convert /tmp/qfz-src.png imagefile/tiny.tga
convert /tmp/qfz-src.png -alpha off imagefile/tiny.ppm
rm -f /tmp/qfz-src.png

# Raw dumps: int32 width, int32 height (little-endian), then the ARGB words; one whole, one cut.
python3 - <<'PY'
import struct
w, h = 3, 2
words = [0xFF000000 | (i * 0x102030) & 0xFFFFFF for i in range(w * h)]
data = struct.pack('<ii', w, h) + b''.join(struct.pack('<I', x) for x in words)
open('rawdump/three-by-two.bin', 'wb').write(data)
open('rawdump/cut.bin', 'wb').write(data[:-3])
PY

# Settings: the XML properties file the settings store writes.
cat > settings/plain.ini <<'XML'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="ImageCache.memory" val="50"/>
  <VALUE name="cmm.enabled" val="1"/>
  <VALUE name="lastFolder" val="/tmp/&#228;"/>
</PROPERTIES>
XML
