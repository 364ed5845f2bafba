#!/usr/bin/python3
"""Opens the printer's screen page in headless Chromium, waits for the home
screen, taps the Print tile through the page and checks that the storage
chooser is shown. Screenshots are compared with the screens' own images.
With "hotspot" as fourth argument the program was started on its hotspot
screen: the switch is tapped through the page and the page must go on
showing the screen, the switch turned on.

Usage: browser_tap.py WEB_PORT IMAGES_DIR OUT_DIR [hotspot]
  WEB_PORT    the port of the screen's web page on 127.0.0.1
  IMAGES_DIR  the rendered screen images (<build>/src/uikit/images)
  OUT_DIR     where the browser's profile, log and screenshots go
Exit status 0 when the chooser (or the switched-on hotspot) came up, 1
otherwise.

The browser runs in a network namespace of its own, with only a loopback
link: on this PC simulated boards add and drop links all the time, and the
browser aborts its page loads on every such change. A socat pair through a
Unix socket carries its connections to the page's port on the PC. The
browser is driven over its debugging pipe (file descriptors 3 and 4).
"""
import base64
import fcntl
import io
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

from PIL import Image

# Where things are on the 1024 x 600 display: the status bar takes the top 50
# rows, the screens the rest.
BAR = 50
PRINT_TILE = (137, 34 + BAR)        # home screen, 170 x 170
QUEUE_TILE = (137, 125 + BAR)       # storage chooser, 170 x 170
HISTORY_TILE = (427, 125 + BAR)
HOTSPOT_SWITCH = (1024 - 120 - 20, 0 + BAR)   # hotspot screen, 120 x 60


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def wait_until(what, cond, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = cond()
        if value:
            return value
        time.sleep(0.25)
    raise TimeoutError(what)


class Page:
    """The browser's one page, driven over the debugging pipe: JSON messages
    ended by a NUL byte, fd 3 into the browser and fd 4 out of it."""

    def __init__(self, to_browser, from_browser):
        self.out = to_browser
        self.inp = from_browser
        self.buffer = b""
        self.next_id = 0
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = [t for t in targets if t["type"] == "page"][0]
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]

    def _message(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.inp, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its debugging pipe")
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        msg = {"id": my_id, "method": method, "params": params}
        if self.session:
            msg["sessionId"] = self.session
        os.write(self.out, json.dumps(msg).encode() + b"\0")
        while True:
            msg = self._message()
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return r.get("result", {}).get("value")

    def screenshot(self):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def tap(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      buttons=0 if kind == "mouseReleased" else 1,
                      clickCount=0 if kind == "mouseMoved" else 1)


def mismatch(shot, origin, at, reference):
    """Share of the reference's opaque pixels that the screenshot shows in a
    clearly different colour, with the display's top-left at origin."""
    ref = reference.convert("RGBA")
    ox, oy = origin[0] + at[0], origin[1] + at[1]
    counted = differ = 0
    for y in range(ref.height):
        for x in range(ref.width):
            r, g, b, a = ref.getpixel((x, y))
            if a < 255:
                continue
            sr, sg, sb = shot.getpixel((ox + x, oy + y))
            counted += 1
            if abs(sr - r) + abs(sg - g) + abs(sb - b) > 60:
                differ += 1
    return differ / counted if counted else 1.0


def shows(shot, origin, at, reference):
    return mismatch(shot, origin, at, reference) < 0.02


def hotspot_on(page, origin, images, out):
    """The hotspot screen is shown: tap its switch through the page and look
    until the page shows it on. 0 when it does."""
    switch_off = Image.open(os.path.join(images, "icon1", "wifi_off.png"))
    switch_on = Image.open(os.path.join(images, "icon1", "wifi_on.png"))
    near = [(origin[0] + dx, origin[1] + dy) for dy in (0, 1, -1, 2, -2) for dx in (0, 1, -1, 2, -2)]

    def showing(reference):
        def look():
            shot = page.screenshot()
            for o in near:
                if shows(shot, o, HOTSPOT_SWITCH, reference):
                    return shot, o
            return None
        return look
    try:
        shot, origin = wait_until("the hotspot screen", showing(switch_off), 120)
    except TimeoutError:
        page.screenshot().save(os.path.join(out, "no-hotspot-screen.png"))
        raise
    shot.save(os.path.join(out, "hotspot-off.png"))
    page.tap(origin[0] + HOTSPOT_SWITCH[0] + 60, origin[1] + HOTSPOT_SWITCH[1] + 30)
    try:
        shot, _ = wait_until("the hotspot switched on in the page", showing(switch_on), 90)
    except TimeoutError:
        page.screenshot().save(os.path.join(out, "no-hotspot-on.png"))
        print("FAIL: the page did not show the hotspot on (last shot: no-hotspot-on.png)")
        return 1
    shot.save(os.path.join(out, "hotspot-on.png"))
    print("the page goes on showing the screen with the hotspot on")
    return 0


def main():
    web_port, images, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    mode = sys.argv[4] if len(sys.argv) > 4 else "print"
    os.makedirs(out, exist_ok=True)
    print_tile = Image.open(os.path.join(images, "icon1", "main_print.png"))
    queue_tile = Image.open(os.path.join(images, "icon1", "disk_internal.png"))
    history_tile = Image.open(os.path.join(images, "icon1", "disk_internal_history.png"))

    # The page's port inside the browser's namespace leads through a Unix
    # socket to the page's port on the PC.
    sock = os.path.join(out, "page.sock")
    if os.path.exists(sock):
        os.unlink(sock)
    outer = subprocess.Popen(["socat", "UNIX-LISTEN:%s,fork" % sock, "TCP:127.0.0.1:%d" % web_port],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until("the page's socket", lambda: os.path.exists(sock), 10)

    profile = tempfile.mkdtemp(prefix="profile.", dir=out)
    log = open(os.path.join(out, "chromium.log"), "wb")
    to_r, to_w = os.pipe()
    from_r, from_w = os.pipe()
    inner = ("ip link set lo up && "
             "socat TCP-LISTEN:%d,bind=127.0.0.1,fork,reuseaddr UNIX-CONNECT:%s & "
             "chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-extensions "
             "--force-device-scale-factor=1 --window-size=1280,800 --remote-debugging-pipe "
             "--user-data-dir=%s about:blank; kill $!" % (web_port, sock, profile))

    def child_fds():
        high_in = fcntl.fcntl(to_r, fcntl.F_DUPFD, 10)
        high_out = fcntl.fcntl(from_w, fcntl.F_DUPFD, 10)
        os.dup2(high_in, 3)
        os.dup2(high_out, 4)
    browser = subprocess.Popen(["unshare", "-n", "--", "sh", "-c", inner], stdout=log, stderr=subprocess.STDOUT,
                               preexec_fn=child_fds, pass_fds=(3, 4), start_new_session=True)
    os.close(to_r)
    os.close(from_w)
    try:
        page = Page(to_w, from_r)
        page.call("Page.enable")
        page.call("Page.navigate", url="http://127.0.0.1:%d/vnc.html?autoconnect=true&resize=off&reconnect=true"
                  % web_port)

        canvas_js = ("(() => { const c = document.querySelector('#noVNC_container canvas');"
                     " if (!c || c.width !== 1024 || c.height !== 600) return null;"
                     " const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        rect = wait_until("the screen in the page", lambda: page.evaluate(canvas_js), 90)
        origin = (round(rect[0]), round(rect[1]))
        print("the screen is drawn at %s in the page" % (origin,))
        if mode == "hotspot":
            return hotspot_on(page, origin, images, out)

        # The home screen, once the start-up animation is over. The canvas
        # may sit on a fraction of a pixel: the home screen fixes where the
        # display's top-left is, within a pixel or two of the canvas corner.
        near = [(origin[0] + dx, origin[1] + dy) for dy in (0, 1, -1, 2, -2) for dx in (0, 1, -1, 2, -2)]

        def home():
            shot = page.screenshot()
            for o in near:
                if shows(shot, o, PRINT_TILE, print_tile):
                    return shot, o
            return None
        try:
            shot, origin = wait_until("the home screen", home, 120)
        except TimeoutError:
            page.screenshot().save(os.path.join(out, "no-home.png"))
            raise
        shot.save(os.path.join(out, "home.png"))
        # The comparison tells the screens apart: the chooser's tiles are not
        # where the home screen is drawn.
        if shows(shot, origin, QUEUE_TILE, queue_tile) or shows(shot, origin, HISTORY_TILE, history_tile):
            print("FAIL: the home screen already matches the storage chooser")
            return 1

        page.tap(origin[0] + PRINT_TILE[0] + 85, origin[1] + PRINT_TILE[1] + 85)

        def chooser():
            shot = page.screenshot()
            ok = shows(shot, origin, QUEUE_TILE, queue_tile) and shows(shot, origin, HISTORY_TILE, history_tile)
            return shot if ok else None
        try:
            shot = wait_until("the storage chooser after the tap", chooser, 30)
        except TimeoutError:
            last = page.screenshot()
            last.save(os.path.join(out, "no-chooser.png"))
            print("FAIL: no storage chooser after the tap (queue tile mismatch %.3f)"
                  % mismatch(last, origin, QUEUE_TILE, queue_tile))
            return 1
        shot.save(os.path.join(out, "storage-chooser.png"))
        print("the storage chooser is shown after tapping Print in the browser")
        return 0
    except TimeoutError as e:
        print("FAIL: no %s" % e)
        return 1
    finally:
        # The browser, and the socat beside it, are the group this script
        # started.
        try:
            os.killpg(browser.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(browser.pid, signal.SIGKILL)
            browser.wait()
        outer.terminate()
        outer.wait()


if __name__ == "__main__":
    sys.exit(main())
