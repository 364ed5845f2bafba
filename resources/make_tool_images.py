#!/usr/bin/env python3
"""Writes the SVG sources of the tool screens' images and their manifest
(manifest-tools.csv), in the style of make_images.py: flat shapes, white
glyphs, the blue of the colour table for what can be pressed.

Run it again after a change: python3 resources/make_tool_images.py
"""
import sys

sys.dont_write_bytecode = True
import imagekit  # noqa: E402
from imagekit import BLUE, BLUE_DARK, GREY_DARK, GREY, WHITE, PANEL, PANEL_PRESS, PANEL_LINE, \
    LIGHT_BLUE, RED, rrect  # noqa: E402

images = []  # (prefix, name, w, h, role, body)


def add(name, w, h, role, body):
    images.append(("icon1", name, w, h, role, body))


STATES = imagekit.BUTTON_STATES


def round_set(name, size, glyph, role, states=STATES):
    c = size / 2
    for st, fill, colour in states:
        add(name + st, size, size, role + (st or "_normal"),
            f'<circle cx="{c}" cy="{c}" r="{c - 3}" fill="{fill}"/>' + glyph(c, colour))


# --- Z move: homing, up, down, stop -------------------------------------------
def g_homing(c, col):
    # an arrow down onto the zero line
    return (f'<path d="M{c} {c - 34} V{c + 14} M{c - 18} {c - 4} L{c} {c + 14} L{c + 18} {c - 4}" fill="none" '
            f'stroke="{col}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<rect x="{c - 34}" y="{c + 26}" width="68" height="8" rx="4" fill="{col}"/>')


def g_arrow(up):
    def glyph(c, col):
        d = 1 if up else -1
        return (f'<path d="M{c} {c - 30 * d} V{c + 30 * d} M{c - 24} {c - 6 * d} L{c} {c - 30 * d} L{c + 24} {c - 6 * d}" '
                f'fill="none" stroke="{col}" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>')
    return glyph


round_set("homing", 130, g_homing, "Z homing button")
round_set("move_up", 130, g_arrow(True), "up button")
round_set("move_down", 130, g_arrow(False), "down button")
for st, fill in (("", RED), ("_press", "#8E1020")):
    add("stop2_motor" + st, 130, 60, "motor stop button" + (st or "_normal"),
        rrect(2, 2, 126, 56, 14, fill) + f'<rect x="51" y="16" width="28" height="28" rx="4" fill="{WHITE}"/>')

# --- timed exposures: next -----------------------------------------------------
for st, fill in (("", BLUE), ("_press", BLUE_DARK)):
    add("next2" + st, 140, 80, "start button" + (st or "_normal"),
        rrect(2, 2, 136, 76, 16, fill)
        + f'<path d="M46 40 H94 M78 24 L94 40 L78 56" fill="none" stroke="{WHITE}" stroke-width="7" '
          'stroke-linecap="round" stroke-linejoin="round"/>')


# --- tools menu and used-time tiles: a picture square at the left -------------
def picture_tile(name, picture, role, pressed=True):
    w, h = 380, 120
    states = (("", PANEL), ("_press", PANEL_PRESS)) if pressed else (("", PANEL),)
    for st, fill in states:
        line = LIGHT_BLUE if st else PANEL_LINE
        add(name + st, w, h, role + (st or "_normal"),
            rrect(1, 1, w - 2, h - 2, 14, fill, f'stroke="{line}" stroke-width="2"')
            + rrect(12, 12, h - 24, h - 24, 12, BLUE) + picture(h / 2, WHITE))


def p_exposure(c, col):
    # a lamp over a square of the mask
    return (f'<path d="M{c - 20} {c - 8} Q{c} {c - 38} {c + 20} {c - 8} Z" fill="{col}"/>'
            + "".join(f'<path d="M{c + dx} {c - 2} L{c + dx * 1.5} {c + 12}" stroke="{col}" stroke-width="4" '
                      'stroke-linecap="round"/>' for dx in (-14, 0, 14))
            + f'<rect x="{c - 26}" y="{c + 16}" width="52" height="10" rx="2" fill="none" stroke="{col}" '
              'stroke-width="3"/>')


def p_tank(c, col):
    # a resin tank with its film
    return (f'<path d="M{c - 30} {c - 18} V{c + 22} H{c + 30} V{c - 18}" fill="none" stroke="{col}" stroke-width="6" '
            'stroke-linejoin="round"/>'
            f'<path d="M{c - 24} {c + 6} Q{c - 12} {c - 2} {c} {c + 6} T{c + 24} {c + 6} V{c + 16} H{c - 24} Z" '
            f'fill="{col}"/>')


def p_guidance(c, col):
    # a level: a bar with a bubble
    return (f'<rect x="{c - 32}" y="{c - 12}" width="64" height="24" rx="12" fill="none" stroke="{col}" '
            'stroke-width="5"/>'
            f'<circle cx="{c}" cy="{c}" r="6" fill="{col}"/>'
            f'<path d="M{c - 12} {c - 12} V{c + 12} M{c + 12} {c - 12} V{c + 12}" stroke="{col}" stroke-width="3"/>')


def p_light_time(c, col):
    # a clock face
    return (f'<circle cx="{c}" cy="{c}" r="28" fill="none" stroke="{col}" stroke-width="6"/>'
            f'<path d="M{c} {c - 16} V{c} L{c + 12} {c + 8}" fill="none" stroke="{col}" stroke-width="6" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def p_layers(c, col):
    # a stack of layers
    return "".join(f'<path d="M{c - 30} {c + dy} L{c} {c + dy - 14} L{c + 30} {c + dy} L{c} {c + dy + 14} Z" '
                   f'fill="none" stroke="{col}" stroke-width="5" stroke-linejoin="round"/>' for dy in (-14, 0, 14))


picture_tile("tool_exposure", p_exposure, "tools menu tile: exposure test")
picture_tile("tool_ResinTank", p_tank, "tools menu tile: resin tank records")
picture_tile("tool_Guidance", p_guidance, "tools menu tile: levelling guidance")
picture_tile("usedtime_printLayers_max", p_light_time, "used time tile: light time", pressed=False)
picture_tile("usedtime_printLayers", p_layers, "used time tile: printed layers", pressed=False)
for st, fill in (("", BLUE), ("_press", BLUE_DARK)):
    add("usedtime_reset" + st, 64, 64, "used time reset button" + (st or "_normal"),
        rrect(4, 4, 56, 56, 12, fill)
        + f'<path d="M44 22 A14 14 0 1 0 46 36" fill="none" stroke="{WHITE}" stroke-width="5" stroke-linecap="round"/>'
        f'<path d="M36 16 L46 22 L38 30" fill="none" stroke="{WHITE}" stroke-width="5" stroke-linecap="round" '
        'stroke-linejoin="round"/>')

# --- function switches: a toggle ----------------------------------------------
add("wlan_on", 80, 40, "switch: on",
    rrect(2, 4, 76, 32, 16, BLUE) + f'<circle cx="60" cy="20" r="12" fill="{WHITE}"/>')
add("wlan_off", 80, 40, "switch: off",
    rrect(2, 4, 76, 32, 16, GREY_DARK) + f'<circle cx="20" cy="20" r="12" fill="{GREY}"/>')


def main():
    imagekit.write(images, "manifest-tools.csv", __file__)


if __name__ == "__main__":
    main()
