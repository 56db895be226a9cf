/*
 * Lets a test start the application without a display. Window, menu and scheme calls leave their
 * arguments in public fields, and a fail flag for each makes it return an error, which is how
 * tests reach the start-up failure paths. A test sets the flags and inspect before the run and
 * reads the fields during or after it.
 */
#pragma once
// A back end whose event loop is scripted by the test: run() makes the loop "ready" once, lets
// the test look at the application, and returns as if the window had been closed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/application.h"
#include "shell/xdg_app_paths.h"

namespace wf::test {

class ScriptedBackend final : public ShellBackend, public MainDispatcher {
public:
    MainDispatcher& dispatcher() override { return *this; }
    // Work runs at once on the caller's thread, so its effects are in place when dispatch()
    // returns.
    void dispatch(std::function<void()> work) override { work(); }
    const AppPaths& paths() const override { return paths_; }
    std::shared_ptr<PageEventSink> page_sink() override { return nullptr; }
    Status create_window(Application&, const WindowConfig& window) override {
        // Stored before the failure check, so a refused window is still recorded and counts for
        // has_window().
        windows.push_back(window);
        if (fail_window) return make_error("no display");
        return {};
    }
    bool has_window(std::string_view) const override { return !windows.empty(); }
    int run(Application& app, std::function<void()> on_ready) override {
        ran_before_ready = windows.empty();
        on_ready();
        if (inspect) inspect(app);
        // quit() stores its code without interrupting inspect; if it was never called, the run
        // ends with 0.
        return quit_code.value_or(0);  // the window was closed
    }
    void quit(int code) override { quit_code = code; }
    Status install_menu(const MenuBar& bar, MenuHandler handler) override {
        if (fail_menu) return make_error("no menu support");
        menu = bar;
        menu_handler = std::move(handler);
        return {};
    }
    Status register_url_schemes(const std::vector<std::string>& list) override {
        if (fail_schemes) return make_error("registry refused");
        schemes = list;
        return {};
    }
    Status focus_window(std::string_view label) override {
        focused.emplace_back(label);
        return {};
    }

    XdgAppPaths paths_{"com.quorvane.wrenfold", "/tmp"};
    std::vector<WindowConfig> windows;
    bool fail_window = false;
    bool ran_before_ready = false;
    std::optional<int> quit_code;
    std::function<void(Application&)> inspect;
    bool fail_menu = false;
    bool fail_schemes = false;
    MenuBar menu;
    MenuHandler menu_handler;
    std::vector<std::string> schemes;
    std::vector<std::string> focused;
};

}  // namespace wf::test
