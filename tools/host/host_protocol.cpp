#include "host_protocol.h"

namespace wf::host {

ParsedLine parse_request_line(const std::string& line) {
    ParsedLine parsed;
    Json message = Json::parse(line, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        parsed.error_line = {{"id", nullptr}, {"ok", false}, {"error", "request is not a JSON object"}};
        return parsed;
    }
    const Json id = message.contains("id") ? message["id"] : Json(nullptr);
    if (!message.contains("id") || !message.contains("cmd") || !message["cmd"].is_string()) {
        parsed.error_line = {{"id", id}, {"ok", false},
                             {"error", "request needs an \"id\" and a text \"cmd\""}};
        return parsed;
    }
    HostRequest request;
    request.id = id;
    request.call.name = message["cmd"].get<std::string>();
    if (message.contains("bytes")) {
        // Arguments sent as a raw byte payload instead of a JSON object.
        RawBytesPayload raw;
        if (!message["bytes"].is_array()) {
            parsed.error_line = {{"id", id}, {"ok", false}, {"error", "\"bytes\" must be an array of numbers"}};
            return parsed;
        }
        for (const Json& b : message["bytes"]) {
            if (!b.is_number_unsigned() || b.get<uint64_t>() > 255) {
                parsed.error_line = {{"id", id}, {"ok", false}, {"error", "\"bytes\" must be an array of numbers"}};
                return parsed;
            }
            raw.bytes.push_back(static_cast<uint8_t>(b.get<uint64_t>()));
        }
        request.call.args = std::move(raw);
    } else {
        request.call.args = message.contains("args") ? message["args"] : Json::object();
    }
    if (message.contains("window") && message["window"].is_string())
        request.call.window_label = message["window"].get<std::string>();
    parsed.request = std::move(request);
    return parsed;
}

OrderedJson answer_line(const Json& id, const CallOutcome& outcome) {
    OrderedJson line;
    line["id"] = id;
    line["ok"] = outcome.ok;
    line[outcome.ok ? "value" : "error"] = outcome.value;
    return line;
}

Json event_line(std::string_view event, const Json& payload) {
    return {{"event", event}, {"payload", payload}};
}

}  // namespace wf::host
