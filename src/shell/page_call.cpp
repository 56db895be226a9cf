/*
 * Turns the text of a call into a PageMessage in two passes. The first streams JSON events through
 * CallHeadReader, which tracks depth and notes the name and token; the second builds the whole
 * value, and runs only when there is a name and the nesting is within the limit. Text that is
 * malformed or lacks a name gives none, while a call that is recognisable but unusable comes back
 * with a refusal.
 */
#include "shell/page_call.h"

#include "bridge/command_args.h"

namespace wf {
namespace {

// Reads the head of a call through the JSON reader's event interface: only the top-level
// "cmd" and "token" are kept, and the depth is counted, not built. The last of repeated keys
// wins, as it does when the whole value is read.
class CallHeadReader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return member(nullptr); }
    bool boolean(bool) { return member(nullptr); }
    bool number_integer(number_integer_t) { return member(nullptr); }
    bool number_unsigned(number_unsigned_t) { return member(nullptr); }
    bool number_float(number_float_t, const string_t&) { return member(nullptr); }
    bool string(string_t& value) { return member(&value); }
    bool binary(binary_t&) { return member(nullptr); }
    bool start_object(std::size_t) {
        // The container is itself a value of the enclosing level, so it must be reported before
        // enter raises the depth. In {"cmd":"a","cmd":{}} the second value arrives at depth 1 and
        // clears the name; after enter it would be ignored.
        member(nullptr);
        return enter(true);
    }
    bool start_array(std::size_t) {
        member(nullptr);
        return enter(false);
    }
    bool end_object() { return leave(); }
    bool end_array() { return leave(); }
    bool key(string_t& name) {
        // Keys of nested objects are skipped, so a "cmd" inside "args" cannot replace the call's
        // own.
        if (depth_ == 1) key_ = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    PageCallHead head;

private:
    // A value at the call's own level: a string "cmd" or "token" is kept, anything else under
    // those keys clears them.
    bool member(const string_t* text) {
        if (depth_ != 1 || !top_is_object_) return true;
        std::optional<std::string>* field = key_ == "cmd"     ? &head.name
                                            : key_ == "token" ? &head.token
                                                              : nullptr;
        if (field) *field = text ? std::optional<std::string>(*text) : std::nullopt;
        return true;
    }
    bool enter(bool object) {
        if (depth_ == 0) top_is_object_ = object;
        ++depth_;
        // The flag stays set once raised and reading goes on, so a name or token after the deep
        // part is still found. With the call's object at depth 1, 128 levels pass and the 129th
        // sets it.
        if (depth_ > kMaxCallNesting) head.too_deep = true;
        return true;
    }
    bool leave() {
        --depth_;
        return true;
    }

    size_t depth_ = 0;
    bool top_is_object_ = false;
    std::string key_;
};

}  // namespace

std::string too_deep_text() {
    return "the call's arguments are nested deeper than " + std::to_string(kMaxCallNesting) +
           " levels";
}

std::optional<PageCallHead> read_page_call_head(std::string_view text) {
    CallHeadReader reader;
    if (!Json::sax_parse(text, &reader)) return std::nullopt;
    return reader.head;
}

std::optional<PageMessage> read_page_message(const Json& message) {
    if (!message.is_object()) return std::nullopt;
    const auto name = message.find("cmd");
    if (name == message.end() || !name->is_string()) return std::nullopt;

    PageMessage read;
    read.call.name = name->get<std::string>();
    if (const auto token = message.find("token"); token != message.end() && token->is_string())
        read.token = token->get<std::string>();
    // "bytes" takes precedence when "args" is present too. A bad list does not drop the message:
    // its error becomes the refusal, so the call can still be answered.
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
    const std::optional<PageCallHead> head = read_page_call_head(text);
    if (!head || !head->name) return std::nullopt;
    if (head->too_deep) {
        // Name and token are carried over so that the sender can still be identified and answered.
        PageMessage refused;
        refused.call.name = *head->name;
        refused.token = head->token;
        refused.refusal = too_deep_text();
        return refused;
    }
    // The false argument turns exceptions off, so a failed parse yields a discarded value.
    const Json message = Json::parse(text, nullptr, false);
    if (message.is_discarded()) return std::nullopt;
    return read_page_message(message);
}

}  // namespace wf
