#!/usr/bin/env python3
"""Writes macro-stream.bin: the stream of the recorder test's painting, written from the format's
description alone (not by the program), so that the test compares the program with the format."""
import struct, sys, os

def i32(v): return struct.pack('<i', v)
def f32(v): return struct.pack('<f', v)
def f64(v): return struct.pack('<d', v)
def b(v):   return bytes([1 if v else 0])
def s(t):   return t.encode('utf-8') + b'\0'
def colour(argb): return struct.pack('<I', argb)

def state(eraser):
    return (b(True) + f32(4) + f32(6) + f32(0.5) + f32(0.125) + i32(9) + i32(2) + colour(0x80112233)
            + f32(0.25) + f32(-0.25) + f32(0.75) + b(eraser) + f32(1.5) + i32(12))

items = [
    s('CanvasModeMacroItem') + i32(-1) + i32(1) + f64(float(0xFFFF0000)),
    s('MacroStrokeBegin') + i32(0) + i32(1) + f32(10.5) + f32(0.75) + f32(0.25)
        + s('tool') + s('cat') + s('brush') + colour(0xFF00FF00) + i32(1000) + i32(500) + i32(3)
        + s('a|b') + b(True) + f32(1) + f32(0) + f32(5) + f32(0) + f32(1) + f32(-7) + i32(2),
    s('MacroStrokeSegment') + i32(1) + f32(0) + f32(10) + f32(20) + state(True),
    s('MacroStrokeSegment') + i32(2) + f32(0.5) + f32(11) + f32(21) + state(False),
    s('MacroStrokeEnd') + i32(3) + f32(12) + f32(22),
    s('MacroStartSubsegmentItem') + i32(4) + f32(13) + f32(23),
    s('MacroInvertImageItem') + i32(5),
    s('BitmapEditorSessionMarker') + i32(6),
]

data = i32(1) + bytes(16) + i32(6) + i32(len(items)) + b''.join(items)
with open(os.path.join(os.path.dirname(os.path.abspath(sys.argv[0])), 'macro-stream.bin'), 'wb') as f:
    f.write(data)
