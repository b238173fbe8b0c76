"""An independent reference for the Information envelope, used by the tests and to make fixtures.

Blowfish comes from the system's libcrypto (through ctypes), zlib from Python; the memory-block
text form is written out here from its description. Nothing is shared with the program's code.
"""

import ctypes
import ctypes.util
import re
import zlib

ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
DEFAULT_KEY = b"6A1F3C9E-52B4-4D7A-8E0C-F39B21D4A785"


class _BFKey(ctypes.Structure):
    _fields_ = [("P", ctypes.c_uint32 * 18), ("S", ctypes.c_uint32 * 1024)]


def _libcrypto():
    name = ctypes.util.find_library("crypto") or "libcrypto.so.3"
    lib = ctypes.CDLL(name)
    lib.BF_set_key.argtypes = [ctypes.POINTER(_BFKey), ctypes.c_int, ctypes.c_char_p]
    lib.BF_ecb_encrypt.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(_BFKey), ctypes.c_int]
    return lib


def _swap_words(block8):
    # The envelope takes each block as two little-endian words; libcrypto reads big-endian ones.
    return block8[3::-1] + block8[7:3:-1]


def blowfish_ecb(data, key=DEFAULT_KEY, encrypt=True):
    lib = _libcrypto()
    k = _BFKey()
    lib.BF_set_key(ctypes.byref(k), len(key), key)
    out = bytearray(data)
    whole = len(data) // 8
    buf = ctypes.create_string_buffer(8)
    for i in range(whole):
        lib.BF_ecb_encrypt(_swap_words(bytes(data[i * 8:i * 8 + 8])), buf, ctypes.byref(k), 1 if encrypt else 0)
        out[i * 8:i * 8 + 8] = _swap_words(buf.raw)
    return bytes(out)


def to_block_text(data):
    num_chars = (len(data) * 8 + 5) // 6
    value = int.from_bytes(data, "little")
    chars = [ALPHABET[(value >> (6 * i)) & 63] for i in range(num_chars)]
    return "%d.%s" % (len(data), "".join(chars))


def from_block_text(text):
    size_text, _, rest = text.partition(".")
    size = int(size_text)
    value = 0
    for i, ch in enumerate(rest):
        value |= ALPHABET.index(ch) << (6 * i)
    return (value & ((1 << (8 * size)) - 1)).to_bytes(size, "little") if size else b""


def compressed_payload(inner_utf8, filler=b"0123456789", key=DEFAULT_KEY):
    plain = filler + inner_utf8 + b"\0"
    stream = zlib.compress(plain)          # zlib's default level, with the zlib wrapper
    padded = stream + b"\0" * ((len(stream) // 8) * 8 + 8 - len(stream))
    return blowfish_ecb(padded, key)


def outer_document(kind, size, version, data_text):
    attrs = []
    if kind is not None:
        attrs.append('file="%s"' % kind)
    if size is not None:
        attrs.append('size="%s"' % size)
    if version is not None:
        attrs.append('version="%s"' % version)
    if data_text is not None:
        attrs.append('data="%s"' % data_text)
    return ('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<Information %s/>\r\n' % " ".join(attrs)).encode("utf-8")


def read_envelope(path, key=DEFAULT_KEY):
    """Returns (attributes, compressed stream, padding length, plain bytes) of a compressed-layout file."""
    text = open(path, "rb").read().decode("utf-8")
    attrs = dict(re.findall(r'(\w+)="([^"]*)"', text.split("<Information", 1)[1]))
    block = from_block_text(attrs["data"])
    deciphered = blowfish_ecb(block, key, encrypt=False)
    d = zlib.decompressobj()
    plain = d.decompress(deciphered)
    padding = d.unused_data
    stream = deciphered[:len(deciphered) - len(padding)]
    return attrs, stream, padding, plain
