#!/usr/bin/env python3
"""Takes docs/screenshot.png, docs/screenshot-dark.png, docs/count-dialog.png
and docs/paint-editor.png: the editor as a person drives it, under Xvfb.

    xvfb-run -a -s "-screen 0 1280x900x24" python3 scripts/screenshot.py

The main window's picture is the end-to-end test's (tests/e2e/compose.py):
the sample tiles loaded, a small map composed, a block dropped and a tile
painted on, grabbed before the map is saved; the count dialog's is taken as
that test loads the sheet, its tile size and spacing typed. Then it selects the pond,
edits it in the paint editor at 400 % (a red pen stroke, a red rectangle,
a transparent alpha-pen stroke) and grabs that window, its swatches showing
the red last used and the block's colours. Positions follow the windows'
layouts at their design sizes; the screen has no window manager, so the
windows have no frames and their menu bars start the pictures. The dark
picture is the same session again under a dark palette (BRIXEL_PALETTE=dark).
"""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import compose  # noqa: E402
import desktop  # noqa: E402
from pictures import write_png  # noqa: E402
from windows import SELECT_TOOL, ZOOM_400, MainWindow  # noqa: E402

EDITOR = os.path.join(ROOT, os.environ.get("BRIXEL_BUILD_DIR", "build"), "src", "brixel")
OUT = os.path.join(ROOT, "docs", "screenshot.png")
DARK_OUT = os.path.join(ROOT, "docs", "screenshot-dark.png")
DIALOG_OUT = os.path.join(ROOT, "docs", "count-dialog.png")
PAINT_OUT = os.path.join(ROOT, "docs", "paint-editor.png")

# In the paint editor's client area, from its layout.
FOREGROUND, ALPHA_PEN_TOOL, RECT_TOOL = (569, 340), (613, 85), (615, 137)
ALPHA_FIELD, PEN_SIZE_FIELD = (584, 434), (694, 434)
RED, COLOUR_OK = (53, 113), (392, 410)  # in "Select Color": the red of the basic colours, OK


def main():
    with desktop.Editor(EDITOR) as editor:
        main = MainWindow(editor)
        differences = compose.compose(main, screenshot=OUT, dialog_screenshot=DIALOG_OUT)
        if differences:
            print("\n".join(differences[:20]))
            return 1
        edit_pond(editor, main)
    with desktop.Editor(EDITOR, environment={"BRIXEL_PALETTE": "dark"}) as editor:
        differences = compose.compose(MainWindow(editor), screenshot=DARK_OUT)
        if differences:
            print("\n".join(differences[:20]))
            return 1
    return 0


def set_field(paint, point, text):
    desktop.click(*paint.at(point), repeat=2)
    desktop.keys("ctrl+a")
    desktop.type_text(text)


def edit_pond(editor, main):
    """Selects the pond's block in the Preview, opens it in the paint editor
    from the popup, paints on it and grabs the paint editor."""
    main.choose_tool(SELECT_TOOL)
    desktop.drag([main.preview(8, 2), main.preview(14, 6)])
    paint = main.edit((11, 4))
    paint.zoom(ZOOM_400)
    desktop.click(*paint.at(FOREGROUND))
    colours = editor.window("Select Color")
    desktop.click(*colours.at(*RED))
    desktop.click(*colours.at(*COLOUR_OK))
    editor.gone("Select Color")
    set_field(paint, PEN_SIZE_FIELD, "2")
    desktop.drag([paint.pixel(*point) for point in ((20, 44), (20, 30), (34, 22), (48, 30), (48, 44))])
    desktop.click(*paint.at(RECT_TOOL))
    set_field(paint, PEN_SIZE_FIELD, "1")
    desktop.drag([paint.pixel(60, 20), paint.pixel(90, 40)])
    desktop.click(*paint.at(ALPHA_PEN_TOOL))
    set_field(paint, ALPHA_FIELD, "0")
    set_field(paint, PEN_SIZE_FIELD, "4")
    desktop.drag([paint.pixel(80, 60), paint.pixel(100, 60)])
    editor.settle()
    write_png(PAINT_OUT, paint.window.width, paint.window.height, paint.window.grab())
    paint.save_and_close()


if __name__ == "__main__":
    sys.exit(main())
