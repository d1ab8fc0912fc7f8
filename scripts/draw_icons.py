#!/usr/bin/env python3
"""Draws Brixel's icons as PNG files into src/forms/icons/, and the
application's icon at the other sizes of the desktop's icon theme into
data/icons/hicolor/ (the 64-pixel one installed is the window's).

The pictures are ours, drawn here in a few shapes so that they can be
changed and drawn again: python3 scripts/draw_icons.py
"""
import os

from pictures import Picture, frame

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "forms", "icons")
THEME = os.path.join(HERE, "..", "data", "icons", "hicolor")
THEME_SIZES = (16, 24, 32, 48, 128, 256)


BLACK = (30, 30, 30, 255)
WHITE = (255, 255, 255, 255)
RED = (214, 48, 49, 255)
BLUE = (52, 120, 214, 255)
ORANGE = (240, 150, 40, 255)
GREEN = (76, 170, 80, 255)
GREY = (150, 150, 150, 255)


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
    p.save(os.path.join(OUT, "SelectTool.png"))


def exchange_tool():
    """A tile carried from one place of the map to another."""
    p = Picture(32)
    p.rect(2, 2, 14, 14, ORANGE)
    frame(p, 2, 2, 14, 14, 1, BLACK)
    p.rect(18, 18, 30, 30, ORANGE)
    frame(p, 18, 18, 30, 30, 1, BLACK)
    frame(p, 17, 17, 31, 31, 1, RED)
    # a bent arrow from the first tile down and right into the second, on a
    # light edge so that it reads on dark backgrounds too
    p.rect(6, 14, 11, 25, WHITE)
    p.rect(6, 20, 13, 25, WHITE)
    p.polygon([(11, 15.5), (18.5, 22.5), (11, 29.5)], WHITE)
    p.rect(7, 14, 10, 24, BLACK)
    p.rect(7, 21, 13, 24, BLACK)
    p.polygon([(12, 17.5), (17, 22.5), (12, 27.5)], BLACK)
    p.save(os.path.join(OUT, "ExchangeTool.png"))


def line_tool():
    """A thick black line from the lower left to the upper right, its ends
    marked by red pixels."""
    p = Picture(32)
    p.polygon([(5, 25), (25, 5), (27, 7), (7, 27)], BLACK)
    p.rect(3, 25, 8, 30, RED)
    p.rect(24, 2, 29, 7, RED)
    p.save(os.path.join(OUT, "line.png"))


def rect_tool(filled, name):
    """A black rectangle outline, or a blue rectangle with a black edge."""
    p = Picture(32)
    if filled:
        p.rect(4, 7, 28, 25, BLUE)
    frame(p, 4, 7, 28, 25, 3, BLACK)
    p.save(os.path.join(OUT, name))


def brixel(size, path):
    """The application: a tile map of four bricks in a grid."""
    p = Picture(size, design=64)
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
    p.save(path)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    select_tool()
    exchange_tool()
    line_tool()
    rect_tool(False, "rect.png")
    rect_tool(True, "filledrect.png")
    brixel(64, os.path.join(OUT, "Brixel.png"))
    for size in THEME_SIZES:
        folder = os.path.join(THEME, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        brixel(size, os.path.join(folder, "brixel.png"))
