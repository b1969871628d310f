#!/usr/bin/env python3
"""Writes the dialogs' skin bitmaps with the toolkit's skin helpers.

Run by hand; its output is kept beside it and copied by the build into
<program folder>/skins/: the application bar's backgrounds, the lower
buttons and the logon panel.
"""

import importlib.util
import os

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "toolkit_skins", os.path.join(here, "..", "..", "toolkit", "skins", "make_skins.py"))
toolkit = importlib.util.module_from_spec(spec)
spec.loader.exec_module(toolkit)

SKINS = [
    ("top_button_bg_1024", 256, 24, toolkit.title_bar((24, 40, 72), (40, 64, 104))),
    ("top_button_bg_1280", 320, 24, toolkit.title_bar((24, 40, 72), (40, 64, 104))),
    ("lower_button_off", 64, 40, toolkit.panel((70, 110, 170))),
    ("lower_button_on", 64, 40, toolkit.panel((200, 140, 40))),
    ("login_bg", 160, 96, toolkit.panel((56, 64, 80), 3)),
    # The control dialogs: their background, the LED and go buttons and the
    # arrows of the text dials.
    ("bottom_dialog_background", 320, 160, toolkit.panel((40, 48, 64), 2)),
    ("lower_button_off_led", 64, 40, toolkit.panel((60, 70, 90))),
    ("lower_button_on_led", 64, 40, toolkit.panel((60, 200, 90))),
    ("go_off", 64, 64, toolkit.panel((40, 110, 40))),
    ("go_on", 64, 64, toolkit.panel((80, 220, 80))),
    ("uparrow_off", 24, 16, toolkit.panel((90, 100, 120))),
    ("uparrow_on", 24, 16, toolkit.panel((200, 200, 220))),
    ("downarrow_off", 24, 16, toolkit.panel((90, 100, 120))),
    ("downarrow_on", 24, 16, toolkit.panel((200, 200, 220))),
    # The side tabs that switch a dialog's menus, and their column's
    # backgrounds for narrow and wide screens.
    ("side_tab_off", 48, 32, toolkit.panel((64, 80, 112))),
    ("side_tab_on", 48, 32, toolkit.panel((210, 170, 60))),
    ("side_tab_bg_1024", 48, 160, toolkit.panel((32, 40, 56), 2)),
    ("side_tab_bg_1280", 64, 200, toolkit.panel((32, 40, 56), 2)),
]


def main():
    for name, width, height, make in SKINS:
        toolkit.write_bmp(os.path.join(here, name + ".bmp"), width, height, make(width, height))


if __name__ == "__main__":
    main()
