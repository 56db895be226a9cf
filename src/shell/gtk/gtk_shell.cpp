#include "shell/gtk/gtk_shell.h"

#include <filesystem>

#include "common/c_entry.h"
#include "common/console_line.h"
#include "shell/application.h"
#include "shell/bridge_token.h"
#include "shell/cors_allowlist.h"
#include "shell/gtk/app_scheme.h"
#include "shell/gtk/clipboard_text.h"
#include "shell/gtk/file_dialog.h"
#include "shell/gtk/graphics_devices.h"
#include "shell/gtk/program_restart.h"
#include "shell/gtk/test_hooks.h"
#include "shell/gtk/web_window.h"
#include "shell/gtk/window_properties.h"
#include "shell/plugins/desktop_plugins.h"

namespace wf {

namespace generated {
extern const char* const kPageBridgeScript;
}  // namespace generated

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string json_script_argument(const Json& value) {
    return to_compact_text(value);
}
std::string json_script_argument(const OrderedJson& value) {
    return to_compact_text(value);
}

// Composited frames drawn by software OpenGL reach the window late (graphics_devices.h). A
// WebDriver session keeps compositing: WebKit's automation screenshots wait for a composited
// frame and, without one, can wait forever on a page that has stopped changing.
bool decide_drawing_without_compositing(bool automation) {
    if (automation || detect_graphics_devices() != GraphicsDevices::SoftwareOnly) return false;
    // Before the first WebKit call: creating the web context otherwise sets up GPU buffer sharing
    // with the web process and loads the software OpenGL driver for it, ~0.15 s on the main thread
    // before the web process is started. Without that sharing the driver is loaded later, while
    // the web process is already starting, and frames reach the window through shared memory.
    // Set while no other thread can be reading the environment.
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", TRUE);
    return true;
}

}  // namespace

class GtkShell::Sink final : public PageEventSink {
public:
    explicit Sink(GtkShell& shell) : shell_(shell) {}
    Status deliver(std::string_view event, const Json& payload) override {
        shell_.run_script_in_pages("window.__WRENFOLD_NATIVE__&&window.__WRENFOLD_NATIVE__.event(" +
                                   json_script_argument(Json(std::string(event))) + "," +
                                   json_script_argument(payload) + ")");
        return {};
    }

private:
    GtkShell& shell_;
};

GtkShell::GtkShell(GtkShellOptions options, std::unique_ptr<AppPaths> paths)
    : options_(std::move(options)),
      draw_without_compositing_(decide_drawing_without_compositing(options_.automation)),
      paths_(std::move(paths)),
      files_(std::make_unique<EmbeddedFiles>(*options_.front_end)),
      sink_(std::make_shared<Sink>(*this)),
      program_path_(running_program_file()) {}

GtkShell::~GtkShell() {
    windows_.clear();
}

std::shared_ptr<PageEventSink> GtkShell::page_sink() {
    return sink_;
}

void GtkShell::dispatch(std::function<void()> work) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) noexcept -> gboolean {
            enter_from_c("main-thread work", *static_cast<std::function<void()>*>(data));
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) noexcept {
            // The work's captures (a responder among them) may run code as they go.
            enter_from_c("main-thread work",
                         [data] { delete static_cast<std::function<void()>*>(data); });
        });
}

void GtkShell::run_script_in_pages(std::string script) {
    dispatch([this, script = std::move(script)] {
        for (auto& [label, window] : windows_) window->run_script(script);
    });
}

Status GtkShell::send_to_channel(uint64_t channel_id, const OrderedJson& message) {
    run_script_in_pages("window.__WRENFOLD_NATIVE__&&window.__WRENFOLD_NATIVE__.channel(" +
                        std::to_string(channel_id) + "," + json_script_argument(message) + ")");
    return {};
}

Status GtkShell::create_window(Application& app, const WindowConfig& config) {
    if (windows_.count(config.label))
        return make_error("a window labeled " + config.label + " already exists");
    std::filesystem::path data_dir = WF_TRY(paths_->app_data_dir());
    std::filesystem::path cache_dir = WF_TRY(paths_->app_cache_dir());

    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 config.theme == "dark", nullptr);

    const TestHooks hooks = TestHooks::from_environment();
    WebWindowOptions options;
    options.config = &config;
    options.icon_rgba = app.context().default_window_icon.data();
    options.data_dir = (data_dir / "webview").string();
    options.cache_dir = (cache_dir / "webview").string();
    options.cors_allowlist = service_cors_allowlist();
    Result<std::string> token = random_token();
    if (!token) return token.error();
    options.bridge_token = std::move(token).value();
    options.bridge_script = generated::kPageBridgeScript;
    replace_all(options.bridge_script, "__WF_BRIDGE_TOKEN__", options.bridge_token);
    replace_all(options.bridge_script, "__WF_OS_VALUES__", to_compact_text(os_startup_values()));
    options.bridge_script += hooks.settings_script;
    options.test_script = hooks.test_script;
    options.console_to_stdout = hooks.page_console;
    options.automation = options_.automation;
    options.draw_without_compositing = draw_without_compositing_;

    auto window = std::make_unique<WebWindow>(
        gtk_app_.get(), options, *files_, dispatcher(),
        [&app, first_call = true](CommandCall call, Responder responder) mutable {
            if (first_call) startup_mark("first-page-call", call.name);
            first_call = false;
            app.handle_call(std::move(call), std::move(responder));
        },
        [this](const std::string& url) {
            if (Status opened = open_in_browser(url); !opened)
                print_failure_line("failed to open " + url + ": " + opened.error_text());
        });
    WebWindow* created = window.get();
    windows_.emplace(config.label, std::move(window));
    startup_mark("window-created");
    created->when_loaded([] { startup_mark("load-finished"); });

    if (!hooks.screenshot_path.empty()) {
        const std::string path = hooks.screenshot_path;
        const unsigned delay = hooks.screenshot_delay_ms;
        created->when_loaded([created, path, delay] {
            if (!created->view()) return;
            save_screenshot(created->view(), path, delay, [path](bool saved) {
                if (saved)
                    print_status_line("screenshot saved to " + path);
                else
                    print_failure_line("screenshot could not be saved to " + path);
            });
        });
    }
    return {};
}

bool GtkShell::has_window(std::string_view label) const {
    WebWindow* window = window_named(label);
    return window && window->window();
}

WebWindow* GtkShell::window_named(std::string_view label) const {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.get();
}

void GtkShell::install_test_hooks(Application& app) {
    if (TestHooks::from_environment().test_script.empty()) return;
    // The smoke test's round trip: a page event reaches this native listener, which answers with
    // a native event that must reach the page.
    EventHub& events = app.events();
    events.listen("wrenfold-test:ping", [&events](const Json& payload) {
        print_status_line("native listener got wrenfold-test:ping " + to_compact_text(payload));
        (void)events.emit("wrenfold-test:pong", payload);
    });
}

int GtkShell::on_command_line(GApplication*, GApplicationCommandLine* command_line,
                              gpointer self) noexcept {
    return enter_from_c_returning("command line", 1, [&] {
        return static_cast<GtkShell*>(self)->handle_command_line(command_line);
    });
}

int GtkShell::handle_command_line(GApplicationCommandLine* command_line) {
    if (g_application_command_line_get_is_remote(command_line)) {
        // A later launch handed over: its process ends with the 0 returned here.
        int argc = 0;
        const GStrvPtr argv(g_application_command_line_get_arguments(command_line, &argc));
        std::vector<std::string> arguments(argv.get(), argv.get() + argc);
        const gchar* cwd = g_application_command_line_get_cwd(command_line);
        if (second_instance_) second_instance_(arguments, cwd ? cwd : "");
        return 0;
    }
    if (!ready_) {
        ready_ = true;
        on_ready_();
    }
    return quit_requested_ ? exit_code_.load() : 0;
}

int GtkShell::run(Application& app, std::function<void()> on_ready) {
    startup_mark("plugins-started");
    on_ready_ = [this, &app, on_ready = std::move(on_ready)] {
        startup_mark("shell-ready");
        install_test_hooks(app);
        on_ready();
        startup_mark("setup-done");
    };
    // One running instance per user session: a later launch registers under the same name on
    // the session bus, hands its command line to the first one ("command-line" there) and ends.
    // A run driven by WebDriver stays apart from any other instance.
    const auto make_application = [&](GApplicationFlags uniqueness) {
        return GObjectPtr<GtkApplication>::adopt(gtk_application_new(
            app.context().identifier.c_str(),
            static_cast<GApplicationFlags>(uniqueness | G_APPLICATION_HANDLES_COMMAND_LINE)));
    };
    gtk_app_ = make_application(options_.automation ? G_APPLICATION_NON_UNIQUE
                                                    : G_APPLICATION_DEFAULT_FLAGS);
    GErrorPtr error;
    if (!g_application_register(G_APPLICATION(gtk_app_.get()), nullptr, error.out())) {
        // No session bus: the program still runs, only without the hand-off.
        print_failure_line(std::string("single instance unavailable: ") + error.message());
        gtk_app_ = make_application(G_APPLICATION_NON_UNIQUE);
    }
    g_signal_connect(gtk_app_.get(), "command-line", G_CALLBACK(&GtkShell::on_command_line), this);

    std::vector<char*> argv;
    for (std::string& argument : options_.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int status = g_application_run(G_APPLICATION(gtk_app_.get()),
                                         static_cast<int>(argv.size() - 1), argv.data());
    windows_.clear();
    return quit_requested_ ? exit_code_.load() : status;
}

void GtkShell::quit(int code) {
    if (!quit_requested_.exchange(true)) exit_code_ = code;
    dispatch([this] {
        if (gtk_app_) g_application_quit(G_APPLICATION(gtk_app_.get()));
    });
}

Status GtkShell::focus_window(std::string_view label) {
    WebWindow* found = window_named(label);
    if (!found || !found->window()) return make_error("no window " + std::string(label));
    gtk_window_present(found->window());
    return {};
}

Status GtkShell::install_menu(const MenuBar& menu, MenuHandler handler) {
    if (!gtk_app_) return make_error("the application is not running");
    const GObjectPtr<GMenu> bar = menu_actions_.install(gtk_app_.get(), menu, std::move(handler));
    // Each window carries the bar itself: GtkApplicationWindow's own menu bar does not appear
    // when the model arrives after the window is shown.
    for (auto& [label, window] : windows_) window->set_menu_bar(G_MENU_MODEL(bar.get()));
    return {};
}

Status GtkShell::open_in_browser(const std::string& url) {
    GErrorPtr error;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, error.out()))
        return make_error(std::string("Failed to open URL: ") + error.message());
    return {};
}

void GtkShell::choose_paths(const FileDialogOptions& options,
                            std::function<void(Result<std::vector<std::string>>)> done) {
    WebWindow* parent = window_named("main");
    show_file_dialog(parent ? parent->window() : nullptr, options, std::move(done));
}

void GtkShell::read_clipboard_text(std::function<void(Result<std::optional<std::string>>)> done) {
    request_clipboard_text(std::move(done));
}

Status GtkShell::write_clipboard_text(const std::string& text) {
    set_clipboard_text(text);
    return {};
}

Result<Json> GtkShell::window_property(std::string_view label, std::string_view getter) {
    WebWindow* found = window_named(label);
    if (!found || !found->window()) return make_error("window not found");
    return read_window_property(found->window(), getter);
}

Status GtkShell::set_window_title(std::string_view label, const std::string& title) {
    WebWindow* found = window_named(label);
    if (!found || !found->window()) return make_error("window not found");
    gtk_window_set_title(found->window(), title.c_str());
    return {};
}

std::string GtkShell::web_view_version() const {
    // The library actually loaded, not the headers this program was built against.
    return std::to_string(webkit_get_major_version()) + "." +
           std::to_string(webkit_get_minor_version()) + "." +
           std::to_string(webkit_get_micro_version());
}

Status GtkShell::restart() {
    return restart_program(program_path_, options_.arguments);
}

}  // namespace wf
