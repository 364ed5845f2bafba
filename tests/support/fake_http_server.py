#!/usr/bin/env python3
"""A small HTTP(S) server for the network library's tests.

It binds 127.0.0.1 on a free port and writes the port to DIR/port. Every
request is appended to DIR/requests.jsonl as one JSON line (method, path,
headers, body, time on the monotonic clock in seconds). What it answers is read from DIR/routes.json on every request,
so a test can change it between requests:

  {"/update": {"status": 200, "body": "{...}"},
   "/pkg.bin": {"file": "/abs/path", "drop_after": 1000},
   "/feedback-list": [{"status": 500, "body": "x"}, {"status": 200, "body": "y"}]}

A list is answered in turn, its last entry repeating. Keys of an answer:
  status, body, headers    plain reply
  file                     serve a file, honouring "Range: bytes=N-"
  delay_ms                 wait before answering
  stall_s                  after stall_after body bytes (default 0), stop
                           sending for this long (the connection stays open)
  drop_after               close the connection after this many body bytes
Paths without a route get 404 "no such path".
"""
import argparse
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time

lock = threading.Lock()
counters = {}


def load_routes(d):
    try:
        with open(os.path.join(d, "routes.json"), "rb") as f:
            return json.loads(f.read().decode("utf-8"))
    except FileNotFoundError:
        return {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "fake"
    sys_version = ""

    def log_message(self, fmt, *args):
        pass

    def record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": {k: v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
            "time": time.monotonic(),
        }
        with lock:
            with open(os.path.join(self.server.dir, "requests.jsonl"), "a") as f:
                f.write(json.dumps(entry) + "\n")

    def pick(self):
        routes = load_routes(self.server.dir)
        r = routes.get(self.path.split("?")[0])
        if isinstance(r, list):
            with lock:
                n = counters.get(self.path, 0)
                counters[self.path] = n + 1
            r = r[min(n, len(r) - 1)] if r else None
        return r

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self.record(body)
        r = self.pick()
        if r is None:
            r = {"status": 404, "body": "no such path"}
        if r.get("delay_ms"):
            time.sleep(r["delay_ms"] / 1000.0)
        status = r.get("status", 200)
        extra = dict(r.get("headers", {}))
        if "file" in r:
            with open(r["file"], "rb") as f:
                data = f.read()
            start = 0
            rng = self.headers.get("Range")
            if rng and rng.startswith("bytes=") and rng.endswith("-"):
                start = int(rng[6:-1])
                if start >= len(data):
                    self.send_response(416)
                    self.send_header("Content-Range", "bytes */%d" % len(data))
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                status = 206
                extra["Content-Range"] = "bytes %d-%d/%d" % (start, len(data) - 1, len(data))
            payload = data[start:]
        else:
            payload = r.get("body", "").encode("utf-8")
        self.send_response(status)
        for k, v in extra.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if self.command == "HEAD":
            return
        limit = r.get("drop_after")
        stall_after = r.get("stall_after", 0)
        if r.get("stall_s"):
            self.wfile.write(payload[:stall_after])
            self.wfile.flush()
            time.sleep(r["stall_s"])
            payload = payload[stall_after:]
        if limit is not None and limit < len(payload):
            self.wfile.write(payload[:limit])
            self.wfile.flush()
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        self.wfile.write(payload)

    do_GET = handle_any
    do_POST = handle_any
    do_PUT = handle_any
    do_HEAD = handle_any


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    a = ap.parse_args()
    httpd = Server(("127.0.0.1", 0), Handler)
    httpd.dir = a.dir
    if a.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(a.cert, a.key)
        httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
    tmp = os.path.join(a.dir, "port.tmp")
    with open(tmp, "w") as f:
        f.write(str(httpd.server_address[1]))
    os.rename(tmp, os.path.join(a.dir, "port"))
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
