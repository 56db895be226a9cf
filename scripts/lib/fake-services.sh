# Sourced by the window suites that run the real program against the fake services.
#
#   start_fake_services DIR [OPTION...]
#                             starts tools/fake-services (with its OPTIONs) on ephemeral loopback
#                             ports, sets $services_origin, $services_update_host and
#                             $services_pid, and points the program at them (writes DIR/settings.json and exports
#                             WRENFOLD_TEST_SETTINGS)
#   stop_fake_services        stops them (call it before the suite ends)
#   use_stand_in_browser DIR  makes tests/e2e/stand-in-browser.mjs the desktop's handler of http
#                             and https in $XDG_DATA_HOME and $XDG_CONFIG_HOME; its lines go to
#                             $STAND_IN_BROWSER_LOG (DIR/browser.log)
fake_services_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
services_pid=
services_origin=
services_update_host=

start_fake_services() {
  local dir=$1
  shift
  # The file exists before the wait below follows it (the server's own redirection may come later).
  : >"$dir/services.out"
  node "$fake_services_root/tools/fake-services/server.js" --port 0 --quiet "$@" >>"$dir/services.out" 2>&1 &
  services_pid=$!
  # The update endpoint's line comes last.
  timeout 30 bash -c 'grep -q -m1 "update endpoint on" < <(tail -n +1 -f --pid="$1" "$2")' _ \
    "$services_pid" "$dir/services.out"
  services_origin=$(sed -n 's/^fake-services listening on //p' "$dir/services.out")
  services_update_host=$(sed -n 's|^fake-services update endpoint on https://||p' "$dir/services.out")
  if [ -z "$services_origin" ]; then
    echo "the fake services did not start:"
    cat "$dir/services.out"
    return 1
  fi
  export WRENFOLD_TEST_SETTINGS=$dir/settings.json
  cat >"$WRENFOLD_TEST_SETTINGS" <<JSON
{"CATALOG_API_BASE": "$services_origin/api", "IMAGES_BASE": "$services_origin/images",
 "IDP_BASE": "$services_origin/idp", "IDP_REDIRECT_URL": "$services_origin/signin/complete",
 "SITE_BASE": "$services_origin", "SUPPORT_BASE": "$services_origin/support",
 "ANALYTICS_API_HOST": "$services_origin/analytics", "UPDATE_HOST": "$services_update_host"}
JSON
}

stop_fake_services() {
  [ -n "$services_pid" ] || return 0
  kill "$services_pid" 2>/dev/null
  wait "$services_pid" 2>/dev/null
  services_pid=
}

use_stand_in_browser() {
  export STAND_IN_BROWSER_LOG=$1/browser.log
  : >"$STAND_IN_BROWSER_LOG"
  mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
  cat >"$XDG_DATA_HOME/applications/wrenfold-test-browser.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Stand-in browser
Exec=$(command -v node) $fake_services_root/tests/e2e/stand-in-browser.mjs %u
NoDisplay=true
MimeType=x-scheme-handler/http;x-scheme-handler/https;
ENTRY
  printf '[Default Applications]\nx-scheme-handler/http=%s\nx-scheme-handler/https=%s\n' \
    wrenfold-test-browser.desktop wrenfold-test-browser.desktop >>"$XDG_CONFIG_HOME/mimeapps.list"
}
