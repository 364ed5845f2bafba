#!/usr/bin/env python3
"""Writes the SVG sources of the settings screens' images and their manifest
(manifest-settings.csv), in the style of make_images.py: dark panels with a
thin frame, the picture in the square at the left, light blue glyphs (white
while pressed); the screen writes its text right of the square.

Run it again after a change: python3 resources/make_settings_images.py
"""
import sys

sys.dont_write_bytecode = True
import imagekit  # noqa: E402
from imagekit import BLUE, GREY_DARK, GREY, WHITE, PANEL, PANEL_PRESS, PANEL_LINE, \
    LIGHT_BLUE, rrect  # noqa: E402

images = []  # (prefix, name, w, h, role, body)


def add(name, w, h, role, body, prefix="icon1"):
    images.append((prefix, name, w, h, role, body))


TILE_STATES = (("", PANEL, PANEL_LINE, LIGHT_BLUE), ("_press", PANEL_PRESS, BLUE, WHITE))


def tile(name, glyph, role, w=440, h=120):
    """A settings tile: the glyph in the left square (h x h), text area right of it."""
    for st, fill, line, colour in TILE_STATES:
        add(name + st, w, h, role + (st or "_normal"),
            rrect(1, 1, w - 2, h - 2, 14, fill, f'stroke="{line}" stroke-width="2"') + glyph(h / 2, h / 2, colour))


def stroke(col, width=5):
    return f'fill="none" stroke="{col}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"'


# --- settings home --------------------------------------------------------------
def g_info(x, y, c):
    return (f'<circle cx="{x}" cy="{y}" r="34" {stroke(c)}/>'
            f'<circle cx="{x}" cy="{y - 16}" r="4.5" fill="{c}"/>'
            f'<path d="M{x} {y - 2} V{y + 20}" {stroke(c, 7)}/>')


def g_service(x, y, c):
    # a headset
    return (f'<path d="M{x - 28} {y + 4} V{y - 4} A28 28 0 0 1 {x + 28} {y - 4} V{y + 4}" {stroke(c)}/>'
            f'<rect x="{x - 36}" y="{y}" width="16" height="26" rx="5" fill="{c}"/>'
            f'<rect x="{x + 20}" y="{y}" width="16" height="26" rx="5" fill="{c}"/>'
            f'<path d="M{x + 28} {y + 26} Q{x + 26} {y + 36} {x + 8} {y + 36}" {stroke(c, 4)}/>')


def g_language(x, y, c):
    # two speech bubbles
    return (f'<path d="M{x - 36} {y - 30} H{x + 8} V{y} H{x - 16} L{x - 28} {y + 10} V{y} H{x - 36} Z" {stroke(c, 4)}/>'
            f'<path d="M{x - 28} {y - 19} H{x} M{x - 28} {y - 10} H{x - 6}" {stroke(c, 4)}/>'
            f'<path d="M{x - 2} {y + 8} H{x + 36} V{y + 32} H{x + 28} V{y + 40} L{x + 18} {y + 32} H{x - 2} Z" '
            f'fill="{c}"/>')


def g_upgrade(x, y, c):
    return (f'<path d="M{x} {y + 12} V{y - 30} M{x - 16} {y - 14} L{x} {y - 30} L{x + 16} {y - 14}" {stroke(c, 6)}/>'
            f'<path d="M{x - 34} {y + 8} V{y + 30} H{x + 34} V{y + 8}" {stroke(c, 6)}/>')


def g_name(x, y, c):
    # a name tag
    return (f'<path d="M{x - 34} {y - 20} H{x + 14} L{x + 34} {y} L{x + 14} {y + 20} H{x - 34} Z" {stroke(c)}/>'
            f'<circle cx="{x + 12}" cy="{y}" r="5" fill="{c}"/>'
            f'<path d="M{x - 24} {y - 6} H{x - 2} M{x - 24} {y + 6} H{x - 8}" {stroke(c, 4)}/>')


def g_cloud_corner(x, y, c):
    # a small cloud at the tile's right end; the cloud switch lies over the square
    cx, cy = 440 - 56, y
    return (f'<path d="M{cx - 28} {cy + 16} A14 14 0 0 1 {cx - 22} {cy - 10} A18 18 0 0 1 {cx + 10} {cy - 16} '
            f'A14 14 0 0 1 {cx + 26} {cy + 16} Z" {stroke(c, 4)}/>')


tile("system_info", g_info, "settings tile: information")
tile("system_service", g_service, "settings tile: service")
tile("system_language", g_language, "settings tile: language")
tile("system_upgrade", g_upgrade, "settings tile: update")
tile("system_PrinterName", g_name, "settings tile: machine name")
tile("system_cloud", g_cloud_corner, "settings tile: cloud")


def toggle(name, on, role, w, h, prefix="icon1"):
    r = h * 0.4
    track = min(w - 8, 1.8 * h)
    x0, x1 = (w - track) / 2, (w + track) / 2
    knob = x1 - h * 0.5 if on else x0 + h * 0.5
    add(name, w, h, role,
        rrect(x0, h * 0.1, x1 - x0, h * 0.8, r, BLUE if on else GREY_DARK)
        + f'<circle cx="{knob}" cy="{h / 2}" r="{h * 0.3}" fill="{WHITE if on else GREY}"/>', prefix)


# The cloud switch's indicator fills the tile's left square.
toggle("wifi_on", True, "switch: on", 120, 60)
toggle("wifi_off", False, "switch: off", 120, 60)
# The factory reset screen's check box.
toggle("wlan_on", True, "check switch: on", 80, 40, prefix="icon")
toggle("wlan_off", False, "check switch: off", 80, 40, prefix="icon")


# --- machine information ------------------------------------------------------------
def g_type(x, y, c):
    # the printer: a column over a vat
    return (f'<path d="M{x - 30} {y + 30} H{x + 30} M{x - 22} {y + 30} V{y - 34} H{x + 22} V{y + 30}" {stroke(c)}/>'
            f'<path d="M{x - 10} {y - 12} H{x + 10} V{y + 2} H{x - 10} Z" fill="{c}"/>'
            f'<path d="M{x - 16} {y + 14} H{x + 16}" {stroke(c, 4)}/>')


def g_serial(x, y, c):
    bars = ((-30, 4), (-22, 2), (-16, 6), (-6, 2), (0, 4), (8, 2), (14, 6), (24, 2), (28, 3))
    return "".join(f'<rect x="{x + dx}" y="{y - 24}" width="{w}" height="40" fill="{c}"/>' for dx, w in bars) + \
        f'<path d="M{x - 30} {y + 26} H{x + 30}" {stroke(c, 4)}/>'


def g_version(x, y, c):
    # a chip with its pins
    pins = "".join(f'<path d="M{x + d} {y - 36} V{y - 28} M{x + d} {y + 28} V{y + 36} '
                   f'M{x - 36} {y + d} H{x - 28} M{x + 28} {y + d} H{x + 36}" {stroke(c, 4)}/>' for d in (-14, 0, 14))
    return (f'<rect x="{x - 26}" y="{y - 26}" width="52" height="52" rx="6" {stroke(c)}/>' + pins
            + f'<rect x="{x - 10}" y="{y - 10}" width="20" height="20" rx="3" fill="{c}"/>')


def g_ip(x, y, c):
    # three linked nodes
    return (f'<path d="M{x} {y - 20} L{x - 24} {y + 18} M{x} {y - 20} L{x + 24} {y + 18} M{x - 24} {y + 18} H{x + 24}" '
            f'{stroke(c, 4)}/>'
            f'<circle cx="{x}" cy="{y - 20}" r="10" fill="{c}"/>'
            f'<circle cx="{x - 24}" cy="{y + 18}" r="10" fill="{c}"/>'
            f'<circle cx="{x + 24}" cy="{y + 18}" r="10" fill="{c}"/>')


def g_about(x, y, c):
    # a page with a seal
    return (f'<path d="M{x - 24} {y - 36} H{x + 12} L{x + 26} {y - 22} V{y + 36} H{x - 24} Z" {stroke(c)}/>'
            f'<path d="M{x - 12} {y - 16} H{x + 14} M{x - 12} {y - 4} H{x + 14}" {stroke(c, 4)}/>'
            f'<circle cx="{x + 2}" cy="{y + 18}" r="9" fill="{c}"/>')


tile("info_MachineType", g_type, "information tile: machine type")
tile("info_MachineName", g_name, "information tile: machine name")
tile("info_serial", g_serial, "information tile: serial number")
tile("info_version", g_version, "information tile: versions")
tile("info_IP", g_ip, "information tile: address")
tile("info_about", g_about, "information tile: about")

# --- language list -------------------------------------------------------------------
W, H = 280, 120
add("item2", W, H, "language item_normal",
    rrect(1, 1, W - 2, H - 2, 14, PANEL, f'stroke="{PANEL_LINE}" stroke-width="2"'))
add("item_press", W, H, "language item_press",
    rrect(1, 1, W - 2, H - 2, 14, PANEL_PRESS, f'stroke="{BLUE}" stroke-width="2"'))
add("item2_check", W, H, "language item: the current language",
    rrect(2, 2, W - 4, H - 4, 14, PANEL, f'stroke="{LIGHT_BLUE}" stroke-width="4"')
    + f'<circle cx="{W - 26}" cy="26" r="14" fill="{BLUE}"/>'
    f'<path d="M{W - 33} 26 L{W - 28} 31 L{W - 19} 21" {stroke(WHITE, 4)}/>')


def main():
    imagekit.write(images, "manifest-settings.csv", __file__)


if __name__ == "__main__":
    main()
