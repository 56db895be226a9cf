#pragma once
// One call as a caller of the bridge sends it: a JSON object with the command name ("cmd") and
// either its arguments ("args"; missing or null is {}) or raw bytes ("bytes", a list of numbers
// 0 to 255). The page's bridge script adds the window's bridge token ("token"); wrenfold-host's
// lines carry an "id" and a "window" beside them. Both read the call here, so whatever a caller
// sends is handled the same way everywhere.

#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_call.h"
#include "json/json.h"

namespace wf {

struct PageMessage {
    CommandCall call;                  // name and arguments; the window is the caller's to set
    std::optional<std::string> token;  // none when missing or not a string
    // Set when the call cannot be made as sent (bytes that are not all numbers 0 to 255): the
    // JSON reader's reason, which the call is answered with instead.
    std::optional<std::string> refusal;
};

// None when `message` is not a JSON object with a string "cmd".
std::optional<PageMessage> read_page_message(const Json& message);
// The same from the text the page posts; none when it is not JSON.
std::optional<PageMessage> parse_page_message(std::string_view text);

}  // namespace wf
