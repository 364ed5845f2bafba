#!/usr/bin/env python3
"""A scripted SNTP server for the clock tests: answers every request on
ADDRESS:123 in one way, mostly wrong ones.

    sntp_peer.py ADDRESS MODE [NTP_SECONDS]

MODE: good (receive and transmit time NTP_SECONDS, default the PC's time),
short (20 bytes), client (mode 3), stratum0, stratum16, leap3,
zero-transmit, wrong-originate, silent (never answers), decoys (a good
reply a year ahead from another port of ADDRESS and from 127.0.0.254:123,
then the good reply from ADDRESS:123).
Prints "ready" once it listens.
"""
import socket
import struct
import sys
import time

NTP_EPOCH = 2208988800


def main():
    address, mode = sys.argv[1], sys.argv[2]
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 else None
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((address, 123))
    decoys = []
    if mode == "decoys":
        for where in ((address, 0), ("127.0.0.254", 123)):
            d = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            d.bind(where)
            decoys.append(d)
    print("ready", flush=True)
    while True:
        request, peer = s.recvfrom(512)
        if mode == "silent" or len(request) < 48:
            continue
        now = seconds if seconds is not None else int(time.time()) + NTP_EPOCH
        stamp = struct.pack("!II", now & 0xFFFFFFFF, 0x10000000)
        li, version, kind, stratum = 0, 4, 4, 2
        originate = request[40:48]
        transmit = stamp
        if mode == "client":
            kind = 3
        elif mode == "stratum0":
            stratum = 0
        elif mode == "stratum16":
            stratum = 16
        elif mode == "leap3":
            li = 3
        elif mode == "zero-transmit":
            transmit = b"\0" * 8
        elif mode == "wrong-originate":
            originate = bytes(b ^ 0x5A for b in originate)
        reply = bytes([li << 6 | version << 3 | kind, stratum, 6, 0xEC]) + b"\0" * 20
        reply += originate + stamp + transmit
        if mode == "short":
            reply = reply[:20]
        if decoys:
            later = struct.pack("!II", (now + 365 * 86400) & 0xFFFFFFFF, 0x10000000)
            decoy = reply[:32] + later + later
            for d in decoys:
                d.sendto(decoy, peer)
        s.sendto(reply, peer)


if __name__ == "__main__":
    main()
