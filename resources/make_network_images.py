#!/usr/bin/env python3
"""Writes the SVG sources of the network screens' images (the network page,
the Wi-Fi list and the hotspot screen) and their manifest
(manifest-network.csv), in the style of make_images.py.

Run it again after a change: python3 resources/make_network_images.py
"""
import sys

sys.dont_write_bytecode = True
import imagekit  # noqa: E402
from imagekit import BLUE, GREY_DARK, WHITE, GLYPH, PANEL, PANEL_PRESS, LIGHT_BLUE, rrect  # noqa: E402

images = []  # (prefix, name, w, h, role, body)


def add(name, w, h, role, body):
    images.append(("icon1", name, w, h, role, body))


# --- network page: four tiles along the top, tab icons ---------------------------
TILE_W, TILE_H = 256, 74
add("network_bg", TILE_W, TILE_H, "network page tile_normal",
    f'<rect x="0" y="0" width="{TILE_W}" height="{TILE_H}" fill="{PANEL}"/>')
add("network_bg_press", TILE_W, TILE_H, "network page tile_press",
    f'<rect x="0" y="0" width="{TILE_W}" height="{TILE_H}" fill="{PANEL_PRESS}"/>'
    f'<rect x="0" y="{TILE_H - 5}" width="{TILE_W}" height="5" fill="{LIGHT_BLUE}"/>')


def arcs(cx, cy, colour, radii=(8, 15, 22), width=3.4):
    parts = [f'<circle cx="{cx}" cy="{cy - 1}" r="3.2" fill="{colour}"/>']
    for r in radii:
        parts.append(f'<path d="M{cx - r * 0.72:.1f} {cy - r * 0.69:.1f} A{r} {r} 0 0 1 '
                     f'{cx + r * 0.72:.1f} {cy - r * 0.69:.1f}" fill="none" stroke="{colour}" '
                     f'stroke-width="{width}" stroke-linecap="round"/>')
    return "".join(parts)


def i_wifi(colour):
    return arcs(20, 32, colour)


def i_hotspot(colour):
    body = f'<circle cx="20" cy="20" r="4.5" fill="{colour}"/>'
    for r in (9, 15):
        body += (f'<path d="M{20 - r} {20 - r * 0.8:.1f} A{r * 1.28:.1f} {r * 1.28:.1f} 0 0 0 {20 - r} '
                 f'{20 + r * 0.8:.1f}" fill="none" stroke="{colour}" stroke-width="3.2" stroke-linecap="round"/>'
                 f'<path d="M{20 + r} {20 - r * 0.8:.1f} A{r * 1.28:.1f} {r * 1.28:.1f} 0 0 1 {20 + r} '
                 f'{20 + r * 0.8:.1f}" fill="none" stroke="{colour}" stroke-width="3.2" stroke-linecap="round"/>')
    return body


def i_ethernet(colour):
    return (f'<path d="M4 6 H36 V27 H28 V34 H12 V27 H4 Z" fill="none" stroke="{colour}" stroke-width="3.2" '
            'stroke-linejoin="round"/>'
            + "".join(f'<rect x="{x}" y="11" width="3" height="8" fill="{colour}"/>' for x in (11, 16.5, 22, 27)))


for name, glyph, role in (("network_WiFi", i_wifi, "Wi-Fi tab icon"), ("network_hotspot", i_hotspot, "hotspot tab icon"),
                          ("network_ethernet", i_ethernet, "Ethernet tab icon")):
    add(name, 40, 40, role + "_normal", glyph(GLYPH))
    add(name + "_press", 40, 40, role + "_press", glyph(LIGHT_BLUE))

# The switches of the Wi-Fi list and the hotspot are the settings screens'
# (wifi_on, wifi_off in make_settings_images.py).

# --- Wi-Fi list rows ---------------------------------------------------------------
ROW_W, ROW_H = 1024, 64
add("item_button", ROW_W, ROW_H, "Wi-Fi list row_normal",
    f'<rect x="0" y="0" width="{ROW_W}" height="{ROW_H}" fill="#000000" fill-opacity="0"/>')
add("item_button_press", ROW_W, ROW_H, "Wi-Fi list row_press",
    f'<rect x="0" y="0" width="{ROW_W}" height="{ROW_H}" fill="{PANEL_PRESS}"/>')


def bars(level):
    # four arcs, the first `level` of them lit
    parts = [f'<circle cx="20" cy="29" r="3" fill="{WHITE if level >= 1 else GREY_DARK}"/>']
    for i, r in enumerate((8, 15, 22)):
        colour = WHITE if level >= i + 2 else GREY_DARK
        parts.append(f'<path d="M{20 - r * 0.72:.1f} {29 - r * 0.69:.1f} A{r} {r} 0 0 1 '
                     f'{20 + r * 0.72:.1f} {29 - r * 0.69:.1f}" fill="none" stroke="{colour}" '
                     'stroke-width="3.4" stroke-linecap="round"/>')
    return "".join(parts)


for level in (1, 2, 3, 4):
    add(f"wlan_dbm{level}", 40, 32, f"Wi-Fi signal, {level} of 4", bars(level))
add("wlan_dbm_lock", 14, 16, "Wi-Fi network secured",
    f'<path d="M3.5 8 V5.5 A3.5 3.5 0 0 1 10.5 5.5 V8" fill="none" stroke="{WHITE}" stroke-width="2"/>'
    + rrect(1, 7, 12, 9, 2, WHITE))
add("wlan_select", 32, 32, "Wi-Fi network joined",
    f'<circle cx="16" cy="16" r="14" fill="{BLUE}"/>'
    f'<path d="M9 16.5 L14 21.5 L23 11" fill="none" stroke="{WHITE}" stroke-width="3.5" '
    'stroke-linecap="round" stroke-linejoin="round"/>')


def main():
    imagekit.write(images, "manifest-network.csv", __file__)


if __name__ == "__main__":
    main()
