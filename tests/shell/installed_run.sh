#!/usr/bin/env bash
# A stick update on a program started as scripts/run starts the printer
# (board/run -- scripts/board-printer): the update screen's stick test runs as
# that program, installed by the start-up script alone (no re-run of its own
# from the board's tree). The build tree is the same before and after, and
# the new version is inside the board root.
# Usage: installed_run.sh TOP BUILD OUTDIR
set -uo pipefail
top=$1
build=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
# What an update written into the build tree would add or change: the
# folders around the programs (an install folder's parent and grandparent)
# and the programs themselves.
# The screen pages' folder of runs started beside this one may come in the
# build tree meanwhile: not ours.
snapshot() {
  ls -A "$build" | grep -vx 'screen-page'
  ls -A "$build/src" "$build/tests"
  md5sum "$build/src/shell/printer" "$build/tests/screens/settings/shell_update_tests"
}
snapshot >"$out/before.txt"
# The board root, kept after the run to be looked at (outside the build tree,
# which the board sees bound in).
root=$(mktemp -d "${BOARD_TMPDIR:-/tmp}/installed-run.XXXXXX")
INSTALLED_TREE_STAY=1 PRINTER_VERSION=1.2.3 PRINTER_PROGRAM="$build/tests/screens/settings/shell_update_tests" \
  "$top/board/run" --quiet --cable out --root "$root" --sim "$build/board/fpga-sim" --speed 50 -- \
  "$top/scripts/board-printer" --gtest_filter=UpdateScreen.StickPackageIsCopiedAndInstalledByTaps >"$out/run.log" 2>&1
status=$?
snapshot >"$out/after.txt"
fail=0
if [ "$status" != 0 ]; then
  echo "FAIL: the stick update did not pass (status $status), see $out/run.log"
  grep -E "Failure|Expected|Which is|FAILED" -A2 "$out/run.log" | head -40
  fail=1
fi
if ! diff -u "$out/before.txt" "$out/after.txt"; then
  echo "FAIL: the run changed the build tree"
  fail=1
fi
if [ "$(readlink "$root/opt/software/sof")" != 1.2.4 ] || [ ! -s "$root/opt/software/1.2.4/bin/readme" ]; then
  echo "FAIL: the update is not in the board root"
  ls -la "$root/opt/software" 2>&1
  fail=1
fi
if grep -q " $root[/ ]" /proc/self/mountinfo; then
  echo "FAIL: mounts left under $root"
  fail=1
else
  rm -rf --one-file-system "$root"
fi
[ "$fail" = 0 ] && echo "PASS"
exit "$fail"
