#pragma once
// Runs build/wrenfold-host as a child process: write JSON-line calls, read answers and events.
// Its HOME and XDG folders point into a temporary directory that is removed afterwards.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace wf::test {

class HostProcess {
public:
    explicit HostProcess(std::string program, std::vector<std::string> flags = {},
                         std::vector<std::pair<std::string, std::string>> environment = {});
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    const std::filesystem::path& home() const { return home_; }
    void send_line(const std::string& line);
    void call(const Json& id, const std::string& command, const Json& args = Json::object());
    // The next line of standard output, or none at the end or after `timeout`.
    std::optional<std::string> read_raw_line(
        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The same, parsed as JSON.
    std::optional<Json> read_line(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Reads lines until the answer with `id` arrives; events read meanwhile are kept in events().
    std::optional<Json> answer(const Json& id,
                               std::chrono::milliseconds timeout = std::chrono::seconds(20));
    const std::vector<Json>& events() const { return events_; }
    // Ends the process at once with SIGKILL (no handler runs, nothing is flushed) and reaps it.
    void kill_now();
    // Closes standard input and waits for the exit code.
    int finish(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Everything the process wrote to standard error so far (after finish(): all of it).
    std::string standard_error() const;
    // Lines read while finish() waited, in order.
    std::vector<std::string> take_unread_lines() { return std::move(unread_); }

private:
    pid_t pid_ = -1;
    int stdin_fd_ = -1;
    int stdout_fd_ = -1;
    std::filesystem::path home_;
    std::filesystem::path stderr_path_;
    std::string pending_;
    std::vector<Json> events_;
    std::vector<std::string> unread_;
};

// Feeds `input_lines`, closes standard input and collects everything until the host exits (it
// ends by itself once every call has been answered).
struct HostRun {
    int exit_code = -1;
    std::vector<std::string> output_lines;  // the protocol lines (answers and events)
    std::string error_output;               // the program's own diagnostic lines
};
// `environment` entries ("XDG_CONFIG_HOME=/tmp/x") are added to (or replace) the defaults.
HostRun run_host(const std::string& host_path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment,
                 const std::vector<std::string>& input_lines);

}  // namespace wf::test
