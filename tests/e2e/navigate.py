#!/usr/bin/env python3
"""Finds its way in the real editor, in a real X server, by what the status
bar says, as a person does:

    navigate.py [--editor build/src/brixel]

Starts the editor with a map and a tile sheet on the command line, points
at the Preview and reads the pixel, tile and colour under the pointer from
the status bar (through the accessibility bus, as a screen reader reads
it), moves to a chosen tile by what it read, zooms with Ctrl+wheel there
(the map point under the pointer stays), pans with the middle button (the
selection stays) and checks the Source view's pixels against the sheet.

Runs itself under xvfb-run and dbus-run-session; exits with 77 (skipped)
when no X server can be started.
"""
import argparse
import os
import re
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import desktop  # noqa: E402
from compose import sheet_pixel, write_sheet  # noqa: E402
from draw_sample_tiles import COLUMNS, ROWS  # noqa: E402
from pictures import write_png  # noqa: E402
from windows import PREVIEW_ORIGIN, SOURCE_ORIGIN, TILE_SET_ITEM, MainWindow  # noqa: E402

SIDE = 512  # the map's pixels across and down; a PNG of no grid of ours opens with 16 x 16 tiles
TILE = SIDE // 16
TARGET = (5, 3)  # the tile to find


def map_pixel(x, y):
    """Every 2 x 2 pixels of the map have a colour of their own."""
    return (x // 2, y // 2, 200, 255)


def write_map(path):
    write_png(path, SIDE, SIDE, [b"".join(bytes(map_pixel(x, y)) for x in range(SIDE)) for y in range(SIDE)])


class Status:
    """The numbers of the status bar's labels."""

    def __init__(self, bar):
        self.bar = bar

    def read(self):
        # The labels after these say how the exchange tool places blocks.
        pixel, tile, colour, selection, zoom = (tuple(int(n) for n in re.findall(r"\d+", text))
                                                for text in self.bar.texts()[:5])
        return {"pixel": pixel, "tile": tile, "colour": colour, "selection": selection, "zoom": zoom}

    def at(self, point):
        """What the status bar says once the pointer is at point (and has
        moved there: it updates on moves) and the editor has caught up."""
        desktop.xdotool("mousemove", round(point[0]) + 2, round(point[1]) + 2)
        desktop.xdotool("mousemove", *map(round, point))
        last = {}

        def settled():
            nonlocal last
            time.sleep(0.1)
            read = self.read()
            same, last = read == last and read["pixel"], read
            return read if same else None
        return desktop.poll(f"the status bar at {point}", settled, deadline=10)


def navigate(main, status, problems):
    def expect(what, got, want):
        if got != want:
            problems.append(f"{what}: {got}, not {want}")

    # The pixel under the pointer, its tile and its stored colour.
    start = main.at((PREVIEW_ORIGIN[0] + 40, PREVIEW_ORIGIN[1] + 40))
    read = status.at(start)
    pixel = read["pixel"]
    expect("the tile under the pointer", read["tile"], (pixel[0] // TILE, pixel[1] // TILE))
    expect(f"the colour of pixel {pixel}", read["colour"], map_pixel(*pixel))

    # The chosen tile's centre, found from what the status bar said (scale 1).
    want = (TARGET[0] * TILE + TILE // 2, TARGET[1] * TILE + TILE // 2)
    point = (start[0] + want[0] - pixel[0], start[1] + want[1] - pixel[1])
    read = status.at(point)
    expect("the tile found", read["tile"], TARGET)
    expect("the pixel found", read["pixel"], want)

    # Ctrl+wheel up: 150 %, the same map point under the pointer.
    desktop.xdotool("keydown", "ctrl", "click", "4", "keyup", "ctrl")
    desktop.poll("the zoom of 150 %", lambda: status.read()["zoom"] == (150,), deadline=10)
    zoomed = status.at(point)["pixel"]
    if abs(zoomed[0] - want[0]) > 1 or abs(zoomed[1] - want[1]) > 1:
        problems.append(f"Ctrl+wheel moved the map point under the pointer from {want} to {zoomed}")

    # A pan with the middle button: the map moves, the selection stays.
    selection = status.read()["selection"]
    drag = (90, 60)
    desktop.xdotool("mousedown", "2", "mousemove", round(point[0] - drag[0]), round(point[1] - drag[1]),
                    "mouseup", "2")
    panned = status.at(point)["pixel"]
    moved = (round((panned[0] - zoomed[0]) * 1.5), round((panned[1] - zoomed[1]) * 1.5))
    if abs(moved[0] - drag[0]) > 2 or abs(moved[1] - drag[1]) > 2:
        problems.append(f"the middle-button pan moved the map {moved} screen pixels, not {drag}")
    expect("the selection after the pan", status.read()["selection"], selection)

    # The sheet given on the command line, shown in the Source view from the list.
    desktop.click(*main.at(TILE_SET_ITEM), repeat=2)
    read = status.at(main.at((SOURCE_ORIGIN[0] + 21, SOURCE_ORIGIN[1] + 5)))
    x, y = read["pixel"]
    expect(f"the sheet's colour at {(x, y)}", read["colour"],
           tuple(sheet_pixel(y // 16 * COLUMNS + x // 16, x % 16, y % 16)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--editor", default=os.path.join(ROOT, os.environ.get("BRIXEL_BUILD_DIR", "build"),
                                                        "src", "brixel"))
    args = parser.parse_args()
    entered = desktop.enter_x_server(session_bus=True)
    if entered is not None:
        return entered
    import accessible  # only here: it needs the session's bus
    problems = []
    with tempfile.TemporaryDirectory() as files:
        map_file, sheet = os.path.join(files, "map.png"), os.path.join(files, "sample-tiles.png")
        write_map(map_file)
        write_sheet(sheet)
        try:
            with desktop.Editor(os.path.abspath(args.editor), [map_file, "--tiles", f"{sheet}:{COLUMNS}x{ROWS}"],
                                {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}) as editor:
                main_window = MainWindow(editor, r"map\.png.*")
                navigate(main_window, Status(accessible.Screen().status_bar("map.png")), problems)
        except desktop.DriveError as error:
            print(f"the editor did not respond as a person expects: {error}")
            return 1
    for line in problems:
        print(line)
    if problems:
        return 1
    print("the status bar told the pixel, tile and colour under the pointer; zoom and pan kept their places")
    return 0


if __name__ == "__main__":
    sys.exit(main())
