#!/usr/bin/env python3
"""Writes the SVG sources of the factory screens' own images and their
manifest (manifest-factory.csv), in the style of make_images.py.

Run it again after a change: python3 resources/make_factory_images.py
"""
import os
import sys

sys.dont_write_bytecode = True
from make_images import BLUE, GREY_DARK, GREY, WHITE, rrect, svg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
images = []  # (prefix, name, w, h, role, body)


def add(name, w, h, role, body):
    images.append(("icon1", name, w, h, role, body))


# --- switch screen: the check boxes' toggle -----------------------------------
add("wifi_on", 100, 50, "factory switch: on",
    rrect(2, 5, 96, 40, 20, BLUE) + f'<circle cx="75" cy="25" r="15" fill="{WHITE}"/>')
add("wifi_off", 100, 50, "factory switch: off",
    rrect(2, 5, 96, 40, 20, GREY_DARK) + f'<circle cx="25" cy="25" r="15" fill="{GREY}"/>')


def main():
    rows = ["# name,width,height,role (written by make_factory_images.py)"]
    for prefix, name, w, h, role, body in images:
        d = os.path.join(HERE, "svg", prefix)
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, name + ".svg"), "w") as f:
            f.write(svg(w, h, body))
        rows.append(f"{prefix}/{name},{w},{h},{role}")
    with open(os.path.join(HERE, "manifest-factory.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
