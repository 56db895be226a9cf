// wrenfold-host: the command bridge on the headless shell, driven by JSON lines on standard input.
// See README.md beside this file for the protocol.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "app/run_application.h"
#include "host_protocol.h"
#include "product_identity.h"
#include "shell/application.h"
#include "shell/headless/headless_shell.h"
#include "shell/xdg_app_paths.h"

namespace {

std::mutex output_mutex;
FILE* protocol_out = stdout;  // guarded by output_mutex

// The protocol owns standard output; the program's own status lines (printed to stdout by the
// core) are moved to standard error so they never break a JSON line.
void claim_standard_output() {
    const int protocol_fd = dup(STDOUT_FILENO);
    if (protocol_fd < 0) return;
    if (FILE* out = fdopen(protocol_fd, "w")) {
        protocol_out = out;
        dup2(STDERR_FILENO, STDOUT_FILENO);
    }
}

// Answers and events share the protocol stream; each is one whole line.
template <typename JsonLine>
void write_line(const JsonLine& line) {
    const std::string text = wf::to_compact_text(line) + "\n";
    std::scoped_lock lock(output_mutex);
    std::fwrite(text.data(), 1, text.size(), protocol_out);
    std::fflush(protocol_out);
}

int usage() {
    std::cerr
        << "usage: wrenfold-host [--site-base URL] [--support-base URL] [--update-host HOST]\n";
    return 2;
}

std::filesystem::path executable_dir() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    claim_standard_output();
    wf::BuildSettings overrides = wf::BuildSettings::compiled();
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (flag == "--site-base")
            overrides.site_base = value;
        else if (flag == "--support-base")
            overrides.support_base = value;
        else if (flag == "--update-host")
            overrides.update_host = value;
        else
            return usage();
    }

    wf::HeadlessShell shell(std::make_unique<wf::XdgAppPaths>(
                                std::string(wf::generated::kAppIdentifier), executable_dir()),
                            [](std::string_view event, const wf::Json& payload) -> wf::Status {
                                write_line(wf::host::event_line(event, payload));
                                return {};
                            });

    wf::host::OpenCalls open_calls([](const wf::OrderedJson& line) { write_line(line); },
                                   [&shell] { shell.wake(); });
    std::thread reader;
    shell.on_running([&](wf::Application& app) {
        reader = std::thread([&shell, &app, &open_calls] {
            std::string line;
            while (std::getline(std::cin, line)) {
                if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
                wf::host::ParsedLine parsed = wf::host::parse_request_line(line);
                if (!parsed.request) {
                    write_line(parsed.error_line);
                    continue;
                }
                wf::Responder responder = open_calls.open(parsed.request->id);
                auto call = std::make_shared<wf::CommandCall>(std::move(parsed.request->call));
                app.main_thread().dispatch(
                    [&app, call, responder] { app.handle_call(std::move(*call), responder); });
            }
            // End of input: finish once every call has been answered.
            shell.quit_when([&open_calls] { return open_calls.count() == 0; });
        });
    });

    wf::StartupOptions options;
    options.adjust_context = [&overrides](wf::AppContext& context) {
        wf::apply_build_settings(context, overrides);
    };
    const int code = wf::run_application(shell, options);
    if (reader.joinable()) {
        if (code != 0) {
            // The reader may still be blocked on input; the process ends here anyway.
            std::cout.flush();
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(code);
        }
        reader.join();
    }
    return code;
}
