/*
 * Reads the test environment variables and carries out what they ask for: page scripts, replaced
 * service addresses, startup timing lines and window screenshots. With WRENFOLD_TEST_HOOKS false,
 * from_environment returns defaults and the address and timing functions do nothing. A screenshot
 * runs as a chain of callbacks: save_screenshot waits for the page to paint, on_painted reads the
 * window's pixels, and on_snapshot takes over when they cannot be read. One heap-allocated
 * ScreenshotJob passes along that chain, and the callback that reports the result frees it.
 */
#include "shell/gtk/test_hooks.h"

#include <cairo.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/c_entry.h"
#include "common/console_line.h"
#include "common/glib/glib_ptr.h"
#include "json/json.h"

namespace wf {
namespace {

struct ScreenshotJob {
    std::string path;
    std::function<void(bool)> done;
};

// Takes the job back into a unique_ptr, so it is freed on return whatever happened. A missing
// surface and a failed PNG write both reach `done` as false.
void on_snapshot(GObject* source, GAsyncResult* result, gpointer data) noexcept {
    std::unique_ptr<ScreenshotJob> job(static_cast<ScreenshotJob*>(data));
    GErrorPtr error;
    cairo_surface_t* surface =
        webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, error.out());
    bool saved = false;
    if (surface) {
        saved = cairo_surface_write_to_png(surface, job->path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
    }
    enter_from_c("screenshot", [&] { job->done(saved); });
}

void on_painted(GObject* source, GAsyncResult* result, gpointer data) noexcept {
    // Only that the page painted matters, not what the function answered.
    GErrorPtr error;
    (void)GObjectPtr<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(source), result, error.out()));
    // The whole window (menu bar included) as the X server shows it; the page alone when the
    // window's pixels cannot be read.
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(source));
    GdkWindow* window = toplevel ? gtk_widget_get_window(toplevel) : nullptr;
    if (window) {
        const auto pixels = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_get_from_window(
            window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window)));
        if (pixels) {
            // Ownership is taken once pixels exist; until then `data` stays raw, so the fallback
            // below can pass the same job to on_snapshot.
            std::unique_ptr<ScreenshotJob> job(static_cast<ScreenshotJob*>(data));
            const bool saved =
                gdk_pixbuf_save(pixels.get(), job->path.c_str(), "png", nullptr, nullptr);
            enter_from_c("screenshot", [&] { job->done(saved); });
            return;
        }
    }
    webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(source), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                 WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, &on_snapshot, data);
}

// A file that cannot be opened reads as empty text, which means no test script, or settings that
// fail to parse.
std::string read_whole_file(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string settings_script_from(const char* path) {
    // With exceptions off, bad JSON becomes a value that is not an object and lands in the same
    // failure report. {"SITE_BASE":"x"} passes, {"SITE_BASE":1} is refused whole, and {} passes
    // because all_of holds on no elements.
    const Json settings = Json::parse(read_whole_file(path), nullptr, false);
    const bool texts_only =
        settings.is_object() && std::all_of(settings.begin(), settings.end(),
                                            [](const Json& value) { return value.is_string(); });
    if (!texts_only) {
        print_failure_line(std::string("WRENFOLD_TEST_SETTINGS: not a JSON object of texts: ") +
                           path);
        return {};
    }
    // A property defined this way cannot be reassigned, and the shallow freeze is enough because
    // the values are texts.
    return "Object.defineProperty(window,'__WRENFOLD_TEST_SETTINGS__',{value:Object.freeze(" +
           to_compact_text(settings) + ")});";
}

}  // namespace

TestHooks TestHooks::from_environment() {
    TestHooks hooks;
    if (!WRENFOLD_TEST_HOOKS) return hooks;
    if (const char* console = std::getenv("WRENFOLD_PAGE_CONSOLE"))
        hooks.page_console = std::string(console) == "1";
    if (const char* script = std::getenv("WRENFOLD_TEST_SCRIPT"); script && *script)
        hooks.test_script = read_whole_file(script);
    if (const char* settings = std::getenv("WRENFOLD_TEST_SETTINGS"); settings && *settings)
        hooks.settings_script = settings_script_from(settings);
    if (const char* path = std::getenv("WRENFOLD_SCREENSHOT")) hooks.screenshot_path = path;
    // strtoul stops at the first non-digit: "250ms" gives 250, and text without a leading number
    // gives 0.
    if (const char* delay = std::getenv("WRENFOLD_SCREENSHOT_DELAY_MS"))
        hooks.screenshot_delay_ms = static_cast<unsigned>(std::strtoul(delay, nullptr, 10));
    return hooks;
}

void apply_test_service_addresses(AppContext& context) {
    if (!WRENFOLD_TEST_HOOKS) return;
    const char* path = std::getenv("WRENFOLD_TEST_SETTINGS");
    if (!path || !*path) return;
    const Json settings = Json::parse(read_whole_file(path), nullptr, false);
    if (!settings.is_object()) return;  // settings_script_from() reports it
    // Works on a copy, so keys the file lacks keep their present values. A value that is not text
    // is skipped by itself here, while settings_script_from refuses the whole file.
    BuildSettings replaced = context.settings;
    const auto take = [&settings](const char* key, std::string& target) {
        if (auto value = settings.find(key); value != settings.end() && value->is_string())
            target = value->get<std::string>();
    };
    take("SITE_BASE", replaced.site_base);
    take("SUPPORT_BASE", replaced.support_base);
    take("UPDATE_HOST", replaced.update_host);
    apply_build_settings(context, std::move(replaced));
}

void startup_mark(std::string_view step, std::string_view detail) noexcept {
    if (!WRENFOLD_TEST_HOOKS) return;
    // Read on the first call and kept; a local static initialises thread-safely, so marks may come
    // from several threads.
    static const bool enabled = [] {
        const char* trace = std::getenv("WRENFOLD_STARTUP_TRACE");
        return trace && std::strcmp(trace, "1") == 0;
    }();
    if (!enabled) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // One write per line: marks from the scheme handler and the main loop never interleave.
    std::fprintf(stderr, "startup-mark %.*s%s%.*s %.6f\n", static_cast<int>(step.size()),
                 step.data(), detail.empty() ? "" : " ", static_cast<int>(detail.size()),
                 detail.data(),
                 static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9);
}

void save_screenshot(WebKitWebView* view, const std::string& path, unsigned delay_ms,
                     std::function<void(bool saved)> done) {
    // A frame callback runs before its frame is painted, so the nested second one shows that a
    // frame has gone by. The pair is repeated after the delay to take in what changed meanwhile.
    const std::string wait_for_paint =
        "await document.fonts.ready;"
        "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));"
        "await new Promise(r => setTimeout(r, " +
        std::to_string(delay_ms) +
        "));"
        "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));";
    // The text is the body of an async function, which is why it may use await; on_painted runs
    // once that function finishes and is responsible for the job from then on.
    webkit_web_view_call_async_javascript_function(
        view, wait_for_paint.c_str(), static_cast<gssize>(wait_for_paint.size()), nullptr, nullptr,
        nullptr, nullptr, &on_painted, new ScreenshotJob{path, std::move(done)});
}

}  // namespace wf
