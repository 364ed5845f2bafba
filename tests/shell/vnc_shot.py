#!/usr/bin/env python3
"""Takes one screenshot from a VNC server (no authentication, raw pixels)
and writes it as a PNG: vnc_shot.py HOST PORT OUT.png"""
import socket
import struct
import sys
import zlib


def recv_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise EOFError("VNC server closed the connection")
        data += chunk
    return data


def write_png(path, width, height, rgb_rows):
    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rgb_rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    host, port, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    s = socket.create_connection((host, port), timeout=20)
    version = recv_exact(s, 12)
    if not version.startswith(b"RFB "):
        raise SystemExit("not a VNC server: %r" % version)
    if version >= b"RFB 003.007":
        s.sendall(b"RFB 003.008\n")
        count = recv_exact(s, 1)[0]
        types = recv_exact(s, count)
        if 1 not in types:
            raise SystemExit("server wants authentication: %r" % list(types))
        s.sendall(b"\x01")
        if struct.unpack(">I", recv_exact(s, 4))[0] != 0:
            raise SystemExit("security handshake failed")
    else:
        # Protocol 3.3: the server names the one security type.
        s.sendall(b"RFB 003.003\n")
        if struct.unpack(">I", recv_exact(s, 4))[0] != 1:
            raise SystemExit("server wants authentication")
    s.sendall(b"\x01")  # shared
    width, height = struct.unpack(">HH", recv_exact(s, 4))
    recv_exact(s, 16)
    name_len = struct.unpack(">I", recv_exact(s, 4))[0]
    recv_exact(s, name_len)
    # 32 bits per pixel, little-endian, true colour, blue in the low byte.
    pf = struct.pack(">BBBBHHHBBBxxx", 32, 24, 0, 1, 255, 255, 255, 16, 8, 0)
    s.sendall(b"\x00\x00\x00\x00" + pf)
    s.sendall(struct.pack(">BxHi", 2, 1, 0))  # raw encoding only
    s.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, width, height))
    frame = bytearray(width * height * 3)
    covered = 0
    while covered < width * height:
        kind = recv_exact(s, 1)[0]
        if kind != 0:
            if kind == 2:  # bell
                continue
            if kind == 3:  # cut text
                recv_exact(s, 3)
                recv_exact(s, struct.unpack(">I", recv_exact(s, 4))[0])
                continue
            raise SystemExit("unexpected server message %d" % kind)
        recv_exact(s, 1)
        (rects,) = struct.unpack(">H", recv_exact(s, 2))
        for _ in range(rects):
            x, y, w, h, enc = struct.unpack(">HHHHi", recv_exact(s, 12))
            if enc != 0:
                raise SystemExit("unexpected encoding %d" % enc)
            data = recv_exact(s, w * h * 4)
            for row in range(h):
                for col in range(w):
                    b, g, r = data[(row * w + col) * 4:(row * w + col) * 4 + 3]
                    o = ((y + row) * width + x + col) * 3
                    frame[o:o + 3] = bytes((r, g, b))
            covered += w * h
    rows = [bytes(frame[r * width * 3:(r + 1) * width * 3]) for r in range(height)]
    write_png(out, width, height, rows)
    print("%s: %dx%d" % (out, width, height))


if __name__ == "__main__":
    main()
