/*
 * Turns members of a call's payload into typed values, or into an error that names the key and the
 * command. Required values go through lookup and then a reader; optional ones go through optional,
 * which searches the object itself because an absent key is no failure there. CommandArgs only
 * points at the payload, so the payload must outlive it.
 */
#include "bridge/command_args.h"

namespace wf {

// Knows neither key nor command, so its error is the reader's bare text; byte_list adds the
// prefix.
Result<std::vector<uint8_t>> read_byte_values(const Json& value) {
    return json::read_value<std::vector<uint8_t>>(value, [](json::RecordCursor& c) {
        return json::read_list<uint8_t>(c, [](json::RecordCursor& e) { return e.read_u8(); });
    });
}

Error CommandArgs::invalid(std::string_view key, std::string_view reason) const {
    return make_error("invalid args `" + std::string(key) + "` for command `" + command_ +
                      "`: " + std::string(reason));
}

// Sets `found` only on success, and then to a place inside the payload, not a copy. A null member
// counts as found, so the reader decides about it. JSON that is no object gives the missing-key
// text.
Status CommandArgs::lookup(std::string_view key, const Json*& found) const {
    if (std::holds_alternative<RawBytesPayload>(*payload_))
        return invalid(key, "command " + command_ + " expected a value for key " +
                                std::string(key) + " but the IPC call used a bytes payload");
    const Json& object = std::get<Json>(*payload_);
    if (object.is_object()) {
        auto it = object.find(std::string(key));
        if (it != object.end()) {
            found = &*it;
            return {};
        }
    }
    return invalid(key, "command " + command_ + " missing required key " + std::string(key));
}

template <typename T>
Result<std::optional<T>> CommandArgs::optional(
    std::string_view key, const std::function<Result<T>(json::RecordCursor&)>& read) const {
    if (std::holds_alternative<RawBytesPayload>(*payload_)) {
        // Called only for its error: with a bytes payload lookup fails before it would set the
        // pointer.
        const Json* unused = nullptr;
        return lookup(key, unused).error();
    }
    const Json& object = std::get<Json>(*payload_);
    if (!object.is_object()) return std::optional<T>();
    auto it = object.find(std::string(key));
    // With key "a", both {} and {"a": null} give none, while a value the reader refuses is still
    // an error below.
    if (it == object.end() || it->is_null()) return std::optional<T>();
    Result<T> read_value = json::read_value<T>(*it, read);
    if (!read_value) return invalid(key, read_value.error_text());
    return std::optional<T>(std::move(read_value).value());
}

Result<std::string> CommandArgs::text(std::string_view key) const {
    return value<std::string>(key, [](json::RecordCursor& c) { return c.read_string(); });
}

Result<bool> CommandArgs::boolean(std::string_view key) const {
    return value<bool>(key, [](json::RecordCursor& c) { return c.read_bool(); });
}

Result<uint16_t> CommandArgs::u16(std::string_view key) const {
    return value<uint16_t>(key, [](json::RecordCursor& c) { return c.read_u16(); });
}

Result<uint64_t> CommandArgs::u64(std::string_view key) const {
    return value<uint64_t>(key, [](json::RecordCursor& c) { return c.read_u64(); });
}

Result<std::vector<uint8_t>> CommandArgs::byte_list(std::string_view key) const {
    const Json* found = nullptr;
    // This error already carries the "invalid args" prefix, so it is passed on as it is; wrapping
    // it again would double the prefix.
    if (auto missing = lookup(key, found); !missing.ok()) return missing.error();
    Result<std::vector<uint8_t>> bytes = read_byte_values(*found);
    if (!bytes) return invalid(key, bytes.error_text());
    return bytes;
}

Result<std::optional<std::string>> CommandArgs::optional_text(std::string_view key) const {
    return optional<std::string>(key, [](json::RecordCursor& c) { return c.read_string(); });
}

Result<std::optional<std::vector<std::string>>> CommandArgs::optional_text_list(
    std::string_view key) const {
    return optional<std::vector<std::string>>(key, [](json::RecordCursor& c) {
        return json::read_list<std::string>(c,
                                            [](json::RecordCursor& e) { return e.read_string(); });
    });
}

}  // namespace wf
