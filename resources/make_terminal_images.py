#!/usr/bin/env python3
"""Writes the SVG sources of the terminal and test screens' images and their
manifest (manifest-terminal.csv), in the style of make_images.py.

Run it again after a change: python3 resources/make_terminal_images.py
"""
import os
import sys

sys.dont_write_bytecode = True
from make_images import BLUE, BLUE_DARK, GREY_DARK, rrect, svg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
images = []  # (prefix, name, w, h, role, body)

# The large text button of the factory screens (shown scaled, e.g. 180 x 90).
for st, fill in (("", BLUE), ("_press", BLUE_DARK), ("_disable", GREY_DARK)):
    images.append(("icon", "text_button" + st, 200, 100, "large text button" + (st or "_normal"),
                   rrect(2, 2, 196, 96, 16, fill)))


def main():
    rows = ["# name,width,height,role (written by make_terminal_images.py)"]
    for prefix, name, w, h, role, body in images:
        d = os.path.join(HERE, "svg", prefix)
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, name + ".svg"), "w") as f:
            f.write(svg(w, h, body))
        rows.append(f"{prefix}/{name},{w},{h},{role}")
    with open(os.path.join(HERE, "manifest-terminal.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
