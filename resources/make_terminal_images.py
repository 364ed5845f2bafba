#!/usr/bin/env python3
"""Writes the SVG sources of the terminal and test screens' images and their
manifest (manifest-terminal.csv), in the style of make_images.py.

Run it again after a change: python3 resources/make_terminal_images.py
"""
import sys

sys.dont_write_bytecode = True
import imagekit  # noqa: E402
from imagekit import BLUE, BLUE_DARK, GREY_DARK, rrect  # noqa: E402

images = []  # (prefix, name, w, h, role, body)

# The large text button of the factory screens (shown scaled, e.g. 180 x 90).
for st, fill in (("", BLUE), ("_press", BLUE_DARK), ("_disable", GREY_DARK)):
    images.append(("icon", "text_button" + st, 200, 100, "large text button" + (st or "_normal"),
                   rrect(2, 2, 196, 96, 16, fill)))


def main():
    imagekit.write(images, "manifest-terminal.csv", __file__)


if __name__ == "__main__":
    main()
