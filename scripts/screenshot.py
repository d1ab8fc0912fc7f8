#!/usr/bin/env python3
"""Takes docs/screenshot.png and docs/paint-editor.png: the editor as a
person drives it, under Xvfb.

    xvfb-run -a -s "-screen 0 1280x900x24" python3 scripts/screenshot.py

Starts build/src/brixel, loads docs/sample-tiles.png with 16 x 2 tiles,
zooms both views, composes a small map with the exchange tool by mouse
clicks (xdotool) and grabs the window (xwd). Then it selects the house,
edits it in the paint editor at 400 % (a red pen stroke, a transparent
alpha-pen stroke) and grabs that window.
"""
import os
import struct
import subprocess
import sys
import time

from desktop import FRAME, ROOT, MainWindow, click, running_editor, window, xdotool
from pictures import write_png

TILES = os.path.abspath(os.path.join(ROOT, "docs", "sample-tiles.png"))
OUT = os.path.join(ROOT, "docs", "screenshot.png")
PAINT_OUT = os.path.join(ROOT, "docs", "paint-editor.png")

# The map: one letter a tile, each letter a tile of the sample set.
SCENE = [
    "gggTgpgggggggTgg",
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
    "gggggpgggggggTgg",
    "gTgrgpggwggTgggg",
]
TILE_OF = {"g": 0, "p": 3, "c": 5, "W": 2, "b": 4, "s": 7, "T": 8, "r": 9, "w": 10,
           "A": 13, "V": 12, "R": 15, "L": 14}
PREVIEW_SCALE, SOURCE_SCALE = 1.4, 1.3


def grab(x, y, width, height, source=("-root",)):
    """The pixels in the rectangle, from xwd's dump of the root window or of
    another window (a modal window shows only in its own dump)."""
    dump = subprocess.run(["xwd", *source, "-silent"], check=True, capture_output=True).stdout
    fields = struct.unpack(">25I", dump[:100])
    header_size, byte_order, bits_per_pixel, bytes_per_line, ncolors = (fields[0], fields[7], fields[11], fields[12],
                                                                         fields[19])
    # Blue, green, red (and padding) a pixel, rows of bytes_per_line.
    step = bits_per_pixel // 8
    assert byte_order == 0 and step in (3, 4), f"an xwd dump of another layout: {fields}"
    pixels = dump[header_size + 12 * ncolors:]
    rows = []
    for row in range(y, y + height):
        line = pixels[row * bytes_per_line + step * x: row * bytes_per_line + step * (x + width)]
        rows.append(b"".join(bytes((line[i + 2], line[i + 1], line[i], 255)) for i in range(0, len(line), step)))
    return rows


def main():
    with running_editor():
        main_window = MainWindow()
        client = main_window.client
        preview = lambda col, row: client(3 + FRAME + (col * 16 + 8) * PREVIEW_SCALE,  # noqa: E731
                                          3 + FRAME + (row * 16 + 8) * PREVIEW_SCALE)
        source = lambda tile: client(380 + 3 + FRAME + ((tile % 16) * 16 + 8) * SOURCE_SCALE,  # noqa: E731
                                     3 + FRAME + ((tile // 16) * 16 + 8) * SOURCE_SCALE)

        main_window.load_tile_set(TILES, y_count_steps=14)  # YTileCount: from "16" up to "2"
        main_window.show_first_tile_set()
        for _ in range(4):
            click(*client(125 + 12, 401 + 23))  # Preview "+"
        for _ in range(3):
            click(*client(380 + 128 + 12, 401 + 23))  # Source "+"
        click(*client(737 + 66, 334 + 58))  # ExchangeTool, the second button of the tool bar
        for letter, tile in TILE_OF.items():
            click(*source(tile))
            for row, line in enumerate(SCENE):
                for col, here in enumerate(line):
                    if here == letter:
                        click(*preview(col, row))
        click(*source(8))  # leave a tree selected in the tile set
        time.sleep(0.5)
        left, top, width, height = main_window.left, main_window.top, main_window.width, main_window.height
        write_png(OUT, width, height, grab(left, top, width, height))
        edit_house(client, preview)


def drag(points):
    xdotool("mousemove", *map(round, points[0]), "mousedown", 1)
    for point in points[1:]:
        time.sleep(0.05)
        xdotool("mousemove", *map(round, point))
    time.sleep(0.05)
    xdotool("mouseup", 1)


def set_field(x, y, text):
    click(x, y, repeat=2)
    xdotool("key", "ctrl+a")
    xdotool("type", text)


def edit_house(client, preview):
    """Selects the house's block in the Preview, opens it in the paint
    editor from the popup, paints on it and grabs the paint editor."""
    click(*client(737 + 27, 334 + 58))  # SelectTool, the first button of the tool bar
    drag([preview(8, 2), preview(14, 6)])
    xdotool("mousemove", *map(round, preview(11, 4)), "click", 3)
    time.sleep(0.3)
    x, y = preview(11, 4)
    click(x + 50, y + 10)  # "Edit(Alpha-Version)", the popup's only item
    wid, left, top, _, _ = window("PaintEditor")
    editor = lambda px, py: (left + 1 + px * 4 + 2, top + 19 + py * 4 + 2)  # noqa: E731  at 400 %
    click(left + 56, top + 8)  # View
    xdotool("key", "--delay", 80, "Down", "Right", *["Down"] * 5, "Return")  # Zoom > 400%
    click(left + 569, top + 358)  # Foreground
    _, dx, dy, _, _ = window("Select Color")
    click(dx + 53, dy + 103)  # the red of the basic colours
    click(dx + 392, dy + 381)  # OK
    set_field(left + 600, top + 438, "2")  # Pensize
    drag([editor(20, 44), editor(20, 30), editor(34, 22), editor(48, 30), editor(48, 44)])
    click(left + 613, top + 103)  # AlphaPenTool
    set_field(left + 584, top + 410, "0")  # Alpha
    set_field(left + 600, top + 438, "4")
    drag([editor(80, 60), editor(100, 60)])
    time.sleep(0.5)
    _, _, _, width, height = window("PaintEditor")
    write_png(PAINT_OUT, width, height, grab(0, 0, width, height, ("-id", wid)))
    click(left + 19, top + 8)  # File
    xdotool("key", "--delay", 80, "Down", "Return")  # Save&Close


if __name__ == "__main__":
    sys.exit(main())
