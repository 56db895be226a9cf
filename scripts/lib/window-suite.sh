# Sourced by the suites that drive the real window (scripts/tests.d/5x-…, 6x-…).
#
#   enter_window_session SCREEN "$@"   at the top of the suite: re-runs the suite inside a private
#                                      D-Bus session and a private Xvfb (scripts/lib/with-xvfb),
#                                      bounded to 300 s; inside, it returns and sets $build
#   check NAME FILE TEXT               counts a pass when FILE holds TEXT, else prints FAILED
#   pass / fail MESSAGE                count a result by hand
#   wait_for_output FILE TEXT [PID]    bounded wait (60 s) until FILE holds TEXT or PID ended
#   wait_for_count FILE TEXT COUNT     bounded wait (60 s) until FILE holds TEXT COUNT times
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

finish_suite() {
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
