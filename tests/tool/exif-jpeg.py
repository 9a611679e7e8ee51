#!/usr/bin/env python3
"""A JPEG with an EXIF block of the fields given, as a camera or a phone writes it:
    exif-jpeg.py IN.jpg OUT.jpg [description=TEXT] [make=TEXT] [model=TEXT]
                 [taken="2024:07:14 05:32:10"] [offset=+02:00] [gps=LAT,LON]"""
import struct
import sys

src, out, *pairs = sys.argv[1:]
fields = dict(p.split("=", 1) for p in pairs)


def ifd(entries, at):
    """One little-endian IFD at offset `at`: (tag, type, value) with ASCII text, a LONG or
    rationals; returns its bytes and where each LONG's value field lies."""
    body, extra, fields_at = b"", b"", {}
    end = at + 2 + 12 * len(entries) + 4
    for tag, kind, value in sorted(entries):
        if kind == 2:
            data = value.encode() + b"\0"
            count = len(data)
        elif kind == 4:
            data, count = struct.pack("<I", value), 1
            fields_at[tag] = at + 2 + len(body) + 8
        else:  # rationals
            data = b"".join(struct.pack("<II", n, d) for n, d in value)
            count = len(value)
        if len(data) <= 4:
            body += struct.pack("<HHI", tag, kind, count) + data.ljust(4, b"\0")
        else:
            body += struct.pack("<HHII", tag, kind, count, end + len(extra))
            extra += data
    return struct.pack("<H", len(entries)) + body + b"\0\0\0\0" + extra, fields_at


def degrees(v):
    v = abs(v)
    d = int(v)
    m = int((v - d) * 60)
    return [(d, 1), (m, 1), (round(((v - d) * 60 - m) * 6000), 100)]


ifd0 = [(0x010E, 2, fields["description"])] if "description" in fields else []
ifd0 += [(0x010F, 2, fields["make"])] if "make" in fields else []
ifd0 += [(0x0110, 2, fields["model"])] if "model" in fields else []
exif = [(0x9003, 2, fields["taken"])] if "taken" in fields else []
exif += [(0x9011, 2, fields["offset"])] if "offset" in fields else []
gps = []
if "gps" in fields:
    lat, lon = (float(x) for x in fields["gps"].split(","))
    gps = [(1, 2, "S" if lat < 0 else "N"), (2, 5, degrees(lat)), (3, 2, "W" if lon < 0 else "E"), (4, 5, degrees(lon))]
ifd0 += [(0x8769, 4, 0)] if exif else []
ifd0 += [(0x8825, 4, 0)] if gps else []
tiff = bytearray(b"II*\0\x08\0\0\0")
block, pointers = ifd(ifd0, 8)
tiff += block
for tag, entries in ((0x8769, exif), (0x8825, gps)):
    if entries:
        struct.pack_into("<I", tiff, pointers[tag], len(tiff))
        tiff += ifd(entries, len(tiff))[0]
app1 = b"Exif\0\0" + bytes(tiff)
jpeg = open(src, "rb").read()
assert jpeg[:2] == b"\xff\xd8"
open(out, "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + jpeg[2:])
