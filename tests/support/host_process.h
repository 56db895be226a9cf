#pragma once
// Runs build/wrenfold-host as a child process: feeds it the given input lines, closes its
// standard input and collects everything it writes until it exits. The host ends by itself once
// every call has been answered.

#include <string>
#include <utility>
#include <vector>

namespace wf::test {

struct HostRun {
    int exit_code = -1;
    std::vector<std::string> output_lines;  // the protocol lines (answers and events)
    std::string error_output;               // the program's own diagnostic lines
};

// `environment` entries ("XDG_CONFIG_HOME=/tmp/x") are added to (or replace in) the test's own.
HostRun run_host(const std::string& host_path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment,
                 const std::vector<std::string>& input_lines);

}  // namespace wf::test
