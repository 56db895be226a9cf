/*
 * Answers the page's event, app, path and window commands, with the path plug-in built elsewhere.
 * The commands defined here run inline on the calling thread and take what they need from the
 * Application: its event hub, its context or its backend. Those that need a desktop ask the
 * backend for it on each call and answer with the "not supported" text when there is none.
 */
#include "shell/plugins/core_plugins.h"

#include "shell/desktop_platform.h"
#include "shell/plugins/command_plugin.h"
#include "shell/plugins/path_plugin.h"

namespace wf {
namespace {

// Missing payloads and arguments that are not a JSON object both become null, so an event can be
// emitted without a payload.
Json payload_of(const PluginCall& call) {
    const Json* object = std::get_if<Json>(&call.args);
    if (!object || !object->is_object()) return nullptr;
    auto it = object->find("payload");
    return it == object->end() ? Json(nullptr) : *it;
}

Result<Json> emit_event(Application& app, const PluginCall& call) {
    // A missing event name ends the call here, before anything is emitted.
    std::string event = WF_TRY(args_of(call).text("event"));
    // Reaches every page listener of that name (the emitter's own included) and the native ones.
    WF_TRY(app.events().emit(event, payload_of(call)));
    return Json(nullptr);
}

class EventPlugin final : public CommandPlugin {
public:
    EventPlugin() : CommandPlugin("event") {
        on_inline("emit", &emit_event);
        on_inline("emit_to", &emit_event);
        // The page keeps its listeners; the native side checks the name and confirms the id.
        on_inline("listen", [](Application&, const PluginCall& call) -> Result<Json> {
            CommandArgs args = args_of(call);
            std::string event = WF_TRY(args.text("event"));
            // The name is checked before the handler is read, so a call with both wrong reports
            // the name.
            if (!is_valid_event_name(event)) return make_error(std::string(kInvalidEventNameText));
            uint64_t handler = WF_TRY(args.u64("handler"));
            // The page's own handler number serves as the listener's id: handler 7 is answered
            // with 7. Nothing is stored on this side.
            return Json(handler);
        });
        on_inline("unlisten", [](Application&, const PluginCall& call) -> Result<Json> {
            std::string event = WF_TRY(args_of(call).text("event"));
            // Since listen stores nothing here, there is nothing to remove; only the name is
            // checked, by the same rule as in listen.
            if (!is_valid_event_name(event)) return make_error(std::string(kInvalidEventNameText));
            return Json(nullptr);
        });
    }
};

class AppPlugin final : public CommandPlugin {
public:
    AppPlugin() : CommandPlugin("app") {
        on_inline("name", [](Application& app, const PluginCall&) -> Result<Json> {
            return Json(app.context().package.name);
        });
        on_inline("version", [](Application& app, const PluginCall&) -> Result<Json> {
            return Json(app.context().version);
        });
        on_inline("identifier", [](Application& app, const PluginCall&) -> Result<Json> {
            return Json(app.context().identifier);
        });
        // The program runs from its build tree or an installed tree, not from a bundle.
        on_inline("bundle_type",
                  [](Application&, const PluginCall&) -> Result<Json> { return Json(nullptr); });
        // The platform under the page is the web view; without a window there is none.
        on_inline("platform_version", [](Application& app, const PluginCall& call) -> Result<Json> {
            DesktopPlatform* desktop = app.backend().desktop();
            if (!desktop) return make_error(not_supported_text(call));
            return Json(desktop->web_view_version());
        });
    }
};

// The window a command is meant for: the "label" argument if it can be read as text, otherwise the
// window the call came from. A label that fails to read falls back in the same way and is not
// reported.
std::string window_label_of(const PluginCall& call) {
    Result<std::optional<std::string>> label = args_of(call).optional_text("label");
    return label && *label ? **label : call.window_label;
}

class WindowPlugin final : public CommandPlugin {
public:
    WindowPlugin() : CommandPlugin("window") {
        // These names share one handler, which passes the command name on as the property to read.
        // A new getter therefore needs its name here and an answer in window_property.
        for (const char* getter : {"available_monitors",
                                   "current_monitor",
                                   "cursor_position",
                                   "inner_position",
                                   "inner_size",
                                   "is_always_on_top",
                                   "is_closable",
                                   "is_decorated",
                                   "is_enabled",
                                   "is_focused",
                                   "is_fullscreen",
                                   "is_maximizable",
                                   "is_maximized",
                                   "is_minimizable",
                                   "is_minimized",
                                   "is_resizable",
                                   "is_visible",
                                   "outer_position",
                                   "outer_size",
                                   "primary_monitor",
                                   "scale_factor",
                                   "theme",
                                   "title",
                                   "internal_toggle_maximize"}) {
            on_inline(getter, [](Application& app, const PluginCall& call) -> Result<Json> {
                DesktopPlatform* desktop = app.backend().desktop();
                if (!desktop) return make_error(not_supported_text(call));
                // The result is passed on unchanged, so a failure inside the desktop becomes the
                // answer to the page.
                return desktop->window_property(window_label_of(call), call.command);
            });
        }
        on_unsupported("monitor_from_point");
        on_inline("get_all_windows", [](Application& app, const PluginCall&) -> Result<Json> {
            Json labels = Json::array();
            // Walks the configured windows and keeps those the backend has at this moment. The
            // labels come in configuration order, and a window that is not in the configuration is
            // not listed.
            for (const WindowConfig& window : app.context().windows)
                if (app.backend().has_window(window.label)) labels.push_back(window.label);
            return labels;
        });
        on_inline("set_title", [](Application& app, const PluginCall& call) -> Result<Json> {
            // The title is read before the desktop is looked up, so a missing "value" is reported
            // even where there is no desktop.
            std::string title = WF_TRY(args_of(call).text("value"));
            DesktopPlatform* desktop = app.backend().desktop();
            if (!desktop) return make_error(not_supported_text(call));
            WF_TRY(desktop->set_window_title(window_label_of(call), title));
            return Json(nullptr);
        });
    }
};

}  // namespace

// Each call builds new plug-in objects and hands their ownership to the caller. The order matters
// if they are registered as listed, because plug-ins start in registration order.
std::vector<std::unique_ptr<Plugin>> make_core_plugins() {
    std::vector<std::unique_ptr<Plugin>> plugins;
    plugins.push_back(std::make_unique<EventPlugin>());
    plugins.push_back(std::make_unique<AppPlugin>());
    plugins.push_back(make_path_plugin());
    plugins.push_back(std::make_unique<WindowPlugin>());
    return plugins;
}

}  // namespace wf
