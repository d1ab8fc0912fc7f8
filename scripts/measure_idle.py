#!/usr/bin/env python3
"""What the editor costs while a person looks at two big views: started
under Xvfb (scripts/measure-idle.sh), File > New with "256" makes the Preview
4096 x 4096, a 4096 x 4096 tile sheet drawn here goes through Load, its
file dialog and tile-count dialog and is double-clicked into the Source
view. Then the editor idles: its CPU time over 10 seconds and its peak
memory are printed as figure lines of bench/BenchRatios.h."""
import os
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import desktop  # noqa: E402
from pictures import write_png  # noqa: E402
from windows import MainWindow  # noqa: E402

EDITOR = os.path.join(ROOT, os.environ.get("BRIXEL_BUILD_DIR", "build"), "src", "brixel")

SIZE = 4096
TILE = 16
IDLE_SECONDS = 10
SETTLE_SECONDS = 3  # for the last repaints and the release of the load's buffers
CPU_GOAL_PERCENT = 2
MEMORY_GOAL_MIB = 400


def write_sheet(path):
    """A tile sheet of SIZE x SIZE pixels, each TILE x TILE tile one colour
    of its own."""
    rows = []
    for ty in range(SIZE // TILE):
        row = b"".join(bytes((tx * 7 % 256, ty, (tx ^ ty) % 256, 255)) * TILE for tx in range(SIZE // TILE))
        rows += [row] * TILE
    write_png(path, SIZE, SIZE, rows)


def cpu_seconds(pid):
    """User and system time the process has used."""
    with open(f"/proc/{pid}/stat") as f:
        # The fields after the command's closing parenthesis, from the state on.
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("the process reports no peak memory (VmHWM)")


def figure(title, value, unit, goal):
    print(f"figure {title}: {value:.3g} {unit} (goal <= {goal} {unit}){'' if value <= goal else '  MISSED'}")


def main():
    with tempfile.TemporaryDirectory(prefix="brixel-sheet-") as folder:
        sheet = os.path.join(folder, "sheet.png")
        write_sheet(sheet)
        with desktop.Editor(EDITOR) as editor:
            main_window = MainWindow(editor)
            main_window.new_map(resolution_steps=4)  # "256", the last resolution
            main_window.load_tile_set(sheet, tile_size=SIZE // 16)
            time.sleep(SETTLE_SECONDS)
            others = editor.windows() - {main_window.window.wid}
            if others:
                raise RuntimeError(f"{len(others)} windows left open after the set-up (an error box?)")
            pid = editor.process.pid
            start, clock = cpu_seconds(pid), time.monotonic()
            time.sleep(IDLE_SECONDS)
            used, elapsed = cpu_seconds(pid) - start, time.monotonic() - clock
            editor.running()
            views = f"two {SIZE} x {SIZE} views"
            figure(f"idle CPU (share of one core) of the editor with {views}", 100 * used / elapsed, "%",
                   CPU_GOAL_PERCENT)
            figure(f"peak memory of the editor with {views}", peak_mib(pid), "MiB", MEMORY_GOAL_MIB)


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # any failure ends the measurement with one line saying why
        sys.exit(f"scripts/measure-idle.sh: the measurement failed: {error}")
