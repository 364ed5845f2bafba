#!/usr/bin/env bash
# Tests of the board launcher, run on the PC (outside any board):
#   launcher_test.sh <board/run> <fpga-sim> <case>
# Each case prints what it checks and exits non-zero on the first failure.
set -uo pipefail

RUN=$1
SIM=$2
CASE=$3
work=$(mktemp -d /tmp/launcher-test.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
board() { "$RUN" --sim "$SIM" "$@"; }

# "board: root R, eth0 A, PC side L P" from a board's stderr file.
field() { sed -n 's/^board: root \([^,]*\), eth0 \([^,]*\), PC side \([^ ]*\) \(.*\)$/\'"$2"'/p' "$1" | head -1; }

host_state() {
  # What a board must never change on the PC.
  {
    ls -la /data 2>&1
    ls -la /media /opt 2>&1
    ip -o link show eth0 | sed 's/^[0-9]*: //; s/ qlen.*//'
    ip -o addr show dev eth0
    hostname
  }
}

case "$CASE" in
data_is_the_boards)
  # A board root prepared with /data/x: removing /data/x inside removes it
  # from the board root only.
  root=$work/root
  mkdir -p "$root/data/x"
  echo keep >"$root/data/x/keep"
  before=$(host_state)
  board --root "$root" --quiet -- sh -c '
      test "$(cat /data/x/keep)" = keep || exit 10
      rm -rf /data/x || exit 11
      mkdir -p /data/new /media/usb /opt/app && touch /tmp/board-only-file || exit 12' \
    || fail "the command inside failed ($?)"
  [ ! -e "$root/data/x" ] || fail "/data/x is still in the board root"
  [ -d "$root/data/new" ] && [ -d "$root/media/usb" ] && [ -d "$root/opt/app" ] \
    || fail "what was made inside is not in the board root"
  [ -e "$root/tmp/board-only-file" ] || fail "/tmp inside is not the board's"
  [ ! -e /tmp/board-only-file ] || fail "the PC's /tmp was written"
  [ "$before" = "$(host_state)" ] || fail "the PC changed: $(diff <(echo "$before") <(host_state))"
  ;;

network_is_the_boards)
  before=$(host_state)
  # Other boards may be starting meanwhile: their bp/bi pairs come and go.
  links_before=$(ip -o link show | sed 's/^[0-9]*: //' | cut -d: -f1 | sed 's/@.*//' | grep -Ev '^b[pi][0-9]+$' | sort)
  board -- sh -c '
      ip -o link show eth0 | grep -q "state UP" || exit 10
      ip link set eth0 down || exit 11
      ip -o link show eth0 | grep -q "[<,]UP[,>]" && exit 12
      ip link add boardx type veth peer name boardy || exit 13
      hostname board-test || exit 14
      exit 0' 2>"$work/err" || fail "the command inside failed ($?): $(cat "$work/err")"
  peer=$(field "$work/err" 3)
  [ -n "$peer" ] || fail "no PC side link reported: $(cat "$work/err")"
  [ "$before" = "$(host_state)" ] || fail "the PC changed: $(diff <(echo "$before") <(host_state))"
  links_after=$(ip -o link show | sed 's/^[0-9]*: //' | cut -d: -f1 | sed 's/@.*//' | grep -Ev '^b[pi][0-9]+$' | sort)
  [ "$links_before" = "$links_after" ] || fail "the PC's links changed"
  ! ip link show "$peer" >/dev/null 2>&1 || fail "the PC side link $peer was left behind"
  ;;

processes_are_the_boards)
  sleep 300 &
  outside=$!
  out=$(board --quiet -- sh -c "
      kill -0 $outside 2>/dev/null && echo SEEN
      cat /proc/1/comm
      ls /proc | grep -c '^[0-9]'") || fail "the command inside failed"
  kill "$outside"
  echo "$out" | grep -q SEEN && fail "a process of the PC is visible inside"
  [ "$(echo "$out" | sed -n 1p)" = board-enter ] || fail "PID 1 is not the board's init: $out"
  [ "$(echo "$out" | sed -n 2p)" -lt 10 ] || fail "too many processes inside: $out"
  ;;

system_is_read_only)
  board --quiet -- sh -c '
      touch /usr/board-test 2>/dev/null && exit 10
      touch /etc/board-test 2>/dev/null && exit 11
      exit 0' || fail "a system folder was writable inside ($?)"
  [ ! -e /usr/board-test ] && [ ! -e /etc/board-test ] || fail "the PC was written"
  ;;

devices_are_in_place)
  board --quiet -- sh -c '
      test -c /dev/ttyS2 || exit 10
      test -S /dev/spidev1.0 || exit 11
      test -S /dev/i2c-0 || exit 12
      test "$(cat /sys/class/gpio/gpio203/value)" = 0 || exit 13
      test -f /sys/class/pwm/export || exit 14
      test -d /sys/class/net/eth0 || exit 15
      test -S /board/control.sock || exit 16
      test -c /dev/null && test -c /dev/urandom && test -e /dev/ptmx || exit 17
      grep -q "^address=10\.213\." /board/network || exit 18
      exit 0' || fail "a device is missing inside ($?)"
  ;;

status_and_cleanup)
  board --quiet -- sh -c 'exit 7'
  [ $? = 7 ] || fail "the exit status was not handed back"
  board --quiet -- sh -c 'kill -TERM $$'
  [ $? = 143 ] || fail "a command ended by a signal does not give 128 + the signal"
  board -- true 2>"$work/err" || fail "true failed"
  root=$(field "$work/err" 1)
  [ -n "$root" ] && [ ! -e "$root" ] || fail "the fresh board root $root was left behind"
  board --keep -- true 2>"$work/err" || fail "true failed"
  root=$(field "$work/err" 1)
  [ -d "$root/board" ] || fail "--keep did not keep $root"
  grep -q " $root" /proc/self/mountinfo && fail "mounts of the board are visible on the PC"
  rm -rf --one-file-system "$root"
  ;;

boards_run_in_parallel)
  for i in 1 2 3 4; do
    board --quiet -- sh -c 'sleep 0.5; sed -n "s/^address=//p" /board/network' >"$work/out$i" 2>&1 &
  done
  wait
  addresses=$(cat "$work"/out* | sort -u | wc -l)
  [ "$addresses" = 4 ] || fail "boards did not get their own addresses: $(cat "$work"/out*)"
  ;;

port_reachable_from_the_pc)
  # A server on the board's port 8899 answers the PC at the board's address;
  # stopping board/run with TERM cleans everything up.
  local_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$RUN" --sim "$SIM" --forward "$local_port:8899" -- socat TCP-LISTEN:8899,reuseaddr,fork SYSTEM:'echo hello-from-board' 2>"$work/err" &
  runner=$!
  address=""
  for _ in $(seq 1 100); do
    address=$(field "$work/err" 2)
    [ -n "$address" ] && break
    sleep 0.1
  done
  [ -n "$address" ] || fail "no board address reported"
  ask() {
    local reply=""
    for _ in $(seq 1 50); do
      reply=$(socat -T2 - "TCP:$1,connect-timeout=1" </dev/null 2>/dev/null) && [ -n "$reply" ] && break
      sleep 0.1
    done
    echo "$reply"
  }
  reply=$(ask "$address:8899")
  [ "$reply" = hello-from-board ] || fail "no answer from $address:8899 ($reply)"
  reply=$(ask "127.0.0.1:$local_port")
  [ "$reply" = hello-from-board ] || fail "no answer through the forwarded port $local_port ($reply)"
  root=$(field "$work/err" 1)
  peer=$(field "$work/err" 3)
  kill -TERM "$runner"
  wait "$runner"
  sleep 0.2
  pgrep -f "hello-from-boar[d]" >/dev/null && fail "processes of the board were left behind after TERM"
  [ ! -e "$root" ] || fail "the board root was left behind after TERM"
  pgrep -f "TCP-LISTEN:$local_port,bin[d]" >/dev/null && fail "the port forwarder was left behind"
  ! ip link show "$peer" >/dev/null 2>&1 || fail "the PC side link was left behind after TERM"
  ;;

forward_needs_no_link)
  # The forwarded port reaches the board by a path of its own: with eth0
  # down and without an address inside the board, it still answers.
  local_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$RUN" --sim "$SIM" --quiet --cable out --forward "$local_port:8899" -- sh -c \
    'ip addr flush dev eth0 && ip link set eth0 down && exec socat TCP-LISTEN:8899,reuseaddr,fork SYSTEM:"echo no-link-needed"' \
    2>"$work/err" &
  runner=$!
  reply=""
  for _ in $(seq 1 100); do
    reply=$(socat -T2 - "TCP:127.0.0.1:$local_port,connect-timeout=1" </dev/null 2>/dev/null) && [ -n "$reply" ] && break
    sleep 0.1
  done
  kill -TERM "$runner"
  wait "$runner"
  [ "$reply" = no-link-needed ] || fail "no answer through the forwarded port without the board's link ($reply)"
  ;;

shell_in_one_command)
  out=$(printf 'echo "dir=$BOARD_DIR"\nexit 3\n' | board --quiet 2>/dev/null)
  rc=$?
  [ $rc = 3 ] || fail "the shell's status was $rc"
  echo "$out" | grep -q '^dir=/board$' || fail "the shell did not run inside: $out"
  ;;

*)
  fail "unknown case $CASE"
  ;;
esac
echo "ok: $CASE"
