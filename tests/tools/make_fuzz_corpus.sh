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

# Stored colour profiles: the XML form with "profiledata" in JUCE's own base64 (the byte count, a
# dot, then 6 bits a character, least significant first) over a little-endian int32 count and, per
# profile, an int32 length and its bytes. Small Debian profiles; one chain of two, one of one, one
# with a length past the end.
rm -rf iccprofile
mkdir -p iccprofile
python3 - <<'PY'
import struct
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
def juce_base64(data):
    bits = int.from_bytes(data, 'little')
    chars = ((len(data) * 8) + 5) // 6
    return str(len(data)) + '.' + ''.join(table[(bits >> (6 * i)) & 63] for i in range(chars))
def block(profiles, lie=False):
    out = struct.pack('<i', len(profiles))
    for p in profiles:
        out += struct.pack('<i', len(p) + (1000 if lie else 0)) + p
    return out
def write(name, data, intent, embedded):
    xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<inputprofile>\n'
           '  <profiledata>%s</profiledata>\n  <profile1>embedded</profile1>\n  <profile2>/nowhere/b.icc</profile2>\n'
           '  <renderingintent>%d</renderingintent>\n  <embedded>%s</embedded>\n  <embeddedname>Fuzz</embeddedname>\n'
           '  <hasIccInformation>true</hasIccInformation>\n</inputprofile>\n') % (juce_base64(data), intent, embedded)
    open('iccprofile/' + name, 'w').write(xml)
rgb = open('/usr/share/color/icc/ghostscript/ps_rgb.icc', 'rb').read()
wide = open('/usr/share/color/icc/ghostscript/a98.icc', 'rb').read()
gray = open('/usr/share/color/icc/ghostscript/sgray.icc', 'rb').read()
write('chain-of-two.xml', block([rgb, wide]), 1, 'true')
write('one-gray.xml', block([gray]), 0, 'false')
write('lying-length.xml', block([rgb], lie=True), 3, 'true')
PY
