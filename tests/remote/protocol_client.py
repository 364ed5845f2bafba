"""An independent client of the printer's TCP command protocol, and a driver
for the server harness. Written from the protocol's description alone: it
builds its own packets and CRCs (zlib) and checks replies byte for byte."""

import os
import queue
import socket
import struct
import subprocess
import threading
import time
import zlib

PACKET_SIZE = 4112
PAYLOAD = 4096


def packet(number, chunk, length=None, crc=None, head=b"\0\0\0\0"):
    """One 4112-byte upload packet: 4 unexamined bytes, number, length, CRC
    (big-endian), then the payload padded with zeros."""
    if length is None:
        length = len(chunk)
    if crc is None:
        crc = zlib.crc32(chunk) & 0xFFFFFFFF
    return head + struct.pack(">IiI", number, length, crc) + chunk.ljust(PAYLOAD, b"\0")


def chunks(data, size=PAYLOAD):
    return [data[i:i + size] for i in range(0, len(data), size)]


class Client:
    def __init__(self, port, timeout=15.0):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buf = b""

    def send(self, data):
        self.sock.sendall(data)

    def _fill(self, deadline):
        self.sock.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            data = self.sock.recv(65536)
        except socket.timeout:
            return None
        return data

    def read_exact(self, n, timeout=10.0):
        """n bytes, or fewer when the peer closes or time runs out."""
        deadline = time.monotonic() + timeout
        while len(self.buf) < n and time.monotonic() < deadline:
            data = self._fill(deadline)
            if data is None:
                break
            if data == b"":
                break
            self.buf += data
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def read_until(self, terminator, timeout=10.0):
        deadline = time.monotonic() + timeout
        while terminator not in self.buf and time.monotonic() < deadline:
            data = self._fill(deadline)
            if not data:
                break
            self.buf += data
        i = self.buf.find(terminator)
        if i < 0:
            out, self.buf = self.buf, b""
            return out
        out, self.buf = self.buf[:i + len(terminator)], self.buf[i + len(terminator):]
        return out

    def quiet(self, seconds=0.5):
        """Whatever arrives within the given time (b"" when nothing does)."""
        deadline = time.monotonic() + seconds
        got = self.buf
        self.buf = b""
        while time.monotonic() < deadline:
            data = self._fill(deadline)
            if data is None:
                break
            if data == b"":
                break
            got += data
        return got

    def at_eof(self, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                data = self._fill(deadline)
            except (ConnectionResetError, BrokenPipeError):
                return True
            if data == b"":
                return True
            if data is None:
                return False
            self.buf += data
        return False

    def command(self, line, expected_len):
        self.send(line)
        return self.read_exact(expected_len)

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass

    # -- upload conversation

    def begin_upload(self, name, size):
        self.send(b"~M28 %d 0:/user/%s\r\n" % (size, name))
        return self.read_until(b"ok\r\n")

    def send_packet(self, pkt, split_at=None, pause=0.05):
        """Sends one packet and returns its one-line reply. split_at sends it
        as two writes with a pause between them."""
        if split_at is None:
            self.send(pkt)
        else:
            self.send(pkt[:split_at])
            time.sleep(pause)
            self.send(pkt[split_at:])
        return self.read_until(b"\r\n")

    def end_upload(self):
        self.send(b"~M29\r\n")
        first = self.read_until(b"\r\n")
        second = self.read_until(b"\r\n")
        reply = first + second
        if second == b"Done saving file.\r\n":
            reply += self.read_until(b"\r\n")
        return reply


class Harness:
    """The server harness process: port, forwarded codes, window actions."""

    def __init__(self, exe, model_dir, port=0, extra=(), stderr=subprocess.DEVNULL):
        # Without a model folder the server uses the program's own paths.
        folder = [] if model_dir is None else ["--model-dir", model_dir]
        self.proc = subprocess.Popen(
            [exe, *folder, "--port", str(port), *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr)
        self.lines = queue.Queue()
        self.events = []
        self._lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        first = self.wait_line(("@port", "@error"), 20)
        self.port = int(first.split()[1]) if first and first.startswith("@port") else None
        self.bind_error = first is not None and first.startswith("@error")

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            if not line.startswith("@"):
                continue
            if line.startswith("@cmd "):
                parts = line.split(" ", 2)
                text = bytes.fromhex("") if len(parts) < 3 else _unescape(parts[2])
                with self._lock:
                    self.events.append((int(parts[1]), text))
            else:
                self.lines.put(line)

    def wait_line(self, prefixes, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                line = self.lines.get(timeout=max(0.01, deadline - time.monotonic()))
            except queue.Empty:
                return None
            if line.startswith(tuple(prefixes)):
                return line
        return None

    def ask(self, command, reply_prefix, timeout=10.0):
        self.proc.stdin.write((command + "\n").encode())
        self.proc.stdin.flush()
        return self.wait_line((reply_prefix,), timeout)

    def status(self):
        return int(self.ask("status", "@status").split()[1])

    def sessions(self):
        return int(self.ask("sessions", "@sessions").split()[1])

    def wait_sessions(self, n, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.sessions() == n:
                return True
            time.sleep(0.05)
        return False

    def take_events(self, until_code=None, timeout=5.0):
        """The forwarded codes so far; waits for until_code to appear first."""
        deadline = time.monotonic() + timeout
        while until_code is not None and time.monotonic() < deadline:
            with self._lock:
                if any(code == until_code for code, _ in self.events):
                    break
            time.sleep(0.02)
        with self._lock:
            got, self.events = self.events, []
        return got

    def quit(self, timeout=20.0):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write(b"quit\n")
                self.proc.stdin.flush()
            except (BrokenPipeError, OSError):
                pass
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None


def _unescape(text):
    out = bytearray()
    i = 0
    raw = text.encode()
    while i < len(raw):
        if raw[i:i + 1] == b"%":
            out.append(int(raw[i + 1:i + 3], 16))
            i += 3
        else:
            out.append(raw[i])
            i += 1
    return out.decode("utf-8", "replace")



class Board:
    """The simulated board around the test (inside board/run): control
    commands to the FPGA simulator, its journal and marks in it."""

    def __init__(self):
        self.dir = os.environ.get("BOARD_DIR") or "/board"
        self._marks = 0

    def command(self, line):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(10)
            s.connect(os.path.join(self.dir, "control.sock"))
            s.sendall(line.encode() + b"\n")
            reply = b""
            while not reply.endswith(b"\n"):
                data = s.recv(256)
                if not data:
                    break
                reply += data
        return reply.decode().rstrip("\n")

    def mark(self, name):
        self._marks += 1
        m = "%s#%d" % (name, self._marks)
        self.command("mark " + m)
        return m

    def journal_since(self, marker):
        """(device, what) of every journal line after the mark."""
        with open(os.path.join(self.dir, "journal"), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        out = []
        found = False
        for line in lines:
            if found:
                parts = line.split(" ", 2)
                if len(parts) == 3:
                    out.append((parts[1], parts[2]))
            elif line.endswith(" mark " + marker):
                found = True
        return out

    def wait_journal(self, marker, predicate, timeout=10.0):
        """The journal after the mark once predicate(lines) holds, else None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            lines = self.journal_since(marker)
            if predicate(lines):
                return lines
            time.sleep(0.05)
        return None
