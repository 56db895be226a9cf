/*
 * Assembles the application, starts its plug-ins and answers the page's calls. The builder moves
 * its parts into the Application and starts the plug-ins, all before run() enters the backend's
 * loop; the windows and the set-up hook follow once that loop is ready. A call is split by name
 * into a plug-in call or one of the program's own, and whatever nobody handles is rejected.
 */
#include "shell/application.h"

#include "bridge/invoke_handler.h"
#include "bridge/run_and_answer.h"
#include "common/console_line.h"
#include "shell/plugins/command_plugin.h"
#include "shell/plugins/core_plugins.h"

namespace wf {

// Cuts at the first bar after the prefix: "plugin:window|close" gives "window" and "close".
// Without the prefix or the bar it returns false and leaves both outputs untouched, and route_call
// then treats the name as an ordinary command.
bool split_plugin_command(std::string_view invoke_name, std::string& plugin, std::string& command) {
    constexpr std::string_view prefix = "plugin:";
    if (invoke_name.substr(0, prefix.size()) != prefix) return false;
    const std::string_view rest = invoke_name.substr(prefix.size());
    const size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return false;
    plugin.assign(rest.substr(0, bar));
    command.assign(rest.substr(bar + 1));
    return true;
}

Application::Application(AppContext context, ShellBackend& backend)
    : context_(std::move(context)), backend_(backend) {
    events_.set_page_sink(backend_.page_sink());
}

// Registered plug-ins are searched first, so one that shares a name with a shell plug-in hides it.
// Null when neither list has the name.
Plugin* Application::plugin(std::string_view name) const {
    for (const auto& plugin : plugins_)
        if (plugin->name() == name) return plugin.get();
    for (const auto& plugin : shell_plugins_)
        if (plugin->name() == name) return plugin.get();
    return nullptr;
}

void Application::handle_call(CommandCall call, Responder responder) {
    // A plug-in or command that throws is answered like any failure; the next call goes on.
    try {
        // The responder is lent, not moved, so that the catch below can still answer with it.
        route_call(std::move(call), responder);
    } catch (...) {
        reject_with_exception(responder, std::current_exception());
    }
}

void Application::route_call(CommandCall call, const Responder& responder) {
    PluginCall plugin_call;
    if (split_plugin_command(call.name, plugin_call.plugin, plugin_call.command)) {
        plugin_call.args = std::move(call.args);
        plugin_call.window_label = call.window_label;
        plugin_call.from_local_page = call.from_local_page;
        // The gate is asked before the plug-in is looked up, so a refused call gets the gate's
        // text whether or not the plug-in exists.
        if (plugin_gate_) {
            if (Status allowed = plugin_gate_(plugin_call); !allowed) {
                responder.reject(allowed.error_text());
                return;
            }
        }
        Plugin* target = plugin(plugin_call.plugin);
        if (target && target->handle(*this, plugin_call, responder)) return;
        // A command of the permission set that no plug-in here carries answers as every
        // unimplemented one does; only a call without a gate is simply unknown.
        responder.reject(plugin_gate_ ? not_supported_text(plugin_call)
                                      : command_not_found_text(call.name));
        return;
    }
    // Copied because the call is moved into the handler, while the rejection below still needs the
    // name.
    const std::string name = call.name;
    if (invoke_handler_ && invoke_handler_(*this, std::move(call), responder)) return;
    responder.reject(command_not_found_text(name));
}

int Application::run() {
    return backend_.run(*this, [this] {
        // The inner lambda gives WF_TRY something to return from: the first window that fails
        // skips the remaining ones and the hook, and its error lands in `ready`.
        Status ready = [this]() -> Status {
            for (const WindowConfig& window : context_.windows) {
                WF_TRY(backend_.create_window(*this, window));
            }
            return setup_hook_ ? setup_hook_(*this) : Status{};
        }();
        if (!ready) {
            print_failure_line("Failed to setup app: " + ready.error_text());
            backend_.quit(101);
        }
    });
}

ApplicationBuilder& ApplicationBuilder::add_plugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
}

ApplicationBuilder& ApplicationBuilder::invoke_handler(InvokeHandlerFn handler) {
    invoke_handler_ = std::move(handler);
    return *this;
}

ApplicationBuilder& ApplicationBuilder::setup(SetupHook hook) {
    setup_hook_ = std::move(hook);
    return *this;
}

ApplicationBuilder& ApplicationBuilder::plugin_gate(PluginCallGate gate) {
    plugin_gate_ = std::move(gate);
    return *this;
}

// Moves the plug-ins and hooks out of the builder, so they serve one build. Everything is in place
// before the first start(), and the shell's plug-ins start ahead of the registered ones; the first
// failure discards the application.
Result<std::unique_ptr<Application>> ApplicationBuilder::build(AppContext context,
                                                               ShellBackend& backend) {
    auto app = std::make_unique<Application>(std::move(context), backend);
    app->plugins_ = std::move(plugins_);
    app->shell_plugins_ = make_core_plugins();
    app->invoke_handler_ = std::move(invoke_handler_);
    app->setup_hook_ = std::move(setup_hook_);
    app->plugin_gate_ = std::move(plugin_gate_);
    for (const auto& plugin : app->shell_plugins_) WF_TRY(plugin->start(*app));
    for (const auto& plugin : app->plugins_) {
        Status started = plugin->start(*app);
        if (!started) return make_error(std::string(plugin->name()) + ": " + started.error_text());
    }
    return app;
}

}  // namespace wf
