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
#   make_work_folder NAME              $work: a new /tmp/wrenfold-NAME.XXXXXX holding the program's
#                                      own XDG folders (exported); on exit the program ($pid), the
#                                      steps given to at_exit and the fake services are stopped and
#                                      the folder goes (kept when KEEP_WORK is set)
#   at_exit COMMAND                    one more step for the exit, evaluated then
#   find_window                        the id of the program's visible window, if it shows one
#   close_window                       closes that window as the window manager would
#   wait_for_exit                      bounded wait (60 s) for $pid to end, killed past it; the
#                                      program's status, and $pid cleared
#   close_and_wait                     close_window, then wait_for_exit
#   check_clean_exit MESSAGE           close_and_wait; counts a pass on status 0, else fails with
#                                      "MESSAGE <status>"
#   show_ends LINES FILE…              the last LINES lines of each FILE (tail -n: +1 for all of it)
#   dump_on_failure LINES FILE…        show_ends, when a check has failed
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

make_work_folder() {
  work=$(mktemp -d "/tmp/wrenfold-$1.XXXXXX")
  export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
  trap leave_work_folder EXIT
}

exit_steps=()
at_exit() { exit_steps+=("$1"); }

leave_work_folder() {
  local step
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  for step in "${exit_steps[@]}"; do eval "$step"; done
  # Only the suites that use the fake services have sourced their helpers.
  if declare -F stop_fake_services >/dev/null; then stop_fake_services; fi
  # A helper process of the closed window may still be writing below it: the suite's result
  # stands, and the folder is named.
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work" || echo "left behind: $work"
}

find_window() { xdotool search --onlyvisible --name '^Quorvane Wrenfold$' | head -1; }

close_window() {
  local window
  window=$(find_window)
  [ -z "$window" ] || "$build/tests/e2e/x11-close-window" "$window"
}

wait_for_exit() {
  local status
  # A hung program is killed, and its status then says so.
  timeout 60 tail --pid="$pid" -f /dev/null || kill "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  return $status
}

close_and_wait() {
  close_window
  wait_for_exit
}

check_clean_exit() {
  local status
  close_and_wait
  status=$?
  if [ "$status" -eq 0 ]; then pass; else fail "$1 $status"; fi
}

show_ends() {
  local lines=$1 file
  shift
  for file in "$@"; do
    echo "--- $(basename "$file")"
    tail -n "$lines" "$file"
  done
}

dump_on_failure() {
  [ "$failed" -eq 0 ] || show_ends "$@"
}

finish_suite() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
