// The page bridge's message reader over any posted text: it reads a call or refuses, and the
// raw-bytes form only ever carries bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "fuzz_check.h"
#include "shell/page_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<wf::PageMessage> message = wf::parse_page_message(text);
    if (!message) return 0;
    if (const auto* args = std::get_if<wf::Json>(&message->call.args))
        FUZZ_CHECK(!args->is_discarded());
    return 0;
}
