#!/usr/bin/env python3
"""Writes a style package (a ZIP archive) for the style command tests, hostile ones included.

    make_package.py OUT.zip SPEC...

Each SPEC is one entry, in order:
    name=path        a file entry with the bytes of the file at path
    name=            an empty file entry (a name ending in "/" makes a folder entry)
    link:name=target a symbolic-link entry pointing at target
    latin1:name=path a file entry whose name is stored in Latin-1 bytes (not UTF-8, no UTF-8 flag)
Names are written exactly as given ("../x", "/abs", "C:x" too), which ordinary tools refuse to do.
"""

import stat
import sys
import zipfile


class Latin1Info(zipfile.ZipInfo):
    """An entry whose name is written as Latin-1 bytes, as old archivers write local code pages."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("latin-1"), self.flag_bits


def main(argv):
    out, specs = argv[1], argv[2:]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for spec in specs:
            link = spec.startswith("link:")
            if link:
                spec = spec[len("link:"):]
            latin1 = spec.startswith("latin1:")
            if latin1:
                spec = spec[len("latin1:"):]
            name, _, source = spec.partition("=")
            info = (Latin1Info if latin1 else zipfile.ZipInfo)(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.create_system = 3
            if link:
                info.external_attr = (stat.S_IFLNK | 0o777) << 16
                archive.writestr(info, source)
            elif name.endswith("/"):
                info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10
                archive.writestr(info, b"")
            else:
                info.external_attr = (stat.S_IFREG | 0o644) << 16
                # Compressed, so that a large entry of repeated bytes makes a small package.
                info.compress_type = zipfile.ZIP_DEFLATED
                data = open(source, "rb").read() if source else b""
                archive.writestr(info, data)


if __name__ == "__main__":
    main(sys.argv)
