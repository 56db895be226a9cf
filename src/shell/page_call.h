#pragma once
// The text a page's bridge script posts for one call: a JSON object with the command name
// ("cmd"), the window's bridge token ("token") and either its arguments ("args") or raw bytes
// ("bytes", an array of numbers below 256). Read here apart from the web view, so that whatever
// a page sends is handled the same way everywhere.

#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_call.h"

namespace wf {

struct PageMessage {
    CommandCall call;                  // name and arguments; the window is the caller's to set
    std::optional<std::string> token;  // none when missing or not a string
};

// None when the text is not a JSON object with a string "cmd".
std::optional<PageMessage> parse_page_message(std::string_view text);

}  // namespace wf
