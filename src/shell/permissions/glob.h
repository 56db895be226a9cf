#pragma once
// Glob patterns of the permission set: "*" matches any run of characters within one path part
// (never a "/"), "**" any run including "/", "?" one character other than "/".

#include <string_view>

namespace wf {

bool glob_matches(std::string_view pattern, std::string_view text);

}  // namespace wf
