#!/usr/bin/env bash
# Starts the program the way scripts/run does (board, VNC screen, forwarded
# command port), sends a command line to the command port from the PC side
# and takes VNC screenshots until the screen shows the home screen's six
# tiles (the machine initialised: none greyed out). Exits 0 only when all of
# it worked. Usage: run_smoke.sh TOP OUTDIR
set -uo pipefail
top=$1
out=$2
mkdir -p "$out"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
export VNC_PORT=$(free_port) COMMAND_PORT=$(free_port) RUN_NO_SETUP=1
unset DISPLAY
setsid bash "$top/scripts/run" >"$out/run.log" 2>&1 &
runner=$!
cleanup() { kill -TERM "$runner" 2>/dev/null; wait "$runner" 2>/dev/null; }
trap cleanup EXIT

reply=""
for _ in $(seq 1 120); do
  reply=$(python3 - "$COMMAND_PORT" <<'PY' 2>/dev/null
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=3)
s.sendall(b"~M115\r\n")
data = b""
try:
    while b"ok" not in data:
        chunk = s.recv(4096)
        if not chunk:
            break
        data += chunk
except socket.timeout:
    pass
sys.stdout.write(data.decode("utf-8", "replace"))
PY
)
  [ -n "$reply" ] && break
  sleep 0.5
done
echo "reply to ~M115: $reply"
if [ -z "$reply" ]; then
  echo "FAIL: no reply on the command port"; cat "$out/run.log"; exit 1
fi
# The reply comes from the machine: its configured name.
case "$reply" in
  *"Machine Name: My Tessel 6K"*) ;;
  *) echo "FAIL: M115 does not name the machine"; exit 1 ;;
esac
# The start-up animation hands over to the home screen: look until the
# screen shows it.
images="${BUILD_DIR:-$top/build}/src/uikit/images/icon1"
tiles=()
for t in main_print main_move main_residue main_tool main_network main_system; do
  [ -s "$images/$t.png" ] || { echo "FAIL: no $images/$t.png"; exit 1; }
  tiles+=("$images/$t.png")
done
home=0
deadline=$((SECONDS + 90))
while [ "$SECONDS" -lt "$deadline" ]; do
  if ! python3 "$top/tests/shell/vnc_shot.py" 127.0.0.1 "$VNC_PORT" "$out/vnc-home.png"; then
    echo "FAIL: no VNC screenshot"; cat "$out/run.log"; exit 1
  fi
  if python3 "$top/tests/shell/screen_shows.py" "$out/vnc-home.png" "${tiles[@]}"; then
    home=1
    break
  fi
done
if [ "$home" != 1 ]; then
  echo "FAIL: the screen does not show the home screen (last shot: $out/vnc-home.png)"; exit 1
fi
# The data files the program reads from its own directory.
for f in open_source_software_licenses.txt Guidance_QRcode.png; do
  [ -s "${BUILD_DIR:-$top/build}/src/shell/$f" ] || { echo "FAIL: $f is not beside the program"; exit 1; }
done
echo "PASS"
exit 0
