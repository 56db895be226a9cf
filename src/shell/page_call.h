#pragma once
// One call as a caller of the bridge sends it: a JSON object with the command name ("cmd") and
// either its arguments ("args"; missing or null is {}) or raw bytes ("bytes", a list of numbers
// 0 to 255). The page's bridge script adds the window's bridge token ("token"); wrenfold-host's
// lines carry an "id" and a "window" beside them. Both read the call here, so whatever a caller
// sends is handled the same way everywhere.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command_call.h"
#include "json/json.h"

namespace wf {

// How deep a call's arrays and objects may nest (the call's own object is level 1). Values are
// copied and written out recursively further on; a bound here keeps any text a caller can send
// from running the program out of stack.
inline constexpr size_t kMaxCallNesting = 128;
// The answer to a call that nests deeper.
std::string too_deep_text();

struct PageMessage {
    CommandCall call;                  // name and arguments; the window is the caller's to set
    std::optional<std::string> token;  // none when missing or not a string
    // Set when the call cannot be made as sent (bytes that are not all numbers 0 to 255, or
    // arguments nested too deep): the reason, which the call is answered with instead.
    std::optional<std::string> refusal;
};

// What a message says about its sender, read in one pass that builds nothing and keeps no more
// than a bit per level of nesting, so that a caller can be checked before anything its text's
// size or shape makes expensive. None when the text is not well-formed JSON.
struct PageCallHead {
    std::optional<std::string> name;   // the top-level "cmd" when it is a string
    std::optional<std::string> token;  // the top-level "token" when it is a string
    bool too_deep = false;             // nested deeper than kMaxCallNesting
};
std::optional<PageCallHead> read_page_call_head(std::string_view text);

// None when `message` is not a JSON object with a string "cmd".
std::optional<PageMessage> read_page_message(const Json& message);
// The same from the text the page posts; none when it is not JSON. A call nested deeper than
// kMaxCallNesting is refused (too_deep_text()) without its arguments ever being built.
std::optional<PageMessage> parse_page_message(std::string_view text);

}  // namespace wf
