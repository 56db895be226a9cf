#pragma once
// Hexadecimal texts: written in lowercase, read in either case.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

std::string to_lower_hex(std::span<const uint8_t> bytes);
// None when the text has an odd length or a character outside 0-9, a-f, A-F.
std::optional<std::vector<uint8_t>> decode_hex(std::string_view text);

}  // namespace wf
