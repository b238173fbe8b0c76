#!/usr/bin/python3
"""Writes the seed corpora of the stock client's fuzz targets (tests/data/fuzz/stockindex and
stocksidecar): small index files in the documented layout and side-car texts."""
import os
import struct
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "fuzz")


def header(folders):
    b = bytearray(1579)
    struct.pack_into("<ii", b, 0, 0, 1)
    magic = b"Quillmont Fotolia index file 0.9.1"
    b[8:8 + len(magic)] = magic
    struct.pack_into("<i", b, 295, len(folders))
    for i, f in enumerate(folders):
        b[299 + i * 256:299 + i * 256 + len(f)] = f
    return bytes(b)


def record(name, head, nxt, entries):
    b = bytearray(350)
    struct.pack_into("<i", b, 0, 350)
    b[4:4 + len(name)] = name
    b[37] = 1 if head else 0
    struct.pack_into("<q", b, 38, nxt)
    struct.pack_into("<i", b, 46, len(entries))
    for i, e in enumerate(entries):
        struct.pack_into("<iii", b, 50 + i * 12, *e)
    return bytes(b)


def write(folder, name, data):
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    with open(os.path.join(root, folder, name), "wb") as f:
        f.write(data)


write("stockindex", "empty.idx", b"")
write("stockindex", "header-only.idx", header([b"/tmp/stock"]))
write("stockindex", "two-records.idx", header([b"/tmp/stock", b"/tmp/more"])
      + record(b"cat", True, 0, [(1, 1, 0), (2, 2, 1)]) + record(b"#1", True, 0, [(1, 1, 0)]))
write("stockindex", "chain.idx", header([b"/tmp/stock"])
      + record(b"sky", True, 1579 + 350, [(i, 1, 0) for i in range(1, 26)])
      + record(b"sky", False, 0, [(26, 3, 0)]))

write("stocksidecar", "full.fotoliainfo.xml", (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<fotoliainfo purchasingtime="2012/4/23 14:5:9" mediaid="1234" mediatypeid="1" purchasedlicense="XL"\n'
    '             isthehighestlicense="1" purchased="1" creator="Ann" creatorid="7" title="Red bicycle"\n'
    '             availableinsubscription="1">\n'
    '  <licenses>\n'
    '    <license name="M" displayabbreviation="M" subscription="0" price="3" phrase="" width="1500.0"\n'
    '             height="1000.0" dpi="72" ratio="1.5"/>\n'
    '    <license name="XL" displayabbreviation="XL" subscription="0" price="8" phrase="big" width="3000.0"\n'
    '             height="2000.0" dpi="300" ratio="1.5"/>\n'
    '  </licenses>\n'
    '  <keywords>\n    <keyword>bicycle</keyword>\n    <keyword>red</keyword>\n  </keywords>\n'
    '</fotoliainfo>\n').encode())
write("stocksidecar", "comp.fotoliainfo.xml",
      b'<?xml version="1.0" encoding="UTF-8"?>\n<fotoliainfo purchasingtime="2020/0/1 0:0:0" mediaid="5" '
      b'mediatypeid="3" purchasedlicense="comp" isthehighestlicense="0" purchased="0" creator="" creatorid="0" '
      b'title="" availableinsubscription="0"/>\n')
