#include "shell/page_call.h"

#include <exception>

#include "json/json.h"

namespace wf {

std::optional<PageMessage> parse_page_message(std::string_view text) {
    Json call;
    try {
        call = Json::parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string())
        return std::nullopt;

    PageMessage message;
    message.call.name = call["cmd"].get<std::string>();
    if (call.contains("token") && call["token"].is_string())
        message.token = call["token"].get<std::string>();
    if (call.contains("bytes") && call["bytes"].is_array()) {
        RawBytesPayload bytes;
        for (const Json& byte : call["bytes"])
            if (byte.is_number_unsigned() && byte.get<uint64_t>() < 256)
                bytes.bytes.push_back(static_cast<uint8_t>(byte.get<uint64_t>()));
        message.call.args = std::move(bytes);
    } else if (call.contains("args")) {
        message.call.args = call["args"].is_null() ? Json::object() : std::move(call["args"]);
    }
    return message;
}

}  // namespace wf
