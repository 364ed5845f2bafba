#!/usr/bin/env python3
"""Writes the SVG sources of the screen images and their manifest.

Every image of the touch screen is drawn here as a small flat SVG: dark
backgrounds, white glyphs, the blue of the colour table for what can be
pressed. The build renders each SVG to a PNG of exactly the size listed in
manifest.csv and packs them under ":/icon1", ":/bg1" and ":/kb".

Run it again after a change: python3 resources/make_images.py
"""
import sys

sys.dont_write_bytecode = True
import imagekit  # noqa: E402
from imagekit import BLUE, BLUE_DARK, LIGHT_BLUE, RED, AMBER, WHITE, GLYPH, GREY, GREY_DARK, PANEL, \
    PANEL_PRESS, PANEL_LINE, KEY, KEY_PRESS, KEY_TEXT_AREA, rrect  # noqa: E402

images = []  # (prefix, name, w, h, role, body)


def add(prefix, name, w, h, role, body):
    images.append((prefix, name, w, h, role, body))


def key(w, h, fill, stroke=None, r=10):
    s = f'stroke="{stroke}" stroke-width="2"' if stroke else ""
    return rrect(3, 3, w - 6, h - 6, r, fill, s)


# --- backgrounds ---------------------------------------------------------
add("bg1", "bg", 1024, 600, "screen background",
    '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
    '<stop offset="0" stop-color="#17181B"/><stop offset="1" stop-color="#0B0B0D"/>'
    '</linearGradient></defs><rect width="1024" height="600" fill="url(#g)"/>')
add("bg1", "startup", 1024, 600, "start-up background",
    '<rect width="1024" height="600" fill="#000000"/>'
    f'<circle cx="512" cy="270" r="90" fill="none" stroke="{LIGHT_BLUE}" stroke-width="6"/>'
    f'<path d="M470 300 L512 220 L554 300 Z" fill="{LIGHT_BLUE}"/>'
    f'<rect x="452" y="318" width="120" height="8" rx="4" fill="{BLUE}"/>')
add("bg1", "statusBar_bg", 1024, 50, "status bar size (not drawn)",
    '<rect width="1024" height="50" fill="#000000"/>'
    f'<rect y="49" width="1024" height="1" fill="{PANEL_LINE}"/>')
add("bg1", "pop", 480, 320, "popup body with buttons",
    rrect(0, 0, 480, 320, 18, WHITE))
add("bg1", "popup", 480, 180, "message popup body",
    rrect(0, 0, 480, 180, 18, WHITE))
add("bg1", "pop_tankbg", 480, 520, "tank chooser body",
    rrect(0, 0, 480, 520, 18, WHITE))

# --- back buttons --------------------------------------------------------
def back_arrow(cx, cy, colour):
    # a bent "return" arrow
    return (f'<g fill="none" stroke="{colour}" stroke-width="5" stroke-linecap="round" '
            f'stroke-linejoin="round">'
            f'<path d="M{cx+22} {cy+14} L{cx+22} {cy-2} Q{cx+22} {cy-12} {cx+12} {cy-12} '
            f'L{cx-20} {cy-12}"/>'
            f'<path d="M{cx-10} {cy-23} L{cx-21} {cy-12} L{cx-10} {cy-1}"/></g>')


for suffix, fill, colour in (("", PANEL, GLYPH), ("_press", PANEL_PRESS, LIGHT_BLUE),
                             ("_disable", PANEL, GREY_DARK)):
    add("icon1", "back" + suffix, 1024, 80, "back button" + (suffix or "_normal"),
        f'<rect width="1024" height="80" fill="{fill}"/>' + back_arrow(512, 42, colour))
    # The secondary back button sits on the screen's own background.
    face = f'<rect x="4" y="6" width="272" height="68" rx="12" fill="{PANEL_PRESS}"/>' if suffix == "_press" else ""
    add("icon1", "back2" + suffix, 280, 80, "secondary back button" + (suffix or "_normal"),
        face + back_arrow(140, 42, colour))

# --- general buttons -----------------------------------------------------
for suffix, fill in (("", BLUE), ("_press", BLUE_DARK), ("_disable", GREY_DARK)):
    add("icon1", "button" + suffix, 240, 80, "text button" + (suffix or "_normal"),
        rrect(2, 2, 236, 76, 14, fill))

# --- popup icons (72 x 72) -----------------------------------------------
add("icon1", "pop_ok", 72, 72, "popup icon: done",
    f'<circle cx="36" cy="36" r="33" fill="{BLUE}"/>'
    f'<path d="M20 37 L31 48 L53 25" fill="none" stroke="{WHITE}" stroke-width="7" '
    'stroke-linecap="round" stroke-linejoin="round"/>')
add("icon1", "pop_warning", 72, 72, "popup icon: error",
    f'<circle cx="36" cy="36" r="33" fill="{RED}"/>'
    f'<rect x="32" y="15" width="8" height="30" rx="4" fill="{WHITE}"/>'
    f'<circle cx="36" cy="55" r="5" fill="{WHITE}"/>')
add("icon1", "pop_warning1", 72, 72, "popup icon: caution",
    f'<path d="M36 5 L69 64 Q71 68 66 68 L6 68 Q1 68 3 64 Z" fill="{AMBER}"/>'
    f'<rect x="32" y="24" width="8" height="24" rx="4" fill="{WHITE}"/>'
    f'<circle cx="36" cy="57" r="5" fill="{WHITE}"/>')
add("icon1", "pop_search", 72, 72, "popup icon: searching",
    f'<circle cx="31" cy="31" r="20" fill="none" stroke="{BLUE}" stroke-width="8"/>'
    f'<path d="M46 46 L64 64" stroke="{BLUE}" stroke-width="10" stroke-linecap="round"/>')

# --- status bar icons ------------------------------------------------------
add("icon1", "status_udisk", 30, 32, "status icon: USB stick",
    f'<rect x="9" y="1" width="12" height="9" rx="1" fill="none" stroke="{GLYPH}" stroke-width="2"/>'
    f'<rect x="12" y="4" width="2" height="3" fill="{GLYPH}"/><rect x="16" y="4" width="2" height="3" fill="{GLYPH}"/>'
    f'<rect x="6" y="10" width="18" height="21" rx="3" fill="{GLYPH}"/>')
add("icon1", "status_eth", 34, 27, "status icon: Ethernet",
    f'<path d="M2 2 H32 V20 H25 V25 H9 V20 H2 Z" fill="none" stroke="{GLYPH}" stroke-width="3" '
    'stroke-linejoin="round"/>'
    + "".join(f'<rect x="{x}" y="6" width="3" height="7" fill="{GLYPH}"/>' for x in (8, 13, 18, 23)))


def wifi(w, h, colour):
    cx, cy = w / 2, h - 3
    parts = [f'<circle cx="{cx}" cy="{cy - 1}" r="3" fill="{colour}"/>']
    for r in (9, 16, 23):
        parts.append(f'<path d="M{cx - r * 0.72:.1f} {cy - r * 0.69:.1f} A{r} {r} 0 0 1 '
                     f'{cx + r * 0.72:.1f} {cy - r * 0.69:.1f}" fill="none" stroke="{colour}" '
                     'stroke-width="3.2" stroke-linecap="round"/>')
    return "".join(parts)


add("icon1", "status_wifi", 36, 27, "status icon: Wi-Fi", wifi(36, 27, GLYPH))
add("icon1", "status_hotspot", 36, 26, "status icon: hotspot",
    f'<circle cx="18" cy="13" r="4" fill="{GLYPH}"/>'
    + "".join(f'<path d="M{18 - r} {13 - r * 0.8:.1f} A{r * 1.28:.1f} {r * 1.28:.1f} 0 0 0 {18 - r} {13 + r * 0.8:.1f}" '
              f'fill="none" stroke="{GLYPH}" stroke-width="3" stroke-linecap="round"/>'
              f'<path d="M{18 + r} {13 - r * 0.8:.1f} A{r * 1.28:.1f} {r * 1.28:.1f} 0 0 1 {18 + r} {13 + r * 0.8:.1f}" '
              f'fill="none" stroke="{GLYPH}" stroke-width="3" stroke-linecap="round"/>'
              for r in (8, 14)))
add("icon1", "status_tran", 32, 33, "status icon: file transfer",
    f'<g stroke="{GLYPH}" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round" fill="none">'
    '<path d="M10 30 V4"/><path d="M3 11 L10 4 L17 11"/>'
    '<path d="M22 3 V29"/><path d="M15 22 L22 29 L29 22"/></g>')
add("icon1", "status_copy", 32, 35, "status icon: copying",
    f'<rect x="2" y="2" width="19" height="24" rx="3" fill="none" stroke="{GLYPH}" stroke-width="3"/>'
    f'<rect x="11" y="9" width="19" height="24" rx="3" fill="#000000" stroke="{GLYPH}" stroke-width="3"/>')
add("icon1", "status_device", 32, 32, "status icon: USB device link",
    f'<rect x="2" y="4" width="28" height="19" rx="2" fill="none" stroke="{GLYPH}" stroke-width="3"/>'
    f'<rect x="13" y="23" width="6" height="5" fill="{GLYPH}"/><rect x="8" y="27" width="16" height="3" rx="1" fill="{GLYPH}"/>')
add("icon1", "status_warning", 32, 32, "status icon: warning",
    f'<path d="M16 2 L31 29 Q32 31 29 31 L3 31 Q0 31 1 29 Z" fill="{AMBER}"/>'
    f'<rect x="14" y="11" width="4" height="11" rx="2" fill="#000000"/><circle cx="16" cy="26" r="2.3" fill="#000000"/>')
add("icon1", "status_KVCloud", 36, 27, "status icon: cloud",
    f'<path d="M9 24 Q2 24 2 17.5 Q2 11 9 11 Q11 3 19 3 Q28 3 29 12 Q34 13 34 18 Q34 24 27 24 Z" '
    f'fill="none" stroke="{GLYPH}" stroke-width="3" stroke-linejoin="round"/>')

# --- progress --------------------------------------------------------------
# The ring's middle stays clear: the model's thumbnail shows through it.
add("icon1", "progress_bg", 368, 368, "print progress ring background",
    f'<circle cx="184" cy="184" r="179" fill="none" stroke="{PANEL_LINE}" stroke-width="10"/>')
add("icon1", "progress_fg", 368, 368, "print progress ring foreground",
    f'<circle cx="184" cy="184" r="179" fill="none" stroke="{LIGHT_BLUE}" stroke-width="10"/>')
add("icon1", "circleCache_I", 120, 120, "start-up spinner",
    '<circle cx="60" cy="60" r="50" fill="none" stroke="#FFFFFF" stroke-opacity="0.27" stroke-width="10"/>'
    f'<path d="M60 10 A50 50 0 0 1 109 69" fill="none" stroke="{WHITE}" stroke-width="10" '
    'stroke-linecap="round"/>')
add("icon1", "progress_load_bg", 800, 8, "bar background", rrect(0, 0, 800, 8, 4, PANEL_LINE))
add("icon1", "progress_load_fg", 800, 8, "bar foreground", rrect(0, 0, 800, 8, 4, LIGHT_BLUE))
# The update screen's activity icon: two frames of an arrow into a chip.
for frame, colour in (("updating_1", WHITE), ("updating_2", LIGHT_BLUE)):
    add("icon1", frame, 121, 120, "update activity frame",
        rrect(25, 62, 71, 40, 8, "none", f'stroke="{colour}" stroke-width="5"')
        + f'<path d="M60 12 V52 M44 38 L60 54 L76 38" fill="none" stroke="{colour}" stroke-width="6" '
          'stroke-linecap="round" stroke-linejoin="round"/>')

# The check-box indicators "item2" and "item2_check" are the language list's
# items (make_settings_images.py).

def arrow_left(cx, cy, colour):
    return (f'<path d="M{cx + 14} {cy} H{cx - 14} M{cx - 4} {cy - 10} L{cx - 14} {cy} L{cx - 4} {cy + 10}" '
            f'fill="none" stroke="{colour}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')


def arrow_right(cx, cy, colour):
    return (f'<path d="M{cx - 14} {cy} H{cx + 14} M{cx + 4} {cy - 10} L{cx + 14} {cy} L{cx + 4} {cy + 10}" '
            f'fill="none" stroke="{colour}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')


# --- print workflow screens -------------------------------------------------
# A disc that fills the progress ring drawn around it (ring band from radius
# 174 outwards, centred on the frame).
add("icon1", "printModel_bg", 360, 360, "model thumbnail frame",
    '<circle cx="180" cy="180" r="173" fill="#141417"/>')


def round_button(name, glyph, size=100):
    for st, fill, colour in (("", BLUE, WHITE), ("_press", BLUE_DARK, WHITE), ("_disable", GREY_DARK, GREY)):
        c = size / 2
        add("icon1", name + st, size, size, name.replace("_", " ") + " button" + (st or "_normal"),
            f'<circle cx="{c}" cy="{c}" r="{c - 2}" fill="{fill}"/>' + glyph(c, colour))


round_button("print_pause", lambda c, col: f'<rect x="{c - 17}" y="{c - 22}" width="11" height="44" rx="3" fill="{col}"/>'
             f'<rect x="{c + 6}" y="{c - 22}" width="11" height="44" rx="3" fill="{col}"/>')
round_button("print_continue", lambda c, col: f'<path d="M{c - 12} {c - 24} L{c + 22} {c} L{c - 12} {c + 24} Z" '
             f'fill="{col}" stroke="{col}" stroke-width="4" stroke-linejoin="round"/>')
round_button("print_abort", lambda c, col: f'<rect x="{c - 18}" y="{c - 18}" width="36" height="36" rx="4" fill="{col}"/>')
round_button("print_system", lambda c, col: f'<path d="M{c - 20} {c - 14} H{c + 20} M{c - 20} {c} H{c + 20} '
             f'M{c - 20} {c + 14} H{c + 20}" stroke="{col}" stroke-width="6" stroke-linecap="round"/>')
round_button("Tank_add", lambda c, col: f'<path d="M{c} {c - 22} V{c + 22} M{c - 22} {c} H{c + 22}" '
             f'stroke="{col}" stroke-width="7" stroke-linecap="round"/>')

for st, fill, line in (("", PANEL, PANEL_LINE), ("_press", PANEL_PRESS, BLUE)):
    add("icon1", "Tank_bg" + st, 440, 120, "tank record tile" + (st or "_normal"),
        rrect(1, 1, 438, 118, 14, fill, f'stroke="{line}" stroke-width="2"'))
    add("icon1", "pop_tank" + st, 440, 80, "tank choice row" + (st or "_normal"),
        rrect(1, 1, 438, 78, 12, "#F4F5F7" if not st else "#DCE6FB", f'stroke="#E1E3E8" stroke-width="2"'))

# The entries of the information pages menu; the button draws the entry's text.
for st, fill, line in (("", PANEL, PANEL_LINE), ("_press", PANEL_PRESS, BLUE)):
    add("icon1", "printInfo" + st, 240, 120, "information page entry" + (st or "_normal"),
        rrect(1, 1, 238, 118, 14, fill, f'stroke="{line}" stroke-width="2"'))

for name, glyph in (("previous", arrow_left), ("next", arrow_right)):
    for st, colour in (("", GLYPH), ("_press", LIGHT_BLUE), ("_disable", GREY_DARK)):
        face = f'<rect x="4" y="6" width="92" height="68" rx="12" fill="{PANEL_PRESS}"/>' if st == "_press" else ""
        add("icon1", name + st, 100, 80, f"{name} page button" + (st or "_normal"), face + glyph(50, 40, colour))

# The same arrows on a popup's white body (the tank choice): dark blue when
# they can be tapped, pale grey when not.
for name, glyph in (("previous", arrow_left), ("next", arrow_right)):
    for st, colour in (("", BLUE_DARK), ("_press", BLUE_DARK), ("_disable", "#C8C9CE")):
        face = f'<rect x="4" y="6" width="92" height="68" rx="12" fill="#DCE6FB"/>' if st == "_press" else ""
        add("icon1", "pop_" + name + st, 100, 80, f"{name} page button on a popup" + (st or "_normal"),
            face + glyph(50, 40, colour))

add("icon1", "folder", 80, 80, "folder icon",
    f'<path d="M8 18 Q8 14 12 14 H32 L38 21 H68 Q72 21 72 25 V62 Q72 66 68 66 H12 Q8 66 8 62 Z" fill="{AMBER}"/>'
    f'<path d="M8 29 H72 V62 Q72 66 68 66 H12 Q8 66 8 62 Z" fill="#F7BE55"/>')

# --- home, storage chooser, file list and file details ---------------------
def tile(name, glyph, size=170):
    """A large square entry: rounded panel and a white glyph (normal, pressed, disabled)."""
    for st, fill, colour in (("", BLUE, WHITE), ("_press", BLUE_DARK, WHITE), ("_disable", GREY_DARK, GREY)):
        add("icon1", name + st, size, size, name.replace("_", " ") + " tile" + (st or "_normal"),
            rrect(4, 4, size - 8, size - 8, 28, fill) + glyph(size / 2, colour))


def g_print(c, col):
    return (f'<rect x="{c - 40}" y="{c - 8}" width="80" height="40" rx="6" fill="none" stroke="{col}" stroke-width="6"/>'
            f'<rect x="{c - 26}" y="{c - 40}" width="52" height="32" fill="none" stroke="{col}" stroke-width="6"/>'
            f'<rect x="{c - 18}" y="{c + 14}" width="36" height="6" fill="{col}"/>')


def g_move(c, col):
    return (f'<path d="M{c} {c - 46} V{c + 46} M{c - 16} {c - 30} L{c} {c - 46} L{c + 16} {c - 30} '
            f'M{c - 16} {c + 30} L{c} {c + 46} L{c + 16} {c + 30}" fill="none" stroke="{col}" stroke-width="7" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def g_residue(c, col):
    return (f'<path d="M{c - 44} {c - 20} H{c + 44} L{c + 34} {c + 36} H{c - 34} Z" fill="none" stroke="{col}" '
            'stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M{c - 20} {c - 42} Q{c} {c - 58} {c + 20} {c - 42}" fill="none" stroke="{col}" stroke-width="6"/>')


def g_tool(c, col):
    return (f'<circle cx="{c}" cy="{c}" r="30" fill="none" stroke="{col}" stroke-width="8"/>'
            + "".join(f'<rect x="{c - 6}" y="{c - 48}" width="12" height="20" fill="{col}" '
                      f'transform="rotate({a} {c} {c})"/>' for a in range(0, 360, 45))
            + f'<circle cx="{c}" cy="{c}" r="10" fill="{col}"/>')


def g_network(c, col):
    return f'<g transform="translate({c - 60} {c - 55}) scale(1.6)">' + wifi(75, 62, col) + '</g>'


def g_system(c, col):
    return "".join(f'<path d="M{c - 40} {c + y} H{c + 40}" stroke="{col}" stroke-width="6" stroke-linecap="round"/>'
                   f'<circle cx="{c + x}" cy="{c + y}" r="10" fill="{col}"/>'
                   for x, y in ((-18, -28), (20, 0), (-6, 28)))


def g_disk(c, col):
    return (f'<rect x="{c - 46}" y="{c - 34}" width="92" height="68" rx="10" fill="none" stroke="{col}" stroke-width="6"/>'
            f'<path d="M{c - 28} {c - 8} H{c + 28} M{c - 28} {c + 12} H{c + 10}" stroke="{col}" stroke-width="6" '
            'stroke-linecap="round"/>')


def g_history(c, col):
    return (f'<circle cx="{c}" cy="{c}" r="40" fill="none" stroke="{col}" stroke-width="6"/>'
            f'<path d="M{c} {c - 24} V{c} L{c + 18} {c + 14}" fill="none" stroke="{col}" stroke-width="6" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def g_udisk(c, col):
    return (f'<rect x="{c - 22}" y="{c - 48}" width="44" height="28" rx="3" fill="none" stroke="{col}" stroke-width="5"/>'
            f'<rect x="{c - 34}" y="{c - 20}" width="68" height="70" rx="10" fill="{col}"/>')


tile("main_print", g_print)
tile("main_move", g_move)
tile("main_residue", g_residue)
tile("main_tool", g_tool)
tile("main_network", g_network)
tile("main_system", g_system)
tile("disk_internal", g_disk)
tile("disk_internal_history", g_history)
tile("disk_udisk", g_udisk)

for st, fill in (("", PANEL), ("_press", PANEL_PRESS)):
    add("icon1", "list_button" + st, 1024, 99, "file list row" + (st or "_normal"),
        f'<rect width="1024" height="99" fill="{fill}"/><rect y="98" width="1024" height="1" fill="{PANEL_LINE}"/>')
for st, fill in (("", PANEL_PRESS), ("_h", BLUE_DARK)):
    add("icon1", "ClearAll_bg" + st, 240, 48, "clear all button" + (st or "_normal"), rrect(1, 1, 238, 46, 23, fill))
add("icon1", "ClearAll_icon", 24, 24, "clear all glyph",
    f'<path d="M4 6 H20 M9 6 V3 H15 V6 M6 6 L7 22 H17 L18 6" fill="none" stroke="{GLYPH}" stroke-width="2" '
    'stroke-linejoin="round"/>')


# --- service screen: contact tiles and the error-log tile (icon in the left
# square, the screen's text to the right of it) ----------------------------
def info_tile(name, glyph, states=(("", PANEL, PANEL_LINE, LIGHT_BLUE),)):
    for st, fill, line, colour in states:
        add("icon1", name + st, 440, 120, name + " service tile" + (st or "_normal"),
            rrect(1, 1, 438, 118, 14, fill, f'stroke="{line}" stroke-width="2"') + glyph(60, 60, colour))


info_tile("info_web", lambda x, y, c: (
    f'<circle cx="{x}" cy="{y}" r="34" fill="none" stroke="{c}" stroke-width="5"/>'
    f'<ellipse cx="{x}" cy="{y}" rx="14" ry="34" fill="none" stroke="{c}" stroke-width="4"/>'
    f'<path d="M{x - 34} {y} H{x + 34} M{x - 29} {y - 17} H{x + 29} M{x - 29} {y + 17} H{x + 29}" '
    f'stroke="{c}" stroke-width="4"/>'))
info_tile("info_phone", lambda x, y, c: (
    f'<path d="M{x - 26} {y - 34} L{x - 12} {y - 34} L{x - 6} {y - 16} L{x - 16} {y - 8} '
    f'Q{x - 6} {y + 10} {x + 8} {y + 16} L{x + 16} {y + 6} L{x + 34} {y + 12} L{x + 34} {y + 26} '
    f'Q{x + 30} {y + 36} {x + 18} {y + 34} Q{x - 30} {y + 22} {x - 36} {y - 22} Q{x - 36} {y - 32} {x - 26} {y - 34} Z" '
    f'fill="{c}"/>'))
info_tile("info_mail", lambda x, y, c: (
    f'<rect x="{x - 36}" y="{y - 24}" width="72" height="48" rx="5" fill="none" stroke="{c}" stroke-width="5"/>'
    f'<path d="M{x - 34} {y - 22} L{x} {y + 6} L{x + 34} {y - 22}" fill="none" stroke="{c}" stroke-width="5" '
    'stroke-linejoin="round"/>'))
info_tile("ErrorLogs", lambda x, y, c: (
    f'<path d="M{x - 26} {y - 36} H{x + 12} L{x + 26} {y - 22} V{y + 36} H{x - 26} Z" fill="none" stroke="{c}" '
    'stroke-width="5" stroke-linejoin="round"/>'
    f'<path d="M{x - 14} {y - 12} H{x + 14} M{x - 14} {y + 2} H{x + 14} M{x - 14} {y + 16} H{x + 4}" '
    f'stroke="{c}" stroke-width="4" stroke-linecap="round"/>'),
    (("", PANEL, PANEL_LINE, LIGHT_BLUE), ("_press", PANEL_PRESS, BLUE, WHITE)))


def small_icon(name, body, role):
    add("icon1", name, 36, 36, role, body)


small_icon("print_material", f'<path d="M18 3 Q29 17 29 23 A11 11 0 0 1 7 23 Q7 17 18 3 Z" fill="{LIGHT_BLUE}"/>',
           "info icon: material")
small_icon("print_remain_time", f'<circle cx="18" cy="18" r="14" fill="none" stroke="{LIGHT_BLUE}" stroke-width="3"/>'
           f'<path d="M18 9 V18 L25 22" fill="none" stroke="{LIGHT_BLUE}" stroke-width="3" stroke-linecap="round"/>',
           "info icon: print time")
small_icon("estimate_time", f'<circle cx="18" cy="18" r="14" fill="none" stroke="{LIGHT_BLUE}" stroke-width="3"/>'
           f'<path d="M18 9 V18 H26" fill="none" stroke="{LIGHT_BLUE}" stroke-width="3" stroke-linecap="round"/>',
           "info icon: estimated time")
small_icon("print_filename", f'<path d="M8 3 H22 L29 10 V33 H8 Z" fill="none" stroke="{LIGHT_BLUE}" stroke-width="3" '
           'stroke-linejoin="round"/>', "info icon: file name")
small_icon("print_slice_time", f'<rect x="4" y="7" width="28" height="25" rx="3" fill="none" stroke="{LIGHT_BLUE}" '
           f'stroke-width="3"/><path d="M4 14 H32 M11 3 V10 M25 3 V10" stroke="{LIGHT_BLUE}" stroke-width="3"/>',
           "info icon: slice date")
small_icon("print_tank", f'<path d="M4 10 H32 L28 30 H8 Z" fill="none" stroke="{LIGHT_BLUE}" stroke-width="3" '
           'stroke-linejoin="round"/>', "info icon: tank")
small_icon("print_slice_thickness", "".join(f'<rect x="5" y="{y}" width="26" height="4" fill="{LIGHT_BLUE}"/>'
                                            for y in (7, 16, 25)), "info icon: layer height")
small_icon("print_material2", f'<path d="M10 4 H26 V30 Q26 33 23 33 H13 Q10 33 10 30 Z" fill="none" '
           f'stroke="{LIGHT_BLUE}" stroke-width="3"/><rect x="12" y="18" width="12" height="13" fill="{LIGHT_BLUE}"/>',
           "info icon: resin volume")
small_icon("print_layersCount", "".join(f'<path d="M18 {y} L32 {y + 6} L18 {y + 12} L4 {y + 6} Z" fill="none" '
                                        f'stroke="{LIGHT_BLUE}" stroke-width="2.5"/>' for y in (4, 12, 20)),
           "info icon: layer count")

add("icon1", "view_bg", 360, 360, "file preview frame",
    rrect(1, 1, 358, 358, 18, "#141417", f'stroke="{PANEL_LINE}" stroke-width="2"'))
round_button("view_print", (lambda c, col: f'<path d="M{c - 12} {c - 22} L{c + 20} {c} L{c - 12} {c + 22} Z" '
                                               f'fill="{col}"/>'))
round_button("view_reprint", lambda c, col: f'<path d="M{c + 20} {c} A20 20 0 1 1 {c + 14} {c - 14}" fill="none" '
             f'stroke="{col}" stroke-width="6" stroke-linecap="round"/>'
             f'<path d="M{c + 6} {c - 22} L{c + 20} {c - 18} L{c + 16} {c - 4}" fill="none" stroke="{col}" '
             'stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')
round_button("view_delete", lambda c, col: f'<path d="M{c - 20} {c - 16} H{c + 20} M{c - 6} {c - 16} V{c - 22} '
             f'H{c + 6} V{c - 16} M{c - 14} {c - 16} L{c - 11} {c + 22} H{c + 11} L{c + 14} {c - 16}" fill="none" '
             f'stroke="{col}" stroke-width="5" stroke-linejoin="round"/>')
round_button("view_copy", lambda c, col: f'<rect x="{c - 20}" y="{c - 22}" width="26" height="32" rx="3" fill="none" '
             f'stroke="{col}" stroke-width="5"/><rect x="{c - 6}" y="{c - 10}" width="26" height="32" rx="3" '
             f'fill="{BLUE}" stroke="{col}" stroke-width="5"/>')

# --- tank records ------------------------------------------------------------
round_button("Tank_edit", lambda c, col: f'<path d="M{c - 18} {c + 18} L{c - 14} {c + 4} L{c + 10} {c - 20} '
             f'L{c + 20} {c - 10} L{c - 4} {c + 14} Z" fill="none" stroke="{col}" stroke-width="5" '
             'stroke-linejoin="round"/>')
round_button("Tank_delete", lambda c, col: f'<path d="M{c - 18} {c} H{c + 18}" stroke="{col}" stroke-width="7" '
             'stroke-linecap="round"/>')
round_button("Tank_reset", lambda c, col: f'<path d="M{c + 20} {c} A20 20 0 1 1 {c + 14} {c - 14}" fill="none" '
             f'stroke="{col}" stroke-width="6" stroke-linecap="round"/>'
             f'<path d="M{c + 20} {c - 24} V{c - 10} H{c + 6}" fill="none" stroke="{col}" stroke-width="6" '
             'stroke-linecap="round" stroke-linejoin="round"/>')
round_button("Tank_Edit_Layer", lambda c, col: "".join(
    f'<rect x="{c - 20}" y="{c + y}" width="40" height="6" rx="2" fill="{col}"/>' for y in (-18, -5, 8)))

# --- single-layer test ---------------------------------------------------------
for st, fill in (("", BLUE), ("_press", BLUE_DARK), ("_disable", GREY_DARK)):
    add("icon1", "text_button2" + st, 109, 48, "small text button" + (st or "_normal"), rrect(1, 1, 107, 46, 10, fill))

# --- on-screen keyboard ----------------------------------------------------
for name in ("kb", "kb2"):
    add("kb", name, 1024, 436, "keyboard panel", f'<rect width="1024" height="436" fill="{KEY_TEXT_AREA}"/>'
        f'<rect width="1024" height="1" fill="{PANEL_LINE}"/>')


def delete_glyph(cx, cy, colour):
    return (f'<path d="M{cx - 20} {cy} L{cx - 10} {cy - 13} H{cx + 20} V{cy + 13} H{cx - 10} Z" fill="none" '
            f'stroke="{colour}" stroke-width="3.5" stroke-linejoin="round"/>'
            f'<path d="M{cx - 1} {cy - 6} L{cx + 11} {cy + 6} M{cx + 11} {cy - 6} L{cx - 1} {cy + 6}" '
            f'stroke="{colour}" stroke-width="3.5" stroke-linecap="round"/>')


def shift_glyph(cx, cy, colour, filled):
    fill = colour if filled else "none"
    return (f'<path d="M{cx} {cy - 16} L{cx + 16} {cy + 1} H{cx + 7} V{cy + 14} H{cx - 7} V{cy + 1} H{cx - 16} Z" '
            f'fill="{fill}" stroke="{colour}" stroke-width="3.5" stroke-linejoin="round"/>')


def hide_glyph(cx, cy, colour, crossed):
    s = (f'<path d="M{cx - 22} {cy} Q{cx} {cy - 20} {cx + 22} {cy} Q{cx} {cy + 20} {cx - 22} {cy} Z" fill="none" '
         f'stroke="{colour}" stroke-width="3.5"/><circle cx="{cx}" cy="{cy}" r="6" fill="{colour}"/>')
    if crossed:
        s += f'<path d="M{cx - 18} {cy + 16} L{cx + 18} {cy - 16}" stroke="{colour}" stroke-width="3.5" stroke-linecap="round"/>'
    return s


def key_set(prefix_name, w, h, states, glyph=None):
    fills = {"": KEY, "_press": KEY_PRESS, "_disable": "#161618"}
    colours = {"": GLYPH, "_press": WHITE, "_disable": GREY_DARK}
    for st in states:
        body = key(w, h, fills[st])
        if glyph:
            body += glyph(w / 2, h / 2, colours[st])
        add("kb", prefix_name + st, w, h, "keyboard key" + (st or "_normal"), body)


key_set("kb_item", 88, 88, ("", "_press"))
key_set("kb_item2", 137, 88, ("", "_press"))
key_set("kb_shift_lower", 137, 88, ("", "_press"), lambda x, y, c: shift_glyph(x, y, c, False))
key_set("kb_shift_upper", 137, 88, ("", "_press"), lambda x, y, c: shift_glyph(x, y, c, True))
key_set("kb_back", 137, 88, ("", "_press"), arrow_left)
key_set("kb_delete", 137, 88, ("", "_press"), delete_glyph)
def space_glyph(cx, cy, colour):
    return (f'<path d="M{cx - 40} {cy - 6} V{cy + 6} H{cx + 40} V{cy - 6}" fill="none" '
            f'stroke="{colour}" stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"/>')


# Page turns of the sign pages: double chevrons, unlike the back arrow.
def page_glyph(direction):
    def glyph(cx, cy, colour):
        d = direction
        return "".join(f'<path d="M{cx + o - 6 * d} {cy - 12} L{cx + o + 6 * d} {cy} L{cx + o - 6 * d} {cy + 12}" '
                       f'fill="none" stroke="{colour}" stroke-width="4" stroke-linecap="round" '
                       'stroke-linejoin="round"/>' for o in (-8, 8))
    return glyph


key_set("kb_space", 382, 88, ("", "_press"), space_glyph)
for st, fill in (("", BLUE), ("_press", BLUE_DARK), ("_disable", GREY_DARK)):
    add("kb", "kb_ok" + st, 84, 84, "keyboard OK key" + (st or "_normal"),
        key(84, 84, fill) + f'<path d="M24 43 L37 56 L61 30" fill="none" stroke="{WHITE}" '
        'stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')
add("kb", "kb_asterisk_show", 84, 84, "keyboard mask key: text shown",
    key(84, 84, KEY) + hide_glyph(42, 42, GLYPH, False))
add("kb", "kb_asterisk_hide", 84, 84, "keyboard mask key: text hidden",
    key(84, 84, KEY) + hide_glyph(42, 42, GLYPH, True))
key_set("kb2_item", 235, 88, ("", "_press", "_disable"))
key_set("kb2_back", 235, 88, ("", "_press"), arrow_left)
key_set("kb2_delete", 235, 88, ("", "_press"), delete_glyph)
key_set("kb2_space", 235, 88, ("", "_press"), space_glyph)
key_set("kb3_next", 235, 88, ("", "_press", "_disable"), page_glyph(1))
key_set("kb3_previous", 235, 88, ("", "_press", "_disable"), page_glyph(-1))
key_set("kb3_space", 235, 88, ("", "_press", "_disable"), space_glyph)


def main():
    imagekit.write(images, "manifest.csv", __file__)


if __name__ == "__main__":
    main()
