#!/usr/bin/env python3
"""Composes a tile map in the real editor, in a real X server, the way a
person does, and checks the PNG file it saves:

    compose.py [--editor build/src/brixel] [--screenshot docs/screenshot.png]

Draws the sample tile sheet (by scripts/draw_sample_tiles.py's rules) into
a fresh working folder with a pixel of spacing between its tiles, loads it
through the file dialog by typing its tile size and spacing into the count
dialog (it then shows at once), composes a scene with the exchange tool,
stamps a row of trees over it with one drag, drags a block of 2 x 2 tiles in the
Source view and drops it on the Preview's last column (half of it falls
off the map), opens what landed in the paint editor from the popup, paints
a stroke, leaves with "Save&Close" and saves the map through
"Save As". Every saved pixel must match the map computed here from the
sheet: the scene's tiles, the stamped row, the block with its alpha, the stroke, and
transparency where nothing was placed; the spacing's colour nowhere. The
window manager's title must then read "map.png - Brixel".

Runs itself under xvfb-run; exits with 77 (skipped) when no X server can
be started. --screenshot grabs the main window with the composed map,
--dialog-screenshot the count dialog with the grid it cuts.
"""
import argparse
import os
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import desktop  # noqa: E402
from draw_sample_tiles import COLUMNS, ROWS, TILE, TILES  # noqa: E402
from pictures import write_png  # noqa: E402
from windows import EXCHANGE_TOOL, ZOOM_800, MainWindow  # noqa: E402


# The map: one letter a tile, each letter a tile of the sample set; "." is
# left as it is, transparent.
SCENE = [
    "gggTgpgggggggTg.",
    "gTggrpggwgggrggT",
    "ggwggpgggAAAAAgg",
    "gggggpggRWWWWWLg",
    "grgggpggRWWWWWLg",
    "ggTggpggRWWWWWLg",
    "gggggpgggVVVVVgr",
    "gwgggpgTggggggTg",
    "ggrggpgggwgggrgg",
    "pppppcppppppppgg",
    "gggggpggggwggTgg",
    "gTgggpgbbbbbgggg",
    "ggggwpgbsssbgrgg",
    "grggTpgbsssbggwg",
    "gggggpgggggggTg.",
    "gTgrgpggwggTggg.",
]
TILE_OF = {"g": 0, "p": 3, "c": 5, "W": 2, "b": 4, "s": 7, "T": 8, "r": 9, "w": 10,
           "A": 13, "V": 12, "R": 15, "L": 14}
MAP_TILES = 16
STAMP_TILE, STAMP_ROW, STAMP_FROM, STAMP_TO = 8, 8, 6, 12  # a tree on every tile of that stretch of a row
BLOCK = (8, 25)  # Source tiles at the block's corners: tree and flower on grass above the two alone
BLOCK_AT = (15, 14)  # the Preview tile the block's top-left lands on
STROKE_ROW, STROKE_FROM, STROKE_TO = 3, 2, 13  # in the edited tile's pixels, both ends painted
SPACING = 1  # pixels between the sheet's tiles
GAP = bytes((255, 0, 255, 255))  # the spacing's colour: any of it in the map is a wrong cut
SHEET = [[[bytes(draw(x, y)) for x in range(TILE)] for y in range(TILE)] for draw in TILES]


def sheet_pixel(tile, x, y):
    return SHEET[tile][y][x]


def write_sheet(path, spacing=0):
    """The sample tiles, spacing pixels of GAP apart."""
    step = TILE + spacing
    width, height = COLUMNS * step - spacing, ROWS * step - spacing

    def pixel(x, y):
        if x % step >= TILE or y % step >= TILE:
            return GAP
        return sheet_pixel((y // step) * COLUMNS + x // step, x % step, y % step)
    write_png(path, width, height, [b"".join(pixel(x, y) for x in range(width)) for y in range(height)])


class ExpectedMap:
    """The map as it must come out, pixel by pixel; None where it must be
    fully transparent (its colour then does not matter)."""

    def __init__(self):
        side = MAP_TILES * TILE
        self.pixels = [[None] * side for _ in range(side)]

    def place(self, tile, col, row):
        if col < MAP_TILES and row < MAP_TILES:
            for y in range(TILE):
                for x in range(TILE):
                    pixel = sheet_pixel(tile, x, y)
                    self.pixels[row * TILE + y][col * TILE + x] = pixel if pixel[3] else None

    def paint(self, x, y, colour):
        """The pen sets colour only: alpha stays."""
        self.pixels[y][x] = bytes(colour) + self.pixels[y][x][3:]

    def differences(self, width, height, rows):
        side = MAP_TILES * TILE
        if (width, height) != (side, side):
            return [f"the map is {width} x {height} pixels, not {side} x {side}"]
        found = []
        for y, line in enumerate(self.pixels):
            for x, want in enumerate(line):
                got = rows[y][4 * x: 4 * x + 4]
                if (got[3] != 0) if want is None else (got != want):
                    found.append(f"pixel ({x}, {y}) in tile ({x // TILE}, {y // TILE}): {tuple(got)}, "
                                 f"not {'transparent' if want is None else tuple(want)}")
        return found


def read_png(data):
    """Width, height and RGBA rows of an RGB or RGBA PNG of 8 or 16 bits
    without interlace; of a 16-bit sample only the high byte is kept."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, chunks, idat = 8, {}, b""
    while pos < len(data):
        length = int.from_bytes(data[pos: pos + 4], "big")
        kind, body = data[pos + 4: pos + 8], data[pos + 8: pos + 8 + length]
        idat += body if kind == b"IDAT" else b""
        chunks.setdefault(kind, body)
        pos += 12 + length
    header = chunks[b"IHDR"]
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour_type, interlace = header[8], header[9], header[12]
    if depth not in (8, 16) or colour_type not in (2, 6) or interlace:
        raise ValueError(f"a PNG of depth {depth}, colour type {colour_type}, interlace {interlace}")
    channels, sample = (4 if colour_type == 6 else 3), depth // 8
    step = channels * sample
    raw, stride = zlib.decompress(idat), width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1: (y + 1) * (stride + 1)])
        for i in range(stride):
            left, up = (line[i - step] if i >= step else 0), previous[i]
            corner = previous[i - step] if i >= step else 0
            line[i] = (line[i] + unfilter(kind, left, up, corner)) & 0xFF
        high = line[::sample]
        rows.append(bytes(high) if channels == 4 else
                    b"".join(bytes(high[i: i + 3]) + b"\xff" for i in range(0, len(high), 3)))
        previous = line
    return width, height, rows


def unfilter(kind, left, up, corner):
    if kind == 4:
        p = left + up - corner
        pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
        return left if pa <= pb and pa <= pc else up if pb <= pc else corner
    return (0, left, up, (left + up) // 2)[kind]


def compose(main, screenshot=None, dialog_screenshot=None):
    """The whole session; returns the differences between the saved map and
    the expected one (none when all is well)."""
    editor = main.editor
    sheet = os.path.join(editor.work, "sample-tiles.png")
    write_sheet(sheet, SPACING)
    expected = ExpectedMap()
    main.load_tile_set(sheet, TILE, SPACING, picture=dialog_screenshot)
    main.zoom_in(4, 3)
    compose_scene(main, expected)
    stamp_row(main, expected)
    place_block(main, expected)
    paint_stroke(main, expected)
    if screenshot:
        editor.settle()
        write_png(screenshot, main.window.width, main.window.height, main.window.grab())
    differences = expected.differences(*read_png(main.save_as(os.path.join(editor.work, "map"))))
    try:
        desktop.poll('the title "map.png - Brixel"', lambda: main.title() == "map.png - Brixel")
    except desktop.DriveError:
        differences.append(f'the title reads "{main.title()}", not "map.png - Brixel"')
    return differences


def source_tile(tile):
    return tile % COLUMNS, tile // COLUMNS


def compose_scene(main, expected):
    main.choose_tool(EXCHANGE_TOOL)
    for letter, tile in TILE_OF.items():
        places = [(col, row) for row, line in enumerate(SCENE) for col, here in enumerate(line) if here == letter]
        desktop.clicks([main.source(*source_tile(tile))] + [main.preview(col, row) for col, row in places])
        for col, row in places:
            expected.place(tile, col, row)


def stamp_row(main, expected):
    """One drag of the exchange tool along a row stamps the Source tile on
    every tile the pointer passes, the ones between its points as well."""
    desktop.click(*main.source(*source_tile(STAMP_TILE)))
    middle = (STAMP_FROM + STAMP_TO) // 2
    desktop.drag([main.preview(col, STAMP_ROW) for col in (STAMP_FROM, middle, STAMP_TO)])
    for col in range(STAMP_FROM, STAMP_TO + 1):
        expected.place(STAMP_TILE, col, STAMP_ROW)


def place_block(main, expected):
    """Drags over the block in the Source view and drops it on the Preview."""
    first, last = BLOCK
    desktop.drag([main.source(*source_tile(first)), main.source(*source_tile(last))])
    desktop.click(*main.preview(*BLOCK_AT))
    for dy in range(last // COLUMNS - first // COLUMNS + 1):
        for dx in range(last % COLUMNS - first % COLUMNS + 1):
            expected.place(first + dy * COLUMNS + dx, BLOCK_AT[0] + dx, BLOCK_AT[1] + dy)


def paint_stroke(main, expected):
    """Edits the dropped block, which the Preview now has selected (the part
    on the map): a black stroke (the pen's colour at start) across its first
    tile, then "Save&Close"."""
    paint = main.edit(BLOCK_AT)
    paint.zoom(ZOOM_800)
    middle = (STROKE_FROM + STROKE_TO) // 2
    desktop.drag([paint.pixel(x, STROKE_ROW) for x in (STROKE_FROM, middle, STROKE_TO)])
    left, top = BLOCK_AT[0] * TILE, BLOCK_AT[1] * TILE
    for x in range(STROKE_FROM, STROKE_TO + 1):
        expected.paint(left + x, top + STROKE_ROW, (0, 0, 0))
    paint.save_and_close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--editor", default=os.path.join(ROOT, os.environ.get("BRIXEL_BUILD_DIR", "build"),
                                                        "src", "brixel"))
    parser.add_argument("--screenshot", help="where to write a picture of the main window with the composed map")
    parser.add_argument("--dialog-screenshot", help="where to write a picture of the count dialog")
    args = parser.parse_args()
    entered = desktop.enter_x_server()
    if entered is not None:
        return entered
    try:
        with desktop.Editor(os.path.abspath(args.editor)) as editor:
            differences = compose(MainWindow(editor), args.screenshot and os.path.abspath(args.screenshot),
                                  args.dialog_screenshot and os.path.abspath(args.dialog_screenshot))
    except desktop.DriveError as error:
        print(f"the editor did not respond as a person expects: {error}")
        return 1
    for line in differences[:20]:
        print(line)
    if differences:
        print(f"{len(differences)} pixels of the saved map differ from the composed one")
        return 1
    print("the saved map holds the composed tiles, the stamped row, the block and the stroke")
    return 0


if __name__ == "__main__":
    sys.exit(main())
