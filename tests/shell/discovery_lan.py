#!/usr/bin/env python3
"""Discovery from the board's LAN side: the program runs on a simulated board
(board/run with scripts/board-printer); this script stays on the PC, at the
far end of the board's eth0 link, and asks as a slicer does: a datagram to the
group 225.0.0.9:19000 and a broadcast to port 48899. Each is answered with
the 140-byte record naming the command port; its status is 0 with no command
client, 3 while one is connected (the wired link), 0 again after it left.

Usage: discovery_lan.py TOP BUILD_DIR. Prints PASS at the end."""
import os
import re
import signal
import socket
import struct
import subprocess
import sys
import time

top, build = sys.argv[1], sys.argv[2]
board = subprocess.Popen(
    [os.path.join(top, "board/run"), "--sim", os.path.join(build, "board/fpga-sim"), "--speed", "50", "--",
     os.path.join(top, "scripts/board-printer"), "-platform", "offscreen"],
    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
    env=dict(os.environ, PRINTER_PROGRAM=os.environ.get("PRINTER_PROGRAM") or os.path.join(build, "src/shell/printer")),
    start_new_session=True)


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def stop_board():
    if board.poll() is None:
        os.killpg(board.pid, signal.SIGTERM)
        try:
            board.wait(30)
        except subprocess.TimeoutExpired:
            os.killpg(board.pid, signal.SIGKILL)
            board.wait()


try:
    line = board.stderr.readline().decode()
    m = re.search(r"eth0 ([\d.]+), PC side (bp\d+) ([\d.]+)", line)
    if not m:
        fail("no board address in: " + line)
    address, link, peer = m.group(1), m.group(2), m.group(3)
    # The board's LAN is a /29.
    broadcast = address.rsplit(".", 1)[0] + "." + str((int(address.rsplit(".", 1)[1]) & ~7) + 7)

    def ask(kind):
        """One query from the PC's end of the link; the record or None."""
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_BINDTODEVICE, link.encode())
        s.bind((peer, 0))
        s.settimeout(1.0)
        if kind == "multicast":
            s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(peer))
            target = ("225.0.0.9", 19000)
        else:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
            target = (broadcast, 48899)
        try:
            s.sendto(b"M99999", target)
            data, sender = s.recvfrom(2048)
            return data, sender
        except OSError:
            return None
        finally:
            s.close()

    def status_of(kind, deadline):
        """The record's fields once the program answers (until deadline)."""
        while time.time() < deadline:
            got = ask(kind)
            if got:
                data, sender = got
                if len(data) != 140:
                    fail("%s answer of %d bytes" % (kind, len(data)))
                if sender[0] != address:
                    fail("%s answered from %s" % (kind, sender[0]))
                name = data[:128].split(b"\0", 1)[0].decode()
                port, vid, pid, status = struct.unpack(">HHHH", data[132:140])
                return name, port, status
            time.sleep(0.3)
        return None

    def wait_status(kind, wanted, seconds):
        deadline = time.time() + seconds
        fields = None
        while time.time() < deadline:
            fields = status_of(kind, deadline)
            if fields and fields[2] == wanted:
                return fields
            time.sleep(0.3)
        fail("%s: status %s wanted, got %s" % (kind, wanted, fields))

    for kind in ("multicast", "broadcast"):
        name, port, status = wait_status(kind, 0, 90)
        print("%s: name %r port %d status %d" % (kind, name, port, status))
        if name != "My Tessel 6K" or port != 8899:
            fail("record names %r port %d" % (name, port))

    # A command client on the wired link: status 3, then 0 once it left.
    client = socket.create_connection((address, 8899), timeout=10)
    client.sendall(b"~M115\r\n")
    reply = b""
    while b"ok\r\n" not in reply:
        chunk = client.recv(4096)
        if not chunk:
            break
        reply += chunk
    if b"Machine Name: My Tessel 6K" not in reply:
        fail("no M115 reply: %r" % reply)
    for kind in ("multicast", "broadcast"):
        print("%s with a client: status %d" % (kind, wait_status(kind, 3, 10)[2]))
    client.close()
    for kind in ("multicast", "broadcast"):
        print("%s after the client: status %d" % (kind, wait_status(kind, 0, 10)[2]))
    print("PASS")
finally:
    stop_board()
