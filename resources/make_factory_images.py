#!/usr/bin/env python3
"""Writes the SVG sources of the factory screens' own images and their
manifest (manifest-factory.csv), in the style of make_images.py.

Run it again after a change: python3 resources/make_factory_images.py
"""
import sys

sys.dont_write_bytecode = True
import imagekit  # noqa: E402
from imagekit import BLUE, GREY_DARK, GREY, WHITE, rrect  # noqa: E402

images = []  # (prefix, name, w, h, role, body)


def add(name, w, h, role, body):
    images.append(("icon1", name, w, h, role, body))


# --- switch screen: the check boxes' toggle -----------------------------------
add("wifi_on", 100, 50, "factory switch: on",
    rrect(2, 5, 96, 40, 20, BLUE) + f'<circle cx="75" cy="25" r="15" fill="{WHITE}"/>')
add("wifi_off", 100, 50, "factory switch: off",
    rrect(2, 5, 96, 40, 20, GREY_DARK) + f'<circle cx="25" cy="25" r="15" fill="{GREY}"/>')


def main():
    imagekit.write(images, "manifest-factory.csv", __file__)


if __name__ == "__main__":
    main()
