#pragma once
// Content type and script kind of an embedded file, by its extension.

#include <string>
#include <string_view>

namespace embedded {

std::string content_type_for(std::string_view path);
bool is_script(std::string_view path);

}  // namespace embedded
