"""Drives the real editor in an X server as a person would: mouse clicks,
drags and typed keys through xdotool, pictures of the screen through xwd.
No hooks into the program: what it does shows only in its windows and files.

The screen has no window manager, so windows have no frames: a window's
geometry is its client area, menu bar included. Every wait has a deadline
and fails with a message naming what did not appear.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

DEADLINE = 30  # seconds for any one window or file to appear on a loaded machine
POLL = 0.05
SKIPPED = 77  # the exit code that tells ctest the test was skipped
STARTED = "BRIXEL_E2E_STARTED"  # names the file that tells, inside xvfb-run, that the X server answered
SCREEN = "1280x900x24"


class DriveError(Exception):
    """What the editor did not do in time, in words."""


def enter_x_server(session_bus=False):
    """Where an end-to-end script begins. Outside an X server it runs the
    script again under xvfb-run (and dbus-run-session, for a session bus,
    when session_bus) and returns its exit code, SKIPPED when the X server
    did not start. Inside, it returns None once the X server answers, for
    the script to go on, else SKIPPED."""
    if STARTED in os.environ:
        if not display_answers():
            print(f"skipped: no X server answers on the display {os.environ.get('DISPLAY')!r}")
            return SKIPPED
        open(os.environ[STARTED], "w").close()
        return None
    needed = ["xvfb-run", "xdotool"] + (["dbus-run-session"] if session_bus else [])
    for program in needed:
        if not shutil.which(program):
            print(f"skipped: {program} is not installed (scripts/setup.sh installs it)")
            return SKIPPED
    # The distribution's Python has the distribution's D-Bus module.
    python = "/usr/bin/python3" if session_bus and os.path.exists("/usr/bin/python3") else sys.executable
    bus = ["dbus-run-session", "--"] if session_bus else []
    with tempfile.TemporaryDirectory() as folder:
        started = os.path.join(folder, "started")
        result = subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {SCREEN}", *bus, python, *sys.argv],
                                env=dict(os.environ, **{STARTED: started}))
        if not os.path.exists(started):
            print("skipped: the X server (Xvfb) did not start, the editor was not run")
            return SKIPPED
        return result.returncode


def xdotool(*args, timeout=DEADLINE):
    command = " ".join(map(str, args))
    try:
        return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True,
                              timeout=timeout).stdout
    except subprocess.TimeoutExpired as error:
        raise DriveError(f"xdotool {command[:200]}: nothing after {timeout} s") from error
    except subprocess.CalledProcessError as error:
        raise DriveError(f"xdotool {command[:200]} failed: {error.stderr.strip()}") from error


def display_answers():
    try:
        return subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, timeout=DEADLINE).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def poll(what, probe, deadline=DEADLINE):
    """probe's first true value, tried until the deadline."""
    end = time.monotonic() + deadline
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise DriveError(f"{what}: not there after {deadline} s")
        time.sleep(POLL)


def click(x, y, repeat=1):
    xdotool("mousemove", round(x), round(y), "click", "--repeat", repeat, "--delay", 60, 1)


def clicks(points):
    """One left click at each point, in order, sent together (xdotool's own
    click takes a tenth of a second)."""
    if points:
        xdotool(*[arg for x, y in points for arg in ("mousemove", round(x), round(y), "mousedown", 1, "mouseup", 1)],
                timeout=DEADLINE + len(points))


def right_click(x, y):
    xdotool("mousemove", round(x), round(y), "click", 3)


def drag(points, step=0.05):
    """Presses the left button at the first point, moves through the others
    and releases it at the last."""
    xdotool("mousemove", *map(round, points[0]), "mousedown", 1)
    for point in points[1:]:
        time.sleep(step)
        xdotool("mousemove", *map(round, point))
    time.sleep(step)
    xdotool("mouseup", 1)


def keys(*names):
    if names:
        xdotool("key", "--delay", 40, *names)


def type_text(text):
    xdotool("type", "--delay", 5, text)


class Window:
    """A top-level window of the program: its id and its place on the screen."""

    def __init__(self, wid):
        self.wid = wid
        values = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", wid).split())
        self.left, self.top = int(values["X"]), int(values["Y"])
        self.width, self.height = int(values["WIDTH"]), int(values["HEIGHT"])

    def at(self, x, y):
        """Screen position of a point given in the window's coordinates."""
        return self.left + x, self.top + y

    def focus(self):
        xdotool("windowfocus", "--sync", self.wid)

    def grab(self):
        """The window's pixels as RGBA rows; a modal window shows only in
        its own dump, so the window is dumped, not the screen."""
        return grab(["-id", self.wid], 0, 0, self.width, self.height)


def grab(source, x, y, width, height):
    """The pixels in the rectangle of an xwd dump, as RGBA byte rows."""
    dump = subprocess.run(["xwd", *source, "-silent"], check=True, capture_output=True, timeout=DEADLINE).stdout
    fields = struct.unpack(">25I", dump[:100])
    header_size, byte_order, bits_per_pixel, bytes_per_line, ncolors = (fields[0], fields[7], fields[11], fields[12],
                                                                         fields[19])
    # Blue, green, red (and padding) a pixel, rows of bytes_per_line.
    step = bits_per_pixel // 8
    if byte_order != 0 or step not in (3, 4):
        raise DriveError(f"an xwd dump of another layout: {fields}")
    pixels = dump[header_size + 12 * ncolors:]
    rows = []
    for row in range(y, y + height):
        line = pixels[row * bytes_per_line + step * x: row * bytes_per_line + step * (x + width)]
        rows.append(b"".join(bytes((line[i + 2], line[i + 1], line[i], 255)) for i in range(0, len(line), step)))
    return rows


class Editor:
    """The running editor, with folders of its own: its settings, data and
    cache folders and its working folder are fresh and empty, so nothing
    from the user's folders plays a part. Ends the program on leaving."""

    def __init__(self, program, arguments=(), environment=None):
        self.program = program
        self.arguments = list(arguments)
        self.environment = environment or {}
        self.home = tempfile.mkdtemp(prefix="brixel-e2e-")
        self.process = None

    def __enter__(self):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", **self.environment)
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            env[name] = os.path.join(self.home, name.lower())
            os.makedirs(env[name], 0o700)
        self.work = os.path.join(self.home, "work")
        os.makedirs(self.work)
        self.errors = open(os.path.join(self.home, "stderr"), "w+")
        self.process = subprocess.Popen([self.program, *self.arguments], cwd=self.work, env=env, stderr=self.errors)
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.errors.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def running(self):
        if self.process.poll() is not None:
            self.errors.seek(0)
            said = self.errors.read()[-2000:].strip()
            raise DriveError(f"the editor ended with exit code {self.process.returncode}"
                             + (f", saying:\n{said}" if said else ""))

    def windows(self):
        """The ids of the program's visible windows (menus and popups too)."""
        self.running()
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True, timeout=DEADLINE)
        return set(found.stdout.split())

    def window(self, title):
        """The visible window of that title, once it shows."""
        return Window(poll(f'the window "{title}"', lambda: self._titled(title)))

    def _titled(self, title):
        self.running()
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               capture_output=True, text=True, timeout=DEADLINE)
        return found.stdout.split()[0] if found.stdout.split() else None

    def gone(self, title):
        poll(f'the window "{title}" to close', lambda: not self._titled(title))

    def popup(self, before, what):
        """The window that opened since the set of windows before, e.g. a menu."""
        return Window(poll(what, lambda: next(iter(self.windows() - before), None)))

    def closed(self, windows, what):
        """Waits until none of the windows shows: input sent earlier could
        still reach a closing menu, which holds the mouse and keyboard."""
        poll(f"{what} to close", lambda: not self.windows() & {window.wid for window in windows})

    def settle(self):
        """Time for the views to repaint before a picture is taken: they
        refresh on a timer, which shows nowhere outside the program."""
        time.sleep(0.5)

    def file(self, path):
        """Waits until a whole PNG file stands at path, then returns its bytes."""
        def complete():
            self.running()
            try:
                with open(path, "rb") as f:
                    data = f.read()
            except FileNotFoundError:
                return None
            return data if data.endswith(b"IEND\xaeB`\x82") else None
        return poll(f"the file {path}", complete)
