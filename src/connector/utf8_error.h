#pragma once
// Why a byte string is not UTF-8, in the words the plug-in side's tooling uses:
// "invalid utf-8 sequence of 1 bytes from index 3" or "incomplete utf-8 byte sequence from
// index 5". None when the bytes are valid.

#include <optional>
#include <string>
#include <string_view>

namespace wf {

std::optional<std::string> utf8_error_text(std::string_view bytes);

}  // namespace wf
