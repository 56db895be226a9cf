/*
 * Turns input lines into requests and outcomes into output lines, and counts the calls in between.
 * Parsing reports each refusal as a ready error line instead of throwing, so the host can write it
 * and read on. A request's id is carried unchanged into its answer, which lets answers come back
 * in any order.
 */
#include "host_protocol.h"

#include "shell/page_call.h"

namespace wf::host {

ParsedLine parse_request_line(const std::string& line) {
    ParsedLine parsed;
    // Values nested too deep are refused before they are built: copies of them would recurse.
    if (const std::optional<PageCallHead> head = read_page_call_head(line);
        head && head->too_deep) {
        parsed.error_line = {{"id", nullptr}, {"ok", false}, {"error", too_deep_text()}};
        return parsed;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check catches.
    Json message = Json::parse(line, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        parsed.error_line = {
            {"id", nullptr}, {"ok", false}, {"error", "request is not a JSON object"}};
        return parsed;
    }
    // Taken before the call is checked, so later error lines can still name the request. An
    // explicit null id passes as present.
    const Json id = message.contains("id") ? message["id"] : Json(nullptr);
    std::optional<PageMessage> call = read_page_message(message);
    if (!message.contains("id") || !call) {
        parsed.error_line = {
            {"id", id}, {"ok", false}, {"error", "request needs an \"id\" and a text \"cmd\""}};
        return parsed;
    }
    if (call->refusal) {
        parsed.error_line = {{"id", id}, {"ok", false}, {"error", *call->refusal}};
        return parsed;
    }
    HostRequest request;
    request.id = id;
    request.call = std::move(call->call);
    // A window label that is not text is ignored rather than refused.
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

Responder OpenCalls::open(Json id) {
    // Counted before the responder exists, so the count cannot read zero while this call is
    // pending.
    ++count_;
    return Responder([this, id = std::move(id)](CallOutcome outcome) {
        // The order matters: the line is written before the count drops, so a host that sees zero
        // has its answers out, and the callback comes last, so the loop it wakes sees the new
        // count.
        write_(answer_line(id, outcome));
        --count_;
        if (answered_) answered_();
    });
}

}  // namespace wf::host
