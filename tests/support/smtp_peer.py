#!/usr/bin/python3
"""SMTP peers of the log mail tests.

  smtp_peer.py real DIR PORT USER PASSWORD [CERT KEY]
      Debian's aiosmtpd with AUTH LOGIN on 127.0.0.1:PORT (STARTTLS offered,
      and required before AUTH, when CERT and KEY are given). Each accepted
      mail N is kept in DIR: N.eml (the bytes received), and what Python's
      MIME parser makes of it: N.subject (decoded, UTF-8), N.body (the text
      part's bytes), N.att.NAME (each attachment's bytes), N.login (the user
      that logged in), N.tls ("1" when the mail came over TLS).

  smtp_peer.py script DIR PORT FAULT
      A scripted server for one fault: "mail550" (refuses MAIL FROM),
      "greet554" (refuses the connection in its greeting), "slowfinal"
      (accepts the mail 3 s after its end), "pieces" (sends every reply in
      small pieces, multi-line EHLO included). Every line the client sends is
      appended to DIR/commands (one per line, message lines as "DATA-LINE"),
      each accepted mail counted in DIR/accepted.

Both write DIR/ready once they listen and run until they are stopped.
"""
import email
import email.policy
import os
import socket
import socketserver
import ssl
import sys
import threading
import time


def write(path, data):
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.rename(path + ".part", path)


def run_real(folder, port, user, password, cert=None, key=None):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult, LoginPassword

    counter = {"n": 0}
    lock = threading.Lock()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (mechanism == "LOGIN" and isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode() and auth_data.password == password.encode())
        if not ok:
            return AuthResult(success=False, handled=False)
        return AuthResult(success=True, auth_data=auth_data.login)

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            with lock:
                counter["n"] += 1
                n = counter["n"]
            base = os.path.join(folder, str(n))
            raw = envelope.original_content
            msg = email.message_from_bytes(raw, policy=email.policy.default)
            write(base + ".subject", str(msg["subject"]).encode("utf-8"))
            body = msg.get_body(("plain",))
            write(base + ".body", body.get_payload(decode=True) if body else b"")
            for part in msg.iter_attachments():
                write(base + ".att." + part.get_filename(), part.get_payload(decode=True) or b"")
            login = getattr(session, "auth_data", None)
            write(base + ".login", login if isinstance(login, bytes) else b"")
            write(base + ".tls", b"1" if session.ssl is not None else b"0")
            write(base + ".eml", raw)
            return "250 Message accepted for delivery"

    kwargs = dict(hostname="127.0.0.1", port=port, authenticator=authenticator, auth_require_tls=False)
    if cert:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(cert, key)
        kwargs.update(tls_context=ctx, auth_require_tls=True)
    controller = Controller(Handler(), **kwargs)
    controller.start()
    write(os.path.join(folder, "ready"), b"1")
    try:
        while True:
            time.sleep(3600)
    finally:
        controller.stop()


def run_script(folder, port, fault):
    lock = threading.Lock()

    def note(line):
        with lock:
            with open(os.path.join(folder, "commands"), "ab") as f:
                f.write(line + b"\n")

    class Session(socketserver.StreamRequestHandler):
        def reply(self, text):
            data = text.encode() + b"\r\n"
            if fault == "pieces":
                for i in range(0, len(data), 3):
                    self.wfile.write(data[i:i + 3])
                    self.wfile.flush()
                    time.sleep(0.02)
            else:
                self.wfile.write(data)
                self.wfile.flush()

        def handle(self):
            if fault == "greet554":
                self.reply("554 no")
                self.rfile.readline()
                return
            self.reply("220 scripted.test ESMTP")
            in_data = False
            while True:
                line = self.rfile.readline()
                if not line:
                    return
                text = line.rstrip(b"\r\n")
                if in_data:
                    if text == b".":
                        in_data = False
                        note(b".")
                        if fault == "slowfinal":
                            time.sleep(3)
                        with lock:
                            path = os.path.join(folder, "accepted")
                            n = int(open(path).read()) if os.path.exists(path) else 0
                            write(path, str(n + 1).encode())
                        self.reply("250 2.0.0 queued")
                    else:
                        note(b"DATA-LINE")
                    continue
                note(text)
                word = text.split(b" ")[0].upper()
                if word == b"EHLO":
                    self.reply("250-scripted.test greets you\r\n250-8BITMIME\r\n250 AUTH LOGIN")
                elif word == b"HELO":
                    self.reply("250 scripted.test")
                elif word == b"AUTH":
                    self.reply("334 VXNlcm5hbWU6")
                    note(self.rfile.readline().rstrip(b"\r\n") and b"AUTH-USER")
                    self.reply("334 UGFzc3dvcmQ6")
                    note(self.rfile.readline().rstrip(b"\r\n") and b"AUTH-PASSWORD")
                    self.reply("235 2.7.0 Authentication successful")
                elif word == b"MAIL":
                    if fault == "mail550":
                        self.reply("550 5.7.1 sender refused")
                    else:
                        self.reply("250 2.1.0 Ok")
                elif word == b"RCPT":
                    self.reply("250 2.1.5 Ok")
                elif word == b"DATA":
                    self.reply("354 End data with <CR><LF>.<CR><LF>")
                    in_data = True
                elif word == b"QUIT":
                    self.reply("221 2.0.0 Bye")
                    return
                else:
                    self.reply("500 5.5.2 Error: command not recognized")

    class Server(socketserver.ThreadingTCPServer):
        allow_reuse_address = True
        daemon_threads = True

    server = Server(("127.0.0.1", port), Session)
    write(os.path.join(folder, "ready"), b"1")
    server.serve_forever()


def main():
    mode, folder, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if mode == "real":
        run_real(folder, port, *sys.argv[4:])
    elif mode == "script":
        run_script(folder, port, sys.argv[4])
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
