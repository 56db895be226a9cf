#pragma once
// What a platform back end (GTK window, or headless for tests and tools) gives the application:
// the main-thread dispatcher, the folders, the way events reach the page, windows, and the event
// loop itself.

#include <cstdint>
#include <functional>
#include <memory>

#include "bridge/app_paths.h"
#include "common/result.h"
#include "config/app_context.h"
#include "events/event_hub.h"
#include "runtime/main_dispatcher.h"

namespace wf {

class Application;
class DesktopPlatform;

class ShellBackend {
public:
    virtual ~ShellBackend() = default;
    virtual MainDispatcher& dispatcher() = 0;
    virtual const AppPaths& paths() const = 0;
    virtual std::shared_ptr<PageEventSink> page_sink() = 0;
    // Opens a window from its record; called on the main thread once the loop is ready.
    virtual Status create_window(Application& app, const WindowConfig& window) = 0;
    virtual bool has_window(std::string_view label) const = 0;
    // Runs the event loop on the calling (main) thread until it ends; calls `on_ready` once, on
    // the main thread, when the loop is ready. Returns the exit code.
    virtual int run(Application& app, std::function<void()> on_ready) = 0;
    // Ends the loop; run() then returns `code`.
    virtual void quit(int code) = 0;
    // The desktop services of a windowed shell (browser, dialogs, clipboard, window); none
    // without a window, and plug-in commands that need them answer "not supported".
    virtual DesktopPlatform* desktop() { return nullptr; }
    // Posts one message to a channel the page created (its id from "__CHANNEL__:<id>").
    virtual Status send_to_channel(uint64_t /*channel_id*/, const Json& /*message*/) {
        return make_error("channels are not supported by this shell");
    }
};

}  // namespace wf
