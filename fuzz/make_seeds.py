#!/usr/bin/env python3
"""Writes the hostile seed files of fuzz/seeds/, beside PngSuite the fuzzer's
starting points: the kinds of file the reader tests make, each small. The
files are committed; run this again only to change them."""

import pathlib
import struct
import zlib

SEEDS = pathlib.Path(__file__).resolve().parent / "seeds"
SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(name, data, crc=None):
    body = name.encode("ascii") + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) if crc is None else crc)


def ihdr(width, height, depth, colour_type, interlace=0):
    return chunk("IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace))


def png(*chunks):
    return SIGNATURE + b"".join(chunks) + chunk("IEND", b"")


def idat(rows):
    return chunk("IDAT", zlib.compress(rows, 9))


def small_rgba(*extra):
    """A 2 x 2 RGBA image with the chunks extra before its IDAT."""
    rows = b"".join(b"\0" + bytes(range(y * 8, y * 8 + 8)) for y in range(2))
    return png(ihdr(2, 2, 8, 6), *extra, idat(rows))


SEED_FILES = {
    # A huge image claimed, one row of data given.
    "claims-16384x16384-one-row.png": png(ihdr(16384, 16384, 8, 6), idat(b"\0" * (1 + 4 * 16384))),
    "claims-1x268435456-interlaced-grey-one-row.png": png(ihdr(1, 1 << 28, 8, 0, 1), idat(b"\0\0")),
    "claims-70000x10.png": png(ihdr(70000, 10, 8, 6), idat(b"\0" * 5)),
    "claims-0x16.png": png(ihdr(0, 16, 8, 6), idat(b"")),
    # Chunks the reader must keep, drop or refuse, never lose silently.
    "1200-text-chunks.png": small_rgba(*[chunk("tEXt", b"k\0%d" % i) for i in range(1200)]),
    "reserved-bit-chunk.png": small_rgba(chunk("abcd", b"safe to copy, reserved bit set")),
    "text-chunk-bad-crc.png": small_rgba(chunk("tEXt", b"Title\0Map", crc=0x12345678)),
    "palette-with-chunks.png": png(
        ihdr(2, 1, 8, 3),
        chunk("tEXt", b"Title\0Map"),
        chunk("prVt", b"safe to copy"),
        chunk("sBIT", bytes([8, 8, 8])),
        chunk("PLTE", bytes([10, 20, 30, 40, 50, 60])),
        chunk("bKGD", bytes([1])),
        chunk("tRNS", bytes([0])),
        chunk("pHYs", bytes([0, 0, 11, 19, 0, 0, 11, 19, 1])),
        chunk("prVT", b"unsafe to copy"),
        idat(bytes([0, 0, 1])),
        chunk("tIME", bytes([7, 234, 12, 15, 2, 54, 25])),
        chunk("iTXt", b"Comment\0\0\0\0\0late"),
    ),
    "rgb-with-iccp.png": png(ihdr(1, 1, 8, 2), chunk("iCCP", b"ICC\0\0"), idat(bytes([0, 1, 2, 3]))),
    "palette-index-past-the-palette.png": png(ihdr(2, 1, 8, 3), chunk("PLTE", bytes(3)), idat(bytes([0, 0, 200]))),
    # Adam7 rows of a 3 x 3 image, 4 bytes a pixel: passes 1, 4, 5, 6 (two rows) and 7.
    "16-bit-grey-alpha-interlaced.png": png(
        ihdr(3, 3, 16, 4, 1), idat(b"".join(b"\0" + bytes(range(n)) for n in (4, 4, 8, 4, 4, 12)))),
    "idat-ends-early.png": png(ihdr(16, 16, 8, 6), chunk("IDAT", zlib.compress(b"\0" * 200)[:-6])),
    # Many chunks that each cost bookkeeping and only 12 bytes of file.
    "2000-empty-chunks.png": small_rgba(*[chunk("prVt", b"")] * 2000),
    # 16-bit samples whose low bytes say more than the kept high bytes, and
    # samples v * 257, which a save writes back as they were.
    "16-bit-low-bytes-of-their-own.png": png(
        ihdr(2, 2, 16, 6),
        idat(b"\0" + struct.pack(">8H", 0xFFFF, 0x1234, 0x0000, 0xFFFF, 0x1234, 0x00FF, 0xFF00, 0x1234)
             + b"\0" + struct.pack(">8H", 0x8080, 0xFFFF, 0x0101, 0x8000, 0x0000, 0x0000, 0x0000, 0x0001))),
    "16-bit-rgb-eight-bit-values.png": png(
        ihdr(2, 1, 16, 2), idat(b"\0" + struct.pack(">6H", 0xFFFF, 0x0000, 0x8080, 0x1212, 0x3434, 0x5656))),
}


def main():
    SEEDS.mkdir(exist_ok=True)
    for name, data in SEED_FILES.items():
        (SEEDS / name).write_bytes(data)


if __name__ == "__main__":
    main()
