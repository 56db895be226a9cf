#pragma once
// The JSON-lines protocol of wrenfold-host (see README.md beside this file).

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "bridge/command_call.h"
#include "json/json.h"

namespace wf::host {

struct HostRequest {
    Json id;
    CommandCall call;
};

// Parses one input line; on failure gives the error line to write instead. The call itself is
// read as the web window reads a page's call (shell/page_call.h).
struct ParsedLine {
    std::optional<HostRequest> request;
    OrderedJson error_line;
};
ParsedLine parse_request_line(const std::string& line);

OrderedJson answer_line(const Json& id, const CallOutcome& outcome);
Json event_line(std::string_view event, const Json& payload);

// The calls read but not answered yet; the host ends once none is left. Each answer, a dropped
// call's included, is written as one line and uncounts its call.
class OpenCalls {
public:
    using LineWriter = std::function<void(const OrderedJson& line)>;
    // `answered` runs after each answer has been written (the host wakes its loop there).
    OpenCalls(LineWriter write, std::function<void()> answered)
        : write_(std::move(write)), answered_(std::move(answered)) {}

    // Counts the call; the responder must not outlive this object.
    Responder open(Json id);
    int count() const { return count_.load(); }

private:
    LineWriter write_;
    std::function<void()> answered_;
    std::atomic<int> count_{0};
};

}  // namespace wf::host
