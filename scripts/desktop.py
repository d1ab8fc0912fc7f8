"""The editor driven as a person drives it, under Xvfb with xdotool: the
part the scripts that run the real program share. Positions follow the
windows' layouts at their design sizes; the screen has no window manager,
so the windows have no frames and their menu bars start them."""
import contextlib
import os
import subprocess
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
EDITOR = os.path.join(ROOT, os.environ.get("BRIXEL_BUILD_DIR", "build"), "src", "brixel")
FRAME = 1  # a scroll box's frame
WAIT = 30  # seconds a window may take to show on a loaded machine


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True,
                          timeout=WAIT).stdout


def click(x, y, repeat=1):
    xdotool("mousemove", round(x), round(y), "click", "--repeat", repeat, "--delay", 60, 1)
    time.sleep(0.03)


def window(name):
    """The first visible window titled name: id, left, top, width, height."""
    deadline = time.monotonic() + WAIT
    while True:
        # A search fails, too, when a window goes away while it looks (a dialog closing).
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], capture_output=True,
                               text=True, timeout=WAIT).stdout.split()
        if found:
            break
        if time.monotonic() > deadline:
            raise RuntimeError(f'no window "{name}" showed within {WAIT} s')
        time.sleep(0.1)
    values = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", found[0]).split())
    return found[0], int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def visible_windows():
    """The visible windows that have a title: id to title."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True, text=True,
                           timeout=WAIT).stdout.split()
    return {wid: xdotool("getwindowname", wid).strip() for wid in found}


@contextlib.contextmanager
def running_editor():
    """build/src/brixel on this X display, started with data, settings,
    cache and run-time folders of its own (empty, removed afterwards), ended
    on leaving."""
    with tempfile.TemporaryDirectory(prefix="brixel-") as home:
        env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            env[name] = os.path.join(home, name)
            os.mkdir(env[name], 0o700)
        editor = subprocess.Popen([EDITOR], env=env, stderr=subprocess.DEVNULL)
        try:
            yield editor
        finally:
            editor.terminate()
            try:
                editor.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                editor.kill()
                editor.wait()


class MainWindow:
    """The main window "Brixel" as it stands on the screen."""

    def __init__(self):
        self.wid, self.left, self.top, self.width, self.height = window("Brixel")
        self.menu = self.height - 442

    def client(self, x, y):
        """The screen point of a point of the window below its menu bar."""
        return self.left + x, self.top + self.menu + y

    def new_map(self, size_steps):
        """File > New, the resolution that many items down from the first."""
        click(self.left + 19, self.top + 8)  # File
        xdotool("key", "--delay", 80, "Down", "Return")  # New, the menu's first item
        _, x, y, _, _ = window("NewSettings")
        click(x + 112 + 30, y + 10)  # ComboBox1
        xdotool("key", "--delay", 20, *["Down"] * size_steps)
        click(x + 96 + 37, y + 40 + 12)  # Ok

    def load_tile_set(self, path, y_count_steps=0):
        """Load through the file dialog and the tile-count dialog, the Y
        count that many items up from "16"."""
        click(*self.client(734 + 3 + 37, 298 + 12))  # Load
        dialog = window("Open")[0]
        xdotool("windowfocus", "--sync", dialog)
        xdotool("type", "--delay", 5, path)
        xdotool("key", "Return")
        _, x, y, _, _ = window("TileMap Settings")
        if y_count_steps:
            click(x + 178 + 30, y + 25 + 10)  # YTileCount
            xdotool("key", "--delay", 20, *["Up"] * y_count_steps)
        click(x + 190 + 37, y + 63 + 12)  # OK
        time.sleep(0.3)

    def show_first_tile_set(self):
        """Double-clicks the first tile set in the list: SourceView shows it."""
        click(*self.client(734 + 3 + 30, 3 + 8), repeat=2)
