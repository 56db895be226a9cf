# Sourced by the suites that drive the real window (scripts/tests.d/5x-…, 6x-…).
#
#   enter_window_session SCREEN "$@"   at the top of the suite: re-runs the suite inside a private
#                                      D-Bus session and a private Xvfb (scripts/lib/with-xvfb),
#                                      bounded to 300 s; inside, it returns and sets $build
#   check NAME FILE TEXT               counts a pass when FILE holds TEXT, else prints FAILED
#   pass / fail MESSAGE                count a result by hand
#   wait_for_output FILE TEXT [PID]    bounded wait (60 s) until FILE holds TEXT or PID ended
#   wait_for_count FILE TEXT COUNT     bounded wait (60 s) until FILE holds TEXT COUNT times
#   check_painted NAME FILE WHAT [CMD…] runs CMD (the action, if any) and waits for the observer's
#                                      line "WHAT <box> at <epoch ms>" (<box> from paintedBox in
#                                      tests/e2e/page-wait.js, the time the element entered the
#                                      page); counts a pass when the window showed the element's
#                                      colour in that box within 1 s of it. Call it before the line
#                                      can come: the window is pictured from then on.
#   check_picture NAME FILE WHAT PNG   that box of a screenshot of the window shows that colour
#   finish_suite NAME                  prints the totals; the suite's status
window_suite_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

enter_window_session() {
  local screen=$1
  shift
  if [ "${1:-}" = --inside-display ]; then
    build=$2
    export NO_AT_BRIDGE=1 GTK_A11Y=none
    return 0
  fi
  local suite
  suite=$(basename "$0")
  build=$(realpath "${1:-build}")
  if [ ! -x "$build/wrenfold" ]; then
    echo "$suite: $build/wrenfold is not built"
    exit 1
  fi
  exec timeout 300 dbus-run-session -- "$window_suite_lib/with-xvfb" --screen "$screen" \
    "$0" --inside-display "$build"
}

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAILED: $1"
}
check() {
  if grep -qF -- "$3" "$2"; then pass; else fail "$1: no line with: $3"; fi
}

wait_for_output() {
  # grep reads through a process substitution so that its match ends the wait at once; tail
  # follows the file until the program (PID, default $pid; else this suite) ends.
  local file=$1 text=$2 owner=${3:-${pid:-$$}}
  timeout 60 bash -c 'grep -q -m1 -F -- "$3" < <(tail -n +1 -f --pid="$1" "$2")' _ "$owner" "$file" "$text"
}

wait_for_count() {
  local file=$1 text=$2 count=$3
  timeout 60 bash -c '[ "$(grep -c -m"$4" -F -- "$3" < <(tail -n +1 -f --pid="$1" "$2"))" -ge "$4" ]' \
    _ "$$" "$file" "$text" "$count"
}

check_painted() {
  local name=$1 file=$2 what=$3 result watcher
  shift 3
  result=$(mktemp)
  "$build/tests/e2e/x11-box-colour" --follow "$file" "$what" --within 1000 >"$result" 2>&1 &
  watcher=$!
  [ $# -eq 0 ] || "$@" || fail "$name: $* failed"
  if wait "$watcher"; then pass; else fail "$name: $(cat "$result")"; fi
  rm -f "$result"
}

check_picture() {
  local x y width height page colour shown
  read -r x y width height page colour < <(sed -n "s/^.*$3 \([0-9]*\) \([0-9]*\) \([0-9]*\) \([0-9]*\) page [0-9]*x\([0-9]*\) colour \(#[0-9a-f]*\) .*/\1 \2 \3 \4 \5 \6/p" "$2" | head -1)
  [ -n "$colour" ] || { fail "$1: the page reported no box"; return; }
  # The page fills the bottom of the picture, under the window's menu bar.
  y=$(($(file -b "$4" | sed -n 's/.*x \([0-9]*\),.*/\1/p') - page + y))
  shown=$("$build/tests/e2e/x11-box-colour" "$4" "$x" "$y" "$width" "$height")
  [ "${shown%% *}" = "$colour" ] && pass || fail "$1: $colour expected, the picture shows $shown"
}

finish_suite() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
