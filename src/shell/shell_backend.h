#pragma once
// What a platform back end (GTK window, or headless for tests and tools) gives the application:
// the main-thread dispatcher, the folders, the way events reach the page, windows, and the event
// loop itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/app_paths.h"
#include "common/result.h"
#include "config/app_context.h"
#include "events/event_hub.h"
#include "runtime/main_dispatcher.h"

namespace wf {

class Application;
class DesktopPlatform;

// The native menu bar as data: submenus of items and separators.
struct MenuEntry {
    enum class Kind { Item, Separator } kind = Kind::Item;
    std::string id;
    std::string text;
    std::string accelerator;  // "CmdOrCtrl+Shift+Q", empty for none
    bool enabled = true;
};
struct Submenu {
    std::string text;
    std::vector<MenuEntry> entries;
};
using MenuBar = std::vector<Submenu>;
// Called on the main thread with the id of the chosen item (by click or accelerator).
using MenuHandler = std::function<void(const std::string& id)>;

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

    // Installs `menu` as the application's menu bar; clicks and accelerators go to `handler`.
    virtual Status install_menu(const MenuBar&, MenuHandler) {
        return make_error("menus are not supported by this shell");
    }
    // Registers the URL schemes with the system so that opening such a URL starts this program.
    virtual Status register_url_schemes(const std::vector<std::string>&) {
        return make_error("URL schemes cannot be registered by this shell");
    }
    // Called on the main thread when a later launch of the program hands over its command line
    // (program path first) and working folder; the later process then ends with 0. A shell
    // without single-instance support never calls it.
    using SecondInstanceHandler =
        std::function<void(const std::vector<std::string>& arguments, const std::string& cwd)>;
    virtual void set_second_instance_handler(SecondInstanceHandler) {}
    // Brings the window to the front and gives it the keyboard focus.
    virtual Status focus_window(std::string_view) { return make_error("no window to focus"); }
    // The desktop services of a windowed shell (browser, dialogs, clipboard, window); none
    // without a window, and plug-in commands that need them answer "not supported".
    virtual DesktopPlatform* desktop() { return nullptr; }
    // Posts one message to a channel the page created (its id from "__CHANNEL__:<id>").
    virtual Status send_to_channel(uint64_t /*channel_id*/, const OrderedJson& /*message*/) {
        return make_error("channels are not supported by this shell");
    }
};

}  // namespace wf
