#pragma once
// The desktop shell on GTK 3 + WebKitGTK: a GtkApplication whose main loop is the application's
// main thread, the window "main" with its web view, the page bridge, and the desktop services
// of the plug-ins (browser, dialogs, clipboard, window properties, restart), each of which has a
// file of its own beside this one.
//
// Threads: run() and every GTK/WebKit call happen on the main thread; dispatch(), quit(),
// page_sink() deliveries and send_to_channel() may be called from any thread and post to it.

#include <gtk/gtk.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/app_paths.h"
#include "common/glib/glib_ptr.h"
#include "shell/desktop_platform.h"
#include "shell/embedded/embedded_files.h"
#include "shell/gtk/menu_actions.h"
#include "shell/shell_backend.h"

namespace wf {

class WebWindow;

struct GtkShellOptions {
    std::vector<std::string> arguments;  // the process arguments, program first
    const EmbeddedTable* front_end = nullptr;
    bool automation = false;  // started by a WebDriver with --automation
};

class GtkShell final : public ShellBackend, private MainDispatcher, private DesktopPlatform {
public:
    GtkShell(GtkShellOptions options, std::unique_ptr<AppPaths> paths);
    ~GtkShell() override;
    GtkShell(const GtkShell&) = delete;
    GtkShell& operator=(const GtkShell&) = delete;

    MainDispatcher& dispatcher() override { return *this; }
    const AppPaths& paths() const override { return *paths_; }
    std::shared_ptr<PageEventSink> page_sink() override;
    Status create_window(Application& app, const WindowConfig& window) override;
    bool has_window(std::string_view label) const override;
    int run(Application& app, std::function<void()> on_ready) override;
    void quit(int code) override;
    DesktopPlatform* desktop() override { return this; }
    Status send_to_channel(uint64_t channel_id, const OrderedJson& message) override;
    Status register_url_schemes(const std::vector<std::string>& schemes) override;
    Status focus_window(std::string_view label) override;
    void set_second_instance_handler(SecondInstanceHandler handler) override {
        second_instance_ = std::move(handler);
    }
    Status install_menu(const MenuBar& menu, MenuHandler handler) override;

private:
    class Sink;

    // MainDispatcher
    void dispatch(std::function<void()> work) override;

    // DesktopPlatform
    Status open_in_browser(const std::string& url) override;
    void choose_paths(const FileDialogOptions& options,
                      std::function<void(Result<std::vector<std::string>>)> done) override;
    void read_clipboard_text(std::function<void(Result<std::optional<std::string>>)> done) override;
    Status write_clipboard_text(const std::string& text) override;
    Result<Json> window_property(std::string_view label, std::string_view getter) override;
    Status set_window_title(std::string_view label, const std::string& title) override;
    Status restart() override;
    std::string web_view_version() const override;

    // GTK's callback; it enters through enter_from_c (common/c_entry.h).
    static int on_command_line(GApplication*, GApplicationCommandLine*, gpointer self) noexcept;
    int handle_command_line(GApplicationCommandLine* command_line);

    WebWindow* window_named(std::string_view label) const;
    // Runs `script` in every window's page, on the main thread.
    void run_script_in_pages(std::string script);
    void install_test_hooks(Application& app);

    GtkShellOptions options_;
    // Decided at construction, before any thread runs (it may set the environment).
    bool draw_without_compositing_;
    std::unique_ptr<AppPaths> paths_;
    std::unique_ptr<EmbeddedFiles> files_;
    std::shared_ptr<Sink> sink_;
    // The program file this process was started from, resolved at start (restart runs it).
    std::string program_path_;
    GObjectPtr<GtkApplication> gtk_app_;
    std::function<void()> on_ready_;
    SecondInstanceHandler second_instance_;  // main thread
    bool ready_ = false;
    std::atomic<bool> quit_requested_{false};
    std::atomic<int> exit_code_{0};
    std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;  // main thread
    MenuActions menu_actions_;                                                // main thread
};

}  // namespace wf
