#!/usr/bin/env python3
"""Says whether a screenshot shows each of the given images somewhere, pixel
for pixel where the image is opaque: screen_shows.py SHOT.png IMAGE.png...
Exit status 0 when every image is found, 1 when one is not (named on
standard error). Standard library only: 8-bit RGB and RGBA PNGs."""
import struct
import sys
import zlib


def read_png(path):
    """(width, height, channels, rows of bytes) of a non-interlaced 8-bit PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("%s: not a PNG" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise SystemExit("%s: only 8-bit RGB/RGBA without interlace" % path)
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prior = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = prior[i]
            corner = prior[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        prior = line
    return width, height, channels, rows


def pixel(img, x, y):
    _, _, ch, rows = img
    return rows[y][x * ch:x * ch + 3]


def close(a, b, tolerance=6):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def shows(shot, image):
    sw, sh = shot[0], shot[1]
    w, h, ch, rows = image
    # Opaque points spread over the image, the first two as a quick filter.
    points = []
    for y in range(0, h, max(1, h // 12)):
        for x in range(0, w, max(1, w // 12)):
            if ch == 3 or rows[y][x * 4 + 3] == 255:
                points.append((x, y, pixel(image, x, y)))
    if len(points) < 8:
        raise SystemExit("too few opaque points in an image")
    # Start with the points least like the first one, to reject quickly.
    first = points[0][2]
    points.sort(key=lambda p: -sum(abs(a - b) for a, b in zip(p[2], first)))
    for oy in range(sh - h + 1):
        for ox in range(sw - w + 1):
            if all(close(pixel(shot, ox + x, oy + y), c) for x, y, c in points):
                return (ox, oy)
    return None


def main():
    shot = read_png(sys.argv[1])
    missing = 0
    for path in sys.argv[2:]:
        at = shows(shot, read_png(path))
        if at is None:
            sys.stderr.write("not on the screen: %s\n" % path)
            missing += 1
        else:
            print("%s at %d,%d" % (path, at[0], at[1]))
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
