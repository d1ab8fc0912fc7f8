#!/usr/bin/env python3
"""Draws Brixel's icons as PNG files into src/forms/icons/.

The pictures are ours, drawn here in a few shapes so that they can be
changed and drawn again: python3 scripts/draw_icons.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "forms", "icons")


class Picture:
    """RGBA pixels, supersampled: shapes are drawn at SS times the size."""

    SS = 4

    def __init__(self, size):
        self.size = size
        n = size * self.SS
        self.n = n
        self.px = [[(0, 0, 0, 0)] * n for _ in range(n)]

    def fill(self, inside, colour):
        """Paints every subpixel whose centre (in icon pixels) lies inside."""
        for y in range(self.n):
            fy = (y + 0.5) / self.SS
            row = self.px[y]
            for x in range(self.n):
                if inside((x + 0.5) / self.SS, fy):
                    row[x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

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

    def save(self, name):
        ss = self.SS
        rows = []
        for y in range(self.size):
            row = bytearray([0])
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

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
        data += chunk(b"IEND", b"")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


BLACK = (30, 30, 30, 255)
WHITE = (255, 255, 255, 255)
RED = (214, 48, 49, 255)
BLUE = (52, 120, 214, 255)
ORANGE = (240, 150, 40, 255)
GREEN = (76, 170, 80, 255)
GREY = (150, 150, 150, 255)


def frame(p, x0, y0, x1, y1, width, colour):
    p.rect(x0, y0, x1, y0 + width, colour)
    p.rect(x0, y1 - width, x1, y1, colour)
    p.rect(x0, y0, x0 + width, y1, colour)
    p.rect(x1 - width, y0, x1, y1, colour)


def select_tool():
    """A tile under a red selection frame and an arrow pointing into it."""
    p = Picture(32)
    p.rect(4, 4, 22, 22, BLUE)
    p.rect(4, 4, 13, 13, (110, 165, 235, 255))
    p.rect(13, 13, 22, 22, (110, 165, 235, 255))
    frame(p, 3, 3, 23, 23, 2, RED)
    arrow = [(15, 14), (15, 30), (19, 26), (22, 31), (25, 30), (22, 25), (28, 25)]
    p.polygon([(x - 0.9, y - 1.3) for x, y in [(15, 12), (15, 32), (19.5, 27.5), (22.5, 33), (26.5, 31), (23.5, 25.8), (30, 25.8)]], WHITE)
    p.polygon(arrow, BLACK)
    p.save("SelectTool.png")


def exchange_tool():
    """A tile carried from one place of the map to another."""
    p = Picture(32)
    p.rect(2, 2, 14, 14, ORANGE)
    frame(p, 2, 2, 14, 14, 1, BLACK)
    p.rect(18, 18, 30, 30, ORANGE)
    frame(p, 18, 18, 30, 30, 1, BLACK)
    frame(p, 17, 17, 31, 31, 1, RED)
    # a bent arrow from the first tile down and right into the second
    p.rect(7, 14, 10, 24, BLACK)
    p.rect(7, 21, 13, 24, BLACK)
    p.polygon([(12, 17.5), (17, 22.5), (12, 27.5)], BLACK)
    p.save("ExchangeTool.png")


def brixel():
    """The application: a tile map of four bricks in a grid."""
    p = Picture(64)
    colours = [BLUE, ORANGE, GREEN, RED]
    for i, colour in enumerate(colours):
        x, y = 4 + (i % 2) * 28, 4 + (i // 2) * 28
        p.rect(x, y, x + 28, y + 28, colour)
        light = tuple(min(255, c + 60) for c in colour[:3]) + (255,)
        p.rect(x + 3, y + 3, x + 25, y + 7, light)
        p.rect(x + 3, y + 3, x + 7, y + 25, light)
    for k in range(3):
        p.rect(3 + 28 * k, 3, 5 + 28 * k, 61, BLACK)
        p.rect(3, 3 + 28 * k, 61, 5 + 28 * k, BLACK)
    frame(p, 30, 30, 62, 62, 3, WHITE)
    frame(p, 31, 31, 61, 61, 2, RED)
    p.save("Brixel.png")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    select_tool()
    exchange_tool()
    brixel()
