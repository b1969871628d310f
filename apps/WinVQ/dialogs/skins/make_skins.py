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
]


def main():
    for name, width, height, make in SKINS:
        toolkit.write_bmp(os.path.join(here, name + ".bmp"), width, height, make(width, height))


if __name__ == "__main__":
    main()
