#pragma once
// The running application: plug-ins, the invoke handler and the set-up hook,
// assembled by ApplicationBuilder on top of a ShellBackend.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "bridge/app_handle.h"
#include "bridge/command_call.h"
#include "config/app_context.h"
#include "events/event_hub.h"
#include "runtime/task_pool.h"
#include "shell/plugin.h"
#include "shell/shell_backend.h"

namespace wf {

class Application;

// Answers whether it handled the call (the program's own commands).
using InvokeHandlerFn = std::function<bool(Application&, CommandCall, Responder)>;
// Runs once when the loop is ready, after the window "main" exists.
using SetupHook = std::function<Status(Application&)>;
// Decides whether a page may make a plug-in call; the answer is the refusal text, if any.
using PluginCallGate = std::function<Status(const PluginCall&)>;

class Application {
public:
    Application(AppContext context, ShellBackend& backend);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const AppContext& context() const { return context_; }
    EventHub& events() { return events_; }
    AppHandle handle() { return AppHandle(events_, backend_.paths(), context_.settings); }
    TaskPool& tasks() { return tasks_; }
    MainDispatcher& main_thread() { return backend_.dispatcher(); }
    ShellBackend& backend() { return backend_; }

    Plugin* plugin(std::string_view name) const;
    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

    // Routes one call of the page, on the main thread: "plugin:" calls go through the gate to the
    // plug-ins, every other name to the invoke handler; an unhandled name is answered
    // "Command <name> not found", and one that throws "internal error: <what>".
    void handle_call(CommandCall call, Responder responder);

    // Runs the event loop; creates the window "main" and runs the set-up hook when it is ready.
    int run();

private:
    friend class ApplicationBuilder;

    void route_call(CommandCall call, const Responder& responder);

    AppContext context_;
    ShellBackend& backend_;
    EventHub events_;
    TaskPool tasks_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    // The shell's own plug-ins (event, app, path, window), beside the registered ones.
    std::vector<std::unique_ptr<Plugin>> shell_plugins_;
    InvokeHandlerFn invoke_handler_;
    SetupHook setup_hook_;
    PluginCallGate plugin_gate_;
};

class ApplicationBuilder {
public:
    ApplicationBuilder& add_plugin(std::unique_ptr<Plugin> plugin);
    ApplicationBuilder& invoke_handler(InvokeHandlerFn handler);
    ApplicationBuilder& setup(SetupHook hook);
    ApplicationBuilder& plugin_gate(PluginCallGate gate);

    // Builds the application and starts the plug-ins in registration order.
    Result<std::unique_ptr<Application>> build(AppContext context, ShellBackend& backend);

    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
    InvokeHandlerFn invoke_handler_;
    SetupHook setup_hook_;
    PluginCallGate plugin_gate_;
};

}  // namespace wf
