"""What the editor's windows tell a screen reader, read through the
accessibility bus (AT-SPI on D-Bus): the texts of a window's status bar.
Needs a D-Bus session (dbus-run-session) with the AT-SPI bus in it, the
editor started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and python3-dbus.
"""
import dbus

import desktop

ACCESSIBLE = "org.a11y.atspi.Accessible"


class Screen:
    """The accessible objects of the programs on the session's AT-SPI bus."""

    def __init__(self):
        launcher = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus")
        self.bus = dbus.bus.BusConnection(dbus.Interface(launcher, "org.a11y.Bus").GetAddress())

    def _children(self, node):
        return [(str(name), str(path)) for name, path in self._accessible(node).GetChildren()]

    def _accessible(self, node):
        return dbus.Interface(self.bus.get_object(*node), ACCESSIBLE)

    def _name(self, node):
        return str(self.bus.get_object(*node).Get(ACCESSIBLE, "Name", dbus_interface=dbus.PROPERTIES_IFACE))

    def _role(self, node):
        return str(self._accessible(node).GetRoleName())

    def _find(self, node, role, depth=0):
        if self._role(node) == role:
            return node
        if depth > 12:
            return None
        for child in self._children(node):
            found = self._find(child, role, depth + 1)
            if found:
                return found
        return None

    def status_bar(self, window_name):
        """The status bar of the first window whose accessible name holds
        window_name, once the window shows on the bus."""
        root = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")

        def found():
            for application in self._children(root):
                for window in self._children(application):
                    if window_name in self._name(window):
                        return self._find(window, "status bar")
            return None
        return StatusBar(self, desktop.poll(f'the status bar of "{window_name}" on the accessibility bus', found))


class StatusBar:
    def __init__(self, screen, node):
        self.screen = screen
        self.node = node

    def texts(self):
        """The texts of the bar's labels, in their order, those in the strip
        of fields among them: pixel, tile, colour, selection, zoom."""
        def labels(node):
            for child in self.screen._children(node):
                if self.screen._role(child) == "label":
                    yield self.screen._name(child)
                else:
                    yield from labels(child)
        return list(labels(self.node))
