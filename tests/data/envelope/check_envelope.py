#!/usr/bin/env python3
"""Checks a file written by the program against the envelope layout; prints the inner document.

Exit status 0 when every rule holds, 3 when no Blowfish is at hand, else 1 with the broken rule on stderr.
"""

import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import envelope_ref  # noqa: E402


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


def main():
    try:
        envelope_ref.blowfish_ecb(b"")
    except (OSError, AttributeError):
        sys.stderr.write("no libcrypto with Blowfish here\n")
        sys.exit(3)
    attrs, stream, padding, plain = envelope_ref.read_envelope(sys.argv[1])
    raw = open(sys.argv[1], "rb").read()
    if not raw.startswith(b'<?xml version="1.0" encoding="UTF-8"?>'):
        fail("no UTF-8 declaration")
    order = [a for a in ("file", "size", "version", "data") if a in attrs]
    element = raw[raw.index(b"<Information"):]
    positions = [element.index((' %s="' % a).encode()) for a in order]
    if order != ["file", "size", "version", "data"] or positions != sorted(positions):
        fail("attributes missing or out of order: %s" % order)
    if not 1 <= len(padding) <= 8 or padding.strip(b"\0"):
        fail("padding is not 1 to 8 zero bytes: %r" % padding)
    if len(stream) + len(padding) != (len(stream) // 8) * 8 + 8:
        fail("padded length is not (c div 8) x 8 + 8")
    if zlib.compress(plain) != stream:
        fail("stream is not zlib at the default level")
    if not plain.endswith(b"\0"):
        fail("no closing zero byte")
    inner = plain[10:-1]
    if int(attrs["size"]) != len(inner):
        fail("size %s but the text has %d bytes" % (attrs["size"], len(inner)))
    sys.stdout.buffer.write(inner)


if __name__ == "__main__":
    main()
