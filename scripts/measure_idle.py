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

from desktop import MainWindow, running_editor, visible_windows
from pictures import write_png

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


def check_running(editor, when):
    if editor.poll() is not None:
        raise RuntimeError(f"the editor ended {when}, with exit status {editor.returncode}")


def figure(title, value, unit, goal):
    print(f"figure {title}: {value:.3g} {unit} (goal <= {goal} {unit}){'' if value <= goal else '  MISSED'}")


def main():
    with tempfile.TemporaryDirectory(prefix="brixel-sheet-") as folder:
        sheet = os.path.join(folder, "sheet.png")
        write_sheet(sheet)
        with running_editor() as editor:
            main_window = MainWindow()
            main_window.new_map(size_steps=4)  # "256", the last resolution
            main_window.load_tile_set(sheet)
            main_window.show_first_tile_set()
            time.sleep(SETTLE_SECONDS)
            check_running(editor, "while its views were made")
            others = [name for wid, name in visible_windows().items() if wid != main_window.wid]
            if others:
                raise RuntimeError(f"windows left open after the set-up (an error?): {', '.join(others)}")
            start, clock = cpu_seconds(editor.pid), time.monotonic()
            time.sleep(IDLE_SECONDS)
            used, elapsed = cpu_seconds(editor.pid) - start, time.monotonic() - clock
            check_running(editor, "while it idled")
            views = f"two {SIZE} x {SIZE} views"
            figure(f"idle CPU (share of one core) of the editor with {views}", 100 * used / elapsed, "%",
                   CPU_GOAL_PERCENT)
            figure(f"peak memory of the editor with {views}", peak_mib(editor.pid), "MiB", MEMORY_GOAL_MIB)


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # any failure ends the measurement with one line saying why
        sys.exit(f"scripts/measure-idle.sh: the measurement failed: {error}")
