#pragma once
// Test-only ways to observe the real window, all off unless their environment variable is set,
// and all left out of a release build (the WRENFOLD_TEST_HOOKS build option), which ignores them:
//   WRENFOLD_PAGE_CONSOLE=1        the page's console lines go to standard output
//   WRENFOLD_TEST_SCRIPT=<file>    a script run in the app's page after the page's own (the smoke
//                                  test's observer); also answers the page event
//                                  "wrenfold-test:ping" natively with "wrenfold-test:pong"
//   WRENFOLD_SCREENSHOT=<file.png> a PNG of the window once the page has loaded and painted
//                                  (after WRENFOLD_SCREENSHOT_DELAY_MS, 1000 by default)
//   WRENFOLD_TEST_SETTINGS=<file>  a JSON object of front-end build settings (text values) that
//                                  the page reads in place of the built ones, so a test can point
//                                  the front end at fake services on a port of its own
//                                  (its SITE_BASE, SUPPORT_BASE and UPDATE_HOST also replace
//                                  the native side's: notices and updater)
//   WRENFOLD_STARTUP_TRACE=1       "startup-mark <step> <CLOCK_MONOTONIC seconds>" lines on
//                                  standard error at each start-up step (bench/startup's split)

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "config/app_context.h"

namespace wf {

struct TestHooks {
    bool page_console = false;
    std::string test_script;  // the script's text
    // A page script run before the page's own that hands the settings file to the front end;
    // empty when the variable is unset or the file is not a JSON object of texts.
    std::string settings_script;
    std::string screenshot_path;
    unsigned screenshot_delay_ms = 1000;

    static TestHooks from_environment();
};

// Applies the SITE_BASE, SUPPORT_BASE and UPDATE_HOST of WRENFOLD_TEST_SETTINGS, when set, to the
// native side's settings.
void apply_test_service_addresses(AppContext& context);

// One start-up step reached (and what it concerns, e.g. a file), when WRENFOLD_STARTUP_TRACE=1.
// Never throws: it also runs in GLib callbacks.
void startup_mark(std::string_view step, std::string_view detail = {}) noexcept;

// Waits for fonts and two painted frames (plus the delay), then writes the visible page as PNG.
void save_screenshot(WebKitWebView* view, const std::string& path, unsigned delay_ms,
                     std::function<void(bool saved)> done);

}  // namespace wf
