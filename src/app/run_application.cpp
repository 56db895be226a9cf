#include "app/run_application.h"

#include <pthread.h>

#include <cstring>
#include <optional>

#include "app/command_registry.h"
#include "app/process_exit.h"
#include "app/setup_app.h"
#include "app/startup_plugins.h"
#include "bridge/invoke_handler.h"
#include "common/console_line.h"
#include "shell/application.h"
#include "shell/permissions/resolved_grant.h"

namespace wf {
namespace {

constexpr size_t kContextThreadStack = 8 * 1024 * 1024;

struct ContextJob {
    std::optional<AppContext> context;
    bool failed = false;
};

void* build_context_on_thread(void* raw) noexcept {
    auto* job = static_cast<ContextJob*>(raw);
    try {
        job->context = build_app_context();
    } catch (...) {
        job->failed = true;
    }
    return nullptr;
}

// Start-up builds the context on a thread of its own with an 8 MiB stack while the main thread
// waits, and a thread that cannot be made ends start-up with its own message and code 101. The
// context needs no large stack (its tables are constant data); the thread keeps that step of
// start-up and its failure as the program's start-up order defines them.
Result<AppContext> build_context_with_large_stack() {
    ContextJob job;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int error = pthread_attr_setstacksize(&attributes, kContextThreadStack);
    pthread_t thread;
    if (error == 0) error = pthread_create(&thread, &attributes, &build_context_on_thread, &job);
    pthread_attr_destroy(&attributes);
    if (error != 0)
        return make_error("unable to create thread with 8MiB stack: " +
                          std::string(std::strerror(error)));
    pthread_join(thread, nullptr);
    if (job.failed || !job.context)
        return make_error("the generated application context failed during its creation");
    return std::move(*job.context);
}

int fail_startup(const std::string& message) {
    print_failure_line(message);
    return 101;
}

}  // namespace

int run_application(ShellBackend& backend, const StartupOptions& options) {
    ApplicationBuilder builder;
    for (auto& plugin : make_startup_plugins(backend, options.arguments))
        builder.add_plugin(std::move(plugin));

    auto table = make_command_table();
    builder.invoke_handler([table](Application& app, CommandCall call, Responder responder) {
        const CommandEnv env{app.handle(), &app.context()};
        return InvokeHandler(table, env, app.tasks()).handle(std::move(call), std::move(responder));
    });
    builder.setup(&setup_app);
    builder.plugin_gate(
        [](const PluginCall& call) { return check_plugin_call(compiled_grant(), call); });

    Result<AppContext> context = build_context_with_large_stack();
    if (!context) return fail_startup(context.error_text());
    if (options.adjust_context) options.adjust_context(*context);

    auto app = builder.build(std::move(context).value(), backend);
    if (!app) return fail_startup("error while running application: " + app.error_text());
    const int code = (*app)->run();
    if (options.after_event_loop == StartupOptions::AfterEventLoop::EndProcess)
        exit_process_now(code);
    return code;
}

}  // namespace wf
