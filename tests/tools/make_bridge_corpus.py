#!/usr/bin/env python3
# Writes the seed corpus of the bridge message fuzz target: one block (without its framing) of
# each kind the readers take apart. Run once; the output is checked in under tests/data/fuzz/bridge.
import os, struct

out = os.path.join(os.path.dirname(__file__), '..', 'data', 'fuzz', 'bridge')
os.makedirs(out, exist_ok=True)

def header(kind, ready=1, exit_flag=0):
    return b'0.0.1\0' + b'\0' * 4 + b'QLMPIPE\0' + bytes([ready, exit_flag]) + struct.pack('<i', kind)

def pad(block):
    return block + b'\0' * (-len(block) % 8)

def write(name, block):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(pad(block))

style = b'<complexFilter canvaswidth="20" canvasheight="10"/>'
info = struct.pack('<11i', 3, 4, 11, 20, 10, 0, 0, 20, 10, 64, 64) + b'\1' + struct.pack('<iff', 0, 72.0, 72.0) \
    + bytes([1, 2, 3, 0, 250, 251, 252, 0]) + struct.pack('<ii', len(style), len(style)) + style
write('image-size.bin', header(1) + info)
pixels = bytes(range(48))
mask = b'\xff' * 8
tile = struct.pack('<15i', 0, 0, 4, 4, 12, 1, 0, 0, len(pixels), len(mask), 4, 0, 0, 4, 2)
write('tile-with-mask.bin', header(2) + tile + pixels + mask)
write('tiling-finished.bin', header(9) + struct.pack('<diiii', -1.0, 1, 4, 0, 4) + b'icc!')
write('style.bin', header(7, 1, 1) + struct.pack('<ii', 30, 16) + b'x' * 16)
write('rectangle.bin', header(10) + struct.pack('<4i', 0, 0, 20, 10))
write('error.bin', header(14) + struct.pack('<i', 0) + b'went wrong\0')
write('started.bin', header(11, 0))
