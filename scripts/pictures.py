"""Pictures drawn in a few shapes, written as PNG files: the drawing
scripts' shared part."""
import math
import struct
import zlib


def write_png(path, width, height, rows):
    """rows: height byte strings of width RGBA pixels each."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
    with open(path, "wb") as f:
        f.write(data + chunk(b"IEND", b""))


class Picture:
    """RGBA pixels, supersampled: shapes are drawn at SS times the size.
    Shapes are given in the pixels of a picture design pixels wide, so one
    drawing serves every size."""

    SS = 4

    def __init__(self, size, design=None):
        self.size = size
        n = size * self.SS
        self.n = n
        self.unit = self.SS * size / (design or size)  # subpixels a design pixel
        self.px = [[(0, 0, 0, 0)] * n for _ in range(n)]

    def fill(self, inside, colour):
        """Paints every subpixel whose centre (in design pixels) lies inside."""
        for y in range(self.n):
            fy = (y + 0.5) / self.unit
            row = self.px[y]
            for x in range(self.n):
                if inside((x + 0.5) / self.unit, fy):
                    row[x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """The subpixels whose centres lie in [x0, x1) x [y0, y1)."""
        def span(a, b):
            return range(max(0, math.ceil(a * self.unit - 0.5)), min(self.n, math.ceil(b * self.unit - 0.5)))
        columns = span(x0, x1)
        for y in span(y0, y1):
            row = self.px[y]
            row[columns.start:columns.stop] = [colour] * len(columns)

    def polygon(self, points, colour):
        def inside(x, y):
            odd = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    odd = not odd
                j = i
            return odd
        self.fill(inside, colour)

    def save(self, path):
        ss = self.SS
        rows = []
        for y in range(self.size):
            row = bytearray()
            for x in range(self.size):
                acc = [0, 0, 0, 0]
                for sy in range(ss):
                    for sx in range(ss):
                        r, g, b, a = self.px[y * ss + sy][x * ss + sx]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                a = acc[3]
                row += bytes([acc[0] // a, acc[1] // a, acc[2] // a, a // (ss * ss)] if a else [0, 0, 0, 0])
            rows.append(bytes(row))

        write_png(path, self.size, self.size, rows)


def frame(p, x0, y0, x1, y1, width, colour):
    p.rect(x0, y0, x1, y0 + width, colour)
    p.rect(x0, y1 - width, x1, y1, colour)
    p.rect(x0, y0, x0 + width, y1, colour)
    p.rect(x1 - width, y0, x1, y1, colour)
