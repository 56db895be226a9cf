#!/usr/bin/env bash
# Drags a file out of a GTK window into a drop-target window under X (run on a private Xvfb: scripts/lib/with-xvfb),
# driven by xdotool: a drop gives "Dropped" and the target receives the file URI; Escape, or a
# release over no target, gives "Cancel" and the target receives nothing. Every wait is bounded.
set -euo pipefail
build=${1:?build folder}
probe="$build/tests/drag/drag_source_probe"
target="$build/tests/drag/drop_target"

work=$(mktemp -d /tmp/wrenfold-drag-gtk.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "-- source:"; cat "$work/source.log" 2>/dev/null || true
  echo "-- target:"; cat "$work/target.log" 2>/dev/null || true
  exit 1
}

# Waits (up to 10 s) until FILE has a line matching PATTERN.
wait_for_line() {
  local file=$1 pattern=$2
  for _ in $(seq 200); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

mkdir -p "$work/Oak Tree"
asset="$work/Oak Tree/oak.fbx"
echo model >"$asset"
image="$(cd "$(dirname "$0")/../../.." && pwd)/resources/icondrag.png"

"$target" >"$work/target.log" 2>"$work/target.err" &
pids+=($!)
timeout 10 xdotool search --sync --name '^wrenfold-drop-target$' >/dev/null || fail "no drop target window"

"$probe" "$asset" "$image" copy 3 >"$work/source.log" 2>"$work/source.err" &
pids+=($!)
timeout 10 xdotool search --sync --name '^wrenfold-drag-source$' >/dev/null || fail "no source window"

# Presses on the source, then moves over the target until it sees the drag (the drag starts from
# the main loop after the press, so the first moves may come before it).
drag_over_target() {
  xdotool mousemove 100 100 mousedown 1
  for step in $(seq 40); do
    xdotool mousemove $((100 + step * 2)) 100
    xdotool mousemove 550 150
    wait_line_quick "$work/target.log" motion && return 0
  done
  return 1
}
wait_line_quick() {
  for _ in $(seq 4); do
    [ "$(grep -c -- "$2" "$1" 2>/dev/null)" -gt "$motions" ] && return 0
    sleep 0.05
  done
  return 1
}

motions=0
drag_over_target || fail "the drag never reached the target"
xdotool mousemove 560 160 mouseup 1
wait_for_line "$work/source.log" '^Dropped' || fail "no Dropped after a drop"
uri="file://$(printf '%s' "$asset" | sed 's/ /%20/g')"
grep -qxF "received $uri action=copy" "$work/target.log" || fail "target did not receive $uri"
grep -qx 'Dropped 560 160' "$work/source.log" || fail "wrong cursor position for the drop"
echo "drop: Dropped, target received $uri"

motions=$(grep -c motion "$work/target.log")
received=$(grep -c received "$work/target.log")
drag_over_target || fail "the second drag never reached the target"
xdotool key Escape
wait_for_line "$work/source.log" '^Cancel' || fail "no Cancel after Escape"
xdotool mouseup 1
[ "$(grep -c received "$work/target.log")" -eq "$received" ] || fail "a cancelled drag dropped"
echo "escape: Cancel, nothing dropped"

motions=$(grep -c motion "$work/target.log")
drag_over_target || fail "the third drag never reached the target"
xdotool mousemove 300 600 mousemove 310 610
xdotool mouseup 1
wait_for_line "$work/source.log" '^Cancel 310 610' || fail "no Cancel after a release over no target"
[ "$(grep -c received "$work/target.log")" -eq "$received" ] || fail "a drag without target dropped"
echo "no target: Cancel, nothing dropped"
echo "drag-out under X: 3 passed, 0 failed"
