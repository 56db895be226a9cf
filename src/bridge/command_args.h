#pragma once
// Reading a command's arguments from the call, with the bridge's error texts:
//   invalid args `key` for command `name`: <reason>
// where the reason is "command <name> missing required key <key>", the value reader's message,
// or "command <name> expected a value for key <key> but the IPC call used a bytes payload".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_call.h"
#include "common/result.h"
#include "json/record_reader.h"

namespace wf {

// A list of byte values (numbers 0 to 255), or the JSON reader's reason why `value` is not one.
Result<std::vector<uint8_t>> read_byte_values(const Json& value);

class CommandArgs {
public:
    CommandArgs(std::string command, const ArgsPayload& payload)
        : command_(std::move(command)), payload_(&payload) {}

    const std::string& command() const { return command_; }

    Result<std::string> text(std::string_view key) const;
    Result<bool> boolean(std::string_view key) const;
    Result<uint16_t> u16(std::string_view key) const;
    Result<uint64_t> u64(std::string_view key) const;
    // A list of byte values (numbers 0 to 255); its length is the command's concern.
    Result<std::vector<uint8_t>> byte_list(std::string_view key) const;
    // Missing or null gives none.
    Result<std::optional<std::string>> optional_text(std::string_view key) const;
    Result<std::optional<std::vector<std::string>>> optional_text_list(std::string_view key) const;

    // A record or any other value read with a strict reader (see json/record_reader.h).
    template <typename T>
    Result<T> value(std::string_view key,
                    const std::function<Result<T>(json::RecordCursor&)>& read) const {
        const Json* found = nullptr;
        WF_TRY(lookup(key, found));
        Result<T> read_value = json::read_value<T>(*found, read);
        if (!read_value) return invalid(key, read_value.error_text());
        return read_value;
    }

    // The text every argument failure is wrapped in.
    Error invalid(std::string_view key, std::string_view reason) const;

private:
    // Finds the member `key`; fails with the missing-key or bytes-payload text.
    Status lookup(std::string_view key, const Json*& found) const;
    template <typename T>
    Result<std::optional<T>> optional(
        std::string_view key, const std::function<Result<T>(json::RecordCursor&)>& read) const;

    std::string command_;
    const ArgsPayload* payload_;
};

}  // namespace wf
