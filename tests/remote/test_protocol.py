"""Protocol tests: an independent client speaks to the real command server
(the harness) over loopback, with the model folder in a temporary directory."""

import hashlib
import json
import os
import random
import re
import shutil
import socket
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from protocol_client import Board, Client, Harness, chunks, packet  # noqa: E402

HARNESS = os.environ.get("REMOTE_HARNESS", "")
# On the simulated board the server keeps its own "/data/model" (each test
# has a board of its own); elsewhere every test gets a temporary folder.
ON_BOARD = os.environ.get("REMOTE_ON_BOARD") == "1"


class ServerCase(unittest.TestCase):
    # True: the server answers from the real machine of the board.
    machine = False

    def setUp(self):
        self.assertTrue(HARNESS and os.path.exists(HARNESS), "REMOTE_HARNESS not set")
        if self.machine:
            if not ON_BOARD:
                self.skipTest("needs the simulated board")
            self.dir = "/data/model"
            self.board = Board()
            self.assertEqual("ok", self.board.command("pgm on"))
            # The platform a little above the zero switch: homing is short.
            self.assertEqual("ok", self.board.command("height 8000"))
            # Installed the way the product is: a folder per version beside
            # each other; the running one is numerically the greatest.
            root = "/opt/software"
            os.makedirs(os.path.join(root, "2.9.0"), exist_ok=True)
            exe = os.path.join(root, "2.10.0", "remote_harness")
            os.makedirs(os.path.dirname(exe), exist_ok=True)
            shutil.copy2(HARNESS, exe)
            self.server = Harness(exe, None, extra=["--machine"])
        elif ON_BOARD:
            self.dir = "/data/model"
            self.server = Harness(HARNESS, None)
        else:
            self.dir = tempfile.mkdtemp(prefix="remote-model-")
            self.server = Harness(HARNESS, self.dir)
        self.assertIsNotNone(self.server.port, "server did not start")
        # What the program's own set-up put there (thumbnail folder) is not ours.
        self.baseline = set(os.listdir(self.dir))
        self.clients = []

    def files(self):
        """Files that arrived in the model folder (hidden ones included)."""
        return sorted(set(os.listdir(self.dir)) - self.baseline)

    def tearDown(self):
        for c in self.clients:
            c.close()
        self.server.quit()
        if not ON_BOARD:
            shutil.rmtree(self.dir, ignore_errors=True)

    def client(self):
        c = Client(self.server.port)
        self.clients.append(c)
        return c

    def upload(self, c, name, data, corrupt_every=0, split_tail=None):
        """The whole conversation; every corrupt_every-th packet first goes
        out with a wrong CRC and is resent after its error reply."""
        self.assertEqual(b"CMD M28 Received.\r\nWriting to file: 0:/user/" + name + b"\r\nok\r\n",
                         c.begin_upload(name, len(data)))
        for i, chunk in enumerate(chunks(data), 1):
            if corrupt_every and i % corrupt_every == 0:
                bad = packet(i, chunk, crc=(zlib_crc(chunk) ^ 0x1) & 0xFFFFFFFF)
                self.assertEqual(b"N000%d error.\r\n" % i, c.send_packet(bad))
            split = None if split_tail is None else len(packet(i, chunk)) - split_tail
            self.assertEqual(b"N000%d ok.\r\n" % i, c.send_packet(packet(i, chunk), split_at=split))
        return c.end_upload()


def zlib_crc(data):
    import zlib
    return zlib.crc32(data) & 0xFFFFFFFF


class Replies(ServerCase):
    def test_reply_table(self):
        c = self.client()
        table = [
            (b"~M999\r\n", b"CMD M999 Received.\r\nok\r\n"),
            (b" \t~M999\r\n", b"CMD M999 Received.\r\nok\r\n"),
            (b"~M0999\r\n", b"CMD M999 Received.\r\nok\r\n"),
            (b"~M999abc\r\n", b"CMD M999 Received.\r\nok\r\n"),
            (b"~M999\r\n~M998\r\n", b"CMD M999 Received.\r\nok\r\n"),
            (b"~M801\r\n", b"CMD M801 Received.\r\nSession : 1\r\nMaxSession : 5\r\n"),
            (b"~M801 x3y\r\n", b"CMD M801 Received.\r\nupdate MaxSession: 3\r\nSession : 1\r\nMaxSession : 3\r\n"),
            (b"~M801 0\r\n", b"CMD M801 Received.\r\nupdate MaxSession: 1\r\nSession : 1\r\nMaxSession : 1\r\n"),
            (b"~M801 100\r\n", b"CMD M801 Received.\r\nupdate MaxSession: 100\r\nSession : 1\r\nMaxSession : 16\r\n"),
            (b"~M801 5\r\n", b"CMD M801 Received.\r\nupdate MaxSession: 5\r\nSession : 1\r\nMaxSession : 5\r\n"),
        ]
        for line, reply in table:
            with self.subTest(line=line):
                c.send(line)
                self.assertEqual(reply, c.read_exact(len(reply)))
                self.assertEqual(b"", c.quiet(0.2))

    def test_g_codes_get_no_reply(self):
        c = self.client()
        c.send(b"~G28\r\n")
        self.assertEqual(b"", c.quiet(1.0))
        c.send(b"~M999\r\n")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))

    def test_split_command_is_answered_once_whole(self):
        c = self.client()
        c.send(b"~M9")
        time.sleep(0.2)
        c.send(b"99\r\n")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))
        self.assertEqual(b"", c.quiet(0.3))
        # A command that never gets its line end is still answered.
        c.send(b"~M999")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n", timeout=5))
        # ... also when the peer sends it and then closes its side at once.
        d = self.client()
        d.send(b"~M998")
        d.sock.shutdown(socket.SHUT_WR)
        self.assertEqual(b"CMD M998 Received.\r\nok\r\n", d.read_until(b"ok\r\n", timeout=5))
        self.assertTrue(d.at_eof())

    def test_non_command_line_poisons_until_4112_bytes(self):
        c = self.client()
        c.send(b"~m105\r\n")
        time.sleep(0.1)
        c.send(b"~M999\r\n")
        self.assertEqual(b"", c.quiet(0.5))
        # Filler up to exactly 4112 bytes gathered: the block is dropped and
        # the session answers again.
        gathered = len(b"~m105\r\n~M999\r\n")
        c.send(b"x" * (4112 - gathered))
        time.sleep(0.2)
        c.send(b"~M999\r\n")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))

    def test_long_command_reply_stays_framed(self):
        c = self.client()
        name = b"n" * 900
        c.send(b"~M28 4 0:/user/" + name + b"\r\n")
        reply = c.read_until(b"ok\r\n")
        self.assertTrue(reply.startswith(b"CMD M28 Received.\r\nopen failed, File: 0:/user/nnn"), reply[:60])
        self.assertTrue(reply.endswith(b"\r\nok\r\n"))
        self.assertLessEqual(len(reply), 1023)
        self.assertEqual([], self.files())


class Uploads(ServerCase):
    def test_random_files_of_several_sizes_with_crc_errors(self):
        rng = random.Random(1234)
        c = self.client()
        for size in (1, 4095, 4096, 4097, 10000, 300001, (1 << 20) + 123):
            name = b"file-%d.svgx" % size
            data = bytes(rng.getrandbits(8) for _ in range(size))
            with self.subTest(size=size):
                self.assertEqual(b"CMD M29 Received.\r\nDone saving file.\r\nok\r\n",
                                 self.upload(c, name, data, corrupt_every=3))
                with open(os.path.join(self.dir, name.decode()), "rb") as f:
                    self.assertEqual(hashlib.sha256(data).hexdigest(), hashlib.sha256(f.read()).hexdigest())
                events = self.server.take_events(until_code=29)
                packets = len(chunks(data))
                progress = [str(min(i * 4096, size) * 100 // size) for i in range(1, packets + 1)]
                self.assertEqual([(28, "%s,%d" % (name.decode(), size))]
                                 + [(10001, p) for p in progress] + [(29, "\r\n")], events)
        self.assertEqual(7, len(self.files()))
        self.assertEqual(1, self.server.status())

    def test_short_tcp_segments_never_end_an_upload(self):
        # A packet whose last few bytes arrive in a read of their own, and
        # one sent in many small pieces, are still whole packets.
        c = self.client()
        data = os.urandom(3 * 4096 + 10)
        self.assertEqual(b"CMD M29 Received.\r\nDone saving file.\r\nok\r\n",
                         self.upload(c, b"tail.svgx", data, split_tail=6))
        with open(os.path.join(self.dir, "tail.svgx"), "rb") as f:
            self.assertEqual(data, f.read())

        data = os.urandom(5000)
        self.assertIn(b"Writing", c.begin_upload(b"bits.svgx", len(data)))
        for i, chunk in enumerate(chunks(data), 1):
            pkt = packet(i, chunk)
            for off in range(0, len(pkt), 7):
                c.send(pkt[off:off + 7])
            self.assertEqual(b"N000%d ok.\r\n" % i, c.read_until(b"\r\n"))
        self.assertEqual(b"CMD M29 Received.\r\nDone saving file.\r\nok\r\n", c.end_upload())
        with open(os.path.join(self.dir, "bits.svgx"), "rb") as f:
            self.assertEqual(data, f.read())

    def test_bad_lengths_are_refused_and_write_nothing(self):
        c = self.client()
        data = os.urandom(6000)
        self.assertIn(b"Writing", c.begin_upload(b"len.svgx", len(data)))
        self.assertEqual(b"N0001 ok.\r\n", c.send_packet(packet(1, data[:4096])))
        for length, crc in ((0, 0), (-1, 0), (4097, 0), (0x7FFFFFFF, 0)):
            with self.subTest(length=length):
                self.assertEqual(b"N0002 error.\r\n", c.send_packet(packet(2, data[4096:], length=length, crc=crc)))
        self.assertEqual(b"N0002 ok.\r\n", c.send_packet(packet(2, data[4096:])))
        self.assertEqual(b"CMD M29 Received.\r\nDone saving file.\r\nok\r\n", c.end_upload())
        with open(os.path.join(self.dir, "len.svgx"), "rb") as f:
            self.assertEqual(data, f.read())

    def test_size_zero_does_not_crash_the_server(self):
        c = self.client()
        self.assertIn(b"Writing", c.begin_upload(b"zero.svgx", 0))
        # Bytes past the announced size are refused, not written.
        self.assertEqual(b"N0001 error.\r\n", c.send_packet(packet(1, b"abc")))
        self.assertEqual(b"CMD M29 Received.\r\nDone saving file.\r\nok\r\n", c.end_upload())
        c.send(b"~M999\r\n")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))
        with open(os.path.join(self.dir, "zero.svgx"), "rb") as f:
            self.assertEqual(b"", f.read())

    def test_disconnect_mid_upload_leaves_no_file(self):
        c = self.client()
        data = os.urandom(20000)
        self.assertIn(b"Writing", c.begin_upload(b"gone.svgx", len(data)))
        self.assertEqual(5, self.server.status())
        for i, chunk in enumerate(chunks(data)[:2], 1):
            self.assertEqual(b"N000%d ok.\r\n" % i, c.send_packet(packet(i, chunk)))
        c.send(packet(3, chunks(data)[2])[:1000])  # half a packet, then gone
        c.close()
        self.assertTrue(self.server.wait_sessions(0))
        self.assertEqual([], self.files())
        self.assertEqual(1, self.server.status())

    def test_cancel_from_the_window(self):
        c = self.client()
        data = os.urandom(12000)
        self.assertIn(b"Writing", c.begin_upload(b"cancel.svgx", len(data)))
        self.assertEqual(b"N0001 ok.\r\n", c.send_packet(packet(1, data[:4096])))
        self.assertEqual("@cancel 1", self.server.ask("cancel", "@cancel"))
        self.assertEqual(b"N0002 cancel.\r\n", c.send_packet(packet(2, data[4096:8192])))
        self.assertEqual(1, self.server.status())
        self.assertEqual([], self.files())
        self.assertEqual(b"CMD M29 Received.\r\nfailed\r\n", c.end_upload())
        self.assertEqual("@cancel 0", self.server.ask("cancel", "@cancel"))

    def test_upload_during_a_print_keeps_the_print_status(self):
        self.assertEqual("@status 3", self.server.ask("setstatus 3", "@status"))
        c = self.client()
        data = os.urandom(5000)
        self.assertIn(b"Writing", c.begin_upload(b"during.svgx", len(data)))
        self.assertEqual(3, self.server.status())
        for i, chunk in enumerate(chunks(data), 1):
            self.assertEqual(b"N000%d ok.\r\n" % i, c.send_packet(packet(i, chunk)))
        self.assertEqual(b"CMD M29 Received.\r\nDone saving file.\r\nok\r\n", c.end_upload())
        self.assertEqual(3, self.server.status())

    def test_names_never_leave_the_model_folder(self):
        c = self.client()
        unique = "escape-%d-%d.svgx" % (os.getpid(), random.randrange(1 << 30))
        outside = os.path.join(os.path.dirname(self.dir), unique)
        reply = self.upload(c, b"../" + unique.encode(), b"payload")
        self.assertEqual(b"CMD M29 Received.\r\nDone saving file.\r\nok\r\n", reply)
        self.assertFalse(os.path.exists(outside))
        self.assertEqual([unique], self.files())

    def test_out_of_space_creates_nothing(self):
        c = self.client()
        self.assertEqual(b"CMD M28 Received.\r\nout of space\r\nok\r\n", c.begin_upload(b"big.svgx", 10 ** 15))
        self.assertEqual([], self.files())
        self.assertEqual(1, self.server.status())


class Sessions(ServerCase):
    def test_sixth_session_is_refused(self):
        for _ in range(5):
            c = self.client()
            c.send(b"~M999\r\n")
            self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))
        sixth = self.client()
        self.assertEqual(b"The number of max connections: 5\n", sixth.read_exact(34))
        self.assertTrue(sixth.at_eof())
        # One leaves: a new client is taken again.
        self.clients[0].close()
        self.assertTrue(self.server.wait_sessions(4))
        again = self.client()
        again.send(b"~M999\r\n")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", again.read_until(b"ok\r\n"))

    def test_raised_limit_is_capped(self):
        first = self.client()
        first.send(b"~M801 1000\r\n")
        self.assertTrue(first.read_until(b"MaxSession : 16\r\n").endswith(b"MaxSession : 16\r\n"))
        for _ in range(15):
            c = self.client()
            c.send(b"~M999\r\n")
            self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))
        extra = self.client()
        self.assertEqual(b"The number of max connections: 16\n", extra.read_exact(35))
        self.assertTrue(extra.at_eof())

    def test_idle_client_gets_timeout_after_ten_seconds(self):
        c = self.client()
        t0 = time.monotonic()
        self.assertEqual(b"timeout", c.read_exact(7, timeout=20))
        waited = time.monotonic() - t0
        self.assertGreater(waited, 9.0)
        self.assertLess(waited, 13.0)
        self.assertTrue(c.at_eof())

    def test_stop_keeps_sessions_and_start_accepts_again(self):
        c = self.client()
        c.send(b"~M999\r\n")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))
        self.assertEqual("@stopped", self.server.ask("stop", "@stopped"))
        c.send(b"~M999\r\n")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", self.server.port), timeout=5)
        self.assertEqual("@started 0 %d" % self.server.port, self.server.ask("start", "@started"))
        d = self.client()
        d.send(b"~M999\r\n")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", d.read_until(b"ok\r\n"))

    def test_server_going_away_closes_and_waits_for_sessions(self):
        uploading = self.client()
        self.assertIn(b"Writing", uploading.begin_upload(b"half.svgx", 9000))
        self.assertEqual(b"N0001 ok.\r\n", uploading.send_packet(packet(1, os.urandom(4096))))
        idle = [self.client() for _ in range(3)]
        for c in idle:
            c.send(b"~M999\r\n")
            self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))
        t0 = time.monotonic()
        self.assertEqual(0, self.server.quit())
        self.assertLess(time.monotonic() - t0, 5.0)
        for c in [uploading] + idle:
            self.assertTrue(c.at_eof())
        self.assertEqual([], self.files())

    def test_busy_port_fails_to_start(self):
        holder = socket.socket()
        holder.bind(("0.0.0.0", 0))
        holder.listen(1)
        try:
            other = Harness(HARNESS, None if ON_BOARD else self.dir, port=holder.getsockname()[1])
            self.assertTrue(other.bind_error)
            self.assertEqual(2, other.proc.wait(10))
        finally:
            holder.close()


def ack(n, *body):
    """The reply to ~M<n>: echo line, body lines, "ok"."""
    return (b"CMD M%d Received.\r\n" % n) + b"".join(line + b"\r\n" for line in body) + b"ok\r\n"


def status119(machine, move, current=b""):
    return ack(119, b"Endstop: X-max: 0 Y-max: 0 Z-min: 1", b"MachineStatus: " + machine,
               b"MoveMode: " + move, b"CurrentFile: " + current)


PRINTING = b"It's printing"


def read_config(path):
    """The settings object of a configuration file (a comment follows it)."""
    with open(path, encoding="utf-8") as f:
        return json.JSONDecoder().raw_decode(f.read())[0]
OUT_OF_RANGE = b"Light current out of range (0-100)"


class Commands(ServerCase):
    """The status and control commands against the program's own host."""

    def run_table(self, c, table):
        """Rows of (line, reply, forwards): every reply byte for byte, then
        the codes handed to the window, in order."""
        expected = []
        for line, reply, forwards in table:
            with self.subTest(line=line):
                c.send(line)
                self.assertEqual(reply, c.read_exact(len(reply)))
                self.assertEqual(b"", c.quiet(0.1))
            expected += forwards
        last = expected[-1][0] if expected else None
        got = self.server.take_events(until_code=last)
        time.sleep(0.2)
        got += self.server.take_events()
        self.assertEqual(expected, got)

    def test_command_table(self):
        model = self.dir
        table = [
            (b"~M105\r\n", ack(105, b"T0: 0/0 B:0/0"), []),
            (b"~M114\r\n", ack(114, b"X:10 Y:10 Z:10 A:5 B:0"), []),
            (b"~M650\r\n", ack(650, b"X: 1.0 Y: 0.5"), []),
            (b"~M27\r\n", ack(27, b"SD printing byte 0/1"), []),
            (b"~M119\r\n", status119(b"READY", b"READY"), []),
            (b"~M903\r\n", ack(903, b"UVLignt Status: 0"), []),
            (b"~M905 anything\r\n", ack(905), []),
            (b"~M24\r\n", ack(24), [(24, "\r\n")]),
            (b"~M25 x\r\n", ack(25), [(25, " x\r\n")]),
            (b"~M26\r\n", ack(26), [(26, "\r\n")]),
            (b"~M601 host\r\n", ack(601, b"Control Success."), [(601, " host\r\n")]),
            (b"~M602\r\n", ack(602, b"Control Release."), [(602, "\r\n")]),
            (b"~M620\r\n", ack(620, b"Popup Subject:None"), [(620, "\r\n")]),
            (b"~M621 TankRemainLife,reset\r\n", ack(621), [(621, " TankRemainLife,reset\r\n")]),
            (b"~M610  Lab Printer \r\n", ack(610), [(610, "Lab Printer")]),
            (b"~M23 0:/user/missing.svgx\r\n", ack(23, b"File open failed."),
             [(23, model + "/missing.svgx")]),
            # No name and nothing uploaded yet: nothing to select.
            (b"~M23\r\n", ack(23, b"File open failed."), [(23, "")]),
            # Folders are never selected, nor handed on.
            (b"~M23 0:/user/..\r\n", ack(23, b"File open failed."), []),
            (b"~M23 0:/user/a/.\r\n", ack(23, b"File open failed."), []),
            (b"~M901\r\n", ack(901), []),
            (b"~M903\r\n", ack(903, b"UVLignt Status: 1"), []),
            (b"~M902\r\n", ack(902), []),
            (b"~M903\r\n", ack(903, b"UVLignt Status: 0"), []),
            (b"~M904 255\r\n", ack(904), []),
            (b"~M904 grey\r\n", ack(904), []),
            (b"~M912\r\n", ack(912), []),
            (b"~M912 60,60\r\n", ack(912), []),
            (b"~M912 ,,70,,80,\r\n", ack(912), []),
            (b"~M912 101,5\r\n", ack(912, OUT_OF_RANGE), []),
            (b"~M912 50,-1,50,50\r\n", ack(912, OUT_OF_RANGE), []),
            (b"~M912 50,50,50,100000000000\r\n", ack(912, OUT_OF_RANGE), []),
        ]
        self.run_table(self.client(), table)

    def test_select_file_after_upload(self):
        c = self.client()
        data = os.urandom(5000)
        self.assertEqual(b"CMD M29 Received.\r\nDone saving file.\r\nok\r\n", self.upload(c, b"part.svgx", data))
        self.server.take_events(until_code=29)
        path = (self.dir + "/part.svgx").encode()
        selected = ack(23, b"File opened: " + path + b" Size: 5000", b"File selected")
        self.run_table(c, [
            (b"~M23 0:/user/part.svgx\r\n", selected, [(23, path.decode())]),
            # The slicer's folders on its side are not ours.
            (b"~M23 0:/user/some/dir/part.svgx \r\n", selected, [(23, path.decode())]),
            # Without a name: the file that arrived last.
            (b"~M23\r\n", selected, [(23, path.decode())]),
            (b"~M23 x\r\n", selected, [(23, path.decode())]),
        ])

    def test_status_words_follow_the_print_status(self):
        c = self.client()
        words = {1: (b"READY", b"READY"), 2: (b"READY", b"HOMING"), 3: (b"BUILDING_FROM_SD", b"MOVING"),
                 4: (b"BUILDING_FROM_SD", b"PAUSED"), 5: (b"BUSYING", b"READY"), 7: (b"LOCK", b"HOMING"),
                 0: (b"READY", b"READY"), 6: (b"ERROR", b"READY")}
        for status, (machine, move) in words.items():
            with self.subTest(status=status):
                self.assertEqual("@status %d" % status, self.server.ask("setstatus %d" % status, "@status"))
                c.send(b"~M119\r\n")
                reply = status119(machine, move)
                self.assertEqual(reply, c.read_exact(len(reply)))
        # While a job runs (printing or paused) nothing may disturb it.
        for status in (3, 4):
            self.server.ask("setstatus %d" % status, "@status")
            self.run_table(c, [
                (b"~M23 0:/user/other.svgx\r\n", ack(23, PRINTING), []),
                (b"~M901\r\n", ack(901, PRINTING), []),
                (b"~M903\r\n", ack(903, b"UVLignt Status: 0"), []),
                (b"~M904 255\r\n", ack(904, PRINTING), []),
                (b"~M912 60,60\r\n", ack(912, PRINTING), []),
                # The job's light is the job's.
                (b"~M902\r\n", ack(902, PRINTING), []),
                (b"~M26\r\n", ack(26), [(26, "\r\n")]),
            ])
        # Another session's upload makes the machine busy.
        self.server.ask("setstatus 1", "@status")
        uploader = self.client()
        self.assertIn(b"Writing", uploader.begin_upload(b"big.svgx", 9000))
        c.send(b"~M119\r\n")
        self.assertEqual(status119(b"BUSYING", b"READY"), c.read_until(b"ok\r\n"))

    def test_machine_name_is_one_clean_line_that_fits_discovery(self):
        c = self.client()
        rows = [
            (b" Lab One\r\n", "Lab One"),
            # A second command in the same segment is no part of the name.
            (b" A\r\n~M119\r\n", "A"),
            (b" B\nC", "B"),
            (b" Bad\x01Na\x1bme\x7f\t!\r\n", "BadName!"),
            (b" " + b"x" * 1000 + b"\r\n", "x" * 128),
            # Cut on whole characters: 64 two-byte ones fit, and 31 four-byte
            # ones after one ASCII letter.
            (b" " + "\u00e9".encode() * 100 + b"\r\n", "\u00e9" * 64),
            (b" a" + "\U0001F600".encode() * 40 + b"\r\n", "a" + "\U0001F600" * 31),
            (b"\r\n", ""),
        ]
        self.run_table(c, [(b"~M610" + line, ack(610), [(610, name)]) for line, name in rows])


class Machine(ServerCase):
    """The commands answered from the real printer on the simulated board."""

    machine = True

    def light_lines(self, lines):
        return [what for device, what in lines if device == "fpga" and what.startswith("light ")
                and what.split()[1] not in ("period", "duty")]

    def gpio(self, n):
        with open("/sys/class/gpio/gpio%d/value" % n) as f:
            return f.read().strip()

    def send(self, c, line, reply):
        c.send(line)
        self.assertEqual(reply, c.read_exact(len(reply)))

    def currents(self):
        return [int(v) for v in self.server.ask("currents", "@currents").split()[1:]]

    def test_identity_from_configuration_and_installed_version(self):
        self.assertEqual("@firmware 2.10.0", self.server.ask("firmware", "@firmware"))
        c = self.client()
        identity = [b"Machine Type: Korvane Tessel 6K", b"Machine Name: My Tessel 6K", b"Firmware: V2.10.0",
                    b"SN: ", b"X: 198.14 Y: 128.84 Z: 200", b"Tool Count: 0"]
        self.send(c, b"~M115\r\n", ack(115, *identity))
        # A new name from a peer, taken by the window, identifies the printer.
        self.send(c, b"~M610 Lab \xc3\xa9 Printer\r\n~M115\r\n", ack(610))
        self.assertIsNotNone(self.server.wait_line(("@window 610",)))
        identity[1] = "Machine Name: Lab \u00e9 Printer".encode()
        self.send(c, b"~M115\r\n", ack(115, *identity))
        self.assertEqual("Lab \u00e9 Printer", read_config("/data/etc/General.json")["MachineName"])

    def test_light_and_its_power_lines(self):
        c = self.client()
        mark = self.board.mark("on")
        self.send(c, b"~M901\r\n", ack(901))
        self.assertEqual(["1", "1", "1"], [self.gpio(n) for n in (201, 202, 196)])
        self.send(c, b"~M903\r\n", ack(903, b"UVLignt Status: 1"))
        lines = self.board.wait_journal(mark, lambda ls: len([w for d, w in ls if d == "gpio"]) >= 3)
        self.assertIsNotNone(lines)
        self.assertEqual(["light 27 27 27 27"], self.light_lines(lines))
        self.assertEqual(["201 1", "202 1", "196 1"], sorted([w for d, w in lines if d == "gpio"],
                                                             key=lambda w: [201, 202, 196].index(int(w.split()[0]))))
        mark = self.board.mark("off")
        self.send(c, b"~M902\r\n", ack(902))
        self.assertEqual(["0", "0", "0"], [self.gpio(n) for n in (201, 202, 196)])
        self.send(c, b"~M903\r\n", ack(903, b"UVLignt Status: 0"))
        lines = self.board.wait_journal(mark, lambda ls: len([w for d, w in ls if d == "gpio"]) >= 3)
        self.assertIsNotNone(lines)
        self.assertEqual(["light 17 17 17 17"], self.light_lines(lines))
        self.assertEqual({"201 0", "202 0", "196 0"}, {w for d, w in lines if d == "gpio"})

    def test_grey_image_reaches_the_mask_while_idle(self):
        c = self.client()
        # A level that is no number shows black.
        for arg, level in ((b"128", 128), (b"255", 255), (b"grey", 0)):
            with self.subTest(arg=arg):
                shown = "show 64x40 crc32 %08X errors 0" % (zlib.crc32(bytes([level]) * (64 * 40)) & 0xFFFFFFFF)
                mark = self.board.mark("grey")
                self.send(c, b"~M904 " + arg + b"\r\n", ack(904))
                lines = self.board.wait_journal(
                    mark, lambda ls: any(d == "fpga" and w.startswith("show ") for d, w in ls))
                self.assertIsNotNone(lines, "no image reached the mask")
                self.assertEqual([shown], [w for d, w in lines if d == "fpga" and w.startswith("show ")])

    def test_currents_are_stored_and_applied(self):
        c = self.client()

        def stored():
            cfg = read_config("/data/etc/PrinterConfig.json")
            return [cfg["LightCurrent"], cfg["LightCurrentI"], cfg["LightCurrentII"], cfg["LightCurrentIII"]]

        def duties(marker):
            return [w for d, w in self.board.journal_since(marker) if w.startswith("light duty")]

        mark = self.board.mark("currents")
        self.send(c, b"~M912 60,60\r\n", ack(912))
        self.assertEqual([60, 60, 0, 0] * 2, self.currents())
        self.assertEqual([60, 60, 0, 0], stored())
        applied = duties(mark)
        self.assertEqual(1, len(applied))
        d = applied[0].split()[2:]
        self.assertEqual(d[0], d[1])
        self.assertNotEqual("00", d[0])
        self.assertEqual(["00", "00"], d[2:])

        for bad in (b"101,5", b"50,-1,50,50", b"100,100,100,1000"):
            with self.subTest(bad=bad):
                mark = self.board.mark("bad")
                self.send(c, b"~M912 " + bad + b"\r\n", ack(912, OUT_OF_RANGE))
                self.assertEqual([60, 60, 0, 0] * 2, self.currents())
                self.assertEqual([60, 60, 0, 0], stored())
                self.assertEqual([], duties(mark))

        self.send(c, b"~M912  30, 40 ,50,100\r\n", ack(912))
        self.assertEqual([30, 40, 50, 100] * 2, self.currents())
        self.assertEqual([30, 40, 50, 100], stored())

    def wait_reply(self, c, line, wanted, timeout=60):
        """Asks again until the reply is the wanted one; the last reply."""
        deadline = time.monotonic() + timeout
        reply = b""
        while time.monotonic() < deadline:
            c.send(line)
            reply = c.read_until(b"ok\r\n")
            if reply == wanted:
                break
            time.sleep(0.1)
        return reply

    def test_print_job_through_the_commands(self):
        self.assertEqual("@made 1", self.server.ask("makeqsl /data/model/job.qsl 400", "@made", timeout=120.0))
        size = os.path.getsize("/data/model/job.qsl")
        c = self.client()
        self.send(c, b"~M23 0:/user/job.qsl\r\n",
                  ack(23, b"File opened: /data/model/job.qsl Size: %d" % size, b"File selected"))
        self.assertEqual("@window 23 0", self.server.wait_line(("@window",), 20))
        printing = status119(b"BUILDING_FROM_SD", b"MOVING", b"job.qsl")
        self.assertEqual(printing, self.wait_reply(c, b"~M119\r\n", printing))

        # The layer count climbs while the job runs.
        progress = re.compile(rb"^CMD M27 Received\.\r\nSD printing byte (\d+)/400\r\nok\r\n$")
        layers = []
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and (len(layers) < 2 or layers[-1] <= layers[0]):
            c.send(b"~M27\r\n")
            reply = c.read_until(b"ok\r\n")
            m = progress.match(reply)
            self.assertIsNotNone(m, reply)
            layers.append(int(m.group(1)))
            time.sleep(0.05)
        self.assertGreater(layers[-1], layers[0])
        self.assertEqual(sorted(layers), layers)

        # The fixed answers stay the same; what would spoil the job is refused.
        self.server.take_events()
        before = self.currents()
        mark = self.board.mark("refused")
        self.send(c, b"~M105\r\n", ack(105, b"T0: 0/0 B:0/0"))
        self.send(c, b"~M114\r\n", ack(114, b"X:10 Y:10 Z:10 A:5 B:0"))
        self.send(c, b"~M23 0:/user/job.qsl\r\n", ack(23, PRINTING))
        self.send(c, b"~M901\r\n", ack(901, PRINTING))
        self.send(c, b"~M904 128\r\n", ack(904, PRINTING))
        self.send(c, b"~M912 10,10,10,10\r\n", ack(912, PRINTING))
        # The direct image mode would write into the mask the job shows.
        self.send(c, b"~M910\r\n", ack(910, PRINTING))
        self.assertEqual(before, self.currents())
        grey = "%08X" % (zlib.crc32(bytes([128]) * (64 * 40)) & 0xFFFFFFFF)
        journal = self.board.journal_since(mark)
        self.assertEqual([], [w for d, w in journal if w.startswith("light duty") or grey in w])
        self.assertEqual([], self.server.take_events())

        # Pause, resume and stop through the window.
        self.send(c, b"~M25\r\n", ack(25))
        self.assertEqual("@window 25 0", self.server.wait_line(("@window",), 20))
        paused = status119(b"BUILDING_FROM_SD", b"PAUSED", b"job.qsl")
        self.assertEqual(paused, self.wait_reply(c, b"~M119\r\n", paused))
        self.send(c, b"~M24\r\n", ack(24))
        self.assertEqual("@window 24 0", self.server.wait_line(("@window",), 20))
        self.assertEqual(printing, self.wait_reply(c, b"~M119\r\n", printing))
        self.send(c, b"~M26\r\n", ack(26))
        self.assertIsNotNone(self.server.wait_line(("@window 26",), 60))
        idle = status119(b"READY", b"READY")
        self.assertEqual(idle, self.wait_reply(c, b"~M119\r\n", idle))
        self.send(c, b"~M27\r\n", ack(27, b"SD printing byte 0/1"))
        self.send(c, b"~M903\r\n", ack(903, b"UVLignt Status: 0"))
        self.assertTrue(self.server.ask("job", "@job").startswith("@job 3 "))  # aborted


class DirectImage(ServerCase):
    """The direct image mode against the simulated FPGA (a 64 x 40 machine)."""

    machine = True
    TOTAL = 64 * 40

    def send(self, c, line, reply):
        c.send(line)
        self.assertEqual(reply, c.read_exact(len(reply)))

    def shown(self, marker, image):
        want = "show 64x40 crc32 %08X errors 0" % (zlib.crc32(image) & 0xFFFFFFFF)
        lines = self.board.wait_journal(marker, lambda ls: any(d == "fpga" and w == want for d, w in ls))
        return lines is not None

    def raw(self, c, image):
        """Sends the image; the offsets of the 'get:' replies (one per read)."""
        c.send(image)
        offsets = []
        total = 0
        line = re.compile(rb"^get: (\d+) Byte\.Video Memory Offset:(\d+) \r\n$")
        while total < len(image):
            m = line.match(c.read_until(b"\r\n"))
            self.assertIsNotNone(m)
            total += int(m.group(1))
            self.assertEqual(total, int(m.group(2)))
            offsets.append(total)
        return offsets

    def test_conversation_reaches_the_mask_byte_for_byte(self):
        c = self.client()
        self.send(c, b"~M916\r\n", b"CMD M916 Received.\r\nNo DEBUG mode\r\n")
        self.send(c, b"~M920 0\r\n", b"CMD M920 Received.\r\nSave Mask Image: NG\r\n")
        self.send(c, b"~M910\r\n", ack(910, b"Inter Debug Mode."))
        self.send(c, b"~M913 100\r\n",
                  b"CMD M913 Received.\r\nfailed! \r\nData Count is 100\r\nMachine Config is 64*40 = 2560\r\n")
        self.send(c, b"~M913 2560\r\n", ack(913))
        # Image bytes that read like a command are image bytes.
        image = b"~M105\r\n" + bytes(random.Random(3).randrange(256) for _ in range(self.TOTAL - 7))
        self.assertEqual(self.TOTAL, self.raw(c, image)[-1])
        self.send(c, b"~M914\r\n", ack(914, b"End translate."))
        mark = self.board.mark("lcd")
        self.send(c, b"~M915\r\n", b"CMD M915 Received.\r\nStart Transfer Data to LCD.\r\n")
        self.assertTrue(self.shown(mark, image), "the image did not reach the mask")
        deadline = time.monotonic() + 20
        reply = b""
        while time.monotonic() < deadline and reply != b"CMD M916 Received.\r\nLCD Status: OK\r\n":
            c.send(b"~M916\r\n")
            reply = c.read_until(b"\r\n") + c.read_until(b"\r\n")
        self.assertEqual(b"CMD M916 Received.\r\nLCD Status: OK\r\n", reply)

        # The light-uniformity grid: cells, one grey, the bilinear surface.
        self.send(c, b"~M917 10,6\r\n", b"CMD M917 Received.\r\nSet Mask Count: OK\r\n")
        self.send(c, b"~M918 2,3,128\r\n", b"CMD M918 Received.\r\nShow Mask Block: OK\r\n")
        mark = self.board.mark("grid")
        head = b"CMD M919 Received.\r\nShow Bilinear Image: OK\r\n"
        self.send(c, b"~M919 1\r\n", head)
        # The grid text: 6 rows of 10 greys, each followed by a blank.
        rows = [c.read_until(b"\n") for _ in range(6)]
        for r, row in enumerate(rows):
            self.assertTrue(re.fullmatch(rb"(-?\d+ ){10}\n", row), row)
        self.assertEqual(b"128", rows[3].split()[2])
        self.assertEqual(b"", c.quiet(0.3))
        self.assertIsNotNone(self.board.wait_journal(
            mark, lambda ls: any(d == "fpga" and w.startswith("show 64x40") for d, w in ls)))
        self.send(c, b"~M911\r\n", ack(911, b"Leave Debug Mode."))
        self.assertEqual([910, 913, 914, 911], [code for code, _ in self.server.take_events(911)])

    def test_a_block_past_the_end_is_cut_and_a_command_behind_it_answered(self):
        c = self.client()
        self.send(c, b"~M910\r\n", ack(910, b"Inter Debug Mode."))
        self.send(c, b"~M913 2560\r\n", ack(913))
        image = bytes(random.Random(4).randrange(256) for _ in range(self.TOTAL))
        self.assertEqual(self.TOTAL - 40, self.raw(c, image[:-40])[-1])
        # The rest of the image, the end command in the same piece, then junk.
        c.send(image[-40:] + b"~M914\r\n")
        self.assertEqual(b"get: 40 Byte.Video Memory Offset:2560 \r\n", c.read_until(b"\r\n"))
        self.assertEqual(ack(914, b"End translate."), c.read_exact(len(ack(914, b"End translate."))))
        c.send(b"more bytes after the image")
        self.assertEqual(b"", c.quiet(0.5))
        mark = self.board.mark("lcd")
        self.send(c, b"~M915\r\n", b"CMD M915 Received.\r\nStart Transfer Data to LCD.\r\n")
        self.assertTrue(self.shown(mark, image))

    def test_a_client_leaving_in_the_mode_ends_it(self):
        c = self.client()
        self.send(c, b"~M910\r\n", ack(910, b"Inter Debug Mode."))
        self.assertEqual([910], [code for code, _ in self.server.take_events(910)])
        c.close()
        self.assertEqual([911], [code for code, _ in self.server.take_events(911)])
        # A new client finds the mode off.
        c = self.client()
        self.send(c, b"~M916\r\n", b"CMD M916 Received.\r\nNo DEBUG mode\r\n")


if __name__ == "__main__":
    unittest.main()
