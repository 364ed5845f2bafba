#!/usr/bin/env python3
"""Writes the SVG sources of the motor factory screens' images and their
manifest (manifest-motor.csv), in the style of make_images.py: the axis
length editor's up, down and point.

Run it again after a change: python3 resources/make_motor_images.py
"""
import os
import sys

sys.dont_write_bytecode = True
from make_images import BLUE, BLUE_DARK, GREY_DARK, GREY, WHITE, rrect, svg  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
images = []  # (prefix, name, w, h, role, body)


def add(name, w, h, role, body):
    images.append(("icon", name, w, h, role, body))


STATES = (("", BLUE, WHITE), ("_press", BLUE_DARK, WHITE), ("_disable", GREY_DARK, GREY))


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
    rows = ["# name,width,height,role (written by make_motor_images.py)"]
    for prefix, name, w, h, role, body in images:
        d = os.path.join(HERE, "svg", prefix)
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, name + ".svg"), "w") as f:
            f.write(svg(w, h, body))
        rows.append(f"{prefix}/{name},{w},{h},{role}")
    with open(os.path.join(HERE, "manifest-motor.csv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
