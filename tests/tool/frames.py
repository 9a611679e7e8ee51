"""The middle row of each frame of a 64x48 record, for the tests of clips in the show."""
import glob
import struct


def middle_rows(folder):
    rows = []
    for name in sorted(glob.glob(folder + "/frame-*.bmp")):
        b = open(name, "rb").read()
        start, = struct.unpack_from("<I", b, 10)
        rows.append(b[start + 24 * 192:start + 25 * 192])  # rows bottom-up, 3 bytes a pixel (BGR)
    return rows
