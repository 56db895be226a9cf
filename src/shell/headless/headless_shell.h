#pragma once
// An in-process back end without a window, for tests and tools/host: the "event loop" is a queue
// run on the thread that calls run(); events for the page go to a callback.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "shell/shell_backend.h"

namespace wf {

class HeadlessShell final : public ShellBackend, private MainDispatcher {
public:
    using EventWriter = std::function<Status(std::string_view event, const Json& payload)>;

    HeadlessShell(std::unique_ptr<AppPaths> paths, EventWriter write_event);
    ~HeadlessShell() override;

    MainDispatcher& dispatcher() override { return *this; }
    const AppPaths& paths() const override { return *paths_; }
    std::shared_ptr<PageEventSink> page_sink() override { return sink_; }
    Status create_window(Application& app, const WindowConfig& window) override;
    bool has_window(std::string_view label) const override;
    int run(Application& app, std::function<void()> on_ready) override;
    void quit(int code) override;
    Status install_menu(const MenuBar& menu, MenuHandler handler) override;
    // Nothing is registered with the system: a headless run must not take over the desktop's
    // handling of the application's URLs.
    Status register_url_schemes(const std::vector<std::string>& schemes) override;
    Status focus_window(std::string_view label) override;

    MenuBar installed_menu() const;
    // Acts as if the user chose the item, on the calling thread.
    void choose_menu_item(const std::string& id);

    // Called on the main thread right after the ready work, with the running application.
    void on_running(std::function<void(Application&)> callback) {
        on_running_ = std::move(callback);
    }
    // Ends the loop with code 0 once `finished` holds; checked after each piece of work.
    void quit_when(std::function<bool()> finished);
    // Wakes the loop so that quit_when's condition is checked again.
    void wake();

private:
    void dispatch(std::function<void()> work) override;

    class Sink;
    std::unique_ptr<AppPaths> paths_;
    std::shared_ptr<PageEventSink> sink_;
    std::function<void(Application&)> on_running_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;                // guarded by mutex_
    std::deque<std::function<void()>> queue_;     // guarded by mutex_
    std::function<bool()> finished_;              // guarded by mutex_
    std::set<std::string, std::less<>> windows_;  // guarded by mutex_
    bool quit_requested_ = false;                 // guarded by mutex_
    MenuBar menu_;                                // guarded by mutex_
    MenuHandler menu_handler_;                    // guarded by mutex_
    int exit_code_ = 0;                           // guarded by mutex_
};

}  // namespace wf
