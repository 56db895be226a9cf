#pragma once
// Test-only ways to observe the real window, all off unless their environment variable is set:
//   WRENFOLD_PAGE_CONSOLE=1        the page's console lines go to standard output
//   WRENFOLD_TEST_SCRIPT=<file>    a script run in the app's page after the page's own (the smoke
//                                  test's observer); also answers the page event
//                                  "wrenfold-test:ping" natively with "wrenfold-test:pong"
//   WRENFOLD_SCREENSHOT=<file.png> a PNG of the window once the page has loaded and painted
//                                  (after WRENFOLD_SCREENSHOT_DELAY_MS, 1000 by default)
//   WRENFOLD_TEST_SITE_BASE=<url>  the native side's site address (notices) and
//   WRENFOLD_TEST_UPDATE_HOST=<h:p> update host, so that a test reaches its own fake services

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "config/app_context.h"

namespace wf {

struct TestHooks {
    bool page_console = false;
    std::string test_script;  // the script's text
    std::string screenshot_path;
    unsigned screenshot_delay_ms = 1000;

    static TestHooks from_environment();
};

// Applies WRENFOLD_TEST_SITE_BASE and WRENFOLD_TEST_UPDATE_HOST, when set, to the context.
void apply_test_service_addresses(AppContext& context);

// Waits for fonts and two painted frames (plus the delay), then writes the visible page as PNG.
void save_screenshot(WebKitWebView* view, const std::string& path, unsigned delay_ms,
                     std::function<void(bool saved)> done);

}  // namespace wf
