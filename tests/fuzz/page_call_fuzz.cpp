// The page bridge's message reader over any posted text: it reads a call or refuses, the
// raw-bytes form only ever carries bytes, the head that the window checks the sender by names
// the same command and token as the whole reading, and nothing deeper than the bound is built.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "fuzz_check.h"
#include "shell/page_call.h"

namespace {

size_t depth_of(const wf::Json& value) {
    size_t deepest = 0;
    if (value.is_structured())
        for (const wf::Json& member : value) deepest = std::max(deepest, depth_of(member));
    return value.is_structured() ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<wf::PageMessage> message = wf::parse_page_message(text);
    const std::optional<wf::PageCallHead> head = wf::read_page_call_head(text);
    FUZZ_CHECK(message.has_value() == (head && head->name));
    if (!message) return 0;
    FUZZ_CHECK(message->call.name == *head->name);
    FUZZ_CHECK(message->token == head->token);
    FUZZ_CHECK(!head->too_deep || message->refusal == wf::too_deep_text());
    if (const auto* args = std::get_if<wf::Json>(&message->call.args)) {
        FUZZ_CHECK(!args->is_discarded());
        // The call's own object is one level above its arguments.
        FUZZ_CHECK(depth_of(*args) < wf::kMaxCallNesting);
    }
    return 0;
}
