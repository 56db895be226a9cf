#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/app_context.h"

namespace wf {

class ShellBackend;

struct StartupOptions {
    // Applied to the context after it is built (tools/host points the services at test servers).
    std::function<void(AppContext&)> adjust_context;
    // The process's command line, program path first (the deep-link plug-in reads it).
    std::vector<std::string> arguments;
    // The program ends its process as soon as the event loop ends, with the loop's exit code:
    // a closed window waits for no running task (a download, a scan). Tests get the code back.
    enum class AfterEventLoop { ReturnCode, EndProcess };
    AfterEventLoop after_event_loop = AfterEventLoop::ReturnCode;
};

// Assembles the application on `backend` and runs it; returns the process exit code (0 when the
// window closes, 101 for a fatal start-up failure).
int run_application(ShellBackend& backend, const StartupOptions& options = {});

}  // namespace wf
