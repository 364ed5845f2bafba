"""Protocol tests: an independent client speaks to the real command server
(the harness) over loopback, with the model folder in a temporary directory."""

import hashlib
import os
import random
import shutil
import socket
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from protocol_client import Client, Harness, chunks, packet  # noqa: E402

HARNESS = os.environ.get("REMOTE_HARNESS", "")
# On the simulated board the server keeps its own "/data/model" (each test
# has a board of its own); elsewhere every test gets a temporary folder.
ON_BOARD = os.environ.get("REMOTE_ON_BOARD") == "1"


class ServerCase(unittest.TestCase):
    def setUp(self):
        self.assertTrue(HARNESS and os.path.exists(HARNESS), "REMOTE_HARNESS not set")
        if ON_BOARD:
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
        self.assertEqual(b"N0001 ok.\r\n", c.send_packet(packet(1, b"abc")))
        self.assertEqual(b"CMD M29 Received.\r\nfailed\r\n", c.end_upload())
        c.send(b"~M999\r\n")
        self.assertEqual(b"CMD M999 Received.\r\nok\r\n", c.read_until(b"ok\r\n"))
        self.assertIn((10001, "100"), self.server.take_events(until_code=10001))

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


if __name__ == "__main__":
    unittest.main()
