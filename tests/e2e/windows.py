"""The editor's windows as a person finds them on the screen: where their
controls stand (from the layouts at design size) and the steps of the
commands used through them. The screen has no window manager: a window's
geometry is its client area with the menu bar on top.
"""
import desktop
from pictures import write_png

TILE = 16  # the pixels of a tile, in the start-up map and in the sample sheet

STATUS_BAR_HEIGHT = 22  # under the client area of each window

# In the main window's client area.
CLIENT_HEIGHT = 442
CAPTION_HEIGHT = 18  # "Map" and "Tile set" above the views
PREVIEW_ORIGIN = (3 + 1, 3 + CAPTION_HEIGHT + 1)  # past a scroll box's margin and frame
SOURCE_ORIGIN = (380 + 3 + 1, 3 + CAPTION_HEIGHT + 1)
PREVIEW_ZOOM_IN, SOURCE_ZOOM_IN = (125 + 12, 401 + 23), (380 + 128 + 12, 401 + 23)
LOAD, TILE_SET_ITEM = (734 + 3 + 37, 298 + 12), (734 + 3 + 30, 3 + 8)
SELECT_TOOL, EXCHANGE_TOOL = (737 + 27, 334 + 58), (737 + 66, 334 + 58)
SAVE_AS_POSITION = 4  # "Save As" is the File menu's fourth item

# In "NewSettings".
RESOLUTION, NEW_SETTINGS_OK = (112 + 30, 10), (92 + 37, 120 + 12)

# In "TileMap Settings".
TILE_SIZE_EDIT, SPACING_EDIT = (104 + 30, 68 + 10), (104 + 30, 122 + 10)
SETTINGS_OK = (190 + 37, 367 + 12)

# In the paint editor's client area.
EDITOR_CLIENT_HEIGHT = 513
ZOOMS = (0.25, 0.5, 1, 1.5, 2, 4, 8)  # the Zoom menu's items
ZOOM_400, ZOOM_800 = 5, 6

FILE_MENU, VIEW_MENU = (19, 8), (93, 8)  # in a menu bar: the paint editor's reads File, Edit, View


class MainWindow:
    """The main window, with its views zoomed in by clicks on "+"."""

    def __init__(self, editor, title="Brixel"):
        self.editor = editor
        self.window = editor.window(title)
        self.menu = self.window.height - CLIENT_HEIGHT - STATUS_BAR_HEIGHT
        self.preview_scale = self.source_scale = 1.0

    def at(self, point):
        return self.window.at(point[0], point[1] + self.menu)

    def preview(self, col, row):
        """The centre of a tile of the Preview."""
        return self.at(tile_centre(PREVIEW_ORIGIN, self.preview_scale, col, row))

    def source(self, col, row):
        """The centre of a tile of the Source view."""
        return self.at(tile_centre(SOURCE_ORIGIN, self.source_scale, col, row))

    def new_map(self, resolution_steps):
        """File, New with the resolution that many items down from the first."""
        menu = open_menu(self.editor, desktop.click, self.window.at(*FILE_MENU), "the File menu")
        desktop.keys("Down", "Return")  # New, the menu's first item
        self.editor.closed([menu], "the File menu")
        settings = self.editor.window("NewSettings")
        desktop.click(*settings.at(*RESOLUTION))
        desktop.keys(*["Down"] * resolution_steps)
        desktop.click(*settings.at(*NEW_SETTINGS_OK))
        self.editor.gone("NewSettings")

    def load_tile_set(self, path, tile_size, spacing=0, picture=None):
        """Loads the sheet by typing its tile size and spacing into the count
        dialog, which cuts it into the tiles that fit; the sheet then shows at
        once. picture: where to write a picture of the dialog before OK."""
        desktop.click(*self.at(LOAD))
        self.editor.window("Open").focus()
        desktop.type_text(path)
        desktop.keys("Return")
        settings = self.editor.window("TileMap Settings")
        for field, value in ((TILE_SIZE_EDIT, tile_size), (SPACING_EDIT, spacing)):
            desktop.click(*settings.at(*field))
            desktop.keys("ctrl+a")
            desktop.type_text(str(value))
        if picture:
            self.editor.settle()
            write_png(picture, settings.width, settings.height, settings.grab())
        desktop.click(*settings.at(*SETTINGS_OK))
        self.editor.gone("TileMap Settings")

    def title(self):
        """The main window's title as the window manager shows it."""
        return desktop.xdotool("getwindowname", self.window.wid).strip()

    def zoom_in(self, preview_clicks, source_clicks):
        desktop.clicks([self.at(PREVIEW_ZOOM_IN)] * preview_clicks + [self.at(SOURCE_ZOOM_IN)] * source_clicks)
        self.preview_scale += preview_clicks / 10
        self.source_scale += source_clicks / 10

    def choose_tool(self, tool):
        desktop.click(*self.at(tool))

    def edit(self, tile):
        """Opens the Preview's selection in the paint editor from the popup
        of a right click on tile (the click leaves the selection as it is)."""
        popup = open_menu(self.editor, desktop.right_click, self.preview(*tile), "the Preview's popup menu")
        choose_only_item(self.editor, popup, "the Preview's popup menu")  # "Edit(Alpha-Version)"
        return PaintEditor(self.editor)

    def save_as(self, name):
        """Saves the map through File, Save As under name (".png" is added)
        and returns the file's bytes once it is whole."""
        menu = open_menu(self.editor, desktop.click, self.window.at(*FILE_MENU), "the File menu")
        desktop.keys(*["Down"] * SAVE_AS_POSITION, "Return")
        self.editor.closed([menu], "the File menu")
        self.editor.window("Save As").focus()
        desktop.type_text(name)
        desktop.keys("Return")
        return self.editor.file(name + ".png")


class PaintEditor:
    def __init__(self, editor):
        self.editor = editor
        self.window = editor.window("PaintEditor")
        self.menu = self.window.height - EDITOR_CLIENT_HEIGHT - STATUS_BAR_HEIGHT
        self.scale = 1

    def at(self, point):
        return self.window.at(point[0], point[1] + self.menu)

    def pixel(self, x, y):
        """A map pixel's place: the top-left corner of the pixel under the
        pointer; the editor's scroll box's frame is one pixel wide."""
        return self.at((1 + x * self.scale, 1 + y * self.scale))

    def zoom(self, item):
        """Chooses View, Zoom and the item'th zoom (0 for "25%")."""
        view = open_menu(self.editor, desktop.click, self.window.at(*VIEW_MENU), "the paint editor's View menu")
        zoom = open_menu(self.editor, desktop.keys, ("Down", "Right"), "the Zoom menu")  # opens on its first item
        desktop.keys(*["Down"] * item, "Return")
        self.editor.closed([view, zoom], "the View menu")
        self.scale = ZOOMS[item]

    def save_and_close(self):
        menu = open_menu(self.editor, desktop.click, self.window.at(*FILE_MENU), "the paint editor's File menu")
        choose_only_item(self.editor, menu, "the paint editor's File menu")  # "Save&Close"
        self.editor.gone("PaintEditor")


def tile_centre(origin, scale, col, row):
    return origin[0] + (col * TILE + TILE / 2) * scale, origin[1] + (row * TILE + TILE / 2) * scale


def open_menu(editor, press, where, what):
    """The menu that opens on press(*where): a click, a right click, keys."""
    before = editor.windows()
    press(*where)
    return editor.popup(before, what)


def choose_only_item(editor, menu, what):
    desktop.click(*menu.at(menu.width / 2, menu.height / 2))
    editor.closed([menu], what)
