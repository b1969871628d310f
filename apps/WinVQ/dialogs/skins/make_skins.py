#!/usr/bin/env python3
"""Writes the dialogs' skin bitmaps with the toolkit's skin helpers.

Run by hand; its output is kept beside it and copied by the build into
<program folder>/skins/: the application bar's backgrounds, the lower
buttons, the logon panel and the A-scan dialog's rectification options.
"""

import importlib.util
import math
import os

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "toolkit_skins", os.path.join(here, "..", "..", "toolkit", "skins", "make_skins.py"))
toolkit = importlib.util.module_from_spec(spec)
spec.loader.exec_module(toolkit)



def wave(shape, lit):
    """A rectification option: one cycle of an echo as the option passes it
    (full wave, positive half, the unrectified wave, negative half) over a
    panel, the trace bright when the option is selected."""
    base = (70, 110, 170) if lit else (60, 70, 90)
    trace = (250, 230, 90) if lit else (170, 180, 200)
    back = panel(base)

    def make(width, height):
        background = back(width, height)
        middle = height // 2
        amplitude = height * 3 // 8

        def level(x):
            v = math.sin(2.0 * math.pi * (x - 4) / max(1, width - 8))
            v = {"FW": abs(v), "HWP": max(v, 0.0), "RF": v, "HWN": min(v, 0.0)}[shape]
            return middle - int(round(v * amplitude))

        def pixel(x, y):
            if 4 <= x < width - 4:
                a, b = sorted((level(x), level(x + 1)))
                if a - 1 <= y <= b + 1:
                    return trace
            if y == middle and 2 <= x < width - 2:
                return tuple(clamp(c + 30) for c in base)
            return background(x, y)
        return pixel
    return make


def panel(base, bevel=2):
    return toolkit.panel(base, bevel)


clamp = toolkit.clamp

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
    # The A-scan dialog's rectification options, off and on.
    ("radio_wave_FW_off", 56, 44, wave("FW", False)),
    ("radio_wave_FW_on", 56, 44, wave("FW", True)),
    ("radio_wave_HWP_off", 56, 44, wave("HWP", False)),
    ("radio_wave_HWP_on", 56, 44, wave("HWP", True)),
    ("radio_wave_RF_off", 56, 44, wave("RF", False)),
    ("radio_wave_RF_on", 56, 44, wave("RF", True)),
    ("radio_wave_HWN_off", 56, 44, wave("HWN", False)),
    ("radio_wave_HWN_on", 56, 44, wave("HWN", True)),
    # The strip of an instance's sphere tabs.
    ("tab_button_bg", 320, 24, toolkit.panel((28, 36, 52), 1)),
]


def main():
    for name, width, height, make in SKINS:
        toolkit.write_bmp(os.path.join(here, name + ".bmp"), width, height, make(width, height))


if __name__ == "__main__":
    main()
