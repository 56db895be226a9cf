#pragma once
// The JSON-lines protocol of wrenfold-host (see README.md beside this file).

#include <optional>
#include <string>

#include "bridge/command_call.h"
#include "json/json.h"

namespace wf::host {

struct HostRequest {
    Json id;
    CommandCall call;
};

// Parses one input line; on failure gives the error line to write instead.
struct ParsedLine {
    std::optional<HostRequest> request;
    OrderedJson error_line;
};
ParsedLine parse_request_line(const std::string& line);

OrderedJson answer_line(const Json& id, const CallOutcome& outcome);
Json event_line(std::string_view event, const Json& payload);

}  // namespace wf::host
