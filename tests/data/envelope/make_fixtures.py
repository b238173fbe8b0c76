#!/usr/bin/env python3
"""Writes the envelope fixtures of this folder with the independent reference (envelope_ref.py).

Run: /usr/bin/python3 tests/data/envelope/make_fixtures.py
"""

import os
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import envelope_ref as ref  # noqa: E402

INNER = ('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n'
         '<project name="\u0421\u0442\u0438\u043b\u044c \u201cA\u201d" layers="3"/>\r\n').encode("utf-8")
KIND = "Marvek Quillmont project file"


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    data = ref.compressed_payload(INNER)
    write("compressed.prj", ref.outer_document(KIND, len(INNER), "3.0.4990", ref.to_block_text(data)))

    # Older layouts: no compression; the filler layout keeps 10 filler bytes, the bare one none.
    # A trailing part shorter than 8 bytes was never enciphered.
    filler_plain = b"FILLER-10!" + INNER
    write("filler-layout.style", ref.outer_document("Marvek Quillmont style file", len(INNER), "0.9.2",
                                                    ref.to_block_text(ref.blowfish_ecb(filler_plain))))
    write("bare-layout.preset", ref.outer_document("Marvek Quillmont preset file", len(INNER), "0.10.0",
                                                   ref.to_block_text(ref.blowfish_ecb(INNER))))
    write("bare-noversion.xml", ref.outer_document(None, None, None, ref.to_block_text(ref.blowfish_ecb(INNER))))

    # Plain XML with no "data": the document itself.
    write("plain.xml", b'<?xml version="1.0"?>\n<Project Name="plain" data=""><layer id="1"/></Project>\n')

    # Hostile or damaged files.
    good = ref.outer_document(KIND, len(INNER), "3.0.4990", ref.to_block_text(data))
    write("truncated.prj", good[:len(good) // 2])
    write("negative-size.prj", ref.outer_document(KIND, -5, "3.0.4990", ref.to_block_text(data)))
    write("huge-size.prj", ref.outer_document(KIND, 2147483647, "3.0.4990", ref.to_block_text(data)))
    write("zero-size.prj", ref.outer_document(KIND, 0, "3.0.4990", ref.to_block_text(data)))
    write("negative-length.prj", ref.outer_document(KIND, len(INNER), "3.0.4990", "-5.ABCDEFGH"))
    write("absurd-length.prj", ref.outer_document(KIND, len(INNER), "3.0.4990", "99999999999.ABCDEFGH"))
    write("no-full-stop.prj", ref.outer_document(KIND, len(INNER), "3.0.4990", "ABCDEFGH"))
    write("not-whole-blocks.prj", ref.outer_document(KIND, len(INNER), "3.0.4990", ref.to_block_text(data[:-3])))
    stream = zlib.compress(b"0123456789" + INNER + b"\0")
    broken = bytearray(stream)
    for i in range(8, min(len(broken) - 4, 40)):
        broken[i] ^= 0x5A
    broken = bytes(broken) + b"\0" * ((len(broken) // 8) * 8 + 8 - len(broken))
    write("damaged-zlib.prj", ref.outer_document(KIND, len(INNER), "3.0.4990",
                                                 ref.to_block_text(ref.blowfish_ecb(broken))))
    wrong = ref.compressed_payload(INNER, key=b"00000000-0000-0000-0000-000000000000")
    write("wrong-key.prj", ref.outer_document(KIND, len(INNER), "3.0.4990", ref.to_block_text(wrong)))
    write("garbage.prj", bytes((i * 73 + 11) % 256 for i in range(300)))
    # A zlib stream that inflates far beyond its "size": reading stops at size + 16 bytes.
    bomb_inner = b"<a>" + b"x" * 5000000 + b"</a>"
    write("inflates-beyond-size.prj", ref.outer_document(KIND, 40, "3.0.4990",
                                                         ref.to_block_text(ref.compressed_payload(bomb_inner))))


if __name__ == "__main__":
    main()
