#pragma once

#include <string>
#include <string_view>

namespace wf {

bool is_valid_utf8(std::string_view bytes);
// Replaces every ill-formed sequence with U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace wf
