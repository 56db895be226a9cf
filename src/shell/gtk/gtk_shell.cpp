#include "shell/gtk/gtk_shell.h"

#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "common/c_entry.h"
#include "common/console_line.h"
#include "shell/accelerator.h"
#include "shell/application.h"
#include "shell/bridge_token.h"
#include "shell/cors_allowlist.h"
#include "shell/gtk/app_scheme.h"
#include "shell/gtk/test_hooks.h"
#include "shell/gtk/web_window.h"
#include "shell/plugins/desktop_plugins.h"

namespace wf {

namespace generated {
extern const char* const kPageBridgeScript;
}  // namespace generated

namespace {

std::string running_program_file() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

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

struct ClipboardRead {
    std::function<void(Result<std::optional<std::string>>)> done;
};

void on_clipboard_text(GtkClipboard*, const gchar* text, gpointer data) noexcept {
    std::unique_ptr<ClipboardRead> read(static_cast<ClipboardRead*>(data));
    enter_from_c("clipboard read",
                 [&] { read->done(text ? std::optional<std::string>(text) : std::nullopt); });
}

struct FileDialog {
    GObjectPtr<GtkFileChooserNative> dialog;
    std::function<void(Result<std::vector<std::string>>)> done;
};

void on_file_dialog_response(GtkNativeDialog*, gint response, gpointer data) noexcept {
    std::unique_ptr<FileDialog> job(static_cast<FileDialog*>(data));
    GSList* names = response == GTK_RESPONSE_ACCEPT
                        ? gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(job->dialog.get()))
                        : nullptr;
    // Should this fail, the caller's answer goes away with the job and answers for itself.
    enter_from_c("file dialog", [&] {
        std::vector<std::string> chosen;
        for (GSList* item = names; item; item = item->next)
            chosen.emplace_back(static_cast<const char*>(item->data));
        job->done(std::move(chosen));
    });
    g_slist_free_full(names, g_free);
}

Json monitor_json(GdkMonitor* monitor) {
    if (!monitor) return nullptr;
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    const char* model = gdk_monitor_get_model(monitor);
    return Json{{"name", model ? Json(model) : Json(nullptr)},
                {"position", {{"x", area.x * scale}, {"y", area.y * scale}}},
                {"scaleFactor", scale},
                {"size", {{"height", area.height * scale}, {"width", area.width * scale}}}};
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
        gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
        std::vector<std::string> arguments(argv, argv + argc);
        g_strfreev(argv);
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
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(gtk_app_.get()), nullptr, &error)) {
        // No session bus: the program still runs, only without the hand-off.
        print_failure_line(std::string("single instance unavailable: ") +
                           (error ? error->message : "unknown error"));
        g_clear_error(&error);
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
    GApplication* application = G_APPLICATION(gtk_app_.get());
    for (size_t i = 0; i < menu_item_ids_.size(); ++i)
        g_action_map_remove_action(G_ACTION_MAP(application),
                                   ("menu-item-" + std::to_string(i)).c_str());
    menu_item_ids_.clear();
    menu_handler_ = std::move(handler);

    auto bar = GObjectPtr<GMenu>::adopt(g_menu_new());
    for (const Submenu& submenu : menu) {
        auto entries = GObjectPtr<GMenu>::adopt(g_menu_new());
        // Separators split a submenu into sections.
        auto section = GObjectPtr<GMenu>::adopt(g_menu_new());
        for (const MenuEntry& entry : submenu.entries) {
            if (entry.kind == MenuEntry::Kind::Separator) {
                g_menu_append_section(entries.get(), nullptr, G_MENU_MODEL(section.get()));
                section = GObjectPtr<GMenu>::adopt(g_menu_new());
                continue;
            }
            const std::string action = "menu-item-" + std::to_string(menu_item_ids_.size());
            menu_item_ids_.push_back(entry.id);
            GSimpleAction* simple = g_simple_action_new(action.c_str(), nullptr);
            g_simple_action_set_enabled(simple, entry.enabled);
            g_signal_connect(simple, "activate", G_CALLBACK(&GtkShell::on_menu_action), this);
            g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(simple));
            g_object_unref(simple);
            const std::string detailed = "app." + action;
            g_menu_append(section.get(), entry.text.c_str(), detailed.c_str());
            if (std::optional<std::string> accel = gtk_accelerator(entry.accelerator)) {
                const gchar* accels[] = {accel->c_str(), nullptr};
                gtk_application_set_accels_for_action(gtk_app_.get(), detailed.c_str(), accels);
            }
        }
        g_menu_append_section(entries.get(), nullptr, G_MENU_MODEL(section.get()));
        g_menu_append_submenu(bar.get(), submenu.text.c_str(), G_MENU_MODEL(entries.get()));
    }
    // Each window carries the bar itself: GtkApplicationWindow's own menu bar does not appear
    // when the model arrives after the window is shown.
    for (auto& [label, window] : windows_) window->set_menu_bar(G_MENU_MODEL(bar.get()));
    return {};
}

void GtkShell::on_menu_action(GSimpleAction* action, GVariant*, gpointer self) noexcept {
    enter_from_c("menu action", [&] {
        auto* shell = static_cast<GtkShell*>(self);
        // Actions are named "menu-item-<number>" by install_menu.
        const std::string_view name = g_action_get_name(G_ACTION(action));
        const std::string_view number = name.substr(name.rfind('-') + 1);
        size_t index = 0;
        const auto [end, failed] =
            std::from_chars(number.data(), number.data() + number.size(), index);
        if (failed != std::errc() || end != number.data() + number.size()) return;
        if (index < shell->menu_item_ids_.size() && shell->menu_handler_)
            shell->menu_handler_(shell->menu_item_ids_[index]);
    });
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
    const GtkFileChooserAction action =
        options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    auto* job = new FileDialog{GObjectPtr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
                                   options.title.empty() ? nullptr : options.title.c_str(),
                                   parent ? parent->window() : nullptr, action,
                                   options.directory ? "_Select" : "_Open", "_Cancel")),
                               std::move(done)};
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(job->dialog.get());
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    if (options.default_path)
        gtk_file_chooser_set_current_folder(chooser, options.default_path->c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(job->dialog.get()), TRUE);
    g_signal_connect(job->dialog.get(), "response", G_CALLBACK(&on_file_dialog_response), job);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(job->dialog.get()));
}

void GtkShell::read_clipboard_text(std::function<void(Result<std::optional<std::string>>)> done) {
    gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &on_clipboard_text,
                               new ClipboardRead{std::move(done)});
}

Status GtkShell::write_clipboard_text(const std::string& text) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
    return {};
}

Result<Json> GtkShell::window_property(std::string_view label, std::string_view getter) {
    WebWindow* found = window_named(label);
    if (!found || !found->window()) return make_error("window not found");
    GtkWindow* window = found->window();
    GtkWidget* widget = GTK_WIDGET(window);
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    const GdkWindowState state = gdk_window ? gdk_window_get_state(gdk_window) : GdkWindowState{};
    const int scale = gtk_widget_get_scale_factor(widget);
    GdkDisplay* display = gtk_widget_get_display(widget);

    if (getter == "inner_size" || getter == "outer_size") {
        int width = 0, height = 0;
        gtk_window_get_size(window, &width, &height);
        return Json{{"height", height * scale}, {"width", width * scale}};
    }
    if (getter == "inner_position" || getter == "outer_position") {
        int x = 0, y = 0;
        gtk_window_get_position(window, &x, &y);
        return Json{{"x", x * scale}, {"y", y * scale}};
    }
    if (getter == "is_maximized") return Json(gtk_window_is_maximized(window) != FALSE);
    if (getter == "is_minimized") return Json((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
    if (getter == "is_fullscreen") return Json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
    if (getter == "is_always_on_top") return Json((state & GDK_WINDOW_STATE_ABOVE) != 0);
    if (getter == "is_focused") return Json(gtk_window_is_active(window) != FALSE);
    if (getter == "is_decorated") return Json(gtk_window_get_decorated(window) != FALSE);
    if (getter == "is_resizable") return Json(gtk_window_get_resizable(window) != FALSE);
    if (getter == "is_visible") return Json(gtk_widget_get_visible(widget) != FALSE);
    if (getter == "is_enabled") return Json(gtk_widget_get_sensitive(widget) != FALSE);
    if (getter == "is_closable") return Json(gtk_window_get_deletable(window) != FALSE);
    if (getter == "is_maximizable") return Json(gtk_window_get_resizable(window) != FALSE);
    if (getter == "is_minimizable") return Json(true);
    if (getter == "scale_factor") return Json(static_cast<double>(scale));
    if (getter == "title")
        return Json(gtk_window_get_title(window) ? gtk_window_get_title(window) : "");
    if (getter == "theme") {
        gboolean dark = FALSE;
        g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark,
                     nullptr);
        return Json(dark ? "dark" : "light");
    }
    if (getter == "internal_toggle_maximize") {
        if (gtk_window_is_maximized(window))
            gtk_window_unmaximize(window);
        else
            gtk_window_maximize(window);
        return Json(nullptr);
    }
    if (getter == "current_monitor")
        return monitor_json(gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window)
                                       : nullptr);
    if (getter == "primary_monitor") return monitor_json(gdk_display_get_primary_monitor(display));
    if (getter == "available_monitors") {
        Json monitors = Json::array();
        for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
            monitors.push_back(monitor_json(gdk_display_get_monitor(display, i)));
        return monitors;
    }
    if (getter == "cursor_position") {
        GdkSeat* seat = gdk_display_get_default_seat(display);
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        if (!pointer) return make_error("no pointer device");
        int x = 0, y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        return Json{{"x", x * scale}, {"y", y * scale}};
    }
    return make_error("plugin:window|" + std::string(getter) +
                      " is not supported on this platform");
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
    std::vector<char*> argv;
    for (std::string& argument : options_.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    // The new image must not inherit the window system and web process connections.
    syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    // The program file as it is now: an installed update replaced it since this process started,
    // and /proc/self/exe would start the replaced image again.
    execv(program_path_.empty() ? "/proc/self/exe" : program_path_.c_str(), argv.data());
    return make_error("Failed to restart: " + std::string(std::strerror(errno)));
}

}  // namespace wf
