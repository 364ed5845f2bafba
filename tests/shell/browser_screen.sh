#!/usr/bin/env bash
# Starts the program with the run command, opens the screen's web page in
# headless Chromium, taps Print through the page and checks the storage
# chooser comes up. Usage: browser_screen.sh TOP OUTDIR [hotspot]
# With "hotspot" the board has no cable and the program opens its hotspot
# screen: the page shows the screen all the same (it reaches the board by a
# path of its own, not over the board's links), the hotspot is switched on
# through the page and the page goes on showing the screen.
set -uo pipefail
top=$1
out=$2
mode=${3:-print}
build="${BUILD_DIR:-$top/build}"
rm -rf "$out"
mkdir -p "$out"
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
export VNC_PORT=$(free_port) COMMAND_PORT=$(free_port) WEB_PORT=$(free_port) RUN_NO_SETUP=1
unset DISPLAY
if [ "$mode" = hotspot ]; then
  # 18: the hotspot screen.
  export BOARD_CABLE=out PRINTER_TEST_SCREEN=18
fi
setsid bash "$top/scripts/run" >"$out/run.log" 2>&1 &
runner=$!
cleanup() { kill -TERM "$runner" 2>/dev/null; wait "$runner" 2>/dev/null; }
trap cleanup EXIT

# The page is served once websockify is up (within 90 s, also on a loaded
# machine).
end=$((SECONDS + 90))
while [ "$SECONDS" -lt "$end" ]; do
  /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$WEB_PORT/vnc.html', timeout=2)" \
    2>/dev/null && break
  sleep 0.5
done
# The program takes its Ethernet link down and up again at start until it
# has its lease; the page is opened once the printer is on its network (its
# command port answers).
end=$((SECONDS + 120))
while [ "$mode" != hotspot ] && [ "$SECONDS" -lt "$end" ]; do
  printf '~M115\r\n' | timeout 3 socat - "TCP:127.0.0.1:$COMMAND_PORT" 2>/dev/null | grep -q "CMD M115" && break
  sleep 1
done
# Debian's Python, which has the packages the script uses.
if ! /usr/bin/python3 "$top/tests/shell/browser_tap.py" "$WEB_PORT" "$build/src/uikit/images" "$out" "$mode"; then
  echo "FAIL: see $out"; cat "$out/run.log"; exit 1
fi
# The start prints no tool noise: no usage text of a tool that was given no
# arguments, no warning of the toolkit about its runtime directory.
if grep -n -i -E "^usage:|XDG_RUNTIME_DIR" "$out/run.log"; then
  echo "FAIL: tool noise in the run's output"; exit 1
fi
echo "PASS"
