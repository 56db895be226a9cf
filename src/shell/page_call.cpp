#include "shell/page_call.h"

#include "bridge/command_args.h"

namespace wf {

std::optional<PageMessage> read_page_message(const Json& message) {
    if (!message.is_object()) return std::nullopt;
    const auto name = message.find("cmd");
    if (name == message.end() || !name->is_string()) return std::nullopt;

    PageMessage read;
    read.call.name = name->get<std::string>();
    if (const auto token = message.find("token"); token != message.end() && token->is_string())
        read.token = token->get<std::string>();
    if (const auto bytes = message.find("bytes"); bytes != message.end()) {
        Result<std::vector<uint8_t>> values = read_byte_values(*bytes);
        if (values)
            read.call.args = RawBytesPayload{std::move(values).value()};
        else
            read.refusal = values.error_text();
    } else if (const auto args = message.find("args"); args != message.end() && !args->is_null()) {
        read.call.args = *args;
    }
    return read;
}

std::optional<PageMessage> parse_page_message(std::string_view text) {
    const Json message = Json::parse(text, nullptr, false);
    if (message.is_discarded()) return std::nullopt;
    return read_page_message(message);
}

}  // namespace wf
