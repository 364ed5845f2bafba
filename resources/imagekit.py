"""What the screen image generators (make_*images.py) share: the colours,
the SVG frame, the rounded rectangle, the three states of a blue button and
the writer of the SVG sources and their manifest.

Each generator draws its images into a list of
(prefix, name, width, height, role, body) and hands it to write(), which puts
svg/<prefix>/<name>.svg beside this file and lists them in the generator's
manifest (manifest*.csv), from which the build renders the PNGs.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Colours (the colour table's blues and red, plus the greys of the panels).
BLUE = "#2A6FEC"        # faces under white or black text (4.58:1 each); code 6 is the text blue
BLUE_DARK = "#0556DD"   # code 7: pressed
LIGHT_BLUE = "#16A6EB"  # code 1: titles, highlights
RED = "#C2172D"         # code 5
AMBER = "#F5A623"
WHITE = "#FFFFFF"
GLYPH = "#F2F2F2"
GREY = "#8A8A8A"
GREY_DARK = "#4A4A4A"
PANEL = "#1C1C1E"
PANEL_PRESS = "#2C2C30"
PANEL_LINE = "#3A3A3E"
KEY = "#2A2A2E"
KEY_PRESS = "#0556DD"
KEY_TEXT_AREA = "#16161A"

# A blue button's states: name suffix, face, glyph.
BUTTON_STATES = (("", BLUE, WHITE), ("_press", BLUE_DARK, WHITE), ("_disable", GREY_DARK, GREY))


def svg(w, h, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def rrect(x, y, w, h, r, fill, extra=""):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" '
            f'fill="{fill}" {extra}/>')


def write(images, manifest, generator):
    """Writes each image's SVG source and the manifest listing them; the
    manifest's first line names the generator (its file)."""
    rows = [f"# name,width,height,role (written by {os.path.basename(generator)})"]
    for prefix, name, w, h, role, body in images:
        d = os.path.join(HERE, "svg", prefix)
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, name + ".svg"), "w") as f:
            f.write(svg(w, h, body))
        rows.append(f"{prefix}/{name},{w},{h},{role}")
    with open(os.path.join(HERE, manifest), "w") as f:
        f.write("\n".join(rows) + "\n")
