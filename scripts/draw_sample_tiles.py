#!/usr/bin/env python3
"""Draws docs/sample-tiles.png: a small tile set of 16-pixel tiles to try
Brixel with (grass, sand, water, paths, walls, trees, flowers). Ours, drawn
by rules of the pixel position: python3 scripts/draw_sample_tiles.py
"""
import os

from pictures import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "docs", "sample-tiles.png")
TILE = 16


def noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n >> 8) % 100


def shade(colour, amount):
    return tuple(max(0, min(255, c + amount)) for c in colour)


def textured(base, seed, spread=18):
    return lambda x, y: shade(base, noise(x, y, seed) * spread // 100 - spread // 2) + (255,)


GRASS = (86, 160, 70)
SAND = (222, 200, 140)
WATER = (60, 120, 200)
STONE = (140, 140, 150)
BRICK = (170, 80, 60)
DIRT = (150, 105, 65)


def grass(x, y):
    pixel = textured(GRASS, 1, 30)(x, y)
    return shade(pixel[:3], 40) + (255,) if noise(x, y, 9) < 6 else pixel


def water(x, y):
    wave = (x + 2 * (y // 4)) % 8 == 0 and y % 4 == 1
    return (shade(WATER, 70) if wave else textured(WATER, 3, 12)(x, y)[:3]) + (255,)


def bricks(x, y):
    mortar = y % 4 == 3 or (x + (4 if (y // 4) % 2 else 0)) % 8 == 7
    return ((200, 195, 185) if mortar else textured(BRICK, 4, 24)(x, y)[:3]) + (255,)


def cobbles(x, y):
    edge = (x % 5 == 0) or (y % 5 == 0)
    return (shade(STONE, -45) if edge else textured(STONE, 5, 20)(x, y)[:3]) + (255,)


def blend(under, over, x, y):
    colour = over(x, y)
    return colour if colour[3] else under(x, y)


def tree(x, y):
    dx, dy = x - 7.5, y - 6
    if dx * dx + dy * dy < 36:
        light = 30 if dx + dy < -2 else 0
        return shade((40, 120, 50), light + noise(x, y, 6) * 20 // 100 - 10) + (255,)
    if 6 <= x <= 9 and 11 <= y <= 15:
        return (110, 70, 40, 255)
    return (0, 0, 0, 0)


def flower(colour):
    def draw(x, y):
        for cx, cy in ((4, 4), (11, 6), (6, 11), (12, 12)):
            if abs(x - cx) + abs(y - cy) == 1:
                return colour + (255,)
            if (x, y) == (cx, cy):
                return (250, 220, 60, 255)
        return (0, 0, 0, 0)
    return draw


def edge_of(inner, outer, side):
    """inner meets outer along one side of the tile: "n", "s", "w" or "e"."""
    def draw(x, y):
        depth = {"n": y, "s": 15 - y, "w": x, "e": 15 - x}[side]
        along = x if side in "ns" else y
        return outer(x, y) if depth < 4 + (noise(along, 0, 7) % 3) else inner(x, y)
    return draw


def path(x, y):
    return (shade(DIRT, 25) if noise(x, y, 8) < 10 else textured(DIRT, 8, 20)(x, y)[:3]) + (255,)


def shadowed_wall(x, y):
    return bricks(x, y) if y < 12 else shade(GRASS, -40) + (255,)


sand = textured(SAND, 2, 16)
TILES = [
    grass, sand, water, path, bricks, cobbles, shadowed_wall, textured(STONE, 11, 14),
    lambda x, y: blend(grass, tree, x, y), lambda x, y: blend(grass, flower((230, 60, 90)), x, y),
    lambda x, y: blend(grass, flower((250, 250, 250)), x, y), lambda x, y: blend(sand, flower((200, 80, 200)), x, y),
    edge_of(grass, water, "n"), edge_of(grass, water, "s"), edge_of(grass, water, "w"), edge_of(grass, water, "e"),
    edge_of(grass, sand, "n"), edge_of(grass, sand, "s"), edge_of(grass, sand, "w"), edge_of(grass, sand, "e"),
    edge_of(grass, path, "n"), edge_of(grass, path, "s"), edge_of(grass, path, "w"), edge_of(grass, path, "e"),
    tree, flower((230, 60, 90)), flower((250, 250, 250)), flower((200, 80, 200)),
    edge_of(sand, water, "n"), edge_of(sand, water, "s"), edge_of(sand, water, "w"), edge_of(sand, water, "e"),
]
COLUMNS, ROWS = 16, 2


def main():
    rows = []
    for y in range(ROWS * TILE):
        row = bytearray()
        for x in range(COLUMNS * TILE):
            tile = TILES[(y // TILE) * COLUMNS + x // TILE]
            row += bytes(tile(x % TILE, y % TILE))
        rows.append(row)
    write_png(OUT, COLUMNS * TILE, ROWS * TILE, rows)


if __name__ == "__main__":
    main()
