#!/usr/bin/env python3
"""Writes the SVG sources of the motor factory screens' images and their
manifest (manifest-motor.csv), in the style of make_images.py: the axis
length editor's up, down and point.

Run it again after a change: python3 resources/make_motor_images.py
"""
import sys

sys.dont_write_bytecode = True
import imagekit  # noqa: E402
from imagekit import WHITE, rrect  # noqa: E402

images = []  # (prefix, name, w, h, role, body)


def add(name, w, h, role, body):
    images.append(("icon", name, w, h, role, body))


STATES = imagekit.BUTTON_STATES


# --- axis length editor: a narrow up and down between the two fields ----------
def arrow(name, up, role):
    w, h = 46, 60
    d = -1 if up else 1
    c = w / 2
    for st, fill, colour in STATES:
        add(name + st, w, h, role + (st or "_normal"),
            rrect(2, 2, w - 4, h - 4, 10, fill)
            + f'<path d="M{c - 12} {h / 2 - 6 * d} L{c} {h / 2 + 8 * d} L{c + 12} {h / 2 - 6 * d}" '
              f'fill="none" stroke="{colour}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')


arrow("move_up", True, "range up button")
arrow("move_down", False, "range down button")
add("move_dot", 24, 24, "range decimal point", f'<circle cx="12" cy="16" r="5" fill="{WHITE}"/>')

# The large text button (":/icon/text_button", scaled by the screens) comes
# from make_terminal_images.py.


def main():
    imagekit.write(images, "manifest-motor.csv", __file__)


if __name__ == "__main__":
    main()
